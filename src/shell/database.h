#pragma once
#include "shell/connectionsettings.h"
#include "shell/dataset.h"
#include "shell/error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

namespace orbqz {

struct DatabaseStats {
    qint64 statementsExecuted = 0;
    qint64 statementsPrepared = 0;
    qint64 rowsFetched = 0;
};

// One connection to the accounting database, with the explicit transaction that the system shares
// (started only when none is active), statements prepared once per connection, and query results
// loaded into Datasets. Errors are DatabaseError with the server's text; the password never appears.
class Database {
public:
    explicit Database(ConnectionSettings settings);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open();
    void close();
    bool isOpen() const;
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase connection() const;

    bool inTransaction() const { return m_inTransaction; }
    void startTransaction(); // does nothing when one is active
    void commit();
    void rollback();

    // A statement without result; outside an explicit transaction it is committed at once.
    void execute(const QString &sql, const QVariantList &params = {});
    // Runs a query and loads every row into a new Dataset (fields named and typed after the result).
    Dataset select(const QString &sql, const QVariantList &params = {});
    // Loads the rows of a query into a table with fixed fields, by column name, each value converted
    // to its field's kind; lookup fields are left empty for the caller to fill. The table keeps its
    // filter, hooks and settings and moves to the first row; a failed query leaves it as it was.
    // Throws DatabaseError, or Error naming a field that the query does not return.
    void selectInto(Dataset &target, const QString &sql, const QVariantList &params = {});
    // The first column of the first row as a number; no row or NULL reads 0.
    double scalar(const QString &sql, const QVariantList &params = {});
    // The statement for this text. Inside an explicit transaction it is prepared once and kept until
    // the transaction ends; outside one it is prepared again for each use, because the driver ties a
    // statement to the transaction it was prepared in (a kept one would read an old snapshot or use
    // a finished transaction). Long work such as a generation run therefore runs in a transaction.
    QSqlQuery &prepared(const QString &sql);
    // Prepares `sql` on a query of the caller's in the form this connection reads and writes texts
    // right (see adaptedText in suitetexts.h); throws DatabaseError naming `sql`.
    void prepare(QSqlQuery &query, const QString &sql);
    // Executes a prepared statement with the values bound in order; throws DatabaseError.
    QSqlQuery &run(const QString &sql, const QVariantList &params = {});

    // After a statement of run() has been read: outside an explicit transaction its own transaction
    // is ended now rather than at its next use.
    void releaseStatement(const QString &sql);

    // Cancels the statement running on this connection now; callable from any thread. The statement
    // fails with the server's cancel error; with none running nothing happens.
    void cancelRunningStatement();

    const DatabaseStats &stats() const { return m_stats; }
    void countFetchedRows(qint64 n) { m_stats.rowsFetched += n; }

private:
    void finishQueries();
    void endTransactionBookkeeping();
    bool prepareAdapted(QSqlQuery &query, const QString &sql);
    ConnectionSettings m_settings;
    QString m_connectionName;
    bool m_inTransaction = false;
    struct Statement {
        std::unique_ptr<QSqlQuery> query;
        quint64 epoch = 0; // the transaction it was prepared in
    };
    std::unordered_map<QString, Statement> m_statements;
    std::unordered_map<QString, QString> m_adaptedTexts; // statement text -> the text prepared for it
    quint64 m_epoch = 1;
    DatabaseStats m_stats;
    std::atomic<unsigned int> m_handle{0}; // the client library's attachment handle while open
};

// The server's reason for a failed call of the driver (the driver's own text when the server gave none).
QString serverText(const QSqlError &error);
// The error of a failed statement or call: "<action> [<statement>]: <server's text>", or without
// the brackets when no statement is named. Every reader and writer reports a QSqlError through it.
DatabaseError databaseError(const QString &action, const QSqlError &error, const QString &statement = {});

} // namespace orbqz
