#pragma once
#include "classification/ui/commitmentwindow.h"

namespace orbqz::ui {

// The current year's unpaid commitments (CdsRestosEx): only their court group and code are
// edited; the functional code is that of the commitment's expense line.
class TFrmRestosex : public CommitmentWindow {
    Q_OBJECT
public:
    TFrmRestosex(ClassificationData &data, Messages &messages, QWidget *parent = nullptr);
};

} // namespace orbqz::ui
