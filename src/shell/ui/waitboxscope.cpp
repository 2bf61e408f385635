/*
 * Owns one wait box, made and shown near `near` when the scope is constructed; the unique_ptr
 * destroys it when the scope ends.
 */
#include "shell/ui/waitboxscope.h"

#include "shell/ui/UAguardeVista.h"

namespace orbqz::ui {

WaitBoxScope::WaitBoxScope(QWidget *near) : m_box(std::make_unique<TfrmAguardeVista>())
{
    m_box->showNow(near);
}

WaitBoxScope::~WaitBoxScope() = default;

} // namespace orbqz::ui
