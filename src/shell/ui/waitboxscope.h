#pragma once
#include <memory>

class QWidget;

namespace orbqz::ui {

class TfrmAguardeVista;

// Shows the wait box for the life of the scope; it goes away also when the scope is left by an error.
class WaitBoxScope {
public:
    explicit WaitBoxScope(QWidget *near);
    ~WaitBoxScope();
    WaitBoxScope(const WaitBoxScope &) = delete;
    WaitBoxScope &operator=(const WaitBoxScope &) = delete;
    TfrmAguardeVista &box() { return *m_box; }

private:
    std::unique_ptr<TfrmAguardeVista> m_box;
};

} // namespace orbqz::ui
