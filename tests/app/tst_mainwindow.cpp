/*
 * Exercises the main frame TFrmPrincipalXMLQZ and its helpers as Qt Test slots. It covers the
 * start-up outcomes, the single maximised work window in the MDI area, the grouped button bar, the
 * caption and version panes, the wait box and the focus highlighter. RecordedMessages collects
 * every dialog the code raises and answers scripted questions, so each test reads back what the
 * user would have seen. StartedProgram builds a frame that has passed start-up, which must happen
 * before buttons open windows, with the chart-import question answered in advance. Table-driven
 * tests pair a _data slot with the slot of the same name.
 */
#include "shell/UDataModule.h"
#include "shell/error.h"
#include "shell/ui/UAguardeVista.h"
#include "shell/ui/waitboxrun.h"
#include "app/UPrincipalXMLQZ.h"
#include "shell/ui/look.h"
#include "shell/ui/UPackageInfo.h"
#include "shell/ui/groupbar.h"
#include "support/testinstallation.h"
#include "demo/localinstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orbqz;
using namespace orbqz::ui;
using orbqz::test::TestInstallation;

namespace {

// A started main window on a real installation with the identification file in place; the chart
// offer has been declined.
struct StartedProgram {
    // Declared first so it is built before, and destroyed after, the TDM and window that use its
    // configuration; members are destroyed in reverse order, so the window goes before messages
    // and dm.
    TestInstallation installation;
    std::unique_ptr<TDM> dm;
    RecordedMessages messages;
    std::unique_ptr<TFrmPrincipalXMLQZ> window;

    StartedProgram()
    {
        // Start-up stops when this file is missing from the table definition directory, so
        // creating it empty is enough to get past that step.
        QFile id(installation.tabdefDir() + QStringLiteral("ID_ORBQZ.XML"));
        if (!id.open(QIODevice::WriteOnly))
            qFatal("cannot write the identification file");
        id.close();
        dm = std::make_unique<TDM>(installation.config());
        window = std::make_unique<TFrmPrincipalXMLQZ>(*dm, messages);
        // Scripted before startUp because start-up asks whether to import the chart when the chart
        // tables are empty; false declines.
        messages.scriptAnswers({false});
        // qFatal aborts the whole test run; the recorded messages joined by " | " show which step
        // stopped start-up.
        if (window->startUp() != TFrmPrincipalXMLQZ::StartUp::Ready)
            qFatal("start-up failed: %s", qPrintable(messages.texts().join(QLatin1String(" | "))));
        // Shown so that isVisible() can be true for the bar's buttons, which the group test relies
        // on; the fixed size gives the frame a definite layout.
        window->resize(1366, 768);
        window->show();
        // Drops the chart question so each test starts with an empty message list.
        messages.clear();
    }
};

// Counts top-level TfrmAguardeVista widgets whether visible or not, so tests can tell that no wait
// box outlived the operation that showed it.
int waitBoxesOnScreen()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAguardeVista *>(w))
            ++n;
    return n;
}

} // namespace

// QTest runs each private slot in declaration order; a slot with a _data partner runs once per row
// added there.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpStopsAtFatalSteps_data();
    void startUpStopsAtFatalSteps();
    void startUpShowsYearAndOffersChart();
    void exitClosesWorkWindowFirstThenAsks();
    void openingReplacesTheWorkWindow();
    void failingWorkWindowLeavesFrameUsable();
    void classificationButtonsOpenFreshWindows();
    void commitmentButtonsOpenTheirWindows_data();
    void commitmentButtonsOpenTheirWindows();
    void openByNameClicksItsButton_data();
    void openByNameClicksItsButton();
    void openAfterStartUp();
    void groupsAreExclusive();
    void captionRule_data();
    void captionRule();
    void versionPane();
    void designParameter_data();
    void designParameter();
    void waitBoxGauge();
    void focusHighlight_data();
    void focusHighlight();
};

// --------------------------------------------------------------------------------------- start-up

void TestMainWindow::startUpStopsAtFatalSteps_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("withReason"); // the message, then a blank line and the reason
    // The connection step fails first; the text after the blank line is the underlying reason,
    // which is not fixed here, so only the prefix is compared.
    QTest::newRow("database unreachable")
        << false << int(TFrmPrincipalXMLQZ::StartUp::ConnectionFailed) << QStringLiteral("Erro")
        << QStringLiteral("Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!") << true;
    // A database exists but ID_ORBQZ.XML does not, so start-up gets past the connection and stops
    // at the identification check; the message is compared whole.
    QTest::newRow("identification file missing")
        << true << int(TFrmPrincipalXMLQZ::StartUp::IdentificationMissing) << QStringLiteral("Atenção")
        << QStringLiteral("O Arquivo \"ID_ORBQZ.XML\" não foi Encontrado, atualize o Definição de Tabelas!!!"
                          "\r\rO Aplicativo será Finalizado...") << false;
}

void TestMainWindow::startUpStopsAtFatalSteps()
{
    QFETCH(bool, withDatabase);
    QFETCH(int, expected);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(bool, withReason);

    // Without a database: a complete layout whose database file was never created.
    QTemporaryDir bare;
    // Held by pointer so that only the database row builds a TestInstallation.
    std::unique_ptr<TestInstallation> installation;
    Config config;
    if (withDatabase) {
        installation = std::make_unique<TestInstallation>();
        config = installation->config();
    } else {
        // layout ends with this branch, but config was assigned by value and outlives it; bare
        // keeps the directory alive for the whole test.
        LocalInstallation layout(bare.path(), 2024);
        layout.create();
        config = layout.config();
    }
    TDM dm(config);
    RecordedMessages messages;
    TFrmPrincipalXMLQZ window(dm, messages);
    // Records applicationEndRequested emissions; a fatal step must emit it exactly once with a
    // non-zero first argument.
    QSignalSpy ended(&window, &TFrmPrincipalXMLQZ::applicationEndRequested);

    QCOMPARE(int(window.startUp()), expected);
    QCOMPARE(messages.entries().size(), size_t(1));
    QCOMPARE(messages.entries().front().caption, caption);
    const QString said = messages.entries().front().text;
    // For the database row the reason must be non-empty: the text has to be longer than the
    // message plus the two "\r" separators.
    if (withReason)
        QVERIFY2(said.startsWith(message + QStringLiteral("\r\r")) && said.size() > message.size() + 2, qPrintable(said));
    else
        QCOMPARE(said, message);
    QCOMPARE(ended.size(), 1);
    // The signal's first argument is read as an int; fatal steps send a non-zero value, while the
    // confirmed exit in exitClosesWorkWindowFirstThenAsks expects 0.
    QVERIFY(ended.front().front().toInt() != 0);
    QCOMPARE(window.exercPane()->text(), QString()); // start-up went no further
}

void TestMainWindow::startUpShowsYearAndOffersChart()
{
    TestInstallation installation;
    // The identification file is found whatever the case of its name.
    QFile id(installation.tabdefDir() + QStringLiteral("id_orbqz.xml"));
    QVERIFY(id.open(QIODevice::WriteOnly));
    id.close();
    TDM dm(installation.config());
    RecordedMessages messages;
    // Scripted before the frame is built; false declines the import question that empty chart
    // tables trigger.
    messages.scriptAnswers({false});
    TFrmPrincipalXMLQZ window(dm, messages);
    QSignalSpy ended(&window, &TFrmPrincipalXMLQZ::applicationEndRequested);

    QCOMPARE(window.startUp(), TFrmPrincipalXMLQZ::StartUp::Ready);
    // The year pane holds "Ex: " followed by the installation year once start-up returns Ready.
    QCOMPARE(window.exercPane()->text(), QStringLiteral("Ex: %1").arg(installation.year()));
    // Empty chart tables: the import is offered (and declined here).
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Deseja atualizar o Plano de Contas do ORB/QZ?")});
    QVERIFY(messages.entries().front().question);
    QCOMPARE(ended.size(), 0);
    // With the import declined, no wait box is left among the top-level widgets.
    QCOMPARE(waitBoxesOnScreen(), 0);
}

// --------------------------------------------------------------------------------------- work windows

void TestMainWindow::exitClosesWorkWindowFirstThenAsks()
{
    StartedProgram program;
    TFrmPrincipalXMLQZ &window = *program.window;
    QSignalSpy ended(&window, &TFrmPrincipalXMLQZ::applicationEndRequested);
    // QPointer becomes null when its widget is deleted, which is how these tests see a work window
    // being closed.
    QPointer<QWidget> work;
    // openWorkWindow takes a factory that builds the widget and returns whether a window was
    // opened.
    QVERIFY(window.openWorkWindow([&work] { return work = new QWidget; }));
    QVERIFY(work);

    // First press: only the work window goes.
    window.exitAction();
    QVERIFY(!work);
    QVERIFY(!window.workWindow());
    // No question was raised, so the scripted answer is still unused.
    QVERIFY(program.messages.entries().empty());
    QCOMPARE(ended.size(), 0);

    // Second press: the question; No keeps the program.
    program.messages.scriptAnswers({false});
    window.exitAction();
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Deseja Finalizar o Módulo Gerador XML?")});
    QCOMPARE(program.messages.entries().front().caption, QStringLiteral("Atenção"));
    QVERIFY(program.messages.entries().front().question);
    QCOMPARE(ended.size(), 0);

    // Yes ends it.
    program.messages.scriptAnswers({true});
    window.exitAction();
    QCOMPARE(ended.size(), 1);
    // A confirmed exit sends 0, unlike the fatal start-up steps.
    QCOMPARE(ended.front().front().toInt(), 0);
}

void TestMainWindow::openingReplacesTheWorkWindow()
{
    StartedProgram program;
    TFrmPrincipalXMLQZ &window = *program.window;
    QPointer<QWidget> first;
    QPointer<QWidget> second;
    QVERIFY(window.openWorkWindow([&first] { return first = new QWidget; }));
    QVERIFY(window.openWorkWindow([&second] { return second = new QWidget; }));
    // Opening a second window deletes the first, so the MDI area holds one subwindow, shown
    // maximised.
    QVERIFY(!first);
    QVERIFY(second);
    QCOMPARE(window.workWindow(), second.data());
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QVERIFY(window.mdiArea()->subWindowList().front()->isMaximized());
    // After the swap no wait box remains and repaints of the MDI area are enabled again.
    QCOMPARE(waitBoxesOnScreen(), 0);
    QVERIFY(window.mdiArea()->updatesEnabled());

    // The generator's button builds a new window each time.
    QAbstractButton *generator = window.button(QStringLiteral("btngerador"));
    generator->click();
    QPointer<QWidget> generatorWindow = window.workWindow();
    QVERIFY(generatorWindow);
    QVERIFY(!second);
    QCOMPARE(generatorWindow->windowTitle(), QStringLiteral("Gerador XML"));
    generator->click();
    // Clicking the same button again deletes the generator window and builds a new instance
    // instead of reusing it.
    QVERIFY(!generatorWindow);
    QVERIFY(window.workWindow());
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::failingWorkWindowLeavesFrameUsable()
{
    StartedProgram program;
    TFrmPrincipalXMLQZ &window = *program.window;
    QPointer<QWidget> open;
    QVERIFY(window.openWorkWindow([&open] { return open = new QWidget; }));
    // The factory throws Error; openWorkWindow shows the error text as a message and returns false
    // instead of letting the exception escape.
    QVERIFY(!window.openWorkWindow([]() -> QWidget * { throw Error(QStringLiteral("tabela danificada")); }));
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("tabela danificada")});
    QVERIFY(!open); // the open window was closed before the new one was built
    QCOMPARE(waitBoxesOnScreen(), 0);
    // Even after a failed build, the wait box is gone and the MDI area repaints.
    QVERIFY(window.mdiArea()->updatesEnabled());
    // The frame still opens windows.
    QVERIFY(window.openWorkWindow([] { return new QWidget; }));
}

// Each click builds a new classification window in place of the open one.
void TestMainWindow::classificationButtonsOpenFreshWindows()
{
    StartedProgram program;
    TFrmPrincipalXMLQZ &window = *program.window;
    window.button(QStringLiteral("btnReceita"))->click();
    QPointer<QWidget> revenue = window.workWindow();
    QVERIFY(revenue);
    // The object name tells the kinds of work window apart.
    QCOMPARE(revenue->objectName(), QStringLiteral("FrmReceita"));
    window.button(QStringLiteral("BtnDespesa"))->click();
    QVERIFY(window.workWindow());
    QCOMPARE(window.workWindow()->objectName(), QStringLiteral("FrmDespesa"));
    QVERIFY(!revenue);
    window.button(QStringLiteral("btnReceita"))->click();
    QCOMPARE(window.workWindow()->objectName(), QStringLiteral("FrmReceita"));
    // Same object name but a different widget, which proves a fresh instance was built.
    QVERIFY(window.workWindow() != revenue.data());
    // On failure, QVERIFY2 prints every recorded text joined with "|".
    QVERIFY2(program.messages.entries().empty(), qPrintable(program.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(waitBoxesOnScreen(), 0);
}

void TestMainWindow::commitmentButtonsOpenTheirWindows_data()
{
    // Each row names a button, its expected caption and the object name of the window it opens.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("window");
    QTest::newRow("earlier years") << "btnrestos" << "Restos Exerc. Ant." << "FrmEmpenho";
    QTest::newRow("this year") << "btnrestosatual" << "Restos Exerc. Atual" << "FrmRestosex";
}

void TestMainWindow::commitmentButtonsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, window);
    StartedProgram program;
    TFrmPrincipalXMLQZ &main = *program.window;
    // A generator window is opened first so the test can check that the commitment window replaces
    // it.
    main.button(QStringLiteral("btngerador"))->click();
    QPointer<QWidget> generator = main.workWindow();
    QVERIFY(generator);
    // Drops anything the generator window reported, so only messages from the commitment click are
    // checked.
    program.messages.clear();

    QAbstractButton *b = main.button(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    b->click();
    QVERIFY2(program.messages.entries().empty(), qPrintable(program.messages.texts().join(QLatin1Char('|'))));
    QVERIFY(main.workWindow());
    QCOMPARE(main.workWindow()->objectName(), window);
    QVERIFY(!generator);
    // The clicked button stays checked, marking it as the active work button.
    QVERIFY(b->isChecked());
    QCOMPARE(waitBoxesOnScreen(), 0);
}

void TestMainWindow::openByNameClicksItsButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button"); // empty: refused
    // "captura" is left out: its button starts the web browser.
    QTest::newRow("gerador") << "gerador" << "btngerador";
    QTest::newRow("dados") << "dados" << "Btndados";
    QTest::newRow("receita") << "receita" << "btnReceita";
    QTest::newRow("despesa") << "despesa" << "BtnDespesa";
    QTest::newRow("restos-anteriores") << "restos-anteriores" << "btnrestos";
    QTest::newRow("restos-atual") << "restos-atual" << "btnrestosatual";
    QTest::newRow("garantias") << "garantias" << "BtnGarantia";
    QTest::newRow("ppp") << "ppp" << "btnderivadas";
    QTest::newRow("obrigacoes") << "obrigacoes" << "btnobrig";
    // Names are matched exactly: an unknown name and one differing only in case are both refused.
    QTest::newRow("unknown") << "gerador-xml" << "";
    QTest::newRow("wrong case") << "Gerador" << "";
}

void TestMainWindow::openByNameClicksItsButton()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    StartedProgram program;
    TFrmPrincipalXMLQZ &window = *program.window;
    // workWindowNames() must hold exactly the names that openByName accepts.
    QCOMPARE(TFrmPrincipalXMLQZ::workWindowNames().contains(name), !button.isEmpty());
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    // One spy per work button, in the order workButtons() returns, so clicks[i] watches button i.
    for (QAbstractButton *b : window.workButtons())
        clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));

    QCOMPARE(window.openByName(name), !button.isEmpty());
    // Only the named button may have been clicked, and only once; for refused names every spy
    // stays at zero.
    for (int i = 0; i < window.workButtons().size(); ++i)
        QCOMPARE(clicks[i]->size(), window.workButtons().at(i)->objectName() == button ? 1 : 0);
    // A refused name also raises no message.
    if (button.isEmpty())
        QVERIFY(program.messages.entries().empty());
}

void TestMainWindow::openAfterStartUp()
{
    // Asked before the start-up, the window opens once the start-up is through, and not before.
    TestInstallation installation;
    QFile id(installation.tabdefDir() + QStringLiteral("ID_ORBQZ.XML"));
    QVERIFY(id.open(QIODevice::WriteOnly));
    id.close();
    TDM dm(installation.config());
    RecordedMessages messages;
    messages.scriptAnswers({false});
    TFrmPrincipalXMLQZ window(dm, messages);
    // afterStartUp stores the callback; the check below shows it has not run before startUp.
    window.afterStartUp([&window] { window.openByName(QStringLiteral("gerador")); });
    QVERIFY(!window.workWindow());
    QCOMPARE(window.startUp(), TFrmPrincipalXMLQZ::StartUp::Ready);
    // startUp ran the stored callback after reaching Ready, which opened the generator window,
    // FrmGeraXML.
    QVERIFY(window.workWindow());
    QCOMPARE(window.workWindow()->objectName(), QStringLiteral("FrmGeraXML"));
}

void TestMainWindow::groupsAreExclusive()
{
    StartedProgram program;
    // findChild searches recursively by default, so the GroupBar is found wherever it sits under
    // the frame.
    auto *bar = program.window->findChild<GroupBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->groupCount(), 3);
    QCOMPARE(bar->groupCaption(0), QStringLiteral("XML"));
    QCOMPARE(bar->groupCaption(1), QStringLiteral("Classificação"));
    QCOMPARE(bar->groupCaption(2), QStringLiteral("Lançamento Manual"));
    // Group 0 is open after start-up, so its buttons are visible and those of group 1 are not.
    QCOMPARE(bar->openGroupIndex(), 0);
    QVERIFY(program.window->button(QStringLiteral("btngerador"))->isVisible());
    QVERIFY(!program.window->button(QStringLiteral("btnReceita"))->isVisible());

    // Clicking a header opens that group and closes the other two.
    bar->groupHeader(1)->click();
    QVERIFY(bar->isGroupOpen(1));
    QVERIFY(!bar->isGroupOpen(0));
    QVERIFY(!bar->isGroupOpen(2));
    QVERIFY(program.window->button(QStringLiteral("btnReceita"))->isVisible());
    QVERIFY(!program.window->button(QStringLiteral("btngerador"))->isVisible());

    QStringList captions;
    // workButtons() lists the buttons of every group, including the hidden ones, in the fixed
    // order compared below.
    for (QAbstractButton *b : program.window->workButtons())
        captions << b->text();
    QCOMPARE(captions, (QStringList{"Gerador XML", "Dados XML", "Módulo Captura", "Classif. Receita",
                                    "Classif. Despesa", "Restos Exerc. Ant.", "Restos Exerc. Atual", "Garantias",
                                    "Derivadas da PPP", "Obrig. Financeiras"}));
}

// --------------------------------------------------------------------------------------- caption and version

void TestMainWindow::captionRule_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QString>("expected");
    // The same version string is passed to captionFor in captionRule, so the expected captions end
    // with it.
    const QString version = QStringLiteral("8.21.14.10");
    // With no marker file in the directory, the caption falls back to "FrmPrincipalXMLQZ".
    QTest::newRow("no marker file") << QString() << QDateTime() << QStringLiteral("FrmPrincipalXMLQZ");
    QTest::newRow("marker with time")
        << QStringLiteral("ORBQZ2008.EXE") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))
        << QStringLiteral("ZEPHO 8.0 - MÓDULO ORB/QZ - Atualizado dia 05/03/2024 14:07:09 - Versão: ") + version;
    // The marker file name is matched regardless of case.
    QTest::newRow("marker in lower case")
        << QStringLiteral("orbqz2008.exe") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))
        << QStringLiteral("ZEPHO 8.0 - MÓDULO ORB/QZ - Atualizado dia 31/12/2023 23:59:58 - Versão: ") + version;
    // A modification time of exactly midnight leaves the time out of the caption and keeps only
    // the date.
    QTest::newRow("marker at midnight")
        << QStringLiteral("ORBQZ2008.EXE") << QDateTime(QDate(2024, 1, 2), QTime(0, 0))
        << QStringLiteral("ZEPHO 8.0 - MÓDULO ORB/QZ - Atualizado dia 02/01/2024 - Versão: ") + version;
    // Only the one marker name counts; any other file name gives the default caption.
    QTest::newRow("another name") << QStringLiteral("ORBQZ2009.EXE") << QDateTime(QDate(2024, 1, 2), QTime(8, 0))
                                  << QStringLiteral("FrmPrincipalXMLQZ");
}

void TestMainWindow::captionRule()
{
    QFETCH(QString, fileName);
    QFETCH(QDateTime, modified);
    QFETCH(QString, expected);
    // Each row gets an empty temporary directory, so only the marker written here can affect the
    // caption.
    QTemporaryDir dir;
    if (!fileName.isEmpty()) {
        QFile marker(dir.filePath(fileName));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        // setFileTime needs an open file, so it is called before close(); nothing is written
        // afterwards, so the set time stays.
        QVERIFY(marker.setFileTime(modified, QFileDevice::FileModificationTime));
        marker.close();
    }
    QCOMPARE(TFrmPrincipalXMLQZ::captionFor(dir.path(), QStringLiteral("8.21.14.10")), expected);
}

void TestMainWindow::versionPane()
{
    TestInstallation installation;
    TDM dm(installation.config());
    RecordedMessages messages;
    TFrmPrincipalXMLQZ window(dm, messages);
    // The version must be four dot-separated numbers beginning with the ORBQZ_VERSION macro of the
    // build.
    const QString version = TFrmPrincipalXMLQZ::fileVersion();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch());
    QVERIFY(version.startsWith(QStringLiteral(ORBQZ_VERSION)));
    QCOMPARE(window.vrsPane()->text(), QStringLiteral("Vrs: ") + version);
    // Started as the test program, not beside a marker file: the default caption.
    QCOMPARE(window.windowTitle(), QStringLiteral("FrmPrincipalXMLQZ"));
}

void TestMainWindow::designParameter_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shows");
    // Only an exact, case-sensitive "design" as the second argument counts; a trailing blank or a
    // later position does not.
    QTest::newRow("design") << QStringList{"orbqz", "design"} << true;
    QTest::newRow("Design") << QStringList{"orbqz", "Design"} << false;
    QTest::newRow("none") << QStringList{"orbqz"} << false;
    QTest::newRow("third parameter") << QStringList{"orbqz", "x", "design"} << false;
    QTest::newRow("with blank") << QStringList{"orbqz", "design "} << false;
}

void TestMainWindow::designParameter()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shows);
    QCOMPARE(wantsPackageInfo(arguments), shows);
}

// --------------------------------------------------------------------------------------- wait box

void TestMainWindow::waitBoxGauge()
{
    TfrmAguardeVista box;
    // showNow displays the box at once, which lets its fixed size and frameless flag be checked.
    box.showNow();
    QCOMPARE(box.size(), QSize(187, 45));
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(box.lblCaption()->text(), QStringLiteral("Aguarde..."));
    // The gauge starts with maximum 1 and hidden; setting a larger maximum makes it visible.
    QCOMPARE(box.PROGRESS()->maximum(), 1);
    QVERIFY(!box.PROGRESS()->isVisible());
    box.setMaximum(40);
    QVERIFY(box.PROGRESS()->isVisible());

    // The import's gauge: the box appears when the work reports and goes with the observer.
    {
        RecordedMessages quiet;
        // With OnFirstReport, the WaitBoxRun keeps its box hidden until the work first reports,
        // here through setRange.
        WaitBoxRun progress(nullptr, quiet, WaitBoxRun::Showing::OnFirstReport);
        QVERIFY(!progress.shown());
        progress.setRange(0, 12);
        QVERIFY(progress.shown());
        QVERIFY(progress.box()->PROGRESS()->isVisible());
        // advance(0) moves the level-0 gauge from its start to 1.
        progress.advance(0);
        QCOMPARE(progress.box()->PROGRESS()->value(), 1);
        // Two boxes: the one declared at the top of the test and the one owned by progress.
        QCOMPARE(waitBoxesOnScreen(), 2);
    }
    // Only the box declared at the top is left.
    QCOMPARE(waitBoxesOnScreen(), 1);
}

// --------------------------------------------------------------------------------------- look

void TestMainWindow::focusHighlight_data()
{
    // kTagLeftAlone on either the edit or its window turns the highlight off; any other tag,
    // including 0, allows it.
    QTest::addColumn<int>("ownTag");
    QTest::addColumn<int>("windowTag");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("plain input") << 0 << 0 << true;
    QTest::newRow("input tagged 99") << kTagLeftAlone << 0 << false;
    QTest::newRow("window tagged 99") << 0 << kTagLeftAlone << false;
    QTest::newRow("other tag") << 7 << 3 << true;
}

void TestMainWindow::focusHighlight()
{
    QFETCH(int, ownTag);
    QFETCH(int, windowTag);
    QFETCH(bool, highlighted);
    QWidget window;
    // The tag is also set on the parent window, because a tag there alone is enough to suppress
    // the highlight.
    setTag(&window, windowTag);
    auto *edit = new QLineEdit(&window);
    setTag(edit, ownTag);
    FocusHighlighter highlighter;
    // sendEvent delivers the focus events synchronously through this filter, so the edit needs no
    // real focus.
    edit->installEventFilter(&highlighter);
    const QColor before = edit->palette().color(QPalette::Base);
    // Guards the test: if the base colour were already moneyGreen, the comparison after focus-in
    // would prove nothing.
    QVERIFY(before != colors::moneyGreen);
    const QFont font = edit->font();

    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    QCOMPARE(edit->palette().color(QPalette::Base) == colors::moneyGreen, highlighted);
    // Only the background changes; the font must stay the same.
    QCOMPARE(edit->font(), font);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    // Focus-out restores the original base colour in every row, whether the edit was highlighted
    // or not.
    QCOMPARE(edit->palette().color(QPalette::Base), before);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
