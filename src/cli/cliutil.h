#pragma once
#include <QString>
#include <QStringList>

#include "shell/config.h"

#include <optional>

namespace orbqz::cli {

enum Exit { Ok = 0, Failure = 1, Refused = 2 };

// One clear line on stderr.
void say(const QString &line);
void out(const QString &line);

// A small option reader: "--name value", "--flag", positional arguments. Unknown options are refused.
class Options {
public:
    Options(const QStringList &args, const QStringList &valueOptions, const QStringList &flagOptions);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    std::optional<QString> value(const QString &name) const;
    bool flag(const QString &name) const { return m_flags.contains(name); }
    const QStringList &positional() const { return m_positional; }

private:
    QString m_error;
    QStringList m_flags;
    QStringList m_names;
    QStringList m_values;
    QStringList m_positional;
};

// The configuration named by --config (else ORBQZ_CONFIG, else Zepho.ini beside the program); when
// the file does not exist or lacks a key without which no path can be named, says so in one line
// and gives nothing (the command then refuses).
std::optional<Config> existingConfig(const Options &options);

} // namespace orbqz::cli
