/*
 * Builds the guarantee entry window's grid: entity, item code and text are read-only, followed by
 * one editable amount column per bimester.
 */
#include "manual/ui/UGarantia.h"

namespace orbqz::ui {

namespace {

EntryWindow::Setup guaranteesSetup()
{
    // The entity and the item identify a row: only the amounts are typed.
    using manual::EntryKind;
    const EntryKind kind = EntryKind::Guarantees;
    QList<GridColumn> columns{{manual::entityFieldName(kind), QStringLiteral("Entidade ZEPHO"), 112, false},
                              {manual::itemCodeField(kind), QStringLiteral("Código"), 54, false},
                              {manual::itemTextField(kind), QStringLiteral("Descrição"), 420, false}};
    // With six bimesters this adds the captions "Vlr. 1º Bim." to "Vlr. 6º Bim.", bound to Valor1
    // to Valor6.
    for (int b = 1; b <= manual::kGuaranteeBimesters; ++b)
        columns.append({manual::guaranteeAmountField(b), QStringLiteral("Vlr. %1º Bim.").arg(b), 100, true});
    return {kind, QStringLiteral("Garantias e Contragarantias"), std::move(columns), true};
}

} // namespace

TFrmGarantia::TFrmGarantia(TDM &dm, Messages &messages, QWidget *parent)
    : EntryWindow(guaranteesSetup(), dm, messages, parent)
{
    setObjectName(QStringLiteral("FrmGarantia"));
}

} // namespace orbqz::ui
