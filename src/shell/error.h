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

// A database failure: the text names the statement's purpose or the database and the server's reason.
class DatabaseError : public Error {
public:
    using Error::Error;
};

} // namespace orbqz
