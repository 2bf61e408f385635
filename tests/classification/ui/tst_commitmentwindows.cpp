/*
 * Drives the two commitment classification windows through Qt Test: TFrmEmpenho for earlier years'
 * commitments and TFrmRestosex for this year's, each over a fresh database from TestInstallation.
 * The helpers seed reference tables, a chart and commitments. OpenWindow builds
 * ClassificationData, opens the chosen window and replaces its chart and category lookups with
 * lambdas that record what they were given and return fixed answers. Each test seeds data, opens a
 * window, acts through buttons, keys or the model, and then checks recorded messages, the window
 * mode, the dataset state and DESPES rows read back by commitmentsOf. The last test checks that an
 * automatic run in the window writes the same rows as the command-line tool on a second copy of
 * the demo.
 */
#include "classification/classificationdata.h"
#include "classification/ui/UEmpenho.h"
#include "classification/ui/UPesCatec.h"
#include "classification/ui/URestosEx.h"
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
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;
using namespace orbqz::ui;

namespace {

// Values for the "kind" data column. OpenWindow and the tests compare only against kPrevious, so
// any other string opens and seeds the this-year window.
const QString kPrevious = QStringLiteral("anteriores");
const QString kCurrent = QStringLiteral("atual");

// Function 10, subfunction 301, programme 0001 and action 2001.0001 exist; nothing else.
const QString kGoodFunctional = QStringLiteral("10.301.0001.2001.0001");

// The reference tables, the unpaid-commitment groups of the chart and entity 1 (direct administration).
void addReferences(Database &db)
{
    // entityFilter adds entities 2 and 3 beside this one and expects picking entity 1 to list only
    // the commitments created on it.
    addEntity(db, 1, QStringLiteral("1"), QStringLiteral("D"));
    // Each reference row matches one part of kGoodFunctional, so checkBeforeSaving can break
    // exactly one part at a time and name the message for it.
    db.execute(QStringLiteral("INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('10', 'Saúde')"));
    db.execute(QStringLiteral("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'Atenção Básica')"));
    db.execute(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'Saúde para todos')"));
    // The action row is keyed by both PROJATIV and ACAO. That is why "2002.0001" is refused in
    // checkBeforeSaving even though ACAO '0001' exists.
    db.execute(QStringLiteral("INSERT INTO TABACAO (PROJATIV, ACAO, NOME) VALUES ('2001', '0001', 'Postos')"));
    // Each category is split at fixed positions. For "3.3.90.39.00": mid(0,1)="3", mid(2,1)="3",
    // mid(4,2)="90", mid(7,2)="39" and mid(10,2)="00". Any code added here must keep that dotted
    // layout.
    for (const QString &catec : {QStringLiteral("3.1.90.11.00"), QStringLiteral("3.3.90.39.00"), QStringLiteral("4.4.90.52.00")})
        db.execute(QStringLiteral("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, CATEC)"
                                  " VALUES (?, ?, ?, ?, ?, 'categoria', ?)"),
                   {catec.mid(0, 1), catec.mid(2, 1), catec.mid(4, 2), catec.mid(7, 2), catec.mid(10, 2), catec});
    // The chart lookup stub in OpenWindow answers group "01" with code "1100300", which is one of
    // the entries added here.
    addChart(db, {"01:1100300", "01:1200300", "10:6100300"}, {{"01", "P"}, {"10", "P"}});
}

// An earlier years' commitment on its own extra-budget "3211" line of `entity`.
void addPreviousYears(Database &db, int pkemp, int entity, const QString &cfproAnt, const QString &catecAnt = QString())
{
    // The expense line reuses pkemp as its FICHA, so each commitment gets a line of its own. The
    // line's entity is what picking an entity in the window filters on.
    ExpenseRow line;
    line.ficha = pkemp;
    line.balco = QStringLiteral("321101");
    line.extra = QStringLiteral("S");
    line.empresa = entity;
    addExpenseLine(db, line);
    CommitmentRow c;
    c.pkemp = pkemp;
    c.ficha = pkemp;
    // Only the earlier-years fields are set. With the default catecAnt the category stays blank,
    // which cellColours expects to show in red.
    c.cfproAnt = cfproAnt;
    c.catecAnt = catecAnt;
    addCommitment(db, c);
}

// A current year's commitment registered as unpaid, on a budget line with the functional code.
void addCurrentYear(Database &db, int pkemp, const QString &cfpro, const QString &catec)
{
    // For this year the functional code sits on the expense line (CFPRO), not on the commitment,
    // which is why cellColours checks the CFPRO column for this window.
    ExpenseRow line;
    line.ficha = pkemp;
    line.cfpro = cfpro;
    addExpenseLine(db, line);
    CommitmentRow c;
    c.pkemp = pkemp;
    c.ficha = pkemp;
    c.catec = catec;
    addCommitment(db, c);
    registerUnpaid(db, pkemp, QDate(2024, 3, 10));
}

// One valid commitment of each window: PKEMP 1 of the earlier years, PKEMP 2 of this year.
void addOneOfEach(Database &db)
{
    addReferences(db);
    // Each window lists only its own kind of commitment, so frame expects exactly one row in
    // either window from this data.
    addPreviousYears(db, 1, 1, kGoodFunctional);
    addCurrentYear(db, 2, kGoodFunctional, QStringLiteral("3.3.90.39.00"));
}

// A commitment window over a real database, with both lookups replaced by scripts.
struct OpenWindow {
    // Messages are recorded instead of shown; the tests read them back through entries() and
    // texts().
    RecordedMessages messages;
    // The window is built from *data and messages. Declaring them before window makes them outlive
    // it, because members are destroyed in reverse order.
    std::unique_ptr<ClassificationData> data;
    std::unique_ptr<CommitmentWindow> window;
    QStringList chartFilters;       // what each court chart lookup was shown with
    QStringList categoriesShownOn;  // the category each economic category lookup was placed on
    // The category stub's answer. categoryLookupStartsOnTheLineCategory expects this value to be
    // written into CATEC_ANT on the edited rows.
    QString categoryAnswer = QStringLiteral("4.4.90.52.00");

    OpenWindow(Database &db, const QString &kind)
    {
        data = std::make_unique<ClassificationData>(db, messages);
        data->resetEmpenho();
        if (kind == kPrevious) {
            // Only the earlier-years window gets a category runner. Its stub records the category
            // the dialog's dataset is positioned on and returns categoryAnswer, so F2 never opens
            // a real dialog.
            auto previous = std::make_unique<TFrmEmpenho>(*data, messages);
            previous->setCategoryRunner([this](TFrmPesCatec &dialog) -> std::optional<QString> {
                categoriesShownOn << dialog.CdsCatec().current();
                return categoryAnswer;
            });
            window = std::move(previous);
        } else {
            window = std::make_unique<TFrmRestosex>(*data, messages);
        }
        // Installed through the base class, so it applies to both kinds. The stub records the
        // filter text and always picks group "01" with code "1100300", so F3 fills those two
        // fields without a dialog.
        window->setLookupRunner([this](const QString &filter) {
            chartFilters << filter;
            return std::optional<CourtChartLookup::Choice>({QStringLiteral("01"), QStringLiteral("1100300")});
        });
        // The window is shown at a fixed size so the grid has real geometry; the double click in
        // frame needs a visual rectangle to aim at.
        window->showWindow();
        window->resize(1300, 500);
        window->show();
    }
    Dataset &rows() const
    {
        // The dataset is chosen by the window's objectName: "FrmEmpenho" maps to the Empenho set,
        // and any other name maps to RestosEx.
        return data->dataset(window->objectName() == QLatin1String("FrmEmpenho") ? ClassificationData::Set::Empenho
                                                                                 : ClassificationData::Set::RestosEx);
    }
    // Columns are found by database field name, so the tests never depend on column order.
    int column(const char *field) const { return window->model()->columnOf(QString::fromLatin1(field)); }
    QModelIndex index(int row, const char *field) const { return window->model()->index(row, column(field)); }
    QString shown(int row, const char *field) const { return window->model()->data(index(row, field)).toString(); }
    QColor background(int row, const char *field) const
    {
        // The background role is read as a QBrush and reduced to its colour, so it can be compared
        // with the palette entries in cellColours.
        return window->model()->data(index(row, field), Qt::BackgroundRole).value<QBrush>().color();
    }
    void key(int key) { QTest::keyClick(window->grid(), Qt::Key(key)); }
    void pickEntity(int entity)
    {
        // The entity number is zero padded to width 4 in base 10 and matched at the start of the
        // item text; entity 3 searches for "0003 - ". entityFilter relies on picking 0 finding an
        // item that lists every entity again.
        const int i = window->cbEntidade()->findText(QStringLiteral("%1 - ").arg(entity, 4, 10, QLatin1Char('0')),
                                                     Qt::MatchStartsWith);
        QVERIFY(i >= 0);
        window->cbEntidade()->setCurrentIndex(i);
        window->pickEntity(i);
    }
};

void bothWindows()
{
    // Shared data for the tests that run once per window kind.
    QTest::addColumn<QString>("kind");
    QTest::newRow("earlier years") << kPrevious;
    QTest::newRow("this year") << kCurrent;
}

// What the commitments hold in the database, "pkemp cfpro_ant|catec_ant|group|code", by PKEMP.
QStringList commitmentsOf(Database &db)
{
    // Each entry looks like "1 10.301.0001.2001.0001|3.3.90.39.00|01|1100300". Because of the
    // ORDER BY, two snapshots compare line for line.
    QStringList found;
    Dataset rows = db.select(QStringLiteral("SELECT PKEMP, CFPRO_ANT, CATEC_ANT, GRUPO_ORB, COD_ORB FROM DESPES ORDER BY PKEMP"));
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.asString(QStringLiteral("PKEMP")) + QLatin1Char(' ')
                     + QStringList{rows.asString(QStringLiteral("CFPRO_ANT")), rows.asString(QStringLiteral("CATEC_ANT")),
                                   rows.asString(QStringLiteral("GRUPO_ORB")), rows.asString(QStringLiteral("COD_ORB"))}
                           .join(QLatin1Char('|'));
    return found;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestCommitmentWindows : public QObject {
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void checkBeforeSaving_data();
    void checkBeforeSaving();
    void entityFilter();
    void categoryLookupStartsOnTheLineCategory();
    void courtLookupWritesGroupAndCode_data();
    void courtLookupWritesGroupAndCode();
    void cellColours_data();
    void cellColours();
    void refusedRowRollsBack_data();
    void refusedRowRollsBack();
    void automaticRunWritesWhatTheCommandLineWrites_data();
    void automaticRunWritesWhatTheCommandLineWrites();
};

void TestCommitmentWindows::frame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("entityList");
    QTest::addColumn<QStringList>("editable");
    QTest::newRow("earlier years") << kPrevious << "Classificação dos Restos à Pagar" << true
                                   << QStringList{"CFPRO_ANT", "CATEC_ANT", "GRUPO_ORB", "COD_ORB"};
    QTest::newRow("this year") << kCurrent << "Frmrestosex" << false << QStringList{"GRUPO_ORB", "COD_ORB"};
}

void TestCommitmentWindows::frame()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(bool, entityList);
    QFETCH(QStringList, editable);
    // Each test and each data row gets its own TestInstallation, so database writes never carry
    // over between rows.
    TestInstallation install;
    Database &db = install.db();
    addOneOfEach(db);
    OpenWindow w(db, kind);
    CommitmentWindow &win = *w.window;
    QCOMPARE(win.windowTitle(), caption);
    QCOMPARE(win.model()->rowCount(), 1);
    QCOMPARE(win.cbEntidade()->isVisibleTo(&win), entityList);
    // In browse mode no field of the model is editable.
    QCOMPARE(editableFields(*w.window->model()), QStringList());

    // A double click does not enter edit mode; "&Alterar" does.
    const QRect cell = win.grid()->visualRect(win.model()->index(0, 0));
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
    QTest::mouseClick(win.btnAlterar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QCOMPARE(editableFields(*w.window->model()), editable);
    // F2 is the earlier years' category lookup only.
    w.key(Qt::Key_F2);
    QCOMPARE(w.categoriesShownOn.size(), kind == kPrevious ? 1 : 0);
    QVERIFY(w.chartFilters.isEmpty());
}

// Posting an earlier years' commitment checks its functional code part by part, in order.
void TestCommitmentWindows::checkBeforeSaving_data()
{
    QTest::addColumn<QString>("functional");
    // An empty functional code is also saved without a message here, although cellColours shows
    // the same empty value in red.
    QTest::addColumn<QString>("problem"); // empty: saved
    QTest::newRow("valid") << kGoodFunctional << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("function") << "99.301.0001.2001.0001" << "Função Inválida";
    // All five parts are invalid, yet only the function is reported: the check stops at the first
    // failing part.
    QTest::newRow("function before the rest") << "99.999.9999.9999.9999" << "Função Inválida";
    QTest::newRow("subfunction") << "10.999.0001.2001.0001" << "SubFunção Inválida";
    QTest::newRow("programme") << "10.301.9999.2001.0001" << "Programa Inválido";
    QTest::newRow("action") << "10.301.0001.2001.0002" << "Projativ/Ação Inválido";
    // TABACAO holds only the pair 2001/0001, so a valid action under another project fails.
    QTest::newRow("project of another action") << "10.301.0001.2002.0001" << "Projativ/Ação Inválido";
}

void TestCommitmentWindows::checkBeforeSaving()
{
    QFETCH(QString, functional);
    QFETCH(QString, problem);
    TestInstallation install;
    Database &db = install.db();
    addReferences(db);
    // Model row 0 (PKEMP 1) starts valid and row 1 (PKEMP 2) starts empty. Row 1 is edited, and
    // row 0 is the target of the later move attempt.
    addPreviousYears(db, 1, 1, QStringLiteral("10.301.0001.2001.0001"));
    addPreviousYears(db, 2, 1, QString());
    OpenWindow w(db, kPrevious);
    CommitmentWindow &win = *w.window;
    const QStringList before = commitmentsOf(db);
    win.enterEditMode();
    // Model row 1 is PKEMP 2, which is the commitment the database checks below read.
    QVERIFY(win.model()->setData(w.index(1, "CFPRO_ANT"), functional));
    QVERIFY(win.model()->setData(w.index(1, "GRUPO_ORB"), QStringLiteral("01")));

    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    if (problem.isEmpty()) {
        QVERIFY2(w.messages.entries().empty(), qPrintable(w.messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
        QCOMPARE(columnOf(db, QStringLiteral("SELECT CFPRO_ANT FROM DESPES WHERE PKEMP = ?"), 2), functional);
        QCOMPARE(columnOf(db, QStringLiteral("SELECT GRUPO_ORB FROM DESPES WHERE PKEMP = ?"), 2), QStringLiteral("01"));
        return;
    }
    // A refused save produces exactly one warning, captioned "Atenção", that carries the first
    // failing part's message.
    QCOMPARE(w.messages.entries().size(), size_t(1));
    QCOMPARE(w.messages.entries().front().caption, QStringLiteral("Atenção"));
    QCOMPARE(w.messages.entries().front().icon, MessageIcon::Warning);
    QCOMPARE(w.messages.texts().front(), problem);
    // Nothing written; the line stays in edit state with what was typed.
    QCOMPARE(commitmentsOf(db), before);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
    QCOMPARE(w.rows().state(), Dataset::State::Edit);
    QCOMPARE(w.shown(1, "CFPRO_ANT"), functional);
    // The refused save leaves no open transaction behind.
    QVERIFY(!db.inTransaction());

    // Moving to another line is refused the same way.
    w.messages.clear();
    // Moving to the first row is refused. recNo stays 2, which shows that dataset record numbers
    // start at 1 while model rows start at 0.
    win.grid()->first();
    QCOMPARE(w.rows().recNo(), 2);
    QCOMPARE(w.messages.texts(), QStringList{problem});

    // Corrected, it saves.
    QVERIFY(win.model()->setData(w.index(1, "CFPRO_ANT"), kGoodFunctional));
    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CFPRO_ANT FROM DESPES WHERE PKEMP = ?"), 2), kGoodFunctional);
}

void TestCommitmentWindows::entityFilter()
{
    TestInstallation install;
    Database &db = install.db();
    addReferences(db);
    addEntity(db, 2, QStringLiteral("1"), QStringLiteral("I"));
    addEntity(db, 3, QStringLiteral("2"), QStringLiteral("D"));
    addPreviousYears(db, 1, 1, kGoodFunctional);
    addPreviousYears(db, 2, 3, kGoodFunctional);
    addPreviousYears(db, 3, 1, kGoodFunctional);
    OpenWindow w(db, kPrevious);
    // Collects the NEMPG text of every row the model currently shows, in order.
    const auto shownCommitments = [&w] {
        QStringList numbers;
        for (int r = 0; r < w.window->model()->rowCount(); ++r)
            numbers << w.shown(r, "NEMPG");
        return numbers;
    };
    QCOMPARE(shownCommitments(), (QStringList{"1", "2", "3"}));
    w.pickEntity(1);
    QCOMPARE(shownCommitments(), (QStringList{"1", "3"}));
    // Entity 2 owns no commitments.
    w.pickEntity(2); // an entity without a "3211" line: nothing
    QCOMPARE(shownCommitments(), QStringList());
    w.pickEntity(3);
    QCOMPARE(shownCommitments(), QStringList{"2"});
    // Index 0 clears the filter and restores all three commitments.
    w.pickEntity(0);
    QCOMPARE(shownCommitments(), (QStringList{"1", "2", "3"}));
    QVERIFY(w.messages.entries().empty());
}

void TestCommitmentWindows::categoryLookupStartsOnTheLineCategory()
{
    TestInstallation install;
    Database &db = install.db();
    addReferences(db);
    addPreviousYears(db, 1, 1, kGoodFunctional, QStringLiteral("3.1.90.11.00"));
    addPreviousYears(db, 2, 1, kGoodFunctional, QStringLiteral("3.3.90.39.00"));
    // This category is absent from TABCATEC.
    addPreviousYears(db, 3, 1, kGoodFunctional, QStringLiteral("9.9.99.99.99"));
    OpenWindow w(db, kPrevious);
    CommitmentWindow &win = *w.window;
    // F2 is ignored in browse mode.
    w.key(Qt::Key_F2); // browse mode: no lookup
    QVERIFY(w.categoriesShownOn.isEmpty());

    win.enterEditMode();
    // Cancelling row 0 before moving keeps it out of the lookups, so PKEMP 1 still holds
    // "3.1.90.11.00" at the end.
    w.rows().cancel();
    win.grid()->next();
    w.key(Qt::Key_F2);
    // The stub was shown the row's own category. Its answer then put the row into edit state with
    // "4.4.90.52.00".
    QCOMPARE(w.categoriesShownOn, QStringList{"3.3.90.39.00"});
    QCOMPARE(w.rows().state(), Dataset::State::Edit);
    QCOMPARE(w.shown(1, "CATEC_ANT"), QStringLiteral("4.4.90.52.00"));

    // A category the table lacks leaves the lookup on its first row.
    win.grid()->last();
    w.key(Qt::Key_F2);
    // For the unknown category the dialog stays on its first row, "3.1.90.11.00".
    QCOMPARE(w.categoriesShownOn.last(), QStringLiteral("3.1.90.11.00"));

    // A single confirm writes both edited rows, PKEMP 2 and PKEMP 3.
    QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
    QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = ?"), 2), QStringLiteral("4.4.90.52.00"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = ?"), 3), QStringLiteral("4.4.90.52.00"));
    QCOMPARE(columnOf(db, QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = ?"), 1), QStringLiteral("3.1.90.11.00"));
}

void TestCommitmentWindows::courtLookupWritesGroupAndCode_data()
{
    bothWindows();
}

void TestCommitmentWindows::courtLookupWritesGroupAndCode()
{
    QFETCH(QString, kind);
    TestInstallation install;
    Database &db = install.db();
    addOneOfEach(db);
    OpenWindow w(db, kind);
    w.window->enterEditMode();
    w.key(Qt::Key_F3);
    // Both windows pass the same filter text to the chart lookup, compared here character for
    // character.
    QCOMPARE(w.chartFilters, QStringList{"TIPO = 'P' AND CODTIPO = '01' OR CODTIPO = '10' OR CODTIPO = '06' OR "
                                         "CODTIPO = '07' OR CODTIPO = '15' OR CODTIPO = '16'"});
    QCOMPARE(w.shown(0, "GRUPO_ORB"), QStringLiteral("01"));
    QCOMPARE(w.shown(0, "COD_ORB"), QStringLiteral("1100300"));
    QTest::mouseClick(w.window->btnConfirmar(), Qt::LeftButton);
    QCOMPARE(w.window->mode(), ClassificationWindow::Mode::Browse);
    // The PKEMP of the single row each window shows after addOneOfEach.
    const int pkemp = kind == kPrevious ? 1 : 2;
    QCOMPARE(columnOf(db, QStringLiteral("SELECT COD_ORB FROM DESPES WHERE PKEMP = ?"), pkemp), QStringLiteral("1100300"));
}

// The colours of the four checked columns, read through the model's roles.
void TestCommitmentWindows::cellColours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("functional");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("expected");
    // A valid cell keeps the plain row colour gridOdd, an empty court field is grey, and an empty,
    // unknown or broken code is red.
    const QColor valid = colors::gridOdd, grey = colors::gridEmptyCode, red = colors::gridRefusedCode;
    const QString good = kGoodFunctional, catec = QStringLiteral("3.3.90.39.00");
    QTest::newRow("earlier, functional valid") << kPrevious << good << catec << "CFPRO_ANT" << valid;
    // Empty is red here, even though checkBeforeSaving lets an empty functional code save.
    QTest::newRow("earlier, functional empty") << kPrevious << "" << catec << "CFPRO_ANT" << red;
    QTest::newRow("earlier, programme missing") << kPrevious << "10.301.9999.2001.0001" << catec << "CFPRO_ANT" << red;
    QTest::newRow("earlier, category empty") << kPrevious << good << "" << "CATEC_ANT" << red;
    QTest::newRow("earlier, category unknown") << kPrevious << good << "3.3.90.99.00" << "CATEC_ANT" << red;
    QTest::newRow("earlier, category valid") << kPrevious << good << catec << "CATEC_ANT" << valid;
    // An empty court group is grey, not red.
    QTest::newRow("earlier, group empty") << kPrevious << good << catec << "GRUPO_ORB" << grey;
    QTest::newRow("this year, functional of the line") << kCurrent << good << catec << "CFPRO" << valid;
    QTest::newRow("this year, subfunction missing") << kCurrent << "10.999.0001.2001.0001" << catec << "CFPRO" << red;
    QTest::newRow("this year, category unknown") << kCurrent << good << "3.3.90.99.00" << "CATEC" << red;
    QTest::newRow("this year, source empty") << kCurrent << good << catec << "COD_ORB" << grey;
}

void TestCommitmentWindows::cellColours()
{
    QFETCH(QString, kind);
    QFETCH(QString, functional);
    QFETCH(QString, category);
    QFETCH(QString, field);
    QFETCH(QColor, expected);
    TestInstallation install;
    Database &db = install.db();
    addReferences(db);
    // Exactly one commitment is seeded, so the colour is always read on row 0.
    if (kind == kPrevious)
        addPreviousYears(db, 1, 1, functional, category);
    else
        addCurrentYear(db, 1, functional, category);
    OpenWindow w(db, kind);
    QCOMPARE(w.window->model()->rowCount(), 1);
    QCOMPARE(w.background(0, qPrintable(field)), expected);
}

// A row the server refuses rolls back what was written with it: a save keeps the typed values
// pending in edit mode; an automatic run shows what the database still holds.
void TestCommitmentWindows::refusedRowRollsBack_data()
{
    // There is no row for the this-year window by hand.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("earlier years, by hand") << kPrevious << false;
    QTest::newRow("earlier years, automatic") << kPrevious << true;
    QTest::newRow("this year, automatic") << kCurrent << true;
}

void TestCommitmentWindows::refusedRowRollsBack()
{
    QFETCH(QString, kind);
    QFETCH(bool, automatic);
    TestInstallation install;
    Database &db = install.db();
    addReferences(db);
    for (int pkemp = 1; pkemp <= 2; ++pkemp) {
        if (kind == kPrevious)
            addPreviousYears(db, pkemp, 1, kGoodFunctional, QStringLiteral("3.3.90.39.00"));
        else
            addCurrentYear(db, pkemp, kGoodFunctional, QStringLiteral("3.3.90.39.00"));
    }
    // Only updates of PKEMP 2 fail. The write to PKEMP 1 would succeed on its own, so matching
    // `before` shows it was rolled back as well.
    refuseUpdatesWhen(db, QStringLiteral("DESPES"), QStringLiteral("NEW.PKEMP = 2"));
    const QStringList before = commitmentsOf(db);
    OpenWindow w(db, kind);
    CommitmentWindow &win = *w.window;

    // The automatic run reports a single error captioned "Erro", returns to browse mode with
    // nothing pending, and shows the database's empty GRUPO_ORB again. The run flag is cleared as
    // well.
    if (automatic) {
        win.runAutomatic();
        QCOMPARE(w.messages.texts(), QStringList{"Erro ao efetuar a Classificação!!!"});
        QCOMPARE(w.messages.entries().front().caption, QStringLiteral("Erro"));
        QCOMPARE(commitmentsOf(db), before);
        QCOMPARE(win.mode(), ClassificationWindow::Mode::Browse);
        QVERIFY(!w.rows().hasPendingChanges());
        QCOMPARE(w.shown(0, "GRUPO_ORB"), QString());
        QVERIFY(!w.data->empenhoRunActive());
    } else {
        // By hand, both rows are edited. The single error names "Empenho 2: ", and the typed
        // values stay pending in edit mode for another try.
        win.enterEditMode();
        QVERIFY(win.model()->setData(w.index(0, "GRUPO_ORB"), QStringLiteral("01")));
        QVERIFY(win.model()->setData(w.index(1, "COD_ORB"), QStringLiteral("1100300")));
        QTest::mouseClick(win.btnConfirmar(), Qt::LeftButton);
        QCOMPARE(w.messages.entries().size(), size_t(1));
        QVERIFY(w.messages.texts().front().startsWith(QStringLiteral("Erro ao Gravar os Dados!!!")));
        QVERIFY(w.messages.texts().front().contains(QStringLiteral("Empenho 2: ")));
        QCOMPARE(commitmentsOf(db), before);
        QCOMPARE(win.mode(), ClassificationWindow::Mode::Edit);
        QVERIFY(w.rows().hasPendingChanges());
        QCOMPARE(w.shown(0, "GRUPO_ORB"), QStringLiteral("01"));
        QCOMPARE(w.shown(1, "COD_ORB"), QStringLiteral("1100300"));
    }
    // Neither path leaves a transaction open.
    QVERIFY(!db.inTransaction());
}

void TestCommitmentWindows::automaticRunWritesWhatTheCommandLineWrites_data()
{
    bothWindows();
}

void TestCommitmentWindows::automaticRunWritesWhatTheCommandLineWrites()
{
    QFETCH(QString, kind);
    // Two separate installations of the same demo: one is classified by the window, the other by
    // the command line.
    TestInstallation byWindow(TestInstallation::Content::SmallDemo);
    TestInstallation byCli(TestInstallation::Content::SmallDemo);
    // The demo comes classified: both start from commitments without court codes.
    for (TestInstallation *install : {&byWindow, &byCli})
        install->db().execute(QStringLiteral("UPDATE DESPES SET GRUPO_ORB = NULL, COD_ORB = NULL"));
    // The window side keeps its connection open; only this copy is released for the command line.
    byCli.closeDb(); // the command line takes the database file
    const QStringList before = commitmentsOf(byWindow.db());
    {
        // The scope destroys the window before the database is read again and the command line
        // starts.
        OpenWindow w(byWindow.db(), kind);
        QVERIFY(w.window->model()->rowCount() > 0);
        w.window->runAutomatic();
        QCOMPARE(w.messages.texts().value(0), QStringLiteral("Classificação efetuada com Sucesso!!!"));
        QCOMPARE(w.window->mode(), ClassificationWindow::Mode::Browse);
        QVERIFY(!w.rows().hasPendingChanges());
        // After the run the model shows every record of the refreshed dataset.
        QCOMPARE(w.window->model()->rowCount(), w.rows().recordCount());
    }
    const QStringList afterWindow = commitmentsOf(byWindow.db());
    // The run must change something; otherwise the final comparison with the command line would
    // pass trivially.
    QVERIFY(afterWindow != before);

    QProcess cli;
    // ORBQZ_CLI is a macro holding the tool's path. The second argument selects the same kind of
    // commitments as the window, and --config points at the second installation.
    cli.start(QStringLiteral(ORBQZ_CLI), {QStringLiteral("classify"),
                                          kind == kPrevious ? QStringLiteral("commitments-previous")
                                                            : QStringLiteral("commitments-current"),
                                          QStringLiteral("--config"), byCli.configPath()});
    // Waits up to 120000 ms (two minutes). On a non-zero exit code the tool's standard error is
    // shown as the failure text.
    QVERIFY(cli.waitForFinished(120000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    // The window's result must match the command line's result row for row.
    QCOMPARE(afterWindow, commitmentsOf(byCli.db()));
}

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCommitmentWindows)
#include "tst_commitmentwindows.moc"
