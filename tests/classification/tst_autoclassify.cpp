/*
 * Runs classifyRevenue, classifyExpense and classifyCommitments against a fresh TestInstallation
 * database for each case, filled through the fixture helpers. Each test inserts a chart and lines,
 * opens the matching ClassificationData set, runs the classification, then reads back the stored
 * columns and the recorded messages. A successful run reports success and then a reminder. A
 * single row refused by the test trigger must fail the whole run and leave the database unchanged.
 * Commitment tests also check the Empenho run marker and the check made when a row is posted by
 * hand.
 */
#include "classification/autoclassify.h"
#include "classification/chartfilters.h"
#include "classification/classificationdata.h"
#include "classification/commitmentcheck.h"
#include "shell/database.h"
#include "shell/messages.h"
#include "support/testinstallation.h"

#include "classificationfixture.h"

#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

namespace {

// Every successful run shows this message and then kReminder, in that order.
const QString kSuccess = QStringLiteral("Classificação efetuada com Sucesso!!!");
const QString kReminder = QStringLiteral(
    "A Classificação Automática é apenas auxiliar, sendo assim, o responsável DEVERÁ conferir todas as "
    "classificações efetuadas, bem como as classificações que o sistema não efetuou automáticamente!!!");

// Every group listed here is created in each test that calls addChart, whatever accounts that test
// lists.
QMap<QString, QString> chartTypes()
{
    return {{"101", "R"}, {"102", "R"}, {"105", "V"}, {"106", "V"}, {"009", "V"}, {"201", "D"}, {"203", "D"},
            {"207", "D"}, {"206", "V"}, {"01", "P"}, {"10", "P"}};
}

// The court codes of a revenue or expense line as the database holds them: "balco|group|code".
QString storedCodes(Database &db, const QString &table, int ficha)
{
    // A NULL column reads as empty, so an untouched line inserted without codes comes back as
    // "||".
    const Dataset row = db.select(QStringLiteral("SELECT BALCO_ORB, GRUPO_ORB, COD_ORB FROM %1 WHERE FICHA = ?").arg(table), {ficha});
    return row.asString(QStringLiteral("BALCO_ORB")) + QLatin1Char('|') + row.asString(QStringLiteral("GRUPO_ORB"))
           + QLatin1Char('|') + row.asString(QStringLiteral("COD_ORB"));
}

QString storedCommitmentCodes(Database &db, int pkemp)
{
    const Dataset row = db.select(QStringLiteral("SELECT GRUPO_ORB, COD_ORB FROM DESPES WHERE PKEMP = ?"), {pkemp});
    return row.asString(QStringLiteral("GRUPO_ORB")) + QLatin1Char('|') + row.asString(QStringLiteral("COD_ORB"));
}

// Makes the server refuse any update of the given table's row.
void refuseUpdatesOf(Database &db, const QString &table, const QString &keyColumn, int key)
{
    // Builds a condition such as "OLD.FICHA = 2", so only the update of that one row is refused.
    refuseUpdatesWhen(db, table, QStringLiteral("OLD.%1 = %2").arg(keyColumn).arg(key));
}

} // namespace

// The automatic classifications against real embedded databases built per case.
class TestAutoClassify : public QObject {
    Q_OBJECT

private slots:
    void revenue_data();
    void revenue();
    void revenueHonoursEntityFilter();
    void secondRunChangesNothing();
    void refusedRowRollsBackRevenueRun();
    void expense_data();
    void expense();
    void commitmentsPrevious_data();
    void commitmentsPrevious();
    void commitmentsCurrentYear();
    void commitmentRunSkipsPostCheck();
    void refusedRowRollsBackCommitmentRun();
};

void TestAutoClassify::revenue_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<double>("totor");
    QTest::addColumn<QStringList>("chart");
    QTest::addColumn<QString>("expected"); // balco|group|code after the run
    // 1112.02.00 has no exact account, so the run zeroes parts of the code until it reaches
    // 1.1.12.00.00, which this chart holds.
    const QStringList zeroed{"101:1.1.12.00.00"};
    QTest::newRow("zeroing reaches 1.1.12.00.00, no rule keeps group and code")
        << "1112.02.00" << "OR" << "N" << 0.0 << zeroed << "1.1.12.00.00|016|9.99";
    // With no matching account, all three columns keep the inserted "OLD|016|9.99".
    QTest::newRow("no hit leaves the line unchanged")
        << "1112.02.00" << "ED" << "N" << 0.0 << QStringList{"101:1.1.13.00.00", "102:2.0.00.00.00"} << "OLD|016|9.99";
    // An EXTRA "S" line is skipped even when an account matches.
    QTest::newRow("extra-budget never classified") << "1112.02.00" << "ED" << "S" << 0.0 << zeroed << "OLD|016|9.99";
    // ED lines get group 105, with code 7.00 when TOTOR is zero and 6.00 when it is 1500.
    QTest::newRow("ED not budgeted") << "1112.02.00" << "ED" << "N" << 0.0 << zeroed << "1.1.12.00.00|105|7.00";
    QTest::newRow("ED budgeted") << "1112.02.00" << "ED" << "N" << 1500.0 << zeroed << "1.1.12.00.00|105|6.00";
    QTest::newRow("SD 2421.01") << "2421.01.00" << "SD" << "N" << 0.0 << QStringList{"102:2.4.21.01.00"}
                                << "2.4.21.01.00|106|1.10";
    QTest::newRow("SD other") << "1999.99.00" << "SD" << "N" << 0.0 << QStringList{"101:1.0.00.00.00"}
                              << "1.0.00.00.00|106|3.00";
    QTest::newRow("credit operation") << "2114.01.00" << "OR" << "N" << 0.0 << QStringList{"102:2.1.14.00.00"}
                                      << "2.1.14.00.00|009|1.20";
    QTest::newRow("health credit operation") << "2114.02.00" << "SD" << "N" << 0.0 << QStringList{"102:2.1.14.02.00"}
                                             << "2.1.14.02.00|106|2.00";
    // A two-part code is completed before lookup: 1112.02 finds 1.1.12.02.00.
    QTest::newRow("short code completed") << "1112.02" << "OR" << "N" << 0.0 << QStringList{"101:1.1.12.02.00"}
                                          << "1.1.12.02.00|016|9.99";
}

void TestAutoClassify::revenue()
{
    QFETCH(QString, codre);
    QFETCH(QString, tipo);
    QFETCH(QString, extra);
    QFETCH(double, totor);
    QFETCH(QStringList, chart);
    QFETCH(QString, expected);
    TestInstallation install;
    Database &db = install.db();
    addChart(db, chart, chartTypes());
    RevenueRow row;
    row.codre = codre;
    row.tipo = tipo;
    row.extra = extra;
    row.totor = totor;
    // "OLD|016|9.99" marks values the run has not touched, so any change shows in the stored text.
    row.balcoOrb = QStringLiteral("OLD");
    row.grupoOrb = QStringLiteral("016");
    row.codOrb = QStringLiteral("9.99");
    addRevenueLine(db, row);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Recdis);
    const ClassificationOutcome outcome = classifyRevenue(data);
    QVERIFY(outcome.succeeded);
    QCOMPARE(messages.texts(), (QStringList{kSuccess, kReminder}));
    QCOMPARE(messages.entries().front().caption, QStringLiteral("Atenção"));
    QCOMPARE(storedCodes(db, QStringLiteral("RECDIS"), 1), expected);
    // changed counts the lines the run wrote: 0 when the expected result is the inserted values,
    // otherwise 1.
    QCOMPARE(outcome.changed, expected.startsWith(QLatin1String("OLD|016|9.99")) ? 0 : 1);
    // The run saves its changes, so the dataset has none pending.
    QVERIFY(!data.CdsRecdis().hasPendingChanges());
}

void TestAutoClassify::revenueHonoursEntityFilter()
{
    TestInstallation install;
    Database &db = install.db();
    addChart(db, {"101:1.1.12.00.00"}, chartTypes());
    // Indexed by ficha - 1: fichas 1, 3 and 5 belong to entity 3, and 2 and 4 to entity 4.
    const int entityOf[] = {3, 4, 3, 4, 3};
    for (int ficha = 1; ficha <= 5; ++ficha) {
        RevenueRow row;
        row.ficha = ficha;
        row.codre = QStringLiteral("1112.02.00");
        row.empresa = entityOf[ficha - 1];
        addRevenueLine(db, row);
    }
    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Recdis);
    // The filter takes effect once setFiltered(true) is called; the run then sees only the three
    // rows of entity 3.
    data.CdsRecdis().setFilter(ClassificationData::entityFilter(3));
    data.CdsRecdis().setFiltered(true);
    RecordingProgress progress;
    const ClassificationOutcome outcome = classifyRevenue(data, &progress);
    QVERIFY(outcome.succeeded);
    // The gauge maximum is the filtered row count, 3, not the 5 rows in the table.
    QCOMPARE(progress.maximum0, 3);
    QCOMPARE(progress.advanced0, 3);
    // breathe is called at least once per processed row.
    QVERIFY(progress.breaths >= 3);
    QCOMPARE(outcome.changed, 3);
    // Entity-3 lines, with tipo left null, get only BALCO_ORB; the others keep all three columns
    // NULL.
    for (int ficha = 1; ficha <= 5; ++ficha)
        QCOMPARE(storedCodes(db, QStringLiteral("RECDIS"), ficha),
                 entityOf[ficha - 1] == 3 ? QStringLiteral("1.1.12.00.00||") : QStringLiteral("||"));
}

void TestAutoClassify::secondRunChangesNothing()
{
    TestInstallation install;
    Database &db = install.db();
    addChart(db, {"101:1.1.12.00.00", "201:3.1.90.11.00"}, chartTypes());
    RevenueRow revenue;
    revenue.codre = QStringLiteral("1112.02.00");
    revenue.tipo = QStringLiteral("ED");
    addRevenueLine(db, revenue);
    ExpenseRow expense;
    expense.catec = QStringLiteral("3.1.90.11.00");
    expense.funcao = QStringLiteral("10");
    addExpenseLine(db, expense);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Recdis);
    data.open(ClassificationData::Set::Desdis);
    QCOMPARE(classifyRevenue(data).changed, 1);
    QCOMPARE(classifyExpense(data).changed, 1);
    // Reopening reloads the saved rows, so the second runs start from what the first runs stored.
    data.open(ClassificationData::Set::Recdis);
    data.open(ClassificationData::Set::Desdis);
    const ClassificationOutcome revenueAgain = classifyRevenue(data);
    const ClassificationOutcome expenseAgain = classifyExpense(data);
    QVERIFY(revenueAgain.succeeded && expenseAgain.succeeded);
    // Lines that already hold the classification's values are not counted as changed.
    QCOMPARE(revenueAgain.changed, 0);
    QCOMPARE(expenseAgain.changed, 0);
}

void TestAutoClassify::refusedRowRollsBackRevenueRun()
{
    TestInstallation install;
    Database &db = install.db();
    addChart(db, {"101:1.1.12.00.00"}, chartTypes());
    for (int ficha = 1; ficha <= 3; ++ficha) {
        RevenueRow row;
        row.ficha = ficha;
        row.codre = QStringLiteral("1112.02.00");
        row.tipo = QStringLiteral("ED");
        addRevenueLine(db, row);
    }
    // The server refuses only the update of ficha 2; fichas 1 and 3 would be accepted on their
    // own.
    refuseUpdatesOf(db, QStringLiteral("RECDIS"), QStringLiteral("FICHA"), 2);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    QStringList routed;
    // Row errors of the Recdis set reach this handler, which captures the server's text; messages
    // receives only the general error.
    data.setRecdisRowErrorHandler([&](const QString &text) { routed << text; });
    data.open(ClassificationData::Set::Recdis);
    const ClassificationOutcome outcome = classifyRevenue(data);

    // One refused row fails the whole run: a single error message, no transaction left open, and
    // none of the three lines stored.
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.refused, 1);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro ao Efetuar a Classificação!!!")});
    QCOMPARE(messages.entries().front().caption, QStringLiteral("Erro"));
    QCOMPARE(routed.size(), 1);
    QVERIFY2(routed.first().contains(QLatin1String("linha recusada pelo teste")), qPrintable(routed.first()));
    QVERIFY(!db.inTransaction());
    for (int ficha = 1; ficha <= 3; ++ficha)
        QCOMPARE(storedCodes(db, QStringLiteral("RECDIS"), ficha), QStringLiteral("||"));
    // Every line keeps the run's values as a pending change, also those the server had accepted.
    Dataset &lines = data.CdsRecdis();
    lines.first();
    for (int ficha = 1; ficha <= 3; ++ficha, lines.next()) {
        QCOMPARE(lines.rowStatus(), Dataset::RowStatus::Modified);
        // The pending values show group 105, the ED result, even though the database was rolled
        // back.
        QCOMPARE(lines.asString(QStringLiteral("GRUPO_ORB")), QStringLiteral("105"));
    }
    // Cancelling drops them.
    data.cancel(ClassificationData::Set::Recdis);
    QVERIFY(!lines.hasPendingChanges());
}

void TestAutoClassify::expense_data()
{
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<double>("dotac");
    QTest::addColumn<QStringList>("chart");
    QTest::addColumn<QString>("expected"); // balco|group|code after the run
    // Group 201 holds the specific account and group 207 the aggregated 3.1.90.00.00.
    const QStringList both{"201:3.1.90.11.00", "207:3.1.90.00.00"};
    // With DOTAC 0 only group 207 accounts are candidates, which gives 3.1.90.00.00.
    QTest::newRow("no appropriation: group 207 only") << "3.1.90.11.00" << "04" << "N" << 0.0 << both << "3.1.90.00.00|016|9.99";
    QTest::newRow("appropriation: whole chart") << "3.1.90.11.00" << "04" << "N" << 100.0 << both << "3.1.90.11.00|016|9.99";
    QTest::newRow("no appropriation, no 207 account")
        << "3.1.90.11.00" << "04" << "N" << 0.0 << QStringList{"201:3.1.90.11.00"} << "OLD|016|9.99";
    // Function 10 sets group 206 and a code even without a chart candidate or on an extra-budget
    // line; BALCO_ORB is set only on a budgeted line with a candidate.
    QTest::newRow("health") << "3.1.90.11.00" << "10" << "N" << 100.0 << both << "3.1.90.11.00|206|1.11";
    QTest::newRow("health on an extra-budget line") << "3.1.90.11.00" << "10" << "S" << 100.0 << both << "OLD|206|1.11";
    QTest::newRow("health without candidate") << "3.1.90.11.00" << "10" << "N" << 100.0 << QStringList{} << "OLD|206|1.11";
    // The health code follows the category: 1.11 for 3.1.90.11.00, 1.20 for 3.3.90.39.00 and 1.30
    // for 3.2.90.21.00.
    QTest::newRow("health 1.20") << "3.3.90.39.00" << "10" << "N" << 100.0 << QStringList{} << "OLD|206|1.20";
    QTest::newRow("health 1.30") << "3.2.90.21.00" << "10" << "N" << 100.0 << QStringList{} << "OLD|206|1.30";
    QTest::newRow("function 08 keeps group and code") << "3.1.90.11.00" << "08" << "N" << 100.0 << both << "3.1.90.11.00|016|9.99";
    QTest::newRow("extra-budget, no health") << "3.1.90.11.00" << "08" << "S" << 100.0 << both << "OLD|016|9.99";
}

void TestAutoClassify::expense()
{
    QFETCH(QString, catec);
    QFETCH(QString, funcao);
    QFETCH(QString, extra);
    QFETCH(double, dotac);
    QFETCH(QStringList, chart);
    QFETCH(QString, expected);
    TestInstallation install;
    Database &db = install.db();
    addChart(db, chart, chartTypes());
    ExpenseRow row;
    row.catec = catec;
    row.funcao = funcao;
    row.extra = extra;
    row.dotac = dotac;
    row.balcoOrb = QStringLiteral("OLD");
    row.grupoOrb = QStringLiteral("016");
    row.codOrb = QStringLiteral("9.99");
    addExpenseLine(db, row);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Desdis);
    const ClassificationOutcome outcome = classifyExpense(data);
    QVERIFY(outcome.succeeded);
    QCOMPARE(messages.texts(), (QStringList{kSuccess, kReminder}));
    QCOMPARE(storedCodes(db, QStringLiteral("DESDIS"), 1), expected);
}

void TestAutoClassify::commitmentsPrevious_data()
{
    QTest::addColumn<QString>("catecAnt");
    QTest::addColumn<QString>("entityTipo"); // "-": no TABEMPRESA row
    QTest::addColumn<QString>("entityAdm");
    QTest::addColumn<QString>("expected");   // group|code after the run
    // The code digits follow the entity's TIPO and ADM; a 90 in the category's third part gives
    // group 01, and 91 gives group 10.
    QTest::newRow("TIPO 1, ADM D") << "3.3.90.39.00" << "1" << "D" << "01|1100300";
    QTest::newRow("TIPO 1, ADM I") << "3.3.90.39.00" << "1" << "I" << "01|1200300";
    QTest::newRow("TIPO 2") << "3.3.90.39.00" << "2" << "D" << "01|2300000";
    QTest::newRow("91, TIPO 1, ADM D") << "3.3.91.39.00" << "1" << "D" << "10|6100300";
    QTest::newRow("91, TIPO 2") << "3.3.91.39.00" << "2" << "I" << "10|7300000";
    // Without an entity row, a 91 category gives 10|6200300.
    QTest::newRow("entity without a row") << "3.3.91.39.00" << "-" << "" << "10|6200300";
    // An empty category, or a 9 as the second digit, leaves the inserted 07|0000001 in place.
    QTest::newRow("empty category left alone") << "" << "1" << "D" << "07|0000001";
    QTest::newRow("group digit 9 sets nothing") << "3.9.90.39.00" << "1" << "D" << "07|0000001";
}

void TestAutoClassify::commitmentsPrevious()
{
    QFETCH(QString, catecAnt);
    QFETCH(QString, entityTipo);
    QFETCH(QString, entityAdm);
    QFETCH(QString, expected);
    TestInstallation install;
    Database &db = install.db();
    if (entityTipo != QLatin1String("-"))
        addEntity(db, 5, entityTipo, entityAdm);
    // The expense line the commitment points to: ficha 40, entity 5, extra-budget, with BALCO
    // 321101.
    ExpenseRow line;
    line.ficha = 40;
    line.balco = QStringLiteral("321101");
    line.extra = QStringLiteral("S");
    line.empresa = 5;
    addExpenseLine(db, line);
    CommitmentRow c;
    c.pkemp = 7;
    c.ficha = 40;
    c.catecAnt = catecAnt;
    c.grupoOrb = QStringLiteral("07");
    c.codOrb = QStringLiteral("0000001");
    addCommitment(db, c);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    // Each Empenho test calls resetEmpenho before opening the set.
    data.resetEmpenho();
    data.open(ClassificationData::Set::Empenho);
    const ClassificationOutcome outcome = classifyCommitments(data, CommitmentKind::PreviousYears);
    QVERIFY(outcome.succeeded);
    QCOMPARE(messages.texts(), (QStringList{kSuccess, kReminder}));
    // The commitment run's message has the caption "OK", where the revenue run's has "Atenção".
    QCOMPARE(messages.entries().front().caption, QStringLiteral("OK"));
    QCOMPARE(storedCommitmentCodes(db, 7), expected);
    // The grid shows what the database holds.
    QVERIFY(data.isOpen(ClassificationData::Set::Empenho));
    QCOMPARE(data.CdsEmpenho().asString(QStringLiteral("GRUPO_ORB")) + QLatin1Char('|')
                 + data.CdsEmpenho().asString(QStringLiteral("COD_ORB")),
             expected);
    // The run marker is cleared once the run ends.
    QVERIFY(!data.empenhoRunActive());
}

void TestAutoClassify::commitmentsCurrentYear()
{
    TestInstallation install; // fiscal year 2024
    Database &db = install.db();
    addEntity(db, 2, QStringLiteral("1"), QStringLiteral("D"));
    ExpenseRow line;
    line.ficha = 10;
    line.empresa = 2;
    line.cfpro = QStringLiteral("10.301.0001.2001.0001");
    addExpenseLine(db, line);
    // Only pkemp 1 is registered as unpaid within the installation year; pkemp 2 has no
    // registration and pkemp 3 is registered in an earlier year, so RestosEx holds one row.
    CommitmentRow thisYear;
    thisYear.pkemp = 1;
    thisYear.ficha = 10;
    thisYear.catec = QStringLiteral("3.3.91.39.00");
    addCommitment(db, thisYear);
    registerUnpaid(db, 1, QDate(2024, 3, 10));
    CommitmentRow notRegistered = thisYear;
    notRegistered.pkemp = 2;
    addCommitment(db, notRegistered);
    CommitmentRow lastYear = thisYear;
    lastYear.pkemp = 3;
    addCommitment(db, lastYear);
    registerUnpaid(db, 3, QDate(2023, 11, 5));

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::RestosEx);
    Dataset &rows = data.CdsRestosEx();
    // The set brings EMPRESA and CFPRO over from the linked expense line.
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.asInt(QStringLiteral("EMPRESA")), 2);
    QCOMPARE(rows.asString(QStringLiteral("CFPRO")), QStringLiteral("10.301.0001.2001.0001"));
    const ClassificationOutcome outcome = classifyCommitments(data, CommitmentKind::CurrentYear);
    QVERIFY(outcome.succeeded);
    QCOMPARE(outcome.changed, 1);
    // Category 3.3.91.39.00 with TIPO 1 and ADM D gives 10|6100300, the same result as in the
    // previous-years case.
    QCOMPARE(storedCommitmentCodes(db, 1), QStringLiteral("10|6100300"));
    QCOMPARE(storedCommitmentCodes(db, 2), QStringLiteral("|"));
    QCOMPARE(storedCommitmentCodes(db, 3), QStringLiteral("|"));
}

void TestAutoClassify::commitmentRunSkipsPostCheck()
{
    TestInstallation install;
    Database &db = install.db();
    // Function 10 exists in TABFUNCAO, while the commitment's CFPRO_ANT starts with 99.
    db.execute(QStringLiteral("INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('10', 'Saúde')"));
    ExpenseRow line;
    line.balco = QStringLiteral("321101");
    line.extra = QStringLiteral("S");
    addExpenseLine(db, line);
    CommitmentRow c;
    c.catecAnt = QStringLiteral("3.3.90.39.00");
    c.cfproAnt = QStringLiteral("99.301.0001.2001.0001"); // function 99 is in no table
    addCommitment(db, c);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.resetEmpenho();
    data.open(ClassificationData::Set::Empenho);
    // The function check is skipped during the run, so the row is saved even though its function
    // is in no table.
    QVERIFY(classifyCommitments(data, CommitmentKind::PreviousYears).succeeded);
    // Without an entity row, category 3.3.90.39.00 gives 01|1200300.
    QCOMPARE(storedCommitmentCodes(db, 1), QStringLiteral("01|1200300"));
    QVERIFY(!messages.texts().contains(QStringLiteral("Função Inválida")));

    // Once the run is over, posting the same line by hand is checked again.
    messages.clear();
    Dataset &rows = data.CdsEmpenho();
    rows.setValue(QStringLiteral("GRUPO_ORB"), QStringLiteral("10"));
    // post() shows the warning, throws PostRefused and leaves the row in Edit state.
    QVERIFY_THROWS_EXCEPTION(PostRefused, rows.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Função Inválida")});
    QCOMPARE(messages.entries().front().caption, QStringLiteral("Atenção"));
    QCOMPARE(messages.entries().front().icon, MessageIcon::Warning);
    QCOMPARE(rows.state(), Dataset::State::Edit);
    // "&Confirmar" then saves nothing.
    QVERIFY_THROWS_EXCEPTION(PostRefused, data.save(ClassificationData::Set::Empenho));
    // The stored codes are still those the run wrote.
    QCOMPARE(storedCommitmentCodes(db, 1), QStringLiteral("01|1200300"));
}

void TestAutoClassify::refusedRowRollsBackCommitmentRun()
{
    TestInstallation install;
    Database &db = install.db();
    // Entity 1 has TIPO 2, so every commitment would get a code without the ADM distinction.
    addEntity(db, 1, QStringLiteral("2"), QStringLiteral("D"));
    ExpenseRow line;
    line.balco = QStringLiteral("321101");
    line.extra = QStringLiteral("S");
    addExpenseLine(db, line);
    for (int pkemp = 1; pkemp <= 3; ++pkemp) {
        CommitmentRow c;
        c.pkemp = pkemp;
        c.catecAnt = QStringLiteral("3.3.90.39.00");
        addCommitment(db, c);
    }
    refuseUpdatesOf(db, QStringLiteral("DESPES"), QStringLiteral("PKEMP"), 3);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.resetEmpenho();
    data.open(ClassificationData::Set::Empenho);
    const ClassificationOutcome outcome = classifyCommitments(data, CommitmentKind::PreviousYears);
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.refused, 1);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro ao efetuar a Classificação!!!")});
    QVERIFY(!db.inTransaction());
    for (int pkemp = 1; pkemp <= 3; ++pkemp)
        QCOMPARE(storedCommitmentCodes(db, pkemp), QStringLiteral("|"));
    // Reloaded: the grid shows the unchanged rows, the marker is cleared.
    QVERIFY(!data.CdsEmpenho().hasPendingChanges());
    QCOMPARE(data.CdsEmpenho().asString(QStringLiteral("GRUPO_ORB")), QString());
    QVERIFY(!data.empenhoRunActive());
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAutoClassify)
#include "tst_autoclassify.moc"
