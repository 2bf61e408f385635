// The pass that finds a start tag with too many attributes before Qt's reader compares them pairwise:
// it counts only the attributes of start tags, whatever comments, character data, declarations and
// attribute values hold.
#include "shell/xmlattributes.h"

#include <QtTest>

using namespace orbqz;

class TestXmlAttributes : public QObject {
    Q_OBJECT
private slots:
    void findsTheCrowdedTag_data();
    void findsTheCrowdedTag();
};

void TestXmlAttributes::findsTheCrowdedTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line"); // of the first tag with more than two attributes; 0 for none
    QTest::newRow("two attributes") << "<a x=\"1\" y='2'/>\n<b/>" << 0;
    QTest::newRow("three attributes on line 2") << "<a x=\"1\"/>\n<b\nx=\"1\" y=\"2\" z=\"3\"/>" << 2;
    QTest::newRow("signs inside values") << "<a x=\"=>=\" y='a=b>c=\"'/>" << 0;
    QTest::newRow("a comment with quotes and signs")
        << "<!-- it's x=1 y=2 z=3 > -->\n<a x=\"1\"/><!-- \" -->\n<b x=\"1\" y=\"2\" z=\"3\"/>" << 3;
    QTest::newRow("character data") << "<a><![CDATA[ <b x=1 y=2 z=3> ]]></a>" << 0;
    QTest::newRow("declaration and processing instruction")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!DOCTYPE a [ <!ENTITY e \"x=1 y=2 z=3\"> ]>\n<a/>" << 0;
    QTest::newRow("cut inside a tag") << "<a x=\"1\" y=\"2\" z=" << 1;
}

void TestXmlAttributes::findsTheCrowdedTag()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QCOMPARE(firstCrowdedElementLine(text.toUtf8(), 2), qint64(line));
    QCOMPARE(firstCrowdedElementLine(QStringView(text), 2), qint64(line));
}

QTEST_GUILESS_MAIN(TestXmlAttributes)
#include "tst_xmlattributes.moc"
