#pragma once
#include "classification/lookups.h"
#include "classification/ui/lookupdialog.h"

namespace orbqz {
class Database;
}

namespace orbqz::ui {

// "Pesquisa TabCatec": an economic category picked from TABCATEC. The caller opens the list
// (reopen) and places it on the line's category before showing it.
class TFrmPesCatec : public LookupDialog {
    Q_OBJECT
public:
    TFrmPesCatec(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TFrmPesCatec() override { releaseRows(); }

    CategoryLookup &CdsCatec() { return m_lookup; }
    // Every category again; a database error is shown and leaves the list empty.
    void reopen();
    // On the category equal to `catec`, or on the first row when there is none.
    void positionOn(const QString &catec);
    // The current row's CATEC; empty on an empty list.
    QString choice() const { return m_lookup.current(); }

protected:
    void search(int radio, const QString &text) override;
    void clearRows() override { m_lookup.close(); }

private:
    CategoryLookup m_lookup;
};

} // namespace orbqz::ui
