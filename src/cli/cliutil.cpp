/*
 * Console helpers and a small option reader for the command-line tool. say writes one line to
 * stderr and flushes it; out writes to stdout. Options parses everything in its constructor and
 * stops at the first error, after which ok() is false and the parts already read stay as they are.
 * value returns the last occurrence of a repeated option.
 */
#include "cli/cliutil.h"

#include "shell/messages.h"

#include <cstdio>

namespace orbqz::cli {

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(messageForDisplay(line)));
    std::fflush(stderr);
}

void out(const QString &line)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(visibleText(line)));
}

Options::Options(const QStringList &args, const QStringList &valueOptions, const QStringList &flagOptions)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            m_positional << a;
            continue;
        }
        QString name = a;
        QString inlineValue;
        const int eq = a.indexOf(QLatin1Char('='));
        // "=" only splits an argument found after position 0. Example: "--entity=3" gives the name
        // "--entity" and the value "3".
        if (eq > 0) {
            name = a.left(eq);
            inlineValue = a.mid(eq + 1);
        }
        // A flag written with a value, such as "--yes=1", is not taken as a flag. Unless its name
        // is also a value option, it ends in "opção desconhecida".
        if (flagOptions.contains(name) && eq < 0) {
            m_flags << name;
        } else if (valueOptions.contains(name)) {
            if (eq > 0) {
                m_names << name;
                m_values << inlineValue;
            } else if (i + 1 < args.size()) {
                m_names << name;
                // The next argument is consumed whatever it looks like: "--config --yes" takes
                // "--yes" as the configuration path.
                m_values << args.at(++i);
            } else {
                m_error = QStringLiteral("a opção %1 exige um valor").arg(name);
                return;
            }
        } else {
            m_error = QStringLiteral("opção desconhecida: %1").arg(a);
            return;
        }
    }
}

std::optional<QString> Options::value(const QString &name) const
{
    // The last occurrence wins: "--entity 2 --entity 5" yields "5".
    const int i = m_names.lastIndexOf(name);
    if (i < 0)
        return std::nullopt;
    return m_values.at(i);
}

std::optional<Config> existingConfig(const Options &options)
{
    Config config(Config::locate(options.value(QStringLiteral("--config")).value_or(QString())));
    if (!config.fileExists()) {
        say(QStringLiteral("arquivo de configuração não encontrado: %1").arg(config.filePath()));
        return std::nullopt;
    }
    if (const QString missing = config.missingKeyMessage(); !missing.isEmpty()) {
        say(missing);
        return std::nullopt;
    }
    return config;
}

} // namespace orbqz::cli
