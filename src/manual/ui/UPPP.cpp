/*
 * Builds the PPP entry window: a read-only entity column and eleven editable year columns.
 */
#include "manual/ui/UPPP.h"

namespace orbqz::ui {

namespace {

EntryWindow::Setup pppSetup()
{
    using manual::EntryKind;
    QList<GridColumn> columns{{manual::entityFieldName(EntryKind::Ppp), QStringLiteral("Entidade ZEPHO"), 112, false}};
    for (int y = 1; y <= manual::kPppYears; ++y) {
        const QString field = manual::pppYearField(y);
        // Captions come from the field name, so ANO1 is titled "2007" and ANO11 "2017".
        columns.append({field, manual::pppYearTitle(field), 84, true});
    }
    return {EntryKind::Ppp, QStringLiteral("Despesas de Caráter Continuado Derivada da PPP"), std::move(columns), false};
}

} // namespace

TFrmPPP::TFrmPPP(TDM &dm, Messages &messages, QWidget *parent) : EntryWindow(pppSetup(), dm, messages, parent)
{
    setObjectName(QStringLiteral("FrmPPP"));
}

} // namespace orbqz::ui
