// Fuzz target: the account file reader and what the viewer builds from it. Any input either reads
// or is refused with an Error; a file that reads gives a menu whose every type builds its flat table
// (column names unique in any case, one row per account), its report columns and its CSV, and the
// file compared with itself shows no difference.
#include "shell/error.h"
#include "viewer/accountdiff.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/flatcsv.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace orbqz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Dataset file;
    try {
        file = parseAccountFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.xml"));
    } catch (const Error &) {
        return 0;
    }
    const AccountMenu menu = buildAccountMenu(file);
    for (const AccountMenuEntry &entry : menu.entries) {
        const Dataset &accounts = typeAccounts(file, entry);
        const Dataset flat = buildFlatTable(accounts);
        if (flat.storedRowCount() != accounts.storedRowCount())
            std::abort();
        QSet<QString> names;
        for (const FieldDef &field : flat.fields())
            names.insert(field.name.toLower());
        if (names.size() != qsizetype(flat.fields().size()))
            std::abort();
        if (optionalReportColumns(flat).size() > size_t(kMaxOptionalReportColumns))
            std::abort();
        (void)flatTableCsv(flat);
        (void)flatTableText(flat);
    }
    if (!compareAccountFiles(file, file).empty())
        std::abort();
    return 0;
}
