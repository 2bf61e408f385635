// "Restos à Pagar" against small real databases: the payment groups of "Baixa" and their classes,
// the cancellations by month, the amounts registered in FRESPA, and codes compared without dots.
#include "section_harness.h"

#include <QDate>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

namespace {

// Section name of every account built here; kBaixa is the option whose figures classify payment
// groups.
const QString kCadastro = QStringLiteral("Restos à Pagar");
const QString kBaixa = QStringLiteral("Restos à Pagar Realizado - Baixa");

// The template writes the codes with dots; DESPES stores them without.
Account unpaidAccount(const QString &opcao)
{
    // Group 1.2.3 and value 4.5.6 are dotted, while addCommitment stores GRUPO_ORB 123 and COD_ORB
    // 456, so every match here depends on comparing the codes with the dots removed.
    return {kCadastro, opcao, "", "", "1.2.3", "4.5.6", "1"};
}

// Date-times for the DATAE and DTLIQ columns of DESPES; the other tables are given plain QDate
// values.
QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime());
}

// A DESDIS budget line of the given entity; the default BALCO 321101 makes it an unpaid-commitment
// line, while 331101 in the Baixa scenario keeps its line out.
void addLine(Database &db, int ficha, int entity, const QString &balco = QStringLiteral("321101"))
{
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", ficha}, {"BALCO", balco}, {"EMPRESA", entity}, {"EXTRA", "S"}});
}

// more is taken by value and filled with the fixed columns, so callers can add extras such as
// DTLIQ, PKEMPA or TPEM, but a key they share with the fixed columns is replaced by the fixed
// value.
void addCommitment(Database &db, int pkemp, int ficha, double amount, const QDateTime &date, QVariantMap more = {})
{
    more.insert({{"PKEMP", pkemp}, {"FICHA", ficha}, {"VADEM", amount}, {"DATAE", date},
                 {"GRUPO_ORB", "123"}, {"COD_ORB", "456"}});
    insertRow(db, QStringLiteral("DESPES"), more);
}

// A DESLIQ liquidation of a commitment; numsub ties it to a sub-commitment, and a payment is
// classed only by liquidations of its own numsub.
void addLiquidation(Database &db, int pkemp, int numsub, double amount, const QDate &date)
{
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", pkemp}, {"NUMSUB", numsub}, {"VALOR", amount}, {"DATAE", date}});
}

// A DESPAG payment; ficha is the line it is paid from, and numsub the sub-commitment it belongs
// to.
void addPayment(Database &db, int pkemp, int numsub, int ficha, double amount, const QDate &date)
{
    insertRow(db, QStringLiteral("DESPAG"), {{"PKEMP", pkemp}, {"NUMSUB", numsub}, {"FICHA", ficha}, {"VAPAG", amount}, {"DTPAG", date}});
}

// A FRESPA registration keyed by PKEMP; the caller's columns are copied so that PKEMP can be
// added.
void addRegistration(Database &db, int pkemp, const QVariantMap &columns)
{
    QVariantMap all = columns;
    all.insert("PKEMP", pkemp);
    insertRow(db, QStringLiteral("FRESPA"), all);
}

} // namespace

// Tests of the unpaid-commitment options: each one seeds a fresh TestInstallation with the helpers
// above and runs a single account through SectionHarness for a bimester and an entity.
class TestUnpaid : public QObject {
    Q_OBJECT

private slots:
    void paymentGroupClasses_data();
    void paymentGroupClasses();
    void paymentsAndCancellationsByMonth_data();
    void paymentsAndCancellationsByMonth();
    void statementsDoNotGrowWithPayments();
    void codesComparedWithoutDots_data();
    void codesComparedWithoutDots();
    void registeredThisYear_data();
    void registeredThisYear();
    void registeredForFunction_data();
    void registeredForFunction();
    void cancelledForFunction_data();
    void cancelledForFunction();
    void processedInEarlierYears_data();
    void processedInEarlierYears();
};

// ---------------------------------------------------------------- "Baixa"

void TestUnpaid::paymentGroupClasses_data()
{
    // Liquidations of the commitment: "offset:numsub:amount", offset -1 for the earlier year and 0
    // for the current one. The payments of the group are on sub-commitment 1.
    QTest::addColumn<QStringList>("liquidations");
    QTest::addColumn<QString>("commitmentLiquidated"); // DTLIQ: "earlier", "current" or none
    QTest::addColumn<QString>("processed");
    QTest::addColumn<QString>("notProcessed");

    // A liquidation of sub-commitment 1 in the earlier year puts the group's 80 + 20 in processed.
    QTest::newRow("sub-commitment liquidated earlier") << QStringList{"-1:1:100"} << "" << "100.00" << "0.00";
    QTest::newRow("commitment liquidated earlier") << QStringList{} << "earlier" << "100.00" << "0.00";
    // Liquidated only this year, the same 100 goes to not processed.
    QTest::newRow("sub-commitment liquidated this year") << QStringList{"0:1:100"} << "" << "0.00" << "100.00";
    QTest::newRow("commitment liquidated this year") << QStringList{} << "current" << "0.00" << "100.00";
    // Liquidated in both years, the group counts in both figures, 100.00 each.
    QTest::newRow("liquidated in both years") << QStringList{"-1:1:60", "0:1:40"} << "" << "100.00" << "100.00";
    // An earlier sub-commitment liquidation together with a DTLIQ of this year also counts in both
    // figures.
    QTest::newRow("sub-commitment earlier, commitment this year") << QStringList{"-1:1:100"} << "current" << "100.00" << "100.00";
    QTest::newRow("neither") << QStringList{} << "" << "0.00" << "0.00";
    // Liquidations of sub-commitment 2 do not class the payments of sub-commitment 1.
    QTest::newRow("only another sub-commitment liquidated") << QStringList{"-1:2:100", "0:2:100"} << "" << "0.00" << "0.00";
    // A negative liquidation on its own does not make the group processed.
    QTest::newRow("only an annulled liquidation") << QStringList{"-1:1:-100"} << "" << "0.00" << "0.00";
}

void TestUnpaid::paymentGroupClasses()
{
    QFETCH(QStringList, liquidations);
    QFETCH(QString, commitmentLiquidated);
    QFETCH(QString, processed);
    QFETCH(QString, notProcessed);
    // A local installation, so every data row starts from its own database.
    TestInstallation installation;
    Database &db = installation.db();
    // Dates are built relative to the installation's fiscal year, with y - 1 for the earlier year.
    const int y = installation.year();
    addLine(db, 60, 1);
    QVariantMap more;
    // DTLIQ on the commitment itself: 20 December of the earlier year or 2 January of this year.
    if (commitmentLiquidated == "earlier")
        more.insert("DTLIQ", at(y - 1, 12, 20));
    else if (commitmentLiquidated == "current")
        more.insert("DTLIQ", at(y, 1, 2));
    // Issued on 1 October of the earlier year, so it is an unpaid commitment carried into y.
    addCommitment(db, 601, 60, 500, at(y - 1, 10, 1), more);
    for (const QString &l : liquidations) {
        const QStringList parts = l.split(':');
        // "-1:1:60" becomes a liquidation of sub-commitment 1 for 60 on 1 June of y - 1.
        addLiquidation(db, 601, parts[1].toInt(), parts[2].toDouble(), QDate(y + parts[0].toInt(), 6, 1));
    }
    // Two payments of the group in January, and a reversal that never counts.
    addPayment(db, 601, 1, 60, 80, QDate(y, 1, 10));
    // 31 January is the month's last day and still counts in January, which makes 80 + 20 = 100.
    addPayment(db, 601, 1, 60, 20, QDate(y, 1, 31));
    addPayment(db, 601, 1, 60, -30, QDate(y, 1, 15));
    SectionHarness harness(installation);
    // Bimester 1 for entity 1, giving one space-separated string of four figures per month.
    const QStringList figures = harness.run(unpaidAccount(kBaixa), 1, 1);
    QCOMPARE(figures.size(), 2);
    QCOMPARE(figures[0], QStringLiteral("valor_processado=%1 valor_processadocancelado=0.00 valor_naoprocessado=%2 "
                                        "valor_naoprocessadocancelado=0.00").arg(processed, notProcessed));
    // There are no payments in February, so every figure there is 0.00.
    QCOMPARE(figures[1], QStringLiteral("valor_processado=0.00 valor_processadocancelado=0.00 valor_naoprocessado=0.00 "
                                        "valor_naoprocessadocancelado=0.00"));
}

// A commitment of each class on an unpaid-commitment line of entity 1, payments in both months,
// cancellations of each kind, and rows that must not count: another entity's line, a budget line
// that is no unpaid-commitment line, payments of the earlier year.
static void addBaixaScenario(Database &db, int y)
{
    addLine(db, 60, 1);
    addLine(db, 61, 2);
    addLine(db, 62, 1, QStringLiteral("331101"));
    addCommitment(db, 601, 60, 500, at(y - 1, 3, 1));                            // sub-commitment liquidated earlier
    addCommitment(db, 602, 60, 500, at(y - 1, 3, 1), {{"DTLIQ", at(y - 1, 12, 20)}}); // commitment liquidated earlier
    addCommitment(db, 603, 60, 500, at(y - 1, 3, 1));                            // liquidated this year
    addCommitment(db, 604, 60, 500, at(y - 1, 3, 1));                            // both years
    addCommitment(db, 605, 60, 500, at(y - 1, 3, 1));                            // neither
    addCommitment(db, 606, 60, 500, at(y - 1, 3, 1), {{"DTLIQ", at(y, 1, 10)}});  // commitment liquidated this year
    addCommitment(db, 607, 61, 500, at(y - 1, 3, 1));                            // entity 2
    addCommitment(db, 608, 62, 500, at(y - 1, 3, 1));                            // not a 3211 line
    // Sub-commitment 1 of 601 is liquidated in November of the earlier year, so its payments go to
    // processed.
    addLiquidation(db, 601, 1, 500, QDate(y - 1, 11, 10));
    addLiquidation(db, 603, 0, 60, QDate(y, 1, 5));
    // 604 has liquidations in both years, so its 15 appears in processed and also in not
    // processed.
    addLiquidation(db, 604, 0, 10, QDate(y - 1, 11, 5));
    addLiquidation(db, 604, 0, 10, QDate(y, 1, 5));
    // These liquidations make 607 and 608 processed as well, so only the entity filter and the
    // BALCO keep them out.
    addLiquidation(db, 607, 0, 500, QDate(y - 1, 11, 10));
    addLiquidation(db, 608, 0, 500, QDate(y - 1, 11, 10));

    // 601 pays 80 and 20 in January and 11 on 29 February, which gives February's processed 11.00.
    addPayment(db, 601, 1, 60, 80, QDate(y, 1, 3));
    addPayment(db, 601, 1, 60, 20, QDate(y, 1, 4));
    addPayment(db, 601, 1, 60, 11, QDate(y, 2, 29));
    // A payment of the earlier year, so its 999 is in no month's figure.
    addPayment(db, 601, 1, 60, 999, QDate(y - 1, 1, 3));
    addPayment(db, 602, 0, 60, 40, QDate(y, 1, 8));
    addPayment(db, 603, 0, 60, 25, QDate(y, 1, 8));
    addPayment(db, 604, 0, 60, 15, QDate(y, 1, 8));
    // 605 has no liquidation and no DTLIQ, so its 7 counts nowhere.
    addPayment(db, 605, 0, 60, 7, QDate(y, 1, 8));
    // 606 is classed by its own DTLIQ of this year, so its 3 counts as not processed.
    addPayment(db, 606, 1, 60, 3, QDate(y, 1, 8));
    // 607's 1000 counts as processed for entity 2 and for all entities, while 608's 500 never
    // counts.
    addPayment(db, 607, 0, 61, 1000, QDate(y, 1, 8));
    addPayment(db, 608, 0, 62, 500, QDate(y, 1, 8));

    // Cancellations: of a sub-commitment issued earlier (January), of a commitment liquidated
    // earlier (February), of a sub-commitment issued this year (January), of a commitment
    // liquidated this year (February). Stored negative.
    insertRow(db, QStringLiteral("DESSUB"), {{"PKEMP", 650}, {"PKEMPE", 601}, {"NUMSUB", 3}, {"VADEM", -30}, {"DATAE", QDate(y - 1, 5, 1)}});
    addCommitment(db, 651, 60, -30, at(y, 1, 20), {{"PKEMPA", 650}, {"TPEM", "AN"}});
    // Cancelling 602, which was liquidated earlier, gives February's processed cancelled 12.00.
    addCommitment(db, 652, 60, -12, at(y, 2, 10), {{"PKEMPA", 602}, {"TPEM", "AN"}});
    // Sub-commitment 653 of 603 was issued this year, so its January cancellation of 8 is not
    // processed.
    insertRow(db, QStringLiteral("DESSUB"), {{"PKEMP", 653}, {"PKEMPE", 603}, {"NUMSUB", 4}, {"VADEM", -8}, {"DATAE", QDate(y, 1, 2)}});
    addCommitment(db, 654, 60, -8, at(y, 1, 25), {{"PKEMPA", 653}, {"TPEM", "AN"}});
    // Cancelling 606, which was liquidated this year, gives February's not processed cancelled
    // 6.00.
    addCommitment(db, 655, 60, -6, at(y, 2, 15), {{"PKEMPA", 606}, {"TPEM", "AN"}});
    // Cancellation on entity 2's line.
    addCommitment(db, 656, 61, -100, at(y, 2, 15), {{"PKEMPA", 607}, {"TPEM", "AN"}, {"DTLIQ", QVariant()}});
    // Sets 607's DTLIQ to 1 December of the earlier year after it was inserted without one, so 607
    // counts as processed.
    db.execute(QStringLiteral("UPDATE DESPES SET DTLIQ = ? WHERE PKEMP = ?"), {at(y - 1, 12, 1), 607});
}

void TestUnpaid::paymentsAndCancellationsByMonth_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");

    // January: processed 80 + 20 (601) + 40 (602) + 15 (604); not processed 25 (603) + 15 (604) + 3 (606).
    QTest::newRow("entity 1") << 1 << QStringList{
        "valor_processado=155.00 valor_processadocancelado=30.00 valor_naoprocessado=43.00 valor_naoprocessadocancelado=8.00",
        "valor_processado=11.00 valor_processadocancelado=12.00 valor_naoprocessado=0.00 valor_naoprocessadocancelado=6.00"};
    // All entities add 607's 1000 to January (1155.00) and its -100 cancellation to February (12 +
    // 100 = 112.00); 608's line stays out.
    QTest::newRow("all entities") << 0 << QStringList{
        "valor_processado=1155.00 valor_processadocancelado=30.00 valor_naoprocessado=43.00 valor_naoprocessadocancelado=8.00",
        "valor_processado=11.00 valor_processadocancelado=112.00 valor_naoprocessado=0.00 valor_naoprocessadocancelado=6.00"};
    // Entity 2 sees only 607: the 1000 payment in January and the 100 cancellation in February.
    QTest::newRow("entity 2") << 2 << QStringList{
        "valor_processado=1000.00 valor_processadocancelado=0.00 valor_naoprocessado=0.00 valor_naoprocessadocancelado=0.00",
        "valor_processado=0.00 valor_processadocancelado=100.00 valor_naoprocessado=0.00 valor_naoprocessadocancelado=0.00"};
}

void TestUnpaid::paymentsAndCancellationsByMonth()
{
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    addBaixaScenario(installation.db(), installation.year());
    SectionHarness harness(installation);
    QCOMPARE(harness.run(unpaidAccount(kBaixa), 1, entity), expected);
}

void TestUnpaid::statementsDoNotGrowWithPayments()
{
    // The same account on two databases: the scenario, and the scenario with 40 more payment
    // groups in each month.
    auto statementsOfOneAccount = [](int extraGroups, QStringList &figures) {
        TestInstallation installation;
        Database &db = installation.db();
        const int y = installation.year();
        addBaixaScenario(db, y);
        // Each extra group is commitment 700 + i, liquidated in the earlier year through DTLIQ,
        // paying 1 on 9 January and 1 on 9 February.
        for (int i = 0; i < extraGroups; ++i) {
            addCommitment(db, 700 + i, 60, 10, at(y - 1, 3, 1), {{"DTLIQ", at(y - 1, 12, 1)}});
            addPayment(db, 700 + i, 0, 60, 1, QDate(y, 1, 9));
            addPayment(db, 700 + i, 0, 60, 1, QDate(y, 2, 9));
        }
        SectionHarness harness(installation);
        // Read after the harness is built, so only the statements of the run are counted.
        const qint64 before = db.stats().statementsExecuted;
        figures = harness.run(unpaidAccount(kBaixa), 1, 1);
        return db.stats().statementsExecuted - before;
    };
    QStringList few;
    QStringList many;
    // Each call builds its own installation, so the order in which the two are evaluated does not
    // matter; equal counts mean the statements do not depend on the number of payment groups.
    QCOMPARE(statementsOfOneAccount(40, many), statementsOfOneAccount(0, few));
    QCOMPARE(few.value(0).section(' ', 0, 0), QStringLiteral("valor_processado=155.00"));
    // The 40 extra groups add 40 to each month: 155 + 40 = 195.00 in January and 11 + 40 = 51.00
    // in February.
    QCOMPARE(many.value(0).section(' ', 0, 0), QStringLiteral("valor_processado=195.00"));
    QCOMPARE(many.value(1).section(' ', 0, 0), QStringLiteral("valor_processado=51.00"));
}

// ---------------------------------------------------------------- registered amounts

void TestUnpaid::codesComparedWithoutDots_data()
{
    // group and code replace the account's dotted group and value, which are compared with
    // GRUPO_ORB 123 and COD_ORB 456.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("processed");

    QTest::newRow("dotted template codes") << "1.2.3" << "4.5.6" << "100.00";
    QTest::newRow("codes without dots") << "123" << "456" << "100.00";
    // Blanks around the group are ignored, so it still matches.
    QTest::newRow("blanks around") << " 1.2.3 " << "4.5.6" << "100.00";
    // A different group finds no registration, so the figure is 0.00.
    QTest::newRow("another group") << "1.2.4" << "4.5.6" << "0.00";
}

void TestUnpaid::codesComparedWithoutDots()
{
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(QString, processed);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    addLine(db, 60, 1);
    addCommitment(db, 601, 60, 500, at(y - 1, 3, 1));
    // A single processed registration of 100 on the last day of the fiscal year, for entity 1.
    addRegistration(db, 601, {{"PROCESSADO", 100}, {"INSC", "E"}, {"EXTRA", "N"}, {"DATAE", QDate(y, 12, 31)}, {"EMPRESA", 1}});
    SectionHarness harness(installation);
    Account account = unpaidAccount("Restos à Pagar Inscritos no Final do Exercício Atual");
    account.group = group;
    account.value = code;
    // Only the processed field of the first figure string is compared.
    QCOMPARE(harness.run(account, 1, 1).value(0).section(' ', 0, 0), "valor_processado=" + processed);
}

void TestUnpaid::registeredThisYear_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("expected");
    // Processed is 100 + 50 from 601 and 602 plus the earlier F's 4, which gives 154.00; not
    // processed is only 602's 30; insufficiency is 603's 20.
    QTest::newRow("entity 1") << 1 << "valor_processado=154.00 valor_naoprocessado=30.00 valor_insuficienciafinanceira=20.00";
    // The line belongs to entity 1, so entity 2 reads zeros.
    QTest::newRow("another entity") << 2 << "valor_processado=0.00 valor_naoprocessado=0.00 valor_insuficienciafinanceira=0.00";
}

void TestUnpaid::registeredThisYear()
{
    QFETCH(int, entity);
    QFETCH(QString, expected);
    TestInstallation installation;
    Database &db = installation.db();
    const int y = installation.year();
    addLine(db, 60, 1);
    // Five commitments of this year, 601 to 605, one for each registration.
    for (int pkemp = 601; pkemp <= 605; ++pkemp)
        addCommitment(db, pkemp, 60, 500, at(y, 3, 1));
    const QDate thisYear(y, 6, 1);
    addRegistration(db, 601, {{"PROCESSADO", 100}, {"NPROCESSADO", 0}, {"INSC", "E"}, {"EXTRA", "N"}, {"DATAE", thisYear}, {"EMPRESA", 1}});
    addRegistration(db, 602, {{"PROCESSADO", 50}, {"NPROCESSADO", 30}, {"INSC", "S"}, {"EXTRA", "N"}, {"DATAE", thisYear}, {"EMPRESA", 1}});
    // Registered without financial cover this year; its processed part is not a processed registration.
    addRegistration(db, 603, {{"PROCESSADO", 7}, {"NPROCESSADO", 20}, {"INSC", "N"}, {"EXTRA", "N"}, {"DATAE", thisYear}, {"EMPRESA", 1}});
    // "F" of an earlier year: processed, but not this year's insufficiency.
    addRegistration(db, 604, {{"PROCESSADO", 4}, {"NPROCESSADO", 9}, {"INSC", "F"}, {"EXTRA", "N"}, {"DATAE", QDate(y - 1, 6, 1)}, {"EMPRESA", 1}});
    // Extra-budget registration: not counted as processed.
    addRegistration(db, 605, {{"PROCESSADO", 1000}, {"NPROCESSADO", 0}, {"INSC", "E"}, {"EXTRA", "S"}, {"DATAE", thisYear}, {"EMPRESA", 1}});
    SectionHarness harness(installation);
    QCOMPARE(harness.run(unpaidAccount("Restos à Pagar Inscritos no Final do Exercício Atual"), 1, entity), QStringList{expected});
}

// Registrations of an earlier year, found through the commitment that carries them on (PKEMPR),
// of education (function 12) and of health (function 10), and this year's uncovered amounts.
static void addFunctionScenario(Database &db, int y)
{
    addLine(db, 60, 1);
    // 601 carries the earlier registration 9001 through PKEMPR, and both are of function 12.
    addCommitment(db, 601, 60, 500, at(y, 1, 5), {{"PKEMPR", 9001}, {"CFPRO_ANT", "12.361.0001.2001"}});
    addCommitment(db, 602, 60, 500, at(y, 1, 5), {{"PKEMPR", 9002}, {"CFPRO_ANT", "12.365.0001.2001"}});
    addRegistration(db, 9001, {{"PROCESSADO", 70}, {"NPROCESSADO", 30}, {"INSC", "E"}, {"EXTRA", "N"},
                               {"CFPRO_ANT", "12.361.0001.2001"}, {"DATAE", QDate(y - 1, 1, 15)}, {"EMPRESA", 1}});
    // 9002 is also of function 12 and was registered in March of the earlier year.
    addRegistration(db, 9002, {{"PROCESSADO", 5}, {"NPROCESSADO", 1}, {"INSC", "E"}, {"EXTRA", "N"},
                               {"CFPRO_ANT", "12.365.0001.2001"}, {"DATAE", QDate(y - 1, 3, 15)}, {"EMPRESA", 1}});
    // 601's own registration of this year, without cover, so its 5 is the insufficiency.
    addRegistration(db, 601, {{"PROCESSADO", 0}, {"NPROCESSADO", 5}, {"INSC", "N"}, {"CFPRO", "12.361.0001.2001"},
                              {"DATAE", QDate(y, 12, 31)}, {"EMPRESA", 1}});
    // Cancellations of the carried commitments: education in January, health in February.
    addCommitment(db, 611, 60, -15, at(y, 1, 10), {{"PKEMPA", 601}, {"TPEM", "AN"}, {"CFPRO_ANT", "12.361.0001.2001"}});
    // Cancels 602, which is of function 12, but its own CFPRO_ANT is of function 10, so it counts
    // as health.
    addCommitment(db, 612, 60, -4, at(y, 2, 10), {{"PKEMPA", 602}, {"TPEM", "AN"}, {"CFPRO_ANT", "10.301.0001.2001"}});
}

void TestUnpaid::registeredForFunction_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("expected");
    // Education adds both earlier registrations, 70 + 5 = 75.00 and 30 + 1 = 31.00, together with
    // this year's uncovered 5.00.
    QTest::newRow("education") << "Restos à Pagar Realizado - Educação Inscrito"
                               << "valor_processado=75.00 valor_naoprocessado=31.00 valor_insuficienciafinanceira=5.00";
    // Every registration is of function 12, so health reads zeros.
    QTest::newRow("health without registrations")
        << "Restos à Pagar Realizado - Saúde Inscrito"
        << "valor_processado=0.00 valor_naoprocessado=0.00 valor_insuficienciafinanceira=0.00";
}

void TestUnpaid::registeredForFunction()
{
    QFETCH(QString, opcao);
    QFETCH(QString, expected);
    TestInstallation installation;
    addFunctionScenario(installation.db(), installation.year());
    SectionHarness harness(installation);
    QCOMPARE(harness.run(unpaidAccount(opcao), 1, 1), QStringList{expected});
}

void TestUnpaid::cancelledForFunction_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");
    // Education's 15 is cancelled in January.
    QTest::newRow("education") << "Restos à Pagar - Educação Cancelado" << 1 << QStringList{"valor_cancelado=15.00", "valor_cancelado=0.00"};
    // Health's 4 is cancelled in February.
    QTest::newRow("health") << "Restos à Pagar - Saúde Cancelado" << 1 << QStringList{"valor_cancelado=0.00", "valor_cancelado=4.00"};
    // The line belongs to entity 1, so entity 2 sees no cancellations.
    QTest::newRow("health, another entity") << "Restos à Pagar - Saúde Cancelado" << 2 << QStringList{"valor_cancelado=0.00", "valor_cancelado=0.00"};
}

void TestUnpaid::cancelledForFunction()
{
    QFETCH(QString, opcao);
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    addFunctionScenario(installation.db(), installation.year());
    SectionHarness harness(installation);
    QCOMPARE(harness.run(unpaidAccount(opcao), 1, entity), expected);
}

void TestUnpaid::processedInEarlierYears_data()
{
    QTest::addColumn<int>("bimester");
    QTest::addColumn<QString>("expected");
    // By the registration's month: January for 70, March for 5.
    QTest::newRow("first bimester") << 1 << "valor_processado=70.00";
    // Bimester 2 takes 9002's 5, registered in March.
    QTest::newRow("second bimester") << 2 << "valor_processado=5.00";
    QTest::newRow("no registration: NULL reads 0") << 3 << "valor_processado=0.00";
}

void TestUnpaid::processedInEarlierYears()
{
    QFETCH(int, bimester);
    QFETCH(QString, expected);
    TestInstallation installation;
    addFunctionScenario(installation.db(), installation.year());
    SectionHarness harness(installation);
    // Entity 1, with the bimester taken from the row.
    QCOMPARE(harness.run(unpaidAccount("Restos à Pagar Inscritos e Processados em Exercícios Anteriores"), bimester, 1),
             QStringList{expected});
}

// QtTest entry point that runs every slot without a GUI.
QTEST_GUILESS_MAIN(TestUnpaid)
#include "tst_unpaid.moc"
