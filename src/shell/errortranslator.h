#pragma once
#include "shell/config.h"
#include "shell/messages.h"

#include <QString>

namespace orbqz {

// Turns a database server's error text into the Portuguese messages the user sees. Every rule is
// tested in order, so one text may produce several messages. For a deadlock the application must
// end after the messages: the caller carries that out (the desktop program quits, the command line
// exits with status 1).
class ErrorTranslator {
public:
    struct Outcome {
        bool endApplication = false;
    };

    ErrorTranslator(Messages &messages, Config config) : m_messages(messages), m_config(std::move(config)) {}
    Outcome translate(const QString &serverText);

    // The lock report: who locked the database and why, read through a second short-lived
    // connection. Returns an empty text when the report cannot be made (the text then counts as
    // unmatched). Exposed for tests.
    QString lockReport(const QString &serverText) const;

private:
    Messages &m_messages;
    Config m_config;
};

} // namespace orbqz
