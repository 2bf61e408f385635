/*
 * Shows the program's messages and yes/no questions as modal QMessageBox dialogs. Each box is
 * owned by the given parent or, when there is none, by the active window. Every text goes through
 * messageForDisplay() first.
 */
#include "shell/ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orbqz::ui {

static QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enum's cases; the box then shows no icon.
    return QMessageBox::NoIcon;
}

static QWidget *ownerOf(QWidget *parent)
{
    // m_parent is a QPointer, so a parent that has been destroyed reads as null here.
    // QApplication::activeWindow() is null too when no window is active, and the box then has no
    // owner.
    return parent ? parent : QApplication::activeWindow();
}

void MessageBoxMessages::show(const QString &caption, MessageIcon icon, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, messageForDisplay(text), QMessageBox::Ok, ownerOf(m_parent));
    // Plain text, so characters that look like markup are shown exactly as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MessageBoxMessages::ask(const QString &caption, const QString &question)
{
    QMessageBox box(QMessageBox::Question, caption, messageForDisplay(question), QMessageBox::NoButton,
                    ownerOf(m_parent));
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // Enter and Escape both answer "Não". Closing the box also leaves clickedButton() different
    // from yes.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace orbqz::ui
