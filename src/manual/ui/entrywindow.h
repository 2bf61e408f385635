#pragma once
#include "manual/entrytables.h"
#include "shell/messages.h"
#include "shell/ui/browseeditframe.h"
#include "shell/ui/datasettablemodel.h"

namespace orbqz {
class TDM;
}

namespace orbqz::ui {

class EntryGridModel;

// The manual-entry windows on the browse/edit frame: the entity list where the table holds rows per
// entity, the grid over the entry file's table; "&Confirmar" writes the whole file. "Cancela&r" drops
// the pending change of the current row; rows posted before stay until confirmed or the window goes.
class EntryWindow : public BrowseEditFrame {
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
    void chooseEntity();

    manual::EntryFile &file() { return m_file; }

protected:
    bool save(Messages &during) override;
    void dropChanges() override;

private:
    void applyEntityFilter();
    void sayWhyTheRowStays();

    Setup m_setup;
    TDM &m_dm;
    manual::EntryFile m_file;
    EntryGridModel *m_model = nullptr;
};

} // namespace orbqz::ui
