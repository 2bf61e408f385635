#pragma once
#include "manual/ui/entrywindow.h"

namespace orbqz::ui {

// "Garantias e Contragarantias": twelve items per entity, one amount per bimester.
class TFrmGarantia : public EntryWindow {
    Q_OBJECT
public:
    TFrmGarantia(TDM &dm, Messages &messages, QWidget *parent = nullptr);
};

} // namespace orbqz::ui
