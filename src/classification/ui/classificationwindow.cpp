/*
 * Base window for every classification grid. showWindow resets the shared line dataset, fills the
 * entity list, fetches a copy of the court chart and opens the window's set. The grid model asks
 * markOf for each cell's mark, and markOf asks the subclass for its verdicts. F2 and F3 commit the
 * open editor, ask the subclass for a filter, run the chart lookup through a replaceable runner
 * and write the choice to the current line. Saving, cancelling, closing and the automatic run all
 * act on the window's set in the data module, and m_running blocks edits, lookups and entity
 * changes during a run.
 */
#include "classification/ui/classificationwindow.h"

#include "classification/chartfilters.h"
#include "classification/ui/UPesPlano.h"
#include "shell/attempt.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/ui/commandbutton.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/waitboxrun.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>

namespace orbqz::ui {

namespace {

// The data module's messages go through `routed` for the life of the scope.
class RoutedMessages {
public:
    // The object keeps the module's current message target and restores it in its destructor, so
    // an exception thrown from save or classify still puts the old target back.
    RoutedMessages(ClassificationData &data, Messages &routed) : m_data(data), m_previous(data.messages())
    {
        m_data.setMessages(routed);
    }
    ~RoutedMessages() { m_data.setMessages(m_previous); }

private:
    ClassificationData &m_data;
    Messages &m_previous;
};

} // namespace

// Valid falls through to Plain.
CellMark ClassificationWindow::markFor(CellVerdict verdict)
{
    switch (verdict) {
    case CellVerdict::EmptyGrey: return CellMark::Empty;
    case CellVerdict::InvalidRed: return CellMark::Refused;
    case CellVerdict::Valid: break;
    }
    return CellMark::Plain;
}

ClassificationWindow::ClassificationWindow(ClassificationData &data, Messages &messages, ClassificationData::Set set,
                                           const QString &objectName, const QString &caption,
                                           QList<GridColumn> columns, QWidget *parent)
    : BrowseEditFrame(messages,
                      {QStringLiteral("btnAlterar"), QStringLiteral("btnConfirmar"), QStringLiteral("btnFechar"),
                       QStringLiteral("cbEntidade"), QStringLiteral("grdLinhas")},
                      caption, parent),
      m_data(data), m_set(set)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_automatico = commandButton(QStringLiteral("btnAutomatico"), QStringLiteral("C&lassif. Automático"), this);
    addTopControl(m_automatico);
    QComboBox *entities = addEntityList(QStringLiteral("&Entidade"), 320);

    // Every column is centred, whatever alignment the subclass gave.
    for (GridColumn &c : columns)
        c.alignment = Qt::AlignCenter;
    auto *lineModel = new DatasetTableModel(lines(), std::move(columns), this);
    m_accountColumn = lineModel->columnOf(QStringLiteral("BALCO_ORB"));
    m_groupColumn = lineModel->columnOf(QStringLiteral("GRUPO_ORB"));
    m_sourceColumn = lineModel->columnOf(QStringLiteral("COD_ORB"));
    // The model passes stored row indexes, and the virtual markOf lets subclasses replace the
    // marking.
    lineModel->setMarks([this](int storedRow, int column) { return markOf(storedRow, column); });
    setUpGrid(lineModel);

    connect(m_automatico, &QPushButton::clicked, this, &ClassificationWindow::runAutomatic);
    connect(entities, &QComboBox::activated, this, &ClassificationWindow::pickEntity);
    connect(grid(), &DatasetGrid::functionKeyPressed, this, &ClassificationWindow::lookupKey);

    // This is the default runner, which setLookupRunner can replace.
    m_lookup = [this](const QString &filter) { return showChartLookup(filter); };
}

ClassificationWindow::~ClassificationWindow() = default;

void ClassificationWindow::showWindow()
{
    // The list starts on "0000 - CONSOLIDADO", so the lines start unfiltered whatever an earlier
    // window left on the shared dataset.
    Dataset &rows = lines();
    // The filter is cleared both as a switch and as text, so a filter left by another window on
    // the shared dataset does not carry over.
    rows.setFiltered(false);
    rows.setFilter(QString());
    QComboBox *entities = cbEntidade();
    entities->clear();
    for (const QString &entry : m_data.entityEntries())
        entities->addItem(entry.toUpper(), entry);
    // setCurrentIndex does not emit activated, so pickEntity does not run here.
    entities->setCurrentIndex(0);
    m_chart = CourtChart::fetch(m_data.db());
    // The subclass tables and the chart are ready before the lines open, so the first paint's
    // verdicts have both.
    openOwnTables();
    m_data.open(m_set);
    afterDatasetChanged();
}

void ClassificationWindow::afterDatasetChanged()
{
    model()->reload();
    grid()->followDataset();
}

void ClassificationWindow::modeChanged(Mode mode)
{
    // Automatic classification can start only while browsing.
    m_automatico->setEnabled(mode == Mode::Browse);
}

CellMark ClassificationWindow::markOf(int storedRow, int column) const
{
    // Any column other than the three code columns is plain, and no verdicts are computed for it.
    // Verdicts are computed again for each painted code cell.
    if (column != m_accountColumn && column != m_groupColumn && column != m_sourceColumn)
        return CellMark::Plain;
    const LineVerdicts v = verdictsOf(storedRow);
    if (column == m_accountColumn)
        return markFor(v.account);
    // Any remaining column here is the group column or the source column.
    return markFor(column == m_groupColumn ? v.group : v.source);
}

void ClassificationWindow::beginEdit()
{
    if (!lines().isEmpty())
        lines().edit();
}

bool ClassificationWindow::save(Messages &during)
{
    // Messages are routed to `during` only until save returns.
    RoutedMessages routed(m_data, during);
    return m_data.save(m_set);
}

void ClassificationWindow::dropChanges()
{
    m_data.cancel(m_set);
}

void ClassificationWindow::closing()
{
    m_data.close(m_set);
    // Reloads the grid so that it reflects the closed set.
    model()->reload();
}

void ClassificationWindow::pickEntity(int index)
{
    // An index below zero comes from a cleared list. During an automatic run the entity filter is
    // left alone.
    if (m_running || index < 0)
        return;
    const int entity = ClassificationData::entityOfEntry(cbEntidade()->itemData(index).toString());
    // attempt reports a failed filter. The grid is reloaded either way.
    attempt(messages(), [&] { m_data.filterByEntity(m_set, entity); });
    afterDatasetChanged();
}

std::optional<CourtChartLookup::Choice> ClassificationWindow::showChartLookup(const QString &filter)
{
    TFrmPesPlano dialog(m_data.db(), messages(), this);
    dialog.setCallerFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void ClassificationWindow::lookupKey(int key)
{
    // Lookups run only in edit mode, outside a run and with a current line. Any key other than F2
    // or F3 is ignored.
    if (!editing() || m_running || lines().isEmpty())
        return;
    if (key != Qt::Key_F2 && key != Qt::Key_F3)
        return;
    // The typed value is stored before the filter is built from the current line.
    grid()->commitOpenEditor();
    attempt(messages(), [&] {
        const bool account = key == Qt::Key_F2;
        // Only the F2 filter can be none. The F3 filter is always present.
        std::optional<QString> filter = account ? accountLookupFilter() : std::optional<QString>(sourceLookupFilter());
        if (!filter)
            return;
        const auto chosen = m_lookup(*filter);
        if (!chosen)
            return;
        takeChartChoice(lines(), account ? ChartLookupFor::Account : ChartLookupFor::GroupAndCode, *chosen);
    });
    // recNo minus one is the model row of the current line, and it is repainted even when nothing
    // was chosen.
    model()->rowChanged(lines().recNo() - 1);
    grid()->setFocus();
}

void ClassificationWindow::runAutomatic()
{
    if (editing() || m_running)
        return;
    m_running = true;
    // The guard clears m_running even if the run throws.
    const auto ended = qScopeGuard([this] { m_running = false; });
    {
        // Every key, click and wheel turn of the program is swallowed while the run lets the gauge draw.
        WaitBoxRun run(this, messages(), WaitBoxRun::Showing::AtOnce, true);
        // Declared after the wait box, so it is destroyed first and restores the message target
        // before the box closes.
        RoutedMessages routed(m_data, run);
        grid()->setUpdatesEnabled(false);
        // Grid updates stay off during the run and come back before the wait box goes.
        const auto repaint = qScopeGuard([this] { grid()->setUpdatesEnabled(true); });
        attempt(run, [&] { classify(run); });
    }
    // Reloads the grid once after the run, when the wait box is gone.
    afterDatasetChanged();
}

} // namespace orbqz::ui
