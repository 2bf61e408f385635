/*
 * Ties a table view to a DatasetTableModel so that the view's current row and the dataset's
 * current record stay the same. Moves can start on either side. A click or key changes the view,
 * and currentChanged pushes the record number to the dataset. The navigation steps and model
 * resets move the dataset, and followDataset pulls the view after it. The m_following flag marks
 * the view moves that followDataset makes, so currentChanged does not push them back. When the
 * dataset throws an Error on a move, the grid emits moveRefused and puts the view back on the
 * record the dataset kept.
 */
#include "shell/ui/datasetgrid.h"

#include "shell/error.h"
#include "shell/ui/datasettablemodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace orbqz::ui {

namespace {

// Paints the model's colours only (no selection or focus highlight over them) and gives text cells
// an editor no longer than the field.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DatasetTableModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    // Clearing these state bits stops the style from painting its own highlight, so the model's
    // BackgroundRole brush, including its current-cell colour, is what shows.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only line-edit editors are adjusted; any other editor comes back from the base delegate
        // untouched.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const FieldDef &field = m_model->dataset().fieldDef(m_model->columns().at(index.column()).field);
            // A String field of size 10 caps typing at 10 characters; a size of 0 or less, or
            // another field kind, leaves the editor unlimited.
            if (field.kind == FieldKind::String && field.size > 0)
                line->setMaxLength(field.size);
            line->setAlignment(m_model->columns().at(index.column()).alignment);
        }
        return editor;
    }

private:
    DatasetTableModel *m_model;
};

} // namespace

DatasetGrid::DatasetGrid(DatasetTableModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new GridDelegate(model, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed opens the editor when a key is typed on the current cell; F1 to F12 are taken
    // by keyPressEvent before the base class sees them.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // Rows are fixed at six pixels more than a text line, so every row has the same height
    // whatever its content.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide(); // the current row shows by its highlighted cell
    horizontalHeader()->setHighlightSections(false);
    // Below the last row the grid's own background; the title row's colours are the style sheet's.
    QPalette p = palette();
    p.setColor(QPalette::Base, colors::gridBase);
    setPalette(p);
    horizontalHeader()->setStretchLastSection(false);
    // Widths come from each GridColumn in model order, so column c of the view is column c of the
    // model.
    for (int c = 0; c < model->columns().size(); ++c)
        setColumnWidth(c, model->columns().at(c).width);
    // A model reset clears the view's current index, so after each reload the view is put back on
    // the dataset's record.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followDataset(); });
    followDataset();
}

void DatasetGrid::setRowSelection(bool on)
{
    m_model->setWholeRowSelection(on);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DatasetGrid::followDataset()
{
    // recNo counts from 1 and view rows from 0: record 3 is row 2; a recNo below 1 gives a
    // negative row, which clears the current index.
    const int row = m_model->dataset().recNo() - 1;
    // The remembered column is clamped into the present column range: with 4 columns a remembered
    // 6 becomes 3, and with no columns it becomes 0.
    const int column = std::clamp(m_column, 0, std::max(m_model->columnCount() - 1, 0));
    // Set around the view's own moves so that currentChanged treats them as following the dataset,
    // not as a user move to push back.
    m_following = true;
    if (row >= 0) {
        setCurrentIndex(m_model->index(row, column));
        scrollTo(m_model->index(row, column));
    } else {
        setCurrentIndex(QModelIndex());
    }
    m_following = false;
    // The model's highlight is updated last; with no current record the column is -1 and no cell
    // is marked current.
    m_model->setCurrentCell(row, row >= 0 ? column : -1);
}

void DatasetGrid::commitOpenEditor()
{
    // When the grid is only browsing, there is no editor to commit and nothing happens.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // commitData hands the typed text to the model's setData, which may refuse it; the editor
        // is closed either way.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DatasetGrid::discardOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DatasetGrid::moveTo(int row)
{
    Dataset &data = m_model->dataset();
    // With no records there is no row to move to, and the view is left as it is.
    if (data.isEmpty())
        return;
    try {
        if (data.recNo() != row + 1)
            data.setRecNo(row + 1);
    } catch (const Error &) {
        // The dataset refused to leave its record; followDataset below then returns the view to
        // the record the dataset kept.
        emit moveRefused();
    }
    followDataset();
}

void DatasetGrid::first()
{
    // Each step first commits an open editor, so that what was typed is written to the row it was
    // typed on before the dataset moves.
    commitOpenEditor();
    moveTo(0);
}

void DatasetGrid::prior()
{
    commitOpenEditor();
    // recNo - 2 is the 0-based row before the current one: from record 5 it goes to row 3, which
    // is record 4; on record 1 it clamps to row 0.
    moveTo(std::max(m_model->dataset().recNo() - 2, 0));
}

void DatasetGrid::next()
{
    commitOpenEditor();
    // recNo is already the 0-based index of the following row: from record 5 it goes to row 5,
    // which is record 6; on the last record it clamps to rowCount - 1 and stays.
    moveTo(std::min(m_model->dataset().recNo(), m_model->rowCount() - 1));
}

void DatasetGrid::last()
{
    commitOpenEditor();
    // On an empty dataset this is -1, but moveTo returns before using it.
    moveTo(m_model->rowCount() - 1);
}

void DatasetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The column is remembered even while following, so followDataset after a reload puts the
    // cursor back in the same column.
    if (current.isValid())
        m_column = current.column(); // kept when the rows are reloaded
    // Moves made by followDataset, and a cleared current index, are not pushed back to the
    // dataset.
    if (m_following || !current.isValid())
        return;
    if (current.row() != m_model->dataset().recNo() - 1) {
        // A click or a key moved the view: the dataset follows, or the view goes back when it refuses.
        m_following = true;
        try {
            m_model->dataset().setRecNo(current.row() + 1);
        } catch (const Error &) {
            m_following = false;
            emit moveRefused();
            // Queued so that the view is not re-pointed from inside its own currentChanged
            // notification; the event loop runs followDataset afterwards.
            QMetaObject::invokeMethod(this, [this] { followDataset(); }, Qt::QueuedConnection);
            return;
        }
        m_following = false;
        // The row that was left is repainted, since leaving it posts its edit and may change its
        // shown values.
        if (previous.isValid())
            m_model->rowChanged(previous.row());
    }
    m_model->setCurrentCell(current.row(), current.column());
}

void DatasetGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Only bare function keys are taken here; a function key with Shift, Ctrl or another modifier,
    // and every other key, gets the table's own handling.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        emit functionKeyPressed(key);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QWidget *navigationButtons(DatasetGrid *grid, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Step {
        const char *name;
        const char *glyph;
        const char *hint;
        void (DatasetGrid::*move)();
    };
    // Each entry gives the object name, the arrow glyph, the tooltip text and the DatasetGrid
    // member the button calls.
    const Step steps[] = {{"btnPrimeiro", "|\u25c0", "Primeira linha", &DatasetGrid::first},
                          {"btnAnterior", "\u25c0", "Linha anterior", &DatasetGrid::prior},
                          {"btnProximo", "\u25b6", "Próxima linha", &DatasetGrid::next},
                          {"btnUltimo", "\u25b6|", "Última linha", &DatasetGrid::last}};
    for (const Step &step : steps) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(step.name));
        button->setText(QString::fromUtf8(step.glyph));
        button->setToolTip(QString::fromUtf8(step.hint));
        button->setFixedSize(32, 26);
        const auto move = step.move;
        // The member pointer is copied into the lambda because steps is a local array that ends
        // with this function; with the grid as context, the connection is dropped when the grid is
        // destroyed.
        QObject::connect(button, &QToolButton::clicked, grid, [grid, move] { (grid->*move)(); });
        layout->addWidget(button);
    }
    return bar;
}

} // namespace orbqz::ui
