#pragma once
#include "manual/ui/entrywindow.h"

namespace orbqz::ui {

// "Despesas de Caráter Continuado Derivada da PPP": one row per entity, eleven yearly figures.
class TFrmPPP : public EntryWindow {
    Q_OBJECT
public:
    TFrmPPP(TDM &dm, Messages &messages, QWidget *parent = nullptr);
};

} // namespace orbqz::ui
