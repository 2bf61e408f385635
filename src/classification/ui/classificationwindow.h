#pragma once
#include "classification/autoclassify.h"
#include "classification/chart.h"
#include "classification/classificationdata.h"
#include "classification/lookups.h"
#include "classification/verdicts.h"
#include "shell/ui/browseeditframe.h"
#include "shell/ui/datasettablemodel.h"

#include <functional>
#include <optional>

class QPushButton;

namespace orbqz {
class Messages;
class ProgressObserver;
}

namespace orbqz::ui {

// The window every classification shares, on the browse/edit frame: the entity list, the grid over
// the data module's lines (budget lines or commitments) with the court codes checked against the
// window's copy of the court chart, F2/F3 lookups, saving and cancelling in the data module, and the
// automatic classification behind the wait box. Each window gives its columns, its lookups'
// filters, its checks and its run.
class ClassificationWindow : public BrowseEditFrame {
    Q_OBJECT
public:
    // Shows the court chart lookup with the caller's filter; the chosen row, or none when cancelled.
    using LookupRunner = std::function<std::optional<CourtChartLookup::Choice>(const QString &filter)>;

    ~ClassificationWindow() override;

    // Entity list, a fresh court chart and fresh lines. Throws Error (the opener reports it).
    void showWindow();

    bool automaticRunning() const { return m_running; }
    QPushButton *btnAutomatico() const { return m_automatico; }

    void pickEntity(int index);
    void runAutomatic();   // "C&lassif. Automático"
    // F2, F3 in the grid (edit mode only): the court chart lookup for the account (F2) or for the
    // group and code (F3) of the current line.
    virtual void lookupKey(int key);
    void setLookupRunner(LookupRunner runner) { m_lookup = std::move(runner); }

protected:
    ClassificationWindow(ClassificationData &data, Messages &messages, ClassificationData::Set set,
                         const QString &objectName, const QString &caption, QList<GridColumn> columns,
                         QWidget *parent);

    ClassificationData &data() const { return m_data; }
    // After the lines changed beneath the grid (reopened, filtered, saved, classified).
    void afterDatasetChanged();
    // While the window is shown, before its lines are read: the window's other tables.
    virtual void openOwnTables() {}
    static CellMark markFor(CellVerdict verdict);
    Dataset &lines() const { return m_data.dataset(m_set); }
    const CourtChart &chart() const { return m_chart; }

    // The checks of a line's three code cells.
    virtual LineVerdicts verdictsOf(int storedRow) const = 0;
    // The mark of any cell: by default the checks above on the three code columns, plain elsewhere.
    virtual CellMark markOf(int storedRow, int column) const;
    // The filter of the F2 lookup on the current line; none when the lookup is not shown there.
    virtual std::optional<QString> accountLookupFilter() const = 0;
    // The filter of the F3 lookup on the current line.
    virtual QString sourceLookupFilter() const = 0;
    virtual ClassificationOutcome classify(ProgressObserver &progress) = 0;

    // The frame's steps, in the data module.
    bool busy() const override { return m_running; }
    void beginEdit() override;
    bool save(Messages &during) override;
    void dropChanges() override;
    void afterSaveOrCancel() override { afterDatasetChanged(); }
    void closing() override;
    void modeChanged(Mode mode) override;

private:
    std::optional<CourtChartLookup::Choice> showChartLookup(const QString &filter);

    ClassificationData &m_data;
    ClassificationData::Set m_set;
    CourtChart m_chart;
    bool m_running = false;
    LookupRunner m_lookup;
    int m_accountColumn = -1;
    int m_groupColumn = -1;
    int m_sourceColumn = -1;
    QPushButton *m_automatico;
};

} // namespace orbqz::ui
