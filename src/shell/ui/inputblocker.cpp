/*
 * While a UserInputBlocker exists, an application-wide event filter swallows every event type that
 * isUserInput lists, and all other events pass through. The destructor drains the queue once more
 * before it removes the filter.
 */
#include "shell/ui/inputblocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace orbqz::ui {

UserInputBlocker::UserInputBlocker()
{
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputBlocker::~UserInputBlocker()
{
    // Input that arrived while pending events ran without it is still queued: it is swallowed here.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool UserInputBlocker::isUserInput(int eventType)
{
    switch (eventType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

bool UserInputBlocker::eventFilter(QObject *, QEvent *event)
{
    // Returning true stops the event, and nothing is kept to be delivered later.
    return isUserInput(event->type());
}

} // namespace orbqz::ui
