#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace orbqz {

class FilterExpression;

enum class FieldKind { String, Int16, Int32, Int64, Float, Boolean, Date, Time, DateTime, Blob, Nested };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 20; // width of a string field
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    QString blobSubtype;            // "Binary", "Text", ... for Blob fields
    std::vector<FieldDef> children; // the child table's fields, for Nested fields
    // How the field takes part in apply-updates: a key field locates the row; a lookup field is
    // computed from another table and is never written nor used to locate; writeBack=false keeps a
    // read field out of the UPDATE.
    bool key = false;
    bool lookup = false;
    bool writeBack = true;

    static FieldDef string(const QString &name, int size, bool required = false)
    {
        FieldDef f;
        f.name = name;
        f.kind = FieldKind::String;
        f.size = size;
        f.required = required;
        return f;
    }
    static FieldDef of(const QString &name, FieldKind kind, bool required = false)
    {
        FieldDef f;
        f.name = name;
        f.kind = kind;
        f.size = 0;
        f.required = required;
        return f;
    }
};

// The in-memory table of the system: the local files, the query results and the grids.
// Rows carry record numbers (1-based among the rows the filter lets through, in the current order)
// and a change log that keeps each row's original values until the log is merged or reverted.
// Field names are matched without regard to case. Values are QVariants of the field's kind;
// a null QVariant is a null value (distinct from an empty text).
class Dataset {
public:
    enum class State { Browse, Edit, Insert };
    enum class RowStatus { Unmodified, Modified, Inserted, Deleted };

    Dataset();
    explicit Dataset(std::vector<FieldDef> fields);
    Dataset(const Dataset &other);            // deep copy, nested tables included
    Dataset &operator=(const Dataset &other); // deep copy
    Dataset(Dataset &&) noexcept;
    Dataset &operator=(Dataset &&) noexcept;
    ~Dataset();

    // --- structure
    const std::vector<FieldDef> &fields() const;
    void setFields(std::vector<FieldDef> fields); // drops every row
    int fieldIndex(const QString &name) const;   // -1 when absent
    int requireField(const QString &name) const; // throws Error naming the field when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    FieldDef &fieldDef(const QString &name);     // throws Error when absent
    const FieldDef &fieldDef(const QString &name) const;
    // Fields fixed by the owner: loading a file then keeps them and takes the file's values by
    // name (a file lacking one of them is an error naming the field).
    void setFixedFields(bool fixed);
    bool fixedFields() const;

    // --- rows and navigation (over the rows the filter lets through, in the current order)
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0 when empty
    void first();
    void last();
    bool next();  // false (and eof) past the last row
    bool prior(); // false (and bof) before the first row
    bool eof() const;
    bool bof() const;
    void setRecNo(int recNo); // clamps to 1..recordCount
    void clear();             // removes every row and the change log

    // --- values of the current row
    QVariant value(int field) const;
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    QString asString(const QString &name) const; // null reads as an empty text; numbers in plain form
    double asFloat(const QString &name) const;   // null or empty reads as 0; throws Error for a text that is no number
    qint64 asInt(const QString &name) const;     // as asFloat
    // Sets a value; puts a browsing row in edit state first. Read-only fields are refused (Error).
    void setValue(const QString &name, const QVariant &value);
    void setValue(int field, const QVariant &value);

    // --- editing and the change log
    State state() const;
    void edit();
    void append(); // a new empty row at the end, in insert state (silently ignored when inserts are refused)
    void post();   // runs the before-post hook (which may throw to refuse: the row stays in edit state)
    void cancel(); // drops the pending edit of the current row
    void deleteRow();
    void setRefuseInserts(bool refuse); // append() then does nothing and says nothing
    bool refuseInserts() const;
    void setBeforePost(std::function<void(Dataset &)> hook);
    bool hasPendingChanges() const; // any row inserted, modified or deleted since the last merge
    void revertAll();               // every row back to its original values; inserted rows removed
    void mergeChangeLog();          // the current values become the original ones
    RowStatus rowStatus() const;    // of the current row
    QVariant originalValue(const QString &name) const;

    // --- filter (client dataset expression syntax; see FilterExpression)
    // The expression limits the rows only while filtered() is on (off at first). Changing either
    // posts a pending edit and moves to the first row. A field the filter names must exist once the
    // table has fields; a table whose new fields lack it switches filtering off and throws.
    void setFilter(const QString &expression); // throws Error for a malformed expression
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // --- search and order
    // Moves to the first row whose fields equal the values (exact; text compared with case). On no match
    // the position is unchanged and false is returned.
    bool locate(const QStringList &names, const QVariantList &values);
    bool locate(const QString &name, const QVariant &value) { return locate(QStringList{name}, QVariantList{value}); }
    void setOrderBy(const QString &fieldName); // empty: insertion order
    QString orderBy() const;

    // --- nested tables
    // The child table of the current row for a Nested field (created empty when the row has none).
    Dataset &nested(const QString &fieldName);
    const Dataset *nestedOrNull(const QString &fieldName) const;

    // --- whole-table access for writers and apply-updates (all rows, filter ignored, storage order)
    int storedRowCount() const;
    QVariant storedValue(int row, int field) const;
    // The stored rows whose value of the field is not null, in storage order; a mostly empty column
    // (see the flat table of an account file) costs its values only, not its rows.
    std::vector<int> storedRowsWithValue(int field) const;
    QVariant storedOriginalValue(int row, int field) const;
    RowStatus storedRowStatus(int row) const;
    // True for a deleted row, pending or accepted: it is no longer part of the table's content.
    bool storedRowRemoved(int row) const;
    const Dataset *storedNested(int row, int field) const;
    Dataset &storedNestedForWrite(int row, int field);
    // Appends a row directly (readers, query loaders): no insert refusal, no change log entry. The
    // fields past the end of `values` are null.
    int appendStoredRow(std::vector<QVariant> values);
    void setStoredValue(int row, int field, const QVariant &value); // no change-log entry
    // After apply-updates: the row's change is accepted (merged) or kept pending. An accepted
    // deletion stays in storage (status Unmodified, storedRowRemoved() true, never visible) until the
    // next navigation or edit, so that a caller may walk the stored rows forward while accepting them.
    void acceptStoredRow(int row);
    int currentStoredRow() const; // -1 when empty
    // The stored row at a record number (1-based, among the rows the filter lets through); -1 outside.
    int storedRowOfRecord(int recNo) const;
    // What a grid shows for a stored row: the pending edit when it is the row being edited.
    QVariant shownValue(int row, int field) const;
    // Takes the rows (and, unless the fields are fixed, the fields) of `loaded`, which must have this
    // table's fields when they are fixed; keeps filter, order and settings; moves to the first row.
    // Readers build a table aside and swap it in, so that a failed read changes nothing.
    void replaceContent(Dataset &&loaded);

    // --- data packet files (the on-disk form of every local table)
    void loadFromFile(const QString &path); // throws Error naming the file and what is wrong
    void saveToFile(const QString &path) const; // temporary file renamed over the old one

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orbqz
