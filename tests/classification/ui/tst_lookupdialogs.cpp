/*
 * Drives the chart-of-accounts lookup (TFrmPesPlano) and the category lookup (TFrmPesCatec)
 * through their widgets against a fresh TestInstallation database. The tests check which rows each
 * dialog lists, what it hands back when confirmed, and where the chart lookup opens. Each test
 * builds its own installation and seeds it, through addChartRows or direct inserts, so no rows
 * carry over from one test to the next. Searches go through search(), which checks a radio button,
 * fills the search field and presses Enter; listed() turns the dialog's model into "group:account"
 * strings for comparison. RecordedMessages collects what a dialog would show, so a test can
 * require that no message appeared, or exactly one error.
 */
#include "classification/ui/UPesPlano.h"
#include "classification/ui/UPesCatec.h"
#include "shell/database.h"
#include "shell/messages.h"
#include "shell/ui/datasetgrid.h"
#include "support/testinstallation.h"

#include "classification/classificationfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;
using namespace orbqz::ui;

namespace {

// The rows the dialog lists, as "group:account".
QStringList listed(const DatasetTableModel &model)
{
    // Column 0 is read as the group and column 2 as the account; column 1 takes no part in the
    // comparison.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.data(model.index(r, 0)).toString() + QLatin1Char(':') + model.data(model.index(r, 2)).toString();
    return rows;
}

void addChartRows(Database &db)
{
    // Seven chart rows in four groups; the second list pairs each group with the TIPO that caller
    // filters test. The "TIPO = 'V'" row bears this out by listing only groups 009 and 105.
    addChart(db,
             {"101:1.1.00.00.00", "101:1.1.12.00.00", "101:1.2.00.00.00", "102:1.1.99.00.00", "009:1.10",
              "105:6.00", "105:7.00"},
             {{"101", "R"}, {"102", "R"}, {"009", "V"}, {"105", "V"}});
    // This account's name carries both a quote and a percent sign, for the rows that search for
    // d'água and 50%.
    addChartAccount(db, QStringLiteral("009"), QStringLiteral("1.20"), QStringLiteral("Conta d'água 50%"));
}

void search(TFrmPesPlano &dialog, int radio, const QString &text)
{
    // The radio index picks what is searched. As the data rows use them, 0 searches the group, 1
    // the account code and 2 the account name.
    dialog.radioButtons().at(radio)->setChecked(true);
    dialog.edtPesquisa()->setText(text);
    QTest::keyClick(dialog.edtPesquisa(), Qt::Key_Return); // Enter in the field searches
}

} // namespace

class TestLookupDialogs : public QObject {
    Q_OBJECT
private slots:
    void callerFilterStaysOverEverySearch_data();
    void callerFilterStaysOverEverySearch();
    void invalidSearchShowsTheErrorAndAnEmptyList();
    void doubleClickOrEnterConfirmsTheRow();
    void categoryLookup();
    void chartLookupOpensInTheMiddleOfTheScreen();
};

void TestLookupDialogs::callerFilterStaysOverEverySearch_data()
{
    // callerFilter is set before the first listing, radio and text make the user's search, and
    // expected is the whole list afterwards in its displayed order.
    QTest::addColumn<QString>("callerFilter");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Under TIPO = 'R' AND CODTIPO = 101, the code search 1.1 keeps only the two 101 accounts
    // starting with 1.1. Row 102:1.1.99.00.00 matches the text, but the filter excludes it.
    QTest::newRow("Código within the caller's group")
        << "TIPO = 'R' AND CODTIPO = 101" << 1 << "1.1" << QStringList{"101:1.1.00.00.00", "101:1.1.12.00.00"};
    // Group 105 exists, but the filter allows only 009, so the list is empty. No message is
    // expected for this either.
    QTest::newRow("Grupo outside the caller's group") << "CODTIPO = '009'" << 0 << "105" << QStringList{};
    // Blank text still lists every row the filter lets through: both V groups, 009 before 105.
    QTest::newRow("blank text: whole chart under the filter")
        << "TIPO = 'V'" << 2 << "   " << QStringList{"009:1.10", "009:1.20", "105:6.00", "105:7.00"};
    QTest::newRow("a quote is searched as typed") << QString() << 2 << "d'água" << QStringList{"009:1.20"};
    // Only the 1.20 account's name contains 50, so its row is the one result, with % kept as a
    // LIKE wildcard.
    QTest::newRow("LIKE wildcards keep their meaning") << QString() << 2 << "50%" << QStringList{"009:1.20"};
    // The text 10 begins 101, 102 and 105 but equals none of them, so the group search finds
    // nothing.
    QTest::newRow("Grupo is exact, not a prefix") << QString() << 0 << "10" << QStringList{};
}

void TestLookupDialogs::callerFilterStaysOverEverySearch()
{
    QFETCH(QString, callerFilter);
    QFETCH(int, radio);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestInstallation install;
    addChartRows(install.db());
    RecordedMessages messages;
    TFrmPesPlano dialog(install.db(), messages);
    dialog.setCallerFilter(callerFilter);
    dialog.show(); // the whole chart, under the caller's filter
    // The user's search replaces the first listing, and the caller's filter must still apply to
    // the new one.
    search(dialog, radio, text);
    QCOMPARE(listed(*dialog.model()), expected);
    // Any recorded message fails the row, and the joined texts are printed with the failure.
    QVERIFY2(messages.entries().empty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
}

void TestLookupDialogs::invalidSearchShowsTheErrorAndAnEmptyList()
{
    TestInstallation install;
    addChartRows(install.db());
    RecordedMessages messages;
    TFrmPesPlano dialog(install.db(), messages);
    dialog.show();
    // The list is non-empty before the search, so the zero count afterwards shows that the failed
    // search emptied it.
    QVERIFY(dialog.model()->rowCount() > 0);
    // Longer than any text the statement takes: the server refuses it.
    dialog.radioButtons().at(0)->setChecked(true);
    dialog.edtPesquisa()->setText(QString(1200, QLatin1Char('9')));
    // The search button is used here rather than Enter, and it runs the same search.
    QTest::mouseClick(dialog.btnLocalizar(), Qt::LeftButton);
    // Exactly one message, captioned Erro and carrying some text; the dialog is still open after
    // it.
    QCOMPARE(messages.entries().size(), size_t(1));
    QCOMPARE(messages.entries().front().caption, QStringLiteral("Erro"));
    QVERIFY(!messages.entries().front().text.isEmpty());
    QCOMPARE(dialog.model()->rowCount(), 0);
    QVERIFY(dialog.isVisible());
    // Confirmed on the empty list, it hands back empty values.
    QTest::mouseClick(dialog.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.choice().group, QString());
    QCOMPARE(dialog.choice().account, QString());
}

void TestLookupDialogs::doubleClickOrEnterConfirmsTheRow()
{
    TestInstallation install;
    addChartRows(install.db());
    RecordedMessages messages;
    TFrmPesPlano dialog(install.db(), messages);
    dialog.setCallerFilter(QStringLiteral("TIPO = 'V'"));
    // Gives the grid a fixed size, so the third row lies within it for visualRect and the clicks.
    dialog.resize(800, 400);
    dialog.show();
    // Waits until the window is exposed, so visualRect and the mouse positions reflect real
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Under TIPO = 'V' the rows are 009:1.10, 009:1.20, 105:6.00 and 105:7.00, so row 2 is
    // 105:6.00.
    const QModelIndex third = dialog.model()->index(2, 2);
    const QPoint at = dialog.grid()->visualRect(third).center();
    // The single click makes the cell current; the double click then confirms it and closes the
    // dialog as Accepted.
    QTest::mouseClick(dialog.grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dialog.grid()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.choice().group, QStringLiteral("105"));
    QCOMPARE(dialog.choice().account, QStringLiteral("6.00"));

    // From the keyboard: down to the second row, Enter.
    TFrmPesPlano again(install.db(), messages);
    again.setCallerFilter(QStringLiteral("TIPO = 'V'"));
    again.show();
    again.grid()->setFocus();
    // Down moves from the first row to the second, 009:1.20, and Enter confirms it.
    QTest::keyClick(again.grid(), Qt::Key_Down);
    QTest::keyClick(again.grid(), Qt::Key_Return);
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(again.choice().account, QStringLiteral("1.20"));
}

void TestLookupDialogs::categoryLookup()
{
    TestInstallation install;
    Database &db = install.db();
    const QStringList names = {"Vencimentos", "Obrigações Patronais", "Material de Consumo"};
    const QStringList codes = {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.30.00"};
    for (int i = 0; i < codes.size(); ++i) {
        // Splits a code such as 3.1.90.13.00 into its five parts: 3, 1, 90, 13 and 00. These go
        // into CATEGORIA, GRUPO, MODALIDADE, ELEMENTO and DESDOBRO, alongside the name and the
        // whole code.
        const QStringList p = codes.at(i).split(QLatin1Char('.'));
        db.execute(QStringLiteral("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, CATEC)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {p.at(0), p.at(1), p.at(2), p.at(3), p.at(4), names.at(i), codes.at(i)});
    }
    RecordedMessages messages;
    TFrmPesCatec dialog(db, messages);
    dialog.reopen();
    // positionOn makes the matching code the current row; the second insert lands on row 1.
    dialog.positionOn(QStringLiteral("3.1.90.13.00"));
    QCOMPARE(dialog.choice(), QStringLiteral("3.1.90.13.00"));
    QCOMPARE(dialog.grid()->currentIndex().row(), 1);
    // An unknown code moves the choice back to the first row, 3.1.90.11.00, rather than leaving it
    // on row 1.
    dialog.positionOn(QStringLiteral("9.9.99.99.99"));
    QCOMPARE(dialog.choice(), QStringLiteral("3.1.90.11.00"));
    dialog.show();
    // Radio 1 searches the name. The padded text " Consumo " is typed key by key and must still
    // find exactly one row.
    dialog.radioButtons().at(1)->setChecked(true);
    QTest::keyClicks(dialog.edtPesquisa(), QStringLiteral(" Consumo "));
    QTest::keyClick(dialog.edtPesquisa(), Qt::Key_Return);
    QCOMPARE(dialog.model()->rowCount(), 1);
    // With a single row left, choice() returns that row's code.
    QCOMPARE(dialog.choice(), QStringLiteral("3.3.90.30.00"));
    QVERIFY(messages.entries().empty());
}

void TestLookupDialogs::chartLookupOpensInTheMiddleOfTheScreen()
{
    TestInstallation install;
    RecordedMessages messages;
    QWidget caller;
    caller.setGeometry(10, 10, 200, 150); // a caller in a corner: the lookup must not open over it
    caller.show();
    // The caller in the corner is the dialog's parent, yet the dialog must be centred on the
    // screen.
    TFrmPesPlano dialog(install.db(), messages, &caller);
    dialog.show();
    // The dialog's frame centre must lie within 2 pixels, measured as a Manhattan distance, of the
    // screen centre; the printed values help when it does not.
    const QPoint middle = dialog.screen()->geometry().center();
    QVERIFY2((dialog.frameGeometry().center() - middle).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2").arg(dialog.frameGeometry().center().x()).arg(dialog.frameGeometry().center().y())));
}

QTEST_MAIN(TestLookupDialogs)
#include "tst_lookupdialogs.moc"
