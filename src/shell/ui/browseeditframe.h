#pragma once
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace orbqz {
class Messages;
}

namespace orbqz::ui {

class DatasetGrid;
class DatasetTableModel;

// The frame of the windows that browse a table and edit it in place (the classification windows and
// the manual-entry windows): a row of controls on top, "&Alterar" first after the window's title when
// it shows one; the grid over the window's model with the four navigation buttons below it;
// "&Confirmar" and "Fecha&r" at the bottom right.
//
// Browsing shows the rows. "&Alterar", or a double click on the grid where the window allows it,
// edits them in place. "&Confirmar" posts the row being edited (a row its check refuses stays in edit
// state, and the user is told why) and saves behind the wait box, back to browsing once saved; a
// failed save says "Erro ao Gravar os Dados!!!" with its reason and keeps every change pending.
// "Cancela&r" (the close button while editing) drops the pending changes; "Fecha&r" closes. While the
// window is busy (an automatic classification) nothing changes its mode and it does not close.
//
// A window gives its model and the work of each step (saving, dropping the changes, what follows);
// the moves between browsing and editing, and what the user is told on the way, are here, once.
class BrowseEditFrame : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Browse, Edit };

    Mode mode() const { return m_mode; }
    bool editing() const { return m_mode == Mode::Edit; }

    void enterEditMode(); // "&Alterar", or a double click on the grid
    void confirm();       // "&Confirmar"
    void closeOrCancel(); // "Fecha&r" while browsing, "Cancela&r" while editing

    QPushButton *btnAlterar() const { return m_alterar; }
    QPushButton *btnConfirmar() const { return m_confirmar; }
    QPushButton *btnFechar() const { return m_fechar; }
    QComboBox *cbEntidade() const { return m_entities; } // none when the window shows no entity list
    DatasetGrid *grid() const { return m_grid; }
    DatasetTableModel *model() const { return m_model; }

protected:
    // The object names of the frame's parts, each window's own.
    struct PartNames {
        QString alterar;
        QString confirmar;
        QString fechar;
        QString entities;
        QString grid;
    };
    // `title`, when given, is shown in bold before "&Alterar".
    BrowseEditFrame(Messages &messages, const PartNames &names, const QString &title, QWidget *parent);

    // Puts the grid over `model` in its place and starts browsing; once, from the window's constructor.
    void setUpGrid(DatasetTableModel *model);
    // Adds a control to the top row, after those already there.
    void addTopControl(QWidget *control, int spaceBefore = 0);
    // Adds the entity list (its label above it) to the top row.
    QComboBox *addEntityList(const QString &label, int minimumWidth);
    // Hides the entity list and its label.
    void hideEntityList();
    // Windows whose grid does not enter edit mode on a double click.
    void setEditOnDoubleClick(bool on) { m_editOnDoubleClick = on; }
    Messages &messages() const { return m_messages; }

    // Work that holds the window (an automatic classification): no change of mode, no closing.
    virtual bool busy() const { return false; }
    // Just after entering edit mode.
    virtual void beginEdit() {}
    // "&Confirmar", behind the wait box, the row being edited posted: writes every pending change.
    // False when nothing was saved and the user has been told why through `during` (which takes
    // the wait box away first); an error it throws is shown under "Erro ao Gravar os Dados!!!".
    virtual bool save(Messages &during) = 0;
    // "Cancela&r", and closing while editing: drops the pending changes.
    virtual void dropChanges() = 0;
    // After a save or a cancel, however it ended.
    virtual void afterSaveOrCancel() {}
    // "Fecha&r" while browsing.
    virtual void closeBrowsing();
    // The window is closing, its pending changes dropped.
    virtual void closing() {}
    // The mode changed: the window's own controls follow it.
    virtual void modeChanged(Mode mode) { (void)mode; }

    void closeEvent(QCloseEvent *event) override;

private:
    void setMode(Mode mode);

    Messages &m_messages;
    PartNames m_names;
    Mode m_mode = Mode::Browse;
    bool m_editOnDoubleClick = true;
    QVBoxLayout *m_outer;
    QHBoxLayout *m_top;
    QHBoxLayout *m_bottom;
    QPushButton *m_alterar;
    QWidget *m_entityLabel = nullptr;
    QComboBox *m_entities = nullptr;
    DatasetTableModel *m_model = nullptr;
    DatasetGrid *m_grid = nullptr;
    QPushButton *m_confirmar;
    QPushButton *m_fechar;
};

} // namespace orbqz::ui
