/*
 * Exposes a Dataset to Qt table views: each view row is a record the filter shows, mapped by
 * storedRowOfRecord to the stored row whose values are read. Cell text comes from the column's
 * formatter or from the field's display text. The colour roles are chosen from the caller's marks,
 * the current cell the grid sets, and odd or even record numbers. Edits go through setData, which
 * moves the dataset to the row and writes the value there; a thrown Error becomes editRefused and
 * lastEditError. The grid calls setCurrentCell and rowChanged so that only the cells whose colours
 * or values changed are repainted.
 */
#include "shell/ui/datasettablemodel.h"

#include "shell/error.h"
#include "shell/fieldvalue.h"
#include "shell/ui/look.h"

#include <QBrush>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

namespace orbqz::ui {

DatasetTableModel::DatasetTableModel(Dataset &data, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_data(data), m_columns(std::move(columns))
{
    // Each column's field index is looked up once here; afterwards m_fields[c] is the dataset
    // field of column c.
    for (const GridColumn &c : m_columns)
        m_fields.push_back(m_data.requireField(c.field));
}

int DatasetTableModel::columnOf(const QString &field) const
{
    // The comparison ignores case: asking for "code" finds a column whose field is "CODE".
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DatasetTableModel::setEditing(bool on)
{
    if (m_editing == on)
        return;
    m_editing = on;
    // The item flags change with the mode.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DatasetTableModel::setMarks(MarkFunction marks)
{
    m_marks = std::move(marks);
}

bool DatasetTableModel::isCurrent(int row, int column) const
{
    // With whole-row selection every column of the current row counts, otherwise only the exact
    // cell; a current row of -1 matches no real row.
    return row == m_currentRow && (m_wholeRow || column == m_currentColumn);
}

void DatasetTableModel::setCurrentCell(int row, int column)
{
    const int oldRow = m_currentRow;
    const int oldColumn = m_currentColumn;
    m_currentRow = row;
    m_currentColumn = column;
    // Repaints only the colour roles, for the cell that was left and the cell that was entered;
    // with whole-row selection or a column below 0 the whole row is repainted, and rows out of
    // range, such as -1 for no record, are skipped.
    const auto touch = [this](int r, int c) {
        if (r < 0 || r >= rowCount())
            return;
        if (m_wholeRow || c < 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
        else
            emit dataChanged(index(r, c), index(r, c), {Qt::BackgroundRole, Qt::ForegroundRole});
    };
    touch(oldRow, oldColumn);
    touch(row, column);
}

void DatasetTableModel::reload()
{
    // An empty reset still makes every attached view drop its rows and read the counts and data
    // from the dataset again.
    beginResetModel();
    endResetModel();
}

void DatasetTableModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent has no children.
    return parent.isValid() ? 0 : m_data.recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetTableModel::text(int storedRow, int column) const
{
    // The column index is used for both m_fields and m_columns, and the value is read from the
    // given stored row, not from the current record.
    const int field = m_fields[size_t(column)];
    const QVariant value = m_data.shownValue(storedRow, field);
    const GridColumn &c = m_columns.at(column);
    if (c.format)
        return c.format(value);
    return fieldvalue::displayText(m_data.fields()[size_t(field)], value);
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // View row 0 is record 1, mapped to the stored row the filter order puts there; a negative
    // result gives an empty cell.
    const int storedRow = m_data.storedRowOfRecord(index.row() + 1);
    if (storedRow < 0)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    // The editor starts from the shown text, which is the same text setData later compares
    // against.
    case Qt::EditRole: return text(storedRow, column);
    case Qt::TextAlignmentRole: return QVariant::fromValue(m_columns.at(column).alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        CellMark mark = CellMark::Plain;
        if (m_marks) {
            try {
                // The mark function receives the stored row, not the view row.
                mark = m_marks(storedRow, column);
            } catch (const Error &) {
                mark = CellMark::Plain; // a check that cannot run leaves the cell as it is
            }
        }
        if (role == Qt::ForegroundRole) {
            if (mark == CellMark::Refused)
                return QBrush(QGuiApplication::palette().color(QPalette::Base));
            return QBrush(mark == CellMark::Changed ? colors::gridChangedText : QColor(Qt::black));
        }
        // The order sets priority: Empty and Refused marks outrank the current-cell highlight,
        // which outranks a Changed mark, which outranks the row stripes.
        if (mark == CellMark::Empty)
            return QBrush(colors::gridEmptyCode);
        if (mark == CellMark::Refused)
            return QBrush(colors::gridRefusedCode);
        if (isCurrent(index.row(), column))
            return QBrush(m_colours.current);
        if (mark == CellMark::Changed)
            return QBrush(colors::gridChanged);
        // Record numbers count from 1: the first row is odd.
        return QBrush((index.row() + 1) % 2 == 1 ? m_colours.odd : m_colours.even);
    }
    case Qt::ToolTipRole: {
        const QString tip = m_toolTips ? m_toolTips(storedRow, column) : QString();
        // An empty tip returns an invalid variant, so the view shows no tooltip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    return {};
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only while edit mode is on and its GridColumn allows input.
    if (m_editing && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() is checked here too, so a call that bypasses the view still cannot write a read-only
    // column or write outside edit mode.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_lastEditError.clear();
    const QString typed = value.toString();
    try {
        // Moving onto the edited row can itself throw when the dataset refuses to leave its
        // record; that goes to the catch below as a refused edit.
        if (m_data.recNo() != index.row() + 1)
            m_data.setRecNo(index.row() + 1);
        const int field = m_fields[size_t(index.column())];
        const QVariant current = m_data.value(field);
        // Unchanged means an empty entry over a null, or a non-empty entry over a non-null whose
        // shown text is identical; for example, "12" typed back over a cell shown as "12" writes
        // nothing.
        if (typed.isEmpty() ? current.isNull() : (!current.isNull() && text(m_data.currentStoredRow(), index.column()) == typed))
            return true; // unchanged: leave the change log alone
        // The typed text is passed to the dataset as a string, and an empty entry becomes a null.
        m_data.setValue(field, typed.isEmpty() ? QVariant() : QVariant(typed));
    } catch (const Error &e) {
        m_lastEditError = e.text();
        emit editRefused(m_lastEditError);
        return false;
    }
    // Only a value that was taken repaints the row; a refused edit has already returned.
    rowChanged(index.row());
    return true;
}

QString DatasetTableModel::twoDecimals(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Built once and reused; the Brazilian locale groups thousands with a dot and separates
    // decimals with a comma, so 1234.5 gives "1.234,50" and a null gives an empty text.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(value.toDouble(), 'f', 2);
}

} // namespace orbqz::ui
