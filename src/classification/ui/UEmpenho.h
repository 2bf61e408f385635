#pragma once
#include "classification/ui/commitmentwindow.h"

#include <functional>
#include <optional>

namespace orbqz::ui {

class TFrmPesCatec;

// "Classificação dos Restos à Pagar": the earlier years' unpaid commitments (CdsEmpenho), with
// their old functional code and economic category, by entity.
class TFrmEmpenho : public CommitmentWindow {
    Q_OBJECT
public:
    // Shows the economic category lookup, opened and placed on the line's category; the chosen
    // category, or none when cancelled.
    using CategoryRunner = std::function<std::optional<QString>(TFrmPesCatec &dialog)>;

    TFrmEmpenho(ClassificationData &data, Messages &messages, QWidget *parent = nullptr);

    // F2: the economic category of the current commitment; F3: its court group and code.
    void lookupKey(int key) override;
    void setCategoryRunner(CategoryRunner runner) { m_categoryRunner = std::move(runner); }

private:
    void lookupCategory();

    CategoryRunner m_categoryRunner;
};

} // namespace orbqz::ui
