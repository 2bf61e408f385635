#pragma once
#include "shell/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>

namespace orbqz::ui {

// The viewer's grid over a type's flat table: every field, rows painted alternately by record
// number, and the cells a comparison found changed marked (their tooltip tells the other file's value).
class FlatTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QColor kOdd{239, 239, 230};
    static inline const QColor kEven{247, 247, 239};
    static inline const QColor kSelected{247, 222, 156};
    static inline const QColor kTitle{0, 127, 128};
    static inline const QColor kChanged{250, 196, 196};
    static inline const QColor kChangedText{150, 0, 0};

    using QAbstractTableModel::QAbstractTableModel;

    // Shows `table` (not owned; nullptr shows nothing) and drops the marks.
    void setTable(const Dataset *table);
    const Dataset *table() const { return m_table; }
    // Marks a cell as changed, with the explanation shown as its tooltip; a whole row with column -1.
    void mark(int row, int column, const QString &explanation);
    bool isMarked(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Dataset *m_table = nullptr;
    QHash<QPair<int, int>, QString> m_marks;
};

} // namespace orbqz::ui
