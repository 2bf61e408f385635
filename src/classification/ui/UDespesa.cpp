/*
 * Sets up the expense classification window over the DESDIS lines and hands its checks, lookups
 * and automatic run to the expense functions of the classification layer. The column list fixes
 * the grid. The last three entries, flagged true, are the ORB court-code columns, which the base
 * window marks from the verdicts and fills from the F2 and F3 lookups. DOTAC is formatted with two
 * decimals. Each override builds an ExpenseLine from a stored row or from the current row and
 * passes it on.
 */
#include "classification/ui/UDespesa.h"

#include "classification/chartfilters.h"

namespace orbqz::ui {

TFrmDespesa::TFrmDespesa(ClassificationData &data, Messages &messages, QWidget *parent)
    : ClassificationWindow(data, messages, ClassificationData::Set::Desdis, QStringLiteral("FrmDespesa"),
                           QStringLiteral("Classificação das Fichas de Despesa"),
                           {{QStringLiteral("FICHA"), QStringLiteral("Ficha"), 55},
                            {QStringLiteral("EMPRESA"), QStringLiteral("Ent."), 40},
                            {QStringLiteral("CODLO"), QStringLiteral("Local"), 80},
                            {QStringLiteral("CFPRO"), QStringLiteral("Funcional"), 165},
                            {QStringLiteral("CATEC"), QStringLiteral("Cat. Econ."), 100},
                            {QStringLiteral("VINGRUPO"), QStringLiteral("VinGr."), 50},
                            {QStringLiteral("VINCODIGO"), QStringLiteral("VinCod."), 55},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40},
                            {QStringLiteral("EXTRA"), QStringLiteral("Extra"), 42},
                            {QStringLiteral("BALCO"), QStringLiteral("Cód.Patr."), 70},
                            GridColumn(QStringLiteral("DOTAC"), QStringLiteral("Dotação"), 105)
                                .formattedBy(DatasetTableModel::twoDecimals),
                            {QStringLiteral("BALCO_ORB"), QStringLiteral("Plano ORB (F2)"), 120, true},
                            {QStringLiteral("GRUPO_ORB"), QStringLiteral("Gr.ORB(F3)"), 80, true},
                            {QStringLiteral("COD_ORB"), QStringLiteral("Fonte ORB(F3)"), 110, true}},
                           parent)
{
}

// The base window's markOf calls this for each painted code cell, with a stored row index. The
// line is checked against the window's copy of the court chart, which is fetched in showWindow.
LineVerdicts TFrmDespesa::verdictsOf(int storedRow) const
{
    return expenseVerdicts(ExpenseLine::fromStoredRow(lines(), storedRow), chart());
}

std::optional<QString> TFrmDespesa::accountLookupFilter() const
{
    // Returning none makes the base lookupKey skip the F2 chart lookup for this line.
    return expenseAccountLookup(ExpenseLine::fromCurrentRow(lines()));
}

QString TFrmDespesa::sourceLookupFilter() const
{
    // The same group filter, in its Lookup use, limits the rows that the F3 chart lookup offers.
    return expenseGroupFilter(ExpenseLine::fromCurrentRow(lines()), FilterUse::Lookup);
}

ClassificationOutcome TFrmDespesa::classify(ProgressObserver &progress)
{
    // This runs inside the base window's wait box, which receives the data module's messages and
    // progress while it runs.
    return classifyExpense(data(), &progress);
}

} // namespace orbqz::ui
