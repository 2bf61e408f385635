/*
 * Keeps a table of typed fields in memory column by column, shows the rows a filter lets through
 * in an optional order, and lets one row at a time be edited through a buffer while a per-row log
 * records inserts, changes and deletions. Dataset's public methods delegate to Impl, which holds
 * the field definitions, one shared ColumnData per field, one RowMeta per stored row, and the
 * view: the stored row indices that are shown, with a cursor into it. Record numbers and the
 * current row go through the view, while the stored* methods address rows by storage index and
 * bypass the view and the change log. Navigation and the calls that reshape the view first end any
 * pending edit, and most of them also remove deletions accepted since the last compaction, so that
 * storage, view and cursor stay in step. Nested fields hold a child Dataset per row, copied along
 * with the row.
 */
#include "shell/dataset.h"

#include "shell/datapacket.h"
#include "shell/error.h"
#include "shell/fieldvalue.h"
#include "shell/filterexpression.h"
#include "shell/typednumber.h"

#include <QHash>
#include <QSharedData>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orbqz {

namespace {

// An owner that copies what it owns, so that copying a table copies its child tables.
template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    explicit DeepPtr(std::unique_ptr<T> p) : m_p(std::move(p)) {}
    // A copy builds a new T from the pointee, so two DeepPtrs never share one object; copying a
    // null pointer gives a null pointer.
    DeepPtr(const DeepPtr &o) : m_p(o.m_p ? std::make_unique<T>(*o.m_p) : nullptr) {}
    DeepPtr &operator=(const DeepPtr &o)
    {
        if (this != &o)
            m_p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
        return *this;
    }
    // A move hands the object over and leaves the source null.
    DeepPtr(DeepPtr &&) noexcept = default;
    DeepPtr &operator=(DeepPtr &&) noexcept = default;

    T *get() const { return m_p.get(); }
    T &operator*() const { return *m_p; }
    T *operator->() const { return m_p.get(); }
    explicit operator bool() const { return bool(m_p); }

private:
    std::unique_ptr<T> m_p;
};

// What a stored row carries besides its values.
struct RowMeta {
    std::vector<QVariant> original; // values before the first change; empty while they are the stored ones
    std::vector<DeepPtr<Dataset>> nested; // by field index, created on first use
    Dataset::RowStatus status = Dataset::RowStatus::Unmodified;
    bool accepted = false; // a deletion accepted by apply-updates, removed at the next compaction
};

// A default-constructed variant (what most absent values are) is recognised without a call into Qt.
inline bool isNullValue(const QVariant &v)
{
    return !v.metaType().iface() || v.isNull();
}

bool isIntegerKind(FieldKind kind)
{
    return kind == FieldKind::Int16 || kind == FieldKind::Int32 || kind == FieldKind::Int64;
}

// Whether a value already has the type the field's kind stores, so that loaders skip conversion.
bool hasKindType(FieldKind kind, const QVariant &v)
{
    // Int16 and Int32 fields both hold a plain int, so both accept only QMetaType::Int; a nested
    // field has no value of its own, so it never matches.
    switch (kind) {
    case FieldKind::String:
        return v.typeId() == QMetaType::QString;
    case FieldKind::Int16:
    case FieldKind::Int32:
        return v.typeId() == QMetaType::Int;
    case FieldKind::Int64:
        return v.typeId() == QMetaType::LongLong;
    case FieldKind::Float:
        return v.typeId() == QMetaType::Double;
    case FieldKind::Boolean:
        return v.typeId() == QMetaType::Bool;
    case FieldKind::Date:
        return v.typeId() == QMetaType::QDate;
    case FieldKind::Time:
        return v.typeId() == QMetaType::QTime;
    case FieldKind::DateTime:
        return v.typeId() == QMetaType::QDateTime;
    case FieldKind::Blob:
        return v.typeId() == QMetaType::QByteArray;
    case FieldKind::Nested:
        return false;
    }
    return false;
}

// Order of two stored values of one field: nulls first.
int compareStored(FieldKind kind, const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    // Only operator< is used, so the same lambda orders numbers, QDate, QTime, QDateTime and
    // QByteArray alike.
    auto cmp = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (kind) {
    case FieldKind::String:
        // When both sides already hold a QString they are compared in place, without the copies
        // toString() would make; QString::compare is case-sensitive.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return static_cast<const QString *>(a.constData())->compare(*static_cast<const QString *>(b.constData()));
        return a.toString().compare(b.toString());
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
        return cmp(a.toLongLong(), b.toLongLong());
    case FieldKind::Float:
        return cmp(a.toDouble(), b.toDouble());
    case FieldKind::Boolean:
        return cmp(int(a.toBool()), int(b.toBool()));
    case FieldKind::Date:
        return cmp(a.toDate(), b.toDate());
    case FieldKind::Time:
        return cmp(a.toTime(), b.toTime());
    case FieldKind::DateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    case FieldKind::Blob:
        return cmp(a.toByteArray(), b.toByteArray());
    // Nested tables have no order: all compare equal, so viewLess falls back to storage order.
    case FieldKind::Nested:
        return 0;
    }
    return 0;
}

// A value searched by locate, read once in the field's terms.
struct Wanted {
    int field = -1;
    FieldKind kind = FieldKind::String;
    // A null wanted value matches only stored nulls; the other members are then unused.
    bool isNull = false;
    bool numeric = false; // numeric field: compared as a number
    // With integral set, `integer` is exact and `number` is its double, used when the stored value
    // is not an integer type.
    bool integral = false;
    qint64 integer = 0;
    double number = 0;
    QVariant value; // other kinds: the value converted to the field's kind
};

// Only these integer types count as integral; bool, double, text and any other type are compared
// as a double by matches().
bool integralVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool matches(const Wanted &w, const QVariant &stored)
{
    // Null matches only null, and a value never matches a stored null.
    if (w.isNull || stored.isNull())
        return w.isNull && stored.isNull();
    if (w.numeric) {
        // Both sides integers: compared as qint64, so 9007199254740993 and 9007199254740992, equal
        // as doubles, still differ.
        if (w.integral && integralVariant(stored))
            return stored.toLongLong() == w.integer;
        return stored.toDouble() == w.number;
    }
    // Text against text skips the conversion and ordering of compareStored; any other pair goes
    // through it with the field's kind.
    if (w.kind == FieldKind::String && stored.typeId() == QMetaType::QString && w.value.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(stored.constData()) == *static_cast<const QString *>(w.value.constData());
    return compareStored(w.kind, stored, w.value) == 0;
}

// One field's values of every stored row. Numbers, dates and times sit inline in eight bytes; texts
// and any value of another type sit in a pool the rows point into, each repeated text once, so that
// a large query's codes, blanks and flags cost an index each rather than a variant and a string.
// A column that is mostly null (the flat table of an account file whose accounts each carry data of
// their own names) keeps slots only for the rows that hold a value; it turns dense once a quarter
// of its rows do. Copies share the storage until one of them writes (a table kept aside for a
// rollback costs little).
class ColumnData : public QSharedData {
public:
    // Null is how a dense column marks a row without a value; a sparse column has no slot at all
    // for such a row, so its slots hold only Inline or Pooled.
    enum Tag : quint8 { Null, Inline, Pooled };

    explicit ColumnData(FieldKind kind = FieldKind::String) : m_kind(kind) {}

    // True both for a row a sparse column has no slot for and for a dense slot tagged Null.
    bool isNull(size_t r) const { return slot(r) < 0; }

    QVariant value(size_t r) const
    {
        const qsizetype s = slot(r);
        if (s < 0)
            return QVariant();
        // Inline cells are rebuilt from their eight bytes; Pooled cells are an index into m_pool,
        // whose variant is returned as stored.
        switch (m_tags[size_t(s)]) {
        case Null: return QVariant();
        case Inline: return decode(m_cells[size_t(s)]);
        case Pooled: return m_pool[size_t(m_cells[size_t(s)])];
        }
        return QVariant();
    }

    // The text of a pooled text value, without a copy; null otherwise.
    const QString *text(size_t r) const
    {
        // Only pooled QStrings give a pointer; inline values, nulls and pooled values of other
        // types give nullptr, which sortView reads as a reason to sort the slow way.
        const qsizetype s = slot(r);
        if (s < 0 || m_tags[size_t(s)] != Pooled)
            return nullptr;
        const QVariant &v = m_pool[size_t(m_cells[size_t(s)])];
        return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
    }

    // The integer of an inline integer value; false for anything else.
    bool integer(size_t r, qint64 *out) const
    {
        const qsizetype s = slot(r);
        // Integer kinds always hold their int or qint64 values inline, so a false here means null
        // or a value of some other type pooled in an integer column.
        if (s < 0 || m_tags[size_t(s)] != Inline || !isIntegerKind(m_kind))
            return false;
        *out = qint64(m_cells[size_t(s)]);
        return true;
    }

    void set(size_t r, const QVariant &v)
    {
        // Dense: the slot is the row itself, and a null simply becomes a Null tag.
        if (!m_sparse) {
            store(r, v);
            return;
        }
        // Sparse: binary search for row r among the ascending slot rows; `present` tells whether
        // the row already has a slot.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), quint32(r));
        const size_t s = size_t(at - m_rows.begin());
        const bool present = at != m_rows.end() && *at == r;
        // A null drops the row's slot instead of keeping a Null tag, so a sparse column keeps
        // slots only for values.
        if (isNullValue(v)) {
            if (present)
                eraseSlot(s);
            return;
        }
        // A new slot is opened at the sorted position with placeholder contents, then filled by
        // store().
        if (!present) {
            m_rows.insert(at, quint32(r));
            m_cells.insert(m_cells.begin() + std::ptrdiff_t(s), 0);
            m_tags.insert(m_tags.begin() + std::ptrdiff_t(s), Null);
        }
        store(s, v);
        // Only a value added to a sparse column can tip it over the quarter threshold.
        densifyWhenFull();
    }
    void append(const QVariant &v)
    {
        // m_size grows for every row; a sparse column adds a slot only for a non-null value.
        const size_t r = m_size++;
        if (m_sparse) {
            if (isNullValue(v))
                return;
            m_rows.push_back(quint32(r));
        }
        m_cells.push_back(0);
        m_tags.push_back(Null);
        store(m_tags.size() - 1, v);
        if (m_sparse)
            densifyWhenFull();
    }
    void appendNull()
    {
        // A sparse column records a null row by its count alone; a dense one needs a Null slot.
        if (m_sparse) {
            ++m_size;
            return;
        }
        append(QVariant());
    }
    void erase(size_t r)
    {
        // Sparse erase drops the row's slot if it has one and moves every later row up by one:
        // slot rows [2, 5, 9] with row 5 erased become [2, 8].
        --m_size;
        if (!m_sparse) {
            eraseSlot(r);
            return;
        }
        auto at = std::lower_bound(m_rows.begin(), m_rows.end(), quint32(r));
        if (at != m_rows.end() && *at == r) {
            const size_t s = size_t(at - m_rows.begin());
            eraseSlot(s);
            at = m_rows.begin() + std::ptrdiff_t(s);
        }
        for (; at != m_rows.end(); ++at)
            --*at;
    }
    // The rows that hold a value, in order: a sparse column visits its values only.
    void appendRowsWithValue(std::vector<int> &rows) const
    {
        if (m_sparse) {
            rows.insert(rows.end(), m_rows.begin(), m_rows.end());
            return;
        }
        for (size_t r = 0; r < m_tags.size(); ++r)
            if (m_tags[r] != Null)
                rows.push_back(int(r));
    }
    // Keeps the rows whose newIndex is not -1, in order.
    void compact(const std::vector<int> &newIndex)
    {
        // newIndex is indexed by stored row: a sparse slot reads its row from m_rows, a dense slot
        // is its row. Slots are kept in order, so in a dense column the output slot is the new
        // row; e.g. newIndex [0, -1, 1] keeps slots 0 and 2 as rows 0 and 1.
        size_t out = 0;
        for (size_t s = 0; s < m_tags.size(); ++s) {
            const int moved = newIndex[m_sparse ? size_t(m_rows[s]) : s];
            if (moved < 0)
                continue;
            m_cells[out] = m_cells[s];
            m_tags[out] = m_tags[s];
            if (m_sparse)
                m_rows[out] = quint32(moved);
            ++out;
        }
        m_cells.resize(out);
        m_tags.resize(out);
        if (m_sparse)
            m_rows.resize(out);
        // The new row count is the number of kept rows, including rows a sparse column holds no
        // slot for.
        m_size = size_t(std::count_if(newIndex.begin(), newIndex.end(), [](int i) { return i >= 0; }));
    }
private:
    // Where row r's value sits; -1 for a row a sparse column holds no value for.
    qsizetype slot(size_t r) const
    {
        // Dense lookup is direct; sparse lookup is a binary search over m_rows, so each sparse
        // read costs log n.
        if (!m_sparse)
            return m_tags[r] == Null ? -1 : qsizetype(r);
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), quint32(r));
        return at != m_rows.end() && *at == r ? qsizetype(at - m_rows.begin()) : -1;
    }

    void eraseSlot(size_t s)
    {
        m_cells.erase(m_cells.begin() + std::ptrdiff_t(s));
        m_tags.erase(m_tags.begin() + std::ptrdiff_t(s));
        if (m_sparse)
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(s));
    }

    // Dense storage costs nine bytes a row, sparse thirteen a value: dense once values fill a quarter
    // of the rows (and at once for a column that fills every row).
    void densifyWhenFull()
    {
        // Sparse stays while four times the slot count is at most rows plus 64: in a column of 100
        // rows, 41 values (164 ≤ 164) stay sparse, the 42nd (168 > 164) turns it dense.
        if (m_rows.size() * 4 <= m_size + 64)
            return;
        // Every slot moves to the position of its row; rows without a slot become Null tags.
        std::vector<quint64> cells(m_size, 0);
        std::vector<quint8> tags(m_size, Null);
        for (size_t s = 0; s < m_rows.size(); ++s) {
            cells[m_rows[s]] = m_cells[s];
            tags[m_rows[s]] = m_tags[s];
        }
        m_cells = std::move(cells);
        m_tags = std::move(tags);
        m_rows = std::vector<quint32>();
        m_sparse = false;
    }

    // Values that fit the field's kind go inline; the rest, such as texts, invalid dates or values
    // of another type, go to the pool.
    void store(size_t s, const QVariant &v)
    {
        if (isNullValue(v)) {
            m_tags[s] = Null;
        } else if (encode(v, &m_cells[s])) {
            m_tags[s] = Inline;
        } else {
            m_cells[s] = pooled(v);
            m_tags[s] = Pooled;
        }
    }

    quint64 pooled(const QVariant &v)
    {
        // Only texts are shared; while interning is on, an equal text already in the pool gives
        // back its index instead of a new entry.
        if (m_interning && v.typeId() == QMetaType::QString) {
            const QString &s = *static_cast<const QString *>(v.constData());
            // Rows read in order often repeat the text above them: no hashing then.
            if (m_lastText < m_pool.size() && *static_cast<const QString *>(m_pool[m_lastText].constData()) == s)
                return m_lastText;
            // A few texts are searched in the pool itself: a small table carries no hash.
            if (m_pool.size() <= kTextsWithoutHash) {
                for (size_t i = 0; i < m_pool.size(); ++i) {
                    if (m_pool[i].typeId() == QMetaType::QString && *static_cast<const QString *>(m_pool[i].constData()) == s) {
                        m_lastText = i;
                        return i;
                    }
                }
            } else {
                // The hash is built once, the first time the pool outgrows kTextsWithoutHash, from
                // all texts already pooled; after that every new text is entered as it is pooled.
                if (!m_hashed) {
                    m_hashed = true;
                    for (size_t i = 0; i < m_pool.size(); ++i)
                        if (m_pool[i].typeId() == QMetaType::QString)
                            m_interned.insert(*static_cast<const QString *>(m_pool[i].constData()), quint32(i));
                }
                const auto found = m_interned.constFind(s);
                if (found != m_interned.constEnd()) {
                    m_lastText = *found;
                    return *found;
                }
                // The new text gets the index it is about to take at the end of the pool.
                m_interned.insert(s, quint32(m_pool.size()));
            }
            const quint32 index = quint32(m_pool.size());
            m_pool.push_back(v);
            m_lastText = index;
            // A column of mostly distinct texts gains nothing from the look-ups.
            if (m_pool.size() > 4096 && m_pool.size() * 2 > m_size) {
                m_interning = false;
                m_interned = QHash<QString, quint32>();
            }
            return index;
        }
        // Non-text values are never shared: each takes its own pool entry.
        m_pool.push_back(v);
        return m_pool.size() - 1;
    }

    // Only values of the type the field's kind stores, that decode() gives back equal, go inline.
    bool encode(const QVariant &v, quint64 *cell) const
    {
        // A value of another type is pooled unchanged rather than converted, so a column can hold
        // mixed types.
        if (!hasKindType(m_kind, v))
            return false;
        switch (m_kind) {
        case FieldKind::Int16:
        case FieldKind::Int32:
        case FieldKind::Int64:
            *cell = quint64(v.toLongLong());
            return true;
        case FieldKind::Float: {
            const double d = v.toDouble();
            // The double's bits are copied as they are, so every double, infinities and NaN
            // included, comes back unchanged.
            std::memcpy(cell, &d, sizeof d);
            return true;
        }
        case FieldKind::Boolean:
            *cell = v.toBool() ? 1 : 0;
            return true;
        case FieldKind::Date: {
            const QDate d = v.toDate();
            // An invalid date or time has no Julian day or millisecond count to keep, so it goes
            // to the pool.
            if (!d.isValid())
                return false;
            *cell = quint64(d.toJulianDay());
            return true;
        }
        case FieldKind::Time: {
            const QTime t = v.toTime();
            if (!t.isValid())
                return false;
            *cell = quint64(t.msecsSinceStartOfDay());
            return true;
        }
        case FieldKind::DateTime: {
            const QDateTime *dt = static_cast<const QDateTime *>(v.constData());
            // Only valid local-time values go inline, since decode() builds a QDateTime from date
            // and time alone; others keep their spec in the pool.
            if (!dt->isValid() || dt->timeSpec() != Qt::LocalTime)
                return false;
            const qint64 day = dt->date().toJulianDay();
            // The day takes the upper 32 bits and the milliseconds of the day the lower 32: day 5
            // at 1000 ms is stored as (5 << 32) | 1000.
            if (day < 0 || day > std::numeric_limits<qint32>::max())
                return false;
            *cell = (quint64(day) << 32) | quint64(quint32(dt->time().msecsSinceStartOfDay()));
            return true;
        }
        default:
            return false;
        }
    }

    QVariant decode(quint64 cell) const
    {
        switch (m_kind) {
        case FieldKind::Int16:
        // Int16 and Int32 come back as int and Int64 as qint64, matching what hasKindType accepts,
        // so a decoded value passes encode() again.
        case FieldKind::Int32: return QVariant(int(qint64(cell)));
        case FieldKind::Int64: return QVariant(qint64(cell));
        case FieldKind::Float: {
            double d;
            std::memcpy(&d, &cell, sizeof d);
            return QVariant(d);
        }
        case FieldKind::Boolean: return QVariant(cell != 0);
        case FieldKind::Date: return QVariant(QDate::fromJulianDay(qint64(cell)));
        case FieldKind::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(cell)));
        case FieldKind::DateTime:
            return QVariant(QDateTime(QDate::fromJulianDay(qint64(cell >> 32)),
                                      QTime::fromMSecsSinceStartOfDay(int(cell & 0xffffffffu))));
        default: return QVariant();
        }
    }

    static constexpr size_t kTextsWithoutHash = 8;

    FieldKind m_kind;
    size_t m_size = 0;              // rows
    // A column starts sparse; densifyWhenFull turns it dense once and nothing turns it back.
    bool m_sparse = true;
    std::vector<quint32> m_rows;    // sparse: the row of each slot, ascending
    std::vector<quint64> m_cells;   // per slot: inline value, or pool index
    std::vector<quint8> m_tags;     // per slot: Tag
    std::vector<QVariant> m_pool;
    QHash<QString, quint32> m_interned; // text -> pool index, once the pool outgrows a linear search
    // Set once the hash has been filled from the pool; from then on the hash, not the linear
    // search, is used.
    bool m_hashed = false;
    size_t m_lastText = size_t(-1);     // the text interned last
    bool m_interning = true;
};

using Column = QSharedDataPointer<ColumnData>;

} // namespace

// Dataset's state: the stored rows and their columns, the view with its cursor, the edit buffer,
// filter and order, and flags set by the owner; copied member by member when a Dataset is copied.
struct Dataset::Impl {
    std::vector<FieldDef> fields;
    QHash<QString, int> indexByName; // upper-case name -> field
    std::vector<Column> columns; // one per field, as many cells as `rows`
    std::vector<RowMeta> rows;

    // Rows the filter lets through, in the current order, as stored row indices. Rebuilt when the
    // filter, the order or the rows change; `viewDirty` defers the rebuild after bulk loads.
    std::vector<int> view;
    bool viewDirty = false;
    int cur = -1; // index into view
    // eof and bof are the flags navigation sets; Dataset::eof() and bof() also report true
    // whenever the view is empty.
    bool eof = true;
    bool bof = true;

    State state = State::Browse;
    // The stored index of the row being edited or inserted; -1 in Browse.
    int editRow = -1;
    // One value per field while editing: a copy of the row in Edit, nulls in Insert; written back
    // by post().
    std::vector<QVariant> buffer;
    bool bufferModified = false;
    // The stored row the cursor was on when append() began, so cancel() can return to it.
    int rowBeforeInsert = -1;
    // Set while beforePost runs, so a post() reached from inside the hook returns at once.
    bool posting = false;

    QString filterText;
    bool filterOn = false;
    FilterExpression filter; // bound to `fields` (accepts everything while the table has no fields)
    QString orderName;
    int orderField = -1;

    // With fixed fields, replaceContent() keeps these definitions instead of the loaded ones, and
    // new child tables inherit the flag.
    bool fixed = false;
    // While set, append() does nothing, so the table takes no new rows through editing.
    bool refuse = false;
    // Set when a deleted row is accepted; compact() then removes accepted rows at the next
    // navigation or edit.
    bool needsCompaction = false;
    // Run by post() before required fields are checked; it may change the buffer or end the edit
    // itself.
    std::function<void(Dataset &)> beforePost;
    std::vector<DeepPtr<Dataset>> placeholders; // child tables shown while there is no row
    mutable std::vector<QVariant> filterRow;   // the values of one row that the filter reads

    // --- stored values

    const ColumnData &column(size_t f) const { return *columns[f].constData(); }
    // data() detaches a column still shared with a copied table, so a write never shows in the
    // copy.
    ColumnData &columnForWrite(size_t f) { return *columns[f].data(); }
    QVariant cell(int r, int f) const { return column(size_t(f)).value(size_t(r)); }

    // A full copy of a stored row, one value per field; used to fill the edit buffer and to keep
    // original values.
    std::vector<QVariant> rowValues(int r) const
    {
        std::vector<QVariant> values(columns.size());
        for (size_t f = 0; f < columns.size(); ++f)
            values[f] = column(f).value(size_t(r));
        return values;
    }

    // values must hold one entry per field, as the buffer and row.original do.
    void setRowValues(int r, const std::vector<QVariant> &values)
    {
        for (size_t f = 0; f < columns.size(); ++f)
            columnForWrite(f).set(size_t(r), values[f]);
    }

    // The fields past the end of `values` are null.
    void appendRow(const std::vector<QVariant> &values, RowMeta meta = {})
    {
        // The row's metadata is pushed first, then one cell per column, so rows and columns keep
        // the same count.
        rows.push_back(std::move(meta));
        for (size_t f = 0; f < columns.size(); ++f) {
            if (f < values.size())
                columnForWrite(f).append(values[f]);
            else
                columnForWrite(f).appendNull();
        }
    }

    // Empty columns for the fields.
    void resetColumns()
    {
        // One column per field, each of the field's kind; any existing rows are left without
        // values, so clearRows() clears both together.
        columns.clear();
        columns.reserve(fields.size());
        for (const FieldDef &def : fields)
            columns.emplace_back(new ColumnData(def.kind));
    }

    void clearRows()
    {
        rows.clear();
        resetColumns();
    }

    // --- fields

    // A table of a few fields (most nested tables) is searched in order: no hash to build or keep.
    static constexpr size_t kFieldsWithoutHash = 8;

    // Small tables keep no hash, and fieldIndex searches them in order; larger ones are keyed by
    // the upper-cased name.
    void indexFields()
    {
        indexByName.clear();
        if (fields.size() <= kFieldsWithoutHash)
            return;
        for (size_t i = 0; i < fields.size(); ++i)
            indexByName.insert(fields[i].name.toUpper(), int(i));
    }

    int fieldIndex(const QString &name)
    {
        if (fields.size() <= kFieldsWithoutHash) {
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        }
        // A hash hit is checked against the current name, since a field renamed through fieldDef()
        // leaves its old key behind.
        auto it = indexByName.constFind(name.toUpper());
        if (it != indexByName.constEnd() && fields[size_t(*it)].name.compare(name, Qt::CaseInsensitive) == 0)
            return *it;
        // A caller may have renamed a field through fieldDef(): look again from the definitions.
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                indexFields();
                return int(i);
            }
        }
        return -1;
    }

    int requireField(const QString &name)
    {
        const int i = fieldIndex(name);
        if (i < 0)
            throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
        return i;
    }

    void checkFieldNumber(int field) const
    {
        if (field < 0 || size_t(field) >= fields.size())
            throw Error(QStringLiteral("Campo número %1 não existe.").arg(field));
    }

    bool filterActive() const { return filterOn && !filter.acceptsAll(); }

    void bindFilter()
    {
        // With no fields the text is only checked for syntax and `filter` is left as it is;
        // otherwise the text is compiled against the fields, and a bad text throws before `filter`
        // changes.
        if (fields.empty())
            FilterExpression::checkSyntax(filterText);
        else
            filter = FilterExpression(filterText, fields);
    }

    // --- rows and the view

    bool passes(int r) const
    {
        const RowMeta &row = rows[size_t(r)];
        // Deleted and accepted rows never show, filter or not.
        if (row.status == RowStatus::Deleted || row.accepted)
            return false;
        if (!filterActive())
            return true;
        // filterRow is reused across rows; only the fields the filter reads are refreshed, and the
        // filter reads only those.
        filterRow.resize(fields.size());
        for (int f : filter.fieldsUsed())
            filterRow[size_t(f)] = cell(r, f);
        return filter.accepts(filterRow);
    }

    // Rows with equal keys, or all rows when there is no order, fall back to storage order, so the
    // view is always a strict order refreshRow can search.
    bool viewLess(int a, int b) const
    {
        if (orderField >= 0) {
            const int c = compareStored(fields[size_t(orderField)].kind, cell(a, orderField), cell(b, orderField));
            if (c != 0)
                return c < 0;
        }
        return a < b;
    }

    // Sorts the view by the order field, nulls first, equal keys in storage order. Keys are read
    // once, so that the comparisons of a large sort do not go through QVariant.
    void sortView()
    {
        // Text, integer and float fields sort on plain keys; other kinds, and text columns holding
        // anything but pooled texts, sort through viewLess.
        const FieldKind kind = fields[size_t(orderField)].kind;
        const ColumnData &c = column(size_t(orderField));
        if (kind == FieldKind::String) {
            bool allTexts = true;
            // Once one non-null row has no pooled text, allTexts stays false and later keys are
            // empty views; that result is then discarded and the slow sort runs instead.
            sortByKey([&c, &allTexts](int r) {
                const QString *text = c.text(size_t(r));
                allTexts = allTexts && text;
                return allTexts ? QStringView(*text) : QStringView();
            });
            if (!allTexts)
                sortViewSlowly();
        } else if (isIntegerKind(kind)) {
            // Integers are read straight from their cells; a value pooled in an integer column
            // goes through QVariant.
            sortByKey([&c](int r) {
                qint64 n = 0;
                return c.integer(size_t(r), &n) ? n : c.value(size_t(r)).toLongLong();
            });
        } else if (kind == FieldKind::Float) {
            sortByKey([&c](int r) { return c.value(size_t(r)).toDouble(); });
        } else {
            sortViewSlowly();
        }
    }

    template <typename KeyOf>
    void sortByKey(KeyOf keyOf)
    {
        using Key = decltype(keyOf(0));
        const ColumnData &c = column(size_t(orderField));
        std::vector<std::pair<Key, int>> keyed;
        keyed.reserve(view.size());
        std::vector<int> nulls;
        // Nulls go first, in the order the view had, which rebuildView builds in storage order.
        for (int r : view) {
            if (c.isNull(size_t(r)))
                nulls.push_back(r);
            else
                keyed.emplace_back(keyOf(r), r);
        }
        // Ties are broken by stored index: view [0, 1, 2, 3] with keys B, null, A, B becomes [1,
        // 2, 0, 3].
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
        });
        view = std::move(nulls);
        for (const auto &k : keyed)
            view.push_back(k.second);
    }

    void sortViewSlowly()
    {
        std::sort(view.begin(), view.end(), [this](int a, int b) { return viewLess(a, b); });
    }

    // -1 when the cursor is off the view, including on an empty table.
    int currentStored() const { return cur >= 0 && size_t(cur) < view.size() ? view[size_t(cur)] : -1; }

    // Called by every reader of the view, so a view left dirty by bulk loads is rebuilt on first
    // use, keeping the cursor's row if it is still shown.
    void ensureView()
    {
        if (viewDirty)
            rebuildView(currentStored());
    }

    // Recomputes the visible rows; the cursor stays on `keep` when it is still visible.
    void rebuildView(int keep)
    {
        const int oldCur = cur;
        view.clear();
        view.reserve(rows.size());
        // The row being inserted is left out of the filter and the sort, since its stored cells
        // are still null until post().
        const int inserting = state == State::Insert ? editRow : -1;
        for (int r = 0; r < int(rows.size()); ++r)
            if (r != inserting && passes(r))
                view.push_back(r);
        if (orderField >= 0)
            sortView();
        if (inserting >= 0)
            view.push_back(inserting); // the row being typed shows at the end until it is posted
        viewDirty = false;
        // oldCur is the cursor's position in the old view, used when `keep` is gone.
        placeCursor(keep, oldCur);
    }

    void placeCursor(int keepStored, int fallback)
    {
        // An empty view leaves no current row and both ends set.
        if (view.empty()) {
            cur = -1;
            eof = bof = true;
            return;
        }
        // Cheap case first: the kept row is still at the old position.
        if (keepStored >= 0 && fallback >= 0 && size_t(fallback) < view.size() && view[size_t(fallback)] == keepStored) {
            cur = fallback; // still where it was: no search through a large view
            return;
        }
        if (keepStored >= 0) {
            auto it = std::find(view.begin(), view.end(), keepStored);
            if (it != view.end()) {
                cur = int(it - view.begin());
                return;
            }
        }
        // No old position: the cursor goes to the first row.
        if (fallback < 0) {
            cur = 0;
            bof = true;
            eof = false;
            return;
        }
        // The kept row is gone: the cursor keeps its position, clamped to the end. View [3, 5, 8]
        // with the cursor on row 5 (position 1), rebuilt as [3, 8], puts it on row 8.
        cur = std::min(fallback, int(view.size()) - 1);
        eof = bof = false;
    }

    // Puts one stored row where the filter and the order now want it.
    void refreshRow(int r)
    {
        // Without filter and order a row stays where it is, as long as it is not deleted.
        if (viewDirty || (!filterActive() && orderField < 0 && !rows[size_t(r)].accepted
                          && rows[size_t(r)].status != RowStatus::Deleted))
            return;
        // Otherwise the row is taken out and, if it still passes, put back where viewLess places
        // it, found by binary search since the view is sorted by viewLess.
        auto it = std::find(view.begin(), view.end(), r);
        if (it != view.end())
            view.erase(it);
        if (!passes(r))
            return;
        auto pos = std::lower_bound(view.begin(), view.end(), r, [this](int a, int b) { return viewLess(a, b); });
        view.insert(pos, r);
    }

    // Removes a stored row for good and renumbers what refers to the rows after it.
    void eraseRow(int r)
    {
        // Storage and every column lose the row, so all stored indices after it drop by one.
        rows.erase(rows.begin() + r);
        for (size_t f = 0; f < columns.size(); ++f)
            columnForWrite(f).erase(size_t(r));
        std::vector<int> kept;
        kept.reserve(view.size());
        int removedAt = -1;
        for (size_t i = 0; i < view.size(); ++i) {
            if (view[i] == r) {
                removedAt = int(i);
                continue;
            }
            // View entries after the removed row are renumbered to match storage.
            kept.push_back(view[i] > r ? view[i] - 1 : view[i]);
        }
        view.swap(kept);
        // A cursor after the removed position moves up one, so it stays on the same row.
        if (removedAt >= 0 && cur > removedAt)
            --cur;
        // editRow and rowBeforeInsert follow the renumbering; one that pointed at the removed row
        // becomes -1.
        auto shift = [r](int &i) {
            if (i == r)
                i = -1;
            else if (i > r)
                --i;
        };
        shift(editRow);
        shift(rowBeforeInsert);
    }

    // Removes rows for which `drop` holds, keeping the view and the cursor on the same rows.
    template <typename Pred>
    void removeRows(Pred drop)
    {
        // newIndex maps old stored rows to new ones: with five rows and rows 1 and 3 dropped it is
        // [0, -1, 1, -1, 2]. Kept rows move down in place.
        std::vector<int> newIndex(rows.size(), -1);
        size_t out = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (drop(rows[r]))
                continue;
            newIndex[r] = int(out);
            if (out != r)
                rows[out] = std::move(rows[r]);
            ++out;
        }
        // Nothing dropped: view, cursor and columns are left untouched.
        if (out == rows.size())
            return;
        rows.resize(out);
        for (size_t f = 0; f < columns.size(); ++f)
            columnForWrite(f).compact(newIndex);
        // The cursor's row is looked up in new numbering before the view is rewritten, so
        // placeCursor can find it again.
        const int keep = currentStored() >= 0 ? newIndex[size_t(currentStored())] : -1;
        const int oldCur = cur;
        std::vector<int> kept;
        kept.reserve(view.size());
        for (int r : view)
            if (newIndex[size_t(r)] >= 0)
                kept.push_back(newIndex[size_t(r)]);
        view.swap(kept);
        auto remap = [&newIndex](int &i) { i = i >= 0 ? newIndex[size_t(i)] : -1; };
        remap(editRow);
        remap(rowBeforeInsert);
        placeCursor(keep, oldCur);
    }

    // Accepted deletions stay in storage, hidden from the view, until a call that moves or edits
    // runs this.
    void compact()
    {
        if (!needsCompaction)
            return;
        needsCompaction = false;
        removeRows([](const RowMeta &row) { return row.accepted; });
    }

    // One null per field, the buffer and stored values of a new row.
    std::vector<QVariant> nullRow() const { return std::vector<QVariant>(fields.size()); }
};

// --- construction

Dataset::Dataset() : d(std::make_unique<Impl>()) {}

Dataset::Dataset(std::vector<FieldDef> fields) : d(std::make_unique<Impl>())
{
    setFields(std::move(fields));
}

// Columns are shared with the source until either side writes, while row metadata and child tables
// are copied outright.
Dataset::Dataset(const Dataset &other) : d(std::make_unique<Impl>(*other.d)) {}

Dataset &Dataset::operator=(const Dataset &other)
{
    // The old Impl is replaced whole, so assignment also resets cursor, buffer and state to the
    // source's.
    if (this != &other)
        d = std::make_unique<Impl>(*other.d);
    return *this;
}

// A moved-from Dataset holds no Impl; it may only be assigned to or destroyed.
Dataset::Dataset(Dataset &&) noexcept = default;
Dataset &Dataset::operator=(Dataset &&) noexcept = default;
Dataset::~Dataset() = default;

// --- structure

const std::vector<FieldDef> &Dataset::fields() const
{
    return d->fields;
}

// All rows, the cursor, any edit and the change log are dropped; filter text and order name are
// kept and bound again to the new fields.
void Dataset::setFields(std::vector<FieldDef> fields)
{
    d->fields = std::move(fields);
    d->indexFields();
    d->clearRows();
    d->view.clear();
    d->viewDirty = false;
    d->cur = -1;
    d->eof = d->bof = true;
    d->state = State::Browse;
    d->editRow = d->rowBeforeInsert = -1;
    d->buffer.clear();
    d->needsCompaction = false;
    d->placeholders.clear();
    d->filter = FilterExpression();
    d->orderField = -1;
    // An order name the new fields lack, or one naming a nested field, is forgotten and reported;
    // the table is already reset by then.
    if (!d->orderName.isEmpty()) {
        d->orderField = d->fieldIndex(d->orderName);
        if (d->orderField < 0 || d->fields[size_t(d->orderField)].kind == FieldKind::Nested) {
            const QString missing = d->orderName;
            d->orderName.clear();
            d->orderField = -1;
            throw Error(QStringLiteral("Campo de ordenação %1 não encontrado.").arg(missing));
        }
    }
    // A filter text the new fields cannot compile turns filtering off and is reported, while the
    // text itself stays.
    if (!d->filterText.isEmpty()) {
        try {
            d->bindFilter();
        } catch (const Error &) {
            d->filterOn = false;
            throw;
        }
    }
}

int Dataset::fieldIndex(const QString &name) const
{
    return d->fieldIndex(name);
}

int Dataset::requireField(const QString &name) const
{
    return d->requireField(name);
}

// The definition can be changed in place; fieldIndex copes with a new name by searching again.
FieldDef &Dataset::fieldDef(const QString &name)
{
    return d->fields[size_t(d->requireField(name))];
}

const FieldDef &Dataset::fieldDef(const QString &name) const
{
    return d->fields[size_t(d->requireField(name))];
}

void Dataset::setFixedFields(bool fixed)
{
    d->fixed = fixed;
}

bool Dataset::fixedFields() const
{
    return d->fixed;
}

// --- rows and navigation

int Dataset::recordCount() const
{
    // The number of shown rows, which excludes deleted rows and what the filter rejects.
    d->ensureView();
    return int(d->view.size());
}

int Dataset::recNo() const
{
    d->ensureView();
    // One-based; 0 when there is no current row.
    return d->cur + 1;
}

// Leaving a row ends its edit: a changed row is posted, an untouched new row is dropped.
static void checkBrowseMode(Dataset &ds, bool modified)
{
    // Edit rows are always posted, so post() runs beforePost and required checks even for an
    // untouched edit; an insert with nothing set is cancelled and its row removed.
    if (ds.state() == Dataset::State::Browse)
        return;
    if (modified || ds.state() == Dataset::State::Edit)
        ds.post();
    else
        ds.cancel();
}

void Dataset::first()
{
    // Posting or cancelling may reshape the view, so the cursor is set only after that.
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    d->ensureView();
    d->cur = d->view.empty() ? -1 : 0;
    // bof is set even on a non-empty view, while eof is set only on an empty one.
    d->bof = true;
    d->eof = d->view.empty();
}

void Dataset::last()
{
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    d->ensureView();
    // On a non-empty view the cursor is on the last row and eof() already reports true, so a
    // following next() returns false.
    d->cur = int(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
}

bool Dataset::next()
{
    checkBrowseMode(*this, d->bufferModified);
    d->ensureView();
    // At the last row the cursor stays where it is and only eof is set.
    if (d->cur + 1 < int(d->view.size())) {
        ++d->cur;
        d->eof = d->bof = false;
        return true;
    }
    d->eof = true;
    return false;
}

bool Dataset::prior()
{
    checkBrowseMode(*this, d->bufferModified);
    d->ensureView();
    if (d->cur > 0) {
        --d->cur;
        d->eof = d->bof = false;
        return true;
    }
    d->bof = true;
    return false;
}

bool Dataset::eof() const
{
    d->ensureView();
    // True both after moving past the last row and on an empty view.
    return d->eof || d->view.empty();
}

bool Dataset::bof() const
{
    d->ensureView();
    return d->bof || d->view.empty();
}

void Dataset::setRecNo(int recNo)
{
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    d->ensureView();
    if (d->view.empty())
        return;
    // Out-of-range numbers are clamped: 0 goes to row 1, and 99 in a view of five rows goes to row
    // 5.
    d->cur = std::clamp(recNo, 1, int(d->view.size())) - 1;
    d->eof = d->bof = false;
}

void Dataset::clear()
{
    // Rows, cursor, edit and change log go; fields, filter, order and the owner's flags stay.
    d->clearRows();
    d->view.clear();
    d->viewDirty = false;
    d->cur = -1;
    d->eof = d->bof = true;
    d->state = State::Browse;
    d->editRow = d->rowBeforeInsert = -1;
    d->buffer.clear();
    d->bufferModified = false;
    d->needsCompaction = false;
}

// --- values of the current row

QVariant Dataset::value(int field) const
{
    d->checkFieldNumber(field);
    d->ensureView();
    const int r = d->currentStored();
    if (r < 0)
        return QVariant();
    // The row being edited reads from the buffer, so values set but not yet posted show through
    // value() and asString().
    if (d->state != State::Browse && r == d->editRow)
        return d->buffer[size_t(field)];
    return d->cell(r, field);
}

QVariant Dataset::value(const QString &name) const
{
    return value(d->requireField(name));
}

bool Dataset::isNull(const QString &name) const
{
    return value(name).isNull();
}

QString Dataset::asString(const QString &name) const
{
    const int f = d->requireField(name);
    // Nulls and formatting follow fieldvalue::displayText for the field.
    return fieldvalue::displayText(d->fields[size_t(f)], value(f));
}

static double numberOf(const FieldDef &field, const QVariant &v)
{
    // Null reads as 0 for every kind.
    if (v.isNull())
        return 0;
    switch (field.kind) {
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::Float:
    case FieldKind::Boolean:
        return v.toDouble();
    case FieldKind::String:
    case FieldKind::Blob: {
        // Figures held as text were typed by people: read them by the typed-number rule.
        const QString text = fieldvalue::displayText(field, v);
        // Blank text reads as 0; other text must follow the typed-number rule or the call throws.
        if (text.trimmed().isEmpty())
            return 0;
        const std::optional<double> n = parseTypedNumber(text);
        if (!n)
            throw Error(QStringLiteral("O campo %1 contém \"%2\", que não é um número válido.").arg(field.name, text));
        return *n;
    }
    default:
        // Dates, times and nested fields have no number: asking for one throws.
        throw Error(QStringLiteral("O campo %1 não contém um número.").arg(field.name));
    }
}

double Dataset::asFloat(const QString &name) const
{
    const int f = d->requireField(name);
    return numberOf(d->fields[size_t(f)], value(f));
}

qint64 Dataset::asInt(const QString &name) const
{
    const int f = d->requireField(name);
    const QVariant v = value(f);
    // Integer fields return their value exactly, without a trip through double.
    if (isIntegerKind(d->fields[size_t(f)].kind) && !v.isNull())
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool exact = false;
        const qint64 n = v.toString().trimmed().toLongLong(&exact); // keeps digits a double would lose
        if (exact)
            return n;
    }
    const double n = numberOf(d->fields[size_t(f)], v);
    // The negated test also rejects NaN; anything at or past about 9.2e18 cannot fit a qint64.
    if (!(std::fabs(n) < 9.2e18))
        throw Error(QStringLiteral("O campo %1 contém um número grande demais.").arg(d->fields[size_t(f)].name));
    // Non-integral numbers round half away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::llround(n);
}

void Dataset::setValue(const QString &name, const QVariant &value)
{
    setValue(d->requireField(name), value);
}

void Dataset::setValue(int field, const QVariant &value)
{
    d->checkFieldNumber(field);
    const FieldDef &def = d->fields[size_t(field)];
    // Read-only and conversion checks come before any edit starts, so a rejected value leaves the
    // table in Browse.
    if (def.readOnly)
        throw Error(QStringLiteral("O campo %1 não pode ser alterado.").arg(def.name));
    QVariant converted = fieldvalue::convert(def, value);
    // On an empty table edit() starts a new row; with inserts refused it starts nothing, and the
    // next check throws.
    if (d->state == State::Browse)
        edit();
    if (d->state == State::Browse)
        throw Error(QStringLiteral("Não há registro para alterar o campo %1.").arg(def.name));
    d->buffer[size_t(field)] = std::move(converted);
    d->bufferModified = true;
}

// --- editing and the change log

Dataset::State Dataset::state() const
{
    return d->state;
}

void Dataset::edit()
{
    // Already editing or inserting: the current buffer is kept.
    if (d->state != State::Browse)
        return;
    d->compact();
    d->ensureView();
    if (d->view.empty()) {
        append(); // editing an empty table starts a new row
        return;
    }
    d->editRow = d->currentStored();
    // The buffer starts as a copy of the stored row, so post() writes back every field even if
    // only one was set.
    d->buffer = d->rowValues(d->editRow);
    d->bufferModified = false;
    d->state = State::Edit;
}

void Dataset::append()
{
    // A pending edit ends first, even when inserts are refused.
    checkBrowseMode(*this, d->bufferModified);
    if (d->refuse)
        return;
    d->compact();
    d->ensureView();
    // Recorded so cancel() can return to the row that was current.
    d->rowBeforeInsert = d->currentStored();
    RowMeta meta;
    meta.status = RowStatus::Inserted;
    d->appendRow(d->nullRow(), std::move(meta));
    d->editRow = int(d->rows.size()) - 1;
    // The new row is stored with nulls right away and shown last in the view until it is posted;
    // rebuildView keeps it there too.
    d->view.push_back(d->editRow);
    d->cur = int(d->view.size()) - 1;
    d->eof = d->bof = false;
    d->buffer = d->nullRow();
    d->bufferModified = false;
    d->state = State::Insert;
}

void Dataset::post()
{
    // Posting while beforePost runs returns at once, so the hook may move the cursor or post
    // without recursion.
    if (d->state == State::Browse || d->posting)
        return;
    d->posting = true;
    try {
        if (d->beforePost)
            d->beforePost(*this);
    } catch (...) {
        d->posting = false;
        throw;
    }
    d->posting = false;
    if (d->state == State::Browse) // the hook settled the row itself
        return;
    // A required field left null throws with state, buffer and stored row unchanged, so the caller
    // can fill it and post again.
    for (size_t f = 0; f < d->fields.size(); ++f) {
        const FieldDef &def = d->fields[f];
        if (def.required && def.kind != FieldKind::Nested && d->buffer[f].isNull())
            throw Error(QStringLiteral("O campo %1 deve ser preenchido.").arg(def.name));
    }
    const int r = d->editRow;
    RowMeta &row = d->rows[size_t(r)];
    // An inserted row keeps its Inserted status; its cells, null until now, receive the buffer.
    if (d->state == State::Insert) {
        d->setRowValues(r, d->buffer);
    } else if (d->bufferModified) {
        // Only the first change of a row saves its original values; later changes keep them, so
        // revertAll goes back to the loaded values.
        if (row.status == RowStatus::Unmodified) {
            row.original = d->rowValues(r);
            row.status = RowStatus::Modified;
        }
        d->setRowValues(r, d->buffer);
    }
    const int oldCur = d->cur;
    d->state = State::Browse;
    d->buffer.clear();
    d->bufferModified = false;
    d->editRow = d->rowBeforeInsert = -1;
    // State is Browse before refreshRow runs, so the posted row is placed by filter and order like
    // any other and may leave the view.
    d->refreshRow(r);
    d->placeCursor(r, oldCur);
    if (!d->view.empty())
        d->eof = d->bof = false;
}

void Dataset::cancel()
{
    if (d->state == State::Browse)
        return;
    // Edit changes are simply dropped from the buffer; an insert also removes its stored row for
    // good.
    const bool inserting = d->state == State::Insert;
    const int r = d->editRow;
    d->state = State::Browse;
    d->buffer.clear();
    d->bufferModified = false;
    d->editRow = -1;
    if (inserting) {
        const int oldCur = d->cur;
        // eraseRow runs after editRow is reset, and the inserted row is the last stored one, so
        // rowBeforeInsert keeps its index.
        d->eraseRow(r);
        d->placeCursor(d->rowBeforeInsert, oldCur);
    }
    d->rowBeforeInsert = -1;
    if (!d->view.empty())
        d->eof = d->bof = false;
}

void Dataset::deleteRow()
{
    // Deleting the row being inserted is the same as abandoning it.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    // An edit in progress is cancelled, not posted, so its unposted values are lost before the row
    // is deleted.
    cancel();
    d->compact();
    d->ensureView();
    const int r = d->currentStored();
    if (r < 0)
        return;
    const int oldCur = d->cur;
    RowMeta &row = d->rows[size_t(r)];
    // A row inserted since the last merge leaves storage at once; any other is only marked,
    // keeping its values for the change log.
    if (row.status == RowStatus::Inserted) {
        d->eraseRow(r);
    } else {
        row.status = RowStatus::Deleted;
        d->view.erase(d->view.begin() + d->cur);
    }
    // The cursor keeps its position, which now holds the next row, or the last row when the
    // deleted one was last.
    d->placeCursor(-1, oldCur);
    if (!d->view.empty())
        d->eof = d->bof = false;
}

void Dataset::setRefuseInserts(bool refuse)
{
    d->refuse = refuse;
}

bool Dataset::refuseInserts() const
{
    return d->refuse;
}

void Dataset::setBeforePost(std::function<void(Dataset &)> hook)
{
    d->beforePost = std::move(hook);
}

bool Dataset::hasPendingChanges() const
{
    // Accepted deletions no longer count; child tables are asked too, so a change in any nested
    // row shows here.
    for (const RowMeta &row : d->rows) {
        if (row.status != RowStatus::Unmodified && !row.accepted)
            return true;
        for (const auto &child : row.nested)
            if (child && child->hasPendingChanges())
                return true;
    }
    return false;
}

void Dataset::revertAll()
{
    // Order matters: the edit is dropped, accepted deletions removed, then inserted rows, before
    // logged values are restored.
    cancel();
    d->compact();
    d->removeRows([](const RowMeta &row) { return row.status == RowStatus::Inserted; });
    for (size_t r = 0; r < d->rows.size(); ++r) {
        RowMeta &row = d->rows[r];
        // Modified rows get their original values back; deleted rows only lose their mark, and
        // show again once the view is rebuilt.
        if (row.status != RowStatus::Unmodified && !row.original.empty())
            d->setRowValues(int(r), row.original);
        row.original.clear();
        row.status = RowStatus::Unmodified;
        for (auto &child : row.nested)
            if (child)
                child->revertAll();
    }
    // The view is rebuilt since restored values and undeleted rows may change what the filter and
    // order show.
    d->rebuildView(d->currentStored());
}

void Dataset::mergeChangeLog()
{
    // Ends the edit, then makes the current contents the new starting point: deleted rows go for
    // good and every remaining row, nested rows included, is Unmodified with no originals.
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    d->removeRows([](const RowMeta &row) { return row.status == RowStatus::Deleted || row.accepted; });
    for (RowMeta &row : d->rows) {
        row.original.clear();
        row.status = RowStatus::Unmodified;
        for (auto &child : row.nested)
            if (child)
                child->mergeChangeLog();
    }
}

Dataset::RowStatus Dataset::rowStatus() const
{
    d->ensureView();
    const int r = d->currentStored();
    // With no current row the answer is Unmodified.
    return r < 0 ? RowStatus::Unmodified : d->rows[size_t(r)].status;
}

QVariant Dataset::originalValue(const QString &name) const
{
    const int f = d->requireField(name);
    d->ensureView();
    const int r = d->currentStored();
    return r < 0 ? QVariant() : storedOriginalValue(r, f);
}

// --- filter

void Dataset::setFilter(const QString &expression)
{
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    // Same text already compiled against the fields: no rebuild, just back to the first row.
    if (expression == d->filterText && !d->fields.empty() && d->filter.text() == expression) {
        first(); // the same filter again (a grid sets it before every search): nothing to recompute
        return;
    }
    // Compiled before anything is assigned, so a bad expression throws and leaves the old filter
    // in place; without fields only the syntax is checked.
    FilterExpression compiled;
    if (d->fields.empty())
        FilterExpression::checkSyntax(expression);
    else
        compiled = FilterExpression(expression, d->fields);
    d->filterText = expression;
    d->filter = compiled;
    // The view is rebuilt even while filtering is off, and the cursor goes back to the first row.
    d->rebuildView(-1);
    first();
}

QString Dataset::filter() const
{
    return d->filterText;
}

void Dataset::setFiltered(bool on)
{
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    // A text that no longer compiles throws here, leaving filterOn as it was.
    if (on)
        d->bindFilter(); // the fields may have changed since the text was set
    d->filterOn = on;
    d->rebuildView(-1);
    first();
}

bool Dataset::filtered() const
{
    return d->filterOn;
}

// --- search and order

bool Dataset::locate(const QStringList &names, const QVariantList &values)
{
    // Names and values pair up by position; an empty or uneven list throws before any edit is
    // ended.
    if (names.size() != values.size() || names.isEmpty())
        throw Error(QStringLiteral("Busca com %1 campos e %2 valores.").arg(names.size()).arg(values.size()));
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    d->ensureView();
    std::vector<Wanted> wanted;
    for (int i = 0; i < names.size(); ++i) {
        Wanted w;
        w.field = d->requireField(names[i]);
        const FieldDef &def = d->fields[size_t(w.field)];
        w.kind = def.kind;
        const QVariant &v = values[i];
        // A null value finds only a row whose field is null.
        if (v.isNull()) {
            w.isNull = true;
        } else if (fieldvalue::isNumericKind(def.kind)) {
            w.numeric = true;
            w.integral = integralVariant(v);
            if (w.integral) {
                w.integer = v.toLongLong();
                w.number = double(w.integer);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                w.number = v.toDouble();
            } else if (!fieldvalue::parseNumber(v.toString(), &w.number)) {
                // A value that cannot be read in the field's terms matches no row: false, with the
                // cursor unmoved.
                return false;
            }
        } else if (!fieldvalue::tryConvert(def, v, &w.value)) {
            return false;
        }
        wanted.push_back(std::move(w));
    }
    // Searches the whole view from its first row, not from the cursor; the first row matching
    // every field becomes current.
    for (size_t i = 0; i < d->view.size(); ++i) {
        const int r = d->view[i];
        bool all = true;
        for (const Wanted &w : wanted) {
            if (!matches(w, d->cell(r, w.field))) {
                all = false;
                break;
            }
        }
        if (all) {
            d->cur = int(i);
            d->eof = d->bof = false;
            return true;
        }
    }
    return false;
}

void Dataset::setOrderBy(const QString &fieldName)
{
    checkBrowseMode(*this, d->bufferModified);
    d->compact();
    int field = -1;
    if (!fieldName.isEmpty()) {
        field = d->requireField(fieldName);
        if (d->fields[size_t(field)].kind == FieldKind::Nested)
            throw Error(QStringLiteral("O campo %1 é uma tabela aninhada e não ordena linhas.").arg(fieldName));
    }
    // The cursor stays on the same stored row, wherever the new order puts it.
    const int keep = d->currentStored();
    d->orderName = fieldName;
    d->orderField = field;
    d->rebuildView(keep);
}

QString Dataset::orderBy() const
{
    return d->orderName;
}

// --- nested tables

Dataset &Dataset::nested(const QString &fieldName)
{
    // Only nested fields have child tables; any other field throws.
    const int f = d->requireField(fieldName);
    if (d->fields[size_t(f)].kind != FieldKind::Nested)
        throw Error(QStringLiteral("O campo %1 não é uma tabela aninhada.").arg(fieldName));
    d->ensureView();
    const int r = d->currentStored();
    if (r >= 0)
        return storedNestedForWrite(r, f);
    // No parent row: an empty child that takes no rows.
    if (d->placeholders.size() < d->fields.size())
        d->placeholders.resize(d->fields.size());
    auto &placeholder = d->placeholders[size_t(f)];
    // With no current row a fresh empty child is built on every call, and it refuses inserts, so
    // rows added there cannot be lost unseen.
    placeholder = DeepPtr<Dataset>(std::make_unique<Dataset>(d->fields[size_t(f)].children));
    placeholder->setRefuseInserts(true);
    return *placeholder;
}

const Dataset *Dataset::nestedOrNull(const QString &fieldName) const
{
    const int f = d->fieldIndex(fieldName);
    if (f < 0)
        return nullptr;
    d->ensureView();
    const int r = d->currentStored();
    // Null also when the current row's child has not been created yet, or the field is unknown.
    return r < 0 ? nullptr : storedNested(r, f);
}

// --- whole-table access

int Dataset::storedRowCount() const
{
    return int(d->rows.size());
}

QVariant Dataset::storedValue(int row, int field) const
{
    d->checkFieldNumber(field);
    d->rows.at(size_t(row)); // throws for a row outside
    return d->cell(row, field);
}

std::vector<int> Dataset::storedRowsWithValue(int field) const
{
    d->checkFieldNumber(field);
    std::vector<int> rows;
    // Rows come in ascending storage order and include deleted and accepted rows, since the column
    // does not know the log.
    d->column(size_t(field)).appendRowsWithValue(rows);
    return rows;
}

QVariant Dataset::storedOriginalValue(int row, int field) const
{
    d->checkFieldNumber(field);
    const RowMeta &r = d->rows.at(size_t(row));
    if (r.status == RowStatus::Inserted)
        return QVariant();
    // Inserted rows have no original; an unchanged row's original is its current value.
    return r.original.empty() ? d->cell(row, field) : r.original[size_t(field)];
}

Dataset::RowStatus Dataset::storedRowStatus(int row) const
{
    return d->rows.at(size_t(row)).status;
}

bool Dataset::storedRowRemoved(int row) const
{
    const RowMeta &r = d->rows.at(size_t(row));
    // True for rows the view never shows because of deletion.
    return r.accepted || r.status == RowStatus::Deleted;
}

const Dataset *Dataset::storedNested(int row, int field) const
{
    d->checkFieldNumber(field);
    const RowMeta &r = d->rows.at(size_t(row));
    // Null when the child has not been created yet.
    return size_t(field) < r.nested.size() ? r.nested[size_t(field)].get() : nullptr;
}

Dataset &Dataset::storedNestedForWrite(int row, int field)
{
    d->checkFieldNumber(field);
    const FieldDef &def = d->fields[size_t(field)];
    if (def.kind != FieldKind::Nested)
        throw Error(QStringLiteral("O campo %1 não é uma tabela aninhada.").arg(def.name));
    RowMeta &r = d->rows.at(size_t(row));
    // Children are created on first use, with the field's child definitions and this table's
    // fixed-fields flag.
    if (r.nested.size() < d->fields.size())
        r.nested.resize(d->fields.size());
    auto &child = r.nested[size_t(field)];
    if (!child) {
        child = DeepPtr<Dataset>(std::make_unique<Dataset>(def.children));
        child->setFixedFields(d->fixed);
    }
    return *child;
}

int Dataset::appendStoredRow(std::vector<QVariant> values)
{
    // Fewer values than fields is allowed: appendRow makes the rest null.
    if (values.size() > d->fields.size())
        throw Error(QStringLiteral("Linha com %1 valores numa tabela de %2 campos.").arg(values.size()).arg(d->fields.size()));
    for (size_t f = 0; f < values.size(); ++f) {
        QVariant &v = values[f];
        // Untyped variants are already nulls; typed nulls become untyped ones, and values of
        // another type are converted to the field's kind.
        if (!v.metaType().iface())
            continue;
        if (v.isNull()) {
            v = QVariant();
        } else if (!hasKindType(d->fields[f].kind, v)) {
            v = fieldvalue::convert(d->fields[f], v);
        }
    }
    d->appendRow(values);
    const int r = int(d->rows.size()) - 1;
    // Ordered views and views with an insert in progress need a full rebuild to place the row, so
    // it is deferred to the next read.
    if (d->viewDirty || d->orderField >= 0 || d->state == State::Insert) {
        d->viewDirty = true;
    } else if (d->passes(r)) {
        d->view.push_back(r);
        if (d->cur < 0) {
            d->cur = 0;
            d->bof = true;
            d->eof = false;
        }
    }
    return r;
}

void Dataset::setStoredValue(int row, int field, const QVariant &value)
{
    d->checkFieldNumber(field);
    // Written straight to the column: the row's status and original values are not touched.
    QVariant converted = fieldvalue::convert(d->fields[size_t(field)], value);
    d->rows.at(size_t(row)); // throws for a row outside
    d->columnForWrite(size_t(field)).set(size_t(row), converted);
    // The edit buffer of the same row follows, so the next post() does not overwrite the new
    // value.
    if (d->state != State::Browse && row == d->editRow)
        d->buffer[size_t(field)] = converted;
    // With a filter on, any field change may matter, so the view is marked dirty rather than
    // tested here.
    if (d->filterActive() || d->orderField == field)
        d->viewDirty = true;
}

void Dataset::acceptStoredRow(int row)
{
    RowMeta &r = d->rows.at(size_t(row));
    // An accepted deletion stays hidden until compaction removes it; any other row simply becomes
    // Unmodified with no originals.
    if (r.status == RowStatus::Deleted) {
        r.accepted = true;
        d->needsCompaction = true;
    }
    r.status = RowStatus::Unmodified;
    r.original.clear();
}

int Dataset::currentStoredRow() const
{
    d->ensureView();
    return d->currentStored();
}

int Dataset::storedRowOfRecord(int recNo) const
{
    d->ensureView();
    if (recNo < 1 || size_t(recNo) > d->view.size())
        return -1;
    // Record numbers are one-based positions in the view; out of range gives -1.
    return d->view[size_t(recNo - 1)];
}

QVariant Dataset::shownValue(int row, int field) const
{
    d->checkFieldNumber(field);
    // The row being edited shows its buffer, as the current row does through value().
    if (d->state != State::Browse && row == d->editRow)
        return d->buffer[size_t(field)];
    return storedValue(row, field);
}

void Dataset::replaceContent(Dataset &&loaded)
{
    Impl &src = *loaded.d;
    // With fixed fields the loaded rows and columns are taken under the definitions already here.
    if (!d->fixed) {
        d->fields = std::move(src.fields);
        d->indexFields();
    }
    d->rows = std::move(src.rows);
    d->columns = std::move(src.columns);
    d->placeholders.clear();
    d->state = State::Browse;
    d->editRow = d->rowBeforeInsert = -1;
    d->buffer.clear();
    d->bufferModified = false;
    d->needsCompaction = false;
    d->cur = -1;
    d->filter = FilterExpression();
    // An order field missing from the new fields is dropped and reported, after the view is
    // rebuilt so the table stays usable.
    if (!d->orderName.isEmpty()) {
        d->orderField = d->fieldIndex(d->orderName);
        if (d->orderField < 0) {
            const QString missing = d->orderName;
            d->orderName.clear();
            d->rebuildView(-1);
            throw Error(QStringLiteral("Campo de ordenação %1 não encontrado.").arg(missing));
        }
    }
    if (!d->filterText.isEmpty()) {
        try {
            d->bindFilter();
        } catch (const Error &) {
            d->filterOn = false;
            d->rebuildView(-1);
            throw;
        }
    }
    // The view is built without any dirty state, and first() sets the cursor on the first row.
    d->rebuildView(-1);
    first();
}

// --- data packet files

void Dataset::loadFromFile(const QString &path)
{
    // The packet reader fills this table; how it does so is up to readDataPacket.
    readDataPacket(*this, path);
}

void Dataset::saveToFile(const QString &path) const
{
    writeDataPacket(*this, path);
}

} // namespace orbqz
