#pragma once
#include <QStringView>

#include <optional>

namespace orbqz {

// An SQL text read as the server reads it: a quoted text ('...' or "...") or a comment (from "--"
// to the end of its line, or "/* ... */") is one piece, so that a "?", a ";" or a terminator inside
// it marks nothing. A doubled quote closes the quoted text and opens the next at once; an unclosed
// quote or comment runs to the end of the text.
struct SqlPiece {
    qsizetype end = 0; // just past the piece; the line break that ends a "--" comment is not part of it
    bool comment = false;
};

// The quoted text or comment that starts at `at`, if one does. Every reader of statement texts
// (the marks of bound values, the statements of a script) steps over them with this.
std::optional<SqlPiece> quotedTextOrCommentAt(QStringView sql, qsizetype at);

} // namespace orbqz
