/*
 * Shared window for both kinds of commitment. The kind chooses the data module set, Empenho or
 * RestosEx, the names of the functional and category columns, and whether those two columns are
 * flagged. Besides the court chart, its cells are checked against a copy of the reference tables
 * that is taken from the data module each time the window is shown. It marks four code columns
 * instead of three and runs the commitment classification for its kind.
 */
#include "classification/ui/commitmentwindow.h"

#include "classification/chartfilters.h"

namespace orbqz::ui {

// The same commitment columns in both grids; the earlier years edit their old functional code and
// category, the current year shows its expense line's code and its own category.
QList<GridColumn> CommitmentWindow::columnsOf(CommitmentKind kind)
{
    // Only the earlier years flag the functional and category columns, and only they label the
    // category with F2.
    const bool previous = kind == CommitmentKind::PreviousYears;
    const QString functional = CommitmentLine::functionalColumn(kind);
    const QString category = CommitmentLine::categoryColumn(kind);
    return {{QStringLiteral("NEMPG"), QStringLiteral("Empenho"), 70},
            {QStringLiteral("FICHA"), QStringLiteral("Ficha"), 55},
            {QStringLiteral("EMPRESA"), QStringLiteral("Ent."), 40},
            {QStringLiteral("DATAE"), QStringLiteral("Data"), 85},
            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40},
            {QStringLiteral("CODIF"), QStringLiteral("Fornec."), 60},
            {QStringLiteral("VINGRUPO"), QStringLiteral("VinGr."), 50},
            {QStringLiteral("VINCODIGO"), QStringLiteral("VinCod."), 55},
            {functional, QStringLiteral("Funcional"), 165, previous},
            {category, previous ? QStringLiteral("Categ.Econ.(F2)") : QStringLiteral("Categ.Economica"), 110, previous},
            {QStringLiteral("GRUPO_ORB"), QStringLiteral("Gr.ORB(F3)"), 80, true},
            {QStringLiteral("COD_ORB"), QStringLiteral("Fonte ORB(F3)"), 110, true}};
}

CommitmentWindow::CommitmentWindow(ClassificationData &data, Messages &messages, CommitmentKind kind,
                                   const QString &objectName, const QString &caption, QWidget *parent)
    : ClassificationWindow(data, messages,
                           kind == CommitmentKind::PreviousYears ? ClassificationData::Set::Empenho
                                                                 : ClassificationData::Set::RestosEx,
                           objectName, caption, columnsOf(kind), parent),
      m_kind(kind)
{
    // These indexes are looked up in the model that the base constructor built from
    // columnsOf(kind).
    m_functionalColumn = model()->columnOf(CommitmentLine::functionalColumn(kind));
    m_categoryColumn = model()->columnOf(CommitmentLine::categoryColumn(kind));
    // These are this class's own group and source indexes, read by its markOf override.
    m_groupColumn = model()->columnOf(QStringLiteral("GRUPO_ORB"));
    m_sourceColumn = model()->columnOf(QStringLiteral("COD_ORB"));
    setEditOnDoubleClick(false);
}

void CommitmentWindow::openOwnTables()
{
    using Set = ClassificationData::Set;
    // Closes the five reference table sets and then copies the module's reference tables into
    // m_references, which every verdict call reads. It runs on each showWindow, before the lines
    // open.
    for (Set set : {Set::LFuncao, Set::LSubFuncao, Set::LPrograma, Set::LAcao, Set::LCatec})
        data().close(set);
    m_references = data().references();
}

LineVerdicts CommitmentWindow::verdictsOf(int storedRow) const
{
    const CommitmentVerdicts v =
        commitmentVerdicts(CommitmentLine::fromStoredRow(lines(), storedRow, m_kind), m_kind, chart(), m_references);
    // Only group and source are filled. The account verdict keeps LineVerdicts' default, and this
    // class's markOf does not call verdictsOf.
    LineVerdicts line;
    line.group = v.group;
    line.source = v.source;
    return line;
}

CellMark CommitmentWindow::markOf(int storedRow, int column) const
{
    // Four code columns are checked here: functional, category, group and source. Every other
    // column is plain.
    if (column != m_functionalColumn && column != m_categoryColumn && column != m_groupColumn && column != m_sourceColumn)
        return CellMark::Plain;
    // Verdicts are computed again for each painted code cell.
    const CommitmentVerdicts v =
        commitmentVerdicts(CommitmentLine::fromStoredRow(lines(), storedRow, m_kind), m_kind, chart(), m_references);
    if (column == m_functionalColumn)
        return markFor(v.functional);
    if (column == m_categoryColumn)
        return markFor(v.category);
    return markFor(column == m_groupColumn ? v.group : v.source);
}

QString CommitmentWindow::sourceLookupFilter() const
{
    // Builds the F3 filter from the current commitment line for this window's kind.
    return commitmentSourceFilter(CommitmentLine::fromCurrentRow(lines(), m_kind), m_kind, FilterUse::Lookup);
}

ClassificationOutcome CommitmentWindow::classify(ProgressObserver &progress)
{
    // The kind is passed on, so each window classifies only its own set of commitments.
    return classifyCommitments(data(), m_kind, &progress);
}

} // namespace orbqz::ui
