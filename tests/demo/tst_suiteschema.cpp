// The accounting-database stand-in: what the generator's sections rely on, for one hand-built
// line each, and the empty database the fixture hands out.
#include "support/testinstallation.h"

#include "shell/database.h"
#include "shell/pathresolver.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

// Each private slot is a Qt Test case, run in declaration order after initTestCase. A slot ending
// in _data supplies rows to the slot with the same name without the suffix, and that slot runs
// once per row.
class TestSuiteSchema : public QObject {
    Q_OBJECT

private slots:
    // Qt calls this once before the first case, so the shared rows it inserts exist for every case
    // that reads m_inst.
    void initTestCase();

    void emptyDatabaseHasTheFiscalYearOnly();
    void tablesHoldTheColumnsTheSystemReads_data();
    void tablesHoldTheColumnsTheSystemReads();

    void revenueLevel_data();
    void revenueLevel();
    void revenueLevelTakesDatesAsText();
    void revenueLevelLeavesOutLinesNotYetOpened();
    void revenueMovementFollowsEditedEntries();

    void expenseLevel_data();
    void expenseLevel();

    void liquidationsAndPaymentsKeepSignsAndSubCommitments();
    void keysComeFromSequencesWhenLeftOut();

    void fixtureGivesEachObjectItsOwnInstallation();

private:
    // Installation filled once by initTestCase and only read afterwards. Cases that insert, update
    // or delete build their own TestInstallation, so these fixed rows, and every total expected
    // from them, stay unchanged whatever order the cases run in.
    std::unique_ptr<TestInstallation> m_inst;
    // Builds a date in 2024, day first. 2024 is a leap year, so d(29, 2) is valid and the February
    // rows can test the leap day.
    QDate d(int day, int month) const { return QDate(2024, month, day); }
};

// Every figure expected by revenueLevel, revenueLevelTakesDatesAsText,
// revenueLevelLeavesOutLinesNotYetOpened and expenseLevel is traced from the rows inserted here,
// so changing any amount or date here means re-deriving those tables.
void TestSuiteSchema::initTestCase()
{
    m_inst = std::make_unique<TestInstallation>();
    Database &db = m_inst->db();

    // Revenue line 1: budget 1000, re-estimated +200 on 15 Feb and -50 on 10 Apr; entries around
    // the month ends, on 29 Feb and one cancellation.
    db.execute("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, EXTRA, TOTOR, EMPRESA, BALCO_ORB) "
               "VALUES (1, '1112.02.00', '001', '001', 'N', 1000, 1, '1.1.12.02.00')");
    db.execute("INSERT INTO RECORC (FICHA, TOTOR, EMPRESA) VALUES (1, 1000, 1)");
    // Re-estimates count toward the updated budget up to each period's end. The +200 of 15 Feb
    // gives 1200 for periods ending on or after that day, and the -50 of 10 Apr gives 1150 from
    // then on.
    db.execute("INSERT INTO RECALT (PKALT, FICHA, DTLAN, VALOR) VALUES (1, 1, ?, 200)", {d(15, 2)});
    db.execute("INSERT INTO RECALT (PKALT, FICHA, DTLAN, VALOR) VALUES (2, 1, ?, -50)", {d(10, 4)});
    // DTLAN and DTREC get the same date, so the expected movements hold whichever of the two the
    // procedure filters by. Entries sit on 31 Jan, 1 Feb, 29 Feb and 1 Mar to hit each month edge.
    const QList<QPair<QDate, double>> entries = {
        {d(31, 1), 100}, {d(1, 2), 30}, {d(29, 2), 20}, {d(15, 2), -5}, {d(1, 3), 7}};
    for (const auto &[date, amount] : entries)
        db.execute("INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC) VALUES (1, ?, ?, ?)", {date, date, amount});
    // Revenue line 2: no budget and no entries. Line 3: opened on 1 March.
    db.execute("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, EXTRA) VALUES (2, '1121.25.00', '001', '001', 'N')");
    db.execute("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, EXTRA, DT_INSERIR) "
               "VALUES (3, '1325.01.00', '001', '001', 'N', ?)", {d(1, 3)});

    // Expense line 10: appropriation 5000; decrees of 10 Mar (+300), 31 Mar (+200), 1 Apr (-100).
    // Line 11: opened by the decree of 1 Apr with no appropriation.
    db.execute("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, VINGRUPO, VINCODIGO, EXTRA, DOTAC, EMPRESA) "
               "VALUES (10, '02', '001', '01', '04', '122', '001', '001', 'N', 5000, 1)");
    db.execute("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, VINGRUPO, VINCODIGO, EXTRA, DOTAC, EMPRESA, DT_INSERIR) "
               "VALUES (11, '02', '001', '01', '04', '122', '001', '001', 'N', 0, 1, ?)", {d(1, 4)});
    db.execute("INSERT INTO DESORC (FICHA, DOTAC, FUNCAO, SUBFUNCAO, MODALIDADE, EMPRESA) VALUES (10, 5000, '04', '122', '90', 1)");
    // DESALD rows carry only a decree number, and their date comes from the matching CADDECRETO
    // row. These three dates therefore decide which periods each alteration falls in.
    const QList<QPair<QString, QDate>> decrees = {{"10/2024", d(10, 3)}, {"11/2024", d(31, 3)}, {"12/2024", d(1, 4)}};
    for (const auto &[decree, date] : decrees)
        db.execute("INSERT INTO CADDECRETO (DECRETO, DTLAN) VALUES (?, ?)", {decree, date});
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (10, '10/2024', 300)");
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (10, '11/2024', 200)");
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (10, '12/2024', -100)");
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (11, '12/2024', 800)");
    // Line 11 also has a credit dated before it exists, and line 12 after it one of its own.
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (11, '10/2024', 30)");
    db.execute("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, VINGRUPO, VINCODIGO, EXTRA, DOTAC, EMPRESA) "
               "VALUES (12, '02', '001', '01', '04', '122', '001', '001', 'N', 700, 1)");
    db.execute("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (12, '10/2024', 50)");
}

// Uses its own installation because m_inst already holds rows. A new one must have exactly one
// CADCLI row, whose MEXER is the installation's year as text and whose BLOQBANCO is 'N'.
void TestSuiteSchema::emptyDatabaseHasTheFiscalYearOnly()
{
    TestInstallation fresh;
    Database &db = fresh.db();
    const Dataset cadcli = db.select("SELECT MEXER, BLOQBANCO FROM CADCLI");
    QCOMPARE(cadcli.recordCount(), 1);
    QCOMPARE(cadcli.asString("MEXER"), QString::number(fresh.year()));
    QCOMPARE(cadcli.asString("BLOQBANCO"), QStringLiteral("N"));
    // The views VIEWLIQ and VIEWVAPAG are counted together with the tables. Each name is also the
    // failure message, so the output names whichever one is not empty.
    const QStringList tables = {"TABEMPRESA", "RECDIS", "RECEIT", "RECORC", "DESDIS", "DESPES", "DESORC", "DESALD",
                                "CADDECRETO", "CRODES", "DESSUB", "FRESPA", "CONDIA", "ORDCAI", "DESCON", "CONPLA",
                                "LOGO", "TABCATEC", "TABFUNCAO", "TABSUBFUNCAO", "TABPROGRAMA", "TABACAO",
                                "ORBQZ_TIPO", "ORBQZ_CONPLA", "VIEWLIQ", "VIEWVAPAG"};
    // The table name is concatenated into the statement rather than bound, since a table name
    // cannot be a query parameter.
    for (const QString &table : tables)
        QVERIFY2(db.scalar("SELECT COUNT(*) FROM " + table) == 0, qPrintable(table));
}

// Each row names a table and columns that must exist in it. Only presence is checked, not type or
// order, and extra columns still pass.
void TestSuiteSchema::tablesHoldTheColumnsTheSystemReads_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("CADCLI") << "CADCLI" << QStringList{"MEXER", "CLNT1", "ENDERE", "CGC", "BLOQBANCO", "BLOQNOME", "BLOQMSG"};
    QTest::newRow("TABEMPRESA") << "TABEMPRESA" << QStringList{"EMPRESA", "NOME", "ADM", "TIPO"};
    QTest::newRow("RECDIS") << "RECDIS"
                            << QStringList{"FICHA", "CODRE", "LEGIS", "VINGRUPO", "VINCODIGO", "DTREC", "BALCO", "TIPO",
                                           "TOTOR", "ALTDO", "TOTLA", "DIFOA", "PERCE", "EXTRA", "FONGRUPO", "FONCODIGO",
                                           "FONINDUSO", "BALCO_ORB", "EMPRESA", "CODFOR", "DT_INSERIR", "DT_ALTERAR",
                                           "EXP_ORB", "GRUPO_ORB", "COD_ORB"};
    QTest::newRow("DESDIS") << "DESDIS"
                            << QStringList{"FICHA", "PODER", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
                                           "PROJATIV", "ACAO", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO",
                                           "TIPO", "VINGRUPO", "VINCODIGO", "BALCO", "INCI", "DOTAC", "EMAED", "ALTDO",
                                           "SATUA", "TIPOORC", "CODLO", "CFPRO", "CATEC", "FORIGEM", "EXTRA", "ESPECIAL",
                                           "FONGRUPO", "FONCODIGO", "FONINDUSO", "TOTRESERVA", "SALDO_RESERVA",
                                           "BALCO_ORB", "RESTOS", "EMPRESA", "CODFOR", "CREDITO", "DT_INSERIR",
                                           "DT_ALTERAR", "EXP_ORB", "GRUPO_ORB", "COD_ORB"};
    QTest::newRow("DESPES") << "DESPES"
                            << QStringList{"PKEMP", "NEMPG", "TPEM", "PKEMPA", "EVGRUPO", "EVCODIGO", "DATAE", "HISTO",
                                           "NEMPF", "DOCUM", "VENCI", "PRODU", "DTPAG", "SUBEM", "IE", "TIPO", "FICHA",
                                           "DTLIQ", "FASE", "DTJUS", "VADEM", "LICIT", "PROC", "CATEGORIA", "GRUPO",
                                           "MODALIDADE", "ELEMENTO", "DESDOBRO", "CATEC", "ORDCRE", "REQUI", "CODIF",
                                           "DOTAC", "VATON", "EMAED", "SATUA", "VAPAG", "ANULA", "NEMPV", "DESCO",
                                           "SALDOSUB", "DTANULA", "INCORPA", "SUBEMPENHADO", "VALOR", "NUMLIC", "VINGRUPO",
                                           "VINCODIGO", "CODLO_ANT", "CFPRO_ANT", "CATEC_ANT", "PKEMPR", "CONTRATO",
                                           "NUMPED", "RESERVA", "INCORPORAFOLHA", "REFFOLHA", "TRANSFENTIDADE", "CODOBRA",
                                           "NUMLICMOD", "CONVENIO", "FRG", "BALCO_ORB", "DT_ALTERAR", "DT_INSERIR",
                                           "GRUPO_ORB", "COD_ORB", "DIG", "REFORCO"};
    QTest::newRow("RECEIT") << "RECEIT" << QStringList{"FICHA", "VAREC", "DTLAN", "DTREC"};
    QTest::newRow("RECORC") << "RECORC" << QStringList{"FICHA", "TOTOR", "EMPRESA"};
    QTest::newRow("DESORC") << "DESORC" << QStringList{"FICHA", "DOTAC", "FUNCAO", "SUBFUNCAO", "MODALIDADE", "EMPRESA"};
    QTest::newRow("DESALD") << "DESALD" << QStringList{"FICHA", "DECRETO", "VALOR"};
    QTest::newRow("CADDECRETO") << "CADDECRETO" << QStringList{"DECRETO", "DTLAN"};
    QTest::newRow("CRODES") << "CRODES"
                            << QStringList{"CODLO", "PODER", "ORGAO", "VJANEIRO", "VFEVEREIRO", "VMARCO", "VABRIL", "VMAIO",
                                           "VJUNHO", "VJULHO", "VAGOSTO", "VSETEMBRO", "VOUTUBRO", "VNOVEMBRO", "VDEZEMBRO"};
    QTest::newRow("DESSUB") << "DESSUB" << QStringList{"PKEMP", "VADEM", "DATAE"};
    QTest::newRow("VIEWLIQ") << "VIEWLIQ" << QStringList{"PKEMP", "NUMSUB", "VADEM", "DATAE"};
    QTest::newRow("VIEWVAPAG") << "VIEWVAPAG" << QStringList{"PKEMP", "NUMSUB", "FICHA", "VAPAG", "DTPAG"};
    QTest::newRow("FRESPA") << "FRESPA"
                            << QStringList{"PKEMP", "PROCESSADO", "NPROCESSADO", "INSC", "EXTRA", "CFPRO_ANT", "CFPRO",
                                           "DATAE", "EMPRESA"};
    QTest::newRow("CONDIA") << "CONDIA" << QStringList{"CREDI", "DEBIT", "DATAE", "BALCO", "EMPRESA"};
    // This row passes a lower-case name, which reaches the SQL unquoted. Standard SQL folds
    // unquoted identifiers, so it names the same table as ORDCAI.
    QTest::newRow("ordcai") << "ordcai" << QStringList{"CREDI", "DEBIT", "CONTA", "DTLAN"};
    QTest::newRow("DESCON") << "DESCON" << QStringList{"CONTA", "BALCO", "TIPO", "EMPRESA"};
    QTest::newRow("CONPLA") << "CONPLA" << QStringList{"BALCO"};
    QTest::newRow("LOGO") << "LOGO" << QStringList{"LOGO"};
    QTest::newRow("TABCATEC") << "TABCATEC"
                              << QStringList{"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME", "CATEC", "COD_ORB"};
    QTest::newRow("TABFUNCAO") << "TABFUNCAO" << QStringList{"FUNCAO", "NOME"};
    QTest::newRow("TABSUBFUNCAO") << "TABSUBFUNCAO" << QStringList{"SUBFUNCAO", "NOME"};
    QTest::newRow("TABPROGRAMA") << "TABPROGRAMA" << QStringList{"PROGRAMA", "NOME"};
    QTest::newRow("TABACAO") << "TABACAO" << QStringList{"PROJATIV", "ACAO", "NOME"};
    QTest::newRow("ORBQZ_TIPO") << "ORBQZ_TIPO" << QStringList{"CODTIPO", "DESC_TIPO", "TIPO"};
    QTest::newRow("ORBQZ_CONPLA") << "ORBQZ_CONPLA" << QStringList{"CODTIPO", "NUM_CONTABIL", "DESC_CONTABIL"};
}

void TestSuiteSchema::tablesHoldTheColumnsTheSystemReads()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    // WHERE 1 = 0 returns no rows, but the result still describes every column, which is all
    // hasField needs. It therefore also works on tables that m_inst leaves empty.
    const Dataset result = m_inst->db().select("SELECT * FROM " + table + " WHERE 1 = 0");
    for (const QString &column : columns)
        QVERIFY2(result.hasField(column), qPrintable(table + "." + column));
}

void TestSuiteSchema::revenueLevel_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<double>("initial");
    QTest::addColumn<double>("updated");
    QTest::addColumn<double>("movement");
    // Budget 1000; re-estimates +200 (15 Feb) and -50 (10 Apr); entries 100 (31 Jan), 30 (1 Feb),
    // 20 (29 Feb), -5 (15 Feb), 7 (1 Mar).
    QTest::newRow("January: the entry of the month's last day") << d(1, 1) << d(31, 1) << 1000.0 << 1000.0 << 100.0;
    // Entries 30 + 20 - 5 = 45, and the +200 re-estimate of 15 Feb makes the updated budget 1200.
    QTest::newRow("February of a leap year") << d(1, 2) << d(29, 2) << 1000.0 << 1200.0 << 45.0;
    // Stopping at the 28th drops the 29 Feb entry: 30 - 5 = 25.
    QTest::newRow("February up to the 28th") << d(1, 2) << d(28, 2) << 1000.0 << 1200.0 << 25.0;
    QTest::newRow("March: the entry of the first day") << d(1, 3) << d(31, 3) << 1000.0 << 1200.0 << 7.0;
    // There is no entry in April, and the -50 of 10 Apr gives 1200 - 50 = 1150.
    QTest::newRow("April: the reduction counts") << d(1, 4) << d(30, 4) << 1000.0 << 1150.0 << 0.0;
    // Movement for the year is 100 + 30 + 20 - 5 + 7 = 152.
    QTest::newRow("the whole year") << d(1, 1) << d(31, 12) << 1000.0 << 1150.0 << 152.0;
    // Periods that do not fall on month boundaries read the days outside whole months entry by entry.
    QTest::newRow("15 Jan to 14 Feb: no whole month") << d(15, 1) << d(14, 2) << 1000.0 << 1000.0 << 130.0;
    // All five entries fall between 15 Jan and 10 Mar, giving 152. Only the +200 precedes the end,
    // giving 1200.
    QTest::newRow("15 Jan to 10 Mar: February whole") << d(15, 1) << d(10, 3) << 1000.0 << 1200.0 << 152.0;
    // Leaving out 1 Feb leaves 20 - 5 = 15.
    QTest::newRow("2 Feb to 29 Feb") << d(2, 2) << d(29, 2) << 1000.0 << 1200.0 << 15.0;
    QTest::newRow("the leap day alone") << d(29, 2) << d(29, 2) << 1000.0 << 1200.0 << 20.0;
    // November comes after every entry, so movement is 0. Both re-estimates precede it, giving
    // 1000 + 200 - 50 = 1150.
    QTest::newRow("a period before any entry") << d(1, 11) << d(30, 11) << 1000.0 << 1150.0 << 0.0;
}

void TestSuiteSchema::revenueLevel()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(double, initial);
    QFETCH(double, updated);
    QFETCH(double, movement);
    const Dataset rows = m_inst->db().select(
        "SELECT A.FICHA, A.ORCADA_INICIAL, A.ORCADA_ATUAL, A.MES FROM RECEITA_NIVEL(?, ?) A "
        "INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.BALCO_ORB = ?",
        {start, end, QStringLiteral("1.1.12.02.00")});
    // Exactly one row is required, so the procedure must not repeat a line across the join.
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.asFloat("ORCADA_INICIAL"), initial);
    QCOMPARE(rows.asFloat("ORCADA_ATUAL"), updated);
    QCOMPARE(rows.asFloat("MES"), movement);
}

void TestSuiteSchema::revenueLevelTakesDatesAsText()
{
    // Called with day.month.year literals as the suite's own statements do; the line without
    // budget or entries reads zeros (line 3 opens in March).
    const Dataset rows = m_inst->db().select(
        "SELECT FICHA, ORCADA_INICIAL, ORCADA_ATUAL, MES FROM receita_nivel ('01.02.2024','29.02.2024') ORDER BY FICHA");
    QCOMPARE(rows.recordCount(), 2);
    QCOMPARE(rows.asInt("FICHA"), 1);
    // This is the same 45 as revenueLevel's leap-February row, so the text dates must parse as
    // day.month.year.
    QCOMPARE(rows.asFloat("MES"), 45.0);
    Dataset copy = rows;
    copy.next();
    QCOMPARE(copy.asInt("FICHA"), 2);
    QCOMPARE(copy.asFloat("ORCADA_INICIAL"), 0.0);
    QCOMPARE(copy.asFloat("ORCADA_ATUAL"), 0.0);
    QCOMPARE(copy.asFloat("MES"), 0.0);
}

void TestSuiteSchema::revenueLevelLeavesOutLinesNotYetOpened()
{
    Database &db = m_inst->db();
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM RECEITA_NIVEL(?, ?) WHERE FICHA = 3", {d(1, 2), d(29, 2)}), 0.0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM RECEITA_NIVEL(?, ?) WHERE FICHA = 3", {d(1, 3), d(31, 3)}), 1.0);
}

// Builds its own installation since it rewrites and deletes entries. PKREC is given explicitly so
// each entry can be addressed afterwards.
void TestSuiteSchema::revenueMovementFollowsEditedEntries()
{
    // The monthly sums behind the procedure follow inserts, updates (amount, date, line) and deletes.
    TestInstallation inst;
    Database &db = inst.db();
    for (int ficha : {1, 2})
        db.execute("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, EXTRA) VALUES (?, '1112.02.00', '001', '001', 'N')", {ficha});
    db.execute("INSERT INTO RECEIT (PKREC, FICHA, DTLAN, VAREC) VALUES (1, 1, ?, 100)", {d(10, 1)});
    db.execute("INSERT INTO RECEIT (PKREC, FICHA, DTLAN, VAREC) VALUES (2, 1, ?, 50)", {d(20, 1)});
    // The period runs from the 1st to the day before the next month's 1st; month 2 gives 1 Feb to
    // 29 Feb, since 2024 is a leap year. scalar reads MES from the single matching row.
    auto movement = [&](int ficha, int month) {
        const QDate start = d(1, month);
        return db.scalar("SELECT MES FROM RECEITA_NIVEL(?, ?) WHERE FICHA = ?", {start, start.addMonths(1).addDays(-1), ficha});
    };
    // January holds 100 + 50 = 150.
    QCOMPARE(movement(1, 1), 150.0);
    db.execute("UPDATE RECEIT SET VAREC = 70 WHERE PKREC = 2");
    // After the amount change, 100 + 70 = 170.
    QCOMPARE(movement(1, 1), 170.0);
    // Moving entry 2 into February takes 70 out of January (170 becomes 100) and adds it to
    // February.
    db.execute("UPDATE RECEIT SET DTLAN = ? WHERE PKREC = 2", {d(3, 2)});
    QCOMPARE(movement(1, 1), 100.0);
    QCOMPARE(movement(1, 2), 70.0);
    db.execute("UPDATE RECEIT SET FICHA = 2 WHERE PKREC = 1");
    QCOMPARE(movement(1, 1), 0.0);
    QCOMPARE(movement(2, 1), 100.0);
    db.execute("DELETE FROM RECEIT WHERE PKREC = 2");
    QCOMPARE(movement(1, 2), 0.0);
    // A rolled-back entry leaves no trace.
    db.startTransaction();
    db.execute("INSERT INTO RECEIT (PKREC, FICHA, DTLAN, VAREC) VALUES (3, 2, ?, 999)", {d(15, 1)});
    db.rollback();
    QCOMPARE(movement(2, 1), 100.0);
}

void TestSuiteSchema::expenseLevel_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("ficha");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("appropriation");
    QTest::addColumn<double>("alterations");
    // Line 10: 5000; decrees +300 (10 Mar), +200 (31 Mar), -100 (1 Apr). Line 11 opened 1 Apr:
    // +30 (10 Mar), +800 (1 Apr). Line 12: 700; +50 (10 Mar).
    QTest::newRow("February: no decree yet") << d(1, 2) << d(29, 2) << 10 << 1 << 5000.0 << 0.0;
    // 300 (10 Mar) + 200 (31 Mar) = 500; the decree on the period's last day counts.
    QTest::newRow("March: the decree of the last day counts") << d(1, 3) << d(31, 3) << 10 << 1 << 5000.0 << 500.0;
    // The sum runs up to the period end: 500 - 100 = 400 by 30 April.
    QTest::newRow("April: the reduction of the first day") << d(1, 4) << d(30, 4) << 10 << 1 << 5000.0 << 400.0;
    QTest::newRow("line opened by credit, before it exists") << d(1, 3) << d(31, 3) << 11 << 0 << 0.0 << 0.0;
    // Once the line is open, both its credits count, including the one dated 10 Mar before it
    // existed: 30 + 800 = 830.
    QTest::newRow("line opened by credit, once it exists") << d(1, 4) << d(30, 4) << 11 << 1 << 0.0 << 830.0;
    QTest::newRow("the line after one not yet open") << d(1, 3) << d(31, 3) << 12 << 1 << 700.0 << 50.0;
    QTest::newRow("a line without alterations yet") << d(1, 2) << d(29, 2) << 12 << 1 << 700.0 << 0.0;
}

// The join on DESDIS selects one line by FICHA. rows is how many rows the procedure must return
// for that line.
void TestSuiteSchema::expenseLevel()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, ficha);
    QFETCH(int, rows);
    QFETCH(double, appropriation);
    QFETCH(double, alterations);
    const Dataset result = m_inst->db().select(
        "SELECT A.DOTAC, A.ALTDO FROM DESPESA_NIVEL(?, ?) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE B.FICHA = ?",
        {start, end, ficha});
    QCOMPARE(result.recordCount(), rows);
    // When no row is expected, DOTAC and ALTDO are not read.
    if (rows == 0)
        return;
    QCOMPARE(result.asFloat("DOTAC"), appropriation);
    QCOMPARE(result.asFloat("ALTDO"), alterations);
}

void TestSuiteSchema::liquidationsAndPaymentsKeepSignsAndSubCommitments()
{
    // Own installation: DESLIQ and DESPAG rows are inserted and then read back only through
    // VIEWLIQ and VIEWVAPAG.
    TestInstallation inst;
    Database &db = inst.db();
    db.execute("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA) VALUES (1, '02', '001', '01', '001', '001', 'N')");
    db.execute("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA) VALUES (2, '02', '001', '01', '001', '001', 'N')");
    db.execute("INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, VADEM, CODIF, VINGRUPO, VINCODIGO) "
               "VALUES (100, 1, 'GL', ?, 1, 900, 1, '001', '001')", {d(10, 1)});
    // The sub-commitment points at commitment 100 through PKEMPE. Later rows refer to PKEMP 100
    // with NUMSUB 1 for the sub-commitment and NUMSUB 0 for the commitment itself.
    db.execute("INSERT INTO DESSUB (PKEMP, PKEMPE, NUMSUB, VADEM, DATAE) VALUES (101, 100, 1, 400, ?)", {d(11, 1)});
    // Liquidation of the sub-commitment, its partial annulment, and one of the commitment itself.
    db.execute("INSERT INTO DESLIQ (PKEMP, NUMSUB, VALOR, DATAE) VALUES (100, 1, 400, ?)", {d(20, 1)});
    db.execute("INSERT INTO DESLIQ (PKEMP, NUMSUB, VALOR, DATAE) VALUES (100, 1, -30, ?)", {d(25, 1)});
    db.execute("INSERT INTO DESLIQ (PKEMP, NUMSUB, VALOR, DATAE) VALUES (100, 0, 50, ?)", {d(26, 1)});
    // A payment charged to another line, and a reversed payment.
    db.execute("INSERT INTO DESPAG (PKEMP, NUMSUB, FICHA, VAPAG, DTPAG) VALUES (100, 1, 2, 370, ?)", {d(1, 2)});
    db.execute("INSERT INTO DESPAG (PKEMP, NUMSUB, FICHA, VAPAG, DTPAG) VALUES (100, 1, 1, -20, ?)", {d(2, 2)});

    // The sums are of the DESLIQ values read back as the view's VADEM. ORDER BY puts NUMSUB 0
    // first, then 1.
    const Dataset liq = db.select("SELECT NUMSUB, SUM(VADEM) AS TOTAL, MIN(VADEM) AS LOWEST FROM VIEWLIQ "
                                  "WHERE PKEMP = 100 GROUP BY NUMSUB ORDER BY NUMSUB");
    QCOMPARE(liq.recordCount(), 2);
    QCOMPARE(liq.asInt("NUMSUB"), 0);
    // Only the commitment's own liquidation sits under NUMSUB 0: 50.
    QCOMPARE(liq.asFloat("TOTAL"), 50.0);
    Dataset sub = liq;
    sub.next();
    QCOMPARE(sub.asInt("NUMSUB"), 1);
    // 400 - 30 = 370, so the sub-commitment's own 400 in DESSUB is not part of the total. The
    // annulment keeps its negative sign, shown as LOWEST -30.
    QCOMPARE(sub.asFloat("TOTAL"), 370.0);
    QCOMPARE(sub.asFloat("LOWEST"), -30.0);

    // Through the commitment the payment counts under line 1; by its own line under line 2.
    QCOMPARE(db.scalar("SELECT SUM(A.VAPAG) FROM VIEWVAPAG A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP WHERE D.FICHA = 1"), 350.0);
    QCOMPARE(db.scalar("SELECT SUM(A.VAPAG) FROM VIEWVAPAG A WHERE A.FICHA = 2"), 370.0);
    // The reversed payment stays negative in the view.
    QCOMPARE(db.scalar("SELECT SUM(A.VAPAG) FROM VIEWVAPAG A WHERE A.VAPAG < 0 AND A.NUMSUB = 1"), -20.0);
}

void TestSuiteSchema::keysComeFromSequencesWhenLeftOut()
{
    // Commitments and sub-commitments share their key sequence: an annulment's PKEMPA is unambiguous.
    TestInstallation inst;
    // A fresh installation, so each MAX read below returns the row this case just inserted.
    Database &db = inst.db();
    db.execute("INSERT INTO DESDIS (PODER, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA) VALUES ('02', '001', '01', '001', '001', 'N')");
    // DESDIS got a FICHA without one being given. It is then bound into the DESPES insert as a
    // double.
    const double ficha = db.scalar("SELECT MAX(FICHA) FROM DESDIS");
    QVERIFY(ficha > 0);
    db.execute("INSERT INTO DESPES (NEMPG, TPEM, DATAE, FICHA, VADEM, CODIF, VINGRUPO, VINCODIGO) "
               "VALUES (1, 'OR', ?, ?, 10, 1, '001', '001')", {d(2, 1), ficha});
    const double commitment = db.scalar("SELECT MAX(PKEMP) FROM DESPES");
    db.execute("INSERT INTO DESSUB (PKEMPE, NUMSUB, VADEM, DATAE) VALUES (?, 1, 5, ?)", {commitment, d(3, 1)});
    const double sub = db.scalar("SELECT MAX(PKEMP) FROM DESSUB");
    QVERIFY(commitment > 0);
    // The sub-commitment's key is drawn after the commitment's, so it must be strictly greater;
    // equal keys would make the two indistinguishable.
    QVERIFY(sub > commitment);
}

void TestSuiteSchema::fixtureGivesEachObjectItsOwnInstallation()
{
    TestInstallation a;
    TestInstallation b;
    // Each TestInstallation has its own database file, which exists as soon as the object is
    // built.
    QVERIFY(a.databasePath() != b.databasePath());
    QVERIFY(QFileInfo::exists(a.databasePath()));
    QVERIFY(a.databasePath().startsWith(a.rootPath()));
    // The database path is the data directory plus a file name built from the installation's year.
    QCOMPARE(a.databasePath(), a.dataDir() + QStringLiteral("ZEPHO%1.FDB").arg(a.year()));
    QVERIFY(QDir(a.tabdefDir()).exists());
    QCOMPARE(a.config().value("Ano"), QString::number(a.year()));
    // The non-ASCII name must round-trip unchanged. b must stay empty, showing that a and b do not
    // share a database.
    a.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM, TIPO) VALUES (1, 'Câmara Municipal', 'D', '2')");
    QCOMPARE(a.db().select("SELECT NOME FROM TABEMPRESA").asString("NOME"), QStringLiteral("Câmara Municipal"));
    QCOMPARE(b.db().scalar("SELECT COUNT(*) FROM TABEMPRESA"), 0.0);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include is needed because this
// Q_OBJECT class is declared in the .cpp file.
QTEST_GUILESS_MAIN(TestSuiteSchema)
#include "tst_suiteschema.moc"
