#pragma once
// What the classification windows' tests read of a grid.
#include "shell/ui/datasettablemodel.h"

#include <QStringList>

namespace orbqz::test {

// The fields of the columns the grid lets the user edit, in column order.
inline QStringList editableFields(const ui::DatasetTableModel &model)
{
    QStringList fields;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.flags(model.index(0, c)) & Qt::ItemIsEditable)
            fields << model.columns().at(c).field;
    return fields;
}

} // namespace orbqz::test
