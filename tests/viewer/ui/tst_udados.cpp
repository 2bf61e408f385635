/*
 * Drives the TFrmDados viewer through its buttons and menus against one test installation shared
 * by all tests. Messages go to RecordedMessages instead of dialogs, and the folder, file and
 * preview choosers are replaced by lambdas so no modal dialog blocks the run. A fixture with two
 * registers is written as balanxacontas.xml into a temporary folder, loaded with Carregar, and a
 * type is picked from the pop-up menu; the grid model's text, colours and tooltips are then
 * checked. The last test opens the viewer from the main window.
 */
#include "../accountfixtures.h"
#include "shell/UDataModule.h"
#include "shell/messages.h"
#include "app/UPrincipalXMLQZ.h"
#include "support/testinstallation.h"
#include "viewer/ui/UDados.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/datasettablemodel.h"
#include "shell/ui/look.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::testing;
using namespace orbqz::ui;
using orbqz::test::TestInstallation;

namespace {

const QString kFunction = QStringLiteral("Despesas por Função/Subfunção");

// secondFigure sets Segunda's valor_realizado and withThird=false drops Terceira, so a second file
// can differ by one figure and one account; the type name is escaped as &amp;.
QByteArray twoRegisters(const QString &secondFigure = QStringLiteral("20.00"), bool withThird = true)
{
    QString accounts = account(QStringLiteral("Primeira"), QStringLiteral("1.1"), QStringLiteral("1"),
                               period(1, {QStringLiteral("valor_realizado=10.00"), QStringLiteral("valor_atualizado=11.00")}))
                       + account(QStringLiteral("Segunda"), QStringLiteral("1.2"), QStringLiteral("2"),
                                 period(1, {QStringLiteral("valor_realizado=") + secondFigure, QStringLiteral("valor_atualizado=0.00")}));
    if (withThird)
        accounts += account(QStringLiteral("Terceira"), QStringLiteral("1.3"), QStringLiteral("3"),
                            period(1, {QStringLiteral("valor_realizado=5.00")}));
    return accountFile(
        cadastro(QStringLiteral("Receitas"),
                 option(QStringLiteral("Receita Realizada"), QStringLiteral("1"),
                        type(QStringLiteral("Água &amp; Esgoto"), QStringLiteral("1"), QStringLiteral("1"), accounts)))
        + cadastro(kFunction, option(QStringLiteral("Realizado"), QStringLiteral("1"),
                                     type(QStringLiteral("Administração"), QStringLiteral("10"), QStringLiteral("1"),
                                          account(QStringLiteral("Planejamento"), QStringLiteral("301"), QStringLiteral("0"),
                                                  period(1, {QStringLiteral("valor=1.00")}))))));
}

QColor background(const QAbstractItemModel *model, int row, int column)
{
    // The colour of the brush the model returns for BackgroundRole.
    return model->data(model->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY returns from this helper only; the calling test goes on, with the failure
    // recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The type actions of the pop-up menu, in menu order.
QList<QAction *> typeActions(QMenu *menu)
{
    // Recurses into submenus and keeps only leaf actions carrying data, so the register and option
    // submenus are left out.
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            found += typeActions(action->menu());
        else if (action->data().isValid())
            found << action;
    }
    return found;
}

} // namespace

class TestUDados : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void messages_data();
    void messages();
    void loadsAndShowsAType();
    void printsInThePreview();
    void comparisonMarksChangedCells();
    void mainWindowOpensTheViewer();

private:
    // Both are created in initTestCase; cleanupTestCase resets the TDM before the installation it
    // connects to.
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<TDM> m_dm;
};

void TestUDados::initTestCase()
{
    m_installation = std::make_unique<TestInstallation>();
    // The database is changed and closed before TDM connects to it.
    m_installation->db().execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'PREFEITURA DE TESTE', CGC = '11.222.333/0001-44'"));
    m_installation->closeDb();
    m_dm = std::make_unique<TDM>(m_installation->config());
    m_dm->connect();
}

void TestUDados::cleanupTestCase()
{
    m_dm.reset();
    m_installation.reset();
}

void TestUDados::messages_data()
{
    QTest::addColumn<QString>("folder"); // "<tmp>" is the test's folder
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // Spaces typed into edtLocal count as no folder chosen.
    QTest::newRow("blank folder") << "   " << QByteArray() << false << "Atenção" << "Selecione o Local do Arquivo XML!!!";
    QTest::newRow("no file") << "<tmp>" << QByteArray() << false << "Atenção"
                             << "Arquivo XML \"balanxacontas.xml\" não Encontrado!!!";
    // A file cut at 400 bytes fails to parse; the line number at the end of the text is not
    // checked.
    QTest::newRow("damaged file") << "<tmp>" << twoRegisters().left(400) << false << "Erro"
                                  << "balanxacontas.xml não é um arquivo de contas válido: o arquivo termina antes do fim do documento (linha ";
    // The load succeeds here; the only message comes from Imprimir pressed before any type was
    // chosen.
    QTest::newRow("print before any type") << "<tmp>" << twoRegisters() << true << "Atenção"
                                           << "Não há Registros para Imprimir!!!";
}

void TestUDados::messages()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, file);
    QFETCH(bool, print);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QTemporaryDir dir;
    // Rows with no bytes write nothing, so "no file" finds the folder empty.
    if (!file.isEmpty())
        writeFile(dir.filePath(QStringLiteral("balanxacontas.xml")), file);
    RecordedMessages said;
    TFrmDados window(*m_dm, said);
    if (folder == u"<tmp>")
        window.setFolder(dir.path());
    else
        window.edtLocal()->setText(folder);
    window.btnCarregar()->click();
    if (print)
        window.btnImprimir()->click();
    // Each row must produce exactly one message.
    QCOMPARE(said.entries().size(), size_t(1));
    QCOMPARE(said.entries().front().caption, caption);
    QVERIFY2(said.entries().front().text.contains(text), qPrintable(said.entries().front().text));
    QCOMPARE(window.btnMenu()->isEnabled(), print); // only a loaded file gives a menu
}

void TestUDados::loadsAndShowsAType()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("BALANXACONTAS.XML")), twoRegisters()); // the name in any case
    RecordedMessages said;
    TFrmDados window(*m_dm, said);
    // The folder chooser returns the temporary folder; sbLocal puts it into edtLocal with a
    // trailing separator.
    window.setFolderChooser([&dir](QWidget *) { return dir.path(); });
    QVERIFY(!window.btnMenu()->isEnabled());
    window.sbLocal()->click();
    QVERIFY(window.edtLocal()->text().endsWith(QDir::separator()));
    window.btnCarregar()->click();
    QVERIFY2(said.entries().empty(), qPrintable(said.texts().join(u'\n')));
    QVERIFY(window.btnMenu()->isEnabled());

    const QList<QAction *> actions = typeActions(window.typeMenu());
    // Two leaf types: the Receitas one and the function register's one.
    QCOMPARE(actions.size(), 2);
    // The second top-level action is the function register's submenu, captioned by its number and
    // name.
    QCOMPARE(window.typeMenu()->actions().at(1)->text(), QStringLiteral("02 - ") + kFunction);
    QCOMPARE(actions[0]->text(), QStringLiteral("1 - Água && Esgoto")); // "&" shown, not a shortcut
    QCOMPARE(actions[1]->text(), QStringLiteral("10301 - Admin. Direta - Administração/Subfunção"));

    actions[0]->trigger();
    // The window title drops the '&' as reportTitle does, leaving two spaces.
    QCOMPARE(window.title(), QStringLiteral("1 - Água  Esgoto"));
    const QAbstractItemModel *model = window.grid()->model();
    QCOMPARE(model->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Name", "Value", "Id", "Periodicidade_1", "valor_realizado_1", "valor_atualizado_1"}));
    // Row 1, column 4 is Segunda's valor_realizado_1.
    QCOMPARE(model->data(model->index(1, 4)).toString(), QStringLiteral("20.00"));
    QCOMPARE(background(model, 0, 0), QColor(247, 222, 156)); // the current cell
    // Cells other than the current one alternate between two shades by row.
    QCOMPARE(background(model, 0, 1), QColor(239, 239, 230));
    QCOMPARE(background(model, 1, 1), QColor(247, 247, 239));
    QVERIFY(model->data(model->index(2, 5)).toString().isEmpty()); // the third account has no such datum
}

void TestUDados::printsInThePreview()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("balanxacontas.xml")), twoRegisters());
    RecordedMessages said;
    TFrmDados window(*m_dm, said);
    int pages = 0;
    QString title;
    bool canSave = false;
    // The window calls this with the preview instead of running it: it shows the preview, lets
    // events run so its pages get laid out, and records the page count, title and whether the
    // save-to-PDF action exists.
    window.setPreviewOpener([&](QPrintPreviewDialog &preview) {
        preview.show();
        QCoreApplication::processEvents();
        pages = preview.findChild<QPrintPreviewWidget *>()->pageCount();
        title = preview.windowTitle();
        canSave = preview.findChild<QAction *>(QStringLiteral("actSalvarPdf")) != nullptr;
        preview.close();
    });
    window.setFolder(dir.path());
    window.btnCarregar()->click();
    typeActions(window.typeMenu()).at(0)->trigger();
    window.btnImprimir()->click();
    QVERIFY2(said.entries().empty(), qPrintable(said.texts().join(u'\n')));
    QCOMPARE(pages, 1);
    QVERIFY(title.endsWith(QStringLiteral("1 - Água  Esgoto")));
    QVERIFY(canSave);
}

void TestUDados::comparisonMarksChangedCells()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("balanxacontas.xml")), twoRegisters());
    const QString other = dir.filePath(QStringLiteral("novo.xml"));
    // The other file has Segunda at 20.5 instead of 20.00 and no Terceira: one figure and one
    // account differ.
    writeFile(other, twoRegisters(QStringLiteral("20.5"), false));
    RecordedMessages said;
    TFrmDados window(*m_dm, said);
    // The file chooser returns the other file's path without any dialog.
    window.setFileChooser([&other](QWidget *, const QString &) { return other; });
    window.setFolder(dir.path());
    window.btnCarregar()->click();
    typeActions(window.typeMenu()).at(0)->trigger();
    window.btnComparar()->click();
    QCOMPARE(said.texts().size(), 1);
    QVERIFY2(said.texts().front().startsWith(QStringLiteral("1 valor(es) diferente(s) e 1 conta(s) em um só dos arquivos.")),
             qPrintable(said.texts().front()));
    const DatasetTableModel *model = window.model();
    QCOMPARE(background(model, 1, 4), colors::gridChanged); // the second account's valor_realizado_1
    // The tooltip ends with the value from the other file.
    QVERIFY(model->data(model->index(1, 4), Qt::ToolTipRole).toString().endsWith(QStringLiteral(": 20.5")));
    QCOMPARE(background(model, 1, 5), QColor(247, 247, 239));
    QCOMPARE(background(model, 0, 4), QColor(239, 239, 230));
    // Terceira exists only in the loaded file, so its cells are marked too.
    QCOMPARE(background(model, 2, 1), colors::gridChanged); // the third account is not in the other file
    // Another type and back: the marks follow the type shown.
    typeActions(window.typeMenu()).at(1)->trigger();
    QCOMPARE(background(window.model(), 0, 3), QColor(239, 239, 230));
    typeActions(window.typeMenu()).at(0)->trigger();
    QCOMPARE(background(window.model(), 1, 4), colors::gridChanged);
    // The type shown is the bold one in the menu.
    QVERIFY(typeActions(window.typeMenu()).at(0)->font().bold());
    QVERIFY(!typeActions(window.typeMenu()).at(1)->font().bold());
}

void TestUDados::mainWindowOpensTheViewer()
{
    RecordedMessages said;
    TFrmPrincipalXMLQZ main(*m_dm, said);
    // Btndados must open TFrmDados as the main window's work window without a message.
    main.button(QStringLiteral("Btndados"))->click();
    QVERIFY(qobject_cast<TFrmDados *>(main.workWindow()));
    QVERIFY(said.entries().empty());
}

QTEST_MAIN(TestUDados)
#include "tst_udados.moc"
