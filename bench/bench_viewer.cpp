// Times the account data viewer on a large account file: read, menu, the flat table of the biggest
// type, its report as PDF, and a whole-file comparison.
// Usage: bench_viewer [FILE]   (without FILE, a synthetic file of 3000 types and about 32000
// accounts, the biggest type with 3000 accounts of two periods of eight figures)
#include "viewer/accountdiff.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/report/accountreport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace orbqz;

namespace {

QElapsedTimer timer;

void report(const char *what, qint64 count, const char *unit)
{
    std::printf("%-40s %8lld ms  (%lld %s)\n", what, static_cast<long long>(timer.elapsed()), static_cast<long long>(count), unit);
    timer.restart();
}

QByteArray syntheticFile()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                     "<sistema name=\"Sistema\" properties=\"bimestral\" value=\"3\" version=\"1.0\">\r\n";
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
        for (int o = 1; o <= 10; ++o) {
            xml += "    <opcao name=\"Opção\" id=\"" + QByteArray::number(o) + "\">\r\n";
            for (int t = 1; t <= 15; ++t) {
                xml += "      <tipo name=\"Tipo " + QByteArray::number(t) + "\" value=\"" + QByteArray::number(t) + "\" id=\"1\">\r\n";
                accounts(c == 1 && o == 1 && t == 1 ? 3000 : 10);
                xml += "      </tipo>\r\n";
            }
            xml += "    </opcao>\r\n";
        }
        xml += "  </cadastro>\r\n";
    }
    return xml + "</sistema>\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the report paints text
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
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
