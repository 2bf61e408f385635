#pragma once
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/ui/waitboxscope.h"

#include <memory>

class QWidget;

namespace orbqz::ui {

class TfrmAguardeVista;

// Gauge (level 0) of long work that runs on the user-interface thread, such as the chart import:
// the wait box appears when the work first reports, and goes away with this object.
class WaitBoxProgress : public ProgressObserver {
public:
    explicit WaitBoxProgress(QWidget *near) : m_near(near) {}
    ~WaitBoxProgress() override;
    void setRange(int level, int maximum) override;
    void setValue(int level, int value) override;
    void advance(int level) override;
    void breathe() override;
    bool shown() const { return m_scope != nullptr; }
    // Takes the box away; the next report shows it again.
    void dismiss() { m_scope.reset(); }
    TfrmAguardeVista *box() const { return m_scope ? &m_scope->box() : nullptr; }

private:
    TfrmAguardeVista &ensureShown();
    QWidget *m_near;
    std::unique_ptr<WaitBoxScope> m_scope;
};

// Messages of work behind a wait box: the box goes away before any message is shown over it.
class MessagesOverWaitBox : public Messages {
public:
    MessagesOverWaitBox(Messages &inner, WaitBoxProgress &progress) : m_inner(inner), m_progress(progress) {}
    void show(const QString &caption, MessageIcon icon, const QString &text) override
    {
        m_progress.dismiss();
        m_inner.show(caption, icon, text);
    }
    bool ask(const QString &caption, const QString &question) override
    {
        m_progress.dismiss();
        return m_inner.ask(caption, question);
    }

private:
    Messages &m_inner;
    WaitBoxProgress &m_progress;
};

} // namespace orbqz::ui
