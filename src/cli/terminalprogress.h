#pragma once
#include "shell/progress.h"

#include <QElapsedTimer>
#include <QString>

namespace orbqz::cli {

// Draws one progress line on stderr, only when stderr is a terminal.
class TerminalProgress : public ProgressObserver {
public:
    explicit TerminalProgress(QString title);
    void setLabel(int level, const QString &text) override;
    void setRange(int level, int maximum) override;
    void setValue(int level, int value) override;
    void advance(int level) override;
    void finish();

private:
    void draw(bool force = false);
    QString m_title;
    QString m_labels[5];
    int m_max[5] = {0, 0, 0, 0, 0};
    int m_value[5] = {0, 0, 0, 0, 0};
    bool m_enabled;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

} // namespace orbqz::cli
