#pragma once
#include "shell/config.h"
#include "shell/messages.h"

#include <QString>

namespace orbqz {

// Turns a database server's error text into the Portuguese messages the user sees. Every rule is
// tested in order, so one text may produce several messages. None ends the program: Firebird words
// every update conflict with "deadlock", and the user's typed work must outlive a conflict with
// another workstation.
class ErrorTranslator {
public:
    ErrorTranslator(Messages &messages, Config config) : m_messages(messages), m_config(std::move(config)) {}
    void translate(const QString &serverText);

    // The lock report: who locked the database and why, read through a second short-lived
    // connection. Returns an empty text when the report cannot be made (the text then counts as
    // unmatched). Exposed for tests.
    QString lockReport(const QString &serverText) const;

private:
    Messages &m_messages;
    Config m_config;
};

} // namespace orbqz
