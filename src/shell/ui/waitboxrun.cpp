#include "shell/ui/waitboxrun.h"

#include "shell/ui/UAguardeVista.h"

#include <QCoreApplication>

namespace orbqz::ui {

WaitBoxProgress::~WaitBoxProgress() = default;

TfrmAguardeVista &WaitBoxProgress::ensureShown()
{
    if (!m_scope)
        m_scope = std::make_unique<WaitBoxScope>(m_near);
    return m_scope->box();
}

void WaitBoxProgress::setRange(int level, int maximum)
{
    if (level != 0)
        return;
    TfrmAguardeVista &box = ensureShown();
    box.setValue(0);
    box.setMaximum(maximum);
}

void WaitBoxProgress::setValue(int level, int value)
{
    if (level == 0)
        ensureShown().setValue(value);
}

void WaitBoxProgress::advance(int level)
{
    if (level == 0)
        ensureShown().advance();
}

void WaitBoxProgress::breathe()
{
    // Draw the gauge; user input waits until the import is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace orbqz::ui
