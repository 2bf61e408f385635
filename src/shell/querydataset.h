#pragma once
#include "shell/dataset.h"

#include <QString>
#include <QVariantList>

namespace orbqz {

class Database;

// A general-purpose query dataset (CdsAux, CdsGeral): close, set the statement, open with bound
// values, read fields by name. Its rows stay in memory until the next open.
class QueryDataset : public Dataset {
public:
    explicit QueryDataset(Database &db) : m_db(&db) {}
    void close() { clear(); m_open = false; }
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void open(const QVariantList &params = {});
    bool isOpen() const { return m_open; }
    Database &database() const { return *m_db; }

private:
    Database *m_db;
    QString m_sql;
    bool m_open = false;
};

} // namespace orbqz
