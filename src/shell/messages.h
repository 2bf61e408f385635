#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbqz {

enum class MessageIcon { Information, Warning, Error };

// Every box the user sees goes through this seam: the desktop shows it, the command line prints it,
// tests record it. Texts are the system's own; "\r" in them is a line break.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void show(const QString &caption, MessageIcon icon, const QString &text) = 0;
    // A Yes/No question with No preselected; true only for Yes.
    virtual bool ask(const QString &caption, const QString &question) = 0;
};

// Prints every message as one block on stderr ("\r" becomes a line break) and answers questions
// with a fixed answer (the command line's --yes).
class StderrMessages : public Messages {
public:
    explicit StderrMessages(bool answerYes = false) : m_answerYes(answerYes) {}
    void show(const QString &caption, MessageIcon icon, const QString &text) override;
    bool ask(const QString &caption, const QString &question) override;

private:
    bool m_answerYes;
};

// Keeps what was said, answers questions from a script (default No); for tests.
class RecordedMessages : public Messages {
public:
    struct Entry {
        QString caption;
        MessageIcon icon;
        QString text;
        bool question;
    };
    void show(const QString &caption, MessageIcon icon, const QString &text) override;
    bool ask(const QString &caption, const QString &question) override;
    void scriptAnswers(std::vector<bool> answers) { m_answers = std::move(answers); }
    const std::vector<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::vector<bool> m_answers;
};

// The text with every control character but line feed and tab written as a visible escape ("\0",
// "\x1B"), so that a NUL or a terminal's control sequence taken from a file neither cuts nor
// garbles what is shown.
QString visibleText(const QString &text);

// Turns the "\r" line breaks of a message into the platform's line breaks; other control
// characters are shown as visibleText() writes them.
QString messageForDisplay(const QString &text);

} // namespace orbqz
