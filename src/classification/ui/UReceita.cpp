/*
 * Sets up the revenue classification window over the RECDIS lines. It has ten columns, ending in
 * the three flagged ORB court-code columns that the base window marks and fills. Checks, lookup
 * filters and the automatic run go to the revenue functions, each through a RevenueLine built from
 * a stored row or from the current row.
 */
#include "classification/ui/UReceita.h"

#include "classification/chartfilters.h"

namespace orbqz::ui {

TFrmReceita::TFrmReceita(ClassificationData &data, Messages &messages, QWidget *parent)
    : ClassificationWindow(data, messages, ClassificationData::Set::Recdis, QStringLiteral("FrmReceita"),
                           QStringLiteral("Classificação das Fichas de Receita"),
                           {{QStringLiteral("FICHA"), QStringLiteral("Ficha"), 60},
                            {QStringLiteral("CODRE"), QStringLiteral("Rec. ZEPHO"), 110},
                            {QStringLiteral("VINGRUPO"), QStringLiteral("VinGrupo"), 70},
                            {QStringLiteral("VINCODIGO"), QStringLiteral("VinCodigo"), 70},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 45},
                            {QStringLiteral("EXTRA"), QStringLiteral("Extra"), 45},
                            {QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 65},
                            {QStringLiteral("BALCO_ORB"), QStringLiteral("Plano ORB (F2)"), 150, true},
                            {QStringLiteral("GRUPO_ORB"), QStringLiteral("Grupo ORB (F3)"), 110, true},
                            {QStringLiteral("COD_ORB"), QStringLiteral("Fonte ORB (F3)"), 150, true}},
                           parent)
{
}

LineVerdicts TFrmReceita::verdictsOf(int storedRow) const
{
    // Each court-code cell is marked from the revenue verdicts against the window's court chart
    // copy.
    return revenueVerdicts(RevenueLine::fromStoredRow(lines(), storedRow), chart());
}

std::optional<QString> TFrmReceita::accountLookupFilter() const
{
    // When this returns none, F2 does nothing on the current line.
    return revenueAccountLookup(RevenueLine::fromCurrentRow(lines()));
}

QString TFrmReceita::sourceLookupFilter() const
{
    // F3 here is limited by the revenue source filter, where the expense window uses its group
    // filter.
    return revenueSourceFilter(RevenueLine::fromCurrentRow(lines()), FilterUse::Lookup);
}

ClassificationOutcome TFrmReceita::classify(ProgressObserver &progress)
{
    // The base window reloads the grid after this returns.
    return classifyRevenue(data(), &progress);
}

} // namespace orbqz::ui
