/*
 * Ties a long task's progress and messages to the wait box. Level 0 reports create and feed the
 * box through ensureShown(); reports at other levels are ignored. show() and ask() first take away
 * the box and the input blocker, then hand the message to the inner Messages. The box lives in a
 * WaitBoxScope made on demand and destroyed by dismiss() or by the destructor.
 */
#include "shell/ui/waitboxrun.h"

#include "shell/ui/UAguardeVista.h"
#include "shell/ui/inputblocker.h"
#include "shell/ui/waitboxscope.h"

#include <QCoreApplication>

namespace orbqz::ui {

WaitBoxRun::WaitBoxRun(QWidget *near, Messages &inner, Showing showing, bool refuseInput)
    : m_near(near), m_inner(inner), m_blocker(refuseInput ? std::make_unique<UserInputBlocker>() : nullptr)
{
    if (showing == Showing::AtOnce)
        ensureShown();
}

WaitBoxRun::~WaitBoxRun() = default;

TfrmAguardeVista *WaitBoxRun::box() const
{
    return m_scope ? &m_scope->box() : nullptr;
}

void WaitBoxRun::dismiss()
{
    m_scope.reset();
    m_blocker.reset();
}

TfrmAguardeVista &WaitBoxRun::ensureShown()
{
    // After a dismiss(), the next level 0 report makes and shows a fresh box.
    if (!m_scope)
        m_scope = std::make_unique<WaitBoxScope>(m_near);
    return m_scope->box();
}

void WaitBoxRun::setRange(int level, int maximum)
{
    if (level != 0)
        return;
    TfrmAguardeVista &box = ensureShown();
    // A new range starts the gauge again from zero before it takes the new maximum.
    box.setValue(0);
    box.setMaximum(maximum);
}

void WaitBoxRun::setValue(int level, int value)
{
    if (level == 0)
        ensureShown().setValue(value);
}

void WaitBoxRun::advance(int level)
{
    if (level == 0)
        ensureShown().advance();
}

void WaitBoxRun::breathe()
{
    // Paints and timers are handled, but keyboard and mouse events stay queued until a later event
    // loop runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitBoxRun::show(const QString &caption, MessageIcon icon, const QString &text)
{
    dismiss();
    m_inner.show(caption, icon, text);
}

bool WaitBoxRun::ask(const QString &caption, const QString &question)
{
    dismiss();
    return m_inner.ask(caption, question);
}

} // namespace orbqz::ui
