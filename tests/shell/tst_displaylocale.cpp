/*
 * Checks that displayLocale turns the system locale into the one the windows use. C, POSIX and
 * pt_BR all give comma decimals, dot grouping and day/month/year dates, while en_US keeps its own
 * formats.
 */
#include "shell/displaylocale.h"

#include <QDate>
#include <QtTest>

using namespace orbqz;

class TestDisplayLocale : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void TestDisplayLocale::choice_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("shown"); // a figure and a date as the windows show them
    QTest::newRow("C") << "C" << "1.234,56 13/12/2026";
    QTest::newRow("POSIX") << "POSIX" << "1.234,56 13/12/2026";
    QTest::newRow("Brazil") << "pt_BR" << "1.234,56 13/12/2026";
    QTest::newRow("another locale stays") << "en_US" << "1,234.56 12/13/26";
}

void TestDisplayLocale::choice()
{
    QFETCH(QString, system);
    QFETCH(QString, shown);
    const QLocale locale = displayLocale(QLocale(system));
    // Joins a two-decimal figure and a short date with one space, so one string checks both
    // formats; the 13th of December keeps day and month apart.
    QCOMPARE(locale.toString(1234.56, 'f', 2) + u' ' + locale.toString(QDate(2026, 12, 13), QLocale::ShortFormat), shown);
}

QTEST_APPLESS_MAIN(TestDisplayLocale)
#include "tst_displaylocale.moc"
