/*
 * A table model over a Dataset it does not own, showing every stored row and field as text, with
 * alternating row colours and marked cells. Marks live in m_marks keyed by (row, column), where
 * column -1 stands for the whole row. data() reads the marks for background, text colour and
 * tooltip, so mark() only has to store and signal.
 */
#include "viewer/ui/flattablemodel.h"

#include <QFont>

namespace orbqz::ui {

void FlatTableModel::setTable(const Dataset *table)
{
    // The reset brackets the swap so that views ask again for counts and data; the marks go
    // because they name the old table's cells.
    beginResetModel();
    m_table = table;
    m_marks.clear();
    endResetModel();
}

void FlatTableModel::mark(int row, int column, const QString &explanation)
{
    m_marks.insert({row, column}, explanation);
    // A row mark signals every column of the row, so all its cells repaint.
    if (column < 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    else
        emit dataChanged(index(row, column), index(row, column));
}

bool FlatTableModel::isMarked(int row, int column) const
{
    return m_marks.contains({row, column}) || m_marks.contains({row, -1});
}

int FlatTableModel::rowCount(const QModelIndex &parent) const
{
    // With no table, or for a child index in this flat model, there are no rows.
    return parent.isValid() || !m_table ? 0 : m_table->storedRowCount();
}

int FlatTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : int(m_table->fields().size());
}

QVariant FlatTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_table || !index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_table->storedValue(row, column).toString();
    case Qt::TextAlignmentRole:
        // Figures and numbers to the right; the name and the account's value (a code) to the left.
        return column < 2 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (isMarked(row, column))
            return kChanged;
        // Row 0 is record 1 and so takes kOdd; row 1 takes kEven.
        return (row + 1) % 2 == 1 ? kOdd : kEven;
    case Qt::ForegroundRole:
        return isMarked(row, column) ? kChangedText : QColor(Qt::black);
    case Qt::ToolTipRole: {
        // A cell's own explanation wins over its row's; with neither, the tooltip is an empty
        // string.
        const auto cell = m_marks.constFind({row, column});
        if (cell != m_marks.constEnd())
            return *cell;
        return m_marks.value({row, -1});
    }
    default:
        return {};
    }
}

QVariant FlatTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, a missing table and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || !m_table || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_table->fields()[size_t(section)].name;
    case Qt::BackgroundRole:
        return kTitle;
    case Qt::ForegroundRole:
        return QColor(Qt::white);
    case Qt::FontRole: {
        QFont font;
        font.setItalic(true);
        return font;
    }
    default:
        return {};
    }
}

} // namespace orbqz::ui
