/*
 * Tests the data layer of the classification windows and the two lookup searches against an
 * embedded database that TestInstallation builds for each test. Each test seeds rows through the
 * fixture helpers (addExpenseLine, addCommitment, addRevenueLine and the like). It then builds a
 * ClassificationData on that database with a RecordedMessages sink, opens one set, and reads or
 * edits its Dataset before calling save. Results are checked in the database through columnOf, and
 * the user-facing text through the recorded messages. Each set is opened before its dataset is
 * touched. save posts any row still in edit state and reports success as a bool.
 */
#include "classification/classificationdata.h"
#include "classification/lookups.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "support/testinstallation.h"

#include "classificationfixture.h"

#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

// The fixed datasets of the classification windows (what they read, what they write back, what
// they refuse) and the lookup searches, against real embedded databases.
class TestClassificationData : public QObject {
    Q_OBJECT

private slots:
    void commitmentWrittenBackByKeyOnly();
    void insertsRefusedSilently();
    void previousYearsEntityFilter();
    void entityList();
    void saveRefusedKeepsChangesPending();
    void saveTwiceInARow();
    void chartSearch_data();
    void chartSearch();
    void categorySearch_data();
    void categorySearch();
};

// The commitment set lists DESPES rows beside EMPRESA and BALCO read from the DESDIS line with the
// same FICHA. The test edits row 22 and checks three things: only DESPES columns are written, the
// update finds its row by PKEMP alone, and the DESDIS values are left as they were.
void TestClassificationData::commitmentWrittenBackByKeyOnly()
{
    TestInstallation install;
    Database &db = install.db();
    ExpenseRow line;
    line.ficha = 8;
    line.balco = QStringLiteral("321101");
    line.extra = QStringLiteral("S");
    line.empresa = 4;
    addExpenseLine(db, line);
    // Two commitments alike in every column read but the key.
    for (int pkemp : {21, 22}) {
        CommitmentRow c;
        c.pkemp = pkemp;
        c.ficha = 8;
        c.catecAnt = QStringLiteral("3.3.90.39.00");
        addCommitment(db, c);
    }
    // Gives the display-only NEMPG column a value in both rows, so the later refused setValue on
    // it has something to overwrite.
    db.execute(QStringLiteral("UPDATE DESPES SET NEMPG = 5"));

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.resetEmpenho();
    data.open(ClassificationData::Set::Empenho);
    Dataset &rows = data.CdsEmpenho();
    // Both commitments point at ficha 8, whose BALCO 321101 and EXTRA 'S' qualify it, so both are
    // listed.
    QCOMPARE(rows.recordCount(), 2);
    QVERIFY(rows.locate(QStringLiteral("PKEMP"), 22));
    QCOMPARE(rows.asInt(QStringLiteral("EMPRESA")), 4);
    QCOMPARE(rows.asString(QStringLiteral("BALCO")), QStringLiteral("321101"));
    // Even when a looked-up value changes in memory, it is never written: DESPES has no such columns.
    rows.fieldDef(QStringLiteral("EMPRESA")).readOnly = false;
    rows.fieldDef(QStringLiteral("BALCO")).readOnly = false;
    rows.setValue(QStringLiteral("EMPRESA"), 9);
    rows.setValue(QStringLiteral("BALCO"), QStringLiteral("999999"));
    rows.setValue(QStringLiteral("GRUPO_ORB"), QStringLiteral("01"));
    rows.setValue(QStringLiteral("CFPRO_ANT"), QStringLiteral("10.301.0001.2001.0001"));
    data.setEmpenhoRunActive(true); // no reference tables in this database
    rows.post();
    // A successful save returns true and records no message at all.
    QVERIFY(data.save(ClassificationData::Set::Empenho));
    QVERIFY(messages.entries().empty());

    QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM DESPES WHERE PKEMP = ?"), 22), QStringLiteral("01"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CFPRO_ANT FROM DESPES WHERE PKEMP = ?"), 22), QStringLiteral("10.301.0001.2001.0001"));
    // Row 21 matches row 22 in every column that was read except PKEMP. Its empty GRUPO_ORB and
    // CFPRO_ANT show that the UPDATE matched on the key alone, not on all the old values.
    QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM DESPES WHERE PKEMP = ?"), 21), QString());
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CFPRO_ANT FROM DESPES WHERE PKEMP = ?"), 21), QString());
    // columnOf returns text, so the integer EMPRESA 4 compares as "4".
    QCOMPARE(columnOf(db, QStringLiteral("SELECT EMPRESA FROM DESDIS WHERE FICHA = ?"), 8), QStringLiteral("4"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT BALCO FROM DESDIS WHERE FICHA = ?"), 8), QStringLiteral("321101"));
    // Columns the grid only shows are never edited.
    QVERIFY_THROWS_EXCEPTION(Error, rows.setValue(QStringLiteral("NEMPG"), 6));
}

// Each of the three sets holds the one seeded row. append adds nothing and leaves the dataset in
// Browse with no pending change. No message is shown for it, which is what "silently" means here.
void TestClassificationData::insertsRefusedSilently()
{
    TestInstallation install;
    Database &db = install.db();
    RevenueRow revenue;
    revenue.codre = QStringLiteral("1112.02.00");
    addRevenueLine(db, revenue);
    ExpenseRow expense;
    expense.balco = QStringLiteral("321101");
    expense.extra = QStringLiteral("S");
    addExpenseLine(db, expense);
    // The commitment uses the fixture's default row, and the count of 1 below shows the set still
    // lists it.
    addCommitment(db, CommitmentRow());

    RecordedMessages messages;
    ClassificationData data(db, messages);
    for (auto set : {ClassificationData::Set::Recdis, ClassificationData::Set::Desdis, ClassificationData::Set::Empenho}) {
        data.open(set);
        Dataset &rows = data.dataset(set);
        rows.append();
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.state(), Dataset::State::Browse);
        QVERIFY(!rows.hasPendingChanges());
    }
    QVERIFY(messages.entries().empty());
}

// Fichas 1 to 3 are qualifying lines (BALCO 321101, EXTRA 'S') for entities 1, 3 and 3, each with
// one commitment. A count of 3 rather than 5 shows that two rows are left out: the commitment on
// ficha 4, whose line has no BALCO, and the 'AN' annulment on ficha 2. Filtering on entity 3 keeps
// fichas 2 and 3; entity 2 matches nothing.
void TestClassificationData::previousYearsEntityFilter()
{
    TestInstallation install;
    Database &db = install.db();
    // Indexed by ficha - 1, so ficha 2 gets entity 3.
    const int entityOf[] = {1, 3, 3};
    for (int ficha = 1; ficha <= 3; ++ficha) {
        ExpenseRow line;
        line.ficha = ficha;
        line.balco = QStringLiteral("321101");
        line.extra = QStringLiteral("S");
        line.empresa = entityOf[ficha - 1];
        addExpenseLine(db, line);
        CommitmentRow c;
        c.pkemp = ficha;
        c.ficha = ficha;
        addCommitment(db, c);
    }
    ExpenseRow budgetLine; // not a "3211" line: its commitment is not listed
    budgetLine.ficha = 4;
    budgetLine.empresa = 3;
    addExpenseLine(db, budgetLine);
    CommitmentRow other;
    other.pkemp = 4;
    other.ficha = 4;
    addCommitment(db, other);
    CommitmentRow annulment;
    annulment.pkemp = 5;
    annulment.ficha = 2;
    annulment.tpem = QStringLiteral("AN");
    addCommitment(db, annulment);

    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Empenho);
    Dataset &rows = data.CdsEmpenho();
    QCOMPARE(rows.recordCount(), 3);
    rows.setFilter(ClassificationData::entityFilter(3));
    rows.setFiltered(true);
    QCOMPARE(rows.recordCount(), 2);
    // Filtering is already on, so changing the filter text alone re-applies it.
    rows.setFilter(ClassificationData::entityFilter(2));
    QCOMPARE(rows.recordCount(), 0);
}

// Each entry is the entity code padded to four digits, then " - " and the name. A fixed "0000 -
// CONSOLIDADO" entry comes first, so two entities give three entries. A code wider than four
// digits, such as 12345, is printed in full. entityOfEntry reads the code back and gives -1 for an
// empty entry.
void TestClassificationData::entityList()
{
    TestInstallation install;
    Database &db = install.db();
    addEntity(db, 3, QStringLiteral("1"), QStringLiteral("D"));
    addEntity(db, 12345, QStringLiteral("2"), QStringLiteral("I"));
    // Entity 3 gets a non-ASCII name, which must come through unchanged in its entry. Entity 12345
    // keeps the name addEntity stored.
    db.execute(QStringLiteral("UPDATE TABEMPRESA SET NOME = ? WHERE EMPRESA = 3"), {QStringLiteral("Câmara Municipal")});
    RecordedMessages messages;
    ClassificationData data(db, messages);
    const QStringList entries = data.entityEntries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.first(), QStringLiteral("0000 - CONSOLIDADO"));
    QVERIFY(entries.contains(QStringLiteral("0003 - Câmara Municipal")));
    QVERIFY(entries.contains(QStringLiteral("12345 - Entidade 12345")));
    QCOMPARE(ClassificationData::entityOfEntry(entries.first()), 0);
    // The name part is passed here in upper case, and the code is still recovered.
    QCOMPARE(ClassificationData::entityOfEntry(QStringLiteral("0003 - CÂMARA MUNICIPAL")), 3);
    QCOMPARE(ClassificationData::entityOfEntry(QStringLiteral("12345 - ENTIDADE 12345")), 12345);
    QCOMPARE(ClassificationData::entityOfEntry(QString()), -1);
}

// A trigger refuses RECDIS updates that set COD_ORB to 'X'. Row 1 is posted with a valid change,
// and row 2 is left in edit state with 'X'. save fails as a whole: nothing is committed, no
// transaction stays open, and both edits stay pending. That is why the corrected retry writes both
// rows.
void TestClassificationData::saveRefusedKeepsChangesPending()
{
    TestInstallation install;
    Database &db = install.db();
    for (int ficha = 1; ficha <= 2; ++ficha) {
        RevenueRow row;
        row.ficha = ficha;
        row.codre = QStringLiteral("1112.02.00");
        addRevenueLine(db, row);
    }
    // The refusal text "linha recusada pelo teste" that the message must contain comes from this
    // trigger.
    refuseUpdatesWhen(db, QStringLiteral("RECDIS"), QStringLiteral("NEW.COD_ORB = 'X'"));
    RecordedMessages messages;
    ClassificationData data(db, messages);
    QStringList routed;
    // Collects each text handed to the row error handler, so the test can check it fired once for
    // the one refused row.
    data.setRecdisRowErrorHandler([&](const QString &text) { routed << text; });
    data.open(ClassificationData::Set::Recdis);
    Dataset &rows = data.CdsRecdis();
    rows.setValue(QStringLiteral("GRUPO_ORB"), QStringLiteral("105"));
    rows.post();
    rows.next();
    rows.setValue(QStringLiteral("COD_ORB"), QStringLiteral("X")); // left in edit state: save posts it

    // The edit-state change on row 2 is posted by save itself, which then hits the trigger.
    QVERIFY(!data.save(ClassificationData::Set::Recdis));
    // The message names the refused line under the system's text.
    QCOMPARE(messages.texts().size(), 1);
    // The message joins the generic header and the per-row detail with '\r'. The last part names
    // the row as "Ficha 2: " followed by the database's text.
    const QStringList said = messages.texts().front().split(QLatin1Char('\r'));
    QCOMPARE(said.front(), QStringLiteral("Erro ao Gravar os Dados!!!"));
    QVERIFY2(said.last().startsWith(QStringLiteral("Ficha 2: ")) && said.last().contains(QStringLiteral("linha recusada pelo teste")),
             qPrintable(said.last()));
    QCOMPARE(messages.entries().front().caption, QStringLiteral("Erro"));
    QCOMPARE(messages.entries().front().icon, MessageIcon::Error);
    QCOMPARE(routed.size(), 1);
    // After the failure no transaction is left open, and row 1's posted update was not committed
    // either.
    QVERIFY(!db.inTransaction());
    QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM RECDIS WHERE FICHA = ?"), 1), QString());
    rows.first();
    // Row 1 keeps its Modified status and its value, so the next save sends it again.
    QCOMPARE(rows.rowStatus(), Dataset::RowStatus::Modified);
    QCOMPARE(rows.asString(QStringLiteral("GRUPO_ORB")), QStringLiteral("105"));

    // Corrected, the same changes are saved.
    rows.next();
    rows.setValue(QStringLiteral("COD_ORB"), QStringLiteral("7.00"));
    QVERIFY(data.save(ClassificationData::Set::Recdis));
    QVERIFY(!rows.hasPendingChanges());
    QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM RECDIS WHERE FICHA = ?"), 1), QStringLiteral("105"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT COD_ORB FROM RECDIS WHERE FICHA = ?"), 2), QStringLiteral("7.00"));
}

// The windows save, edit and save again on the one connection.
void TestClassificationData::saveTwiceInARow()
{
    TestInstallation install;
    Database &db = install.db();
    RevenueRow row;
    row.codre = QStringLiteral("1112.02.00");
    addRevenueLine(db, row);
    RecordedMessages messages;
    ClassificationData data(db, messages);
    data.open(ClassificationData::Set::Recdis);
    Dataset &rows = data.CdsRecdis();
    // Each pass sets, saves, checks the stored value, then reopens. The second pass only works if
    // the first save left the connection without an open transaction.
    for (const char *group : {"105", "106"}) {
        rows.setValue(QStringLiteral("GRUPO_ORB"), QString::fromLatin1(group));
        QVERIFY2(data.save(ClassificationData::Set::Recdis), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM RECDIS WHERE FICHA = ?"), 1), QString::fromLatin1(group));
        // Reopening reloads from the database, so the comparison reads back the stored value
        // rather than the edit held in memory.
        data.open(ClassificationData::Set::Recdis);
        QCOMPARE(rows.asString(QStringLiteral("GRUPO_ORB")), QString::fromLatin1(group));
    }
}

// Each row gives the caller's filter, the search mode, the typed text and the expected
// CODTIPO:NUM_CONTABIL pairs in result order.
void TestClassificationData::chartSearch_data()
{
    QTest::addColumn<QString>("callerFilter");
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // group:account, in order
    const int group = int(CourtChartLookup::SearchBy::Group);
    const int code = int(CourtChartLookup::SearchBy::Code);
    const int description = int(CourtChartLookup::SearchBy::Description);
    const QString revenue1 = QStringLiteral("TIPO = 'R' AND CODTIPO = 101");
    // Group 101 matches the filter. "1.1" is a prefix of two accounts, so 1.2.00.00.00 drops out,
    // and 1.1.12 comes before 1.1.13 although it was inserted second.
    QTest::newRow("code prefix under the caller's filter") << revenue1 << code << "1.1" << QStringList{"101:1.1.12.00.00", "101:1.1.13.00.00"};
    // The filter admits only type 'V', group 009, so group 105 is hidden even though it exists.
    QTest::newRow("group hidden by the caller's filter") << QStringLiteral("TIPO = 'V' AND CODTIPO = '009'") << group << "105" << QStringList{};
    // With no filter, group 105 lists 6.00 before 7.00, the reverse of insertion order.
    QTest::newRow("group") << QString() << group << "105" << QStringList{"105:6.00", "105:7.00"};
    // Text of blanks only adds no condition, so every account the filter allows is listed.
    QTest::newRow("blank text: whole chart under the filter") << revenue1 << code << "  "
                                                              << QStringList{"101:1.1.12.00.00", "101:1.1.13.00.00", "101:1.2.00.00.00"};
    // The apostrophe matches the literal character in "Taxa d'Água".
    QTest::newRow("quote is an ordinary character") << QString() << description << "d'Água" << QStringList{"101:1.1.13.00.00"};
    // Text meant to close the literal and add OR '1'='1' matches nothing instead of every row.
    QTest::newRow("quote breaking out of a literal") << QString() << description << "' OR '1'='1" << QStringList{};
    // '_' still stands for any single character, so "1._.1" matches 1.1.12 and 1.1.13.
    QTest::newRow("wildcard keeps its meaning") << QString() << code << "1._.1" << QStringList{"101:1.1.12.00.00", "101:1.1.13.00.00"};
    // 300 characters, longer than the group column, give an empty result without an error.
    QTest::newRow("text longer than the column") << QString() << group << QString(300, QLatin1Char('9')) << QStringList{};
}

// Seeds group 101 as type R and group 105 as type V, with five accounts inserted out of order.
// Each result row is listed as CODTIPO:NUM_CONTABIL. After moving to the first row, current() must
// give that row. When nothing is found, the group and account are both empty, which reads as ":".
void TestClassificationData::chartSearch()
{
    QFETCH(QString, callerFilter);
    QFETCH(int, by);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestInstallation install;
    Database &db = install.db();
    addChartGroup(db, QStringLiteral("101"), QStringLiteral("R"));
    addChartGroup(db, QStringLiteral("105"), QStringLiteral("V"));
    addChartAccount(db, QStringLiteral("101"), QStringLiteral("1.1.13.00.00"), QStringLiteral("Taxa d'Água"));
    addChartAccount(db, QStringLiteral("101"), QStringLiteral("1.1.12.00.00"));
    addChartAccount(db, QStringLiteral("101"), QStringLiteral("1.2.00.00.00"));
    addChartAccount(db, QStringLiteral("105"), QStringLiteral("7.00"));
    addChartAccount(db, QStringLiteral("105"), QStringLiteral("6.00"));

    CourtChartLookup lookup(db);
    if (!callerFilter.isEmpty())
        lookup.setCallerFilter(callerFilter);
    lookup.search(CourtChartLookup::SearchBy(by), text);
    QStringList found;
    Dataset &rows = lookup.rows();
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.asString(QStringLiteral("CODTIPO")) + QLatin1Char(':') + rows.asString(QStringLiteral("NUM_CONTABIL"));
    QCOMPARE(found, expected);
    const CourtChartLookup::Choice choice = [&] { rows.first(); return lookup.current(); }();
    QCOMPARE(choice.group + QLatin1Char(':') + choice.account, expected.isEmpty() ? QStringLiteral(":") : expected.first());
}

// Expected values are CATEC codes in result order.
void TestClassificationData::categorySearch_data()
{
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const int code = int(CategoryLookup::SearchBy::Code);
    const int name = int(CategoryLookup::SearchBy::Name);
    // One blank lists every category, ordered by code.
    QTest::newRow("blank: all") << code << " " << QStringList{"3.1.90.11.00", "3.3.90.39.00", "4.4.90.51.00"};
    // The text is trimmed before use as a prefix, so " 3. " matches the two codes that start with
    // "3.".
    QTest::newRow("code prefix, trimmed") << code << " 3. " << QStringList{"3.1.90.11.00", "3.3.90.39.00"};
    // The apostrophe in the name is matched as an ordinary character.
    QTest::newRow("name with a quote") << name << "d'Obras" << QStringList{"4.4.90.51.00"};
    // The lower-case "serviços" matches inside "Outros serviços de terceiros".
    QTest::newRow("name, case as typed") << name << "serviços" << QStringList{"3.3.90.39.00"};
}

// Each dotted code is split into its parts by position. For "4.4.90.51.00", mid(0,1)="4",
// mid(2,1)="4", mid(4,2)="90", mid(7,2)="51" and mid(10,2)="00". positionOn moves to a listed code
// and falls back to the first row for an absent one. It is checked only with two or more rows, so
// that the fallback and the target row differ.
void TestClassificationData::categorySearch()
{
    QFETCH(int, by);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestInstallation install;
    Database &db = install.db();
    const char *categories[][2] = {{"4.4.90.51.00", "Equipamentos d'Obras"},
                                   {"3.3.90.39.00", "Outros serviços de terceiros"},
                                   {"3.1.90.11.00", "Vencimentos"}};
    for (const auto &c : categories) {
        const QString catec = QString::fromLatin1(c[0]);
        db.execute(QStringLiteral("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, CATEC)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {catec.mid(0, 1), catec.mid(2, 1), catec.mid(4, 2), catec.mid(7, 2), catec.mid(10, 2), QString::fromUtf8(c[1]), catec});
    }
    CategoryLookup lookup(db);
    lookup.search(CategoryLookup::SearchBy(by), text);
    QStringList found;
    Dataset &rows = lookup.rows();
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.asString(QStringLiteral("CATEC"));
    QCOMPARE(found, expected);
    if (found.size() > 1) {
        lookup.positionOn(found.last());
        QCOMPARE(lookup.current(), found.last());
        lookup.positionOn(QStringLiteral("9.9.99.99.99")); // absent: first row
        QCOMPARE(lookup.current(), found.first());
    }
}

// Builds main for a test that needs no GUI application object and runs every private slot.
QTEST_GUILESS_MAIN(TestClassificationData)
#include "tst_classificationdata.moc"
