// Fuzz target: the data packet reader. Any input either loads or is refused with an Error; a table
// that loads is written again, and that text reads back to the same text.
#include "shell/datapacket.h"
#include "shell/error.h"

#include <cstdint>
#include <cstdlib>

using namespace orbqz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Dataset table;
    try {
        readDataPacketBytes(table, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.xml"));
    } catch (const Error &) {
        return 0;
    }
    QByteArray written;
    try {
        written = dataPacketBytes(table);
    } catch (const Error &) {
        return 0; // a field name that is no XML name cannot be written, and says so
    }
    Dataset again;
    readDataPacketBytes(again, written, QStringLiteral("again.xml")); // what we write, we read
    if (dataPacketBytes(again) != written)
        std::abort();
    return 0;
}
