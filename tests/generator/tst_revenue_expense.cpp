// "Receitas" and "Despesas": the figures of every option against a real small database.
#include "generatorfixture.h"

#include <QtTest>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// Option names shared by the template and the lookups in the written document: saveTemplate
// declares options with these exact strings, and each check finds its account through the same
// constant, so editing one string changes both sides together.
const QString kRealisedUpdated = QStringLiteral("Receita Realizada e Atualizada");
const QString kCancelled = QStringLiteral("Receita Cancelada");
const QString kSurplusUsed = QStringLiteral("Superávit Financeiro Utilizado");
const QString kRevenueBudget = QStringLiteral("Receita Orçamento");
const QString kSurplusVerified = QStringLiteral("Superávit Financeiro Verificado");
const QString kExpenseRealised = QStringLiteral("Despesa Realizada");
const QString kAdditionalCredit = QStringLiteral("Crédito Adicional da Despesa");
const QString kExpenseAnnulled = QStringLiteral("Despesa Anulada");
const QString kExpenseBudget = QStringLiteral("Despesa Orçamento");

// Every option of both sections, each with accounts named after their court code.
void saveTemplate(const QString &tabdefDir, const QStringList &revenueCodes, const QStringList &expenseCodes)
{
    // Builds the template fluently: cadastro opens a section, opcao and tipo open an option in it,
    // and the conta calls that follow add its accounts; the loops give each option of a section
    // the same list of codes.
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Receitas"));
    // All five revenue options get type Receita and each revenue code as both account name and
    // value, so a test can look an account up by its bare code under any option.
    for (const QString &opcao : {kRealisedUpdated, kCancelled, kSurplusUsed, kRevenueBudget, kSurplusVerified}) {
        t.opcao(opcao).tipo(QStringLiteral("Receita"));
        for (const QString &code : revenueCodes)
            t.conta(code, code);
    }
    // The Despesas section is declared even when expenseCodes is empty, and its options are then
    // left without accounts.
    t.cadastro(QStringLiteral("Despesas"));
    // The four expense options, typed Despesa; their accounts carry padded values but the checks
    // still look them up by the bare code, such as 3.1.1.
    for (const QString &opcao : {kExpenseRealised, kAdditionalCredit, kExpenseAnnulled, kExpenseBudget}) {
        t.opcao(opcao).tipo(QStringLiteral("Despesa"));
        for (const QString &code : expenseCodes)
            t.conta(code, QStringLiteral(" ") + code + QStringLiteral(" ")); // the value is trimmed
    }
    // Each test saves the template into the installation's template folder before it calls
    // generate.
    t.save(tabdefDir);
}

using Periods = QList<QStringList>;

} // namespace

// Data-driven tests of the Receitas and Despesas figures: each one seeds rows through Rows into
// the installation's database, runs generate for an entity and a bimester, and compares the
// per-month field strings of single accounts.
class TestRevenueExpense : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so every test gets a new installation and a new
    // output folder.
    void init();
    void revenueBudgetSplit_data();
    void revenueBudgetSplit();
    void revenueMonthBoundaries();
    void entityFilter_data();
    void entityFilter();
    void additionalCreditByDecreeMonth();
    void paymentsFirstThroughCommitmentThenOwnLine();
    void statementsPreparedOncePerRun();

private:
    // Replaced in init; holding them by unique_ptr lets each test drop the previous installation
    // and temporary folder.
    std::unique_ptr<TestInstallation> m_inst;
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestRevenueExpense::init()
{
    m_inst = std::make_unique<TestInstallation>();
    m_out = std::make_unique<QTemporaryDir>();
}

void TestRevenueExpense::revenueBudgetSplit_data()
{
    // budgets holds one budget per revenue line of account 1.1.1; shares holds the six expected
    // period figures, the first of which absorbs the rounding remainder.
    QTest::addColumn<QList<double>>("budgets");
    QTest::addColumn<QStringList>("shares");
    const QString s1667 = QStringLiteral("valor_orcado=16.67");
    // 100.00 / 6 = 16.666..., rounded to 16.67 for five periods; the first period gets 16.67 +
    // (100.00 - 100.02) = 16.65.
    QTest::newRow("100.00") << QList<double>{100.0}
                            << QStringList{QStringLiteral("valor_orcado=16.65"), s1667, s1667, s1667, s1667, s1667};
    const QString s001 = QStringLiteral("valor_orcado=0.01");
    // 0.05 / 6 rounds to 0.01, and the first period takes 0.01 + (0.05 - 0.06) = 0.00, so the six
    // shares still add up to the total.
    QTest::newRow("0.05") << QList<double>{0.05} << QStringList{QStringLiteral("valor_orcado=0.00"), s001, s001, s001, s001, s001};
    const QString s10 = QStringLiteral("valor_orcado=10.00");
    // 60.00 / 6 = 10.00 exactly, so no remainder moves to the first period.
    QTest::newRow("60.00 divides evenly") << QList<double>{60.0} << QStringList{s10, s10, s10, s10, s10, s10};
    // 100.01 / 6 = 16.668..., S = 16.67, F = 16.67 + (100.01 - 100.02) = 16.66
    QTest::newRow("two lines 50.00 + 50.01") << QList<double>{50.0, 50.01}
                                             << QStringList{QStringLiteral("valor_orcado=16.66"), s1667, s1667, s1667, s1667, s1667};
    const QString zero = QStringLiteral("valor_orcado=0.00");
    // With no budget rows, and also with a negative total, every period is 0.00: a negative budget
    // is not split into negative shares.
    QTest::newRow("no budget") << QList<double>{} << QStringList{zero, zero, zero, zero, zero, zero};
    QTest::newRow("negative total") << QList<double>{-30.0} << QStringList{zero, zero, zero, zero, zero, zero};
}

void TestRevenueExpense::revenueBudgetSplit()
{
    QFETCH(QList<double>, budgets);
    QFETCH(QStringList, shares);
    saveTemplate(m_inst->tabdefDir(), {QStringLiteral("1.1.1")}, {});
    Rows rows{m_inst->db()};
    // Line numbers start at 1 and each line gets one budget row; the account's budget is the sum
    // over its lines before the split, 100.01 in the two-line row.
    for (int i = 0; i < budgets.size(); ++i) {
        rows.revenueLine(i + 1, QStringLiteral("1.1.1"));
        rows.revenueBudget(i + 1, budgets.at(i));
    }
    // Entity 0 and bimester 3; the budget option is still expected to give six periods.
    const Run run = generate(*m_inst, m_out->path(), 0, 3);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // Each period holds a single field, so the expected list wraps every share in its own
    // one-element list.
    Periods expected;
    for (const QString &share : shares)
        expected << QStringList{share};
    QCOMPARE(run.document.account(kRevenueBudget, QStringLiteral("1.1.1")).periods, expected);
}

// An entry on a month's last day counts in that month, one on the next month's first day does not;
// 29 February counts in a leap year. The updated estimate takes the re-estimates dated up to the
// month's end.
void TestRevenueExpense::revenueMonthBoundaries()
{
    // 9.9.9 is declared in the template but gets no lines, to check that it is still written.
    saveTemplate(m_inst->tabdefDir(), {QStringLiteral("1.1.1"), QStringLiteral("9.9.9")}, {});
    Rows rows{m_inst->db()};
    rows.revenueLine(1, QStringLiteral("1.1.1"));
    rows.revenueBudget(1, 1000);
    // The re-estimate of 10 February raises the updated estimate from 1000 to 1200 in February
    // only.
    rows.revenueReestimate(1, QDate(2024, 2, 10), 200);
    // 31 December of the previous year falls before January and counts in no figure.
    rows.revenueEntry(1, QDate(2023, 12, 31), 160);
    // January's entries: 1 and 10 are realised (11.00), and the -5 of 15 January is a
    // cancellation; realised figures take only the positive entries.
    rows.revenueEntry(1, QDate(2024, 1, 1), 1);
    rows.revenueEntry(1, QDate(2024, 1, 15), -5);
    rows.revenueEntry(1, QDate(2024, 1, 31), 10);
    // February: 20 + 40 = 60.00 realised, and the -2.5 dated the same 29 February is a
    // cancellation.
    rows.revenueEntry(1, QDate(2024, 2, 1), 20);
    rows.revenueEntry(1, QDate(2024, 2, 29), 40);
    rows.revenueEntry(1, QDate(2024, 2, 29), -2.5);
    // 1 March lies outside bimester 1 and only shows in the second run.
    rows.revenueEntry(1, QDate(2024, 3, 1), 80);

    // Entity 0 for no restriction, bimester 1, that is January and February.
    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // The document's root value is the bimester number.
    QCOMPARE(run.document.rootValue, QStringLiteral("1"));
    const WrittenDocument &doc = run.document;
    QCOMPARE(doc.account(kRealisedUpdated, QStringLiteral("1.1.1")).periods,
             (Periods{{QStringLiteral("valor_atualizado=1000.00"), QStringLiteral("valor_realizado=11.00")},
                      {QStringLiteral("valor_atualizado=1200.00"), QStringLiteral("valor_realizado=60.00")}}));
    // Cancellations are negative entries written positive.
    QCOMPARE(doc.account(kCancelled, QStringLiteral("1.1.1")).periods,
             (Periods{{QStringLiteral("valor_cancelado=5.00")}, {QStringLiteral("valor_cancelado=2.50")}}));
    // Surplus used nets each month's entries: 11 - 5 = 6.00 and 60 - 2.5 = 57.50.
    QCOMPARE(doc.account(kSurplusUsed, QStringLiteral("1.1.1")).periods,
             (Periods{{QStringLiteral("valor_realizado=6.00")}, {QStringLiteral("valor_realizado=57.50")}}));
    // Surplus verified is a single figure for the bimester: 6.00 + 57.50 = 63.50.
    QCOMPARE(doc.account(kSurplusVerified, QStringLiteral("1.1.1")).periods, (Periods{{QStringLiteral("valor_realizado=63.50")}}));
    // An account without lines still gets its figures, as zeros.
    QCOMPARE(doc.account(kRealisedUpdated, QStringLiteral("9.9.9")).periods,
             (Periods{{QStringLiteral("valor_atualizado=0.00"), QStringLiteral("valor_realizado=0.00")},
                      {QStringLiteral("valor_atualizado=0.00"), QStringLiteral("valor_realizado=0.00")}}));

    // The second bimester: March and April; the entry of 1 March is March's.
    QTemporaryDir second;
    // Written to its own temporary folder, apart from the first run's output.
    const Run april = generate(*m_inst, second.path(), 0, 2);
    QCOMPARE(april.document.rootValue, QStringLiteral("2"));
    // Only the 80 of 1 March falls in March and April.
    QCOMPARE(april.document.account(kSurplusVerified, QStringLiteral("1.1.1")).periods,
             (Periods{{QStringLiteral("valor_realizado=80.00")}}));
}

void TestRevenueExpense::entityFilter_data()
{
    // Each row runs one entity and expects the revenue, budget, committed and credit totals of the
    // seeded data.
    QTest::addColumn<int>("entity");
    QTest::addColumn<QString>("revenue");
    QTest::addColumn<QString>("budget");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("credit");
    // Entity 0 adds both entities: 100 + 30, 500 + 70, 40 + 7 and 9 + 1.
    QTest::newRow("entity 0: all") << 0 << "130.00" << "570.00" << "47.00" << "10.00";
    QTest::newRow("entity 1") << 1 << "100.00" << "500.00" << "40.00" << "9.00";
    QTest::newRow("entity 2") << 2 << "30.00" << "70.00" << "7.00" << "1.00";
}

// Entity 0 puts no restriction; an entity restricts every query to its own lines.
void TestRevenueExpense::entityFilter()
{
    QFETCH(int, entity);
    QFETCH(QString, revenue);
    QFETCH(QString, budget);
    QFETCH(QString, committed);
    QFETCH(QString, credit);
    saveTemplate(m_inst->tabdefDir(), {QStringLiteral("1.1.1")}, {QStringLiteral("3.1.1")});
    Rows rows{m_inst->db()};
    // Two entities, each owning one revenue line, one expense line, one appropriation, one
    // commitment and one credit.
    rows.entity(1, QStringLiteral("PREFEITURA"));
    rows.entity(2, QStringLiteral("CÂMARA"));
    // The last argument of the line and appropriation helpers is the owning entity.
    rows.revenueLine(1, QStringLiteral("1.1.1"), 1);
    rows.revenueLine(2, QStringLiteral("1.1.1"), 2);
    rows.revenueEntry(1, QDate(2024, 1, 10), 100);
    rows.revenueEntry(2, QDate(2024, 1, 10), 30);
    rows.expenseLine(11, QStringLiteral("3.1.1"), 1);
    rows.expenseLine(12, QStringLiteral("3.1.1"), 2);
    rows.appropriation(11, 500, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"), 1);
    rows.appropriation(12, 70, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"), 2);
    rows.commitment(101, 11, QDate(2024, 1, 5), 40);
    rows.commitment(102, 12, QDate(2024, 1, 5), 7);
    // A single decree in January, so both credits fall in the first period.
    rows.decree(QStringLiteral("D1"), QDate(2024, 1, 20));
    rows.additionalCredit(11, QStringLiteral("D1"), 9);
    rows.additionalCredit(12, QStringLiteral("D1"), 1);

    const Run run = generate(*m_inst, m_out->path(), entity, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    const WrittenDocument &doc = run.document;
    QCOMPARE(doc.account(kSurplusVerified, QStringLiteral("1.1.1")).periods, (Periods{{QStringLiteral("valor_realizado=") + revenue}}));
    QCOMPARE(doc.account(kExpenseBudget, QStringLiteral("3.1.1")).periods, (Periods{{QStringLiteral("valor_orcado=") + budget}}));
    // Only the first field of January's figures, the committed value, is checked.
    QCOMPARE(doc.account(kExpenseRealised, QStringLiteral("3.1.1")).periods.at(0).at(0), QStringLiteral("valor_empenhado=") + committed);
    QCOMPARE(doc.account(kAdditionalCredit, QStringLiteral("3.1.1")).periods.at(0), QStringList{QStringLiteral("valor_creditoadicional=") + credit});
}

// Credits count in the month of their decree, in the database's fiscal year only.
void TestRevenueExpense::additionalCreditByDecreeMonth()
{
    saveTemplate(m_inst->tabdefDir(), {}, {QStringLiteral("3.1.1")});
    Rows rows{m_inst->db()};
    rows.expenseLine(11, QStringLiteral("3.1.1"));
    // A decree on 31 January counts in January, while the one of 1 March is outside bimester 1.
    rows.decree(QStringLiteral("JAN"), QDate(2024, 1, 31));
    rows.decree(QStringLiteral("FEV"), QDate(2024, 2, 10));
    rows.decree(QStringLiteral("MAR"), QDate(2024, 3, 1));
    // A February decree of the previous year: its credit of 1000 is left out of February.
    rows.decree(QStringLiteral("FEV-ANTERIOR"), QDate(2023, 2, 15));
    // A negative credit stays in its month as -50.00; it is neither turned positive nor moved
    // elsewhere.
    rows.additionalCredit(11, QStringLiteral("JAN"), -50);
    rows.additionalCredit(11, QStringLiteral("FEV"), 300);
    // Two credits under the same decree add up: 300 + 0.25 = 300.25.
    rows.additionalCredit(11, QStringLiteral("FEV"), 0.25);
    rows.additionalCredit(11, QStringLiteral("MAR"), 7);
    rows.additionalCredit(11, QStringLiteral("FEV-ANTERIOR"), 1000);

    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    QCOMPARE(run.document.account(kAdditionalCredit, QStringLiteral("3.1.1")).periods,
             (Periods{{QStringLiteral("valor_creditoadicional=-50.00")}, {QStringLiteral("valor_creditoadicional=300.25")}}));
}

// A payment charged to a line other than its commitment's counts, in the first month, under the
// commitment's line and, in the second month, under its own line. Liquidations of both signs;
// annulments written negative.
void TestRevenueExpense::paymentsFirstThroughCommitmentThenOwnLine()
{
    saveTemplate(m_inst->tabdefDir(), {}, {QStringLiteral("3.3.3"), QStringLiteral("4.4.4")});
    Rows rows{m_inst->db()};
    rows.expenseLine(21, QStringLiteral("3.3.3"));
    rows.expenseLine(22, QStringLiteral("4.4.4"));
    rows.commitment(501, 21, QDate(2024, 1, 5), 100);
    // A negative commitment on 29 February gives no committed value (February shows 0.00) but a
    // cancellation of -30.00 in the annulled figures.
    rows.commitment(502, 21, QDate(2024, 2, 29), -30);
    // Dated 1 March, outside the bimester, so the 999 shows nowhere.
    rows.commitment(503, 21, QDate(2024, 3, 1), 999);
    rows.liquidation(501, QDate(2024, 1, 31), 80);
    // The -10 liquidation counts as February's liquidated -10.00 and also as its annulled -10.00.
    rows.liquidation(501, QDate(2024, 2, 1), -10);
    rows.payment(501, 22, QDate(2024, 1, 20), 60);
    rows.payment(501, 22, QDate(2024, 2, 10), 25);
    // A payment on the commitment's own line counts there, giving February's realised 5.00 for
    // 3.3.3.
    rows.payment(501, 21, QDate(2024, 2, 11), 5);

    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    const WrittenDocument &doc = run.document;
    QCOMPARE(doc.account(kExpenseRealised, QStringLiteral("3.3.3")).periods,
             (Periods{{QStringLiteral("valor_empenhado=100.00"), QStringLiteral("valor_liquidado=80.00"), QStringLiteral("valor_realizado=60.00")},
                      {QStringLiteral("valor_empenhado=0.00"), QStringLiteral("valor_liquidado=-10.00"), QStringLiteral("valor_realizado=5.00")}}));
    QCOMPARE(doc.account(kExpenseRealised, QStringLiteral("4.4.4")).periods,
             (Periods{{QStringLiteral("valor_empenhado=0.00"), QStringLiteral("valor_liquidado=0.00"), QStringLiteral("valor_realizado=0.00")},
                      {QStringLiteral("valor_empenhado=0.00"), QStringLiteral("valor_liquidado=0.00"), QStringLiteral("valor_realizado=25.00")}}));
    QCOMPARE(doc.account(kExpenseAnnulled, QStringLiteral("3.3.3")).periods,
             (Periods{{QStringLiteral("valor_cancelado=0.00"), QStringLiteral("valor_anulado=0.00")},
                      {QStringLiteral("valor_cancelado=-30.00"), QStringLiteral("valor_anulado=-10.00")}}));
    // An account without appropriations still gets a single budget period of 0.00.
    QCOMPARE(doc.account(kExpenseBudget, QStringLiteral("4.4.4")).periods, (Periods{{QStringLiteral("valor_orcado=0.00")}}));
}

// The figures of all accounts come from a fixed few statements, prepared once in a run, whatever
// the number of accounts: the estimate once per month, the revenue lines and the entries once for
// both months.
void TestRevenueExpense::statementsPreparedOncePerRun()
{
    TemplateBuilder t;
    // A single revenue option with four accounts, to show that the statement counts do not grow
    // with the number of accounts.
    t.cadastro(QStringLiteral("Receitas")).opcao(kRealisedUpdated).tipo(QStringLiteral("Receita"));
    for (const QString &code : {QStringLiteral("1.1.1"), QStringLiteral("1.1.2"), QStringLiteral("1.1.3"), QStringLiteral("1.1.4")})
        t.conta(code, code);
    t.save(m_inst->tabdefDir());
    Database &db = m_inst->db();
    // Counters are read before the run, so only the run's statements are counted.
    const DatabaseStats before = db.stats();
    const Run run = generate(*m_inst, m_out->path(), 1, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    QCOMPARE(db.stats().statementsPrepared - before.statementsPrepared, 3); // estimate, lines and entries
    // Two executions of the estimate, one per month, plus one for the lines and one for the
    // entries.
    QCOMPARE(db.stats().statementsExecuted - before.statementsExecuted, 2 + 1 + 1);
}

// QtTest entry point that creates a QCoreApplication without a GUI and runs every slot.
QTEST_GUILESS_MAIN(TestRevenueExpense)
#include "tst_revenue_expense.moc"
