#pragma once
#include "manual/entrytables.h"
#include "shell/ui/datasettablemodel.h"

namespace orbqz::ui {

// The grid model of the entry windows: amounts are shown "1.234,56" and taken as typed by the
// number rule; a PPP figure that is no number, or a text too long, is refused (editRefused says why,
// naming the row and the column) and the cell keeps its value.
class EntryGridModel : public DatasetTableModel {
    Q_OBJECT
public:
    EntryGridModel(manual::EntryKind kind, Dataset &table, QList<GridColumn> columns, QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    manual::EntryKind m_kind;
};

} // namespace orbqz::ui
