#pragma once
#include "manual/ui/entrywindow.h"

namespace orbqz::ui {

// "Obrigações Financeiras": eight items per entity, one amount each. "Fecha&r" only minimises the
// window, so that posted edits wait in it until confirmed; the main window destroys it when it opens
// another work window.
class TFrmObrig : public EntryWindow {
    Q_OBJECT
public:
    TFrmObrig(TDM &dm, Messages &messages, QWidget *parent = nullptr);

protected:
    void closeBrowsing() override;

private:
    bool m_restoreHooked = false;
};

} // namespace orbqz::ui
