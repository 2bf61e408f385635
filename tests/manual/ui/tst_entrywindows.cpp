// The guarantees, PPP and obligations windows on a real installation with two entities: rows on
// first opening, a typed amount reaching the file for every entity, a failed save keeping the old
// file and the edits, the grid adding no row, and the obligations window kept minimised.
#include "generator/section_harness.h"
#include "manual/entrytables.h"
#include "manual/ui/UGarantia.h"
#include "manual/ui/UObrig.h"
#include "manual/ui/UPPP.h"
#include "shell/UDataModule.h"
#include "shell/ui/datasetgrid.h"
#include "app/UPrincipalXMLQZ.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orbqz;
using namespace orbqz::ui;
using namespace orbqz::test;
using orbqz::manual::EntryKind;

namespace {

// An installation whose TABEMPRESA holds entities 1 and 2, its data module and recorded messages.
struct Installed {
    TestInstallation installation;
    std::unique_ptr<TDM> dm;
    RecordedMessages messages;

    Installed()
    {
        insertRow(installation.db(), QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("NOME"), QStringLiteral("Prefeitura")}});
        insertRow(installation.db(), QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("NOME"), QStringLiteral("Câmara")}});
        installation.closeDb();
        dm = std::make_unique<TDM>(installation.config());
        dm->connect();
    }
    QString pathOf(EntryKind kind) const { return installation.dataDir() + manual::entryFileName(kind); }
};

std::unique_ptr<EntryWindow> makeWindow(EntryKind kind, Installed &in)
{
    std::unique_ptr<EntryWindow> w;
    switch (kind) {
    case EntryKind::Guarantees:
        w = std::make_unique<TFrmGarantia>(*in.dm, in.messages);
        break;
    case EntryKind::Ppp:
        w = std::make_unique<TFrmPPP>(*in.dm, in.messages);
        break;
    case EntryKind::Obligations:
        w = std::make_unique<TFrmObrig>(*in.dm, in.messages);
        break;
    }
    w->resize(1200, 600);
    w->open();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("the window was not shown");
    return w;
}

// Types a text into a cell through its editor, as a user does.
void typeInto(QTableView *grid, int row, int column, const QString &text)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor gives its text on the next turn of the loop
}

QString shown(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(orbqz::manual::EntryKind)

class TestEntryWindows : public QObject {
    Q_OBJECT
private slots:
    void firstOpening_data();
    void firstOpening();
    void typedAmountReachesTheFile_data();
    void typedAmountReachesTheFile();
    void failedSaveKeepsFileAndEdits();
    void pppCellRefusesWhatIsNoNumber();
    void downArrowOnLastRowAddsNoRow();
    void cancelDropsOnlyThePendingRow();
    void mainWindowButtonsOpenTheirWindows_data();
    void mainWindowButtonsOpenTheirWindows();
    void obligationsSurviveFecharMinimised();
    void unreadableFileShowsNoRows();
};

void TestEntryWindows::firstOpening_data()
{
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<int>("gridRows");
    QTest::addColumn<bool>("fileAtOnce");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("guarantees") << EntryKind::Guarantees << 12 << false
                                << QStringList{"1", "1.11", "Garantia (Externa) - Aval em operações de crédito", "0,00", "0,00",
                                               "0,00", "0,00", "0,00", "0,00"};
    QTest::newRow("PPP") << EntryKind::Ppp << 2 << true
                         << QStringList{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    QTest::newRow("obligations") << EntryKind::Obligations << 8 << false << QStringList{"1", "1.10", "Depósitos", "0,00"};
}

// First opening without a file: every entity's rows in memory, entity 1's shown; only PPP writes at once.
void TestEntryWindows::firstOpening()
{
    QFETCH(EntryKind, kind);
    QFETCH(int, gridRows);
    QFETCH(bool, fileAtOnce);
    QFETCH(QStringList, firstRow);
    Installed in;
    auto w = makeWindow(kind, in);
    QCOMPARE(w->grid()->model()->rowCount(), gridRows);
    QStringList row;
    for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
        row << shown(w->grid(), 0, c);
    QCOMPARE(row, firstRow);
    QCOMPARE(QFile::exists(in.pathOf(kind)), fileAtOnce);
    if (w->cbEntidade())
        QCOMPARE(w->cbEntidade()->itemText(1), QStringLiteral("0002 - Câmara"));
    QVERIFY(w->btnAlterar()->isEnabled());
    QVERIFY(!w->btnConfirmar()->isEnabled());
    QCOMPARE(w->btnFechar()->text(), QStringLiteral("Fecha&r"));
    QVERIFY(in.messages.entries().empty());
}

void TestEntryWindows::typedAmountReachesTheFile_data()
{
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // as the file's table reads it back
    QTest::newRow("guarantees") << EntryKind::Guarantees << 4 << "1.234,56" << "1234.56";
    QTest::newRow("PPP") << EntryKind::Ppp << 3 << "1.234,56" << "1.234,56";
    QTest::newRow("obligations") << EntryKind::Obligations << 3 << "95000.25" << "95000.25";
}

// Entity 2 is chosen, a figure typed through the cell editor, "&Confirmar": the file holds it and
// every row of entity 1 too; the window is back to browsing.
void TestEntryWindows::typedAmountReachesTheFile()
{
    QFETCH(EntryKind, kind);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Installed in;
    auto w = makeWindow(kind, in);
    const int row = w->cbEntidade() ? 0 : 1;
    if (w->cbEntidade())
        w->cbEntidade()->setCurrentIndex(1);
    const QPoint first = w->grid()->visualRect(w->grid()->model()->index(0, 0)).center();
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, first);
    QVERIFY(w->editing());
    QCOMPARE(w->btnFechar()->text(), QStringLiteral("Cancela&r"));
    typeInto(w->grid(), row, column, typed);
    QTest::mouseClick(w->btnConfirmar(), Qt::LeftButton);
    QVERIFY2(in.messages.entries().empty(), qPrintable(in.messages.texts().join(" | ")));
    QVERIFY(!w->editing());
    QVERIFY(w->btnAlterar()->isEnabled());

    manual::EntryFile reread(kind, in.installation.dataDir());
    QCOMPARE(reread.open({}), manual::EntryFile::Opening::Loaded);
    Dataset &table = reread.table();
    QCOMPARE(table.recordCount(), kind == EntryKind::Ppp ? 2 : kind == EntryKind::Guarantees ? 24 : 16);
    QVERIFY(table.locate(manual::entityFieldName(kind), 2));
    const QString field = table.fields()[size_t(column)].name;
    QCOMPARE(table.asString(field), stored);
}

// A save that fails (a directory where the file goes) says so, keeps the old file byte for byte and
// the window editing with the typed amount; once the way is clear, "&Confirmar" writes it.
void TestEntryWindows::failedSaveKeepsFileAndEdits()
{
    Installed in;
    const QString path = in.pathOf(EntryKind::Guarantees);
    auto w = makeWindow(EntryKind::Guarantees, in);
    w->enterEditMode();
    typeInto(w->grid(), 3, 4, QStringLiteral("500,00"));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/in the way")));
    w->confirm();
    QCOMPARE(in.messages.entries().size(), size_t(1));
    // The system's text, then the file and why it could not be written.
    const QString said = in.messages.texts().front();
    QVERIFY2(said.startsWith(QStringLiteral("Erro ao Gravar os Dados!!!\r\r")) && said.contains(path)
                 && said.contains(QStringLiteral("já existe uma pasta com esse nome")),
             qPrintable(said));
    QCOMPARE(in.messages.entries().front().caption, QStringLiteral("Erro"));
    QVERIFY(w->editing());
    QCOMPARE(shown(w->grid(), 3, 4), QStringLiteral("500,00"));
    QVERIFY(QFileInfo(path + QStringLiteral("/in the way")).isDir());

    QVERIFY(QDir(path).removeRecursively());
    in.messages.clear();
    w->confirm();
    QVERIFY(in.messages.entries().empty());
    QVERIFY(!w->editing());
    manual::EntryFile reread(EntryKind::Guarantees, in.installation.dataDir());
    reread.open({});
    QVERIFY(reread.table().locate({QStringLiteral("Entidade"), QStringLiteral("Codigo")}, {1, QStringLiteral("1.21")}));
    QCOMPARE(reread.table().asFloat(QStringLiteral("Valor2")), 500.0);
}

// A PPP figure that is no number is refused with a message naming the row and the year; the cell
// keeps its figure, and the file never receives the text.
void TestEntryWindows::pppCellRefusesWhatIsNoNumber()
{
    Installed in;
    auto w = makeWindow(EntryKind::Ppp, in);
    const QByteArray before = bytesOf(in.pathOf(EntryKind::Ppp));
    w->enterEditMode();
    typeInto(w->grid(), 1, 2, QStringLiteral("mil"));
    QCOMPARE(in.messages.entries().size(), size_t(1));
    QVERIFY2(in.messages.texts().front().contains(QStringLiteral("Linha 2, 2008")), qPrintable(in.messages.texts().front()));
    QVERIFY(in.messages.texts().front().contains(QStringLiteral("\"mil\" não é um número")));
    QCOMPARE(shown(w->grid(), 1, 2), QStringLiteral("0"));
    in.messages.clear();
    w->confirm();
    QVERIFY(in.messages.entries().empty());
    QVERIFY(!bytesOf(in.pathOf(EntryKind::Ppp)).contains("mil"));
    QVERIFY(before.size() > 0);
}

void TestEntryWindows::downArrowOnLastRowAddsNoRow()
{
    Installed in;
    auto w = makeWindow(EntryKind::Guarantees, in);
    w->enterEditMode();
    const int rows = w->grid()->model()->rowCount();
    w->grid()->setCurrentIndex(w->grid()->model()->index(rows - 1, 4));
    QTest::keyClick(w->grid(), Qt::Key_Down);
    QCOMPARE(w->grid()->model()->rowCount(), rows);
    QCOMPARE(w->grid()->currentIndex().row(), rows - 1);
    QCOMPARE(w->file().table().storedRowCount(), 24);
}

// "Cancela&r" drops the current row's pending change; a row posted before stays until confirmed.
void TestEntryWindows::cancelDropsOnlyThePendingRow()
{
    Installed in;
    auto w = makeWindow(EntryKind::Obligations, in);
    w->enterEditMode();
    typeInto(w->grid(), 0, 3, QStringLiteral("10"));
    typeInto(w->grid(), 1, 3, QStringLiteral("20")); // moving to row 2 posts row 1
    w->closeOrCancel();
    QVERIFY(!w->editing());
    QCOMPARE(shown(w->grid(), 0, 3), QStringLiteral("10,00"));
    QCOMPARE(shown(w->grid(), 1, 3), QStringLiteral("0,00"));
    QVERIFY(!QFile::exists(in.pathOf(EntryKind::Obligations)));
}

namespace {

// A main window started on the installation (chart offer declined), shown.
std::unique_ptr<TFrmPrincipalXMLQZ> startedMain(Installed &in)
{
    QFile id(in.installation.tabdefDir() + QStringLiteral("ID_ORBQZ.XML"));
    if (!id.open(QIODevice::WriteOnly))
        qFatal("cannot write the identification file");
    id.close();
    auto main = std::make_unique<TFrmPrincipalXMLQZ>(*in.dm, in.messages);
    in.messages.scriptAnswers({false});
    if (main->startUp() != TFrmPrincipalXMLQZ::StartUp::Ready)
        qFatal("start-up failed");
    main->resize(1366, 768);
    main->show();
    in.messages.clear();
    return main;
}

} // namespace

void TestEntryWindows::mainWindowButtonsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::newRow("guarantees") << "BtnGarantia" << "Garantias e Contragarantias" << 12;
    QTest::newRow("PPP") << "btnderivadas" << "Despesas de Caráter Continuado Derivada da PPP" << 2;
    QTest::newRow("obligations") << "btnobrig" << "Obrigações Financeiras" << 8;
}

void TestEntryWindows::mainWindowButtonsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(int, rows);
    Installed in;
    auto main = startedMain(in);
    main->button(button)->click();
    auto *w = qobject_cast<EntryWindow *>(main->workWindow());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->grid()->model()->rowCount(), rows);
    QVERIFY(w->parentWidget()->isMaximized());
    QVERIFY(in.messages.entries().empty());
}

// In the main window, "Fecha&r" minimises the obligations window with its posted edits; confirming
// after restoring writes them; opening another work window destroys it.
void TestEntryWindows::obligationsSurviveFecharMinimised()
{
    Installed in;
    auto started = startedMain(in);
    TFrmPrincipalXMLQZ &main = *started;
    main.button(QStringLiteral("btnobrig"))->click();
    QPointer<TFrmObrig> w = qobject_cast<TFrmObrig *>(main.workWindow());
    QVERIFY(w);
    w->enterEditMode();
    typeInto(w->grid(), 2, 3, QStringLiteral("430.000,00"));
    typeInto(w->grid(), 3, 3, QStringLiteral("1"));
    w->closeOrCancel(); // "Cancela&r": row 3 posted, row 4's change dropped
    w->closeOrCancel(); // "Fecha&r"
    QVERIFY(w);
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(frame && frame->isMinimized());
    frame->showMaximized();
    w->enterEditMode();
    w->confirm();
    QVERIFY2(in.messages.entries().empty(), qPrintable(in.messages.texts().join(" | ")));
    manual::EntryFile reread(EntryKind::Obligations, in.installation.dataDir());
    reread.open({});
    QVERIFY(reread.table().locate({QStringLiteral("Entidade"), QStringLiteral("Tipo")}, {1, QStringLiteral("1.22")}));
    QCOMPARE(reread.table().asFloat(QStringLiteral("valor")), 430000.0);

    w->closeOrCancel();
    QVERIFY(frame->isMinimized());
    main.button(QStringLiteral("BtnGarantia"))->click();
    QTRY_VERIFY(!w);
    QVERIFY(qobject_cast<TFrmGarantia *>(main.workWindow()));
}

// A damaged file: a message naming it, no rows, the file unchanged until a confirmed save keeps it as .bak.
void TestEntryWindows::unreadableFileShowsNoRows()
{
    Installed in;
    const QString path = in.pathOf(EntryKind::Guarantees);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<DATAPACKET Version=\"2.0\"><METADATA>");
    file.close();
    auto w = makeWindow(EntryKind::Guarantees, in);
    QCOMPARE(in.messages.entries().size(), size_t(1));
    QVERIFY2(in.messages.texts().front().contains(QDir::toNativeSeparators(path)), qPrintable(in.messages.texts().front()));
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    w->closeOrCancel();
    QCOMPARE(bytesOf(path), QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>"));
    w = makeWindow(EntryKind::Guarantees, in);
    w->enterEditMode();
    w->confirm();
    QCOMPARE(bytesOf(path + QStringLiteral(".bak")), QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>"));
}

QTEST_MAIN(TestEntryWindows)
#include "tst_entrywindows.moc"
