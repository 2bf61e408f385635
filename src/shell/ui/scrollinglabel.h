#pragma once
#include <QBasicTimer>
#include <QWidget>

namespace orbqz::ui {

// A single line of text that scrolls from right to left, one pixel per step.
class ScrollingLabel : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingLabel(const QString &text, int stepMs, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_text;
    int m_stepMs;
    int m_offset = 0;
    QBasicTimer m_timer;
};

} // namespace orbqz::ui
