// The output document: amounts, month ends, run values and the exact bytes the court receives.
#include "generator/runvalues.h"
#include "generator/uxml.h"
#include "shell/error.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace orbqz;

// Data-driven checks of the amount, rounding, month-end and run-value helpers and of the
// serialized document; each *_data slot feeds rows to the slot of the same name.
class TestUxml : public QObject {
    Q_OBJECT
private slots:
    void amount_data();
    void amount();
    void roundedShare_data();
    void roundedShare();
    void lastDay_data();
    void lastDay();
    void bimesterMonths_data();
    void bimesterMonths();
    void invalidRunValues();
    void exactBytes();
    void emptyRoot();
    void escapesSurviveAReader();
};

void TestUxml::amount_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("written");
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("negative half") << -12.5 << "-12.50";
    QTest::newRow("large with thousandths") << 9876543.219 << "9876543.22";
    QTest::newRow("one decimal") << 1234.5 << "1234.50";
    QTest::newRow("half up") << 0.125 << "0.13";
    QTest::newRow("binary 2.675 reads as the accountant writes it") << 2.675 << "2.68";
    QTest::newRow("binary 1.005") << 1.005 << "1.01";
    QTest::newRow("negative half away from zero") << -0.125 << "-0.13";
    QTest::newRow("four decimals first") << 0.00499 << "0.01";
    QTest::newRow("below four decimals") << 0.00004 << "0.00";
    // -0.001 rounds to zero, so the text must be "0.00" and not "-0.00".
    QTest::newRow("tiny negative is no negative zero") << -0.001 << "0.00";
    // In doubles the sum is 0.30000000000000004, a hair above 0.3, yet it must still print as
    // 0.30.
    QTest::newRow("sum that misses by a binary hair") << (0.1 + 0.2) << "0.30";
    QTest::newRow("millions negative") << -1000000.0 << "-1000000.00";
}

// The text is compared exactly, so a missing trailing zero or a stray sign fails the row.
void TestUxml::amount()
{
    QFETCH(double, figure);
    QFETCH(QString, written);
    QCOMPARE(formatAmount(figure), written);
}

// roundAmount keeps a double. 100/6 is 16.666…, which goes to 16.67. 0.05/6 is about 0.00833,
// which goes to 0.01. -2.5/100 is -0.025, which goes away from zero to -0.03.
void TestUxml::roundedShare_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<double>("rounded");
    QTest::newRow("a sixth of 100") << 100.0 / 6 << 16.67;
    QTest::newRow("a sixth of 0.05") << 0.05 / 6 << 0.01;
    QTest::newRow("negative half") << -2.5 / 100 << -0.03;
}

void TestUxml::roundedShare()
{
    QFETCH(double, figure);
    QFETCH(double, rounded);
    // QCOMPARE on doubles is fuzzy, so the result need only equal 16.67 within double precision.
    QCOMPARE(roundAmount(figure), rounded);
}

// The Gregorian rule applies. 2012 divides by 4 and has 29 days in February. 2100 divides by 100
// but not by 400, so it has 28. 2000 divides by 400, so it has 29. Months and years are texts, as
// the run values hold them.
void TestUxml::lastDay_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("day");
    QTest::newRow("Feb 2012 leap") << "02" << "2012" << "29";
    QTest::newRow("Feb 2013") << "02" << "2013" << "28";
    QTest::newRow("Feb 2100 century") << "02" << "2100" << "28";
    QTest::newRow("Feb 2000 fourth century") << "02" << "2000" << "29";
    QTest::newRow("Jan") << "01" << "2013" << "31";
    QTest::newRow("Apr") << "04" << "2013" << "30";
    QTest::newRow("Jul") << "07" << "2013" << "31";
    QTest::newRow("Aug") << "08" << "2013" << "31";
    QTest::newRow("Nov") << "11" << "2013" << "30";
    QTest::newRow("Dec") << "12" << "2013" << "31";
}

void TestUxml::lastDay()
{
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, day);
    QCOMPARE(lastDayOfMonth(month, year), day);
    // Any run of the year must agree with lastDayOfMonth on the month end, and its month start
    // must fall on day 1, both as QDate values.
    const RunValues run = RunValues::forBimester(0, year, 0);
    QCOMPARE(run.monthEnd(month), QDate(year.toInt(), month.toInt(), day.toInt()));
    QCOMPARE(run.monthStart(month), QDate(year.toInt(), month.toInt(), 1));
}

// Bimester index i covers months 2i+1 and 2i+2 as two-digit texts, so index 3 gives 07 and 08. The
// digit written is i+1.
void TestUxml::bimesterMonths_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("1º") << 0 << "01" << "02";
    QTest::newRow("4º") << 3 << "07" << "08";
    QTest::newRow("6º") << 5 << "11" << "12";
}

void TestUxml::bimesterMonths()
{
    QFETCH(int, index);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Entity 7 is stored unchanged and does not count as all entities.
    const RunValues run = RunValues::forBimester(index, QStringLiteral("2012"), 7);
    QCOMPARE(run.firstMonth, first);
    QCOMPARE(run.secondMonth, second);
    QCOMPARE(run.bimesterDigit, QString::number(index + 1));
    QCOMPARE(run.entityCode, 7);
    QVERIFY(!run.allEntities());
}

// Index 6 is past the sixth bimester and fails at once. The year "20x2" is accepted on
// construction and only throws when year() parses it. Month 13 has no last day.
void TestUxml::invalidRunValues()
{
    QVERIFY_THROWS_EXCEPTION(Error, RunValues::forBimester(6, QStringLiteral("2012"), 0));
    const RunValues noYear = RunValues::forBimester(0, QStringLiteral("20x2"), 0);
    QVERIFY_THROWS_EXCEPTION(Error, noYear.year());
    QVERIFY_THROWS_EXCEPTION(Error, lastDayOfMonth(QStringLiteral("13"), QStringLiteral("2012")));
}

// A small document with every level, an account without figures, accented names and a character
// beyond Latin-1, compared byte for byte with the text the court receives.
void TestUxml::exactBytes()
{
    TXMLSistemaType root;
    root.name = QStringLiteral("Balanço");
    root.properties = QStringLiteral("p");
    root.value = QStringLiteral("4");
    root.version = QStringLiteral("1.0");
    root.xmlns = QStringLiteral("http://court.example/balanxaSchema");
    root.xmlnsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    root.schemaLocation = QStringLiteral("http://court.example/balanxaSchema file:/xmlimports/balanxaSchema.xsd");
    TXMLCadastroType &cadastro = root.cadastro.add();
    cadastro.name = QStringLiteral("Receitas");
    TXMLOpcaoType &opcao = cadastro.opcao.add();
    opcao.name = QStringLiteral("Receita Orçamento");
    opcao.id = QStringLiteral("7");
    TXMLTipoType &tipo = opcao.tipo.add();
    // The euro sign has no ISO-8859-1 byte, so it must come out as the character reference
    // &#8364;, while ç is the single byte 0xE7.
    tipo.name = QStringLiteral("Tipo €");
    // The spaces around 1 survive into the output, because a tipo's value is written as given.
    tipo.value = QStringLiteral(" 1 ");
    // A null id is still written, as id="".
    tipo.id = QString();
    TXMLContaType &conta = tipo.conta.add();
    // The ampersand and double quotes must be escaped as &amp; and &quot; inside the attribute.
    conta.name = QStringLiteral("Impostos & \"Taxas\"");
    conta.value = QStringLiteral("1.1");
    conta.id = QStringLiteral("9");
    TXMLPeriodicidadeType &p = conta.periodicidade.add();
    p.properties = 12;
    // 12 becomes the periodicidade's properties attribute, and -12.5 goes through the amount
    // format as "-12.50".
    p.addFigure(QStringLiteral("valor_orcado"), -12.5);
    // A conta with no periodicidade closes itself, still carrying empty value and id attributes.
    TXMLContaType &empty = tipo.conta.add();
    empty.name = QStringLiteral("Sem dados");

    // Every line ends in CR LF, each level indents two spaces more than its parent, and each
    // element keeps a fixed attribute order.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
        "<sistema name=\"Balan\xE7o\" properties=\"p\" value=\"4\" version=\"1.0\" "
        "xmlns=\"http://court.example/balanxaSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://court.example/balanxaSchema file:/xmlimports/balanxaSchema.xsd\">\r\n"
        "  <cadastro name=\"Receitas\">\r\n"
        "    <opcao name=\"Receita Or\xE7" "amento\" id=\"7\">\r\n"
        "      <tipo name=\"Tipo &#8364;\" value=\" 1 \" id=\"\">\r\n"
        "        <conta name=\"Impostos &amp; &quot;Taxas&quot;\" value=\"1.1\" id=\"9\">\r\n"
        "          <periodicidade properties=\"12\">\r\n"
        "            <dados properties=\"valor_orcado\" value=\"-12.50\"/>\r\n"
        "          </periodicidade>\r\n"
        "        </conta>\r\n"
        "        <conta name=\"Sem dados\" value=\"\" id=\"\"/>\r\n"
        "      </tipo>\r\n"
        "    </opcao>\r\n"
        "  </cadastro>\r\n"
        "</sistema>\r\n";
    QCOMPARE(serializeDocument(root), expected);
}

void TestUxml::emptyRoot()
{
    // A root with no children closes itself on the declaration's next line, so exactly two CR LF
    // appear: after the declaration and after the root. The name stays first even with properties,
    // value and version unset.
    TXMLSistemaType root;
    root.name = QStringLiteral("n");
    root.xmlns = QStringLiteral("http://h/balanxaSchema");
    root.xmlnsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    const QByteArray bytes = serializeDocument(root);
    QCOMPARE(bytes.count("\r\n"), 2);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<sistema name=\"n\" "));
    QVERIFY(bytes.endsWith("/>\r\n"));
}

// Markup characters, line breaks and tabs in names come back unchanged through an XML reader, and
// every element below the root is in the court's namespace.
void TestUxml::escapesSurviveAReader()
{
    // Holds every kind of character the escaping must handle: markup, both quotes, CR LF, a tab,
    // Latin-1 accents, a character outside Latin-1 and one outside the Basic Multilingual Plane.
    const QString awkward = QStringLiteral("a<b>&\"c'\r\nd\te ção € 𝄞");
    TXMLSistemaType root;
    root.name = awkward;
    root.xmlns = QStringLiteral("http://h/balanxaSchema");
    root.xmlnsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    root.schemaLocation = QStringLiteral("http://h/balanxaSchema file:/xmlimports/balanxaSchema.xsd");
    root.cadastro.add().name = awkward;

    // The reader takes the encoding from the declaration, so the ISO-8859-1 bytes are decoded back
    // to Unicode here.
    QXmlStreamReader reader(serializeDocument(root));
    QStringList names;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            // The default namespace declared on sistema is inherited, so cadastro must report the
            // same URI.
            QCOMPARE(reader.namespaceUri().toString(), QStringLiteral("http://h/balanxaSchema"));
            // A reader turns literal CR, LF and tab in attribute values into spaces. The names
            // therefore match awkward only if the writer emitted those characters as character
            // references.
            names << reader.attributes().value(QStringLiteral("name")).toString();
            // schemaLocation is looked up by the xsi namespace URI rather than by its prefix.
            if (reader.name() == QLatin1String("sistema"))
                QCOMPARE(reader.attributes()
                             .value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"))
                             .toString(),
                         root.schemaLocation);
        }
    }
    // A parse error fails the test with the reader's own message.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Exactly two names are collected, from sistema and from cadastro, in document order.
    QCOMPARE(names, QStringList({awkward, awkward}));
}

QTEST_GUILESS_MAIN(TestUxml)
#include "tst_uxml.moc"
