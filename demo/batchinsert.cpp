#include "demo/batchinsert.h"

#include "shell/error.h"

namespace orbqz::demo {

BatchInserter::BatchInserter(Database &db, const QString &table, const QStringList &columns, int rowsPerBlock)
    : m_db(db), m_table(table), m_names(columns)
{
    // A parameter of TYPE OF COLUMN takes the column's character set; for a NONE column the driver's
    // UTF-8 would be stored as it comes. Such a parameter is declared in Windows-1252 instead, so the
    // server stores the bytes a suite client would.
    const Dataset none = db.select(QStringLiteral(
        "SELECT TRIM(R.RDB$FIELD_NAME) AS NAME, F.RDB$CHARACTER_LENGTH AS WIDTH FROM RDB$RELATION_FIELDS R"
        " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " WHERE R.RDB$RELATION_NAME = ? AND F.RDB$FIELD_TYPE IN (14, 37) AND COALESCE(F.RDB$CHARACTER_SET_ID, 0) = 0"),
        {table.toUpper()});
    for (int row = 0; row < none.storedRowCount(); ++row)
        m_noneTextWidth.insert(none.storedValue(row, 0).toString(), none.storedValue(row, 1).toInt());

    // A block's parameters must fit in one message: about 240 values per statement is well inside.
    m_rowsPerBlock = rowsPerBlock > 0 ? rowsPerBlock : qMax(1, 600 / int(m_names.size()));
}

QString BatchInserter::blockSql(int rows) const
{
    QStringList parameters;
    QString body;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(m_table, m_names.join(QLatin1Char(',')));
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < m_names.size(); ++c) {
            const QString name = QStringLiteral("P%1_%2").arg(r).arg(c);
            const auto none = m_noneTextWidth.constFind(m_names.at(c).toUpper());
            if (none != m_noneTextWidth.constEnd())
                parameters << QStringLiteral("%1 VARCHAR(%2) CHARACTER SET WIN1252 = ?").arg(name).arg(none.value());
            else
                parameters << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(name, m_table, m_names.at(c));
            marks << QLatin1Char(':') + name;
        }
        body += insert + marks.join(QLatin1Char(',')) + QStringLiteral(");\n");
    }
    return QStringLiteral("EXECUTE BLOCK (") + parameters.join(QStringLiteral(", ")) + QStringLiteral(") AS BEGIN\n") + body
           + QStringLiteral("END");
}

void BatchInserter::add(const QVariantList &values)
{
    if (values.size() != m_names.size())
        throw Error(QStringLiteral("%1: %2 valores para %3 colunas").arg(m_table).arg(values.size()).arg(m_names.size()));
    m_pending += values;
    if (++m_pendingRows == m_rowsPerBlock)
        flush();
}

void BatchInserter::flush()
{
    if (m_pendingRows == 0)
        return;
    if (m_pendingRows == m_rowsPerBlock && m_fullBlockSql.isEmpty())
        m_fullBlockSql = blockSql(m_rowsPerBlock);
    try {
        m_db.run(m_pendingRows == m_rowsPerBlock ? m_fullBlockSql : blockSql(m_pendingRows), m_pending).finish();
    } catch (const DatabaseError &e) {
        // The block's text is long: the message names the table instead.
        throw DatabaseError(QStringLiteral("Erro ao gravar na tabela %1").arg(m_table), e.serverText(), e.statement());
    }
    m_written += m_pendingRows;
    m_pending.clear();
    m_pendingRows = 0;
}

} // namespace orbqz::demo
