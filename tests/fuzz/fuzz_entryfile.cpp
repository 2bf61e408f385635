// Fuzz target: the manual-entry files. The first byte picks the file (guarantees, PPP, obligations),
// the rest is its content. Opening either loads it or names it unreadable; a loaded file is read by
// the generator's rule (every amount finite and below 10^15, or an Error naming the file) and, saved
// again, reopens with the same rows.
#include "generator/sections.h"
#include "manual/entrytables.h"
#include "shell/datapacket.h"
#include "shell/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace orbqz;
using namespace orbqz::manual;

namespace {

QStringList fieldNames(EntryKind kind)
{
    QStringList names;
    for (const FieldDef &field : entryFields(kind))
        names << field.name;
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    if (size == 0 || !dir.isValid())
        return 0;
    const EntryKind kind = EntryKind(data[0] % 3);
    const QString path = QDir(dir.path()).filePath(entryFileName(kind));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }

    EntryFile entries(kind, dir.path());
    if (entries.open({}) == EntryFile::Opening::Unreadable) {
        if (!entries.readProblem().contains(QDir::toNativeSeparators(path)))
            std::abort(); // the message names the file
        return 0;
    }
    try {
        Dataset table;
        sections::loadDataFile(path, fieldNames(kind), table);
    } catch (const Error &e) {
        if (!e.text().contains(path))
            std::abort();
    }
    // Every row of every entity, as the windows and the command line show them.
    const Dataset &table = entries.table();
    for (int row = 0; row < table.storedRowCount(); ++row)
        for (size_t f = 0; f < table.fields().size(); ++f)
            if (table.fields()[f].kind == FieldKind::Float)
                (void)displayAmount(table.storedValue(row, int(f)).toDouble());

    const QByteArray written = dataPacketBytes(entries.table());
    try {
        entries.save();
    } catch (const Error &) {
        std::abort(); // a loaded table is always written again
    }
    EntryFile again(kind, dir.path());
    if (again.open({}) != EntryFile::Opening::Loaded || dataPacketBytes(again.table()) != written)
        std::abort();
    return 0;
}
