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

// A database failure. The text the user sees is "<what>: <server's text>", where `what` names the
// work (with the statement in brackets) or the database; the statement and the server's text are
// kept apart for callers that word their own message. A failure the server did not report (no
// driver, no connection) has the text alone.
class DatabaseError : public Error {
public:
    explicit DatabaseError(const QString &text) : Error(text) {}
    DatabaseError(const QString &what, const QString &serverText, const QString &statement)
        : Error(what + QStringLiteral(": ") + serverText), m_statement(statement), m_serverText(serverText)
    {
    }
    const QString &statement() const { return m_statement; }
    const QString &serverText() const { return m_serverText; }

private:
    QString m_statement;
    QString m_serverText;
};

} // namespace orbqz
