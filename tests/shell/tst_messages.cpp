// What the user is shown keeps every character: a control character taken from a file is written
// as a visible escape, so that it neither cuts a message (a NUL) nor drives the terminal (an escape).
#include "shell/messages.h"

#include <QtTest>

using namespace orbqz;

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void controlCharactersShownAsEscapes_data();
    void controlCharactersShownAsEscapes();
};

void TestMessages::controlCharactersShownAsEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("NUL before the file's name") << QStringLiteral("valor \"1") + QChar(0) + QStringLiteral("2\" em /dados/a.xml")
                                                 << QStringLiteral("valor \"1\\02\" em /dados/a.xml");
    QTest::newRow("terminal escape") << QStringLiteral("a\x1B[2Jb") << QStringLiteral("a\\x1B[2Jb");
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x9B) + QStringLiteral("b") << QStringLiteral("a\\x9Bb");
    QTest::newRow("line breaks, tabs and accents kept") << QStringLiteral("Atenção!!!\r\tlinha\r\nfim")
                                                        << QStringLiteral("Atenção!!!\n\tlinha\nfim");
}

void TestMessages::controlCharactersShownAsEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(messageForDisplay(text), shown);
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
