#pragma once
#include "shell/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orbqz::demo {

// Inserts many rows into one table fast: rows are buffered and sent as EXECUTE BLOCK statements of
// up to `rowsPerBlock` INSERTs each, every value a bound parameter. Columns are given by name; each
// parameter is declared with the type of its column as the database defines it (TYPE OF COLUMN), so
// the schema is written only in db/. The caller's transaction holds the rows; flush() sends what is buffered.
class BatchInserter {
public:
    BatchInserter(Database &db, const QString &table, const QStringList &columns, int rowsPerBlock = 0);

    void add(const QVariantList &values); // one value per column, in column order
    void flush();
    qint64 rowsWritten() const { return m_written; }

private:
    QString blockSql(int rows) const;
    Database &m_db;
    QString m_table;
    QStringList m_names;
    QHash<QString, int> m_noneTextWidth; // columns of character set NONE: their width
    int m_rowsPerBlock;
    QString m_fullBlockSql;
    QVariantList m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
};

} // namespace orbqz::demo
