// Times the account data viewer on a large account file: read, menu, the flat table of the biggest
// type, its report as PDF, and a whole-file comparison.
// Usage: bench_viewer [FILE]   (without FILE, a synthetic file of 1500 types and 2500 accounts, the
// biggest type with 1000 accounts of two periods of eight figures: 3.3 MB, near the bound of
// accountfile::kMaxFileBytes; a court's file of a town holds about 350 KB)
//        bench_viewer --shapes  (the hostile shapes below, each in a process of its own: time and
// peak memory of reading the file, its menu, the flat table of its biggest type and that table as CSV)
//        bench_viewer --shape NAME   (one of them)
#include "viewer/accountdiff.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/flatcsv.h"
#include "viewer/report/accountreport.h"
#include "shell/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace orbqz;

namespace {

QElapsedTimer timer;

void report(const char *what, qint64 count, const char *unit)
{
    std::printf("%-40s %8lld ms  (%lld %s)\n", what, static_cast<long long>(timer.elapsed()), static_cast<long long>(count), unit);
    timer.restart();
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                         "<sistema name=\"Sistema\" properties=\"bimestral\" value=\"3\" version=\"1.0\">\r\n";

// Registers of `options` options of 15 types; the first type has `biggest` accounts, the others `others`.
QByteArray syntheticFile(int options = 5, int biggest = 1000, int others = 1)
{
    QByteArray xml = kHead;
    const auto accounts = [&xml](int count) {
        for (int a = 1; a <= count; ++a) {
            xml += "        <conta name=\"Conta de despesa " + QByteArray::number(a) + "\" value=\"3.3.90." + QByteArray::number(a)
                   + "\" id=\"" + QByteArray::number(a) + "\">\r\n";
            for (int p = 1; p <= 2; ++p) {
                xml += "          <periodicidade properties=\"1\">\r\n";
                for (int d = 1; d <= 8; ++d)
                    xml += "            <dados properties=\"valor_" + QByteArray::number(d) + "\" value=\""
                           + QByteArray::number(a * 1000 + d * 10 + p) + ".25\"/>\r\n";
                xml += "          </periodicidade>\r\n";
            }
            xml += "        </conta>\r\n";
        }
    };
    for (int c = 1; c <= 20; ++c) {
        xml += "  <cadastro name=\"Cadastro " + QByteArray::number(c) + "\">\r\n";
        for (int o = 1; o <= options; ++o) {
            xml += "    <opcao name=\"Opção\" id=\"" + QByteArray::number(o) + "\">\r\n";
            for (int t = 1; t <= 15; ++t) {
                xml += "      <tipo name=\"Tipo " + QByteArray::number(t) + "\" value=\"" + QByteArray::number(t) + "\" id=\"1\">\r\n";
                accounts(c == 1 && o == 1 && t == 1 ? biggest : others);
                xml += "      </tipo>\r\n";
            }
            xml += "    </opcao>\r\n";
        }
        xml += "  </cadastro>\r\n";
    }
    return xml + "</sistema>\r\n";
}

// One type holding `body`.
QByteArray oneType(const QByteArray &body)
{
    return kHead + "<cadastro name=\"C\"><opcao name=\"O\" id=\"1\"><tipo name=\"T\" value=\"1\" id=\"1\">\r\n" + body
           + "</tipo></opcao></cadastro></sistema>\r\n";
}

// The hostile shapes: each file as its bytes (a path for the device).
struct Shape {
    const char *name;
    const char *what;
    std::function<QByteArray()> bytes;
    const char *path = nullptr;
};

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> table = {
        {"repeated", "one account, one datum name 20,000 times", [] {
             QByteArray body = "<conta name=\"A\" value=\"1\" id=\"1\"><periodicidade properties=\"1\">\r\n";
             for (int d = 0; d < 20000; ++d)
                 body += "<dados properties=\"valor_realizado\" value=\"" + QByteArray::number(d) + ".00\"/>\r\n";
             return oneType(body + "</periodicidade></conta>\r\n");
         }},
        {"distinct", "8,000 accounts, each a datum name of its own", [] {
             QByteArray body;
             for (int a = 0; a < 8000; ++a)
                 body += "<conta name=\"A\" value=\"" + QByteArray::number(a) + "\" id=\"1\"><periodicidade properties=\"1\">"
                         "<dados properties=\"d" + QByteArray::number(a) + "\" value=\"1.00\"/></periodicidade></conta>\r\n";
             return oneType(body);
         }},
        {"attributes", "one element with 100,000 attributes", [] {
             QByteArray body = "<conta name=\"A\" value=\"1\" id=\"1\"";
             for (int a = 0; a < 100000; ++a)
                 body += " a" + QByteArray::number(a) + "=\"1\"";
             return oneType(body + "/>\r\n");
         }},
        {"large", "3000 types, 32,000 accounts (38 MB)", [] { return syntheticFile(10, 3000, 10); }},
        {"device", "/dev/zero", nullptr, "/dev/zero"},
        {"densest", "just under the size bound, a period of one datum per 48 bytes", [] {
             QByteArray body = "<conta name=\"A\" value=\"1\" id=\"1\">\r\n";
             const QByteArray period = "<periodicidade properties=\"1\"><dados/></periodicidade>\r\n";
             const qint64 room = accountfile::kMaxFileBytes - oneType(QByteArray()).size() - 64;
             while (body.size() + period.size() < room)
                 body += period;
             return oneType(body + "</conta>\r\n");
         }},
        {"normal", "the synthetic file of 1500 types, 2500 accounts (3.3 MB)", [] { return syntheticFile(); }},
    };
    return table;
}

// The process's own peak (VmHWM): unlike getrusage's, it does not keep the parent's from before exec.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Reads the file, builds its menu, the flat table of its biggest type and that table as CSV. Prints
// one line: name, size, milliseconds, peak memory of the process, what came of it.
int runShape(const char *name, const QString &path)
{
    const qint64 size = QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
    QString outcome;
    QElapsedTimer clock;
    clock.start();
    try {
        const Dataset file = readAccountFile(path);
        const AccountMenu menu = buildAccountMenu(file);
        int biggest = 0;
        for (const AccountMenuEntry &entry : menu.entries)
            if (typeAccounts(file, entry).storedRowCount() > typeAccounts(file, menu.entries[size_t(biggest)]).storedRowCount())
                biggest = entry.number;
        const Dataset flat = buildFlatTable(typeAccounts(file, menu.entries.at(size_t(biggest))));
        const QByteArray csv = flatTableCsv(flat);
        outcome = QStringLiteral("%1 types; flat table %2 x %3; CSV %4 KB")
                      .arg(menu.entries.size())
                      .arg(flat.storedRowCount())
                      .arg(flat.fields().size())
                      .arg(csv.size() / 1024);
    } catch (const Error &e) {
        outcome = QStringLiteral("refused: ") + e.text();
    }
    std::printf("%-10s %9lld KB %8lld ms %8.1f MB  %s\n", name, static_cast<long long>(size / 1024),
                static_cast<long long>(clock.elapsed()), peakMegabytes(), qUtf8Printable(outcome.left(160)));
    return 0;
}

// Each shape's file is written here and read by a process of its own, whose peak is the viewer's.
int runShapes(const QString &program, const QString &only, const QTemporaryDir &dir)
{
    std::printf("%-10s %12s %11s %11s  %s\n", "shape", "file", "time", "peak", "outcome");
    std::fflush(stdout);
    for (const Shape &shape : shapes()) {
        if (!only.isEmpty() && only != QLatin1String(shape.name))
            continue;
        QString path = shape.path ? QString::fromLatin1(shape.path) : dir.filePath(QStringLiteral("balanxacontas.xml"));
        if (!shape.path) {
            const QByteArray bytes = shape.bytes();
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return 1;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {QStringLiteral("--read-shape"), QString::fromLatin1(shape.name), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            std::printf("%-10s failed (%s)\n", shape.name, shape.what);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the report paints text
    QTemporaryDir dir;
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--shapes") || args.value(0) == QLatin1String("--shape"))
        return runShapes(app.applicationFilePath(), args.value(1), dir);
    if (args.value(0) == QLatin1String("--read-shape"))
        return runShape(qPrintable(args.value(1)), args.value(2));
    QString path = args.value(0);
    timer.start();
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("balanxacontas.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(syntheticFile()) < 0)
            return 1;
        out.close();
        report("write the synthetic file", QFile(path).size() / 1024, "KB");
    }

    const Dataset file = readAccountFile(path);
    report("read the file", QFile(path).size() / 1024, "KB");
    const AccountMenu menu = buildAccountMenu(file);
    report("build the menu", qint64(menu.entries.size()), "types");

    int biggest = 0;
    for (const AccountMenuEntry &entry : menu.entries)
        if (typeAccounts(file, entry).storedRowCount() > typeAccounts(file, menu.entries[size_t(biggest)]).storedRowCount())
            biggest = entry.number;
    timer.restart();
    const Dataset flat = buildFlatTable(typeAccounts(file, menu.entries[size_t(biggest)]));
    report("flat table of the biggest type", flat.recordCount(), "accounts");

    AccountReport(flat, menu.entries[size_t(biggest)].caption, ReportHeader()).writePdf(dir.filePath(QStringLiteral("tipo.pdf")));
    report("its report as PDF", QFile(dir.filePath(QStringLiteral("tipo.pdf"))).size() / 1024, "KB");

    const Dataset again = readAccountFile(path);
    timer.restart();
    const auto differences = compareAccountFiles(file, again);
    report("compare the file with itself", qint64(differences.size()), "differences");
    return 0;
}
