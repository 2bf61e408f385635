#pragma once
#include "shell/ui/datasettablemodel.h"

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace orbqz {
class Dataset;
class Messages;
}

namespace orbqz::ui {

class DatasetGrid;

// The frame both lookups share: radio buttons choosing the search column, the text field with
// "&Localizar" (Enter in the field searches), the grid over the dialog's rows with its navigation,
// "&Confirmar" (or a double click) and "Fecha&r" (or Esc).
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    QList<QRadioButton *> radioButtons() const { return m_radios; }
    QLineEdit *edtPesquisa() const { return m_text; }
    QPushButton *btnLocalizar() const { return m_search; }
    QPushButton *btnConfirmar() const { return m_confirm; }
    QPushButton *btnFechar() const { return m_close; }
    DatasetGrid *grid() const { return m_grid; }
    DatasetTableModel *model() const { return m_model; }

    // "&Localizar": the search of the checked radio button with the typed text. A database error is
    // shown and leaves the list empty.
    void localizar();

protected:
    LookupDialog(Messages &messages, const QString &caption, const QStringList &radios, QWidget *parent);
    // The grid over the dialog's rows (its own dataset, built by the subclass), with its navigation.
    void attachRows(Dataset &rows, QList<GridColumn> columns);
    // Takes the grid and its model down while the rows they show still exist: a subclass that owns
    // its rows calls it from its destructor, since QDialog's own destructor still asks the grid for
    // its rows when it hides it.
    void releaseRows();
    // Reads the rows for the radio button (0-based) and the text; throws Error.
    virtual void search(int radio, const QString &text) = 0;
    // Empties the list (after a failed search).
    virtual void clearRows() = 0;
    // Runs a search, showing its error; the grid follows the rows in every case.
    void runSearch(int radio, const QString &text);

private:
    Messages &m_messages;
    QList<QRadioButton *> m_radios;
    QLineEdit *m_text;
    QPushButton *m_search;
    QPushButton *m_confirm;
    QPushButton *m_close;
    DatasetTableModel *m_model = nullptr;
    DatasetGrid *m_grid = nullptr;
    QVBoxLayout *m_outer;
    QHBoxLayout *m_bottom;
};

} // namespace orbqz::ui
