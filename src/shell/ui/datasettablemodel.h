#pragma once
#include "shell/dataset.h"
#include "shell/ui/look.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace orbqz::ui {

// What the caller's check says of a cell, painted over the row colours: an empty code is grey, a code
// that is not allowed is red, a figure that changed is pale red with dark red text.
enum class CellMark { Plain, Empty, Refused, Changed };

// The row colours (alternating by record number) and the current cell's.
struct GridColours {
    QColor odd = colors::gridOdd;
    QColor even = colors::gridEven;
    QColor current = colors::gridSelected;
};

// One grid column: a field of the dataset, its title and width, and whether it takes input in edit mode.
struct GridColumn {
    GridColumn(QString field, QString caption, int width = 80, bool editable = false)
        : field(std::move(field)), caption(std::move(caption)), width(width), editable(editable)
    {
    }
    GridColumn &formattedBy(std::function<QString(const QVariant &)> formatter)
    {
        format = std::move(formatter);
        return *this;
    }

    QString field;
    QString caption;
    int width = 80;
    bool editable = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The shown text of a value; empty: the field's plain text.
    std::function<QString(const QVariant &)> format;
};

// A grid's view of a Dataset: one row per record the dataset's filter lets through, in its order.
// The colours come from the roles: rows alternate by record number, the current cell (or the
// current row) is highlighted, and the caller's marks paint over both. Edits go through the dataset,
// so that its change log keeps the original values.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using MarkFunction = std::function<CellMark(int storedRow, int column)>;

    DatasetTableModel(Dataset &data, QList<GridColumn> columns, QObject *parent = nullptr);

    Dataset &dataset() const { return m_data; }
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when no column shows it

    // Edit mode: the editable columns accept input. Off at first.
    void setEditing(bool on);
    bool editing() const { return m_editing; }
    // The caller's check of each cell; none: every cell is plain.
    void setMarks(MarkFunction marks);
    // The caller's explanation of a cell, shown as its tooltip (empty: none).
    void setToolTips(std::function<QString(int storedRow, int column)> toolTips) { m_toolTips = std::move(toolTips); }
    void setColours(const GridColours &colours) { m_colours = colours; }
    // The highlighted cell; with whole-row selection every cell of the row.
    void setCurrentCell(int row, int column);
    void setWholeRowSelection(bool on) { m_wholeRow = on; }
    bool isCurrent(int row, int column) const;

    // After the dataset changed beneath the grid (reopened, filtered, classified).
    void reload();
    // After a row's values changed through the dataset.
    void rowChanged(int row);

    // The text that explains the last refused edit (empty when the last edit was taken).
    QString lastEditError() const { return m_lastEditError; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row (which posts an edit left on another row) and sets the value;
    // an empty text writes a null. False, with lastEditError(), when the dataset refuses.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // "#,0.00;-#,0.00" in the users' notation (1.234,56).
    static QString twoDecimals(const QVariant &value);

signals:
    void editRefused(const QString &reason);

private:
    QString text(int storedRow, int column) const;
    Dataset &m_data;
    QList<GridColumn> m_columns;
    std::vector<int> m_fields; // dataset field of each column
    MarkFunction m_marks;
    std::function<QString(int storedRow, int column)> m_toolTips;
    GridColours m_colours;
    bool m_editing = false;
    bool m_wholeRow = false;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    QString m_lastEditError;
};

} // namespace orbqz::ui
