#pragma once
#include "shell/messages.h"

#include <QPointer>
#include <QWidget>

namespace orbqz::ui {

// The desktop face of the Messages seam: a QMessageBox with the caption, the icon and the text
// (its "\r" as line breaks); questions offer "Sim" and "Não" with "Não" preselected.
class MessageBoxMessages : public Messages {
public:
    explicit MessageBoxMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    void show(const QString &caption, MessageIcon icon, const QString &text) override;
    bool ask(const QString &caption, const QString &question) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace orbqz::ui
