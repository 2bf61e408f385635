/*
 * Wraps the dataset grid model for the entry windows: it sets column display once at construction
 * and checks each edit through manual::typedValue before the dataset receives it.
 */
#include "manual/ui/entrygridmodel.h"

#include "shell/fieldvalue.h"

namespace orbqz::ui {

namespace {

// Amounts and PPP figures are figures: right-aligned, amounts in the users' notation.
QList<GridColumn> figureColumns(manual::EntryKind kind, const Dataset &table, QList<GridColumn> columns)
{
    for (GridColumn &c : columns) {
        const FieldDef &field = table.fieldDef(c.field);
        if (field.kind == FieldKind::Float)
            c.formattedBy([](const QVariant &v) { return v.isNull() ? QString() : manual::displayAmount(v.toDouble()); });
        // The integer entity column and every PPP year column are also right-aligned; guarantee
        // and obligation texts stay left-aligned.
        if (field.kind != FieldKind::String || kind == manual::EntryKind::Ppp)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return columns;
}

} // namespace

EntryGridModel::EntryGridModel(manual::EntryKind kind, Dataset &table, QList<GridColumn> columns, QObject *parent)
    : DatasetTableModel(table, figureColumns(kind, table, std::move(columns)), parent), m_kind(kind)
{
}

bool EntryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GridColumn &column = columns().at(index.column());
    const FieldDef &field = dataset().fieldDef(column.field);
    const manual::TypedValue typed = manual::typedValue(m_kind, field, value.toString().trimmed());
    if (!typed.problem.isEmpty()) {
        // Rows are counted from 1 in the message; returning false leaves the cell's stored value
        // unchanged.
        emit editRefused(QStringLiteral("Linha %1, %2: %3").arg(index.row() + 1).arg(column.caption, typed.problem));
        return false;
    }
    // The dataset takes the value in its plain form.
    const QString plain = field.kind == FieldKind::Float ? fieldvalue::plainNumber(typed.value.toDouble()) : typed.value.toString();
    return DatasetTableModel::setData(index, plain, role);
}

} // namespace orbqz::ui
