#include "shell/messages.h"

#include <cstdio>

namespace orbqz {

QString messageForDisplay(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

static const char *iconWord(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "info";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Error: return "error";
    }
    return "";
}

void StderrMessages::show(const QString &caption, MessageIcon icon, const QString &text)
{
    std::fprintf(stderr, "[%s] %s: %s\n", iconWord(icon), qUtf8Printable(caption),
                 qUtf8Printable(messageForDisplay(text)));
    std::fflush(stderr);
}

bool StderrMessages::ask(const QString &caption, const QString &question)
{
    std::fprintf(stderr, "[question] %s: %s -> %s\n", qUtf8Printable(caption),
                 qUtf8Printable(messageForDisplay(question)), m_answerYes ? "Sim (--yes)" : "Não");
    std::fflush(stderr);
    return m_answerYes;
}

void RecordedMessages::show(const QString &caption, MessageIcon icon, const QString &text)
{
    m_entries.push_back({caption, icon, text, false});
}

bool RecordedMessages::ask(const QString &caption, const QString &question)
{
    m_entries.push_back({caption, MessageIcon::Warning, question, true});
    if (m_answers.empty())
        return false;
    bool answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

QStringList RecordedMessages::texts() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out << e.text;
    return out;
}

} // namespace orbqz
