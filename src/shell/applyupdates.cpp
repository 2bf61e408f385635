/*
 * Turns a dataset's change log into one SQL statement per changed row, run in stored-row order.
 * The WHERE columns are chosen once: the key fields, or else every non-lookup, non-nested,
 * non-blob field. The row's original values are matched against them. A row the server accepts is
 * merged into the dataset. A refused row is counted, reported through the callback and left
 * pending.
 */
#include "shell/applyupdates.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"

namespace orbqz {

// Treats two nulls as equal and a null against a non-null as different, before falling back to
// QVariant equality.
static bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

int applyUpdates(Database &db, Dataset &data, const QString &table,
                 const std::function<void(const QString &serverText)> &onRowError)
{
    const auto &fields = data.fields();
    std::vector<int> keys;
    std::vector<int> locators; // used to find a row when no key is named
    // Lookup and nested fields never take part in locating a row. Blobs can still be keys, but
    // never locators.
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldDef &f = fields[i];
        if (f.lookup || f.kind == FieldKind::Nested)
            continue;
        if (f.key)
            keys.push_back(i);
        if (f.kind != FieldKind::Blob)
            locators.push_back(i);
    }
    // Example: A as key, B and C (a blob) give WHERE on A alone; with no key named, A and B are
    // used.
    const std::vector<int> &where = keys.empty() ? locators : keys;

    // Appends "col = ?" (or "col IS NULL") for the row's original values.
    auto whereClause = [&](int row, QVariantList &params) {
        QStringList parts;
        for (int f : where) {
            // Uses the values the row had before editing, so the statement finds the row as it was
            // stored.
            const QVariant original = data.storedOriginalValue(row, f);
            // A null original needs "IS NULL", because "= ?" with a null parameter matches no row;
            // no parameter is added for it.
            if (original.isNull()) {
                parts << fields[f].name + QStringLiteral(" IS NULL");
            } else {
                parts << fields[f].name + QStringLiteral(" = ?");
                params << original;
            }
        }
        return parts.join(QStringLiteral(" AND "));
    };

    int refused = 0;
    // Parameters are appended in statement order: the SET values first, then the WHERE values
    // added by whereClause.
    for (int row = 0; row < data.storedRowCount(); ++row) {
        const Dataset::RowStatus status = data.storedRowStatus(row);
        if (status == Dataset::RowStatus::Unmodified)
            continue;
        QString sql;
        QVariantList params;
        if (status == Dataset::RowStatus::Modified) {
            QStringList sets;
            for (int f = 0; f < int(fields.size()); ++f) {
                const FieldDef &def = fields[f];
                // Only fields marked writeBack whose value differs from the original are updated.
                if (def.lookup || !def.writeBack || def.kind == FieldKind::Nested)
                    continue;
                if (sameValue(data.storedValue(row, f), data.storedOriginalValue(row, f)))
                    continue;
                sets << def.name + QStringLiteral(" = ?");
                params << data.storedValue(row, f);
            }
            // An edit that changed nothing writable is accepted at once, with no statement sent.
            if (sets.isEmpty()) {
                data.acceptStoredRow(row);
                continue;
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), whereClause(row, params));
        } else if (status == Dataset::RowStatus::Inserted) {
            QStringList columns, marks;
            for (int f = 0; f < int(fields.size()); ++f) {
                const FieldDef &def = fields[f];
                // Null columns are left out of the INSERT, so the table's own defaults apply to
                // them.
                if (def.lookup || def.kind == FieldKind::Nested || data.storedValue(row, f).isNull())
                    continue;
                columns << def.name;
                marks << QStringLiteral("?");
                params << data.storedValue(row, f);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        } else {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereClause(row, params));
        }
        QString failure;
        try {
            QSqlQuery &query = db.run(sql, params);
            // An UPDATE or DELETE that touches no row is refused, since its original values no
            // longer match a stored row.
            if (status != Dataset::RowStatus::Inserted && query.numRowsAffected() == 0)
                failure = QStringLiteral("Record not found or changed by another user");
            query.finish();
            db.releaseStatement(sql);
        } catch (const DatabaseError &e) {
            failure = e.text();
        }
        if (failure.isEmpty()) {
            data.acceptStoredRow(row);
        } else {
            // A refused row is not accepted, so it stays in the change log with its edited values
            // for a later attempt.
            ++refused;
            if (onRowError)
                onRowError(failure);
        }
    }
    return refused;
}

} // namespace orbqz
