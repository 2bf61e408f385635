/*
 * Draws one line of text that slides left by one pixel on each tick of a timer. The timer runs
 * only while the widget is shown. When the text has fully left past the left edge, it starts again
 * from the right edge.
 */
#include "shell/ui/scrollinglabel.h"

#include <QPainter>
#include <QTimerEvent>

namespace orbqz::ui {

ScrollingLabel::ScrollingLabel(const QString &text, int stepMs, QWidget *parent)
    : QWidget(parent), m_text(text), m_stepMs(stepMs)
{
}

void ScrollingLabel::setText(const QString &text)
{
    m_text = text;
    update();
}

QSize ScrollingLabel::sizeHint() const
{
    // The hint is 162 pixels wide and one font line tall, plus 4 pixels.
    return {162, fontMetrics().height() + 4};
}

void ScrollingLabel::showEvent(QShowEvent *)
{
    // Each time the widget is shown, the text starts just past the right edge.
    m_offset = width();
    m_timer.start(m_stepMs, this);
}

void ScrollingLabel::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ScrollingLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // The text wraps only once its whole width is gone. For example, with a width of 162 and text
    // 100 px wide, the offset runs from 162 down to -100, and one step later it is set back to
    // 162.
    if (--m_offset < -fontMetrics().horizontalAdvance(m_text))
        m_offset = width();
    update();
}

void ScrollingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(m_offset, 0, fontMetrics().horizontalAdvance(m_text) + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace orbqz::ui
