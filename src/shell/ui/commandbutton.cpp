/*
 * Builds a named push button with a hand cursor and without auto-default; Large buttons get a bold
 * font and a taller minimum height, Regular ones a minimum width.
 */
#include "shell/ui/commandbutton.h"

#include "shell/ui/look.h"

#include <QPushButton>

namespace orbqz::ui {

QPushButton *commandButton(const QString &objectName, const QString &caption, QWidget *parent, ButtonSize size)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    if (size == ButtonSize::Large) {
        b->setFont(tahoma(12, true));
        b->setMinimumHeight(30);
    } else {
        b->setMinimumWidth(110);
    }
    return b;
}

} // namespace orbqz::ui
