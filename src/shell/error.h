#pragma once
#include <QString>
#include <stdexcept>

namespace orbqz {

// The one exception type of the system: it carries the text the user sees.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// An error whose message the user has been shown already (a check that refused a post has said
// why): whoever catches it says nothing more.
class AlreadyShown : public Error {
public:
    using Error::Error;
};

// What went wrong with a database call, read from the server's status codes (never from its
// words), for callers that act on the kind: a conflict keeps the user's edits and offers to try
// again, a lost connection offers to reconnect, a cancel is no failure to report.
enum class DatabaseFailure {
    Other,          // anything else: a wrong statement, a constraint, a value that does not fit
    UpdateConflict, // the line was changed by a transaction that committed while this one waited
    LockConflict,   // the line is held by another open transaction
    Deadlock,       // two transactions wait on each other
    LockTimeout,    // the line stayed held by another transaction for the whole set wait
    ConnectionLost, // the server or the network went away, or the database was shut down
    Cancelled,      // the statement was cancelled on request
};

// A database failure. The text the user sees is "<what>: <server's text>", where `what` names the
// work (with the statement in brackets) or the database; the statement and the server's text are
// kept apart for callers that word their own message. A failure the server did not report (no
// driver, no connection) has the text alone.
class DatabaseError : public Error {
public:
    explicit DatabaseError(const QString &text) : Error(text) {}
    DatabaseError(const QString &what, const QString &serverText, const QString &statement,
                  DatabaseFailure failure = DatabaseFailure::Other)
        : Error(what + QStringLiteral(": ") + serverText), m_statement(statement), m_serverText(serverText), m_failure(failure)
    {
    }
    const QString &statement() const { return m_statement; }
    const QString &serverText() const { return m_serverText; }
    DatabaseFailure failure() const { return m_failure; }

private:
    QString m_statement;
    QString m_serverText;
    DatabaseFailure m_failure = DatabaseFailure::Other;
};

} // namespace orbqz
