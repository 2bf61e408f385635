#include "manual/ui/UPPP.h"

namespace orbqz::ui {

namespace {

EntryWindow::Setup pppSetup()
{
    QList<GridColumn> columns{{QStringLiteral("ENTIDADE"), QStringLiteral("Entidade ZEPHO"), 112, false}};
    // The year titles are fixed: they do not follow the fiscal year.
    for (int y = 1; y <= 11; ++y)
        columns.append({QStringLiteral("ANO%1").arg(y), QString::number(2006 + y), 84, true});
    return {manual::EntryKind::Ppp, QStringLiteral("Despesas de Caráter Continuado Derivada da PPP"), std::move(columns), false};
}

} // namespace

TFrmPPP::TFrmPPP(TDM &dm, Messages &messages, QWidget *parent) : EntryWindow(pppSetup(), dm, messages, parent)
{
    setObjectName(QStringLiteral("FrmPPP"));
}

} // namespace orbqz::ui
