// "Programação Financeira", "De Caráter Continuado Derivada das PPP" and "Despesas por
// Função/Subfunção" against a real small database.
#include "generatorfixture.h"

#include <QLocale>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// Option names are matched as whole strings, so the accents must stay as written; each is used
// both when the template is saved and when the written document is searched.
const QString kProgramming = QStringLiteral("Programação Financeira");
const QString kPpp = QStringLiteral("De Caráter Continuado Derivada das PPP");
const QString kRealised = QStringLiteral("Despesa por Função/Subfunção - Realizado");
const QString kAnnulled = QStringLiteral("Despesa por Função/Subfunção - Anulada");
// The trailing blank belongs to this option name as the test uses it. The template and the lookups
// both read it from this one constant, so they always agree.
const QString kBudgeted = QStringLiteral("Despesa por Função/Subfunção - Orçado ");

using Periods = QList<QStringList>;

// Turns up to twelve monthly amounts into the "valor_mesN=amount" strings a written account holds
// for one period. Missing or empty entries become "0.00". For example, months({"22.00", "20.00"})
// gives valor_mes1=22.00, valor_mes2=20.00 and valor_mes3 to valor_mes12 all equal to 0.00.
QStringList months(const QList<QString> &values)
{
    QStringList figures;
    for (int m = 0; m < 12; ++m)
        figures << QStringLiteral("valor_mes%1=%2").arg(m + 1).arg(values.value(m).isEmpty() ? QStringLiteral("0.00") : values.at(m));
    return figures;
}

// Writes a "Despesas" template with the two options under test. The tipo and conta values given
// here (X, Y, Z) are the template's own, and the tests expect the generator to replace them.
void saveExpenseTemplate(const QString &tabdefDir)
{
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Despesas"));
    t.opcao(kProgramming).tipo(QStringLiteral("Administração"), QStringLiteral("X")).conta(QStringLiteral("Entidade"), QStringLiteral("Y"));
    t.opcao(kPpp).tipo(QStringLiteral("PPP")).conta(QStringLiteral("PPP"), QStringLiteral("Z"));
    t.save(tabdefDir);
}

// The PPP layout: ENTIDADE and eleven yearly texts.
void savePppFile(const QString &path, const QList<QStringList> &records)
{
    // The layout of the PPP file is one integer ENTIDADE column followed by ANO1 to ANO11, each a
    // text of up to 20 characters.
    std::vector<FieldDef> fields{FieldDef::of(QStringLiteral("ENTIDADE"), FieldKind::Int32)};
    for (int i = 1; i <= 11; ++i)
        fields.push_back(FieldDef::string(QStringLiteral("ANO%1").arg(i), 20));
    Dataset table(fields);
    for (const QStringList &record : records) {
        // Only the first column is converted to an integer. The other values are stored as the
        // text given, so forms such as "1.234,56", "0,005" and " 11 " reach the generator
        // unchanged.
        std::vector<QVariant> values{record.at(0).toInt()};
        for (int i = 1; i < record.size(); ++i)
            values.push_back(record.at(i));
        table.appendStoredRow(std::move(values));
    }
    table.saveToFile(path);
}

// Builds the eleven "name=value" figures of a PPP account in the fixed order below. Entries beyond
// the given list default to "0.00", so pppFigures({}) is eleven zeros.
QStringList pppFigures(const QStringList &values)
{
    static const char *names[11] = {"valor_exercicioanterior", "valor_exercicioatual", "valor_exercicio01",
                                    "valor_exercicio02",       "valor_exercicio03",    "valor_exercicio04",
                                    "valor_exercicio05",       "valor_exercicio06",    "valor_exercicio07",
                                    "valor_exercicio08",       "valor_exercicio09"};
    QStringList figures;
    for (int i = 0; i < 11; ++i)
        figures << QString::fromLatin1(names[i]) + QLatin1Char('=') + values.value(i, QStringLiteral("0.00"));
    return figures;
}

} // namespace

class TestProgrammingFunction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void financialProgramming_data();
    void financialProgramming();
    void ppp_data();
    void ppp();
    void functionPairs_data();
    void functionPairs();
    void emptyFunctionListLeavesTheTemplateAccount();

private:
    // Recreated by init(), so every test function and every data row starts from a new
    // installation with an empty template directory.
    std::unique_ptr<TestInstallation> m_inst;
    // Output folder for the generated file, also replaced before each row.
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestProgrammingFunction::initTestCase()
{
    // Figures typed with a decimal comma read the same on a machine with the C locale.
    QLocale::setDefault(QLocale::c());
}

// QtTest calls this before each data row. Rows and templates written by one row therefore never
// reach the next.
void TestProgrammingFunction::init()
{
    m_inst = std::make_unique<TestInstallation>();
    m_out = std::make_unique<QTemporaryDir>();
}

void TestProgrammingFunction::financialProgramming_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<Periods>("periods");
    QTest::addColumn<QString>("contaValue");
    QTest::addColumn<QString>("tipoValue");
    // Entity 1: A1 and A2 have equal monthly sums and count once; A3's two rows sum to 12.
    const QStringList first = months({QStringLiteral("22.00"), QStringLiteral("20.00")});
    // Entity 2's single programming row (B1) puts 99.99 in December only.
    const QStringList second = months({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("99.99")});
    const QStringList none = months({});
    // With entity 0, one period list is expected per entity, in code order 1, 2, 3. That order is
    // not the order of insertion (3, 1, 2). Entity 1: January 22 is 10 from A1 and A2 counted once
    // plus 5 + 7 from A3; February is 20.
    QTest::newRow("entity 0: every entity by ascending code") << 0 << Periods{first, second, none} << "ENTIDADE TRÊS" << "I";
    QTest::newRow("entity 2 only") << 2 << Periods{second} << "ENTIDADE DOIS" << "D";
    // Entity 3 has no programming rows but still gets a list of twelve zeros, named after itself.
    QTest::newRow("entity without programming") << 3 << Periods{none} << "ENTIDADE TRÊS" << "I";
}

void TestProgrammingFunction::financialProgramming()
{
    QFETCH(int, entity);
    QFETCH(Periods, periods);
    QFETCH(QString, contaValue);
    QFETCH(QString, tipoValue);
    saveExpenseTemplate(m_inst->tabdefDir());
    // Entities are inserted out of code order so that any ordering seen in the output comes from
    // the generator.
    Rows rows{m_inst->db()};
    rows.entity(3, QStringLiteral("ENTIDADE TRÊS"), QStringLiteral("I"));
    rows.entity(1, QStringLiteral("ENTIDADE UM"), QStringLiteral("D"));
    rows.entity(2, QStringLiteral("ENTIDADE DOIS"), QStringLiteral("D"));
    // Two lines of the same unit make the join repeat every programming row.
    rows.expenseLine(1, QStringLiteral("x"), 1, 0, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"),
                     QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("001"));
    rows.expenseLine(2, QStringLiteral("x"), 1, 0, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"),
                     QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("001"));
    rows.expenseLine(3, QStringLiteral("x"), 2, 0, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"),
                     QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("002"));
    // A1 and A2 are identical, so their monthly sums are equal.
    rows.programming(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("001"), {10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rows.programming(QStringLiteral("A2"), QStringLiteral("01"), QStringLiteral("001"), {10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A3 has two rows whose January amounts (5 and 7) must be added together, unlike A1 and A2.
    rows.programming(QStringLiteral("A3"), QStringLiteral("01"), QStringLiteral("001"), {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rows.programming(QStringLiteral("A3"), QStringLiteral("01"), QStringLiteral("001"), {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rows.programming(QStringLiteral("B1"), QStringLiteral("01"), QStringLiteral("002"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99.99});

    const Run run = generate(*m_inst, m_out->path(), entity, 5); // the whole year, whatever the bimester
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // Only the first account of the option is checked; with entity 0 its periods carry every
    // entity's list.
    const WrittenAccount account = run.document.of(kProgramming).at(0);
    QCOMPARE(account.periods, periods);
    QCOMPARE(account.value, contaValue);
    QCOMPARE(account.tipoValue, tipoValue);
}

void TestProgrammingFunction::ppp_data()
{
    QTest::addColumn<QString>("file"); // the file present in "D", or none
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("figures"); // empty: the run fails
    QTest::addColumn<QStringList>("inError");
    // These are the figures expected from entity 2's record, which is written first. "1.5" gives
    // 1.50, "2000" gives 2000.00, "0,005" gives 0.01, "-3" gives -3.00 and " 11 " gives 11.00.
    const QStringList second = pppFigures({QStringLiteral("1.50"), QStringLiteral("2000.00"), QStringLiteral("0.01"),
                                           QStringLiteral("-3.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                           QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                           QStringLiteral("0.00"), QStringLiteral("11.00")});
    // Entity 1's record reads "1.234,56" as 1234.56 and "7.5" as 7.50; the padded zeros give 0.00
    // for the rest.
    QTest::newRow("figures file, entity 1") << "ORBQZ_PPP2008.FDB" << 1 << pppFigures({QStringLiteral("1234.56"), QStringLiteral("7.50")}) << QStringList();
    // The file name in lower case is still found, and entity 0 takes the first record stored.
    QTest::newRow("figures file, entity 0 reads the first record") << "orbqz_ppp2008.fdb" << 0 << second << QStringList();
    // A file with the .xml extension is read as well and gives entity 2 its own record.
    QTest::newRow("only the entry window's file") << "ORBQZ_PPP2008.xml" << 2 << second << QStringList();
    // With no file written, the run still completes and every figure is 0.00.
    QTest::newRow("no file: zeros") << "" << 1 << pppFigures({}) << QStringList();
    // Entity 3's ANO2 holds "abc". The run must fail, and its message must name the field, the
    // entity and the option.
    QTest::newRow("text that is no number") << "ORBQZ_PPP2008.FDB" << 3 << QStringList()
                                            << QStringList{QStringLiteral("ANO2"), QStringLiteral("entidade 3"), kPpp};
    // No record exists for entity 9, so the first field read (ANO1) is reported together with the
    // entity.
    QTest::newRow("entity without a record") << "ORBQZ_PPP2008.FDB" << 9 << QStringList()
                                             << QStringList{QStringLiteral("ANO1"), QStringLiteral("entidade 9")};
}

void TestProgrammingFunction::ppp()
{
    QFETCH(QString, file);
    QFETCH(int, entity);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, inError);
    saveExpenseTemplate(m_inst->tabdefDir());
    // Nine zeros bring the two-value records of entities 1 and 3 up to the eleven yearly fields (2
    // + 9 = 11).
    const QStringList zeros = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    if (!file.isEmpty()) {
        savePppFile(m_inst->dataDir() + file,
                    {QStringList{QStringLiteral("2"), QStringLiteral("1.5"), QStringLiteral("2000"), QStringLiteral("0,005"),
                                 QStringLiteral("-3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" 11 ")},
                     QStringList{QStringLiteral("1"), QStringLiteral("1.234,56"), QStringLiteral("7.5")} + zeros,
                     QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("abc")} + zeros});
    }
    const Run run = generate(*m_inst, m_out->path(), entity, 1);
    // An empty figures column marks the rows where failure is expected.
    if (figures.isEmpty()) {
        QCOMPARE(run.outcome.kind, Outcome::Kind::Failed);
        QVERIFY(run.outcome.message.startsWith(QStringLiteral("ERRO: ")));
        for (const QString &part : inError)
            QVERIFY2(run.outcome.message.contains(part), qPrintable(run.outcome.message));
        return;
    }
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // The account is looked up by option and template name. Its value is expected to be the option
    // name, not the template's "Z".
    const WrittenAccount account = run.document.account(kPpp, QStringLiteral("PPP"));
    QCOMPARE(account.value, kPpp);
    QCOMPARE(account.periods, Periods{figures});
}

void TestProgrammingFunction::functionPairs_data()
{
    QTest::addColumn<int>("entity");
    // Each entry is "funcao/subfuncao/id". Id 1 marks the second listing of a pair that also has
    // modality 91.
    QTest::addColumn<QStringList>("realisedPairs"); // "funcao/subfuncao/id"
    QTest::addColumn<QStringList>("budgetedPairs");
    QTest::newRow("entity 0") << 0 << QStringList{QStringLiteral("04/122/0"), QStringLiteral("04/122/1"), QStringLiteral("10/301/0")}
                              << QStringList{QStringLiteral("04/122/0"), QStringLiteral("04/122/1"), QStringLiteral("08/244/0"),
                                             QStringLiteral("10/301/0")};
    QTest::newRow("entity 1") << 1 << QStringList{QStringLiteral("04/122/0"), QStringLiteral("04/122/1")}
                              << QStringList{QStringLiteral("04/122/0"), QStringLiteral("04/122/1"), QStringLiteral("08/244/0")};
    QTest::newRow("entity 2") << 2 << QStringList{QStringLiteral("10/301/0")} << QStringList{QStringLiteral("10/301/0")};
}

// One tipo "Função" holding one conta "SubFunção" per pair; a pair with and without modality 91 is
// listed twice with the same figures; extra-budget lines are left out of the realised list only.
void TestProgrammingFunction::functionPairs()
{
    QFETCH(int, entity);
    QFETCH(QStringList, realisedPairs);
    QFETCH(QStringList, budgetedPairs);
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Despesas por Função/Subfunção"));
    // All three options share one template tipo (id 9, empty value) and one empty conta. The
    // generator expands them into one account per pair.
    for (const QString &opcao : {kRealised, kAnnulled, kBudgeted})
        t.opcao(opcao).tipo(QStringLiteral("Função"), QString(), QStringLiteral("9")).conta(QStringLiteral("SubFunção"), QString());
    t.save(m_inst->tabdefDir());

    Rows rows{m_inst->db()};
    rows.expenseLine(31, QStringLiteral("x"), 1, 1000, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"));
    rows.expenseLine(32, QStringLiteral("x"), 1, 500, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("91"));
    rows.expenseLine(33, QStringLiteral("x"), 2, 200, QStringLiteral("10"), QStringLiteral("301"), QStringLiteral("90"));
    rows.expenseLine(34, QStringLiteral("x"), 1, 50, QStringLiteral("08"), QStringLiteral("244"), QStringLiteral("90"), QStringLiteral("S"));
    rows.appropriation(31, 1000, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"), 1);
    rows.appropriation(32, 500, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("91"), 1);
    rows.appropriation(33, 200, QStringLiteral("10"), QStringLiteral("301"), QStringLiteral("90"), 2);
    rows.appropriation(34, 50, QStringLiteral("08"), QStringLiteral("244"), QStringLiteral("90"), 1);
    rows.decree(QStringLiteral("D1"), QDate(2024, 1, 15));
    rows.decree(QStringLiteral("D2"), QDate(2024, 2, 10));
    rows.additionalCredit(31, QStringLiteral("D1"), 100);
    // A negative credit in February lowers 10/301's updated value in that month only: 200 - 40 =
    // 160.
    rows.additionalCredit(33, QStringLiteral("D2"), -40);
    rows.commitment(601, 31, QDate(2024, 1, 10), 300);
    rows.commitment(602, 32, QDate(2024, 2, 5), 50);
    // A negative commitment counts as annulled. It gives 20 in February's valor_anuladoempenhado,
    // not a reduction of valor_empenhado.
    rows.commitment(603, 31, QDate(2024, 2, 6), -20);
    rows.commitment(604, 33, QDate(2024, 1, 3), 70);
    rows.commitment(605, 31, QDate(2023, 1, 10), 9000); // another year: never counted
    rows.liquidation(601, QDate(2024, 1, 20), 100);
    // Likewise this negative liquidation shows as 15 annulled in February.
    rows.liquidation(601, QDate(2024, 2, 2), -15);
    rows.liquidation(604, QDate(2024, 1, 25), 70);

    const Run run = generate(*m_inst, m_out->path(), entity, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);

    // Figures of each pair, worked out from the rows above.
    const QMap<QString, Periods> realisedFigures = {
        {QStringLiteral("04/122"),
         {{QStringLiteral("valor_atualizado=1600.00"), QStringLiteral("valor_empenhado=300.00"), QStringLiteral("valor_liquidado=100.00")},
          {QStringLiteral("valor_atualizado=1600.00"), QStringLiteral("valor_empenhado=50.00"), QStringLiteral("valor_liquidado=0.00")}}},
        {QStringLiteral("10/301"),
         {{QStringLiteral("valor_atualizado=200.00"), QStringLiteral("valor_empenhado=70.00"), QStringLiteral("valor_liquidado=70.00")},
          {QStringLiteral("valor_atualizado=160.00"), QStringLiteral("valor_empenhado=0.00"), QStringLiteral("valor_liquidado=0.00")}}}};
    const QMap<QString, Periods> annulledFigures = {
        {QStringLiteral("04/122"),
         {{QStringLiteral("valor_anuladoempenhado=0.00"), QStringLiteral("valor_anuladoliquidado=0.00")},
          {QStringLiteral("valor_anuladoempenhado=20.00"), QStringLiteral("valor_anuladoliquidado=15.00")}}},
        {QStringLiteral("10/301"),
         {{QStringLiteral("valor_anuladoempenhado=0.00"), QStringLiteral("valor_anuladoliquidado=0.00")},
          {QStringLiteral("valor_anuladoempenhado=0.00"), QStringLiteral("valor_anuladoliquidado=0.00")}}}};
    // The budgeted option holds a single period with the appropriation alone, with no credits
    // added: 04/122 is 1000 + 500 = 1500.
    const QMap<QString, Periods> budgetedFigures = {
        {QStringLiteral("04/122"), {{QStringLiteral("valor_orcado=1500.00")}}},
        {QStringLiteral("08/244"), {{QStringLiteral("valor_orcado=50.00")}}},
        {QStringLiteral("10/301"), {{QStringLiteral("valor_orcado=200.00")}}}};

    // Expected layout per option. The annulled accounts carry tipo id "1", the other two options
    // "0".
    const struct {
        QString opcao;
        QString tipoId;
        QStringList pairs;
        QMap<QString, Periods> figures;
    } views[] = {{kRealised, QStringLiteral("0"), realisedPairs, realisedFigures},
                 {kAnnulled, QStringLiteral("1"), realisedPairs, annulledFigures},
                 {kBudgeted, QStringLiteral("0"), budgetedPairs, budgetedFigures}};
    for (const auto &view : views) {
        const std::vector<WrittenAccount> accounts = run.document.of(view.opcao);
        // Checking the count first ensures that any missing or extra pair fails here, before the
        // loop reads accounts[i].
        QCOMPARE(int(accounts.size()), int(view.pairs.size()));
        for (int i = 0; i < view.pairs.size(); ++i) {
            const QStringList pair = view.pairs.at(i).split(QLatin1Char('/'));
            const WrittenAccount &a = accounts[std::size_t(i)];
            QCOMPARE(a.tipoName, QStringLiteral("Função"));
            QCOMPARE(a.tipoValue, pair.at(0));
            QCOMPARE(a.tipoId, view.tipoId);
            QCOMPARE(a.name, QStringLiteral("SubFunção"));
            QCOMPARE(a.value, pair.at(1));
            QCOMPARE(a.id, pair.at(2));
            // Figures are keyed by function and subfunction only, so both ids of 04/122 must show
            // the same periods.
            QCOMPARE(a.periods, view.figures.value(pair.at(0) + QLatin1Char('/') + pair.at(1)));
        }
    }
}

// No expense lines exist at all, so the expansion yields no pairs. The template's single account
// is expected to be written as it stands: its names and id kept, and no periods.
void TestProgrammingFunction::emptyFunctionListLeavesTheTemplateAccount()
{
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Despesas por Função/Subfunção"))
        .opcao(kRealised)
        .tipo(QStringLiteral("Função do modelo"), QStringLiteral("00"), QStringLiteral("9"))
        .conta(QStringLiteral("SubFunção do modelo"), QStringLiteral("000"), QStringLiteral("7"));
    t.save(m_inst->tabdefDir());
    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    QCOMPARE(run.document.accounts.size(), std::size_t(1));
    const WrittenAccount &a = run.document.accounts[0];
    QCOMPARE(a.tipoName, QStringLiteral("Função do modelo"));
    QCOMPARE(a.name, QStringLiteral("SubFunção do modelo"));
    QCOMPARE(a.id, QStringLiteral("7"));
    QVERIFY(a.periods.isEmpty());
}

QTEST_GUILESS_MAIN(TestProgrammingFunction)
#include "tst_programming_function.moc"
