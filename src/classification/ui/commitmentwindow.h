#pragma once
#include "classification/references.h"
#include "classification/ui/classificationwindow.h"

namespace orbqz::ui {

// What the two unpaid-commitment windows share over the classification frame: the checks of the
// functional code, the economic category and the court codes of a commitment, the F3 filter of
// the unpaid-commitment groups and the automatic classification by entity.
class CommitmentWindow : public ClassificationWindow {
    Q_OBJECT
protected:
    CommitmentWindow(ClassificationData &data, Messages &messages, CommitmentKind kind, const QString &objectName,
                     const QString &caption, QWidget *parent);

    CommitmentKind kind() const { return m_kind; }
    LineVerdicts verdictsOf(int storedRow) const override;
    CellMark markOf(int storedRow, int column) const override;
    std::optional<QString> accountLookupFilter() const override { return std::nullopt; }
    QString sourceLookupFilter() const override;
    ClassificationOutcome classify(ProgressObserver &progress) override;
    // The reference tables are read again each time the window is shown, and held by the window.
    void openOwnTables() override;

private:
    static QList<GridColumn> columnsOf(CommitmentKind kind);

    CommitmentKind m_kind;
    ReferenceTables m_references;
    int m_functionalColumn;
    int m_categoryColumn;
    int m_groupColumn;
    int m_sourceColumn;
};

} // namespace orbqz::ui
