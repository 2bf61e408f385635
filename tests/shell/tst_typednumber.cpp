/*
 * Table-driven test of parseTypedNumber, which reads a number typed by a user into an optional
 * double and gives an empty optional on refusal. Accepted texts use a decimal comma with
 * dot-separated groups of three, or a lone dot as the decimal point, an optional sign and
 * surrounding blanks. Refused texts include ambiguous or misplaced separators, inner blanks,
 * exponents, nan, infinities and values beyond a double. The default locale is forced to C first,
 * so the results cannot come from locale rules.
 */
#include "shell/typednumber.h"

#include <QLocale>
#include <QtTest>

#include <optional>

using namespace orbqz;

// Needed so that std::optional<double> can be a QTest data column and be fetched in parse().
Q_DECLARE_METATYPE(std::optional<double>)

class TestTypedNumber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
};

void TestTypedNumber::initTestCase()
{
    // Servers and containers run with the C locale; the rule must not depend on it.
    QLocale::setDefault(QLocale::c());
}

void TestTypedNumber::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    // An empty optional is the expected result for every text that must be refused.
    const std::optional<double> none;
    QTest::newRow("thousands dots and decimal comma") << "1.234,56" << std::optional(1234.56);
    QTest::newRow("decimal comma") << "1234,56" << std::optional(1234.56);
    QTest::newRow("decimal point") << "1234.56" << std::optional(1234.56);
    QTest::newRow("small comma") << "1,5" << std::optional(1.5);
    QTest::newRow("negative comma") << "-0,50" << std::optional(-0.5);
    QTest::newRow("plus sign") << "+7" << std::optional(7.0);
    QTest::newRow("integer") << "2000" << std::optional(2000.0);
    QTest::newRow("blanks around") << "  11 " << std::optional(11.0);
    QTest::newRow("millions") << "1.234.567,8" << std::optional(1234567.8);
    QTest::newRow("dots with a comma and no decimals") << "1.000,0" << std::optional(1000.0);
    // With one dot and no comma, the dot is read as a decimal point: "1.234" gives 1.234. With two
    // dots and no comma, below, the text is refused.
    QTest::newRow("single dot is a decimal point") << "1.234" << std::optional(1.234);
    QTest::newRow("leading comma") << ",5" << std::optional(0.5);
    QTest::newRow("zero") << "0" << std::optional(0.0);

    QTest::newRow("empty") << "" << none;
    QTest::newRow("blanks only") << "   " << none;
    QTest::newRow("sign only") << "-" << none;
    QTest::newRow("two dots, no comma") << "1.234.567" << none;
    QTest::newRow("two commas") << "1,234,56" << none;
    QTest::newRow("dot after the comma") << "1,234.56" << none;
    // The group after the dot has two digits instead of three, so the dot cannot be a thousands
    // separator.
    QTest::newRow("misplaced thousands dot") << "12.34,5" << none;
    QTest::newRow("empty group") << "1..234,5" << none;
    QTest::newRow("separator without decimals") << "5," << none;
    QTest::newRow("blank inside") << "1 234,56" << none;
    QTest::newRow("letters") << "12 mil" << none;
    QTest::newRow("exponent") << "1e5" << none;
    QTest::newRow("nan") << "nan" << none;
    QTest::newRow("inf") << "inf" << none;
    QTest::newRow("minus inf") << "-Infinity" << none;
    QTest::newRow("two signs") << "--1" << none;
    // 400 nines is about 1e400, past the largest double (about 1.8e308). It must be refused rather
    // than turned into infinity.
    QTest::newRow("too large for a double") << QString(400, u'9') << none;
}

void TestTypedNumber::parse()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(parseTypedNumber(text), expected);
}

QTEST_APPLESS_MAIN(TestTypedNumber)
#include "tst_typednumber.moc"
