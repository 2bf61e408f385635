/*
 * Court chart picker. The grid shows the rows of a CourtChartLookup, and the caller's filter is
 * kept in the lookup and applied to each search. The first time the dialog is shown, it centres
 * itself and runs a search over the whole chart.
 */
#include "classification/ui/UPesPlano.h"

#include "shell/ui/look.h"

#include <QShowEvent>

namespace orbqz::ui {

TFrmPesPlano::TFrmPesPlano(Database &db, Messages &messages, QWidget *parent)
    : LookupDialog(messages, QStringLiteral("Pesquisa Plano de Contas do ORB/QZ"),
                   {QStringLiteral("Grupo"), QStringLiteral("Código"), QStringLiteral("Descrição Código Contabil")}, parent),
      m_lookup(db)
{
    attachRows(m_lookup.rows(), {{QStringLiteral("CODTIPO"), QStringLiteral("Grupo"), 50},
                                 {QStringLiteral("DESC_TIPO"), QStringLiteral("Nome Grupo"), 220},
                                 {QStringLiteral("NUM_CONTABIL"), QStringLiteral("Código Contabil"), 120},
                                 {QStringLiteral("DESC_CONTABIL"), QStringLiteral("Nome Código"), 360}});
    setObjectName(QStringLiteral("FrmPesPlano"));
    resize(820, 480);
}

void TFrmPesPlano::setCallerFilter(const QString &filter)
{
    m_lookup.setCallerFilter(filter);
    // Reloads the grid so that it shows the rows allowed by the new filter.
    model()->reload();
}

void TFrmPesPlano::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    // m_shown stops later shows from centring and searching again, which would throw away the list
    // the user had reached.
    if (!m_shown) {
        m_shown = true;
        centreOnScreen(this); // the chart lookup opens in the middle of the screen, not over its caller
        runSearch(0, QString());
    }
}

void TFrmPesPlano::search(int radio, const QString &text)
{
    // Radio indexes 0, 1 and 2 map to group, code and description, in the order of the dialog's
    // three labels. Only those three indexes have an entry.
    static const CourtChartLookup::SearchBy kBy[] = {CourtChartLookup::SearchBy::Group, CourtChartLookup::SearchBy::Code,
                                                     CourtChartLookup::SearchBy::Description};
    m_lookup.search(kBy[radio], text);
}

} // namespace orbqz::ui
