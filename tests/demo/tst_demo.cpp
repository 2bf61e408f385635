// The demo installation: it builds, the same seed gives the same data, its template carries every
// name the generator dispatches on, its files have the layouts their readers expect, and the
// command refuses a directory that is not empty.
#include "support/testinstallation.h"

#include "demo/demoinstallation.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/pathresolver.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

namespace {

// The figures two builds must agree on: rows per table and a few sums.
QStringList fingerprint(const ConnectionSettings &settings)
{
    // Opens its own connection from the given settings, so the databases of separate builds can be
    // compared.
    Database db(settings);
    db.open();
    QStringList lines;
    // Twelve tables are counted, each giving a line such as TABLE=n.
    for (const QString &table : QStringList{"RECDIS", "RECEIT", "DESDIS", "DESPES", "DESSUB", "VIEWLIQ", "VIEWVAPAG", "FRESPA", "CONDIA", "ORDCAI",
                                 "CRODES", "DESALD"})
        lines << table + QLatin1Char('=') + QString::number(qint64(db.scalar("SELECT COUNT(*) FROM " + table)));
    // Each sum is formatted with two decimals, so the fingerprints compare as plain text.
    const QStringList sums = {"SELECT SUM(VAREC) FROM RECEIT", "SELECT SUM(VADEM) FROM DESPES", "SELECT SUM(VAPAG) FROM VIEWVAPAG",
                              "SELECT SUM(CREDI) - SUM(DEBIT) FROM CONDIA", "SELECT SUM(PROCESSADO) FROM FRESPA",
                              "SELECT SUM(DOTAC) FROM DESDIS"};
    for (const QString &sql : sums)
        lines << sql + QLatin1Char('=') + QString::number(db.scalar(sql), 'f', 2);
    return lines;
}

// The template's rows, flattened: one text per cadastro, opcao (with its id), tipo (id) and conta.
struct TemplateRows {
    QSet<QString> cadastros;
    QSet<QString> opcoes;     // cadastro | opcao
    QSet<QString> opcaoIds;   // cadastro | opcao id
    QSet<QString> tipoIds;    // cadastro | opcao | tipo id
    QSet<QString> contaIds;   // cadastro | conta id
    QSet<QString> contaValues; // cadastro | opcao | conta value
    // One entry per conta, in reading order: the properties of its first periodicidade, or an
    // empty string when it has none.
    QStringList periodicities;
};

// Walks the nested datasets cadastro, opcao, tipo, conta and periodicidade from the root's first
// record, adding each path to TemplateRows.
TemplateRows readTemplate(const QString &path)
{
    Dataset root;
    root.loadFromFile(path);
    TemplateRows rows;
    // The root is moved to its first record before its nested cadastro set is read.
    root.first();
    Dataset &cadastros = root.nested("cadastro");
    for (cadastros.first(); !cadastros.eof(); cadastros.next()) {
        const QString c = cadastros.asString("name");
        rows.cadastros << c;
        Dataset &opcoes = cadastros.nested("opcao");
        for (opcoes.first(); !opcoes.eof(); opcoes.next()) {
            const QString o = opcoes.asString("name");
            rows.opcoes << c + "|" + o;
            rows.opcaoIds << c + "|" + opcoes.asString("id");
            Dataset &tipos = opcoes.nested("tipo");
            for (tipos.first(); !tipos.eof(); tipos.next()) {
                rows.tipoIds << c + "|" + o + "|" + tipos.asString("id");
                Dataset &contas = tipos.nested("conta");
                for (contas.first(); !contas.eof(); contas.next()) {
                    rows.contaIds << c + "|" + contas.asString("id");
                    // Only conta values are trimmed, so value keys carry no padding while names
                    // keep theirs.
                    rows.contaValues << c + "|" + o + "|" + contas.asString("value").trimmed();
                    Dataset &periods = contas.nested("periodicidade");
                    // Only the first periodicidade of each conta is read.
                    periods.first();
                    rows.periodicities << (periods.isEmpty() ? QString() : periods.asString("properties"));
                }
            }
        }
    }
    return rows;
}

// Renders a field as name:kind, with the size appended for strings, for example Codigo:string10 or
// Valor1:r8. A kind outside the three mapped ones shows as ?.
QString field(const FieldDef &f)
{
    static const QMap<FieldKind, QString> kinds = {{FieldKind::String, "string"}, {FieldKind::Int32, "i4"}, {FieldKind::Float, "r8"}};
    return f.name + ":" + kinds.value(f.kind, "?") + (f.kind == FieldKind::String ? QString::number(f.size) : QString());
}

} // namespace

// A single SmallDemo installation and its template, read once, are shared by the tests that read
// them. The build, calendar and directory tests make their own.
class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void installationHasEveryFileWhereTheSystemLooks_data();
    void installationHasEveryFileWhereTheSystemLooks();
    void sameSeedGivesSameData();
    void calendarEdgesFollowTheYear_data();
    void calendarEdgesFollowTheYear();
    void checksBeforeARunFindNothingUnclassified();
    void demoHoldsTheCasesTheSectionsDistinguish_data();
    void demoHoldsTheCasesTheSectionsDistinguish();
    void monthlyRevenueSumsMatchTheEntries();
    void levelProceduresAgreeWithPlainSums_data();
    void levelProceduresAgreeWithPlainSums();
    void linesWithCodesFindTheirAccountsInChartAndTemplate();

    void templateNamesEveryDispatchedSection_data();
    void templateNamesEveryDispatchedSection();
    void templateDispatchIds_data();
    void templateDispatchIds();
    void templateHasNearMissesAndIntegerPeriodicities();

    void moduleFilesHaveTheirReadersLayouts_data();
    void moduleFilesHaveTheirReadersLayouts();
    void actuarialAmountsAreCurrencyFields();
    void logoIsAPng();

    void directoryThatIsNotEmptyIsRefused();
    void commandRefusesNonEmptyDirectory();

private:
    std::unique_ptr<TestInstallation> m_demo;
    TemplateRows m_template;
};

void TestDemo::initTestCase()
{
    m_demo = std::make_unique<TestInstallation>(TestInstallation::Content::SmallDemo);
    // The template is read from the tabdef directory, which the file test resolves through code
    // TD.
    m_template = readTemplate(m_demo->tabdefDir() + "ID_ORBQZ2008.XML");
}

void TestDemo::installationHasEveryFileWhereTheSystemLooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    // TD and D are path codes resolved through the installation's configuration. The first four
    // files are expected under TD and the rest under D.
    for (const char *f : {"ID_ORBQZ.XML", "ID_ORBQZ2008.XML", "ORBQZTIPO2008.XML", "ORBQZCONPLA2008.XML"})
        QTest::newRow(f) << "TD" << f;
    for (const char *f : {"ZEPHO2024.FDB", "ANX13_RPPSS_P441.XML", "LDOCOMPARA.XML", "ORBQZ_PPP2008.FDB", "ORBQZ_PPP2008.xml",
                          "ORBQZ_Garantia2008.xml", "ORBQZ_Obrig2008.xml"})
        QTest::newRow(f) << "D" << f;
}

void TestDemo::installationHasEveryFileWhereTheSystemLooks()
{
    QFETCH(QString, code);
    QFETCH(QString, file);
    const PathResolver resolver(Config(m_demo->configPath()));
    // On failure, the resolved directory joined with the file name is printed.
    QVERIFY2(fileExistsNoCase(resolver.resolve(code), file), qPrintable(resolver.resolve(code) + file));
}

void TestDemo::sameSeedGivesSameData()
{
    // Three builds in separate temporary directories: two with seed 77 and one with seed 78.
    QTemporaryDir a, b, c;
    const demo::DemoOptions options{demo::DemoSize::Small, 2024, 77};
    const demo::DemoResult first = demo::buildDemoInstallation(a.path(), options);
    const demo::DemoResult second = demo::buildDemoInstallation(b.path(), options);
    const demo::DemoResult other = demo::buildDemoInstallation(c.path(), demo::DemoOptions{demo::DemoSize::Small, 2024, 78});
    QCOMPARE(first.rows, second.rows);
    const QStringList one = fingerprint(first.layout.settings());
    QCOMPARE(fingerprint(second.layout.settings()), one);
    // The different seed must change at least one count or sum.
    QVERIFY(fingerprint(other.layout.settings()) != one);
    // The rows the builder counted are the rows the database holds.
    Database db(first.layout.settings());
    db.open();
    // Every table the builder reports must hold exactly the number of rows it reported.
    for (auto it = first.rows.begin(); it != first.rows.end(); ++it)
        QCOMPARE(qint64(db.scalar("SELECT COUNT(*) FROM " + it.key())), it.value());
    // The template is the same file twice.
    QFile t1(first.layout.tabdefDir() + "ID_ORBQZ2008.XML"), t2(second.layout.tabdefDir() + "ID_ORBQZ2008.XML");
    QVERIFY(t1.open(QIODevice::ReadOnly) && t2.open(QIODevice::ReadOnly));
    QCOMPARE(t1.readAll(), t2.readAll());
}

void TestDemo::calendarEdgesFollowTheYear_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("leap year") << 2024;
    QTest::newRow("common year") << 2023;
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    QTest::newRow("century, not leap") << 2100;
}

void TestDemo::calendarEdgesFollowTheYear()
{
    QFETCH(int, year);
    QTemporaryDir dir;
    const demo::DemoResult result = demo::buildDemoInstallation(dir.path(), demo::DemoOptions{demo::DemoSize::Small, year, 1});
    Database db(result.layout.settings());
    db.open();
    // CADCLI's MEXER must hold the year the demo was built for.
    QCOMPARE(db.select("SELECT MEXER FROM CADCLI").asString("MEXER"), QString::number(year));
    const bool leap = QDate::isLeapYear(year);
    if (leap) {
        // In a leap year, 29 February must carry both revenue entries and commitments.
        QVERIFY(db.scalar("SELECT COUNT(*) FROM RECEIT WHERE DTLAN = ?", {QDate(year, 2, 29)}) > 0);
        QVERIFY(db.scalar("SELECT COUNT(*) FROM DESPES WHERE DATAE = ?", {QDate(year, 2, 29)}) > 0);
    }
    // Every month has entries on its last day and the next month on its first.
    for (int month = 1; month < 12; ++month) {
        const QDate last = QDate(year, month, 1).addMonths(1).addDays(-1);
        QVERIFY2(db.scalar("SELECT COUNT(*) FROM RECEIT WHERE DTLAN = ?", {last}) > 0, qPrintable(last.toString()));
        QVERIFY2(db.scalar("SELECT COUNT(*) FROM RECEIT WHERE DTLAN = ?", {last.addDays(1)}) > 0, qPrintable(last.toString()));
    }
    // Nothing of the year lies outside it, but the unpaid commitments of earlier years.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM RECEIT WHERE EXTRACT(YEAR FROM DTLAN) <> ?", {year}), 0.0);
    // Commitments are only held to the year on lines with EXTRA = 'N'. FRESPA must still hold
    // entries from earlier years.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "WHERE B.EXTRA = 'N' AND EXTRACT(YEAR FROM A.DATAE) <> ?", {year}), 0.0);
    QVERIFY(db.scalar("SELECT COUNT(*) FROM FRESPA WHERE EXTRACT(YEAR FROM DATAE) < ?", {year}) > 0);
}

void TestDemo::checksBeforeARunFindNothingUnclassified()
{
    // The generator refuses to run while these find rows; the demo must generate as it comes.
    Database &db = m_demo->db();
    // Commitments on lines whose BALCO starts with 3211 and whose EXTRA is 'S' need both GRUPO_ORB
    // and COD_ORB. A NULL or an empty string counts as missing.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                       "WHERE SUBSTRING(DESDIS.BALCO FROM 1 FOR 4) = '3211' AND DESDIS.EXTRA = 'S' "
                       "AND (DESPES.GRUPO_ORB IS NULL OR DESPES.GRUPO_ORB = '' OR DESPES.COD_ORB IS NULL OR DESPES.COD_ORB = '')"),
             0.0);
    // Every line of functions 10 and 12 likewise needs both codes.
    for (const char *function : {"10", "12"})
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM DESDIS WHERE FUNCAO = ? AND (GRUPO_ORB IS NULL OR GRUPO_ORB = '' "
                           "OR COD_ORB IS NULL OR COD_ORB = '')", {QString::fromLatin1(function)}),
                 0.0);
    // But the classification windows have work: lines without codes exist.
    QVERIFY(db.scalar("SELECT COUNT(*) FROM RECDIS WHERE BALCO_ORB IS NULL AND EXTRA = 'N'") > 0);
    QVERIFY(db.scalar("SELECT COUNT(*) FROM DESDIS WHERE BALCO_ORB IS NULL AND EXTRA = 'N'") > 0);
}

void TestDemo::demoHoldsTheCasesTheSectionsDistinguish_data()
{
    QTest::addColumn<QString>("sql"); // counts the rows of the case
    // The %2 operator lets one template count unpaid registrations either before or within the
    // fiscal year. With the four kinds E, F, S and N, it makes eight rows.
    const QString unpaid = "SELECT COUNT(*) FROM FRESPA WHERE INSC = '%1' AND EXTRACT(YEAR FROM DATAE) %2 (SELECT MEXER FROM CADCLI)";
    for (const char *kind : {"E", "F", "S", "N"}) {
        QTest::newRow(qPrintable(QString("registered %1 in an earlier year").arg(kind))) << unpaid.arg(kind, "<");
        QTest::newRow(qPrintable(QString("registered %1 in the year").arg(kind))) << unpaid.arg(kind, "=");
    }
    // A function/subfunction pair counts when its lines include modality 91 together with a lower
    // one: MAX is 91 while MIN is not.
    QTest::newRow("function and subfunction with and without modality 91")
        << "SELECT COUNT(*) FROM (SELECT FUNCAO, SUBFUNCAO FROM DESDIS WHERE EXTRA = 'N' GROUP BY 1, 2 "
           "HAVING MIN(MODALIDADE) <> '91' AND MAX(MODALIDADE) = '91')";
    // A line inserted during the year with no appropriation, backed by a credit decree dated the
    // day the line was inserted.
    QTest::newRow("line opened by credit, without appropriation")
        << "SELECT COUNT(*) FROM DESDIS D WHERE D.EXTRA = 'N' AND D.DOTAC = 0 AND EXTRACT(YEAR FROM D.DT_INSERIR) = (SELECT MEXER FROM CADCLI) "
           "AND EXISTS (SELECT 1 FROM DESALD A INNER JOIN CADDECRETO C ON C.DECRETO = A.DECRETO WHERE A.FICHA = D.FICHA AND C.DTLAN = D.DT_INSERIR)";
    QTest::newRow("debt line without appropriation, paid")
        << "SELECT COUNT(*) FROM VIEWVAPAG A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
           "WHERE C.GRUPO_ORB = '009' AND C.DOTAC = 0 AND EXTRACT(YEAR FROM A.DTPAG) = (SELECT MEXER FROM CADCLI)";
    // Payments in the first two months of the year that are charged to a FICHA other than their
    // commitment's.
    QTest::newRow("payment charged to another line than its commitment's")
        << "SELECT COUNT(*) FROM VIEWVAPAG A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP WHERE D.FICHA <> A.FICHA "
           "AND EXTRACT(MONTH FROM A.DTPAG) <= 2 AND EXTRACT(YEAR FROM A.DTPAG) = (SELECT MEXER FROM CADCLI)";
    QTest::newRow("annulled liquidation") << "SELECT COUNT(*) FROM VIEWLIQ WHERE VADEM < 0 AND EXTRACT(YEAR FROM DATAE) = (SELECT MEXER FROM CADCLI)";
    QTest::newRow("reversed payment") << "SELECT COUNT(*) FROM VIEWVAPAG WHERE VAPAG < 0 AND EXTRACT(YEAR FROM DTPAG) = (SELECT MEXER FROM CADCLI)";
    QTest::newRow("annulled sub-commitment of an earlier year")
        << "SELECT COUNT(*) FROM DESPES A INNER JOIN DESSUB B ON B.PKEMP = A.PKEMPA WHERE A.VADEM < 0 AND B.VADEM < 0 "
           "AND EXTRACT(YEAR FROM B.DATAE) < (SELECT MEXER FROM CADCLI)";
    QTest::newRow("cancelled commitment liquidated in an earlier year")
        << "SELECT COUNT(*) FROM DESPES A INNER JOIN DESPES B ON B.PKEMP = A.PKEMPA AND B.DTLIQ IS NOT NULL "
           "WHERE A.VADEM < 0 AND EXTRACT(YEAR FROM B.DTLIQ) < (SELECT MEXER FROM CADCLI)";
    QTest::newRow("earlier-year commitment liquidated in the year")
        << "SELECT COUNT(*) FROM VIEWLIQ L INNER JOIN DESPES D ON D.PKEMP = L.PKEMP WHERE D.PKEMPR IS NOT NULL "
           "AND EXTRACT(YEAR FROM L.DATAE) = (SELECT MEXER FROM CADCLI)";
    QTest::newRow("revenue entry received the day before it was posted")
        << "SELECT COUNT(*) FROM RECEIT WHERE DTREC = DTLAN - 1 AND EXTRACT(DAY FROM DTLAN) = 1 AND EXTRACT(YEAR FROM DTLAN) = (SELECT MEXER FROM CADCLI)";
    // All seven debt accounts: the count less six is positive.
    QTest::newRow("ledger movement of every debt account")
        << "SELECT COUNT(DISTINCT BALCO) - 6 FROM CONDIA WHERE BALCO IN ('341101','342401','342101','342102','342103','342199','342201') "
           "AND EXTRACT(YEAR FROM DATAE) = (SELECT MEXER FROM CADCLI)";
    // A fund's cash account (TIPO 'FU') that has cash orders in the year.
    QTest::newRow("cash account of a fund") << "SELECT COUNT(*) FROM DESCON D WHERE D.TIPO = 'FU' AND EXISTS "
                                               "(SELECT 1 FROM ORDCAI O WHERE O.CONTA = D.CONTA AND EXTRACT(YEAR FROM O.DTLAN) = (SELECT MEXER FROM CADCLI))";
}

void TestDemo::demoHoldsTheCasesTheSectionsDistinguish()
{
    QFETCH(QString, sql);
    // Each case must occur at least once in the demo.
    QVERIFY(m_demo->db().scalar(sql) > 0);
}

void TestDemo::monthlyRevenueSumsMatchTheEntries()
{
    // The demo loads the entries before the summary exists; the summary is built from them.
    Database &db = m_demo->db();
    QVERIFY(db.scalar("SELECT COUNT(*) FROM RECMES") > 0);
    // Groups entries by FICHA and by year*100+month, so March 2024 becomes 202403, then full-joins
    // them to RECMES. A row missing on either side, or a differing sum, counts as a mismatch.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM (SELECT FICHA, EXTRACT(YEAR FROM DTLAN) * 100 + EXTRACT(MONTH FROM DTLAN) AS ANOMES, "
                       "SUM(VAREC) AS VALOR FROM RECEIT GROUP BY 1, 2) X FULL JOIN RECMES M ON M.FICHA = X.FICHA AND M.ANOMES = X.ANOMES "
                       "WHERE M.VALOR IS DISTINCT FROM X.VALOR"),
             0.0);
}

void TestDemo::levelProceduresAgreeWithPlainSums_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // One row for each month of 2024, plus the whole year and two ranges that cut through months,
    // one of them spanning several.
    for (int month = 1; month <= 12; ++month) {
        const QDate start(2024, month, 1);
        QTest::newRow(qPrintable(start.toString("MMM"))) << start << start.addMonths(1).addDays(-1);
    }
    QTest::newRow("year") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("17 Feb to 9 May") << QDate(2024, 2, 17) << QDate(2024, 5, 9);
    QTest::newRow("within March") << QDate(2024, 3, 5) << QDate(2024, 3, 25);
}

void TestDemo::levelProceduresAgreeWithPlainSums()
{
    // On the whole demo, line by line, the procedures give what plain sums over the tables give.
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    Database &db = m_demo->db();
    // RECEITA_NIVEL(start, end) is compared FICHA by FICHA with written-out sums. MES is revenue
    // between start and end; ORCADA_ATUAL is the budget plus alterations up to end, over lines not
    // inserted after end. The parameters bind start and end to the procedure, then start, end,
    // end, end to the sums.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM RECEITA_NIVEL(?, ?) A FULL JOIN ("
                       "  SELECT R.FICHA, (SELECT COALESCE(SUM(E.VAREC), 0) FROM RECEIT E WHERE E.FICHA = R.FICHA "
                       "    AND E.DTLAN BETWEEN ? AND ?) AS MES, (SELECT COALESCE(SUM(O.TOTOR), 0) FROM RECORC O WHERE O.FICHA = R.FICHA) "
                       "    + (SELECT COALESCE(SUM(L.VALOR), 0) FROM RECALT L WHERE L.FICHA = R.FICHA AND L.DTLAN <= ?) AS ATUAL "
                       "  FROM RECDIS R WHERE R.DT_INSERIR IS NULL OR R.DT_INSERIR <= ?) P ON P.FICHA = A.FICHA "
                       "WHERE A.MES IS DISTINCT FROM P.MES OR A.ORCADA_ATUAL IS DISTINCT FROM P.ATUAL",
                       {start, end, start, end, end, end}),
             0.0);
    // DESPESA_NIVEL is checked the same way, on DOTAC and on ALTDO, which sums alterations from
    // decrees dated up to end.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM DESPESA_NIVEL(?, ?) A FULL JOIN ("
                       "  SELECT D.FICHA, D.DOTAC, (SELECT COALESCE(SUM(X.VALOR), 0) FROM DESALD X INNER JOIN CADDECRETO C "
                       "    ON C.DECRETO = X.DECRETO WHERE X.FICHA = D.FICHA AND C.DTLAN <= ?) AS ALTDO "
                       "  FROM DESDIS D WHERE D.DT_INSERIR IS NULL OR D.DT_INSERIR <= ?) P ON P.FICHA = A.FICHA "
                       "WHERE A.DOTAC IS DISTINCT FROM P.DOTAC OR A.ALTDO IS DISTINCT FROM P.ALTDO",
                       {start, end, end, end}),
             0.0);
    // At least one line has alterations, so the ALTDO comparison is not made between zeros alone.
    QVERIFY(db.scalar("SELECT COUNT(*) FROM DESPESA_NIVEL(?, ?) WHERE ALTDO <> 0", {start, end}) > 0);
}

void TestDemo::linesWithCodesFindTheirAccountsInChartAndTemplate()
{
    Dataset chart;
    chart.loadFromFile(m_demo->tabdefDir() + "ORBQZCONPLA2008.XML");
    QSet<QString> accounts;
    for (chart.first(); !chart.eof(); chart.next())
        accounts << chart.asString("CODTIPO").trimmed() + "|" + chart.asString("NUM_CONTABIL");
    Database &db = m_demo->db();
    // Matches an account number under any group.
    auto inChart = [&](const QString &number) {
        for (const QString &a : accounts)
            if (a.endsWith("|" + number))
                return true;
        return false;
    };
    Dataset revenue = db.select("SELECT DISTINCT BALCO_ORB FROM RECDIS WHERE BALCO_ORB IS NOT NULL");
    for (revenue.first(); !revenue.eof(); revenue.next()) {
        const QString code = revenue.asString("BALCO_ORB");
        QVERIFY2(inChart(code), qPrintable(code));
        // A revenue code must be in the chart and be a conta value under realised revenue or under
        // deduction movement.
        QVERIFY2(m_template.contaValues.contains("Receitas|Receita Realizada e Atualizada|" + code)
                     || m_template.contaValues.contains("Deduções|Deduções da Receita - Movimento|" + code),
                 qPrintable(code));
    }
    Dataset expense = db.select("SELECT DISTINCT BALCO_ORB FROM DESDIS WHERE BALCO_ORB IS NOT NULL");
    for (expense.first(); !expense.eof(); expense.next()) {
        const QString code = expense.asString("BALCO_ORB");
        QVERIFY2(inChart(code), qPrintable(code));
        QVERIFY2(m_template.contaValues.contains("Despesas|Despesa Realizada|" + code), qPrintable(code));
    }
    Dataset groups = db.select("SELECT DISTINCT GRUPO_ORB, COD_ORB FROM DESDIS WHERE GRUPO_ORB IS NOT NULL "
                               "UNION SELECT DISTINCT GRUPO_ORB, COD_ORB FROM RECDIS WHERE GRUPO_ORB IS NOT NULL "
                               "UNION SELECT DISTINCT GRUPO_ORB, COD_ORB FROM DESPES WHERE GRUPO_ORB IS NOT NULL");
    // More than 20 distinct pairs, so the check covers more than a handful.
    QVERIFY(groups.recordCount() > 20);
    for (groups.first(); !groups.eof(); groups.next()) {
        const QString pair = groups.asString("GRUPO_ORB") + "|" + groups.asString("COD_ORB");
        // Every group/code pair from the three tables must exist in the chart exactly as keyed.
        QVERIFY2(accounts.contains(pair), qPrintable(pair));
    }
}

void TestDemo::templateNamesEveryDispatchedSection_data()
{
    QTest::addColumn<QString>("cadastro");
    QTest::addColumn<QStringList>("opcoes"); // empty: the section takes any opcao
    QTest::newRow("Receitas") << "Receitas"
                              << QStringList{"Receita Realizada e Atualizada", "Receita Cancelada", "Superávit Financeiro Utilizado",
                                             "Receita Orçamento", "Superávit Financeiro Verificado"};
    QTest::newRow("Despesas") << "Despesas"
                              << QStringList{"Despesa Realizada", "Crédito Adicional da Despesa", "Despesa Anulada", "Despesa Orçamento",
                                             "Programação Financeira", "De Caráter Continuado Derivada das PPP"};
    // Names are compared with their spaces, so "Despesa por Função/Subfunção - Orçado " must end
    // with one, as several names below do.
    QTest::newRow("Função") << "Despesas por Função/Subfunção"
                            << QStringList{"Despesa por Função/Subfunção - Realizado", "Despesa por Função/Subfunção - Anulada",
                                           "Despesa por Função/Subfunção - Orçado "};
    QTest::newRow("Deduções") << "Deduções" << QStringList{};
    QTest::newRow("Projeção") << "Projeção Atuarial" << QStringList{};
    QTest::newRow("Educação") << "Educação"
                              << QStringList{"Educação - Despesa Liquidada e Atualizada", "Educação - Despesa Anulada",
                                             "Educação - Despesa Orçada", "Educação - Receita Realizada e Atualizada",
                                             "Educação - Receita Cancelada", "Educação - Receita Orçada"};
    QTest::newRow("Saúde") << "Saúde"
                           << QStringList{"Saúde - Despesa Liquidada e Atualizada", "Saúde - Despesa Anulada ", "Saúde - Despesa Orçada",
                                          "Saúde - Receita Realizada e Atualizada", "Saúde - Receita Cancelada", "Saúde - Receita Orçada"};
    QTest::newRow("Dívidas Realizadas") << "Dívidas Realizadas" << QStringList{};
    QTest::newRow("Dívidas Amortizadas") << "Dívidas Amortizadas"
                                         << QStringList{"Dívidas Amortizadas Realizada", "Dívidas Amortizadas Crédito Adicional",
                                                        "Dívida Amortizada - Anulada"};
    QTest::newRow("Restos") << "Restos à Pagar"
                            << QStringList{"Restos à Pagar Realizado - Baixa", "Restos à Pagar Inscritos no Final do Exercício Atual",
                                           "Restos à Pagar Realizado - Educação Inscrito", "Restos à Pagar - Educação Cancelado",
                                           "Restos à Pagar Realizado - Saúde Inscrito", "Restos à Pagar - Saúde Cancelado",
                                           "Restos à Pagar Inscritos e Processados em Exercícios Anteriores"};
    // The cadastro name is matched with its trailing space.
    QTest::newRow("Obrigações") << "Obrigações Financeiras " << QStringList{};
    QTest::newRow("Disponibilidades") << "Disponibilidades" << QStringList{};
    QTest::newRow("Dívida Ativa") << "Dívida Ativa"
                                  << QStringList{"Dívida Ativa - Recebimento", "Dívida Ativa - Inscrita do Exercício Anterior"};
    QTest::newRow("Incentivos") << "Incentivos Fiscais"
                                << QStringList{"Incentivos Fiscais - Atualizada e Liquidada", "Incetivo Fiscal - Anulado ",
                                               "Orçamento de Incentivos Fiscais "};
    QTest::newRow("Garantias") << "Garantias e Contragarantias" << QStringList{};
    QTest::newRow("Operação de Crédito") << "Operação de Crédito" << QStringList{};
    QTest::newRow("Meta Fiscal") << "Meta Fiscal da LDO" << QStringList{};
}

void TestDemo::templateNamesEveryDispatchedSection()
{
    QFETCH(QString, cadastro);
    QFETCH(QStringList, opcoes);
    QVERIFY2(m_template.cadastros.contains(cadastro), qPrintable(cadastro));
    for (const QString &opcao : opcoes)
        QVERIFY2(m_template.opcoes.contains(cadastro + "|" + opcao), qPrintable(cadastro + " / " + opcao));
}

void TestDemo::templateDispatchIds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    // Each entry is a path in the TemplateRows set that its kind selects.
    QTest::newRow("Deduções movimento") << "opcao id" << "Deduções|movimento";
    QTest::newRow("Deduções orcado") << "opcao id" << "Deduções|orcado";
    QTest::newRow("Dívidas Amortizadas orcado") << "opcao id" << "Dívidas Amortizadas|orcado";
    // Education opcoes carry tipo 60 on expense and 56 on revenue; health opcoes carry 61 and 57.
    for (const char *opcao : {"Educação - Despesa Liquidada e Atualizada", "Educação - Despesa Anulada", "Educação - Despesa Orçada"})
        QTest::newRow(opcao) << "tipo id" << QString("Educação|%1|60").arg(QString::fromUtf8(opcao));
    for (const char *opcao : {"Educação - Receita Realizada e Atualizada", "Educação - Receita Cancelada", "Educação - Receita Orçada"})
        QTest::newRow(opcao) << "tipo id" << QString("Educação|%1|56").arg(QString::fromUtf8(opcao));
    for (const char *opcao : {"Saúde - Despesa Liquidada e Atualizada", "Saúde - Despesa Anulada ", "Saúde - Despesa Orçada"})
        QTest::newRow(opcao) << "tipo id" << QString("Saúde|%1|61").arg(QString::fromUtf8(opcao));
    for (const char *opcao : {"Saúde - Receita Realizada e Atualizada", "Saúde - Receita Cancelada", "Saúde - Receita Orçada"})
        QTest::newRow(opcao) << "tipo id" << QString("Saúde|%1|57").arg(QString::fromUtf8(opcao));
    for (const char *id : {"3633", "3635", "3637", "3638", "3639", "3640", "3641", "3642"})
        QTest::newRow(id) << "conta id" << QString("Disponibilidades|%1").arg(id);
    for (const char *value : {"1.100", "1.200"})
        QTest::newRow(value) << "conta value" << QString("Dívida Ativa|Dívida Ativa - Inscrita do Exercício Anterior|%1").arg(value);
    for (const char *value : {"1.100", "1.200", "1.300", "1.400", "1.501", "1.502", "1.503", "1.504", "1.600", "1.700"})
        QTest::newRow(value) << "conta value" << QString("Dívidas Realizadas|Dívida Consolidada|%1").arg(value);
    for (const char *value : {"1.11", "1.12", "1.13", "1.21", "1.22", "1.23", "2.11", "2.12", "2.13", "2.21", "2.22", "2.23"})
        QTest::newRow(value) << "conta value" << QString("Garantias e Contragarantias|Garantias e Contragarantias|%1").arg(value);
    for (const char *value : {"1.10", "1.21", "1.22", "1.30", "3.10", "3.21", "3.22", "3.30"})
        QTest::newRow(value) << "conta value" << QString("Obrigações Financeiras |Obrigações Financeiras Processadas|%1").arg(value);
}

void TestDemo::templateDispatchIds()
{
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    // Any kind other than the first three reads contaValues.
    const QSet<QString> &set = kind == "opcao id"  ? m_template.opcaoIds
                               : kind == "tipo id" ? m_template.tipoIds
                               : kind == "conta id" ? m_template.contaIds
                                                    : m_template.contaValues;
    QVERIFY2(set.contains(entry), qPrintable(entry));
}

void TestDemo::templateHasNearMissesAndIntegerPeriodicities()
{
    // Near misses that must match nothing are there to be ignored.
    QVERIFY(m_template.cadastros.contains("Obrigações Financeiras"));
    QVERIFY(m_template.opcoes.contains("Saúde|Saúde - Despesa Anulada"));
    QVERIFY(m_template.opcoes.contains("Incentivos Fiscais|Incentivo Fiscal - Anulado "));
    QVERIFY(!m_template.cadastros.contains("Obrigações Financeiras  "));
    // There must be at least one periodicity, and each must parse as an integer. An empty entry,
    // from a conta without periodicidade, fails the parse.
    QVERIFY(!m_template.periodicities.isEmpty());
    for (const QString &p : m_template.periodicities) {
        bool ok = false;
        p.toInt(&ok);
        QVERIFY2(ok, qPrintable("periodicidade '" + p + "'"));
    }
}

void TestDemo::moduleFilesHaveTheirReadersLayouts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("fields");
    // Eleven ANO fields, each a string of 20.
    const QStringList years = {"ANO1:string20", "ANO2:string20", "ANO3:string20", "ANO4:string20", "ANO5:string20", "ANO6:string20",
                               "ANO7:string20", "ANO8:string20", "ANO9:string20", "ANO10:string20", "ANO11:string20"};
    QTest::newRow("guarantees") << "ORBQZ_Garantia2008.xml"
                                << QStringList{"Entidade:i4", "Codigo:string10", "Descricao:string100", "Valor1:r8", "Valor2:r8",
                                               "Valor3:r8", "Valor4:r8", "Valor5:r8", "Valor6:r8"};
    QTest::newRow("obligations") << "ORBQZ_Obrig2008.xml" << QStringList{"Entidade:i4", "Tipo:string15", "nome:string50", "valor:r8"};
    // The PPP entry file and the PPP figures file share one layout.
    QTest::newRow("PPP entry") << "ORBQZ_PPP2008.xml" << (QStringList{"ENTIDADE:i4"} + years);
    QTest::newRow("PPP figures") << "ORBQZ_PPP2008.FDB" << (QStringList{"ENTIDADE:i4"} + years);
    QTest::newRow("fiscal targets") << "LDOCOMPARA.XML"
                                    << QStringList{"COD:i4",   "ESP:string50", "VANO1:r8", "VANO2:r8", "VPER1:r8", "VANO3:r8",
                                                   "VPER2:r8", "VANO4:r8",     "VPER3:r8", "VANO5:r8", "VPER4:r8", "VANO6:r8",
                                                   "VPER5:r8", "ANO:i4",       "SQL:string256", "TOT:string256"};
    QTest::newRow("actuarial projection") << "ANX13_RPPSS_P441.XML"
                                          << QStringList{"ANO:i4", "REPASSE:r8", "RECEITA:r8", "DESPESA:r8", "REPASSE_RECEBIDO:r8"};
}

void TestDemo::moduleFilesHaveTheirReadersLayouts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, fields);
    Dataset table;
    table.loadFromFile(m_demo->dataDir() + file);
    QStringList actual;
    for (const FieldDef &f : table.fields())
        actual << field(f);
    // Fields must match in order, not merely as a set.
    QCOMPARE(actual, fields);
    // One row set per entity of the demo, entity 0 (the consolidation) first.
    if (table.hasField("Entidade")) {
        const int entities = int(m_demo->db().scalar("SELECT COUNT(*) FROM TABEMPRESA"));
        QSet<qint64> seen;
        for (table.first(); !table.eof(); table.next())
            seen << table.asInt("Entidade");
        QCOMPARE(int(seen.size()), entities);
        table.first();
        QCOMPARE(table.asInt("Entidade"), 0);
    }
    // LDOCOMPARA must hold codes 5, 13, 6 and 14.
    if (file == "LDOCOMPARA.XML")
        for (int code : {5, 13, 6, 14})
            QVERIFY2(table.locate("COD", code), qPrintable(QString::number(code)));
    // PPP ANO values are stored as text, but each must read as a whole number.
    if (file.startsWith("ORBQZ_PPP"))
        for (table.first(); !table.eof(); table.next())
            for (int k = 1; k <= 11; ++k) {
                bool ok = false;
                table.asString(QString("ANO%1").arg(k)).toLongLong(&ok);
                QVERIFY(ok);
            }
}

void TestDemo::actuarialAmountsAreCurrencyFields()
{
    QFile file(m_demo->dataDir() + "ANX13_RPPSS_P441.XML");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The layout test sees these fields only as r8, so the raw XML is searched for the Money
    // subtype, with the attributes in the order shown.
    for (const char *name : {"REPASSE", "RECEITA", "DESPESA", "REPASSE_RECEBIDO"})
        QVERIFY2(text.contains(QByteArray("attrname=\"") + name + "\" fieldtype=\"r8\" SUBTYPE=\"Money\""), name);
    // The projection starts the year before the fiscal year: the first year's previous balance is missing.
    Dataset table;
    table.loadFromFile(file.fileName());
    // For fiscal year Y, a row for Y-1 must exist and none for Y-2.
    QVERIFY(table.locate("ANO", m_demo->year() - 1));
    QVERIFY(!table.locate("ANO", m_demo->year() - 2));
}

void TestDemo::logoIsAPng()
{
    const Dataset logo = m_demo->db().select("SELECT LOGO FROM LOGO");
    // Exactly one logo row.
    QCOMPARE(logo.recordCount(), 1);
    const QByteArray png = logo.value("LOGO").toByteArray();
    // The PNG signature and the end of the IEND chunk are checked as raw bytes.
    QVERIFY(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    QVERIFY(png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
    // Width and height sit at offsets 16 and 20: after the 8-byte signature come IHDR's length and
    // tag, 4 bytes each.
    const int width = qFromBigEndian<quint32>(png.constData() + 16);
    const int height = qFromBigEndian<quint32>(png.constData() + 20);
    QVERIFY(width > 0 && height > 0);
    // The image data inflates to one filter byte and four bytes per pixel on every row.
    const int idat = png.indexOf("IDAT");
    const quint32 length = qFromBigEndian<quint32>(png.constData() + idat - 4);
    QByteArray zlib = png.mid(idat + 4, int(length));
    QByteArray withSize(4, 0);
    // qUncompress needs the expected size as a 4-byte big-endian prefix. For a 10x10 image, that
    // is 10 * (1 + 40) = 410 bytes.
    qToBigEndian<quint32>(quint32(height * (1 + 4 * width)), withSize.data());
    QCOMPARE(qUncompress(withSize + zlib).size(), height * (1 + 4 * width));
}

void TestDemo::directoryThatIsNotEmptyIsRefused()
{
    QTemporaryDir dir;
    // A path that does not exist yet and an empty directory are both usable.
    QCOMPARE(demo::checkDemoDirectory(dir.path() + "/new", false), demo::DemoTarget::Usable);
    QCOMPARE(demo::checkDemoDirectory(dir.path(), false), demo::DemoTarget::Usable);
    QFile note(dir.path() + "/.hidden");
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    // A hidden file alone makes the directory not empty. Passing true accepts it anyway, but a
    // file given as the target is refused as not a directory.
    QCOMPARE(demo::checkDemoDirectory(dir.path(), false), demo::DemoTarget::NotEmpty);
    QCOMPARE(demo::checkDemoDirectory(dir.path(), true), demo::DemoTarget::Usable);
    QCOMPARE(demo::checkDemoDirectory(note.fileName(), true), demo::DemoTarget::NotADirectory);
    // The suite would cut the base path at a "ZEPHO_8" of the directory's own path.
    QCOMPARE(demo::checkDemoDirectory(dir.path() + "/Zepho_8_teste", true), demo::DemoTarget::MarkerInPath);
}

void TestDemo::commandRefusesNonEmptyDirectory()
{
    const QString cli = QCoreApplication::applicationDirPath() + "/../orbqz-cli";
    // The test is skipped, not failed, when the CLI has not been built.
    if (!QFileInfo::exists(cli))
        QSKIP("orbqz-cli is not built");
    QTemporaryDir dir;
    QFile keep(dir.path() + "/notas.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("do usuário");
    keep.close();
    QProcess process;
    process.start(cli, {"demo", "--dir", dir.path()});
    QVERIFY(process.waitForFinished(60000));
    // Exit 2 and a single-line message naming --force; the directory must still hold only the
    // user's file.
    QCOMPARE(process.exitCode(), 2);
    const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
    QVERIFY2(!said.contains('\n') && said.contains("--force"), qPrintable(said));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notas.txt"});
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
