// "Dívidas Realizadas", "Dívidas Amortizadas", "Dívida Ativa" and "Operação de Crédito" against
// small real databases.
#include "section_harness.h"

#include <QDate>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

// Each _data slot lists rows and its test slot runs once per row, each time with a fresh
// TestInstallation, so no case sees another case's rows.
class TestDebt : public QObject {
    Q_OBJECT

private slots:
    void realized_data();
    void realized();
    void amortized_data();
    void amortized();
    void additionalCredit_data();
    void additionalCredit();
    void activeDebt_data();
    void activeDebt();
    void creditOperationsIgnoreTheEntity_data();
    void creditOperationsIgnoreTheEntity();
};

// ---------------------------------------------------------------- realized debt

static void addLedger(Database &db, const QString &balco, const QDate &date, double credit, double debit, int entity)
{
    // CONDIA has no defaults in requiredColumns, so only these five columns are set.
    insertRow(db, QStringLiteral("CONDIA"),
              {{"BALCO", balco}, {"DATAE", date}, {"CREDI", credit}, {"DEBIT", debit}, {"EMPRESA", entity}});
}

void TestDebt::realized_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("expected");

    // Entity 1's 341101 rows inside the bimester give 100 − 20 + 0 − 0 = 80; the row of the
    // earlier year and the March row fall outside.
    QTest::newRow("1.200 credits minus debits") << "1.200" << 1 << "80.00";
    // With entity 0, entity 2's 1000 is added: 80 + 1000 = 1080.
    QTest::newRow("1.200 all entities") << "1.200" << 0 << "1080.00";
    QTest::newRow("1.300") << "1.300" << 1 << "50.00";
    // Only the 342101 row counts: its credit of 10.
    QTest::newRow("1.502 only 342101") << "1.502" << 1 << "10.00";
    // 342103's credit of 40 minus its debit of 5 gives 35; 342101 and 342102 are left out.
    QTest::newRow("1.503 without 342101 and 342102") << "1.503" << 1 << "35.00";
    QTest::newRow("1.504 only 342102") << "1.504" << 1 << "20.00";
    QTest::newRow("1.700") << "1.700" << 1 << "7.00";
    // Items without a ledger condition report 0, though the ledger holds movements of the bimester.
    QTest::newRow("1.100") << "1.100" << 1 << "0.00";
    QTest::newRow("1.400") << "1.400" << 1 << "0.00";
    QTest::newRow("1.501") << "1.501" << 1 << "0.00";
    QTest::newRow("1.600") << "1.600" << 1 << "0.00";
    // An unknown item still writes one periodicidade with 0.00 rather than none.
    QTest::newRow("unknown item") << "9.999" << 1 << "0.00";
}

void TestDebt::realized()
{
    QFETCH(QString, item);
    QFETCH(int, entity);
    QFETCH(QString, expected);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    // Bimester 1 covers January and February of the installation's year.
    addLedger(db, "341101", QDate(y, 1, 10), 100, 20, 1);
    // A movement of zero inside the bimester, which changes no sum.
    addLedger(db, "341101", QDate(y, 2, 10), 0, 0, 1);
    addLedger(db, "341101", QDate(y, 1, 12), 1000, 0, 2);
    addLedger(db, "341101", QDate(y - 1, 1, 10), 500, 0, 1); // earlier year
    addLedger(db, "341101", QDate(y, 3, 1), 500, 0, 1);      // after the bimester
    addLedger(db, "342401", QDate(y, 2, 29), 50, 0, 1);
    addLedger(db, "342101", QDate(y, 1, 5), 10, 0, 1);
    addLedger(db, "342102", QDate(y, 2, 5), 20, 0, 1);
    addLedger(db, "342103", QDate(y, 1, 7), 40, 5, 1);
    addLedger(db, "342201", QDate(y, 2, 1), 7, 0, 1);
    SectionHarness harness(installation);
    // The fields are cadastro, opcao, opcaoId, tipoId, group, value and contaId; the item goes in
    // as the conta value and the group stays empty.
    QCOMPARE(harness.run({"Dívidas Realizadas", "Qualquer", "", "", "", item, "1"}, 1, entity),
             QStringList{"valor_realizado=" + expected});
}

// ---------------------------------------------------------------- amortized debt

// Group "D1", account "2.2": a line with an initial appropriation (entity 1) and a line opened by
// additional credit (DOTAC 0), each with commitments, annulments and liquidations.
static void addAmortization(Database &db, int y)
{
    // Ficha 31 carries an appropriation of 500 in both DESDIS and DESORC, which the budget case
    // reports as 500.00.
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", 31}, {"GRUPO_ORB", "D1"}, {"COD_ORB", "2.2"}, {"EMPRESA", 1}, {"DOTAC", 500}});
    insertRow(db, QStringLiteral("DESORC"), {{"FICHA", 31}, {"DOTAC", 500}, {"EMPRESA", 1}});
    // Ficha 32 with DOTAC 0 is the additional-credit line; its 999 commitment and liquidation must
    // appear in no amortized figure.
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", 32}, {"GRUPO_ORB", "D1"}, {"COD_ORB", "2.2"}, {"EMPRESA", 1}, {"DOTAC", 0}});
    // DESPES rows get their NEMPG, TPEM, CODIF and link columns from requiredColumns; DATAE is
    // stored as a date-time at midnight.
    auto commitment = [&db](int pkemp, int ficha, double amount, const QDate &date) {
        insertRow(db, QStringLiteral("DESPES"),
                  {{"PKEMP", pkemp}, {"FICHA", ficha}, {"VADEM", amount}, {"DATAE", QDateTime(date, QTime())}});
    };
    commitment(310, 31, 400, QDate(y, 1, 5));
    // A negative commitment is an annulment: the realized case sums only the 400, and the annulled
    // case reports it as a positive 50.
    commitment(311, 31, -50, QDate(y, 2, 8));
    commitment(312, 31, 100, QDate(y, 3, 1)); // after the bimester
    commitment(320, 32, 999, QDate(y, 1, 5)); // additional-credit line: never here
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 310}, {"VALOR", 150}, {"DATAE", QDate(y, 2, 1)}});
    // The negative liquidation becomes valor_anulado=20.00, while the 150 one is valor_liquidado.
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 310}, {"VALOR", -20}, {"DATAE", QDate(y, 2, 2)}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 320}, {"VALOR", 999}, {"DATAE", QDate(y, 2, 2)}});
}

void TestDebt::amortized_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("opcaoId");
    QTest::addColumn<QStringList>("expected");

    // Only commitments and liquidations of the bimester count: 400 and 150; the March commitment
    // of 100 is later.
    QTest::newRow("realized") << "Dívidas Amortizadas Realizada" << "" << QStringList{"valor_empenhado=400.00 valor_liquidado=150.00"};
    QTest::newRow("annulled, positive") << "Dívida Amortizada - Anulada" << "" << QStringList{"valor_cancelado=50.00 valor_anulado=20.00"};
    QTest::newRow("budget by the id") << "Orçado" << "orcado" << QStringList{"valor_orcado=500.00"};
    // A matching name and the budget id each add a periodicidade, the named one first.
    QTest::newRow("a name and the budget id: both") << "Dívidas Amortizadas Realizada" << "orcado"
        << QStringList{"valor_empenhado=400.00 valor_liquidado=150.00", "valor_orcado=500.00"};
    // Neither the name nor the id "realizado" matches, so no periodicidade is written.
    QTest::newRow("no name, no id") << "Dívidas Amortizadas" << "realizado" << QStringList{};
}

void TestDebt::amortized()
{
    QFETCH(QString, opcao);
    QFETCH(QString, opcaoId);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    addAmortization(installation.db(), installation.year());
    SectionHarness harness(installation);
    // Group "D1" and value "2.2" select the lines added by addAmortization, for bimester 1 and
    // entity 1.
    QCOMPARE(harness.run({"Dívidas Amortizadas", opcao, opcaoId, "", "D1", "2.2", "1"}, 1, 1), expected);
}

void TestDebt::additionalCredit_data()
{
    // The lists give the TOTOR of RECDIS additional-credit rows for entities 1 and 2.
    QTest::addColumn<QList<double>>("creditsOfEntity1");
    QTest::addColumn<QList<double>>("creditsOfEntity2");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("expected");

    // Every payment of the line held in the database counts, whatever its date: 250 + 50.
    QTest::newRow("credits budgeted") << QList<double>{100} << QList<double>{} << 1 << "300.00";
    // Credits totalling 0 report nothing of the payments, as if there were no credits at all.
    QTest::newRow("credits sum to exactly 0") << QList<double>{100, -100} << QList<double>{} << 1 << "0.00";
    QTest::newRow("no credits at all") << QList<double>{} << QList<double>{} << 1 << "0.00";
    QTest::newRow("credits of another entity only") << QList<double>{} << QList<double>{100} << 1 << "0.00";
    // Entity 0 counts entity 2's credit, so the 300 of payments is reported.
    QTest::newRow("all entities") << QList<double>{} << QList<double>{100} << 0 << "300.00";
}

void TestDebt::additionalCredit()
{
    QFETCH(QList<double>, creditsOfEntity1);
    QFETCH(QList<double>, creditsOfEntity2);
    QFETCH(int, entity);
    QFETCH(QString, expected);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    // Ficha 30 has DOTAC 0, so it is a line opened by additional credit, under group D1 and code
    // 2.1.
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", 30}, {"GRUPO_ORB", "D1"}, {"COD_ORB", "2.1"}, {"EMPRESA", 1}, {"DOTAC", 0}});
    insertRow(db, QStringLiteral("DESPES"), {{"PKEMP", 300}, {"FICHA", 30}, {"VADEM", 300}, {"DATAE", QDateTime(QDate(y, 1, 5), QTime())}});
    insertRow(db, QStringLiteral("DESPAG"), {{"PKEMP", 300}, {"FICHA", 30}, {"VAPAG", 250}, {"DTPAG", QDate(y, 6, 1)}});
    insertRow(db, QStringLiteral("DESPAG"), {{"PKEMP", 300}, {"FICHA", 30}, {"VAPAG", 50}, {"DTPAG", QDate(y - 1, 12, 1)}});
    // ficha is increased before use, so codes alternate by parity: 901 takes "8.1.16.00.00" (901 %
    // 2 = 1) and 902 takes "2.1.15.00.00".
    int ficha = 900;
    const QStringList codes{"2.1.15.00.00", "8.1.16.00.00"};
    for (double credit : creditsOfEntity1)
        insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", ++ficha}, {"BALCO_ORB", codes[ficha % 2]}, {"TOTOR", credit}, {"EMPRESA", 1}});
    for (double credit : creditsOfEntity2)
        insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", ++ficha}, {"BALCO_ORB", codes[ficha % 2]}, {"TOTOR", credit}, {"EMPRESA", 2}});
    // A budgeted line of another court account is no additional credit.
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 999}, {"BALCO_ORB", "2.1.17.00.00"}, {"TOTOR", 5000}, {"EMPRESA", 1}});
    SectionHarness harness(installation);
    // The opcao name selects the additional-credit figure among the amortized-debt options.
    QCOMPARE(harness.run({"Dívidas Amortizadas", "Dívidas Amortizadas Crédito Adicional", "", "", "D1", "2.1", "1"}, 1, entity),
             QStringList{"valor_creditoadicional=" + expected});
}

// ---------------------------------------------------------------- active debt

void TestDebt::activeDebt_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");

    // February holds only a reversal: a negative cancellation.
    QTest::newRow("collection per month") << "Dívida Ativa - Recebimento" << "3.1" << 1
        << QStringList{"valor_recebimento=100.00 valor_cancelado=-30.00", "valor_recebimento=0.00 valor_cancelado=-5.00"};
    // Entity 2 has no receipts of ficha 40, yet both months are still written, with zeros.
    QTest::newRow("collection of another entity") << "Dívida Ativa - Recebimento" << "3.1" << 2
        << QStringList{"valor_recebimento=0.00 valor_cancelado=0.00", "valor_recebimento=0.00 valor_cancelado=0.00"};
    QTest::newRow("registered 1.100") << "Dívida Ativa - Inscrita do Exercício Anterior" << "1.100" << 1
        << QStringList{"valor_inscritoexercicio=150.00"};
    QTest::newRow("registered 1.100, all entities") << "Dívida Ativa - Inscrita do Exercício Anterior" << "1.100" << 0
        << QStringList{"valor_inscritoexercicio=1150.00"};
    QTest::newRow("registered 1.200") << "Dívida Ativa - Inscrita do Exercício Anterior" << "1.200" << 1
        << QStringList{"valor_inscritoexercicio=20.00"};
    // Item 1.300 reports 0.00 although ficha 45 holds 3 under 193300000.
    QTest::newRow("registered, another item") << "Dívida Ativa - Inscrita do Exercício Anterior" << "1.300" << 1
        << QStringList{"valor_inscritoexercicio=0.00"};
}

void TestDebt::activeDebt()
{
    QFETCH(QString, opcao);
    QFETCH(QString, item);
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    // Ficha 40 under group A1 and code 3.1 holds the receipts that the collection case reads.
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 40}, {"GRUPO_ORB", "A1"}, {"COD_ORB", "3.1"}, {"EMPRESA", 1}});
    // January holds +100 and −30, so its period is 100.00 received and −30.00 cancelled; positive
    // and negative amounts go to separate fields.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 40}, {"DTLAN", QDate(y, 1, 10)}, {"VAREC", 100}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 40}, {"DTLAN", QDate(y, 1, 31)}, {"VAREC", -30}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 40}, {"DTLAN", QDate(y, 2, 1)}, {"VAREC", -5}});
    // A receipt of the year before, outside the bimester.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 40}, {"DTLAN", QDate(y - 1, 1, 10)}, {"VAREC", 700}});
    // Item 1.100 sums 193100000 and 793100000 for entity 1: 100 + 50 = 150, and with entity 0 the
    // 1000 of entity 2 makes 1150; item 1.200 takes 193200000's 20.
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 41}, {"BALCO_ORB", "193100000"}, {"TOTOR", 100}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 42}, {"BALCO_ORB", "793100000"}, {"TOTOR", 50}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 43}, {"BALCO_ORB", "193200000"}, {"TOTOR", 20}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 44}, {"BALCO_ORB", "193100000"}, {"TOTOR", 1000}, {"EMPRESA", 2}});
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 45}, {"BALCO_ORB", "193300000"}, {"TOTOR", 3}, {"EMPRESA", 1}});
    SectionHarness harness(installation);
    QCOMPARE(harness.run({"Dívida Ativa", opcao, "", "", "A1", item, "1"}, 1, entity), expected);
}

// ---------------------------------------------------------------- credit operations

void TestDebt::creditOperationsIgnoreTheEntity_data()
{
    QTest::addColumn<int>("entity");
    QTest::newRow("all entities") << 0;
    // The line belongs to entity 2, yet entity 1 gets the same figure as entity 0.
    QTest::newRow("an entity without lines") << 1;
}

void TestDebt::creditOperationsIgnoreTheEntity()
{
    QFETCH(int, entity);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 50}, {"GRUPO_ORB", "O1"}, {"COD_ORB", "4.1"}, {"EMPRESA", 2}});
    // By the date the money came in, both signs.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 50}, {"DTLAN", QDate(y, 1, 5)}, {"DTREC", QDate(y, 3, 1)}, {"VAREC", 100}});
    // DTLAN is in March but DTREC in February, so this 200 counts.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 50}, {"DTLAN", QDate(y, 3, 5)}, {"DTREC", QDate(y, 2, 1)}, {"VAREC", 200}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 50}, {"DTLAN", QDate(y, 1, 5)}, {"DTREC", QDate(y, 1, 9)}, {"VAREC", -20}});
    SectionHarness harness(installation);
    // 200 − 20 = 180: the February row and the January negative row, both chosen by DTREC.
    QCOMPARE(harness.run({"Operação de Crédito", "Qualquer", "", "", "O1", "4.1", "1"}, 1, entity),
             QStringList{"valor_realizado=180.00"});
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TestDebt)
#include "tst_debt.moc"
