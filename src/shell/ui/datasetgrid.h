#pragma once
#include <QTableView>

namespace orbqz::ui {

class DatasetTableModel;

// The grid over a DatasetTableModel. Its current row is the dataset's current record: clicking a row
// moves the dataset (which posts an edit left on the row before), and the navigation below moves
// both. Colours are the model's; the view paints no highlight of its own.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(DatasetTableModel *model, QWidget *parent = nullptr);

    DatasetTableModel *gridModel() const { return m_model; }
    // Whole-row selection (lookups of a row) instead of a current cell.
    void setRowSelection(bool on);

    // The navigation buttons under the grid.
    void first();
    void prior();
    void next();
    void last();
    // Puts the view's current row back on the dataset's current record (after the dataset moved or
    // was reloaded).
    void followDataset();
    // Commits an open cell editor into the dataset.
    void commitOpenEditor();
    // Closes an open cell editor without taking what was typed in it.
    void discardOpenEditor();

signals:
    // F1 to F12 pressed in the grid (F2 and F3 are the lookups of the classification windows).
    void functionKeyPressed(int key);
    // The dataset refused to move off a row (a check refused its post; it has said why).
    void moveRefused();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveTo(int row);
    DatasetTableModel *m_model;
    bool m_following = false;
    int m_column = 0;
};

// The four navigation buttons under a grid (first, previous, next, last line), named btnPrimeiro,
// btnAnterior, btnProximo and btnUltimo.
QWidget *navigationButtons(DatasetGrid *grid, QWidget *parent);

} // namespace orbqz::ui
