/*
 * Tests DatasetTableModel and DatasetGrid over a four-line Dataset shown through three grid
 * columns. colours() checks the background and text colour chosen from record-number parity, the
 * current cell, whole-row selection and the caller's cell marks, with the marks taking precedence.
 * The editing tests show that setData moves the dataset to the row and edits it in place, posting
 * a pending edit when another row is edited. It is refused outside edit mode or on read-only
 * fields. Filtering and grid navigation keep the model's 0-based rows and the dataset's 1-based
 * recNo in step.
 */
#include "shell/dataset.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/datasettablemodel.h"
#include "shell/ui/look.h"

#include <QApplication>
#include <QBrush>
#include <QTest>

using namespace orbqz;
using namespace orbqz::ui;

namespace {

// Four lines (FICHA 1..4, entity 1, 2, 1, 2); CODE editable, NAME read-only.
Dataset sample()
{
    FieldDef code = FieldDef::string(QStringLiteral("CODE"), 5);
    FieldDef name = FieldDef::string(QStringLiteral("NAME"), 20);
    // NAME is read-only in the dataset although sampleColumns offers it for input. The editability
    // test relies on this mismatch.
    name.readOnly = true;
    Dataset data({FieldDef::of(QStringLiteral("FICHA"), FieldKind::Int32), FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Int32),
                  code, name});
    for (int i = 1; i <= 4; ++i)
        data.appendStoredRow({i, 2 - i % 2, i == 3 ? QVariant() : QVariant(QStringLiteral("C%1").arg(i)),
                              QStringLiteral("Linha %1").arg(i)});
    // Puts the dataset on record 1, so the tests start from a known recNo.
    data.first();
    return data;
}

QList<GridColumn> sampleColumns()
{
    // FICHA is model column 0, CODE column 1 and NAME column 2. Only CODE and NAME carry the extra
    // values 80 and true, and column 0 is never editable.
    return {{QStringLiteral("FICHA"), QStringLiteral("Ficha")},
            {QStringLiteral("CODE"), QStringLiteral("Código"), 80, true},
            {QStringLiteral("NAME"), QStringLiteral("Nome"), 80, true}};
}

// Reads the colour of the brush the model gives for the cell's background.
QColor background(const DatasetTableModel &model, int row, int column)
{
    return model.data(model.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
}

} // namespace

class TestDatasetTableModel : public QObject {
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void editsGoThroughTheChangeLog();
    void editableOnlyInEditModeAndOnEditableFields();
    void rowsFollowTheFilter();
    void gridMovesTheDataset();
};

// Row parity by record number, the current cell, and the caller's marks over both.
void TestDatasetTableModel::colours_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wholeRow");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QColor>("text");
    const QColor black(Qt::black);
    // The palette's Base colour, expected as the text colour of a refused cell.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    // The current cell is (1, 0); the marks make column 1 of row 0 grey and of row 1 red.
    QTest::newRow("first record is odd") << 0 << 0 << false << colors::gridOdd << black;
    QTest::newRow("third record is odd") << 2 << 2 << false << colors::gridOdd << black;
    QTest::newRow("second record is even") << 1 << 2 << false << colors::gridEven << black;
    QTest::newRow("current cell") << 1 << 0 << false << colors::gridSelected << black;
    // With whole-row selection, every cell of current row 1 takes the selected colour, not only
    // column 0.
    QTest::newRow("current row, whole-row selection") << 1 << 2 << true << colors::gridSelected << black;
    QTest::newRow("empty code") << 0 << 1 << false << colors::gridEmptyCode << black;
    // The Refused mark on row 1 wins over the whole-row selection, and its text turns to the Base
    // colour while every other case keeps black.
    QTest::newRow("refused code over the current row") << 1 << 1 << true << colors::gridRefusedCode << window;
}

void TestDatasetTableModel::colours()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, wholeRow);
    QFETCH(QColor, expected);
    QFETCH(QColor, text);
    Dataset data = sample();
    DatasetTableModel model(data, sampleColumns());
    model.setWholeRowSelection(wholeRow);
    model.setCurrentCell(1, 0);
    // The marks callback gets a stored row and a model column. Here only column 1 is marked: Empty
    // on stored row 0, Refused on stored row 1.
    model.setMarks([&data](int storedRow, int c) {
        if (c != 1)
            return CellMark::Plain;
        return storedRow == 0 ? CellMark::Empty : storedRow == 1 ? CellMark::Refused : CellMark::Plain;
    });
    QCOMPARE(background(model, row, column), expected);
    QCOMPARE(model.data(model.index(row, column), Qt::ForegroundRole).value<QBrush>().color(), text);
}

void TestDatasetTableModel::editsGoThroughTheChangeLog()
{
    Dataset data = sample();
    DatasetTableModel model(data, sampleColumns());
    model.setEditing(true);
    int checkedRow = -1;
    QString checkedCode;
    // Records which row the mark check asked about and the CODE value it sees. Field index 2 is
    // CODE in the dataset's order FICHA, EMPRESA, CODE, NAME.
    model.setMarks([&](int storedRow, int) {
        checkedRow = storedRow;
        checkedCode = data.shownValue(storedRow, 2).toString();
        return CellMark::Plain;
    });

    // Editing model row 1 moves the dataset to record 2 and leaves it in Edit, with the new value
    // not yet posted.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("X9")));
    QCOMPARE(data.recNo(), 2);
    QCOMPARE(data.state(), Dataset::State::Edit);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("X9"));
    // The check of the cell sees the pending edit, before it is posted.
    model.data(model.index(1, 1), Qt::BackgroundRole);
    QCOMPARE(checkedRow, 1);
    QCOMPARE(checkedCode, QStringLiteral("X9"));

    // Another row: the first edit is posted, its original kept.
    QVERIFY(model.setData(model.index(0, 1), QString()));
    QCOMPARE(data.recNo(), 1);
    QVERIFY(data.value(QStringLiteral("CODE")).isNull());
    data.post();
    data.setRecNo(2);
    QCOMPARE(data.asString(QStringLiteral("CODE")), QStringLiteral("X9"));
    // The posted record keeps its original "C2" while changes are pending.
    QCOMPARE(data.originalValue(QStringLiteral("CODE")).toString(), QStringLiteral("C2"));
    QVERIFY(data.hasPendingChanges());

    // Typing the same value again changes nothing.
    data.revertAll();
    QVERIFY(model.setData(model.index(3, 1), QStringLiteral("C4")));
    QVERIFY(!data.hasPendingChanges());
    QCOMPARE(data.state(), Dataset::State::Browse);
}

void TestDatasetTableModel::editableOnlyInEditModeAndOnEditableFields()
{
    Dataset data = sample();
    DatasetTableModel model(data, sampleColumns());
    // Before setEditing(true), the CODE column is neither flagged editable nor accepts setData.
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("X")));
    model.setEditing(true);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // A column offered for input over a field the dataset keeps read-only: refused with the reason.
    QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("X")));
    QVERIFY(model.lastEditError().contains(QStringLiteral("NAME")));
    QVERIFY(!data.hasPendingChanges());
}

void TestDatasetTableModel::rowsFollowTheFilter()
{
    Dataset data = sample();
    DatasetTableModel model(data, sampleColumns());
    QCOMPARE(model.rowCount(), 4);
    data.setFilter(QStringLiteral("EMPRESA = '2'"));
    data.setFiltered(true);
    model.reload();
    QCOMPARE(model.rowCount(), 2);
    // The second filtered row is FICHA 4.
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("4"));
    // Parity is by record number among the filtered rows.
    QCOMPARE(background(model, 1, 2), colors::gridEven);
}

void TestDatasetTableModel::gridMovesTheDataset()
{
    Dataset data = sample();
    DatasetTableModel model(data, sampleColumns());
    DatasetGrid grid(&model);
    // Moving the grid to row 2 sets the dataset to record 3 and makes that cell the current,
    // selected one.
    grid.setCurrentIndex(model.index(2, 1));
    QCOMPARE(data.recNo(), 3);
    QCOMPARE(background(model, 2, 1), colors::gridSelected);
    grid.last();
    QCOMPARE(data.recNo(), 4);
    QCOMPARE(grid.currentIndex().row(), 3);
    // Two steps back from record 4 land on record 2.
    grid.prior();
    grid.prior();
    QCOMPARE(data.recNo(), 2);
    grid.first();
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(data.recNo(), 1);
    // Once the current cell has moved to row 0, cell (2, 1) returns to the odd colour of record 3.
    QCOMPARE(background(model, 2, 1), colors::gridOdd);
}

// QTEST_MAIN builds a QApplication, which the DatasetGrid widget and the palette lookup in
// colours_data need.
QTEST_MAIN(TestDatasetTableModel)
#include "tst_datasettablemodel.moc"
