/*
 * Economic category picker. The dialog's grid shows the rows of a CategoryLookup, and the dialog's
 * radio index and text become a search by code or by name.
 */
#include "classification/ui/UPesCatec.h"

#include "shell/ui/datasetgrid.h"

namespace orbqz::ui {

TFrmPesCatec::TFrmPesCatec(Database &db, Messages &messages, QWidget *parent)
    : LookupDialog(messages, QStringLiteral("Pesquisa TabCatec"), {QStringLiteral("Cat.Econ."), QStringLiteral("Descrição")},
                   parent),
      m_lookup(db)
{
    setObjectName(QStringLiteral("FrmPesCatec"));
    // The two column widths, 110 and 420, fit within the 600-pixel width set below.
    attachRows(m_lookup.rows(), {{QStringLiteral("CATEC"), QStringLiteral("Categ.Econ."), 110},
                                 {QStringLiteral("NOME"), QStringLiteral("Descrição"), 420}});
    grid()->setRowSelection(true);
    resize(600, 440);
}

void TFrmPesCatec::reopen()
{
    // Radio 0 with empty text, which search turns into a code search over all categories.
    runSearch(0, QString());
}

void TFrmPesCatec::positionOn(const QString &catec)
{
    m_lookup.positionOn(catec);
    // The grid follows the lookup's new current row, so choice() returns the category that is
    // shown selected.
    grid()->followDataset();
}

void TFrmPesCatec::search(int radio, const QString &text)
{
    // Any radio other than 0 searches by name.
    m_lookup.search(radio == 0 ? CategoryLookup::SearchBy::Code : CategoryLookup::SearchBy::Name, text);
}

} // namespace orbqz::ui
