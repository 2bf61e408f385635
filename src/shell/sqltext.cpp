/*
 * Recognises a quoted text or comment starting at a given position and says where it ends.
 */
#include "shell/sqltext.h"

#include <QLatin1StringView>

namespace orbqz {

std::optional<SqlPiece> quotedTextOrCommentAt(QStringView sql, qsizetype at)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(at);
    if (c == u'\'' || c == u'"') {
        const qsizetype close = sql.indexOf(c, at + 1);
        // For 'it''s', the first piece ends after the second quote, and the next starts at the
        // third.
        return SqlPiece{close < 0 ? n : close + 1, false};
    }
    if (c == u'-' && at + 1 < n && sql.at(at + 1) == u'-') {
        const qsizetype lineEnd = sql.indexOf(u'\n', at);
        return SqlPiece{lineEnd < 0 ? n : lineEnd, true};
    }
    if (c == u'/' && at + 1 < n && sql.at(at + 1) == u'*') {
        const qsizetype close = sql.indexOf(QLatin1StringView("*/"), at + 2);
        return SqlPiece{close < 0 ? n : close + 2, true};
    }
    return std::nullopt;
}

} // namespace orbqz
