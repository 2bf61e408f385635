// The court chart's version check, offer and import: what ends in the tables and in the version file,
// above all when the import fails part-way.
#include "support/testinstallation.h"

#include "shell/chartimport.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/messages.h"

#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

namespace {

// kOffer is the question the import must show before it touches the tables. kFailed is the opening
// of the error text, which the failure tests expect to be followed by a carriage return and then
// the details.
const QString kOffer = QStringLiteral("Deseja atualizar o Plano de Contas do ORB/QZ?");
const QString kFailed = QStringLiteral("Erro ao Importar o Plano de Contas!!!");

// One row of the accounts file, with its members in the file's column order: group code, account
// number, description.
struct Account {
    QString group, number, description;
};

// Writes the groups file into the given folder. Each row must hold at least three entries, taken
// in order as code, description and kind.
void writeGroups(const QString &dir, const QList<QStringList> &rows)
{
    Dataset t({FieldDef::string(QStringLiteral("CODTIPO"), 10), FieldDef::string(QStringLiteral("DESCRICAO"), 150),
               FieldDef::string(QStringLiteral("TIPO"), 1)});
    for (const QStringList &r : rows)
        t.appendStoredRow({r.at(0), r.at(1), r.at(2)});
    // The folder and the file name are joined as they are, so dir must already end with a
    // separator, as tabdefDir() is expected to.
    t.saveToFile(dir + QStringLiteral("ORBQZTIPO2008.XML"));
}

// Writes the accounts file exactly as given, repeats and stray blanks included, so a test can feed
// the import rows it has to clean up or refuse.
void writeAccounts(const QString &dir, const QList<Account> &rows)
{
    Dataset t({FieldDef::string(QStringLiteral("CODTIPO"), 10), FieldDef::string(QStringLiteral("NUM_CONTABIL"), 18),
               FieldDef::string(QStringLiteral("DESC_CONTABIL"), 150)});
    for (const Account &a : rows)
        t.appendStoredRow({a.group, a.number, a.description});
    t.saveToFile(dir + QStringLiteral("ORBQZCONPLA2008.XML"));
}

// Writes a chart version where the import looks for it: a one-row table holding one integer field,
// in the version file.
void writeVersion(const QString &dir, int version)
{
    Dataset t({FieldDef::of(QStringLiteral("versao"), FieldKind::Int32)});
    t.appendStoredRow({version});
    t.saveToFile(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
}

// Reads back the version the import left. loadFromFile throws on a missing or damaged file, so a
// test that expects a version fails rather than seeing a default.
int versionInFile(const QString &dir)
{
    Dataset t;
    t.loadFromFile(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
    t.first();
    return int(t.asInt(QStringLiteral("versao")));
}

// Groups and accounts in the tables, as "CODTIPO|NUM_CONTABIL" (accounts) and "CODTIPO" (groups).
QStringList chart(Database &db)
{
    // Groups come first and accounts after them, each sorted by the query, so the list compares
    // directly with kOldChart and kNewChart, which keep the same order.
    QStringList rows;
    Dataset groups = db.select(QStringLiteral("SELECT CODTIPO FROM ORBQZ_TIPO ORDER BY CODTIPO"));
    for (groups.first(); !groups.eof(); groups.next())
        rows << groups.asString(QStringLiteral("CODTIPO"));
    Dataset accounts = db.select(QStringLiteral("SELECT CODTIPO, NUM_CONTABIL FROM ORBQZ_CONPLA ORDER BY CODTIPO, NUM_CONTABIL"));
    for (accounts.first(); !accounts.eof(); accounts.next())
        rows << accounts.asString(QStringLiteral("CODTIPO")) + QLatin1Char('|') + accounts.asString(QStringLiteral("NUM_CONTABIL"));
    return rows;
}

// An installed chart of the previous version: two groups, three accounts.
const QStringList kOldChart{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("01|1.1"), QStringLiteral("01|1.2"),
                            QStringLiteral("02|2.1")};

// Puts the old chart's rows straight into the tables and writes the given version beside the chart
// files. Whether that version equals kExpectedVersion decides if the import sees the chart as
// current or as outdated.
void installOldChart(TestInstallation &inst, int version)
{
    Database &db = inst.db();
    for (const char *g : {"01", "02"})
        db.execute(QStringLiteral("INSERT INTO ORBQZ_TIPO (CODTIPO, DESC_TIPO, TIPO) VALUES (?, 'antigo', 'R')"), {QString::fromLatin1(g)});
    for (const auto &[g, n] : {std::pair{"01", "1.1"}, {"01", "1.2"}, {"02", "2.1"}})
        db.execute(QStringLiteral("INSERT INTO ORBQZ_CONPLA (CODTIPO, NUM_CONTABIL, DESC_CONTABIL) VALUES (?, ?, 'antiga')"),
                   {QString::fromLatin1(g), QString::fromLatin1(n)});
    // The version file goes into tabdefDir(), the same folder writeNewChart fills, so both are
    // read from one place.
    writeVersion(inst.tabdefDir(), version);
}

// The new chart's files: three groups, four accounts, one pair repeated, one group code with blanks.
void writeNewChart(const QString &dir)
{
    // " A1 " carries blanks on both sides. The accounts below refer to it as "A1", " A1" and "A1
    // ", and the pair A1/1.1.1 is given twice.
    writeGroups(dir, {{QStringLiteral(" A1 "), QStringLiteral("Receitas"), QStringLiteral("R")},
                      {QStringLiteral("B2"), QStringLiteral("Despesas"), QStringLiteral("D")},
                      {QStringLiteral("C3"), QStringLiteral("Fontes"), QStringLiteral("V")}});
    writeAccounts(dir, {{QStringLiteral("A1"), QStringLiteral("1.1.1"), QStringLiteral("um")},
                        {QStringLiteral(" A1"), QStringLiteral("1.1.2"), QStringLiteral("dois")},
                        {QStringLiteral("B2"), QStringLiteral("3.1"), QStringLiteral("três")},
                        {QStringLiteral("A1 "), QStringLiteral("1.1.1"), QStringLiteral("repetida")},
                        {QStringLiteral("C3"), QStringLiteral("100"), QStringLiteral("fonte")}});
}

// What the import must leave from writeNewChart's files. Every blank-padded form of A1 becomes
// "A1", and the pair A1|1.1.1 appears only once, so the five account rows give four.
const QStringList kNewChart{QStringLiteral("A1"),       QStringLiteral("B2"),       QStringLiteral("C3"),
                            QStringLiteral("A1|1.1.1"), QStringLiteral("A1|1.1.2"), QStringLiteral("B2|3.1"),
                            QStringLiteral("C3|100")};

} // namespace

// Each slot builds its own TestInstallation and RecordedMessages. The answers scripted into the
// recorder decide how the import's offer is answered.
class TestChartImport : public QObject {
    Q_OBJECT
private slots:
    void upToDateChartIsLeftAlone();
    void firstStartOffersTheImport();
    void upgradeReplacesTheChartAndThenRecordsTheVersion();
    void declinedUpgradeEmptiesTheTables();
    void failedImportKeepsTheOldChart_data();
    void failedImportKeepsTheOldChart();
    void firstRefusedRowEndsTheImport();
    void unwritableVersionIsSaidAfterTheCommit();
    void damagedVersionFileOffersTheImport();
};

// The installed version already equals kExpectedVersion. run() must therefore ask nothing and
// leave the old rows in place, even though new chart files lie in the folder.
void TestChartImport::upToDateChartIsLeftAlone()
{
    TestInstallation inst;
    installOldChart(inst, ChartImport::kExpectedVersion);
    writeNewChart(inst.tabdefDir());
    RecordedMessages messages;
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::UpToDate);
    QVERIFY(messages.entries().empty());
    QCOMPARE(chart(inst.db()), kOldChart);
}

// The installation starts with no version file and empty tables. It is run twice: first the offer
// is refused, then it is accepted.
void TestChartImport::firstStartOffersTheImport()
{
    TestInstallation inst;
    writeNewChart(inst.tabdefDir());
    RecordedMessages messages;
    // Answers the single offer with no.
    messages.scriptAnswers({false});
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Declined);
    QCOMPARE(messages.texts(), QStringList{kOffer});
    // A refused first start still writes a version file holding 0. versionInFile would throw if
    // the file were missing.
    QCOMPARE(versionInFile(inst.tabdefDir()), 0);
    QVERIFY(chart(inst.db()).isEmpty());

    // The same installation is run again. Clearing drops the first run's entries, so texts() holds
    // only the offer and the success text of this run.
    messages.clear();
    messages.scriptAnswers({true});
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Imported);
    QCOMPARE(messages.texts(), (QStringList{kOffer, QStringLiteral("Importação Efetuada com Sucesso!!!")}));
    QCOMPARE(chart(inst.db()), kNewChart);
    QCOMPARE(versionInFile(inst.tabdefDir()), ChartImport::kExpectedVersion);
}

// Starting from version 3, answering yes must remove every row of kOldChart, load the new files
// and then write kExpectedVersion.
void TestChartImport::upgradeReplacesTheChartAndThenRecordsTheVersion()
{
    TestInstallation inst;
    installOldChart(inst, 3);
    writeNewChart(inst.tabdefDir());
    RecordedMessages messages;
    messages.scriptAnswers({true});
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Imported);
    QCOMPARE(chart(inst.db()), kNewChart);
    QCOMPARE(versionInFile(inst.tabdefDir()), ChartImport::kExpectedVersion);
    // One version file, no temporary left beside it.
    QCOMPARE(QDir(inst.tabdefDir()).entryList({QStringLiteral("*rs_plano*")}, QDir::Files),
             QStringList{QStringLiteral("Vrs_plano_orbqz.xml")});
}

// No answer is scripted and no new chart files are written. The test expects Declined, and it
// expects the old tables to be emptied anyway.
void TestChartImport::declinedUpgradeEmptiesTheTables()
{
    TestInstallation inst;
    installOldChart(inst, 3);
    RecordedMessages messages;
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Declined);
    QCOMPARE(messages.texts(), QStringList{kOffer});
    QVERIFY(chart(inst.db()).isEmpty());
    // Not installed: the next start asks again.
    QCOMPARE(versionInFile(inst.tabdefDir()), 3);
}

// Each row gives a way for the import to fail and the file name that the error text must contain.
void TestChartImport::failedImportKeepsTheOldChart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::newRow("groups file missing") << "no groups" << "ORBQZTIPO2008.XML";
    QTest::newRow("accounts file damaged") << "damaged accounts" << "ORBQZCONPLA2008.XML";
    // The server refuses the last account (its group code is too long) after both deletes ran.
    QTest::newRow("row refused after the delete") << "refused account" << "ORBQZCONPLA2008.XML";
}

// Whatever breaks, the import must report Failed with exactly two messages, the offer and the
// error. Another connection must then still see the old chart, and the version must still be 3.
void TestChartImport::failedImportKeepsTheOldChart()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    TestInstallation inst;
    installOldChart(inst, 3);
    const QString dir = inst.tabdefDir();
    writeNewChart(dir);
    if (damage == QLatin1String("no groups")) {
        QVERIFY(QFile::remove(dir + QStringLiteral("ORBQZTIPO2008.XML")));
    } else if (damage == QLatin1String("damaged accounts")) {
        QFile f(dir + QStringLiteral("ORBQZCONPLA2008.XML"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The packet is cut off inside a FIELD element, so the reader fails while it reads the
        // accounts file's field list.
        f.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"CODTIPO\"");
    } else {
        writeAccounts(dir, {{QStringLiteral("A1"), QStringLiteral("1.1.1"), QStringLiteral("um")},
                            {QStringLiteral("ABCDEFGH"), QStringLiteral("9"), QStringLiteral("grupo longo")}});
    }
    RecordedMessages messages;
    messages.scriptAnswers({true});
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Failed);
    // Two entries are expected: the offer answered yes, and the error message.
    QCOMPARE(messages.entries().size(), std::size_t(2));
    const RecordedMessages::Entry &said = messages.entries().back();
    QCOMPARE(said.caption, QStringLiteral("Erro"));
    QCOMPARE(said.icon, MessageIcon::Error);
    // The error text starts with kFailed and a carriage return. The named file must appear
    // somewhere after that.
    QVERIFY2(said.text.startsWith(kFailed + QLatin1Char('\r')), qPrintable(said.text));
    QVERIFY2(said.text.contains(named), qPrintable(said.text));

    inst.closeDb(); // the old chart as another connection sees it
    QCOMPARE(chart(inst.db()), kOldChart);
    // The version stays at 3, so the next start offers the import again.
    QCOMPARE(versionInFile(dir), 3);
}

// A full database volume refuses every row after the first: the import stops there.
void TestChartImport::firstRefusedRowEndsTheImport()
{
    TestInstallation inst;
    installOldChart(inst, 3);
    const QString dir = inst.tabdefDir();
    writeNewChart(dir);
    // The refused account is the file's first row and is followed by 500 valid ones. The statement
    // count below shows that none of the 500 was tried.
    QList<Account> accounts{{QStringLiteral("ABCDEFGH"), QStringLiteral("9"), QStringLiteral("grupo longo")}};
    for (int n = 0; n < 500; ++n)
        accounts.append({QStringLiteral("A1"), QStringLiteral("2.%1").arg(n), QStringLiteral("conta")});
    writeAccounts(dir, accounts);
    RecordedMessages messages;
    messages.scriptAnswers({true});
    // Counting starts after installOldChart's inserts, so the difference covers only what run()
    // executed.
    const qint64 statementsBefore = inst.db().stats().statementsExecuted;
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Failed);
    // The two deletes and the three groups ran; the refused account (not counted) was the last.
    QCOMPARE(inst.db().stats().statementsExecuted - statementsBefore, qint64(5));
    const QString said = messages.entries().back().text;
    // The refused account is row 1 of the file, so the message counts file rows starting at 1.
    QVERIFY2(said.contains(QStringLiteral("ORBQZCONPLA2008.XML, linha 1:")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("plano de contas anterior continua")), qPrintable(said));
    inst.closeDb();
    QCOMPARE(chart(inst.db()), kOldChart);
    QCOMPARE(versionInFile(dir), 3);
}

// The chart is committed, then its version cannot be written (here a folder holds the file's name):
// the message says the chart is in and the next start offers the import again.
void TestChartImport::unwritableVersionIsSaidAfterTheCommit()
{
    TestInstallation inst;
    installOldChart(inst, 3);
    const QString dir = inst.tabdefDir();
    writeNewChart(dir);
    // The version file is replaced by a folder of the same name, so writing the version must fail
    // while the tables are still writable.
    QVERIFY(QFile::remove(dir + QStringLiteral("Vrs_plano_orbqz.xml")));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("Vrs_plano_orbqz.xml")));
    RecordedMessages messages;
    // import() is called directly, not run(). No offer is shown and no answer is scripted, so the
    // only message is the warning.
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).import(), ChartImport::Result::ImportedVersionNotRecorded);
    QCOMPARE(messages.entries().size(), std::size_t(1));
    const RecordedMessages::Entry &said = messages.entries().front();
    QCOMPARE(said.icon, MessageIcon::Warning);
    QVERIFY2(said.text.startsWith(QStringLiteral("O Plano de Contas foi importado, mas a versão não pôde ser registrada")),
             qPrintable(said.text));
    QVERIFY2(said.text.contains(QStringLiteral("Vrs_plano_orbqz.xml")), qPrintable(said.text));
    inst.closeDb();
    // Another connection sees the new chart, so the commit came before the failed write of the
    // version.
    QCOMPARE(chart(inst.db()), kNewChart);
}

// A version file emptied by an older build on a full disk records no version: the import is
// offered and writes it again.
void TestChartImport::damagedVersionFileOffersTheImport()
{
    TestInstallation inst;
    installOldChart(inst, ChartImport::kExpectedVersion);
    const QString dir = inst.tabdefDir();
    writeNewChart(dir);
    // Truncating the version file to zero bytes leaves a file that exists but holds no version,
    // although the tables match kExpectedVersion.
    QFile emptied(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
    QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    emptied.close();
    RecordedMessages messages;
    messages.scriptAnswers({true});
    QCOMPARE(ChartImport(inst.db(), inst.config(), messages).run(), ChartImport::Result::Imported);
    QCOMPARE(messages.texts(), (QStringList{kOffer, QStringLiteral("Importação Efetuada com Sucesso!!!")}));
    QCOMPARE(chart(inst.db()), kNewChart);
    // After the accepted import, the version is written again in full.
    QCOMPARE(versionInFile(dir), ChartImport::kExpectedVersion);
}

// Runs the slots under a core application with no GUI.
QTEST_GUILESS_MAIN(TestChartImport)
#include "tst_chartimport.moc"
