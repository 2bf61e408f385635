#pragma once
#include "shell/messages.h"
#include "shell/progress.h"

#include <memory>

class QWidget;

namespace orbqz::ui {

class TfrmAguardeVista;
class UserInputBlocker;
class WaitBoxScope;

// Work that runs on the user-interface thread behind the wait box (a save, an automatic
// classification, the chart import), as its progress (the box's gauge is level 0) and as its
// messages: the box goes away before any message is shown, so that the message is not hidden and
// can be answered, and the next report shows it again. The box is shown at once, or only when the
// work first reports; with `refuseInput` the user's input to the whole program is swallowed until
// the first message. Everything goes with this object.
class WaitBoxRun : public ProgressObserver, public Messages {
public:
    enum class Showing { AtOnce, OnFirstReport };

    WaitBoxRun(QWidget *near, Messages &inner, Showing showing = Showing::AtOnce, bool refuseInput = false);
    ~WaitBoxRun() override;
    WaitBoxRun(const WaitBoxRun &) = delete;
    WaitBoxRun &operator=(const WaitBoxRun &) = delete;

    bool shown() const { return m_scope != nullptr; }
    TfrmAguardeVista *box() const;
    // Takes the box away (and lets the user's input through again).
    void dismiss();

    void setRange(int level, int maximum) override;
    void setValue(int level, int value) override;
    void advance(int level) override;
    // Draws the gauge; the user's input waits until the work is over.
    void breathe() override;

    void show(const QString &caption, MessageIcon icon, const QString &text) override;
    bool ask(const QString &caption, const QString &question) override;

private:
    TfrmAguardeVista &ensureShown();

    QWidget *m_near;
    Messages &m_inner;
    std::unique_ptr<UserInputBlocker> m_blocker;
    std::unique_ptr<WaitBoxScope> m_scope;
};

} // namespace orbqz::ui
