/*
 * Checks the PDF report of a flat table by writing it with AccountReport and reading its text back
 * through the pdftotext program, so these tests need that tool on the path. Page count, the page
 * footer and that no account row is lost at a page break are checked against the form feeds in
 * that text. The last test checks that readReportHeader takes the client's name, address, tax
 * number and logo from the database.
 */
#include "accountfixtures.h"
#include "shell/UDataModule.h"
#include "support/testinstallation.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/report/accountreport.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// The flat table of a type with `count` accounts of two periods.
Dataset flatOf(int count)
{
    // Account i has value 3.3.90.i and id i, and two periods both numbered 1: i = 2 gives
    // valor_empenhado 2000.25 in the first, i = 3 gives 3007.75 in the second.
    QString accounts;
    for (int i = 1; i <= count; ++i)
        accounts += account(QStringLiteral("Conta número %1").arg(i), QStringLiteral("3.3.90.%1").arg(i), QString::number(i),
                            period(1, {QStringLiteral("valor_empenhado=%1.25").arg(i * 1000), QStringLiteral("valor_pago=0.00")})
                                + period(1, {QStringLiteral("valor_empenhado=%1.75").arg(i * 1000 + 7)}));
    const Dataset file = parseAccountFile(oneType(accounts), QStringLiteral("x.xml"));
    return buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0)));
}

// The text of a PDF, pages separated by form feeds.
QString pdfText(const QString &path)
{
    QProcess process;
    // -layout keeps the page layout and "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A run past 30 seconds or a nonzero exit gives an empty string, which makes the checks on it
    // fail.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

ReportHeader header()
{
    // A fixed header without a logo, so the report tests need no database.
    ReportHeader h;
    h.clientName = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
    h.address = QStringLiteral("RUA DAS FLORES, 10");
    h.taxNumber = QStringLiteral("12.345.678/0001-90");
    return h;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsAccountsAndFigures();
    void pagesGrowWithRows_data();
    void pagesGrowWithRows();
    void headerComesFromTheDatabase();
};

void TestReport::pdfHoldsAccountsAndFigures()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tipo.pdf"));
    const Dataset flat = flatOf(3);
    // Date and time are passed in so the printed Data and Hora can be checked; the '&' in the
    // title must not reach the PDF.
    AccountReport(flat, QStringLiteral("3 - Obras&Serviços"), header(), QDateTime(QDate(2024, 6, 30), QTime(14, 5, 9)))
        .writePdf(path);
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const QString &expected :
         {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), QStringLiteral("12.345.678/0001-90"),
          QStringLiteral("Página: 1 de 1"), QStringLiteral("3 - ObrasServiços"), QStringLiteral("Descrição"),
          QStringLiteral("Conta número 2"), QStringLiteral("3.3.90.2"), QStringLiteral("2000.25"), QStringLiteral("3007.75"),
          QStringLiteral("Data: 30/06/2024"), QStringLiteral("Hora: 14:05:09")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
    QVERIFY(!text.contains(u'&'));
}

void TestReport::pagesGrowWithRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("minPages");
    QTest::addColumn<int>("maxPages");
    QTest::newRow("one line") << 1 << 1 << 1;
    QTest::newRow("a page's worth") << 40 << 1 << 1;
    // For 300 rows any count from 4 to 8 pages passes.
    QTest::newRow("three hundred") << 300 << 4 << 8;
}

void TestReport::pagesGrowWithRows()
{
    QFETCH(int, rows);
    QFETCH(int, minPages);
    QFETCH(int, maxPages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tipo.pdf"));
    const Dataset flat = flatOf(rows);
    AccountReport(flat, QStringLiteral("Tipo"), header()).writePdf(path);
    const QString text = pdfText(path);
    // pdftotext ends each page with a form feed, so their number is the page count.
    const int pages = int(text.count(u'\f'));
    QVERIFY2(pages >= minPages && pages <= maxPages, qPrintable(QString::number(pages)));
    QVERIFY(text.contains(QStringLiteral("Página: %1 de %1").arg(pages)));
    // Every account is printed once, none lost at a page break.
    for (int i = 1; i <= rows; ++i)
        QCOMPARE(int(text.count(QStringLiteral("Conta número %1 ").arg(i))), 1);
}

void TestReport::headerComesFromTheDatabase()
{
    // The database is changed and closed first; a fresh TDM then connects and reads what was
    // stored.
    TestInstallation installation;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // No WHERE clause: every CADCLI row gets these values.
    installation.db().execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = ?, ENDERE = ?, CGC = ?"),
                              {QStringLiteral("CÂMARA DE TESTE"), QStringLiteral("AV. BRASIL, 1"), QStringLiteral("11.222.333/0001-44")});
    installation.db().execute(QStringLiteral("INSERT INTO LOGO (LOGO) VALUES (?)"), {png});
    installation.closeDb();

    TDM dm(installation.config());
    dm.connect();
    const ReportHeader h = readReportHeader(dm);
    QCOMPARE(h.clientName, QStringLiteral("CÂMARA DE TESTE"));
    QCOMPARE(h.address, QStringLiteral("AV. BRASIL, 1"));
    QCOMPARE(h.taxNumber, QStringLiteral("11.222.333/0001-44"));
    // The logo comes back as bytes that decode to the same 40 by 20 picture.
    QCOMPARE(QImage::fromData(h.logo).size(), QSize(40, 20));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
