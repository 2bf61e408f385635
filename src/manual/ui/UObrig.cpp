#include "manual/ui/UObrig.h"

#include <QMdiSubWindow>

namespace orbqz::ui {

namespace {

EntryWindow::Setup obligationsSetup()
{
    // The item code decides which court account the amount feeds, so it stays editable.
    using manual::EntryKind;
    const EntryKind kind = EntryKind::Obligations;
    QList<GridColumn> columns{{manual::entityFieldName(kind), QStringLiteral("Entidade ZEPHO"), 112, false},
                              {manual::itemCodeField(kind), QStringLiteral("Tipo"), 68, true},
                              {manual::itemTextField(kind), QStringLiteral("Nome"), 451, true},
                              {manual::obligationAmountField(), QStringLiteral("Valor Processado"), 130, true}};
    return {kind, QStringLiteral("Obrigações Financeiras"), std::move(columns), true};
}

} // namespace

TFrmObrig::TFrmObrig(TDM &dm, Messages &messages, QWidget *parent) : EntryWindow(obligationsSetup(), dm, messages, parent)
{
    setObjectName(QStringLiteral("FrmObrig"));
}

void TFrmObrig::closeBrowsing()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame) {
        showMinimized();
        return;
    }
    // A frameless window minimised would leave nothing to click: it gets its title bar (with the
    // restore button) while minimised, and is back to filling the frame once restored.
    if (!m_restoreHooked) {
        m_restoreHooked = true;
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [frame](Qt::WindowStates, Qt::WindowStates now) {
            if (now & Qt::WindowMinimized || frame->windowFlags() & Qt::FramelessWindowHint)
                return;
            frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
            frame->showMaximized();
        });
    }
    frame->setWindowFlags(frame->windowFlags() & ~Qt::FramelessWindowHint);
    frame->showMinimized();
}

} // namespace orbqz::ui
