#pragma once
#include "classification/ui/classificationwindow.h"

namespace orbqz::ui {

// "Classificação das Fichas de Receita": the court codes of the revenue lines (RECDIS).
class TFrmReceita : public ClassificationWindow {
    Q_OBJECT
public:
    TFrmReceita(ClassificationData &data, Messages &messages, QWidget *parent = nullptr);

protected:
    LineVerdicts verdictsOf(int storedRow) const override;
    std::optional<QString> accountLookupFilter() const override;
    QString sourceLookupFilter() const override;
    ClassificationOutcome classify(ProgressObserver &progress) override;
};

} // namespace orbqz::ui
