#pragma once
#include "classification/autoclassify.h"
#include "classification/chart.h"
#include "classification/classificationdata.h"
#include "classification/lookups.h"
#include "classification/verdicts.h"
#include "shell/ui/datasettablemodel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace orbqz {
class Messages;
class ProgressObserver;
}

namespace orbqz::ui {

class DatasetGrid;

// The window every classification shares: the entity list, the grid over the data module's lines
// (budget lines or commitments) with the court codes checked against the window's copy of the court
// chart, browse and edit modes, F2/F3 lookups, saving, cancelling and the automatic classification
// behind the wait box. Each window gives its columns, its lookups' filters, its checks and its run.
class ClassificationWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Browse, Edit };
    // Shows the court chart lookup with the caller's filter; the chosen row, or none when cancelled.
    using LookupRunner = std::function<std::optional<CourtChartLookup::Choice>(const QString &filter)>;

    ~ClassificationWindow() override;

    // Entity list, a fresh court chart and fresh lines. Throws Error (the opener reports it).
    void showWindow();

    Mode mode() const { return m_mode; }
    bool automaticRunning() const { return m_running; }

    QPushButton *btnAlterar() const { return m_alterar; }
    QPushButton *btnAutomatico() const { return m_automatico; }
    QPushButton *btnConfirmar() const { return m_confirmar; }
    QPushButton *btnFechar() const { return m_fechar; }
    QComboBox *cbEntidade() const { return m_entities; }
    DatasetGrid *grid() const { return m_grid; }
    DatasetTableModel *model() const { return m_model; }

    void enterEditMode();  // "&Alterar" or a double click
    void confirm();        // "&Confirmar"
    void closeOrCancel();  // "Fecha&r" in browse mode, "Cancela&r" in edit mode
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
    Messages &messages() const { return m_messages; }
    // After the lines changed beneath the grid (reopened, filtered, saved, classified).
    void afterDatasetChanged();
    // Windows without an entity filter show no entity list.
    void hideEntityList();
    // Windows whose grid does not enter edit mode on a double click.
    void setEditOnDoubleClick(bool on) { m_editOnDoubleClick = on; }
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

    void closeEvent(QCloseEvent *event) override;

private:
    void setMode(Mode mode);
    std::optional<CourtChartLookup::Choice> showChartLookup(const QString &filter);

    ClassificationData &m_data;
    Messages &m_messages;
    ClassificationData::Set m_set;
    CourtChart m_chart;
    Mode m_mode = Mode::Browse;
    bool m_running = false;
    bool m_editOnDoubleClick = true;
    LookupRunner m_lookup;
    int m_accountColumn = -1;
    int m_groupColumn = -1;
    int m_sourceColumn = -1;

    QPushButton *m_alterar;
    QPushButton *m_automatico;
    QLabel *m_entityLabel;
    QComboBox *m_entities;
    DatasetTableModel *m_model;
    DatasetGrid *m_grid;
    QPushButton *m_confirmar;
    QPushButton *m_fechar;
};

} // namespace orbqz::ui
