/*
 * A small always-on-top tool window that shows a caption over a painted background and a two-pixel
 * gauge along its bottom edge. setMaximum, setValue and advance drive the gauge. showNow places
 * the box and paints it before returning to its caller.
 */
#include "shell/ui/UAguardeVista.h"

#include "shell/ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace orbqz::ui {

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(187, 45);
    // 220 of 255, about 86 percent opaque.
    setWindowOpacity(220.0 / 255.0);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_caption = new QLabel(QStringLiteral("Aguarde..."), this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setFont(tahoma(15, true));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setGeometry(0, 0, 187, 42);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PROGRESS"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    // The caption ends at y 42, so the gauge fills the strip below it, with one pixel left at each
    // side and at the bottom.
    m_progress->setGeometry(1, 42, 185, 2);
    updateGaugeVisibility();
}

void TfrmAguardeVista::paintEvent(QPaintEvent *)
{
    // The background is loaded once, on the first paint of any box, and shared by all of them.
    static const QPixmap background = artwork::waitBackground();
    QPainter p(this);
    p.drawPixmap(0, 0, background);
}

void TfrmAguardeVista::updateGaugeVisibility()
{
    // The gauge is hidden while its maximum is 1, the range the constructor sets, and shown for
    // any other maximum.
    m_progress->setVisible(m_progress->maximum() != 1);
}

void TfrmAguardeVista::setMaximum(int maximum)
{
    m_progress->setMaximum(maximum);
    updateGaugeVisibility();
}

void TfrmAguardeVista::setValue(int value)
{
    m_progress->setValue(value);
}

void TfrmAguardeVista::advance()
{
    m_progress->setValue(m_progress->value() + 1);
}

void TfrmAguardeVista::showNow(QWidget *near)
{
    centreOnScreen(this, near);
    updateGaugeVisibility();
    show();
    repaint();
    // repaint() paints at once, and handling the pending events without user input lets the window
    // appear while clicks and keys wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace orbqz::ui
