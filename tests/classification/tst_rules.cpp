/*
 * Tests the automatic classification rules as plain functions, all through data-driven slot pairs.
 * Candidates are formed from a revenue code or an expense category as a dotted d.d.dd.dd.dd code.
 * The candidate is then zeroed digit by digit from the right into a search order, and
 * searchCandidate returns the first chart account that appears in that order. The rule functions
 * map a revenue line, a health expense line or a commitment to a CourtCodes group/code pair, or to
 * no value.
 */
#include "classification/autoclassify.h"
#include "classification/candidates.h"
#include "classification/chart.h"

#include <QtTest>

using namespace orbqz;

// Lets QTest columns and QFETCH carry std::optional<CourtCodes>, so "no rule" can be an expected
// value.
Q_DECLARE_METATYPE(std::optional<orbqz::CourtCodes>)

// The rules of the automatic classifications as plain functions: candidate forming and zeroing,
// revenue, credit-operation, health and commitment rules.
class TestRules : public QObject {
    Q_OBJECT

private slots:
    void revenueCandidate_data();
    void revenueCandidate();
    void expenseCandidate_data();
    void expenseCandidate();
    void searchOrder_data();
    void searchOrder();
    void firstHitWins_data();
    void firstHitWins();
    void revenueRules_data();
    void revenueRules();
    void healthRules_data();
    void healthRules();
    void commitmentRules_data();
    void commitmentRules();
};

// Builds an engaged optional from Latin-1 literals; kNone below is the expected result when no
// rule applies.
static std::optional<CourtCodes> codes(const char *group, const char *code)
{
    return CourtCodes{QString::fromLatin1(group), QString::fromLatin1(code)};
}

static const std::optional<CourtCodes> kNone = std::nullopt;

// The candidate is built from the first eight digits of CODRE, padded with zeros to eight and laid
// out as d.d.dd.dd.dd. For example "1112.02" gives 111202, then 11120200, then 1.1.12.02.00.
// Trailing blanks are ignored, while empty input or a non-digit such as the 'A' gives "".
void TestRules::revenueCandidate_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("eight digits") << "2421.01.00" << "2.4.21.01.00";
    QTest::newRow("1112.02.00") << "1112.02.00" << "1.1.12.02.00";
    // The digits are 2421010005; only 24210100 is kept.
    QTest::newRow("more digits: first eight") << "2421.01.00.05" << "2.4.21.01.00";
    QTest::newRow("six digits completed with zeros") << "1112.02" << "1.1.12.02.00";
    QTest::newRow("four digits") << "1112" << "1.1.12.00.00";
    QTest::newRow("trailing blanks") << "1112.02.00   " << "1.1.12.02.00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a code") << "11A2.02.00" << "";
}

void TestRules::revenueCandidate()
{
    QFETCH(QString, codre);
    QFETCH(QString, candidate);
    QCOMPARE(orbqz::revenueCandidate(codre), candidate);
}

// Trailing blanks are trimmed, and a shorter category is padded with zero groups, so "3.1.90"
// becomes 3.1.90.00.00. Blank input gives "".
void TestRules::expenseCandidate_data()
{
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("as stored") << "3.1.90.11.00" << "3.1.90.11.00";
    QTest::newRow("trailing blanks") << "3.1.90.11.00  " << "3.1.90.11.00";
    QTest::newRow("shorter: completed with zeros") << "3.1.90" << "3.1.90.00.00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
}

void TestRules::expenseCandidate()
{
    QFETCH(QString, catec);
    QFETCH(QString, candidate);
    QCOMPARE(orbqz::expenseCandidate(catec), candidate);
}

// The order starts with the candidate itself, then zeroes one more digit from the right at each
// step, skipping steps that would repeat a code. For 1.1.12.02.00 the trailing 00 is already zero,
// so the next code is 1.1.12.00.00. The first digit is never zeroed, so eight non-zero digits give
// eight codes, and 1.0.00.00.00 gives only itself.
void TestRules::searchOrder_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("1.1.12.02.00") << "1.1.12.02.00"
                                  << QStringList{"1.1.12.02.00", "1.1.12.00.00", "1.1.10.00.00", "1.1.00.00.00", "1.0.00.00.00"};
    QTest::newRow("no zeros") << "9.8.76.54.32"
                              << QStringList{"9.8.76.54.32", "9.8.76.54.30", "9.8.76.54.00", "9.8.76.50.00",
                                             "9.8.76.00.00", "9.8.70.00.00", "9.8.00.00.00", "9.0.00.00.00"};
    QTest::newRow("first digit never zeroed") << "1.0.00.00.00" << QStringList{"1.0.00.00.00"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestRules::searchOrder()
{
    QFETCH(QString, candidate);
    QFETCH(QStringList, order);
    QCOMPARE(candidateSearchOrder(candidate), order);
}

// The chart is searched for 1.1.12.02.00. In "none", 1.1.13 is not in the order, 2.0.00.00.00 has
// another first digit, and 0.0.00.00.00 is never reached because the first digit is not zeroed.
void TestRules::firstHitWins_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << QStringList{"1.1.12.02.00", "1.1.12.00.00"} << "1.1.12.02.00";
    QTest::newRow("third step of zeroing") << QStringList{"1.1.12.00.00", "1.1.00.00.00"} << "1.1.12.00.00";
    QTest::newRow("last step") << QStringList{"1.0.00.00.00", "2.0.00.00.00"} << "1.0.00.00.00";
    QTest::newRow("none") << QStringList{"1.1.13.00.00", "2.0.00.00.00", "0.0.00.00.00"} << "";
}

void TestRules::firstHitWins()
{
    QFETCH(QStringList, accounts);
    QFETCH(QString, found);
    // An in-memory chart of string columns CODTIPO(5), NUM_CONTABIL(18) and TIPO(1). Every row is
    // group 101, type R, and the search passes an empty caller filter.
    Dataset rows({FieldDef::string(QStringLiteral("CODTIPO"), 5), FieldDef::string(QStringLiteral("NUM_CONTABIL"), 18),
                  FieldDef::string(QStringLiteral("TIPO"), 1)});
    for (const QString &account : accounts)
        rows.appendStoredRow({QStringLiteral("101"), account, QStringLiteral("R")});
    const CourtChart chart(rows);
    QCOMPARE(searchCandidate(chart, QString(), QStringLiteral("1.1.12.02.00")), found);
}

void TestRules::revenueRules_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("totor");
    QTest::addColumn<std::optional<CourtCodes>>("expected");
    QTest::newRow("ED budgeted") << "1112.02.00" << "ED" << 1500.0 << codes("105", "6.00");
    QTest::newRow("ED not budgeted") << "1112.02.00" << "ED" << 0.0 << codes("105", "7.00");
    for (const char *kind : {"EF", "FU", "QE", "EI"})
        QTest::newRow(kind) << "1112.02.00" << kind << 1.0 << codes("105", "6.00");
    QTest::newRow("SD 2421.01") << "2421.01.00" << "SD" << 0.0 << codes("106", "1.10");
    QTest::newRow("SD 1761.01") << "1761.01.00" << "SD" << 0.0 << codes("106", "1.10");
    QTest::newRow("SD 2472.01") << "2472.01.00" << "SD" << 0.0 << codes("106", "1.20");
    QTest::newRow("SD 1763.01") << "1763.01.00" << "SD" << 0.0 << codes("106", "1.30");
    QTest::newRow("SD other") << "1999.99.00" << "SD" << 0.0 << codes("106", "3.00");
    // The health credit operations keep their own rule.
    QTest::newRow("SD 2114.02") << "2114.02.00" << "SD" << 0.0 << codes("106", "2.00");
    QTest::newRow("SD 2123.02") << "2123.02.00" << "SD" << 0.0 << codes("106", "2.00");
    QTest::newRow("SD 2111.02: credit operation") << "2111.02.00" << "SD" << 0.0 << codes("009", "1.10");
    QTest::newRow("2111") << "2111.02.00" << "OR" << 0.0 << codes("009", "1.10");
    QTest::newRow("2111.01 excepted") << "2111.01.00" << "OR" << 0.0 << kNone;
    QTest::newRow("2114") << "2114.01.00" << "OR" << 0.0 << codes("009", "1.20");
    QTest::newRow("2119") << "2119.05.00" << "OR" << 0.0 << codes("009", "1.30");
    QTest::newRow("2121") << "2121.02.00" << "OR" << 0.0 << codes("009", "2.10");
    QTest::newRow("2121.01 excepted") << "2121.01.00" << "OR" << 0.0 << kNone;
    QTest::newRow("2123") << "2123.01.00" << "OR" << 0.0 << codes("009", "2.20");
    QTest::newRow("2123.07 excepted") << "2123.07.00" << "OR" << 0.0 << kNone;
    QTest::newRow("2129") << "2129.00.00" << "OR" << 0.0 << codes("009", "2.30");
    QTest::newRow("ED credit operation") << "2114.01.00" << "ED" << 1.0 << codes("009", "1.20");
    QTest::newRow("RD: no credit rule") << "2111.02.00" << "RD" << 0.0 << kNone;
    QTest::newRow("AR") << "1112.02.00" << "AR" << 0.0 << codes("009", "3.00");
    QTest::newRow("AR over credit operation") << "2111.02.00" << "AR" << 0.0 << codes("009", "3.00");
    QTest::newRow("no rule") << "1112.02.00" << "OR" << 0.0 << kNone;
    QTest::newRow("no kind") << "1112.02.00" << "" << 0.0 << kNone;
}

// Only codre, tipo and totor are set on the line.
void TestRules::revenueRules()
{
    QFETCH(QString, codre);
    QFETCH(QString, tipo);
    QFETCH(double, totor);
    QFETCH(std::optional<CourtCodes>, expected);
    RevenueLine line;
    line.codre = codre;
    line.tipo = tipo;
    line.totor = totor;
    QCOMPARE(revenueRule(line), expected);
}

// Only function "10" yields codes, all in group 206. The code depends on the category and group
// digits, and for 3.1 on the element too: 11, 01 and 03 have their own codes, other elements share
// 1.20, and 4.9 gives none.
void TestRules::healthRules_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("catec");
    QTest::addColumn<std::optional<CourtCodes>>("expected");
    QTest::newRow("3.1.90.11") << "10" << "3.1.90.11.00" << codes("206", "1.11");
    QTest::newRow("3.1.90.01") << "10" << "3.1.90.01.02" << codes("206", "1.12");
    QTest::newRow("3.1.90.03") << "10" << "3.1.90.03.00" << codes("206", "1.13");
    QTest::newRow("other category 3") << "10" << "3.3.90.39.00" << codes("206", "1.20");
    QTest::newRow("3.1 other element") << "10" << "3.1.90.13.00" << codes("206", "1.20");
    QTest::newRow("3.2") << "10" << "3.2.90.21.00" << codes("206", "1.30");
    QTest::newRow("4.4") << "10" << "4.4.90.51.00" << codes("206", "2.10");
    QTest::newRow("4.5") << "10" << "4.5.90.61.00" << codes("206", "2.20");
    QTest::newRow("4.6") << "10" << "4.6.90.71.00" << codes("206", "2.30");
    QTest::newRow("4.9: none") << "10" << "4.9.90.99.00" << kNone;
    QTest::newRow("function 08") << "08" << "3.1.90.11.00" << kNone;
    QTest::newRow("function 12") << "12" << "3.3.90.39.00" << kNone;
}

void TestRules::healthRules()
{
    QFETCH(QString, funcao);
    QFETCH(QString, catec);
    QFETCH(std::optional<CourtCodes>, expected);
    ExpenseLine line;
    line.funcao = funcao;
    line.catec = catec;
    // categoria is the first character of catec, for example "3" for 3.1.90.11.00.
    line.categoria = catec.left(1);
    QCOMPARE(healthRule(line), expected);
}

// Modality 90 gives group "01" and 91 gives group "10". For tipo 1 (and for an empty tipo) the
// code is 1 (6 under 91), then 1 for adm D or 2 otherwise, then 00, the category's group digit and
// 00. For example 3.3.90.39.00 with D gives 1100300. For tipo 2 it is 2 (7 under 91), the group
// digit and 00000, so 4.5.90.61.00 gives 2500000. Group digits 7 and 0 give none, and so does a
// code too short to read.
void TestRules::commitmentRules_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("adm");
    QTest::addColumn<std::optional<CourtCodes>>("expected");
    QTest::newRow("direct") << "3.3.90.39.00" << "1" << "D" << codes("01", "1100300");
    QTest::newRow("indirect") << "3.3.90.39.00" << "1" << "I" << codes("01", "1200300");
    QTest::newRow("tipo 2") << "3.3.90.39.00" << "2" << "D" << codes("01", "2300000");
    QTest::newRow("91 direct") << "3.3.91.39.00" << "1" << "D" << codes("10", "6100300");
    QTest::newRow("91 indirect") << "3.1.91.13.00" << "1" << "I" << codes("10", "6200100");
    QTest::newRow("91 tipo 2") << "4.6.91.71.00" << "2" << "" << codes("10", "7600000");
    QTest::newRow("no entity row") << "4.4.90.51.00" << "" << "" << codes("01", "1200400");
    QTest::newRow("group digit 2") << "3.2.90.21.00" << "1" << "D" << codes("01", "1100200");
    QTest::newRow("group digit 5") << "4.5.90.61.00" << "2" << "D" << codes("01", "2500000");
    QTest::newRow("group digit 7") << "3.7.90.39.00" << "1" << "D" << kNone;
    QTest::newRow("group digit 0") << "3.0.90.39.00" << "2" << "D" << kNone;
    QTest::newRow("too short") << "3." << "1" << "D" << kNone;
}

void TestRules::commitmentRules()
{
    QFETCH(QString, category);
    QFETCH(QString, tipo);
    QFETCH(QString, adm);
    QFETCH(std::optional<CourtCodes>, expected);
    // EntityKind is built from tipo and adm; "no entity row" passes both empty.
    QCOMPARE(commitmentRule(category, EntityKind{tipo, adm}), expected);
}

// Builds main for a test that needs no GUI application object and runs every private slot.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
