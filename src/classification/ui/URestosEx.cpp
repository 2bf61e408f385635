#include "classification/ui/URestosEx.h"

namespace orbqz::ui {

TFrmRestosex::TFrmRestosex(ClassificationData &data, Messages &messages, QWidget *parent)
    : CommitmentWindow(data, messages, CommitmentKind::CurrentYear, QStringLiteral("FrmRestosex"),
                       QStringLiteral("Frmrestosex"), parent)
{
    hideEntityList(); // the current year's commitments are not filtered by entity
}

} // namespace orbqz::ui
