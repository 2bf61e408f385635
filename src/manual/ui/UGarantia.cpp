#include "manual/ui/UGarantia.h"

namespace orbqz::ui {

namespace {

EntryWindow::Setup guaranteesSetup()
{
    // The entity and the item identify a row: only the amounts are typed.
    QList<GridColumn> columns{{QStringLiteral("Entidade"), QStringLiteral("Entidade ZEPHO"), 112, false},
                                     {QStringLiteral("Codigo"), QStringLiteral("Código"), 54, false},
                                     {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 420, false}};
    for (int b = 1; b <= 6; ++b)
        columns.append({QStringLiteral("Valor%1").arg(b), QStringLiteral("Vlr. %1º Bim.").arg(b), 100, true});
    return {manual::EntryKind::Guarantees, QStringLiteral("Garantias e Contragarantias"), std::move(columns), true};
}

} // namespace

TFrmGarantia::TFrmGarantia(TDM &dm, Messages &messages, QWidget *parent)
    : EntryWindow(guaranteesSetup(), dm, messages, parent)
{
    setObjectName(QStringLiteral("FrmGarantia"));
}

} // namespace orbqz::ui
