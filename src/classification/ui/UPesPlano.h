#pragma once
#include "classification/lookups.h"
#include "classification/ui/lookupdialog.h"

namespace orbqz {
class Database;
}

namespace orbqz::ui {

// "Pesquisa Plano de Contas do ORB/QZ": a court chart account (group and code) picked from the
// chart, within the rows the caller's filter allows. It reads the whole chart when first shown.
class TFrmPesPlano : public LookupDialog {
    Q_OBJECT
public:
    TFrmPesPlano(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TFrmPesPlano() override { releaseRows(); }

    CourtChartLookup &CdsPlano() { return m_lookup; }
    // The caller's filter, in force over every search made in the dialog.
    void setCallerFilter(const QString &filter);
    // The current row's CODTIPO and NUM_CONTABIL; empty values on an empty list.
    CourtChartLookup::Choice choice() const { return m_lookup.current(); }

protected:
    void showEvent(QShowEvent *event) override;
    void search(int radio, const QString &text) override;
    void clearRows() override { m_lookup.close(); }

private:
    CourtChartLookup m_lookup;
    bool m_shown = false;
};

} // namespace orbqz::ui
