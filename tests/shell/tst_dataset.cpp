/*
 * Exercises the in-memory Dataset table: cursor navigation, filters, ordering, editing with a
 * change log, post hooks, field rules, locating rows, text-to-number conversion, nested child
 * tables, copies and the compact column storage. Most tests build the same four-row table from
 * guarantees(), whose rows are loaded through appendStoredRow and so start with no pending
 * changes. Cursor calls use a 1-based recNo over the visible rows, while stored-row calls take
 * 0-based storage indexes, and storage can still hold deleted original rows. Edits go through
 * setValue, which enters Edit from Browse, and become pending only on post; revertAll undoes
 * pending changes and mergeChangeLog makes them the new originals.
 */
#include "shell/dataset.h"
#include "shell/error.h"

#include <QtTest>

using namespace orbqz;

namespace {

// Guarantees-like table: ENTIDADE, Tipo, valor, a read-only code and a required name.
std::vector<FieldDef> guaranteeFields()
{
    // CODIGO sits at field index 3; requiredAndReadOnlyFields shows that setValue refuses it while
    // setStoredValue still writes it.
    FieldDef code = FieldDef::string(QStringLiteral("CODIGO"), 5);
    code.readOnly = true;
    // Field indexes follow this order: ENTIDADE 0, Tipo 1, valor 2, CODIGO 3, NOME 4. The true
    // passed for NOME makes it required, so posting a row with NOME null throws.
    return {FieldDef::of(QStringLiteral("ENTIDADE"), FieldKind::Int32), FieldDef::string(QStringLiteral("Tipo"), 10),
            FieldDef::of(QStringLiteral("valor"), FieldKind::Float), code,
            FieldDef::string(QStringLiteral("NOME"), 30, true)};
}

// Rows 1 and 2 share ENTIDADE 1, rows 3 and 4 share ENTIDADE 2, and "GA" and "ga" differ only in
// case, which the filter, order and locate tests rely on.
Dataset guarantees()
{
    // Stored rows are appended without passing through the change log, so every test starts with
    // hasPendingChanges() false and every row Unmodified.
    Dataset ds(guaranteeFields());
    ds.appendStoredRow({1, QStringLiteral("GA"), 100.0, QStringLiteral("A1"), QStringLiteral("um")});
    ds.appendStoredRow({1, QStringLiteral("GB"), 200.0, QStringLiteral("A2"), QStringLiteral("dois")});
    ds.appendStoredRow({2, QStringLiteral("GA"), 300.0, QStringLiteral("A3"), QStringLiteral("três")});
    ds.appendStoredRow({2, QStringLiteral("ga"), 400.0, QStringLiteral("A4"), QStringLiteral("quatro")});
    return ds;
}

// Takes the table by reference because the walk moves its cursor, which is left on the last
// visible row afterwards.
QStringList names(Dataset &ds)
{
    QStringList out;
    // The first/eof/next loop sees only rows that pass an active filter and follows the current
    // order, so the returned list shows both.
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.asString(QStringLiteral("NOME"));
    return out;
}

} // namespace

// Each private slot is one test case; QtTest runs a slot with a matching _data slot once per row
// that the _data slot adds.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void navigation();
    void emptyTable();
    void filterLimitsCountAndNavigation();
    void order_data();
    void order();
    void editKeepsOriginalAndReverts();
    void appendAndDeleteInTheChangeLog();
    void leavingARowPostsItOrDropsAnUntouchedNewOne();
    void refusedInsertsSayNothing();
    void beforePostHookMayRefuse();
    void requiredAndReadOnlyFields();
    void postedRowLeavesTheFilter();
    void locate_data();
    void locate();
    void locateKeepsPositionOnNoMatch();
    void numbersFromTexts_data();
    void numbersFromTexts();
    void textThatIsNoNumberNamesFieldAndText();
    void valuesConvertToTheFieldKind();
    void nestedTablesFollowTheParent();
    void copiesAreDeep();
    void storedValuesComeBackExactly_data();
    void storedValuesComeBackExactly();
    void acceptingStoredRowsWhileWalkingForward();
    void mostlyEmptyColumnsKeepEveryValue();
};

// The expectations walk the four rows of guarantees(): recNo counts from 1, and setRecNo clamps,
// so 99 lands on row 4 and -5 on row 1.
void TestDataset::navigation()
{
    Dataset ds = guarantees();
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 1);
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QVERIFY(ds.next());
    QCOMPARE(ds.recNo(), 2);
    QVERIFY(!ds.bof());
    // Per the expectations that follow, last() leaves eof() true while still on row 4, and next()
    // then fails without moving. Field names are matched without regard to case ("nome").
    ds.last();
    QCOMPARE(ds.asString(QStringLiteral("nome")), QStringLiteral("quatro"));
    QVERIFY(ds.eof());
    QVERIFY(!ds.next());
    QCOMPARE(ds.recNo(), 4);
    QVERIFY(ds.prior());
    QCOMPARE(ds.recNo(), 3);
    ds.setRecNo(99);
    QCOMPARE(ds.recNo(), 4);
    ds.setRecNo(-5);
    QCOMPARE(ds.recNo(), 1);
    QVERIFY(!ds.prior());
    QVERIFY(ds.bof());
    QCOMPARE(names(ds), (QStringList{"um", "dois", "três", "quatro"}));
}

// An empty table reports both bof and eof, recNo 0 and stored row -1, and its reads return null or
// zero without throwing.
void TestDataset::emptyTable()
{
    Dataset ds(guaranteeFields());
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);
    QVERIFY(!ds.next());
    QVERIFY(ds.value(QStringLiteral("NOME")).isNull());
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 0.0);
    QVERIFY(!ds.locate(QStringLiteral("NOME"), QStringLiteral("um")));
    ds.deleteRow(); // nothing to delete: nothing happens
    QCOMPARE(ds.currentStoredRow(), -1);
}

// The filter compares the integer ENTIDADE against the quoted text '2' and still matches, leaving
// rows três and quatro. The cursor was on três (recNo 3 unfiltered), which becomes recNo 1 under
// the filter.
void TestDataset::filterLimitsCountAndNavigation()
{
    Dataset ds = guarantees();
    ds.setRecNo(3);
    ds.setFilter(QStringLiteral("ENTIDADE = '2'"));
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(ds.asString(QStringLiteral("NOME")), QStringLiteral("três"));
    QVERIFY(ds.next());
    QVERIFY(!ds.next());
    QVERIFY(ds.eof());
    QCOMPARE(names(ds), (QStringList{"três", "quatro"}));
    // Replacing the filter while filtered stays on applies it at once; with no row left, recNo is
    // 0 and text reads give an empty string.
    ds.setFilter(QStringLiteral("ENTIDADE = 9"));
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.asString(QStringLiteral("Tipo")), QString());
    // An empty filter text lets every row through even though filtered is still on, so the count
    // is back to 4.
    ds.setFilter(QString());
    QCOMPARE(ds.recordCount(), 4);
}

// Rows come from order(), stored as quatro, três, dois, um, p, with p null in every ordered field.
// Every expected list starts with p, so nulls sort first. Ties keep storage order: for ENTIDADE 1
// dois comes before um because dois is stored first.
void TestDataset::order_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers, descending input") << "valor" << QStringList{"p", "um", "dois", "três", "quatro"};
    QTest::newRow("equal keys keep storage order") << "ENTIDADE" << QStringList{"p", "dois", "um", "quatro", "três"};
    // Text order is case-sensitive: "GA" (três, then um in storage order) comes before "GB"
    // (dois), which comes before "ga" (quatro), the order of their character codes.
    QTest::newRow("texts with case, nulls first") << "tipo" << QStringList{"p", "três", "um", "dois", "quatro"};
    QTest::newRow("no order is storage order") << "" << QStringList{"quatro", "três", "dois", "um", "p"};
}

void TestDataset::order()
{
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    Dataset ds(guaranteeFields());
    // CODIGO is left empty in every row so only ENTIDADE, Tipo and valor differ; the storage order
    // here is the reverse of guarantees().
    ds.appendStoredRow({2, QStringLiteral("ga"), 400.0, QString(), QStringLiteral("quatro")});
    ds.appendStoredRow({2, QStringLiteral("GA"), 300.0, QString(), QStringLiteral("três")});
    ds.appendStoredRow({1, QStringLiteral("GB"), 200.0, QString(), QStringLiteral("dois")});
    ds.appendStoredRow({1, QStringLiteral("GA"), 100.0, QString(), QStringLiteral("um")});
    ds.appendStoredRow({QVariant(), QVariant(), QVariant(), QString(), QStringLiteral("p")});
    // Storage row 3 is "dois"; after setOrderBy it sits at another recNo in every case but the
    // empty one, yet the cursor must still be on it.
    ds.setRecNo(3); // "dois"
    ds.setOrderBy(field);
    QCOMPARE(ds.asString(QStringLiteral("NOME")), QStringLiteral("dois")); // the cursor stays on its row
    QCOMPARE(names(ds), expected);
}

// Follows one row from Browse through Edit, post, a second post, cancel, revertAll and
// mergeChangeLog, checking the current value, the original value and whether anything is pending.
void TestDataset::editKeepsOriginalAndReverts()
{
    Dataset ds = guarantees();
    QVERIFY(!ds.hasPendingChanges());
    ds.setRecNo(2);
    // setValue from Browse starts Edit on its own; nothing is pending until post puts the change
    // into the change log.
    ds.setValue(QStringLiteral("valor"), 250.5);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 250.5);
    QVERIFY(!ds.hasPendingChanges()); // not posted yet
    ds.post();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.rowStatus(), Dataset::RowStatus::Modified);
    QCOMPARE(ds.originalValue(QStringLiteral("valor")).toDouble(), 200.0);
    QVERIFY(ds.hasPendingChanges());
    // A second change keeps the first original.
    ds.setValue(QStringLiteral("valor"), 260.0);
    // The original stays 200 after two posted changes (250.5, then 260), so revertAll goes back to
    // the loaded value, not to the previous post.
    ds.post();
    QCOMPARE(ds.originalValue(QStringLiteral("VALOR")).toDouble(), 200.0);
    ds.edit();
    ds.setValue(QStringLiteral("valor"), 1.0);
    // cancel drops only the unposted 1.0 and keeps the posted 260.
    ds.cancel();
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 260.0);
    ds.revertAll();
    QVERIFY(!ds.hasPendingChanges());
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 200.0);
    QCOMPARE(ds.rowStatus(), Dataset::RowStatus::Unmodified);

    ds.setValue(QStringLiteral("valor"), 7.0);
    ds.post();
    // Merging makes the posted 7 the new original, so the revertAll after it has nothing to undo.
    ds.mergeChangeLog();
    QVERIFY(!ds.hasPendingChanges());
    QCOMPARE(ds.originalValue(QStringLiteral("valor")).toDouble(), 7.0);
    ds.revertAll();
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 7.0);
}

// Traces an append, a deletion of a loaded row and a deletion of a pending new row, then checks
// what storage keeps of each.
void TestDataset::appendAndDeleteInTheChangeLog()
{
    Dataset ds = guarantees();
    // append adds a visible row at the end and moves there: 4 rows become 5 and recNo becomes 5,
    // before any value is set.
    ds.append();
    QCOMPARE(ds.state(), Dataset::State::Insert);
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(ds.recNo(), 5);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("cinco"));
    ds.setValue(QStringLiteral("ENTIDADE"), 3);
    ds.post();
    QCOMPARE(ds.rowStatus(), Dataset::RowStatus::Inserted);
    // An inserted row has no original, so its originalValue reads null.
    QVERIFY(ds.originalValue(QStringLiteral("NOME")).isNull());

    ds.first();
    // Deleting the first row ("um") leaves 4 visible rows and makes the following row, "dois",
    // current.
    ds.deleteRow();
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.asString(QStringLiteral("NOME")), QStringLiteral("dois")); // the next row becomes current
    ds.last();
    // Deleting the pending row "cinco" removes it from storage, unlike "um", which stays stored
    // with status Deleted: storage holds 4 rows (um, dois, três, quatro) while 3 are visible.
    ds.deleteRow(); // the inserted row: gone without a trace
    QCOMPARE(ds.recordCount(), 3);
    // The deleted row was the last one, so the cursor moves back to the new last row, "quatro".
    QCOMPARE(ds.asString(QStringLiteral("NOME")), QStringLiteral("quatro")); // past the end: the new last row
    int deleted = 0;
    for (int r = 0; r < ds.storedRowCount(); ++r)
        deleted += ds.storedRowStatus(r) == Dataset::RowStatus::Deleted ? 1 : 0;
    QCOMPARE(ds.storedRowCount(), 4);
    QCOMPARE(deleted, 1);
    // Storage index 0 is still "um", which the visible rows no longer show.
    QVERIFY(ds.storedRowRemoved(0));

    ds.revertAll();
    QCOMPARE(names(ds), (QStringList{"um", "dois", "três", "quatro"}));
    QVERIFY(!ds.hasPendingChanges());

    ds.first();
    ds.deleteRow();
    // After the merge the deleted row leaves storage (4 rows become 3) and revertAll can no longer
    // bring it back.
    ds.mergeChangeLog();
    QCOMPARE(ds.storedRowCount(), 3);
    ds.revertAll();
    QCOMPARE(names(ds), (QStringList{"dois", "três", "quatro"}));
}

// Moving off a row in Edit posts it; moving off an appended row nobody wrote to drops it, and so
// does cancel.
void TestDataset::leavingARowPostsItOrDropsAnUntouchedNewOne()
{
    Dataset ds = guarantees();
    // Writing in Browse enters Edit; next() then posts the change, so returning to row 1 shows GX
    // and status Modified.
    ds.setValue(QStringLiteral("Tipo"), QStringLiteral("GX"));
    ds.next();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    ds.first();
    QCOMPARE(ds.asString(QStringLiteral("Tipo")), QStringLiteral("GX"));
    QCOMPARE(ds.rowStatus(), Dataset::RowStatus::Modified);

    ds.append();
    ds.first();
    QCOMPARE(ds.recordCount(), 4);
    ds.append();
    ds.cancel();
    QCOMPARE(ds.recordCount(), 4);
    // The insert was started with the cursor on row 1 after first(), so cancel returns there.
    QCOMPARE(ds.recNo(), 1); // back where the insert started
}

// With inserts refused, append leaves state, count, position and the change log untouched and
// throws nothing.
void TestDataset::refusedInsertsSayNothing()
{
    Dataset ds = guarantees();
    ds.setRefuseInserts(true);
    ds.setRecNo(2);
    ds.append();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 2);
    QVERIFY(!ds.hasPendingChanges());
    // Readers still fill such a table.
    ds.appendStoredRow({9, QStringLiteral("GZ"), 1.0, QString(), QStringLiteral("lido")});
    QCOMPARE(ds.recordCount(), 5);
}

void TestDataset::beforePostHookMayRefuse()
{
    Dataset ds = guarantees();
    int calls = 0;
    // The hook receives the dataset itself with the row being posted current, so it reads and
    // writes fields through the same calls as the caller.
    ds.setBeforePost([&calls](Dataset &row) {
        ++calls;
        if (row.asFloat(QStringLiteral("valor")) < 0)
            throw Error(QStringLiteral("Valor negativo!!!"));
        row.setValue(QStringLiteral("Tipo"), QStringLiteral("OK")); // the hook may complete the row
    });
    ds.setValue(QStringLiteral("valor"), -1.0);
    // The hook throws for -1, so post propagates the Error and leaves the row in Edit with -1
    // still in place and no change logged.
    QVERIFY_THROWS_EXCEPTION(Error, ds.post());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), -1.0);
    QVERIFY(!ds.hasPendingChanges());
    ds.setValue(QStringLiteral("valor"), 5.0);
    ds.post();
    // Two calls: the refused post and the accepted one. The hook's own setValue of Tipo is part of
    // the posted row.
    QCOMPARE(calls, 2);
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.asString(QStringLiteral("Tipo")), QStringLiteral("OK"));
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 5.0);
}

void TestDataset::requiredAndReadOnlyFields()
{
    Dataset ds = guarantees();
    // A read-only field refuses setValue before Edit starts, so the state stays Browse.
    QVERIFY_THROWS_EXCEPTION(Error, ds.setValue(QStringLiteral("CODIGO"), QStringLiteral("X")));
    QCOMPARE(ds.state(), Dataset::State::Browse);
    // setStoredValue takes a storage row and a field index; requireField turns the name into that
    // index.
    ds.setStoredValue(0, ds.requireField(QStringLiteral("CODIGO")), QStringLiteral("X")); // loaders may
    QCOMPARE(ds.asString(QStringLiteral("CODIGO")), QStringLiteral("X"));

    ds.append();
    ds.setValue(QStringLiteral("ENTIDADE"), 4);
    // NOME is null on the new row, so post must throw an Error whose text names the field, and the
    // row stays in Insert.
    try {
        ds.post();
        QFAIL("a row without its required NOME was posted");
    } catch (const Error &e) {
        QVERIFY(e.text().contains(QStringLiteral("NOME")));
    }
    QCOMPARE(ds.state(), Dataset::State::Insert);
    // A required field is satisfied by an empty text: only null counts as missing.
    ds.setValue(QStringLiteral("NOME"), QString()); // an empty text is a value
    ds.post();
    QCOMPARE(ds.recordCount(), 5);
    QVERIFY(!ds.isNull(QStringLiteral("NOME")));
}

void TestDataset::postedRowLeavesTheFilter()
{
    Dataset ds = guarantees();
    // Only "um" and "dois" have ENTIDADE 1; changing "um" to 2 and posting drops it from the view,
    // leaving "dois" current.
    ds.setFilter(QStringLiteral("ENTIDADE = 1"));
    ds.setFiltered(true);
    ds.setValue(QStringLiteral("ENTIDADE"), 2);
    ds.post();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString(QStringLiteral("NOME")), QStringLiteral("dois"));
    // A new row shows while it is typed, and goes once posted if the filter does not let it through.
    ds.append();
    QCOMPARE(ds.recordCount(), 2);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("novo"));
    // The posted row has ENTIDADE null, so the filter rejects it: 2 visible rows become 1, and
    // unfiltered there are 5 (the 4 loaded plus "novo").
    ds.post();
    QCOMPARE(ds.recordCount(), 1);
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 5);
}

// Each row gives field names, the values to match, and the NOME expected to be current after a
// match. locate() clears CODIGO on row 4 so the null row has a match.
void TestDataset::locate_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("found"); // NOME of the row found; empty when none

    QTest::newRow("text, exact") << QStringList{"Tipo"} << QVariantList{"GB"} << "dois";
    // Text comparison keeps case and needs the whole value: "gb" and "G" both miss row "dois",
    // whose Tipo is "GB".
    QTest::newRow("text keeps case") << QStringList{"tipo"} << QVariantList{"gb"} << "";
    QTest::newRow("text needs the whole value") << QStringList{"Tipo"} << QVariantList{"G"} << "";
    QTest::newRow("two fields") << QStringList{"ENTIDADE", "Tipo"} << QVariantList{2, "ga"} << "quatro";
    // Numeric matches compare by value across kinds: 2.0 and "2" both find ENTIDADE 2 (first at
    // "três"), and 300 finds valor 300.0, while 2.5 matches no integer.
    QTest::newRow("integer field, double value") << QStringList{"ENTIDADE"} << QVariantList{2.0} << "três";
    QTest::newRow("integer field, 2.5 is not 2 nor 3") << QStringList{"ENTIDADE"} << QVariantList{2.5} << "";
    QTest::newRow("float field, integer value") << QStringList{"valor"} << QVariantList{300} << "três";
    QTest::newRow("integer field, text value") << QStringList{"ENTIDADE"} << QVariantList{"2"} << "três";
    // A number against a text field finds nothing here: no CODIGO (A1, A2, A3) equals 7.
    QTest::newRow("text field, number value") << QStringList{"CODIGO"} << QVariantList{7} << "";
    QTest::newRow("null finds null") << QStringList{"CODIGO"} << QVariantList{QVariant()} << "quatro";
}

void TestDataset::locate()
{
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    QFETCH(QString, found);
    Dataset ds = guarantees();
    // Sets CODIGO of the fourth stored row ("quatro") to null for the "null finds null" row.
    ds.setStoredValue(3, ds.requireField(QStringLiteral("CODIGO")), QVariant());
    QCOMPARE(ds.locate(fields, values), !found.isEmpty());
    if (!found.isEmpty())
        QCOMPARE(ds.asString(QStringLiteral("NOME")), found);
}

// A failed locate keeps the current row; a successful one searches from the first visible row in
// the current order, not from the cursor.
void TestDataset::locateKeepsPositionOnNoMatch()
{
    Dataset ds = guarantees();
    ds.setRecNo(3);
    QVERIFY(!ds.locate(QStringLiteral("Tipo"), QStringLiteral("ZZ")));
    QCOMPARE(ds.recNo(), 3);
    // Only the rows the filter lets through are searched, in the current order.
    ds.setFilter(QStringLiteral("ENTIDADE = 1"));
    ds.setFiltered(true);
    // "três" has ENTIDADE 2, so under the ENTIDADE = 1 filter it is not searched and not found.
    QVERIFY(!ds.locate(QStringLiteral("NOME"), QStringLiteral("três")));
    ds.setOrderBy(QStringLiteral("valor"));
    ds.setFiltered(false);
    ds.last();
    // Ordered by valor, the first row with Tipo GA is "um" (100), so the match lands on recNo 1
    // even though the search began from the last row.
    QVERIFY(ds.locate(QStringLiteral("Tipo"), QStringLiteral("GA")));
    QCOMPARE(ds.recNo(), 1);
}

// Each text is stored in a string field and read back as a double and as a 64-bit integer. The
// integer column shows rounding to the nearest whole number: 1234.5 gives 1235 and -2.25 gives -2.
void TestDataset::numbersFromTexts_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<qint64>("integer");
    QTest::newRow("comma decimal") << QVariant("1234,5") << 1234.5 << qint64(1235);
    QTest::newRow("dot decimal") << QVariant("-2.25") << -2.25 << qint64(-2);
    // A dot followed by a comma reads as a thousands separator: "1.234,5" is 1234.5, while
    // "-2.25", with no comma, uses the dot as the decimal point.
    QTest::newRow("thousands dots") << QVariant("1.234,5") << 1234.5 << qint64(1235);
    QTest::newRow("blanks around") << QVariant(" 42 ") << 42.0 << qint64(42);
    QTest::newRow("empty") << QVariant("") << 0.0 << qint64(0);
    QTest::newRow("null") << QVariant() << 0.0 << qint64(0);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so asFloat gives 2^53; asInt must
    // still return the exact integer, so it cannot go through a double.
    QTest::newRow("integer beyond a double's digits") << QVariant("9007199254740993") << 9007199254740992.0
                                                      << qint64(9007199254740993);
}

void TestDataset::numbersFromTexts()
{
    QFETCH(QVariant, text);
    QFETCH(double, number);
    QFETCH(qint64, integer);
    // ANO1 is only a field name; the test reads it as "ano1" and "ANO1" to check that lookup
    // ignores case.
    Dataset ds({FieldDef::string(QStringLiteral("ANO1"), 20)});
    ds.appendStoredRow({text});
    QCOMPARE(ds.asFloat(QStringLiteral("ano1")), number);
    QCOMPARE(ds.asInt(QStringLiteral("ANO1")), integer);
}

// Conversion failures must name the field and the rejected text so the message is useful on its
// own.
void TestDataset::textThatIsNoNumberNamesFieldAndText()
{
    Dataset ds({FieldDef::string(QStringLiteral("ANO3"), 20)});
    ds.appendStoredRow({QStringLiteral("12 mil")});
    try {
        ds.asFloat(QStringLiteral("ANO3"));
        QFAIL("a text that is no number was read as one");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("ANO3")) && e.text().contains(QStringLiteral("12 mil")), qPrintable(e.text()));
    }
    QVERIFY_THROWS_EXCEPTION(Error, ds.asInt(QStringLiteral("ANO3")));
    // A field name the table does not have also throws rather than returning null.
    QVERIFY_THROWS_EXCEPTION(Error, ds.value(QStringLiteral("ANO4")));
}

// setValue converts the given value to the field's kind before storing; a value that cannot be
// converted throws and leaves the previous value in place.
void TestDataset::valuesConvertToTheFieldKind()
{
    Dataset ds({FieldDef::of(QStringLiteral("N"), FieldKind::Int16), FieldDef::of(QStringLiteral("F"), FieldKind::Float),
                FieldDef::of(QStringLiteral("D"), FieldKind::Date), FieldDef::string(QStringLiteral("S"), 10),
                FieldDef::of(QStringLiteral("B"), FieldKind::Boolean)});
    ds.append();
    ds.setValue(QStringLiteral("N"), QStringLiteral("7"));
    ds.setValue(QStringLiteral("F"), QStringLiteral("1,5"));
    // Dates are read from text as day/month/year and asString gives them back in the same form,
    // while floats come back with a dot (1,5 in, "1.5" out).
    ds.setValue(QStringLiteral("D"), QStringLiteral("31/01/2012"));
    ds.setValue(QStringLiteral("S"), 2.5);
    ds.setValue(QStringLiteral("B"), QStringLiteral("TRUE"));
    ds.post();
    QCOMPARE(ds.value(QStringLiteral("N")), QVariant(7));
    QCOMPARE(ds.value(QStringLiteral("F")), QVariant(1.5));
    QCOMPARE(ds.value(QStringLiteral("D")), QVariant(QDate(2012, 1, 31)));
    QCOMPARE(ds.value(QStringLiteral("S")), QVariant(QStringLiteral("2.5")));
    QCOMPARE(ds.value(QStringLiteral("B")), QVariant(true));
    QCOMPARE(ds.asString(QStringLiteral("D")), QStringLiteral("31/01/2012"));
    QCOMPARE(ds.asString(QStringLiteral("F")), QStringLiteral("1.5"));
    // Each value must be refused with an error naming field and value: "40000" is above the Int16
    // maximum of 32767, "7.5" is not whole, and 31 February is no date.
    for (const auto &[field, bad] : {std::pair{"N", "sete"}, {"N", "40000"}, {"N", "7.5"}, {"D", "31/02/2012"}, {"B", "talvez"}}) {
        try {
            ds.setValue(QString::fromLatin1(field), QString::fromLatin1(bad));
            QFAIL("a value that does not convert was taken");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QLatin1String(field)) && e.text().contains(QLatin1String(bad)), qPrintable(e.text()));
        }
    }
    // The failed conversions left N at its posted 7, so cancel has only that to return to.
    ds.cancel();
    QCOMPARE(ds.value(QStringLiteral("N")), QVariant(7));
}

// A Nested field holds one child table per parent row, with the columns given by children. Stored
// child rows are written through storedNestedForWrite(storage row, field index 1).
void TestDataset::nestedTablesFollowTheParent()
{
    FieldDef child = FieldDef::of(QStringLiteral("contas"), FieldKind::Nested);
    child.children = {FieldDef::string(QStringLiteral("id"), 10)};
    Dataset ds({FieldDef::string(QStringLiteral("nome"), 20), child});
    ds.appendStoredRow({QStringLiteral("A"), QVariant()});
    ds.appendStoredRow({QStringLiteral("B"), QVariant()});
    ds.appendStoredRow({QStringLiteral("C"), QVariant()});
    ds.storedNestedForWrite(0, 1).appendStoredRow({QStringLiteral("a1")});
    ds.storedNestedForWrite(0, 1).appendStoredRow({QStringLiteral("a2")});
    ds.storedNestedForWrite(2, 1).appendStoredRow({QStringLiteral("c1")});

    ds.first();
    // nested() returns the child table of the current parent row: 2 rows for "A", none for "B",
    // and "c1" for "C".
    QCOMPARE(ds.nested(QStringLiteral("CONTAS")).recordCount(), 2);
    ds.next();
    Dataset &none = ds.nested(QStringLiteral("contas"));
    QVERIFY(none.isEmpty());
    int walked = 0;
    for (none.first(); !none.eof(); none.next())
        ++walked;
    QCOMPARE(walked, 0);
    ds.next();
    QCOMPARE(ds.nested(QStringLiteral("contas")).asString(QStringLiteral("ID")), QStringLiteral("c1"));
    // Asking for a child table on a plain text field throws.
    QVERIFY_THROWS_EXCEPTION(Error, ds.nested(QStringLiteral("nome")));

    // Changes inside a child table are pending changes of the whole table.
    ds.nested(QStringLiteral("contas")).setValue(QStringLiteral("id"), QStringLiteral("c9"));
    ds.nested(QStringLiteral("contas")).post();
    QVERIFY(ds.hasPendingChanges());
    ds.revertAll();
    QCOMPARE(ds.nested(QStringLiteral("contas")).asString(QStringLiteral("id")), QStringLiteral("c1"));
}

// The copy gets its own rows, child tables, filter and filter flag, so edits made through the copy
// leave the original unchanged.
void TestDataset::copiesAreDeep()
{
    FieldDef child = FieldDef::of(QStringLiteral("filhos"), FieldKind::Nested);
    child.children = {FieldDef::of(QStringLiteral("n"), FieldKind::Int32)};
    Dataset original({FieldDef::of(QStringLiteral("n"), FieldKind::Int32), child});
    original.appendStoredRow({1, QVariant()});
    original.storedNestedForWrite(0, 1).appendStoredRow({10});
    original.setFilter(QStringLiteral("n > 0"));
    original.setFiltered(true);

    // n > 0 keeps the only row visible in both tables while it changes from 1 to 2.
    Dataset copy = original;
    copy.setValue(QStringLiteral("n"), 2);
    copy.post();
    copy.nested(QStringLiteral("filhos")).setValue(QStringLiteral("n"), 20);
    copy.nested(QStringLiteral("filhos")).post();
    QCOMPARE(copy.filter(), QStringLiteral("n > 0"));
    QVERIFY(copy.filtered());

    original.first();
    QCOMPARE(original.asInt(QStringLiteral("n")), 1);
    QCOMPARE(original.nested(QStringLiteral("filhos")).asInt(QStringLiteral("n")), 10);
    QVERIFY(!original.hasPendingChanges());
    QCOMPARE(copy.asInt(QStringLiteral("n")), 2);
}

// Each value goes into the table's compact storage and comes back with its type and value, also
// after a copy was written to and after a repeated text was changed in one row only.
void TestDataset::storedValuesComeBackExactly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << int(FieldKind::String) << QVariant(QStringLiteral("3.3.90.39.00"));
    QTest::newRow("empty text is no null") << int(FieldKind::String) << QVariant(QString(""));
    QTest::newRow("int32 lowest") << int(FieldKind::Int32) << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("int64 highest") << int(FieldKind::Int64) << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("float negative zero") << int(FieldKind::Float) << QVariant(-0.0);
    QTest::newRow("float tiny") << int(FieldKind::Float) << QVariant(4.9e-324);
    QTest::newRow("boolean false") << int(FieldKind::Boolean) << QVariant(false);
    QTest::newRow("date before the epoch") << int(FieldKind::Date) << QVariant(QDate(1899, 12, 30));
    QTest::newRow("time at midnight") << int(FieldKind::Time) << QVariant(QTime(0, 0));
    QTest::newRow("local stamp") << int(FieldKind::DateTime) << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    QTest::newRow("stamp in UTC") << int(FieldKind::DateTime)
                                  << QVariant(QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
    QTest::newRow("blob") << int(FieldKind::Blob) << QVariant(QByteArray("\0\1\2", 3));
}

void TestDataset::storedValuesComeBackExactly()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    // Field V has the kind under test and T is a text field; three identical rows make the column
    // hold the same value several times.
    Dataset ds({FieldDef::of(QStringLiteral("V"), FieldKind(kind)), FieldDef::string(QStringLiteral("T"), 10)});
    for (int i = 0; i < 3; ++i)
        ds.appendStoredRow({value, QStringLiteral("igual")});
    // The copy is taken before the writes below, so both tables must read the same value at row 0
    // afterwards, and the copy must keep the values that ds then changes at rows 1 and 2.
    const Dataset copy = ds;
    ds.setStoredValue(1, 0, QVariant());
    // Changes "igual" in row 2 only; rows 0 and 1 of ds and every row of the copy must still read
    // "igual".
    ds.setStoredValue(2, 1, QStringLiteral("outro"));

    for (const Dataset *table : {static_cast<const Dataset *>(&ds), &copy}) {
        const QVariant back = table->storedValue(0, 0);
        // The type must come back, not only an equal value, so an Int64 stays Int64 and a byte
        // array stays a byte array.
        QCOMPARE(back.typeId(), value.typeId());
        QCOMPARE(back, value);
        if (value.typeId() == QMetaType::QDateTime)
            QCOMPARE(back.toDateTime().timeSpec(), value.toDateTime().timeSpec());
    }
    QVERIFY(ds.storedValue(1, 0).isNull());
    QCOMPARE(copy.storedValue(1, 0), value);
    QCOMPARE(ds.storedValue(1, 1).toString(), QStringLiteral("igual"));
    QCOMPARE(ds.storedValue(2, 1).toString(), QStringLiteral("outro"));
    QCOMPARE(copy.storedValue(2, 1).toString(), QStringLiteral("igual"));
}

// Deletes "um" and "dois" (the following row becomes current after each), edits "três", then
// accepts every changed storage row in one forward pass.
void TestDataset::acceptingStoredRowsWhileWalkingForward()
{
    Dataset ds = guarantees();
    ds.first();
    ds.deleteRow();
    ds.deleteRow();
    ds.setValue(QStringLiteral("valor"), 1.0);
    ds.post();
    // As apply-updates does: walk every stored row once and accept each change.
    QStringList walked;
    for (int r = 0; r < ds.storedRowCount(); ++r) {
        // All four names are read in storage order even though rows 0 and 1 are deleted rows being
        // accepted during the pass, so accepting a row does not move rows the loop has yet to
        // reach.
        walked << ds.storedValue(r, ds.requireField(QStringLiteral("NOME"))).toString();
        if (ds.storedRowStatus(r) != Dataset::RowStatus::Unmodified)
            ds.acceptStoredRow(r);
    }
    QCOMPARE(walked, (QStringList{"um", "dois", "três", "quatro"}));
    QVERIFY(!ds.hasPendingChanges());
    ds.first();
    // Once the pass is over, storage holds only the two remaining rows.
    QCOMPARE(ds.storedRowCount(), 2);
    QCOMPARE(names(ds), (QStringList{"três", "quatro"}));
    // After acceptance nothing is pending, so revertAll keeps "três" at 1.0; the 400 read first
    // comes from "quatro", where names() left the cursor.
    ds.revertAll();
    QCOMPARE(names(ds), (QStringList{"três", "quatro"}));
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 400.0);
    ds.first();
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 1.0);
}

// Generates main(), which runs the test slots without creating a Qt application object.
QTEST_APPLESS_MAIN(TestDataset)
// A column keeps only the rows that hold a value while most are null, and turns dense when values
// fill it: through appends, writes, deletions of kept and of inserted rows, in every phase, each row
// reads back what a plain list of rows holds.
void TestDataset::mostlyEmptyColumnsKeepEveryValue()
{
    // A fixed seed makes the 3000 random steps repeat exactly, so a reported step number points to
    // the same failure on each run.
    QRandomGenerator random(26);
    Dataset table({FieldDef::string(QStringLiteral("TEXTO"), 20), FieldDef::of(QStringLiteral("N"), FieldKind::Int32)});
    // The model holds the expected TEXTO and N of each stored row, in storage order.
    std::vector<std::array<QVariant, 2>> model;
    std::vector<int> inserted; // stored rows appended through append() and post(), still pending
    // Compares every stored value with the model and checks that storedRowsWithValue(f) lists, in
    // increasing order, exactly the rows whose value in field f is not null.
    const auto check = [&](int step) {
        QCOMPARE(table.storedRowCount(), int(model.size()));
        for (int f = 0; f < 2; ++f) {
            std::vector<int> withValue;
            for (size_t r = 0; r < model.size(); ++r) {
                // QFAIL and QCOMPARE inside this lambda return only from the lambda, which is why
                // the loop checks currentTestFailed after each call.
                if (table.storedValue(int(r), f) != model[r][size_t(f)])
                    QFAIL(qPrintable(QStringLiteral("step %1, row %2, field %3").arg(step).arg(r).arg(f)));
                if (!model[r][size_t(f)].isNull())
                    withValue.push_back(int(r));
            }
            QVERIFY2(table.storedRowsWithValue(f) == withValue, qPrintable(QString::number(step)));
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // Mostly empty, then mostly full, then half and half.
        const int fillPercent = step < 1000 ? 5 : step < 2000 ? 90 : 50;
        const auto valueOf = [&](int f) {
            if (int(random.bounded(100)) >= fillPercent)
                return QVariant();
            const int n = int(random.bounded(1000));
            // Texts take only seven values, t0 to t6, so the same text repeats in many rows.
            return f == 0 ? QVariant(QStringLiteral("t%1").arg(n % 7)) : QVariant(n);
        };
        // Out of ten: 0 to 3 append a stored row (also forced while the model is empty), 4 to 6
        // write one cell, 7 appends through the cursor, 8 deletes a pending new row when there is
        // one, otherwise a row is deleted and the log merged.
        const int op = int(random.bounded(10));
        if (op < 4 || model.empty()) {
            const std::array<QVariant, 2> row{valueOf(0), valueOf(1)};
            table.appendStoredRow({row[0], row[1]});
            model.push_back(row);
        } else if (op < 7) {
            const int r = int(random.bounded(quint32(model.size())));
            const int f = int(random.bounded(2));
            const QVariant value = valueOf(f);
            table.setStoredValue(r, f, value);
            model[size_t(r)][size_t(f)] = value;
        } else if (op == 7) {
            // The new row gets only N, by index 1; TEXTO stays null, as the model records.
            table.append();
            const QVariant value = valueOf(1);
            table.setValue(1, value);
            table.post();
            inserted.push_back(int(model.size()));
            model.push_back({QVariant(), value});
        } else if (op == 8 && !inserted.empty()) {
            // A pending new row deleted: it leaves the storage at once.
            const int r = inserted[random.bounded(quint32(inserted.size()))];
            // Storage index r is recNo r + 1 because no filter or order is set and each deletion
            // of a kept row is merged at once, so storage never holds deleted rows.
            table.setRecNo(r + 1);
            table.deleteRow();
            model.erase(model.begin() + r);
            // Removing the pending row shifts every later storage row up by one, so indexes of
            // pending rows above r drop by one.
            inserted.erase(std::find(inserted.begin(), inserted.end(), r));
            for (int &i : inserted)
                i -= i > r ? 1 : 0;
        } else {
            // A kept row deleted, then the change log merged: the rows after it move up.
            const int r = int(random.bounded(quint32(model.size())));
            table.setRecNo(r + 1);
            table.deleteRow();
            // Merging removes the deleted row from storage and accepts the pending inserts, so
            // none of the remaining rows count as pending new rows.
            table.mergeChangeLog();
            model.erase(model.begin() + r);
            inserted.clear();
        }
        check(step);
        // Stops at the first failing step so the failure message names that step.
        if (QTest::currentTestFailed())
            return;
    }
}

#include "tst_dataset.moc"
