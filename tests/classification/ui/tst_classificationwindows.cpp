/*
 * GUI tests that drive the revenue and expense classification windows over the database of a
 * TestInstallation. Each test seeds chart, entity and lines through the fixture helpers, then
 * opens an OpenWindow, which records messages and replaces the court-chart lookup dialog with a
 * scripted answer. The tests then send keys and clicks and check the mode, button states, editable
 * columns, cell colours, recorded messages and stored rows. The last test runs the automatic
 * classification in a window and through the command-line tool on two identical demo installations
 * and requires both to write the same codes.
 */
#include "classification/classificationdata.h"
#include "classification/ui/UDespesa.h"
#include "classification/ui/UReceita.h"
#include "shell/chartimport.h"
#include "shell/database.h"
#include "shell/messages.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/look.h"
#include "support/testinstallation.h"

#include "classification/classificationfixture.h"
#include "classification/ui/gridfixture.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;
using namespace orbqz::ui;

namespace {

// OpenWindow opens the revenue window for this value and the expense window for any other.
const QString kReceita = QStringLiteral("receita");

// Maps each chart group to its type; kChart lists the same groups as "group:account" entries.
QMap<QString, QString> chartTypes()
{
    return {{"101", "R"}, {"105", "V"}, {"106", "V"}, {"201", "D"}, {"203", "D"}, {"206", "V"}};
}

// Group 105 has two accounts, and 206:1.11 is the pair lookups() sets as its scripted answer.
const QStringList kChart = {"101:1.1.12.00.00", "105:6.00", "105:7.00", "106:1.10", "201:3.1.90.11.00", "206:1.11"};

// A window over a real database, with the lookup dialog replaced by a script.
struct OpenWindow {
    // Shared by data and window, so tests read every message either one raised.
    RecordedMessages messages;
    std::unique_ptr<ClassificationData> data;
    std::unique_ptr<ClassificationWindow> window;
    QStringList lookupFilters; // what each lookup was shown with
    // Returned by every scripted lookup unless a test replaces it before pressing a key.
    CourtChartLookup::Choice answer{QStringLiteral("105"), QStringLiteral("6.00")};

    // data is built first because the window is constructed over *data. The lookup runner is
    // installed before the window is shown, so every lookup records its filter and returns answer.
    // The lambda captures this, so the OpenWindow must stay where it was built.
    OpenWindow(Database &db, const QString &kind)
    {
        data = std::make_unique<ClassificationData>(db, messages);
        if (kind == kReceita)
            window = std::make_unique<TFrmReceita>(*data, messages);
        else
            window = std::make_unique<TFrmDespesa>(*data, messages);
        window->setLookupRunner([this](const QString &filter) {
            lookupFilters << filter;
            return std::optional<CourtChartLookup::Choice>(answer);
        });
        window->showWindow();
        window->resize(1300, 500);
        window->show();
    }
    // Chooses the line dataset by window objectName: FrmReceita gives Recdis and any other name
    // gives Desdis.
    Dataset &lines() const { return data->dataset(window->objectName() == QLatin1String("FrmReceita")
                                                      ? ClassificationData::Set::Recdis
                                                      : ClassificationData::Set::Desdis); }
    int column(const char *field) const { return window->model()->columnOf(QString::fromLatin1(field)); }
    QString shown(int row, const char *field) const
    {
        return window->model()->data(window->model()->index(row, column(field))).toString();
    }
    // Reads BackgroundRole as a QBrush and returns its colour, which is what threeColours
    // compares.
    QColor background(int row, const char *field) const
    {
        return window->model()->data(window->model()->index(row, column(field)), Qt::BackgroundRole).value<QBrush>().color();
    }
    // Keys go to the grid, where the F2 and F3 lookups are triggered.
    void key(int key) { QTest::keyClick(window->grid(), Qt::Key(key)); }
};

// One revenue and one expense line, classified or not as the case needs.
void addLines(Database &db, const QString &extra = QStringLiteral("N"), const QString &code = QString())
{
    addChart(db, kChart, chartTypes());
    addEntity(db, 1, QStringLiteral("1"), QStringLiteral("D"));
    RevenueRow revenue;
    // A null code keeps the default codre and catec, while an empty but non-null string stores an
    // empty code. The lookups case "expense F2, no category" relies on that difference.
    revenue.codre = code.isNull() ? QStringLiteral("1112.02.00") : code;
    revenue.tipo = QStringLiteral("ED");
    revenue.extra = extra;
    addRevenueLine(db, revenue);
    ExpenseRow expense;
    // The same code feeds both lines, so "3111.00.00" sets both codre and catec.
    expense.catec = code.isNull() ? QStringLiteral("3.1.90.11.00") : code;
    expense.funcao = QStringLiteral("04");
    expense.extra = extra;
    addExpenseLine(db, expense);
}

// The court codes of every line, "ficha balco|group|code", in FICHA order.
QStringList codesOf(Database &db, const QString &table)
{
    QStringList codes;
    // Ordered by FICHA so two databases can be compared list against list.
    const Dataset rows = db.select(QStringLiteral("SELECT FICHA, BALCO_ORB, GRUPO_ORB, COD_ORB FROM %1 ORDER BY FICHA").arg(table));
    // A non-const copy lets the cursor move. Each entry reads like "1 1.1.12.00.00|105|6.00".
    Dataset copy = rows;
    for (copy.first(); !copy.eof(); copy.next())
        codes << copy.asString(QStringLiteral("FICHA")) + QLatin1Char(' ') + copy.asString(QStringLiteral("BALCO_ORB")) + QLatin1Char('|')
                     + copy.asString(QStringLiteral("GRUPO_ORB")) + QLatin1Char('|') + copy.asString(QStringLiteral("COD_ORB"));
    return codes;
}

void importChart(TestInstallation &install)
{
    // Import messages go to a local recorder that is never read; only the result is checked.
    RecordedMessages quiet;
    QCOMPARE(ChartImport(install.db(), install.config(), quiet).import(), ChartImport::Result::Imported);
}

} // namespace

class TestClassificationWindows : public QObject {
    Q_OBJECT
private slots:
    void modeTable_data();
    void modeTable();
    void lookups_data();
    void lookups();
    void threeColours_data();
    void threeColours();
    void refusedRowStaysInEditMode();
    void lostConnectionOnSaveKeepsTheEdit();
    void automaticRunWritesWhatTheCommandLineWrites_data();
    void automaticRunWritesWhatTheCommandLineWrites();
};

void TestClassificationWindows::modeTable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("revenue") << kReceita;
    QTest::newRow("expense") << QStringLiteral("despesa");
}

void TestClassificationWindows::modeTable()
{
    QFETCH(QString, kind);
    TestInstallation install;
    addLines(install.db());
    OpenWindow w(install.db(), kind);
    ClassificationWindow &win = *w.window;
    const QStringList codeFields = {"BALCO_ORB", "GRUPO_ORB", "COD_ORB"};

    // Browse mode means Alterar and Automático enabled, Confirmar disabled, Fechar labelled
    // "Fecha&r", no editable column, and F2/F3 opening no lookup.
    const auto checkBrowse = [&] {
        QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
        QVERIFY(win.btnAlterar()->isEnabled());
        QVERIFY(win.btnAutomatico()->isEnabled());
        QVERIFY(!win.btnConfirmar()->isEnabled());
        QCOMPARE(win.btnFechar()->text(), QStringLiteral("Fecha&r"));
        QCOMPARE(editableFields(*w.window->model()), QStringList());
        w.key(Qt::Key_F2);
        w.key(Qt::Key_F3);
        QCOMPARE(w.lookupFilters.size(), 0); // ignored in browse mode
    };
    checkBrowse();

    // Alterar switches to edit: only the three court-code columns become editable, the dataset
    // enters edit state, and F3 opens exactly one lookup.
    QTest::mouseClick(win.btnAlterar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QVERIFY(!win.btnAlterar()->isEnabled());
    QVERIFY(!win.btnAutomatico()->isEnabled());
    QVERIFY(win.btnConfirmar()->isEnabled());
    QCOMPARE(win.btnFechar()->text(), QStringLiteral("Cancela&r"));
    QCOMPARE(editableFields(*w.window->model()), codeFields);
    QCOMPARE(w.lines().state(), Dataset::State::Edit);
    w.key(Qt::Key_F3);
    QCOMPARE(w.lookupFilters.size(), 1);

    // "Cancela&r" drops the lookup's values and goes back to browse mode.
    QTest::mouseClick(win.btnFechar(), Qt::LeftButton);
    // Cleared because checkBrowse expects zero lookups.
    w.lookupFilters.clear();
    checkBrowse();
    // The scripted answer was 105/6.00, yet after cancelling nothing is pending and the group cell
    // is empty again.
    QVERIFY(!w.lines().hasPendingChanges());
    QCOMPARE(w.shown(0, "GRUPO_ORB"), QString());

    // A double click enters edit mode; "&Confirmar" with nothing changed commits and returns.
    const QRect cell = win.grid()->visualRect(win.model()->index(0, 0));
    // A click followed by a double click at the centre of row 0's first cell.
    QTest::mouseClick(win.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    checkBrowse();
    // On failure, prints the recorded texts joined by "|".
    QVERIFY2(w.messages.entries().empty(), qPrintable(w.messages.texts().join(QLatin1Char('|'))));
    // Confirming must leave no transaction open.
    QVERIFY(!install.db().inTransaction());
}

void TestClassificationWindows::lookups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("code"); // CODRE or CATEC
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("filter"); // null: no dialog
    // A null filter means no dialog is expected; an empty string means a dialog over the whole
    // chart.
    const QString notShown;
    QTest::newRow("revenue F2, extra-budget line") << kReceita << "S" << QString() << int(Qt::Key_F2) << notShown;
    QTest::newRow("revenue F2") << kReceita << "N" << QString() << int(Qt::Key_F2) << "TIPO = 'R' AND CODTIPO = 101";
    QTest::newRow("revenue F2, no filter applies: whole chart") << kReceita << "N" << "3111.00.00" << int(Qt::Key_F2) << "";
    // F3 on an extra-budget revenue line is still offered, narrowed to group 105.
    QTest::newRow("revenue F3, extra-budget line")
        << kReceita << "S" << QString() << int(Qt::Key_F3) << "TIPO = 'V' AND CODTIPO = '105'";
    QTest::newRow("expense F2, extra-budget line") << "despesa" << "S" << QString() << int(Qt::Key_F2) << notShown;
    QTest::newRow("expense F2, no category") << "despesa" << "N" << "" << int(Qt::Key_F2) << notShown;
    QTest::newRow("expense F2") << "despesa" << "N" << QString() << int(Qt::Key_F2) << "TIPO = 'D' AND CODTIPO = '201'";
    // F3 on an expense line is offered even when extra is "S", unlike F2.
    QTest::newRow("expense F3") << "despesa" << "S" << QString() << int(Qt::Key_F3)
                                << "TIPO = 'V' AND CODTIPO <> '105' AND CODTIPO <> '106'";
}

void TestClassificationWindows::lookups()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(QString, code);
    QFETCH(int, key);
    QFETCH(QString, filter);
    TestInstallation install;
    addLines(install.db(), extra, code);
    OpenWindow w(install.db(), kind);
    w.window->enterEditMode();
    // The line is put back in browse state so the test can see the lookup return it to edit state.
    w.lines().cancel(); // the line leaves edit state: the lookup puts it back
    w.answer = {QStringLiteral("206"), QStringLiteral("1.11")};
    w.key(key);
    // With no dialog, nothing changes: no filter recorded, no pending edit, and still browse
    // state.
    if (filter.isNull()) {
        QCOMPARE(w.lookupFilters, QStringList());
        QVERIFY(!w.lines().hasPendingChanges());
        QCOMPARE(w.lines().state(), Dataset::State::Browse);
        return;
    }
    QCOMPARE(w.lookupFilters, QStringList{filter});
    QCOMPARE(w.lines().state(), Dataset::State::Edit);
    // F2 writes the chosen code into BALCO_ORB and leaves the group empty; F3 writes group and
    // code and leaves the account empty.
    if (key == Qt::Key_F2) {
        QCOMPARE(w.shown(0, "BALCO_ORB"), QStringLiteral("1.11"));
        QCOMPARE(w.shown(0, "GRUPO_ORB"), QString());
    } else {
        QCOMPARE(w.shown(0, "GRUPO_ORB"), QStringLiteral("206"));
        QCOMPARE(w.shown(0, "COD_ORB"), QStringLiteral("1.11"));
        QCOMPARE(w.shown(0, "BALCO_ORB"), QString());
    }
}

// Valid (the row's own colour), empty (grey) and not allowed (red), read through the model's roles.
void TestClassificationWindows::threeColours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QStringList>("codes"); // balco, group, code
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("expected");
    // For row 0, the valid colour expected is colors::gridOdd.
    const QColor valid = colors::gridOdd, grey = colors::gridEmptyCode, red = colors::gridRefusedCode;
    QTest::newRow("revenue account valid") << kReceita << "" << QStringList{"1.1.12.00.00", "", ""} << "BALCO_ORB" << valid;
    // A single space counts as empty, giving grey.
    QTest::newRow("revenue account empty") << kReceita << "" << QStringList{" ", "", ""} << "BALCO_ORB" << grey;
    // 9.9.99 is not in kChart, so a hand-typed value shows red.
    QTest::newRow("revenue account unknown, typed by hand")
        << kReceita << "" << QStringList{"9.9.99", "", ""} << "BALCO_ORB" << red;
    QTest::newRow("revenue source valid") << kReceita << "" << QStringList{"", "105", "6.00"} << "COD_ORB" << valid;
    // 106/1.10 on an ED line is red, matching the revenue verdicts.
    QTest::newRow("revenue group of another kind") << kReceita << "" << QStringList{"", "106", "1.10"} << "GRUPO_ORB" << red;
    QTest::newRow("expense account valid")
        << "despesa" << "04" << QStringList{"3.1.90.11.00", "", ""} << "BALCO_ORB" << valid;
    // An empty group is grey for function 04 and red for 12; an empty source is red for 10.
    QTest::newRow("expense empty group, function 04") << "despesa" << "04" << QStringList{"", "", ""} << "GRUPO_ORB" << grey;
    QTest::newRow("expense empty group, function 12") << "despesa" << "12" << QStringList{"", "", ""} << "GRUPO_ORB" << red;
    QTest::newRow("expense empty source, function 10") << "despesa" << "10" << QStringList{"", "", ""} << "COD_ORB" << red;
}

void TestClassificationWindows::threeColours()
{
    QFETCH(QString, kind);
    QFETCH(QString, funcao);
    QFETCH(QStringList, codes);
    QFETCH(QString, field);
    QFETCH(QColor, expected);
    TestInstallation install;
    Database &db = install.db();
    addChart(db, kChart, chartTypes());
    addEntity(db, 1, QStringLiteral("1"), QStringLiteral("D"));
    if (kind == kReceita) {
        RevenueRow r;
        r.codre = QStringLiteral("1112.02.00");
        r.tipo = QStringLiteral("ED");
        r.balcoOrb = codes.at(0);
        r.grupoOrb = codes.at(1);
        r.codOrb = codes.at(2);
        addRevenueLine(db, r);
    } else {
        ExpenseRow e;
        e.catec = QStringLiteral("3.1.90.11.00");
        e.funcao = funcao;
        e.balcoOrb = codes.at(0);
        e.grupoOrb = codes.at(1);
        e.codOrb = codes.at(2);
        addExpenseLine(db, e);
    }
    // The window opens after the row is stored, so the colour reflects the loaded line.
    OpenWindow w(db, kind);
    QCOMPARE(w.background(0, qPrintable(field)), expected);
}

void TestClassificationWindows::refusedRowStaysInEditMode()
{
    TestInstallation install;
    Database &db = install.db();
    addChart(db, kChart, chartTypes());
    addEntity(db, 1, QStringLiteral("1"), QStringLiteral("D"));
    for (int ficha = 1; ficha <= 2; ++ficha) {
        RevenueRow r;
        r.ficha = ficha;
        r.codre = QStringLiteral("1112.02.00");
        addRevenueLine(db, r);
    }
    // Makes the database refuse any RECDIS update that sets COD_ORB to 'X'.
    refuseUpdatesWhen(db, QStringLiteral("RECDIS"), QStringLiteral("NEW.COD_ORB = 'X'"));
    OpenWindow w(db, kReceita);
    ClassificationWindow &win = *w.window;
    win.enterEditMode();
    DatasetTableModel &model = *win.model();
    // Row 0 gets an acceptable edit and row 1 the refused one, so the save can be checked as all
    // or nothing.
    QVERIFY(model.setData(model.index(0, w.column("BALCO_ORB")), QStringLiteral("1.1.12.00.00")));
    QVERIFY(model.setData(model.index(1, w.column("COD_ORB")), QStringLiteral("X")));

    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QVERIFY(win.btnConfirmar()->isEnabled());
    QCOMPARE(win.btnFechar()->text(), QStringLiteral("Cancela&r"));
    // One "Erro" message that names Ficha 2, the row that was refused.
    QCOMPARE(w.messages.entries().size(), size_t(1));
    QCOMPARE(w.messages.entries().front().caption, QStringLiteral("Erro"));
    QVERIFY(w.messages.texts().front().startsWith(QStringLiteral("Erro ao Gravar os Dados!!!")));
    QVERIFY(w.messages.texts().front().contains(QStringLiteral("Ficha 2: ")));
    // Both edits are kept, nothing was written.
    QCOMPARE(w.shown(1, "COD_ORB"), QStringLiteral("X"));
    QCOMPARE(w.shown(0, "BALCO_ORB"), QStringLiteral("1.1.12.00.00"));
    // Ficha 1's edit was not written either, and no transaction is left open.
    QCOMPARE(columnOf(db, QStringLiteral("SELECT BALCO_ORB FROM RECDIS WHERE FICHA = ?"), 1), QString());
    QVERIFY(!db.inTransaction());

    // Corrected, the same edits are saved and the window goes back to browse mode.
    QVERIFY(model.setData(model.index(1, w.column("COD_ORB")), QStringLiteral("6.00")));
    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
    QCOMPARE(columnOf(db, QStringLiteral("SELECT BALCO_ORB FROM RECDIS WHERE FICHA = ?"), 1), QStringLiteral("1.1.12.00.00"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT COD_ORB FROM RECDIS WHERE FICHA = ?"), 2), QStringLiteral("6.00"));
}

void TestClassificationWindows::lostConnectionOnSaveKeepsTheEdit()
{
    TestInstallation install;
    addLines(install.db());
    OpenWindow w(install.db(), kReceita);
    ClassificationWindow &win = *w.window;
    win.enterEditMode();
    QVERIFY(win.model()->setData(win.model()->index(0, w.column("BALCO_ORB")), QStringLiteral("1.1.12.00.00")));
    // With the connection closed, saving fails; the window must stay in edit mode with the edit
    // still pending.
    install.db().close(); // the connection is gone when the user saves

    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QCOMPARE(w.messages.entries().size(), size_t(1));
    QCOMPARE(w.messages.entries().front().caption, QStringLiteral("Erro"));
    // The message text begins with the heading followed by two carriage returns.
    QVERIFY(w.messages.texts().front().startsWith(QStringLiteral("Erro ao Gravar os Dados!!!\r\r")));
    QCOMPARE(w.shown(0, "BALCO_ORB"), QStringLiteral("1.1.12.00.00"));
    QVERIFY(w.lines().hasPendingChanges());
}

void TestClassificationWindows::automaticRunWritesWhatTheCommandLineWrites_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("entity");
    // Entity 0 runs over all entities and adds no --entity option.
    QTest::newRow("revenue, all entities") << kReceita << 0;
    QTest::newRow("expense, entity 1") << QStringLiteral("despesa") << 1;
}

void TestClassificationWindows::automaticRunWritesWhatTheCommandLineWrites()
{
    QFETCH(QString, kind);
    QFETCH(int, entity);
    const QString table = kind == kReceita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
    // Two installations with the same demo content, one classified by the window and one by the
    // command line.
    TestInstallation byWindow(TestInstallation::Content::SmallDemo);
    TestInstallation byCli(TestInstallation::Content::SmallDemo);
    importChart(byWindow);
    importChart(byCli);
    byCli.closeDb(); // the command line takes the database file
    // Taken before the run so the test can require that the window changed something.
    const QStringList before = codesOf(byWindow.db(), table);

    {
        OpenWindow w(byWindow.db(), kind);
        ClassificationWindow &win = *w.window;
        if (entity != 0) {
            // Entity numbers are zero-padded to four digits, e.g. 1 becomes "0001 - "; the test
            // requires an index above 0.
            const int index = win.cbEntidade()->findText(QStringLiteral("%1 - ").arg(entity, 4, 10, QLatin1Char('0')), Qt::MatchStartsWith);
            QVERIFY(index > 0);
            win.cbEntidade()->setCurrentIndex(index);
            // pickEntity is called directly after setting the index.
            win.pickEntity(index);
        }
        // A click that comes while the run lets the gauge draw is refused, not kept for later.
        bool clickedDuringRun = false;
        QSignalSpy clicks(win.btnAlterar(), &QPushButton::clicked);
        // The zero-delay timer fires on the first event processing, which comes while runAutomatic
        // runs. The click must not produce a clicked signal, either then or after the
        // processEvents that follows.
        QTimer::singleShot(0, &win, [&] {
            clickedDuringRun = true;
            QTest::mouseClick(win.btnAlterar(), Qt::LeftButton);
        });
        win.runAutomatic();
        QCoreApplication::processEvents();
        QVERIFY(clickedDuringRun);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
        // Exactly two messages, the success notice and then the warning to review the results.
        QCOMPARE(w.messages.texts(),
                 (QStringList{QStringLiteral("Classificação efetuada com Sucesso!!!"),
                              QStringLiteral("A Classificação Automática é apenas auxiliar, sendo assim, o responsável DEVERÁ "
                                             "conferir todas as classificações efetuadas, bem como as classificações que o "
                                             "sistema não efetuou automáticamente!!!")}));
        QVERIFY(!w.lines().hasPendingChanges());
        // After the run, the cursor is back on the first record.
        QCOMPARE(w.lines().recNo(), 1);
    }
    const QStringList afterWindow = codesOf(byWindow.db(), table);
    QVERIFY(afterWindow != before);

    QProcess cli;
    QStringList args{QStringLiteral("classify"), kind == kReceita ? QStringLiteral("revenue") : QStringLiteral("expense"),
                     QStringLiteral("--config"), byCli.configPath()};
    if (entity != 0)
        args << QStringLiteral("--entity") << QString::number(entity);
    // ORBQZ_CLI names the tool's executable. The test waits up to 120000 ms, or two minutes, and
    // on a nonzero exit prints the tool's stderr.
    cli.start(QStringLiteral(ORBQZ_CLI), args);
    QVERIFY(cli.waitForFinished(120000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    // The window's result must equal the command line's, entry by entry in FICHA order.
    QCOMPARE(afterWindow, codesOf(byCli.db(), table));
}

// Builds a full application object, which the windows need.
QTEST_MAIN(TestClassificationWindows)
#include "tst_classificationwindows.moc"
