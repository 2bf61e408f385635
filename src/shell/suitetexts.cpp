#include "shell/suitetexts.h"

#include "shell/sqltext.h"
#include "shell/textcodec.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>

#include "shell/firebirdclient.h"

namespace orbqz {

// ---------------------------------------------------------------- texts as the suite's client sees them
//
// Qt's driver always talks UTF-8 with the server and decodes every text as UTF-8. Two kinds of
// column come back other than the suite's own client shows them: a CHAR(n) arrives padded to n
// times the bytes of a UTF-8 character ("I   " for a CHAR(1)), and a column of character set NONE
// arrives as its raw bytes (Windows-1252 in the suite's databases), which are no UTF-8. So each
// statement is described once after its first preparation, and when it reads or binds such a
// column it is prepared again in a form that lets the server do the work:
// - a selected CHAR(n) becomes VARCHAR(n) (its blanks kept: exactly n characters);
// - a selected NONE text is taken as ISO-8859-1, which the server converts without loss, and
//   readValue() reads the bytes 0x80 to 0x9F as Windows-1252;
// - a value bound to a NONE text is converted by the server to Windows-1252 bytes, so that what we
//   write is stored as the suite stores it.
// Selected columns are rewritten through a derived table over the statement as written, so its
// own text (ORDER BY included) stays as it is. Statements that need none of it are prepared once.

namespace {

struct Described {
    short type = 0;    // SQL_TEXT, SQL_VARYING, ... without the null flag
    int charset = 0;   // of a text
    int length = 0;    // in bytes
    QString alias;
};

std::vector<Described> describe(isc_stmt_handle statement, bool inputs)
{
    std::vector<Described> result;
    std::vector<char> storage(XSQLDA_LENGTH(1));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *da = reinterpret_cast<XSQLDA *>(storage.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short((storage.size() - sizeof(XSQLDA)) / sizeof(XSQLVAR) + 1);
        ISC_STATUS_ARRAY status{};
        if (inputs)
            isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, da);
        else
            isc_dsql_describe(status, &statement, SQLDA_VERSION1, da);
        if (status[0] == 1 && status[1])
            return {};
        if (da->sqld > da->sqln) {
            storage.assign(XSQLDA_LENGTH(da->sqld), 0);
            continue;
        }
        for (int i = 0; i < da->sqld; ++i) {
            const XSQLVAR &v = da->sqlvar[i];
            result.push_back({short(v.sqltype & ~1), v.sqlsubtype & 0xFF, v.sqllen,
                              QString::fromUtf8(v.aliasname, v.aliasname_length)});
        }
        return result;
    }
    return result;
}

constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;

bool isText(const Described &d) { return d.type == SQL_TEXT || d.type == SQL_VARYING; }

int charactersOf(const Described &d)
{
    // The connection is UTF-8: texts of every other character set are described in it.
    const int bytesPerCharacter = d.charset == 4 ? 4 : d.charset == 3 ? 3 : 1;
    return std::max(1, d.length / bytesPerCharacter);
}

// Where the "?" of a statement text stand, outside quotes and comments.
std::vector<qsizetype> placeholders(const QString &sql)
{
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < sql.size();) {
        if (const std::optional<SqlPiece> piece = quotedTextOrCommentAt(sql, i)) {
            i = piece->end;
            continue;
        }
        if (sql.at(i) == u'?')
            at.push_back(i);
        ++i;
    }
    return at;
}

QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

// The text to prepare for `sql` on this connection, from the description of `sql` prepared on `query`.
QString adaptedText(const QSqlQuery &query, const QString &sql)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return sql;
    const isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());

    QString text = sql;
    const std::vector<Described> inputs = describe(statement, true);
    const std::vector<qsizetype> marks = placeholders(sql);
    if (marks.size() == inputs.size()) {
        for (qsizetype i = qsizetype(inputs.size()) - 1; i >= 0; --i) {
            const Described &in = inputs[std::size_t(i)];
            if (isText(in) && in.charset == kCharsetNone)
                text.replace(marks[std::size_t(i)], 1,
                             QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET WIN1252)").arg(charactersOf(in)));
        }
    }

    if (!query.isSelect())
        return text;
    const std::vector<Described> outputs = describe(statement, false);
    QStringList columns, items;
    bool rewrite = false;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Described &out = outputs[i];
        const QString column = QStringLiteral("ORBQZ_T.C%1").arg(i + 1);
        columns << QStringLiteral("C%1").arg(i + 1);
        QString item = column;
        if (isText(out) && out.charset == kCharsetNone) {
            item = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET ISO8859_1)").arg(column).arg(out.length);
            rewrite = true;
        } else if (out.type == SQL_TEXT && out.charset != kCharsetOctets) {
            item = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET UTF8)").arg(column).arg(charactersOf(out));
            rewrite = true;
        }
        items << item + QStringLiteral(" AS ") + quotedName(out.alias);
    }
    if (!rewrite)
        return text;
    return QStringLiteral("SELECT %1 FROM (%2) ORBQZ_T (%3)").arg(items.join(QStringLiteral(", ")), text, columns.join(u','));
}

QVariant readValue(const QSqlQuery &query, int column)
{
    QVariant value = query.value(column);
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        if (latin1ControlsToWindows1252(text))
            return text;
    }
    return value;
}

} // namespace orbqz
