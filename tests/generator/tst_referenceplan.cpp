// The program reads the figures of all accounts at once; the reference plan reads them one account
// and month at a time. Both must write the same file, byte for byte, in the same read transaction.
#include "generator/reference/referenceplan.h"
#include "generatorfixture.h"
#include "shell/database.h"
#include "shell/databasecreation.h"
#include "shell/transaction.h"

#include <QtTest>

#include <memory>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

QByteArray planBytes(TestInstallation &installation, const SectionTable &plan, int entity, int bimester)
{
    QTemporaryDir folder;
    const PathResolver paths(installation.config());
    const GenerationRequest request{entity, bimester - 1, folder.path()};
    const RunValues run = RunValues::forBimester(request.bimesterIndex, QString::number(installation.year()), entity);
    CancelFlag cancel{false};
    ProgressObserver silent;
    const Outcome outcome = buildDocumentWith(plan, installation.db(), paths, request, run, silent, cancel);
    if (outcome.kind != Outcome::Kind::Completed)
        qFatal("run failed: %s", qUtf8Printable(outcome.message));
    return fileBytes(outcome.filePath);
}

// The first line where the two files differ, for the failure message.
QString firstDifference(const QByteArray &program, const QByteArray &reference)
{
    const QList<QByteArray> a = program.split('\n');
    const QList<QByteArray> b = reference.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray left = i < a.size() ? a.at(i) : QByteArray();
        const QByteArray right = i < b.size() ? b.at(i) : QByteArray();
        if (left != right)
            return QStringLiteral("line %1:\n  program:   %2\n  reference: %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(left.trimmed()), QString::fromUtf8(right.trimmed()));
    }
    return QString();
}

void compareBothPlans(TestInstallation &installation, int entity, int bimester)
{
    QByteArray program, reference;
    {
        TransactionScope transaction(installation.db()); // both plans read the same state
        program = planBytes(installation, programSections(), entity, bimester);
        reference = planBytes(installation, reference::referenceSections(), entity, bimester);
    }
    QVERIFY(!program.isEmpty());
    QVERIFY2(program == reference, qUtf8Printable(firstDifference(program, reference)));
}

// Every option that the program reads over all accounts, with accounts named after their codes.
void saveGroupedTemplate(const QString &tabdefDir, const QStringList &revenueCodes, const QStringList &expenseCodes)
{
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Receitas"));
    for (const char *opcao : {"Receita Realizada e Atualizada", "Receita Cancelada", "Superávit Financeiro Utilizado",
                              "Receita Orçamento", "Superávit Financeiro Verificado"}) {
        t.opcao(QString::fromUtf8(opcao)).tipo(QStringLiteral("Receita"));
        for (const QString &code : revenueCodes)
            t.conta(code, code);
    }
    t.cadastro(QStringLiteral("Despesas"));
    for (const char *opcao : {"Despesa Realizada", "Crédito Adicional da Despesa", "Despesa Anulada", "Despesa Orçamento"}) {
        t.opcao(QString::fromUtf8(opcao)).tipo(QStringLiteral("Despesa"));
        for (const QString &code : expenseCodes)
            t.conta(code, code);
    }
    t.cadastro(QStringLiteral("Despesas por Função/Subfunção"));
    for (const char *opcao : {"Despesa por Função/Subfunção - Realizado", "Despesa por Função/Subfunção - Anulada",
                              "Despesa por Função/Subfunção - Orçado "}) {
        t.opcao(QString::fromUtf8(opcao)).tipo(QStringLiteral("Função"), QString(), QStringLiteral("9"));
        t.conta(QStringLiteral("SubFunção"), QString());
    }
    t.save(tabdefDir);
}

// The sections keyed by court group and code, by ledger item or by chart prefix, with accounts of
// two groups, a code shared by two entities, a code with a trailing blank and one never used.
void saveKeyedTemplate(const QString &tabdefDir)
{
    const QStringList expenseCodes{QStringLiteral("3.1.1"), QStringLiteral("3.1.2"), QStringLiteral("9.9.9")};
    const QStringList revenueCodes{QStringLiteral("1.1.1"), QStringLiteral("1.1.2"), QStringLiteral("9.9.9")};
    TemplateBuilder t;
    auto accounts = [&t](const QStringList &codes) {
        for (const QString &code : codes)
            t.conta(code, code);
    };
    t.cadastro(QStringLiteral("Deduções"));
    t.opcao(QStringLiteral("Deduções da Receita"), QStringLiteral("movimento")).tipo(QStringLiteral("Receita"));
    accounts(revenueCodes);
    t.opcao(QStringLiteral("Deduções Orçadas"), QStringLiteral("orcado")).tipo(QStringLiteral("Receita"));
    accounts(revenueCodes);
    for (const char *cadastro : {"Educação", "Saúde"}) {
        const QString name = QString::fromUtf8(cadastro);
        const bool health = name == QStringLiteral("Saúde");
        t.cadastro(name);
        for (const char *opcao : {"Despesa Liquidada e Atualizada", "Despesa Anulada", "Despesa Orçada"}) {
            QString option = name + QStringLiteral(" - ") + QString::fromUtf8(opcao);
            if (health && option.endsWith(QStringLiteral("Anulada")))
                option += QLatin1Char(' '); // the court's name
            t.opcao(option).tipo(QStringLiteral("Despesa"), QStringLiteral("G1"), health ? QStringLiteral("61") : QStringLiteral("60"));
            accounts(expenseCodes);
        }
        for (const char *opcao : {"Receita Realizada e Atualizada", "Receita Cancelada", "Receita Orçada"}) {
            t.opcao(name + QStringLiteral(" - ") + QString::fromUtf8(opcao))
                .tipo(QStringLiteral("Receita"), QStringLiteral("R1"), health ? QStringLiteral("57") : QStringLiteral("56"));
            accounts(revenueCodes);
        }
    }
    t.cadastro(QStringLiteral("Incentivos Fiscais"));
    for (const char *opcao : {"Incentivos Fiscais - Atualizada e Liquidada", "Incetivo Fiscal - Anulado ",
                              "Orçamento de Incentivos Fiscais "}) {
        t.opcao(QString::fromUtf8(opcao)).tipo(QStringLiteral("Despesa"), QStringLiteral("G1"));
        accounts(expenseCodes);
        t.tipo(QStringLiteral("Despesa"), QStringLiteral("G2"));
        accounts(expenseCodes);
    }
    t.cadastro(QStringLiteral("Dívidas Amortizadas"));
    for (const char *opcao : {"Dívidas Amortizadas Realizada", "Dívidas Amortizadas Crédito Adicional",
                              "Dívida Amortizada - Anulada"}) {
        t.opcao(QString::fromUtf8(opcao)).tipo(QStringLiteral("Despesa"), QStringLiteral("G1"));
        accounts(expenseCodes);
    }
    t.opcao(QStringLiteral("Dívidas Amortizadas Orçadas"), QStringLiteral("orcado")).tipo(QStringLiteral("Despesa"), QStringLiteral("G2"));
    accounts(expenseCodes);
    t.cadastro(QStringLiteral("Dívida Ativa"));
    t.opcao(QStringLiteral("Dívida Ativa - Recebimento")).tipo(QStringLiteral("Receita"), QStringLiteral("R1"));
    accounts(revenueCodes);
    t.cadastro(QStringLiteral("Operação de Crédito"));
    t.opcao(QStringLiteral("Operação de Crédito")).tipo(QStringLiteral("Receita"), QStringLiteral("R1"));
    accounts(revenueCodes);
    t.cadastro(QStringLiteral("Dívidas Realizadas"));
    t.opcao(QStringLiteral("Dívidas Realizadas")).tipo(QStringLiteral("Dívida"));
    accounts({QStringLiteral("1.200"), QStringLiteral("1.502"), QStringLiteral("1.503"), QStringLiteral("1.504"),
              QStringLiteral("9.999")});
    t.cadastro(QStringLiteral("Disponibilidades"));
    t.opcao(QStringLiteral("Disponibilidades")).tipo(QStringLiteral("Caixa"));
    for (const char *id : {"3633", "3635", "3637", "3638", "3641", "9999"})
        t.conta(QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(id));
    t.save(tabdefDir);
}

// Cash-book accounts and ledger movements: a chart line whose code is shorter than four
// characters (its item cannot be read by prefix), two chart lines sharing a prefix, equal
// balances under two prefixes (DISTINCT keeps one), a fund, and another entity's account.
void addLedger(Database &db)
{
    for (const char *balco : {"311100", "311101", "311200", "311300", "312100", "3122", "31", "321000", "311000"})
        db.execute(QStringLiteral("INSERT INTO CONPLA (BALCO) VALUES (?)"), {QString::fromLatin1(balco)});
    const struct {
        int conta;
        const char *balco;
        const char *tipo;
        int empresa;
    } accounts[] = {{1, "311199", "CX", 1}, {2, "311201", "FU", 1}, {3, "312101", "CX", 2}, {4, "312201", "FU", 2}, {5, "3113", "CX", 1}};
    for (const auto &a : accounts)
        db.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BALCO, TIPO, EMPRESA) VALUES (?, ?, ?, ?)"),
                   {a.conta, QString::fromLatin1(a.balco), QString::fromLatin1(a.tipo), a.empresa});
    int pk = 0;
    for (int conta : {1, 2, 3, 4, 5}) {
        // Accounts 1 and 2 end February with the same balance.
        db.execute(QStringLiteral("INSERT INTO ORDCAI (PKCAI, CONTA, DTLAN, CREDI, DEBIT) VALUES (?, ?, ?, ?, ?)"),
                   {++pk, conta, QDate(2024, 1, 10), 100.10 * (conta > 2 ? conta : 1), 0.05});
        db.execute(QStringLiteral("INSERT INTO ORDCAI (PKCAI, CONTA, DTLAN, CREDI, DEBIT) VALUES (?, ?, ?, ?, ?)"),
                   {++pk, conta, QDate(2024, 3, 1), 7, 1});
    }
    const struct {
        const char *balco;
        int month;
        double credi;
        double debit;
        int empresa;
    } movements[] = {{"341100", 1, 500, 20, 1}, {"342101", 2, 80, 0, 1}, {"342102", 1, 40, 5, 2},
                     {"342199", 2, 30, 10, 1}, {"342200", 3, 999, 0, 1}, {"990000", 1, 1, 1, 1}};
    for (const auto &m : movements)
        db.execute(QStringLiteral("INSERT INTO CONDIA (PKDIA, DATAE, BALCO, CREDI, DEBIT, EMPRESA) VALUES (?, ?, ?, ?, ?, ?)"),
                   {++pk, QDate(2024, m.month, 28), QString::fromLatin1(m.balco), m.credi, m.debit, m.empresa});
}

// Three entities (one without movement), budget lines and their commitments, liquidations,
// payments, alterations and revenue entries.
void addMovements(Database &db)
{
    Rows rows{db};
    rows.entity(1, QStringLiteral("Prefeitura"));
    rows.entity(2, QStringLiteral("Câmara"), QStringLiteral("I"));
    rows.entity(3, QStringLiteral("Fundo sem movimento"), QStringLiteral("I"));
    // Two entities share a court code; one line carries it with a trailing blank, one has no code,
    // one an empty code.
    rows.expenseLine(11, QStringLiteral("3.1.1"), 1, 1000, QStringLiteral("04"), QStringLiteral("122"));
    rows.expenseLine(12, QStringLiteral("3.1.1"), 2, 500, QStringLiteral("01"), QStringLiteral("031"));
    rows.expenseLine(13, QStringLiteral("3.1.1 "), 2, 0, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("91"));
    rows.expenseLine(14, QStringLiteral("3.1.2"), 1, 200, QStringLiteral("10"), QStringLiteral("301"));
    rows.expenseLine(15, QStringLiteral("x"), 1, 300, QStringLiteral("12"), QStringLiteral("361"));
    rows.expenseLine(16, QStringLiteral(""), 1, 50, QStringLiteral("12"), QStringLiteral("361"));
    db.execute(QStringLiteral("UPDATE DESDIS SET BALCO_ORB = NULL, FUNCAO = NULL WHERE FICHA = 15"));
    // A line opened in February: the procedure leaves it out of January.
    rows.expenseLine(17, QStringLiteral("3.1.2"), 1, 0, QStringLiteral("08"), QStringLiteral("244"));
    db.execute(QStringLiteral("UPDATE DESDIS SET DT_INSERIR = ? WHERE FICHA = 17"), {QDate(2024, 2, 15)});
    rows.appropriation(11, 1000, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"), 1);
    rows.appropriation(12, 500, QStringLiteral("01"), QStringLiteral("031"), QStringLiteral("90"), 2);
    rows.appropriation(14, 200, QStringLiteral("10"), QStringLiteral("301"), QStringLiteral("91"), 1);
    rows.appropriation(15, 300, QString(), QStringLiteral("361"), QStringLiteral("90"), 1);
    int pkemp = 500;
    for (int ficha : {11, 12, 13, 14, 15, 16, 17}) {
        ++pkemp;
        rows.commitment(pkemp, ficha, QDate(2024, 1, 31), 100 + ficha);
        rows.commitment(pkemp + 100, ficha, QDate(2024, 2, 1), -(1 + ficha));
        rows.liquidation(pkemp, QDate(2024, 1, 15), 50 + ficha);
        rows.liquidation(pkemp, QDate(2024, 2, 29), -(2 + ficha));
        // A payment of January's commitment in February, charged to another line.
        rows.payment(pkemp, ficha == 11 ? 14 : ficha, QDate(2024, 2, 10), 10 + ficha);
        rows.payment(pkemp, ficha, QDate(2024, 1, 1), 3 + ficha);
    }
    // Commitments on a month's last day after midnight (inside the calendar month, outside the month
    // counted to its last day), one without amount, and a line whose appropriation is NULL.
    rows.commitment(700, 11, QDate(2024, 1, 31), 7.5, QTime(15, 30));
    rows.commitment(701, 14, QDate(2024, 2, 29), -3.25, QTime(23, 59, 59));
    rows.commitment(702, 12, QDate(2024, 2, 29), 9, QTime(0, 0, 1));
    rows.commitment(703, 12, QDate(2024, 2, 3), 0);
    db.execute(QStringLiteral("UPDATE DESPES SET VADEM = NULL WHERE PKEMP = 703"));
    rows.liquidation(700, QDate(2024, 2, 29), 6.5);
    rows.liquidation(703, QDate(2024, 2, 4), -1.75);
    db.execute(QStringLiteral("UPDATE DESDIS SET DOTAC = NULL WHERE FICHA = 16"));
    rows.decree(QStringLiteral("D1"), QDate(2024, 2, 20));
    rows.additionalCredit(12, QStringLiteral("D1"), 70);
    rows.additionalCredit(17, QStringLiteral("D1"), 40);
    rows.revenueLine(1, QStringLiteral("1.1.1"), 1);
    rows.revenueLine(2, QStringLiteral("1.1.1"), 2);
    rows.revenueLine(3, QStringLiteral("1.1.2 "), 1);
    rows.revenueLine(4, QStringLiteral("y"), 1);
    db.execute(QStringLiteral("UPDATE RECDIS SET BALCO_ORB = NULL WHERE FICHA = 4"));
    for (int ficha : {1, 2, 3, 4}) {
        rows.revenueBudget(ficha, 1200.07 * ficha, ficha == 2 ? 2 : 1);
        rows.revenueReestimate(ficha, QDate(2024, 2, 1), 10 * ficha);
        rows.revenueEntry(ficha, QDate(2024, 1, 1), 20 + ficha);
        rows.revenueEntry(ficha, QDate(2024, 2, 29), -(4 + ficha));
    }
}

} // namespace

class TestReferencePlan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void smallDemo_data();
    void smallDemo();
    void edgeCases_data();
    void edgeCases();
    void keyedEdgeCases_data();
    void keyedEdgeCases();

private:
    std::unique_ptr<TestInstallation> m_demo;
    std::unique_ptr<TestInstallation> m_edges;
    std::unique_ptr<TestInstallation> m_keyed;
};

void TestReferencePlan::initTestCase()
{
    m_demo = std::make_unique<TestInstallation>(TestInstallation::Content::SmallDemo);
    m_edges = std::make_unique<TestInstallation>();
    saveGroupedTemplate(m_edges->tabdefDir(), {QStringLiteral("1.1.1"), QStringLiteral("1.1.2"), QString()},
                        {QStringLiteral("3.1.1"), QStringLiteral("3.1.2"), QStringLiteral("9.9.9"), QString()});
    addMovements(m_edges->db());

    // The same movements on lines with court groups and codes (G1 and G2 on expense lines, R1 on
    // revenue lines, a line without code), receipts dated a day after their entries (February's
    // last entry is received in March), lines opened by additional credit (no appropriation), and
    // the ledger and cash book.
    m_keyed = std::make_unique<TestInstallation>();
    saveKeyedTemplate(m_keyed->tabdefDir());
    Database &db = m_keyed->db();
    addMovements(db);
    db.execute(QStringLiteral("UPDATE DESDIS SET COD_ORB = BALCO_ORB, GRUPO_ORB = CASE WHEN FICHA IN (14, 17) THEN 'G2' ELSE 'G1' END"));
    db.execute(QStringLiteral("UPDATE RECDIS SET COD_ORB = BALCO_ORB, GRUPO_ORB = 'R1'"));
    db.execute(QStringLiteral("UPDATE RECEIT SET DTREC = DTLAN + 1"));
    addLedger(db);
    // A suite's procedure may leave the alterations NULL where a line has none: a sum of NULLs is
    // NULL, and SUM(DOTAC) + SUM(ALTDO) is then NULL where COALESCE on each sum is not.
    runScript(db, QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE OR ALTER PROCEDURE DESPESA_NIVEL (DTINI DATE, DTFIM DATE) "
        "RETURNS (FICHA INTEGER, DOTAC NUMERIC(15,2), ALTDO NUMERIC(15,2)) AS BEGIN "
        "FOR SELECT D.FICHA, D.DOTAC, (SELECT SUM(A.VALOR) FROM DESALD A INNER JOIN CADDECRETO C ON C.DECRETO = A.DECRETO "
        "WHERE A.FICHA = D.FICHA AND C.DTLAN <= :DTFIM) FROM DESDIS D "
        "WHERE D.DT_INSERIR IS NULL OR D.DT_INSERIR <= :DTFIM INTO :FICHA, :DOTAC, :ALTDO DO SUSPEND; END^\n"
        "SET TERM ; ^\n"));
}

void TestReferencePlan::keyedEdgeCases_data()
{
    edgeCases_data();
}

void TestReferencePlan::keyedEdgeCases()
{
    QFETCH(int, entity);
    QFETCH(int, bimester);
    compareBothPlans(*m_keyed, entity, bimester);
}

void TestReferencePlan::smallDemo_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<int>("bimester");
    // The consolidated report and the first entity of each kind.
    QList<int> entities{0};
    Dataset kinds = m_demo->db().select(QStringLiteral("SELECT MIN(EMPRESA) AS EMPRESA FROM TABEMPRESA GROUP BY TIPO, ADM"));
    for (kinds.first(); !kinds.eof(); kinds.next())
        entities << int(kinds.asInt(QStringLiteral("EMPRESA")));
    for (int entity : entities)
        for (int bimester : {1, 3, 6})
            QTest::addRow("entity %d, bimester %d", entity, bimester) << entity << bimester;
}

void TestReferencePlan::smallDemo()
{
    QFETCH(int, entity);
    QFETCH(int, bimester);
    compareBothPlans(*m_demo, entity, bimester);
}

// Shared codes, codes with a trailing blank, lines without code or function, a line opened in the
// second month, payments of the first month's commitments in the second, an entity without movement.
void TestReferencePlan::edgeCases_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<int>("bimester");
    for (int entity : {0, 1, 2, 3})
        for (int bimester : {1, 2})
            QTest::addRow("entity %d, bimester %d", entity, bimester) << entity << bimester;
}

void TestReferencePlan::edgeCases()
{
    QFETCH(int, entity);
    QFETCH(int, bimester);
    compareBothPlans(*m_edges, entity, bimester);
}

QTEST_GUILESS_MAIN(TestReferencePlan)
#include "tst_referenceplan.moc"
