// Fuzz target: the template walker. The input is read as the court's account template and walked
// into the output document, which is then written. There is no database: a section that would
// query one ends the walk with an Error, as a damaged template does.
#include "generator/runvalues.h"
#include "generator/sections.h"
#include "generator/uxml.h"
#include "generator/walker.h"
#include "shell/database.h"
#include "shell/datapacket.h"
#include "shell/error.h"

#include <QCoreApplication>

#include <cstdint>

using namespace orbqz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // the SQL layer looks for its drivers through it
    static Database closed{ConnectionSettings{}};
    static const RunValues run = RunValues::forBimester(2, QStringLiteral("2024"), 0);

    Dataset root;
    try {
        readDataPacketBytes(root, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("ID_ORBQZ2008.XML"));
    } catch (const Error &) {
        return 0;
    }
    ProgressObserver silent;
    CancelFlag cancel{false};
    TemplateWalker walker({closed, run, silent, cancel, QStringLiteral("/nonexistent/"),
                           QStringLiteral("http://tribunal.example/balanxaSchema"), QStringLiteral("ID_ORBQZ2008.XML"), programSections()});
    TXMLSistemaType document;
    try {
        walker.walk(root, document);
    } catch (const Error &) {
        return 0;
    }
    (void)serializeDocument(document);
    return 0;
}
