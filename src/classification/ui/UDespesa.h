#pragma once
#include "classification/ui/classificationwindow.h"

namespace orbqz::ui {

// "Classificação das Fichas de Despesa": the court codes of the expense lines (DESDIS).
class TFrmDespesa : public ClassificationWindow {
    Q_OBJECT
public:
    TFrmDespesa(ClassificationData &data, Messages &messages, QWidget *parent = nullptr);

protected:
    LineVerdicts verdictsOf(int storedRow) const override;
    std::optional<QString> accountLookupFilter() const override;
    QString sourceLookupFilter() const override;
    ClassificationOutcome classify(ProgressObserver &progress) override;
};

} // namespace orbqz::ui
