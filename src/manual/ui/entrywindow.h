#pragma once
#include "manual/entrytables.h"
#include "shell/messages.h"
#include "shell/ui/datasettablemodel.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;

namespace orbqz {
class TDM;
}

namespace orbqz::ui {

class DatasetGrid;
class EntryGridModel;

// The frame of the manual-entry windows: "&Alterar" and, where the table holds rows per entity, the
// entity list above; the grid over the entry file's table with four navigation buttons below it;
// "&Confirmar" and "Fecha&r"/"Cancela&r" at the bottom right. Browsing shows the figures; "&Alterar" or a
// double click on the grid edits them; "&Confirmar" writes the whole file. A failed save says
// "Erro ao Gravar os Dados!!!" and keeps the window editing with every edit in place.
class EntryWindow : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        manual::EntryKind kind;
        QString title;
        QList<GridColumn> columns;
        bool entityList = false;
    };

    EntryWindow(Setup setup, TDM &dm, Messages &messages, QWidget *parent = nullptr);
    ~EntryWindow() override;

    // Lists the entities and loads or creates the table; a file that cannot be read is reported
    // and shows no rows. Throws Error when the entities cannot be read.
    void open();

    void alterar();
    void confirmar();
    void fecharOuCancelar();
    void chooseEntity();

    bool editing() const;
    manual::EntryFile &file() { return m_file; }
    QPushButton *btnAlterar() const { return m_btnAlterar; }
    QPushButton *btnConfirmar() const { return m_btnConfirmar; }
    QPushButton *btnFechar() const { return m_btnFechar; }
    QComboBox *cbEntidade() const { return m_cbEntidade; }
    DatasetGrid *grid() const { return m_grid; }

protected:
    // "Fecha&r" while browsing: closes the window (and so destroys it).
    virtual void fechar();

private:
    void setEditing(bool on);
    void applyEntityFilter();
    void sayWhyTheRowStays();

    Setup m_setup;
    TDM &m_dm;
    Messages &m_messages;
    manual::EntryFile m_file;
    EntryGridModel *m_model = nullptr;
    DatasetGrid *m_grid = nullptr;
    QPushButton *m_btnAlterar = nullptr;
    QPushButton *m_btnConfirmar = nullptr;
    QPushButton *m_btnFechar = nullptr;
    QComboBox *m_cbEntidade = nullptr;
};

} // namespace orbqz::ui
