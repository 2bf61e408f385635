#pragma once
#include "shell/config.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/firebirdclient.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orbqz {

// The writes of one save or automatic run, on an attachment of their own through the Firebird client
// library, because Qt's driver can do neither of two things a shared database needs: its
// transactions wait on another workstation's lock without end, and its errors carry only the SQL
// code, the same for a deadlock as for an update conflict.
//
// The transaction reads committed data, and a statement that meets a line another transaction holds
// waits at most lockWait(), then fails with LockTimeout. Every failure is a DatabaseError whose
// failure() is read from the server's codes. For a line, Firebird 3 gives the same codes (deadlock,
// update conflict, concurrent transaction) whether the other transaction held it past the wait,
// committed it meanwhile or waits on this one: a statement that failed so after the set wait (which
// the server counts in whole seconds) is a LockTimeout, an earlier one an UpdateConflict
// (writeGuarded then reads the line to tell more). cancel() is the one call meant for another
// thread: a window runs the work on a worker thread (see BackgroundWrite) and keeps its cancel
// button live.
// Texts are bound and read as the data module does (see adaptedText in database.cpp): CHAR(n) read
// as n characters, character set NONE as Windows-1252.
class WriteSession {
public:
    static constexpr std::chrono::seconds kDefaultLockWait{10};
    // Zepho.ini key DB_EsperaBloqueio (section ZEPHO), whole seconds from 1 to 3600; absent or
    // anything else gives the default.
    static std::chrono::seconds lockWaitFrom(const Config &config);

    explicit WriteSession(ConnectionSettings settings, std::chrono::seconds lockWait = kDefaultLockWait);
    ~WriteSession(); // an open transaction is rolled back
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    std::chrono::seconds lockWait() const { return m_lockWait; }

    // Starts the transaction of a save or run, attaching first when not attached (so again after a
    // lost connection). Does nothing when one is active. Throws DatabaseError: ConnectionLost when
    // the server cannot be reached, Cancelled after cancel().
    void begin();
    // Throws DatabaseError; a commit that fails for a lost connection may or may not have been
    // carried out by the server.
    void commit();
    // Never throws: it runs after a failure, and that failure is the one to report. A connection
    // already lost has taken the transaction with it.
    void rollback() noexcept;
    bool inTransaction() const { return m_transaction != 0; }
    bool attached() const { return m_attachment != 0; }
    // Closes the attachment (an open transaction is rolled back); begin() attaches again.
    void detach() noexcept;

    // Runs a statement inside the transaction with the values bound in order; returns the number of
    // rows it inserted, updated or deleted.
    qint64 execute(const QString &sql, const QVariantList &params = {});
    // The rows of a query inside the transaction, each the values of its columns in order. Blob
    // columns are not read here.
    std::vector<QVariantList> select(const QString &sql, const QVariantList &params = {});

    // Callable from any thread; returns at once. The statement running now (a lock wait included)
    // ends with a Cancelled failure, and so does every later statement until resetCancel().
    void cancel();
    void resetCancel() { m_cancelRequested = false; }
    bool cancelRequested() const { return m_cancelRequested; }

    struct Statement;

private:
    void attach();
    Statement &prepared(const QString &sql);
    void run(Statement &statement, const QVariantList &params);
    void throwIfCancelled(const QString &sql) const;
    // `sql` is copied: a lost connection frees the statements. `waited`: how long the call ran.
    [[noreturn]] void fail(const QString &action, const ISC_STATUS *status, QString sql,
                           std::chrono::steady_clock::duration waited = {});
    void dropStatements() noexcept;

    ConnectionSettings m_settings;
    std::chrono::seconds m_lockWait;
    isc_db_handle m_attachment = 0;
    isc_tr_handle m_transaction = 0;
    std::atomic<isc_db_handle> m_cancelHandle{0}; // the attachment, for cancel() from another thread
    std::atomic<bool> m_cancelRequested{false};
    bool m_lost = false; // the last attachment ended with a lost connection
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements;
};

} // namespace orbqz
