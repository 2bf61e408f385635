/*
 * Adds to the earlier-years commitment window an F2 lookup of the economic category, shown through
 * a replaceable runner. Every other key goes to the commitment window's own handling.
 */
#include "classification/ui/UEmpenho.h"

#include "classification/ui/UPesCatec.h"
#include "shell/attempt.h"
#include "shell/messages.h"
#include "shell/ui/datasetgrid.h"

namespace orbqz::ui {

TFrmEmpenho::TFrmEmpenho(ClassificationData &data, Messages &messages, QWidget *parent)
    : CommitmentWindow(data, messages, CommitmentKind::PreviousYears, QStringLiteral("FrmEmpenho"),
                       QStringLiteral("Classificação dos Restos à Pagar"), parent)
{
    // The default runner shows the dialog modally. Any result other than Accepted gives none.
    m_categoryRunner = [](TFrmPesCatec &dialog) -> std::optional<QString> {
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };
}

void TFrmEmpenho::lookupKey(int key)
{
    if (key == Qt::Key_F2)
        lookupCategory();
    else
        CommitmentWindow::lookupKey(key);
}

void TFrmEmpenho::lookupCategory()
{
    // The lookup runs only in edit mode, outside an automatic run and with lines present. The open
    // editor is committed first, so a half-typed value is stored before the dialog is placed on
    // it.
    if (mode() != Mode::Edit || automaticRunning() || lines().isEmpty())
        return;
    grid()->commitOpenEditor();
    attempt(messages(), [this] {
        TFrmPesCatec dialog(data().db(), messages(), this);
        dialog.reopen();
        const QString category = CommitmentLine::categoryColumn(kind());
        dialog.positionOn(lines().asString(category));
        const std::optional<QString> chosen = m_categoryRunner(dialog);
        // An empty choice, as from an empty list, leaves the category as it was.
        if (chosen && !chosen->isEmpty())
            lines().setValue(category, *chosen);
    });
    // The -1 turns recNo into the model's row index. The row is repainted even when the attempt
    // failed or the dialog was cancelled.
    model()->rowChanged(lines().recNo() - 1);
    grid()->setFocus();
}

} // namespace orbqz::ui
