// "Obrigações Financeiras ", "Disponibilidades", "Incentivos Fiscais", "Garantias e
// Contragarantias" and "Meta Fiscal da LDO": files of the manual-entry windows and of other
// modules, and the database, against small real installations.
#include "section_harness.h"

#include "shell/error.h"

#include <QDate>
#include <QFile>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

namespace {

// One row of the guarantees file: an entity, an item code and its amounts by bimester.
struct Guarantee {
    int entity;
    QString code;
    QList<double> amounts; // of the bimesters 1, 2, ...
};

// Writes a data packet with Entidade, Codigo, Descricao and Valor1 to Valor6, always with six
// amounts and the same description on each row.
void writeGuarantees(const QString &path, const QList<Guarantee> &rows)
{
    std::vector<FieldDef> fields{FieldDef::of("Entidade", FieldKind::Int32), FieldDef::string("Codigo", 10),
                                 FieldDef::string("Descricao", 100)};
    for (int b = 1; b <= 6; ++b)
        fields.push_back(FieldDef::of(QStringLiteral("Valor%1").arg(b), FieldKind::Float));
    Dataset table(fields);
    for (const Guarantee &g : rows) {
        std::vector<QVariant> values{g.entity, g.code, QStringLiteral("Garantia")};
        for (int b = 0; b < 6; ++b)
            values.push_back(g.amounts.value(b));
        table.appendStoredRow(values);
    }
    table.saveToFile(path);
}

// Fixed rows for entities 1 and 2, each with items 1.10 and 1.21. Each value encodes its entity
// and item, so a result shows which row it came from.
void writeObligations(const QString &path)
{
    Dataset table({FieldDef::of("Entidade", FieldKind::Int32), FieldDef::string("Tipo", 15), FieldDef::string("nome", 50),
                   FieldDef::of("valor", FieldKind::Float)});
    table.appendStoredRow({1, QStringLiteral("1.10"), QStringLiteral("Depósitos"), 11.0});
    table.appendStoredRow({1, QStringLiteral("1.21"), QStringLiteral("Do Exercício"), 12.0});
    table.appendStoredRow({2, QStringLiteral("1.10"), QStringLiteral("Depósitos"), 21.0});
    table.appendStoredRow({2, QStringLiteral("1.21"), QStringLiteral("Do Exercício"), 22.0});
    table.saveToFile(path);
}

// Writes one row per (COD, target) pair. The target goes into VANO4, and every other figure is
// 1000 plus its position, so reading a wrong column would show as a figure over 1000.
void writeFiscalTargets(const QString &path, const QList<QPair<int, double>> &rows)
{
    std::vector<FieldDef> fields{FieldDef::of("COD", FieldKind::Int32), FieldDef::string("ESP", 50)};
    for (const char *name : {"VANO1", "VANO2", "VPER1", "VANO3", "VPER2", "VANO4", "VPER3", "VANO5", "VPER4", "VANO6", "VPER5"})
        fields.push_back(FieldDef::of(QString::fromLatin1(name), FieldKind::Float));
    fields.push_back(FieldDef::of("ANO", FieldKind::Int32));
    fields.push_back(FieldDef::string("SQL", 256));
    fields.push_back(FieldDef::string("TOT", 256));
    Dataset table(fields);
    for (const auto &[code, target] : rows) {
        std::vector<QVariant> values{code, QStringLiteral("Meta")};
        for (int i = 0; i < 11; ++i)
            values.push_back(i == 5 ? target : 1000.0 + i); // VANO4 is the sixth figure
        // ANO is always 2024 here, whatever the installation's year.
        values.push_back(2024);
        values.push_back(QString());
        values.push_back(QString());
        table.appendStoredRow(values);
    }
    table.saveToFile(path);
}

// The section name shared by every guarantee case.
const QString kGuarantees = QStringLiteral("Garantias e Contragarantias");

} // namespace

class TestManualCash : public QObject {
    Q_OBJECT

private slots:
    void guarantees_data();
    void guarantees();
    void guaranteesWithoutFile();
    void damagedGuaranteesFileEndsTheRun_data();
    void damagedGuaranteesFileEndsTheRun();
    void obligations_data();
    void obligations();
    void cashBalances_data();
    void cashBalances();
    void taxIncentives_data();
    void taxIncentives();
    void fiscalTargets_data();
    void fiscalTargets();
};

// ---------------------------------------------------------------- guarantees

void TestManualCash::guarantees_data()
{
    // Entity 0 asks for all entities. For entity 3, item 1.21, bimester 2, Valor2 = 1000 is halved
    // to 500 for each of the two months.
    QTest::addColumn<int>("entity");
    QTest::addColumn<int>("bimester");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");

    // The bimester's amount, half in each month.
    QTest::newRow("second bimester, split") << 3 << 2 << "1.21" << "500.00";
    // Bimester 1 reads Valor1 = 300, which gives 150 per month.
    QTest::newRow("first bimester of the item") << 3 << 1 << "1.21" << "150.00";
    // Entity 4's Valor2 = 400 gives 200 per month.
    QTest::newRow("another entity") << 4 << 2 << "1.21" << "200.00";
    QTest::newRow("all entities: no guarantees of their own") << 0 << 2 << "1.21" << "0.00";
    // An item or entity with no row, or entity 0, gives 0.00 in both months rather than an empty
    // list.
    QTest::newRow("item not typed") << 3 << 2 << "1.99" << "0.00";
    QTest::newRow("entity without rows") << 5 << 2 << "1.21" << "0.00";
}

void TestManualCash::guarantees()
{
    QFETCH(int, entity);
    QFETCH(int, bimester);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    TestInstallation installation;
    // Entity 3 also has item 1.11, whose amounts must not leak into 1.21.
    writeGuarantees(installation.dataDir() + "ORBQZ_GARANTIA2008.XML",
                    {{3, "1.11", {0, 10}}, {4, "1.21", {0, 400}}, {3, "1.21", {300, 1000}}});
    SectionHarness harness(installation);
    const QString figure = "valor_realizado=" + expected;
    // Two identical figures are expected, one per month of the bimester.
    QCOMPARE(harness.run({kGuarantees, "Garantias", "", "", "", item, "1"}, bimester, entity), (QStringList{figure, figure}));
}

void TestManualCash::guaranteesWithoutFile()
{
    TestInstallation installation;
    SectionHarness harness(installation);
    // With no file, both months read 0.00.
    QCOMPARE(harness.run({kGuarantees, "Garantias", "", "", "", "1.21", "1"}, 2, 3),
             (QStringList{"valor_realizado=0.00", "valor_realizado=0.00"}));
}

void TestManualCash::damagedGuaranteesFileEndsTheRun_data()
{
    // content is written as the file's raw bytes. named is a field the error must mention besides
    // the path.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");

    QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>")
                               << "";
    QTest::newRow("not a data packet") << QByteArray("Entidade;Codigo;Valor1\n3;1.21;1000\n") << "";
    // A packet without Valor6: the table cannot be loaded.
    QTest::newRow("a field missing")
        << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"Entidade\" fieldtype=\"i4\"/><FIELD attrname=\"Codigo\" fieldtype=\"string\" WIDTH=\"10\"/>"
                      "<FIELD attrname=\"Descricao\" fieldtype=\"string\" WIDTH=\"100\"/><FIELD attrname=\"Valor1\" fieldtype=\"r8\"/>"
                      "<FIELD attrname=\"Valor2\" fieldtype=\"r8\"/><FIELD attrname=\"Valor3\" fieldtype=\"r8\"/>"
                      "<FIELD attrname=\"Valor4\" fieldtype=\"r8\"/><FIELD attrname=\"Valor5\" fieldtype=\"r8\"/>"
                      "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW Entidade=\"3\" Codigo=\"1.21\" Valor2=\"1000\"/></ROWDATA></DATAPACKET>")
        << "Valor6";
}

void TestManualCash::damagedGuaranteesFileEndsTheRun()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    TestInstallation installation;
    // The name is spelt in mixed case, and the error must still quote this exact path.
    const QString path = installation.dataDir() + "ORBQZ_Garantia2008.xml";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    SectionHarness harness(installation);
    try {
        harness.run({kGuarantees, "Garantias", "", "", "", "1.21", "1"}, 2, 3);
        QFAIL("a damaged guarantees file was read");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
    }
    // No item may be added when the file cannot be read.
    QCOMPARE(harness.conta().periodicidade.count(), 0);
}

// ---------------------------------------------------------------- obligations

void TestManualCash::obligations_data()
{
    QTest::addColumn<QString>("cadastro");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("expected");

    // This cadastro keeps its trailing blank. Without the blank the section writes nothing.
    const QString cadastro = QStringLiteral("Obrigações Financeiras ");
    // Entity 1's rows come first in the file: 1.10 = 11, 1.21 = 12; entity 2: 21, 22.
    QTest::newRow("all entities: the first entity's row, not the sum") << cadastro << true << 0 << "1.10" << QStringList{"valor_processado=11.00"};
    QTest::newRow("an entity's own row") << cadastro << true << 2 << "1.21" << QStringList{"valor_processado=22.00"};
    // A missing entity, an unknown item, an item given as a prefix of another, or a missing file
    // all give 0.00.
    QTest::newRow("entity without rows") << cadastro << true << 3 << "1.10" << QStringList{"valor_processado=0.00"};
    QTest::newRow("item not in the file") << cadastro << true << 2 << "1.30" << QStringList{"valor_processado=0.00"};
    QTest::newRow("item compared exactly") << cadastro << true << 2 << "1.1" << QStringList{"valor_processado=0.00"};
    QTest::newRow("no file") << cadastro << false << 2 << "1.21" << QStringList{"valor_processado=0.00"};
    QTest::newRow("cadastro without its trailing blank") << "Obrigações Financeiras" << true << 2 << "1.21" << QStringList{};
}

void TestManualCash::obligations()
{
    QFETCH(QString, cadastro);
    QFETCH(bool, withFile);
    QFETCH(int, entity);
    QFETCH(QString, item);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    // The window's spelling of the name; the section asks for ".XML".
    if (withFile)
        writeObligations(installation.dataDir() + "ORBQZ_Obrig2008.xml");
    SectionHarness harness(installation);
    // Bimester 4. Obligations give a single figure.
    QCOMPARE(harness.run({cadastro, "Obrigações", "", "", "", item, "1"}, 4, entity), expected);
}

// ---------------------------------------------------------------- cash balances

// Chart lines and cash-book accounts under them: two lines over the same accounts (3111), funds
// under 3112, and two lines (3113, 3121) whose balances happen to be equal in the first bimester.
static void addCash(Database &db, int y)
{
    for (const char *balco : {"3111001", "3111002", "3112001", "3113001", "3121001", "3110001"})
        insertRow(db, QStringLiteral("CONPLA"), {{"BALCO", balco}});
    // Adds a DESCON account with its number, BALCO, TIPO (CC or FU) and entity.
    auto account = [&db](int conta, const QString &balco, const QString &tipo, int entity) {
        insertRow(db, QStringLiteral("DESCON"), {{"CONTA", conta}, {"BALCO", balco}, {"TIPO", tipo}, {"EMPRESA", entity}});
    };
    account(1, "311101", "CC", 1);
    account(2, "311201", "FU", 1);
    account(3, "312101", "CC", 1);
    account(4, "311301", "CC", 1);
    account(5, "311102", "CC", 2);
    // Adds a cash-book movement. As the expected values show, a balance is the credits minus the
    // debits.
    auto movement = [&db](int conta, const QDate &date, double credit, double debit) {
        insertRow(db, QStringLiteral("ORDCAI"), {{"CONTA", conta}, {"DTLAN", date}, {"CREDI", credit}, {"DEBIT", debit}});
    };
    movement(1, QDate(y, 1, 10), 100, 0);
    movement(1, QDate(y, 2, 10), 0, 30);
    movement(1, QDate(y, 3, 10), 5, 0);
    // Last December's 777 falls before January and never counts.
    movement(1, QDate(y - 1, 12, 10), 777, 0);
    movement(2, QDate(y, 1, 10), 9, 0);
    movement(3, QDate(y, 2, 10), 40, 0);
    movement(4, QDate(y, 1, 10), 40, 0);
    movement(4, QDate(y, 4, 10), 1, 0);
    // Account 5 is entity 2's only account, with 1000 in January.
    movement(5, QDate(y, 1, 10), 1000, 0);
}

void TestManualCash::cashBalances_data()
{
    QTest::addColumn<QString>("contaId");
    QTest::addColumn<int>("bimester");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("expected");

    // 3633 reads account 1: 100 - 30 = 70 in bimester 1, counted once although two chart lines
    // reach it.
    QTest::newRow("two lines over the same accounts: once") << "3633" << 1 << 1 << "70.00";
    // Bimester 2 runs on to April and adds March's 5, giving 75.
    QTest::newRow("from January to the second month") << "3633" << 2 << 1 << "75.00";
    // All entities adds account 5, giving 70 + 1000 = 1070.
    QTest::newRow("all entities") << "3633" << 1 << 0 << "1070.00";
    QTest::newRow("another entity") << "3633" << 1 << 2 << "1000.00";
    // 3635 and 3637 both give account 2's funds, 9.
    QTest::newRow("3635") << "3635" << 1 << 1 << "9.00";
    QTest::newRow("3637 funds under any line") << "3637" << 1 << 1 << "9.00";
    // Accounts 3 and 4 both stand at 40 in bimester 1, and 40 is expected, not 80. By bimester 2
    // account 4 has gained April's 1, so the total is 40 + 41 = 81.
    QTest::newRow("3638 equal balances counted once") << "3638" << 1 << 1 << "40.00";
    QTest::newRow("3638 different balances") << "3638" << 2 << 1 << "81.00";
    QTest::newRow("3639 without lines") << "3639" << 1 << 1 << "0.00";
    // 3639, 3641, 3642 and ids outside the table all yield a line of 0.00, not an empty list.
    QTest::newRow("3641 never") << "3641" << 6 << 0 << "0.00";
    QTest::newRow("3642 never") << "3642" << 6 << 0 << "0.00";
    QTest::newRow("an id outside the table") << "3634" << 6 << 0 << "0.00";
}

void TestManualCash::cashBalances()
{
    QFETCH(QString, contaId);
    QFETCH(int, bimester);
    QFETCH(int, entity);
    QFETCH(QString, expected);
    TestInstallation installation;
    addCash(installation.db(), installation.year());
    SectionHarness harness(installation);
    // One figure per run, with the account id in the seventh field.
    QCOMPARE(harness.run({"Disponibilidades", "Caixa", "", "", "", "1.1", contaId}, bimester, entity),
             QStringList{"valor_realizado=" + expected});
}

// ---------------------------------------------------------------- tax incentives

void TestManualCash::taxIncentives_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");

    // The appropriation is 800, and decree D7 adds 50 in February, so updated reads 800 then 850.
    // January's liquidation of 90 is liquidated, and February's -15 becomes the annulled figure.
    QTest::newRow("updated and liquidated") << "Incentivos Fiscais - Atualizada e Liquidada" << 1
        << QStringList{"valor_atualizado=800.00 valor_liquidado=90.00", "valor_atualizado=850.00 valor_liquidado=0.00"};
    // The annulled option matches only as spelt here, trailing blank included. Unlike education's,
    // its annulled figure comes out positive: 15.
    QTest::newRow("annulled, positive") << "Incetivo Fiscal - Anulado " << 1
                                        << QStringList{"valor_anulado=0.00", "valor_anulado=15.00"};
    QTest::newRow("annulled spelt right: no match") << "Incentivo Fiscal - Anulado " << 1 << QStringList{};
    QTest::newRow("annulled without the blank: no match") << "Incetivo Fiscal - Anulado" << 1 << QStringList{};
    // The budget is 800 for entity 1. Entity 2 gets 0.00, not an empty list.
    QTest::newRow("budget") << "Orçamento de Incentivos Fiscais " << 1 << QStringList{"valor_orcado=800.00"};
    QTest::newRow("budget of another entity") << "Orçamento de Incentivos Fiscais " << 2 << QStringList{"valor_orcado=0.00"};
}

void TestManualCash::taxIncentives()
{
    QFETCH(QString, opcao);
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", 70}, {"GRUPO_ORB", "I1"}, {"COD_ORB", "5.1"}, {"EMPRESA", 1}, {"DOTAC", 800}});
    insertRow(db, QStringLiteral("DESORC"), {{"FICHA", 70}, {"DOTAC", 800}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("CADDECRETO"), {{"DECRETO", "D7"}, {"DTLAN", QDate(y, 2, 29)}});
    insertRow(db, QStringLiteral("DESALD"), {{"FICHA", 70}, {"DECRETO", "D7"}, {"VALOR", 50}});
    insertRow(db, QStringLiteral("DESPES"), {{"PKEMP", 700}, {"FICHA", 70}, {"VADEM", 500}, {"DATAE", QDateTime(QDate(y, 1, 2), QTime())}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 700}, {"VALOR", 90}, {"DATAE", QDate(y, 1, 20)}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 700}, {"VALOR", -15}, {"DATAE", QDate(y, 2, 20)}});
    SectionHarness harness(installation);
    // Group I1 is in the fifth field and code 5.1 in the sixth. Every row runs bimester 1.
    QCOMPARE(harness.run({"Incentivos Fiscais", opcao, "", "", "I1", "5.1", "1"}, 1, entity), expected);
}

// ---------------------------------------------------------------- fiscal targets

void TestManualCash::fiscalTargets_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("expected");

    // VANO4 of code 5 = 100, 13 = 20, 6 = 7, 14 = 3, and of the other codes 900.
    QTest::newRow("nominal 5 + 13, primary 6 + 14") << true << QList<int>{1, 5, 6, 13, 14} << "valor_nominal=120.00 valor_primario=10.00";
    // With code 14 absent, primary is 7 + 0 = 7.
    QTest::newRow("code 14 missing contributes 0") << true << QList<int>{1, 5, 6, 13} << "valor_nominal=120.00 valor_primario=7.00";
    // With code 5 absent, nominal is 0 + 20 = 20. The codes need not be in any order.
    QTest::newRow("code 5 missing contributes 0") << true << QList<int>{13, 6, 14} << "valor_nominal=20.00 valor_primario=10.00";
    QTest::newRow("no file") << false << QList<int>{} << "valor_nominal=0.00 valor_primario=0.00";
}

void TestManualCash::fiscalTargets()
{
    QFETCH(bool, withFile);
    QFETCH(QList<int>, codes);
    QFETCH(QString, expected);
    TestInstallation installation;
    if (withFile) {
        const QHash<int, double> targets{{5, 100}, {13, 20}, {6, 7}, {14, 3}};
        QList<QPair<int, double>> rows;
        for (int code : codes)
            rows.append({code, targets.value(code, 900)});
        writeFiscalTargets(installation.dataDir() + "ldocompara.xml", rows);
    }
    SectionHarness harness(installation);
    // Bimester 5 for entity 1, giving one line with both figures.
    QCOMPARE(harness.run({"Meta Fiscal da LDO", "Metas", "", "", "", "1", "1"}, 5, 1), QStringList{expected});
}

// Runs the cases under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestManualCash)
#include "tst_manual_cash.moc"
