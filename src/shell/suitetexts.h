#pragma once
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace orbqz {

// The text to prepare for `sql` on this connection, from the description of `sql` prepared on `query`.
QString adaptedText(const QSqlQuery &query, const QString &sql);

// A column value of the current row as the suite's client shows it: a text read from a column of
// character set NONE holds Windows-1252 characters where the bytes 0x80 to 0x9F stood.
QVariant readValue(const QSqlQuery &query, int column);

} // namespace orbqz
