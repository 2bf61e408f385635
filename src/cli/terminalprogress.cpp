/*
 * Draws a single progress line on stderr with up to five nested levels. Each setter stores its
 * value in that level's slot, ignoring levels outside 0 to 4, and then calls draw. Drawing happens
 * only on a terminal and at most once every 100 ms after the first draw. finish() erases the line
 * so later messages start clean.
 */
#include "cli/terminalprogress.h"

#include <cstdio>
#include <unistd.h>

namespace orbqz::cli {

// Progress is drawn only when stderr is a terminal; when output is redirected nothing is written.
TerminalProgress::TerminalProgress(QString title) : m_title(std::move(title)), m_enabled(isatty(fileno(stderr)))
{
    m_clock.start();
}

void TerminalProgress::setLabel(int level, const QString &text)
{
    if (level >= 0 && level < 5)
        m_labels[level] = text;
    draw();
}

void TerminalProgress::setRange(int level, int maximum)
{
    if (level >= 0 && level < 5) {
        m_max[level] = maximum;
        m_value[level] = 0;
    }
    draw();
}

void TerminalProgress::setValue(int level, int value)
{
    if (level >= 0 && level < 5)
        m_value[level] = value;
    draw();
}

void TerminalProgress::advance(int level)
{
    if (level >= 0 && level < 5)
        ++m_value[level];
    draw();
}

void TerminalProgress::draw(bool force)
{
    if (!m_enabled)
        return;
    // The first draw always happens; after that, updates arriving within 100 ms of the last draw
    // are dropped.
    if (!force && m_drawn && m_clock.elapsed() < 100)
        return;
    m_clock.restart();
    QString line = m_title;
    for (int level = 0; level < 5; ++level) {
        // Levels whose maximum is 0 or less are hidden. Level 0's label is never shown, and other
        // labels are cut to 28 characters, e.g. "Importando  3/10  2/5 label".
        if (m_max[level] <= 0)
            continue;
        line += QStringLiteral("  %1/%2").arg(m_value[level]).arg(m_max[level]);
        if (!m_labels[level].isEmpty() && level >= 1)
            line += QLatin1Char(' ') + m_labels[level].left(28);
    }
    // Carriage return plus ESC[K returns to the start of the line and clears it, so each draw
    // overwrites the last; the line is cut to 150 characters.
    std::fprintf(stderr, "\r\033[K%s", qUtf8Printable(line.left(150)));
    std::fflush(stderr);
    m_drawn = true;
}

void TerminalProgress::finish()
{
    if (m_enabled && m_drawn) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    m_drawn = false;
}

} // namespace orbqz::cli
