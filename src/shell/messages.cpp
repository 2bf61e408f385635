/*
 * Turns message texts into something that can be shown and routes them to two Messages back ends:
 * StderrMessages prints each box on stderr after messageForDisplay() has turned its "\r" into real
 * breaks and escaped other control characters, while RecordedMessages stores every box and
 * question as given and answers from a script.
 */
#include "shell/messages.h"

#include <algorithm>
#include <cstdio>

namespace orbqz {

// C0 controls other than line feed and tab, plus DEL and the C1 range 0x7F to 0x9F; nothing above
// 0x9F is escaped.
static bool isShownAsEscape(char16_t c)
{
    return (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

QString visibleText(const QString &text)
{
    // Most texts hold no such character and come back as they are, without being rebuilt.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isShownAsEscape(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!isShownAsEscape(c.unicode()))
            out += c;
        else if (c.unicode() == 0)
            out += QLatin1String("\\0");
        else
            out += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

QString messageForDisplay(const QString &text)
{
    QString out = text;
    // CRLF is replaced before lone CR, so that "a\r\nb" gives one line break and not two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return visibleText(out);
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
    // Scripted answers are used front first, one per question; once they run out, every question
    // is answered No.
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
