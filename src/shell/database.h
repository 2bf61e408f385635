#pragma once
#include "shell/config.h"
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

// Where and how to connect. The credentials come from settings (Zepho.ini keys DB_Usuario and
// DB_Senha, or the environment variables ORBQZ_DB_USER and ORBQZ_DB_PASSWORD, which win), never from code.
struct ConnectionSettings {
    QString database; // a file path opens the embedded engine; "host:path" goes to a server
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("WIN1252"); // of the databases the program creates
    QString role;

    // The suite's database of the configured year: directory "B" + "ZEPHO" + Ano + ".FDB".
    static ConnectionSettings fromConfig(const Config &config);
    // Same credentials and character set, another database.
    ConnectionSettings withDatabase(const QString &otherDatabase) const;
    bool isServer() const;
};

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
    // The first column of the first row as a number; no row or NULL reads 0.
    double scalar(const QString &sql, const QVariantList &params = {});
    // The statement for this text. Inside an explicit transaction it is prepared once and kept until
    // the transaction ends; outside one it is prepared again for each use, because the driver ties a
    // statement to the transaction it was prepared in (a kept one would read an old snapshot or use
    // a finished transaction). Long work such as a generation run therefore runs in a transaction.
    QSqlQuery &prepared(const QString &sql);
    // Prepares `sql` on a query of the caller's in the form this connection reads and writes texts
    // right (see adaptedText in database.cpp); throws DatabaseError naming `sql`.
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

// A column value of the current row as the suite's client shows it: a text read from a column of
// character set NONE holds Windows-1252 characters where the bytes 0x80 to 0x9F stood.
QVariant readValue(const QSqlQuery &query, int column);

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

// Writes the change log of `data` back to `table`: modified rows are updated (only the changed
// columns that are written back), inserted rows inserted, deleted rows deleted. A row is located by
// the dataset's key fields, or by all original values of the fields that are neither lookups nor
// blobs when it names no key. Each refused row is reported to `onRowError` with the server's text,
// keeps its edited values and stays pending; accepted rows are merged. Returns the number refused.
int applyUpdates(Database &db, Dataset &data, const QString &table,
                 const std::function<void(const QString &serverText)> &onRowError = {});

// The server's reason for a failed call of the driver (the driver's own text when the server gave none).
QString serverText(const QSqlError &error);
// The error of a failed statement or call: "<action> [<statement>]: <server's text>", or without
// the brackets when no statement is named. Every reader and writer reports a QSqlError through it.
DatabaseError databaseError(const QString &action, const QSqlError &error, const QString &statement = {});

// Creates an empty database (page size 8192, default character set of the settings) through the
// client library; the program needs no external tool for it. Throws DatabaseError.
void createDatabase(const ConnectionSettings &settings);
// Runs a script of statements separated by ";" (a "SET TERM x ;" line switches the terminator, as
// the suite's scripts do for procedures), each committed in turn. Throws DatabaseError naming the statement.
void runScript(Database &db, const QString &script);

} // namespace orbqz
