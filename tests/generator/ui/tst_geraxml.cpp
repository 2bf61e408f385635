/*
 * Drives the XML generator window through the real main program, with Qt Test. Each test builds a
 * fresh GeneratorProgram fixture. The fixture makes an installation with two entities, an empty
 * identification file and a two-account template. It then starts the main window with scripted
 * answers to its questions, opens the generator through its button and points the output at a
 * temporary folder. Runs are paused with holdNextRunAtStart, resumed with releaseRun and awaited
 * with waitForRun, so the tests can see the locked state mid-run. The tests cover the lists and
 * folder choice, locking, cancel answers, failure, closing, and byte equality with a run made
 * directly through the engine.
 */
#include "generator/templatebuilder.h"
#include "generator/ui/UGeraXML.h"
#include "shell/UDataModule.h"
#include "shell/pathresolver.h"
#include "app/UPrincipalXMLQZ.h"
#include "support/testinstallation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbqz;
using namespace orbqz::ui;
using orbqz::test::TestInstallation;
using RunOutcome = TFrmGeraXML::RunOutcome;

namespace {

// Expected message texts, compared exactly against what RecordedMessages captured. They are shared
// by the cancel, failure and success checks.
const QString kSuccess = QStringLiteral("Arquivo XML Gerado com Sucesso!!!");
const QString kCancelled = QStringLiteral("Geração do XML Cancelada!!!");
const QString kCancelQuestion = QStringLiteral("Deseja realmente cancelar a Geração do XML?");

// The program started on a real installation with two entities, the identification file and a
// small template of two accounts; the generator window is open.
struct GeneratorProgram {
    // Declared first so it is destroyed last, after main and dm have released the database and
    // files it provides, since members are destroyed in reverse order.
    TestInstallation installation;
    QTemporaryDir output;
    // Built before main and outlives it, because main is given *dm by reference.
    std::unique_ptr<TDM> dm;
    RecordedMessages messages;
    std::unique_ptr<TFrmPrincipalXMLQZ> main;
    // A QPointer becomes null when the window is deleted, which the closing test relies on.
    QPointer<TFrmGeraXML> window;

    GeneratorProgram()
    {
        // Entity 2 is inserted before entity 1, so listsAndFolder can check that the list keeps
        // the table's order instead of sorting by code.
        installation.db().execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"),
                                  {2, QStringLiteral("Câmara Municipal")});
        installation.db().execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"),
                                  {1, QStringLiteral("PREFEITURA MUNICIPAL")});
        // The fixture's own connection is closed before TDM is built from the same configuration.
        installation.closeDb();
        // Opening for writing and closing at once leaves an empty identification file in the
        // tabdef folder.
        QFile id(installation.tabdefDir() + QStringLiteral("ID_ORBQZ.XML"));
        id.open(QIODevice::WriteOnly);
        id.close();
        // One cadastro, one opcao, one tipo and two accounts: runLocksThenCompletes counts exactly
        // these on the progress bars.
        testing::TemplateBuilder()
            .cadastro(QStringLiteral("Sem Seção"))
            .opcao(QStringLiteral("Nenhuma"), QStringLiteral("x"))
            .tipo(QStringLiteral("Tipo"), QStringLiteral("1"), QStringLiteral("1"))
            .conta(QStringLiteral("Conta A"), QStringLiteral("1.1"), QStringLiteral("11"))
            .conta(QStringLiteral("Conta B"), QStringLiteral("1.2"), QStringLiteral("12"))
            .save(installation.tabdefDir());

        dm = std::make_unique<TDM>(installation.config());
        main = std::make_unique<TFrmPrincipalXMLQZ>(*dm, messages);
        // The only question start-up asks is the chart offer, answered No.
        messages.scriptAnswers({false}); // the chart offer
        // On failure the fatal message carries every recorded text, joined by " | ", so the cause
        // shows in the log.
        if (main->startUp() != TFrmPrincipalXMLQZ::StartUp::Ready)
            qFatal("start-up failed: %s", qPrintable(messages.texts().join(QLatin1String(" | "))));
        main->resize(1366, 768);
        main->show();
        // The button is found by object name. The window it opens is read back from workWindow,
        // and a failed cast ends the test program.
        main->button(QStringLiteral("btngerador"))->click();
        window = qobject_cast<TFrmGeraXML *>(main->workWindow());
        if (!window)
            qFatal("the generator window did not open");
        // Every run of the fixture writes into the temporary folder, which outputFile points at.
        window->setOutputFolder(output.path());
        // Start-up messages are dropped so each test sees only the messages its own actions
        // produce.
        messages.clear();
    }

    // The generator always writes this fixed file name into the chosen folder.
    QString outputFile() const { return QDir(output.path()).filePath(QStringLiteral("balanxacontas.xml")); }

    // Every control that a run locks, and whether it is enabled.
    bool allUnlocked() const { return lockedControls(true); }
    bool allLocked() const { return lockedControls(false); }

private:
    // True only when the generate button, the entity and bimester lists and the folder button all
    // have the given enabled state. The close button must read "Fechar" when unlocked or
    // "Cancelar" when locked. Every work button of the main window must match, and there must be
    // exactly 10 of them.
    bool lockedControls(bool enabled) const
    {
        bool same = window->btngerar()->isEnabled() == enabled && window->cbent()->isEnabled() == enabled
                    && window->CbMes()->isEnabled() == enabled && window->sb()->isEnabled() == enabled
                    && window->btnfechar()->text() == (enabled ? QStringLiteral("Fechar") : QStringLiteral("Cancelar"));
        for (QAbstractButton *b : main->workButtons())
            same = same && b->isEnabled() == enabled;
        // The count check stops an empty button list from passing the loop vacuously.
        return same && main->workButtons().size() == 10;
    }
};

QString readAll(const QString &path)
{
    QFile f(path);
    // Returns an empty string when the file cannot be opened, so content checks fail instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // A failed open or a short write ends the test program, since later comparisons would be
    // meaningless.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Every slot builds its own fixture, so no state passes between tests.
class TestGeraXML : public QObject {
    Q_OBJECT
private slots:
    void listsAndFolder();
    void folderChoiceEndsWithSeparator_data();
    void folderChoiceEndsWithSeparator();
    void missingFolderOffersTheChoice();
    void runLocksThenCompletes();
    void cancelAnsweredNoChangesNothing();
    void cancelAnsweredYesWritesNothing();
    void failedRunStaysLockedUntilCancel();
    void closingDuringRunAsksAndWaits();
    void windowWritesWhatTheEngineWrites();
};

void TestGeraXML::listsAndFolder()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Gerador XML"));
    QStringList entities;
    for (int i = 0; i < w.cbent()->count(); ++i)
        entities << w.cbent()->itemText(i);
    // In the order the table returns them, in capitals; accents survive the trip.
    QCOMPARE(entities, (QStringList{"0002 - CÂMARA MUNICIPAL", "0001 - PREFEITURA MUNICIPAL"}));
    // The first entity, code 2 here, is selected on opening.
    QCOMPARE(w.cbent()->currentIndex(), 0);
    QStringList bimesters;
    for (int i = 0; i < w.CbMes()->count(); ++i)
        bimesters << w.CbMes()->itemText(i);
    QCOMPARE(bimesters, (QStringList{"1º BIMESTRE", "2º BIMESTRE", "3º BIMESTRE", "4º BIMESTRE", "5º BIMESTRE",
                                     "6º BIMESTRE"}));
    QCOMPARE(w.CbMes()->currentIndex(), 0);
    // The folder can only change through the chooser. Its text always ends with a separator.
    QVERIFY(w.edtLocal()->isReadOnly());
    QVERIFY(w.edtLocal()->text().endsWith(QDir::separator()));
    // The four status labels start with the placeholders "Status1" to "Status4".
    for (int level = 1; level <= 4; ++level)
        QCOMPARE(w.statusLabel(level)->text(), QStringLiteral("Status%1").arg(level));
    QVERIFY(program.allUnlocked());
}

void TestGeraXML::folderChoiceEndsWithSeparator_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    // A trailing separator is added only when missing: "/srv/tce" becomes "/srv/tce/", and "/"
    // stays "/".
    QTest::newRow("plain") << "/srv/tce" << "/srv/tce/";
    QTest::newRow("already ending") << "/srv/tce/" << "/srv/tce/";
    QTest::newRow("root") << "/" << "/";
    // An empty answer from the chooser means the dialog was cancelled, and the previous folder
    // stays.
    QTest::newRow("dialog cancelled") << "" << "/antes/";
}

void TestGeraXML::folderChoiceEndsWithSeparator()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    // Set without a trailing separator. The chooser is still offered "/antes/", so setOutputFolder
    // normalizes it too.
    w.setOutputFolder(QStringLiteral("/antes"));
    QString offered;
    // Replaces the folder dialog. It records the folder offered and returns this row's choice;
    // captures are by reference and live as long as the test.
    w.setFolderChooser([&](QWidget *, const QString &current) {
        offered = current;
        return chosen;
    });
    w.sb()->click();
    QCOMPARE(offered, QStringLiteral("/antes/"));
    QCOMPARE(w.edtLocal()->text(), expected);
}

void TestGeraXML::missingFolderOffersTheChoice()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    // The "sumiu" subfolder is never created, so the pre-run check finds no folder.
    w.setOutputFolder(program.output.filePath(QStringLiteral("sumiu")));
    const QString chosen = program.output.path();
    int offered = 0;
    w.setFolderChooser([&](QWidget *, const QString &) {
        ++offered;
        return chosen;
    });
    // Generating with a missing folder shows one warning, offers the chooser once and takes its
    // answer, but starts no run.
    w.btngerar()->click();
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Local onde o Arquivo será gerado Inexistente!")});
    QCOMPARE(offered, 1);
    QCOMPARE(w.edtLocal()->text(), chosen + QDir::separator());
    QVERIFY(!w.runActive());
    QVERIFY(program.allUnlocked());
    QVERIFY(!QFile::exists(program.outputFile()));
}

void TestGeraXML::runLocksThenCompletes()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    // Index 3 is the fourth entry, "4º BIMESTRE", which the output carries as value="4".
    w.CbMes()->setCurrentIndex(3);
    // The next run pauses before doing work, so the locked state can be checked while it is
    // active. releaseRun resumes it and waitForRun blocks until it ends.
    w.holdNextRunAtStart();
    w.btngerar()->click();
    QVERIFY(w.runActive());
    QVERIFY(program.allLocked());
    w.releaseRun();
    w.waitForRun();

    QCOMPARE(w.lastOutcome(), std::optional<RunOutcome>(RunOutcome::Completed));
    QVERIFY(program.allUnlocked());
    const QString file = readAll(program.outputFile());
    QVERIFY(file.contains(QStringLiteral("value=\"4\"")));
    QVERIFY(file.contains(QStringLiteral("Conta B")));
    // The two warnings for the other modules' files, then the two success boxes.
    const QStringList texts = program.messages.texts();
    QCOMPARE(texts.size(), 4);
    QVERIFY(texts.at(0).startsWith(QStringLiteral("Digitação da Projeção Atuarial não Encontrada!!!")));
    QVERIFY(texts.at(1).startsWith(QStringLiteral("Digitação da Meta Fiscal da LDO não Encontrada!!!")));
    QCOMPARE(texts.at(2), kSuccess);
    QCOMPARE(texts.at(3), QStringLiteral("Antes da importação efetue a conferência das informações!!!"));
    // The bars show the whole walk: one cadastro, one opcao, one tipo, two accounts.
    QCOMPARE(w.progressBar(4)->maximum(), 2);
    QCOMPARE(w.progressBar(4)->value(), 2);
    QCOMPARE(w.progressBar(1)->value(), w.progressBar(1)->maximum());
    QCOMPARE(w.statusLabel(4)->text(), QStringLiteral("Conta B"));
    // A completed run leaves no cancel request behind on the main window.
    QVERIFY(!program.main->cancelRequest());
}

void TestGeraXML::cancelAnsweredNoChangesNothing()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    w.holdNextRunAtStart();
    w.btngerar()->click();
    program.messages.clear();
    program.messages.scriptAnswers({false});
    // While a run is active the close button acts as Cancel and asks first.
    w.btnfechar()->click();
    QCOMPARE(program.messages.texts(), QStringList{kCancelQuestion});
    // The entry is flagged as a question, not a plain notice.
    QVERIFY(program.messages.entries().front().question);
    QVERIFY(program.allLocked());
    QVERIFY(!program.main->cancelRequest());
    // The held run is awaited without releaseRun and still completes, writing the file with the
    // usual success message.
    w.waitForRun();
    QCOMPARE(w.lastOutcome(), std::optional<RunOutcome>(RunOutcome::Completed));
    QVERIFY(QFile::exists(program.outputFile()));
    QVERIFY(program.messages.texts().contains(kSuccess));
    QVERIFY(!program.messages.texts().contains(kCancelled));
    QVERIFY(program.allUnlocked());
}

void TestGeraXML::cancelAnsweredYesWritesNothing()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    // A prior file with CRLF endings, so the check after cancelling proves it is kept byte for
    // byte.
    writeText(program.outputFile(), "older file\r\n");
    w.holdNextRunAtStart();
    w.btngerar()->click();
    program.messages.clear();
    program.messages.scriptAnswers({true});
    w.btnfechar()->click();
    // At once: unlocked, and said so.
    QVERIFY(program.allUnlocked());
    QCOMPARE(program.messages.texts(), (QStringList{kCancelQuestion, kCancelled}));
    QCOMPARE(program.messages.entries().back().caption, QStringLiteral("Atenção"));
    QCOMPARE(program.messages.entries().back().icon, MessageIcon::Warning);
    w.waitForRun();
    QCOMPARE(w.lastOutcome(), std::optional<RunOutcome>(RunOutcome::Cancelled));
    QCOMPARE(readAll(program.outputFile()), QStringLiteral("older file\r\n"));
    // Repeated after the wait: the worker's end adds no further message.
    QCOMPARE(program.messages.texts(), (QStringList{kCancelQuestion, kCancelled}));
    QVERIFY(program.allUnlocked());
    QVERIFY(!program.main->cancelRequest());

    // The window generates again afterwards.
    w.btngerar()->click();
    w.waitForRun();
    QCOMPARE(w.lastOutcome(), std::optional<RunOutcome>(RunOutcome::Completed));
    QVERIFY(readAll(program.outputFile()).contains(QStringLiteral("Conta A")));
}

void TestGeraXML::failedRunStaysLockedUntilCancel()
{
    GeneratorProgram program;
    TFrmGeraXML &w = *program.window;
    // A damaged template: the build fails.
    writeText(program.installation.tabdefDir() + QStringLiteral("ID_ORBQZ2008.XML"), "<DATAPACKET><danificado");
    w.btngerar()->click();
    w.waitForRun();
    QCOMPARE(w.lastOutcome(), std::optional<RunOutcome>(RunOutcome::Failed));
    const RecordedMessages::Entry failure = program.messages.entries().back();
    // The failure box starts with "ERRO: " and uses the error icon, unlike the cancellation
    // warning.
    QVERIFY(failure.text.startsWith(QStringLiteral("ERRO: ")));
    QCOMPARE(failure.caption, QStringLiteral("Atenção"));
    QCOMPARE(failure.icon, MessageIcon::Error);
    QVERIFY(!program.messages.texts().contains(kSuccess));
    QVERIFY(!QFile::exists(program.outputFile()));
    // After a failure the controls stay locked; only answering Yes to the cancel question unlocks
    // them.
    QVERIFY(program.allLocked());

    program.messages.clear();
    program.messages.scriptAnswers({false});
    w.btnfechar()->click();
    // No keeps everything locked and shows only the question.
    QVERIFY(program.allLocked());
    QCOMPARE(program.messages.texts(), QStringList{kCancelQuestion});

    program.messages.clear();
    program.messages.scriptAnswers({true});
    w.btnfechar()->click();
    QVERIFY(program.allUnlocked());
    QCOMPARE(program.messages.texts(), (QStringList{kCancelQuestion, kCancelled}));
}

void TestGeraXML::closingDuringRunAsksAndWaits()
{
    GeneratorProgram program;
    // A copy of the QPointer, so deletion of the window by exitAction is seen here.
    QPointer<TFrmGeraXML> w = program.window;
    w->holdNextRunAtStart();
    w->btngerar()->click();
    program.messages.clear();

    // The exit button first closes the work window: it asks, and No keeps window and run.
    program.messages.scriptAnswers({false});
    // With a work window open, the exit action first tries to close that window, which asks the
    // cancel question.
    program.main->exitAction();
    QVERIFY(w);
    QVERIFY(w->runActive());
    QCOMPARE(program.main->workWindow(), w.data());
    QCOMPARE(program.messages.texts(), QStringList{kCancelQuestion});

    // Yes: the run stops, then the window goes; the program keeps running.
    program.messages.clear();
    program.messages.scriptAnswers({true});
    program.main->exitAction();
    // Yes cancels the run and deletes the window, while the main window and its work buttons stay
    // usable.
    QVERIFY(!w);
    QVERIFY(!program.main->workWindow());
    QCOMPARE(program.messages.texts(), (QStringList{kCancelQuestion, kCancelled}));
    QVERIFY(!QFile::exists(program.outputFile()));
    for (QAbstractButton *b : program.main->workButtons())
        QVERIFY(b->isEnabled());
}

void TestGeraXML::windowWritesWhatTheEngineWrites()
{
    // The window's run, on its worker thread and own connection, against the same run made
    // directly through the engine: the entity and bimester chosen in the lists must arrive intact.
    TestInstallation installation(TestInstallation::Content::SmallDemo);
    QTemporaryDir viaWindow;
    QTemporaryDir direct;
    TDM dm(installation.config());
    RecordedMessages messages;
    // Answers the chart offer at start-up with No.
    messages.scriptAnswers({false});
    TFrmPrincipalXMLQZ main(dm, messages);
    QCOMPARE(main.startUp(), TFrmPrincipalXMLQZ::StartUp::Ready);
    main.show();
    main.button(QStringLiteral("btngerador"))->click();
    auto *w = qobject_cast<TFrmGeraXML *>(main.workWindow());
    QVERIFY(w);
    // At least two entities, so picking the last one differs from the default first entry.
    QVERIFY(w->cbent()->count() >= 2);
    w->cbent()->setCurrentIndex(w->cbent()->count() - 1);
    w->CbMes()->setCurrentIndex(3);
    w->setOutputFolder(viaWindow.path());
    w->btngerar()->click();
    w->waitForRun();
    QCOMPARE(w->lastOutcome(), std::optional<RunOutcome>(RunOutcome::Completed));

    GenerationRequest request;
    // The entity code is the text before " - ": "0002 - CÂMARA MUNICIPAL" gives "0002", which
    // gives 2.
    request.entityCode = w->cbent()->currentText().section(QStringLiteral(" - "), 0, 0).toInt();
    request.bimesterIndex = 3;
    request.outputFolder = direct.path();
    RecordedMessages quiet;
    const PathResolver paths(installation.config());
    // The direct run goes through the same pre-run check, with its messages sent to a separate
    // recorder.
    const PreRunResult pre = checkBeforeRun(dm.db(), paths, request, quiet);
    QCOMPARE(pre.status, PreRunResult::Status::Ready);
    // No progress is observed, and the cancel flag stays false for the whole build.
    ProgressObserver none;
    CancelFlag cancel{false};
    QCOMPARE(buildDocument(dm.db(), paths, request, pre.run, none, cancel).kind, orbqz::Outcome::Kind::Completed);

    QFile windowFile(QDir(viaWindow.path()).filePath(QStringLiteral("balanxacontas.xml")));
    QFile directFile(QDir(direct.path()).filePath(QStringLiteral("balanxacontas.xml")));
    QVERIFY(windowFile.open(QIODevice::ReadOnly));
    QVERIFY(directFile.open(QIODevice::ReadOnly));
    const QByteArray written = windowFile.readAll();
    QVERIFY(written.contains("value=\"4\""));
    // Byte-for-byte equality shows the window's worker thread and connection change nothing in the
    // output.
    QCOMPARE(written, directFile.readAll());
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestGeraXML)
#include "tst_geraxml.moc"
