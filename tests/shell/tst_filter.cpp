/*
 * Tests Dataset filtering. setFilter parses an SQL-like condition, and setFiltered(true) hides the
 * rows it rejects; first/next/eof, last and recordCount then respect the filter. Three fixture
 * datasets (text codes, typed entity columns, and NaN, null and boolean values) drive table-driven
 * cases on precedence, type coercion, null handling, LIKE and IN. Further tests cover long OR
 * chains, errors with their positions, the nesting bound, and filters set before the fields exist.
 */
#include "shell/dataset.h"
#include "shell/filterexpression.h"

#include <QtTest>

using namespace orbqz;

namespace {

// A small court chart: each row is labelled by its TIPO and CODTIPO, which the cases list.
Dataset chart()
{
    // CODTIPO holds codes as text: numbers with and without a leading zero, one non-number and one
    // with trailing blanks.
    Dataset ds({FieldDef::string(QStringLiteral("TIPO"), 1), FieldDef::string(QStringLiteral("CODTIPO"), 5),
                FieldDef::string(QStringLiteral("NOME"), 40)});
    const QList<QStringList> rows = {
        {"R", "101", "Receita corrente"}, {"R", "108", "Receita de capital"}, {"D", "103", "Dedução"},
        {"R", "103", "Dedução R"},        {"V", "108", "Fonte 108"},          {"D", "207", "Despesa sem dotação"},
        {"D", "203", "Despesa extra"},    {"V", "205", "Fonte 205"},          {"V", "206", "Fonte 206"},
        {"R", "001", "Zero zero um"},     {"R", "1", "Um"},                   {"P", "ABC", "D'Ávila"},
        {"V", "106  ", "Preenchido"}};
    for (const QStringList &r : rows)
        ds.appendStoredRow({r[0], r[1], r[2]});
    // The last row has a null TIPO, labelled "-300", for the null cases.
    ds.appendStoredRow({QVariant(), QStringLiteral("300"), QStringLiteral("Sem tipo")});
    return ds;
}

QString label(const Dataset &ds)
{
    // A null TIPO gives "-" plus the code. Otherwise the label is TIPO plus the code with blanks
    // trimmed, so the stored "106  " shows as V106.
    return ds.isNull(QStringLiteral("TIPO")) ? QStringLiteral("-") + ds.asString(QStringLiteral("CODTIPO"))
                                             : ds.asString(QStringLiteral("TIPO")) + ds.asString(QStringLiteral("CODTIPO")).trimmed();
}

QStringList visibleLabels(Dataset &ds)
{
    QStringList out;
    // Walks only the rows the filter lets through, in stored order, moving the dataset's own
    // cursor.
    for (ds.first(); !ds.eof(); ds.next())
        out << label(ds);
    return out;
}

Dataset entities()
{
    // Typed columns. The last row is null in every field but VALOR, so the cases can check that
    // nulls drop out of comparisons.
    Dataset ds({FieldDef::of(QStringLiteral("ENTIDADE"), FieldKind::Int32), FieldDef::of(QStringLiteral("VALOR"), FieldKind::Float),
                FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Int16), FieldDef::of(QStringLiteral("DATA"), FieldKind::Date),
                FieldDef::of(QStringLiteral("ATIVO"), FieldKind::Boolean)});
    ds.appendStoredRow({1, 10.0, 1, QDate(2012, 1, 10), true});
    ds.appendStoredRow({3, 2.5, 3, QDate(2012, 2, 15), false});
    ds.appendStoredRow({7, -4.0, 3, QDate(2012, 3, 1), true});
    ds.appendStoredRow({QVariant(), 0.0, QVariant(), QVariant(), QVariant()});
    return ds;
}

QList<QVariant> visibleEntities(Dataset &ds)
{
    QList<QVariant> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("ENTIDADE"));
    return out;
}

// One row per kind of float value, with an integer and a boolean beside it.
Dataset oddValues()
{
    Dataset ds({FieldDef::string(QStringLiteral("ID"), 5), FieldDef::of(QStringLiteral("F"), FieldKind::Float),
                FieldDef::of(QStringLiteral("I"), FieldKind::Int32), FieldDef::of(QStringLiteral("B"), FieldKind::Boolean)});
    ds.appendStoredRow({QStringLiteral("zero"), 0.0, 0, false});
    ds.appendStoredRow({QStringLiteral("one"), 1.0, 1, true});
    // The NaN row has I = 5 and B true, so boolean and integer cases can reach it while float
    // comparisons must not.
    ds.appendStoredRow({QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN(), 5, true});
    ds.appendStoredRow({QStringLiteral("null"), QVariant(), QVariant(), QVariant()});
    return ds;
}

} // namespace

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void textTable_data();
    void textTable();
    void numericTable_data();
    void numericTable();
    void nanAndBooleans_data();
    void nanAndBooleans();
    void filterAppliesOnlyWhenSwitchedOn();
    void longOrChainsOfEqualities();
    void malformed_data();
    void malformed();
    void nestingIsBoundedNotFatal();
    void fieldsUnknownWhenSetAreCheckedWhenTheyArrive();
};

void TestFilter::textTable_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected");
    // Expected labels keep the chart's row order. AND binding first makes this (TIPO='R' AND
    // CODTIPO=108) OR CODTIPO=103, which lets D103 in.
    QTest::newRow("AND binds tighter than OR")
        << "TIPO = 'R' AND CODTIPO = 108 OR CODTIPO = 103" << QStringList{"R108", "D103", "R103"};
    QTest::newRow("parentheses regroup")
        << "TIPO = 'R' AND (CODTIPO = 108 OR CODTIPO = 103)" << QStringList{"R108", "R103"};
    QTest::newRow("chain of inequalities")
        << "TIPO = 'V' AND CODTIPO <> '205' AND CODTIPO <> '206'" << QStringList{"V108", "V106"};
    QTest::newRow("keywords and names in any case")
        << "TIPO = 'D' AND CODTIPO = '207' or codtipo = '203'" << QStringList{"D207", "D203"};
    // The null-TIPO row -300 passes here, though no comparison on a null matches (see "null never
    // compares"). So NOT of such a comparison is true.
    QTest::newRow("NOT of a group") << "NOT (TIPO = 'R')"
                                    << QStringList{"D103", "V108", "D207", "D203", "V205", "V206", "PABC", "V106", "-300"};
    QTest::newRow("text literal compares as text") << "TIPO = 'R' AND CODTIPO ='001'" << QStringList{"R001"};
    // With a number literal, "001" and "1" both read as 1. With the text '001' in the row above,
    // only the text "001" matches.
    QTest::newRow("number against text field compares as numbers") << "CODTIPO = 1" << QStringList{"R001", "R1"};
    // PABC is skipped here, yet it passes the <> 5 case below. The -300 row passes too, since its
    // CODTIPO 300 exceeds 205 whatever its TIPO.
    QTest::newRow("ordering against a number skips texts that are no number")
        << "CODTIPO > 205" << QStringList{"D207", "V206", "-300"};
    QTest::newRow("a text that is no number is unequal to a number")
        << "TIPO = 'P' AND CODTIPO <> 5" << QStringList{"PABC"};
    QTest::newRow("values compare with case") << "tipo = 'r'" << QStringList{};
    QTest::newRow("matches nothing") << "TIPO = '-1'" << QStringList{};
    // Trailing blanks are ignored on both sides: "106  " equals '106', and 'R ' equals "R".
    QTest::newRow("trailing blanks of a value are not significant") << "CODTIPO = '106'" << QStringList{"V106"};
    QTest::newRow("trailing blanks of a literal are not significant") << "TIPO = 'R ' AND CODTIPO = '1'" << QStringList{"R1"};
    // A doubled quote inside a literal stands for one quote.
    QTest::newRow("quote inside a literal") << "NOME = 'D''Ávila'" << QStringList{"PABC"};
    QTest::newRow("null never compares") << "TIPO <> 'R' AND TIPO <> 'D' AND TIPO <> 'V'" << QStringList{"PABC"};
    QTest::newRow("IS NULL") << "TIPO IS NULL" << QStringList{"-300"};
    // In LIKE, _ matches one character and % any run, so 'Fonte 20_' takes 205 and 206 but not
    // 108.
    QTest::newRow("IS NOT NULL and LIKE") << "TIPO IS NOT NULL AND NOME LIKE 'Fonte 20_'" << QStringList{"V205", "V206"};
    QTest::newRow("NOT LIKE") << "TIPO = 'R' AND NOME NOT LIKE '%e%'" << QStringList{"R1"};
    // An IN list may mix numbers and quoted texts; each item compares as = would.
    QTest::newRow("IN mixes numbers and texts") << "CODTIPO IN (103, '207')" << QStringList{"D103", "R103", "D207"};
    QTest::newRow("bracketed name, blanks around") << "  [TIPO]='P'  " << QStringList{"PABC"};
    // An empty expression lets every row through, the null-TIPO row included.
    QTest::newRow("empty expression accepts every row")
        << "" << QStringList{"R101", "R108", "D103", "R103", "V108", "D207", "D203", "V205", "V206", "R001", "R1", "PABC", "V106", "-300"};
}

void TestFilter::textTable()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);
    // A fresh chart per row, so no earlier filter carries over; recordCount must match the rows
    // walked.
    Dataset ds = chart();
    ds.setFilter(expression);
    ds.setFiltered(true);
    QCOMPARE(visibleLabels(ds), expected);
    QCOMPARE(ds.recordCount(), expected.size());
}

void TestFilter::numericTable_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<QVariant>>("expected");
    // Quoted text is converted to the field's type, and blanks after the closing quote are
    // ignored.
    QTest::newRow("quoted number on an integer field") << "ENTIDADE = '7'" << QList<QVariant>{7};
    QTest::newRow("trailing blank after the quotes") << "entidade = '1' " << QList<QVariant>{1};
    QTest::newRow("plain number") << "ENTIDADE = 3" << QList<QVariant>{3};
    QTest::newRow("negative number") << "ENTIDADE = -1" << QList<QVariant>{};
    QTest::newRow("small integer field against quoted text") << "EMPRESA = '3'" << QList<QVariant>{3, 7};
    // The all-null row is not read as zero.
    QTest::newRow("entity zero matches nobody") << "ENTIDADE = 0" << QList<QVariant>{};
    QTest::newRow("text that is no number: never equal") << "ENTIDADE = 'x'" << QList<QVariant>{};
    // <> 'x' holds for every non-null row, but the null row stays out.
    QTest::newRow("text that is no number: always unequal, null still excluded")
        << "ENTIDADE <> 'x'" << QList<QVariant>{1, 3, 7};
    QTest::newRow("decimal literal on a float field") << "VALOR = 2.5" << QList<QVariant>{3};
    QTest::newRow("decimal text on a float field") << "VALOR >= '2.5'" << QList<QVariant>{1, 3};
    QTest::newRow("negative float") << "VALOR < 0" << QList<QVariant>{7};
    QTest::newRow("IN on integers") << "ENTIDADE IN (7, 1)" << QList<QVariant>{1, 7};
    // NOT IN excludes the null row, as <> does.
    QTest::newRow("NOT IN leaves nulls out") << "ENTIDADE NOT IN (7, 1)" << QList<QVariant>{3};
    // Date fields accept yyyy-MM-dd and dd/MM/yyyy text; a text that parses as neither matches no
    // row.
    QTest::newRow("date against ISO text") << "DATA >= '2012-02-01'" << QList<QVariant>{3, 7};
    QTest::newRow("date against dd/MM/yyyy text") << "DATA = '15/02/2012'" << QList<QVariant>{3};
    QTest::newRow("date against a text that is no date") << "DATA = 'ontem'" << QList<QVariant>{};
    QTest::newRow("boolean keyword") << "ATIVO = TRUE" << QList<QVariant>{1, 7};
    // A quoted 'False' is read as a boolean for the ATIVO field.
    QTest::newRow("boolean against quoted text") << "ATIVO = 'False'" << QList<QVariant>{3};
}

void TestFilter::numericTable()
{
    QFETCH(QString, expression);
    QFETCH(QList<QVariant>, expected);
    Dataset ds = entities();
    ds.setFilter(expression);
    ds.setFiltered(true);
    QCOMPARE(visibleEntities(ds), expected);
}

// "=", sets and OR chains of one field must agree: a NaN equals nothing, and a boolean in a set is
// compared as "=" compares it.
void TestFilter::nanAndBooleans_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("NaN is no zero") << "F = 0" << QStringList{"zero"};
    QTest::newRow("NaN is no one") << "F = 1" << QStringList{"one"};
    QTest::newRow("NaN is unequal to zero") << "F <> 0" << QStringList{"one", "nan"};
    QTest::newRow("NaN is neither less nor greater") << "F < 1 OR F > 0" << QStringList{"zero", "one"};
    QTest::newRow("set of numbers") << "F IN (0, 1)" << QStringList{"zero", "one"};
    QTest::newRow("outside a set of numbers") << "F NOT IN (0, 1)" << QStringList{"nan"};
    // This chain is long enough to be turned into a set, and must still match only zero and one,
    // leaving NaN out as = does.
    QTest::newRow("chain long enough to become a set") << "F = 0 OR F = 1 OR F = 2 OR F = 3" << QStringList{"zero", "one"};
    QTest::newRow("NaN is not TRUE") << "F = TRUE" << QStringList{"one"};
    // The quoted text 'NaN' is not parsed as a number, so not even the NaN row matches.
    QTest::newRow("the text NaN is no number") << "F = 'NaN'" << QStringList{};
    // I = 1 and I = 5 both pass, so TRUE equals any nonzero integer. The IN cases below must agree
    // with this.
    QTest::newRow("TRUE equals every number but zero") << "I = TRUE" << QStringList{"one", "nan"};
    QTest::newRow("set keeps TRUE") << "I IN (TRUE, 5)" << QStringList{"one", "nan"};
    QTest::newRow("set keeps FALSE") << "I IN (FALSE, 7)" << QStringList{"zero"};
    // Only zero is outside; the null row is excluded even from NOT IN.
    QTest::newRow("outside a set with TRUE") << "I NOT IN (TRUE)" << QStringList{"zero"};
    QTest::newRow("boolean field in a set") << "B IN (FALSE)" << QStringList{"zero"};
}

void TestFilter::nanAndBooleans()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);
    Dataset ds = oddValues();
    ds.setFilter(expression);
    ds.setFiltered(true);
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.asString(QStringLiteral("ID"));
    QCOMPARE(seen, expected);
}

void TestFilter::filterAppliesOnlyWhenSwitchedOn()
{
    Dataset ds = entities();
    ds.setFilter(QStringLiteral("ENTIDADE = 3"));
    // setFilter alone hides nothing; filtering takes effect only from setFiltered(true).
    QCOMPARE(ds.recordCount(), 4);
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 1);
    // recNo reads 1 after switching filtering on, and again after switching it off.
    QCOMPARE(ds.recNo(), 1);
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 1);
}

void TestFilter::longOrChainsOfEqualities()
{
    Dataset ds({FieldDef::of(QStringLiteral("FICHA"), FieldKind::Int32), FieldDef::string(QStringLiteral("COD"), 10)});
    // FICHA and COD both carry i, once as an integer and once as text.
    for (int i = 0; i < 20000; ++i)
        ds.appendStoredRow({i, QString::number(i)});
    // Every third FICHA up to 15000, as the entity filter of the commitments window builds it.
    QStringList terms;
    int expected = 0;
    // 0 to 15000 in steps of 3 gives 5001 terms, each matching one row.
    for (int i = 0; i <= 15000; i += 3) {
        terms << QStringLiteral("FICHA = %1").arg(i);
        ++expected;
    }
    ds.setFilter(terms.join(QStringLiteral(" OR ")));
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), expected);
    // The last visible row must be FICHA 15000, the last term.
    ds.last();
    QCOMPARE(ds.value(QStringLiteral("FICHA")).toInt(), 15000);

    // The same chain against a text field with quoted and unquoted constants, mixed with other terms.
    ds.setFilter(QStringLiteral("COD = '5' OR COD = 7 OR COD = '9' OR COD = 11 OR FICHA > 19998 OR COD = '05'"));
    QList<QVariant> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.value(QStringLiteral("FICHA"));
    QCOMPARE(seen, (QList<QVariant>{5, 7, 9, 11, 19999}));
}

void TestFilter::malformed_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("position");
    // Positions count from 1. "TIPO = " is seven characters long, so a missing value is reported
    // at 8, just past the end.
    QTest::newRow("missing value") << "TIPO = " << 8;
    // An unclosed quote is reported at the opening quote, the eighth character.
    QTest::newRow("unclosed quote") << "TIPO = 'R" << 8;
    QTest::newRow("missing operator") << "TIPO 'R'" << 6;
    // Eleven characters, so the missing ")" is reported at 12.
    QTest::newRow("unclosed parenthesis") << "(TIPO = 'R'" << 12;
    QTest::newRow("parenthesis never opened") << "TIPO = 'R')" << 11;
    QTest::newRow("dangling AND") << "TIPO = 'R' AND" << 15;
    QTest::newRow("doubled operator") << "TIPO == 'R'" << 7;
    QTest::newRow("unknown keyword") << "TIPO = 'R' XOR CODTIPO = 1" << 12;
    QTest::newRow("stray character") << "TIPO # 1" << 6;
    // Reported at the first letter after the digits, the thirteenth character.
    QTest::newRow("number glued to letters") << "CODTIPO = 12abc" << 13;
    // An unknown field is reported at the start of its name.
    QTest::newRow("unknown field") << "TIPO = 'R' AND NADA = 1" << 16;
    // The sign is accepted, and the error falls on the quote after it.
    QTest::newRow("sign without number") << "CODTIPO = -'1'" << 12;
    // Shown as typed, "%1" and all.
    QTest::newRow("percent signs in the text") << "TIPO = '%1' %2" << 13;
}

void TestFilter::malformed()
{
    QFETCH(QString, expression);
    QFETCH(int, position);
    Dataset ds = chart();
    // A valid filter is put in force first, so the refused expression can be checked to leave it
    // untouched.
    ds.setFilter(QStringLiteral("TIPO = 'R'"));
    ds.setFiltered(true);
    try {
        ds.setFilter(expression);
        QFAIL("the expression was accepted");
    } catch (const FilterError &e) {
        // The message must quote the expression verbatim and name the same position.
        QCOMPARE(e.position(), position);
        QVERIFY2(e.text().contains(QLatin1Char('"') + expression + QLatin1Char('"')), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("posição %1").arg(position)), qPrintable(e.text()));
    }
    // A refused expression leaves the one in force.
    QCOMPARE(ds.filter(), QStringLiteral("TIPO = 'R'"));
    // Five chart rows have TIPO R: 101, 108, 103, 001 and 1.
    QCOMPARE(ds.recordCount(), 5);
}

void TestFilter::nestingIsBoundedNotFatal()
{
    Dataset ds = entities();
    // 150 levels of parentheses around one comparison are accepted.
    const QString fine = QString(150, QLatin1Char('(')) + QStringLiteral("ENTIDADE = 3") + QString(150, QLatin1Char(')'));
    ds.setFilter(fine);
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 1);
    QString nots;
    for (int i = 0; i < 100; ++i)
        nots += QStringLiteral("NOT ");
    ds.setFilter(nots + QStringLiteral("ENTIDADE = 3")); // an even number of NOTs
    QCOMPARE(ds.recordCount(), 1);
    // Far deeper nesting is refused with a FilterError.
    const QString hostile = QString(100000, QLatin1Char('(')) + QStringLiteral("ENTIDADE = 3");
    QVERIFY_THROWS_EXCEPTION(FilterError, ds.setFilter(hostile));
}

void TestFilter::fieldsUnknownWhenSetAreCheckedWhenTheyArrive()
{
    Dataset ds;
    // With no fields yet, a syntax error is still caught when the filter is set.
    QVERIFY_THROWS_EXCEPTION(FilterError, ds.setFilter(QStringLiteral("ENTIDADE = ")));
    // The field is unknown when the filter is set, and is accepted until setFields supplies the
    // fields.
    ds.setFilter(QStringLiteral("entidade = '7'"));
    ds.setFiltered(true);
    // entities() supplies the fields; ENTIDADE matches the lower-case name in the filter.
    ds.setFields(entities().fields());
    ds.appendStoredRow({7, 1.0, 1, QVariant(), QVariant()});
    ds.appendStoredRow({8, 1.0, 1, QVariant(), QVariant()});
    // Only the row with 7 passes.
    QCOMPARE(ds.recordCount(), 1);
    // New fields without the filter's field: refused, and filtering goes off instead of hiding rows wrongly.
    QVERIFY_THROWS_EXCEPTION(Error, ds.setFields({FieldDef::of(QStringLiteral("OUTRO"), FieldKind::Int32)}));
    QVERIFY(!ds.filtered());
}

QTEST_APPLESS_MAIN(TestFilter)
#include "tst_filter.moc"
