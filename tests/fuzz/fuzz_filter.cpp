// Fuzz target: the filter language. Any text either filters a small table of every field kind or
// is refused with an Error; nothing else may happen (no crash, no runaway recursion).
#include "shell/dataset.h"
#include "shell/error.h"

#include <QDate>

#include <cstdint>
#include <limits>

using namespace orbqz;

static Dataset table()
{
    Dataset t({FieldDef::string(QStringLiteral("TIPO"), 5), FieldDef::of(QStringLiteral("N"), FieldKind::Int32),
               FieldDef::of(QStringLiteral("F"), FieldKind::Float), FieldDef::of(QStringLiteral("B"), FieldKind::Boolean),
               FieldDef::of(QStringLiteral("D"), FieldKind::Date), FieldDef::of(QStringLiteral("I8"), FieldKind::Int64)});
    t.appendStoredRow({QStringLiteral("R"), 1, 2.5, true, QDate(2012, 2, 29), qint64(1) << 40});
    t.appendStoredRow({QStringLiteral("D  "), 0, std::numeric_limits<double>::quiet_NaN(), false, QDate(2012, 1, 1), qint64(-1)});
    t.appendStoredRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.appendStoredRow({QStringLiteral("10"), -7, -0.0, true, QDate(1900, 12, 31), qint64(0)});
    return t;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Dataset fixture = table();
    Dataset t = fixture;
    try {
        t.setFilter(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
        t.setFiltered(true);
    } catch (const Error &) {
        return 0;
    }
    int seen = 0;
    for (t.first(); !t.eof(); t.next())
        ++seen;
    if (seen != t.recordCount() || seen > fixture.recordCount())
        __builtin_trap();
    return 0;
}
