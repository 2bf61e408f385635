#pragma once
#include "shell/messages.h"

#include <QString>

#include <functional>

namespace orbqz {

// How an error that ends a step is shown: the caption and icon of the box, a line put before the
// error's own text, and one after it (what the failure means for the user).
struct ErrorBox {
    QString caption = QStringLiteral("Erro");
    MessageIcon icon = MessageIcon::Error;
    QString lead; // e.g. "Erro ao Gravar os Dados!!!\r\r"
    QString trail;

    static ErrorBox warning(const QString &lead = {}, const QString &trail = {})
    {
        return {QStringLiteral("Atenção"), MessageIcon::Warning, lead, trail};
    }
    static ErrorBox leading(const QString &lead, const QString &trail = {})
    {
        return {QStringLiteral("Erro"), MessageIcon::Error, lead, trail};
    }
};

// Runs `step`. An error that ends it is shown through `messages` in `box`, its own text kept (the
// reason is never dropped), and goes no further; an error the user has been told of already
// (AlreadyShown) is not shown again. True when the step ran to its end. Every window and command
// that shows an error to the user shows it through here.
bool attempt(Messages &messages, const std::function<void()> &step, const ErrorBox &box = {});

} // namespace orbqz
