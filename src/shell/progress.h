#pragma once
#include <QString>
#include <atomic>

namespace orbqz {

// Long work (generation, chart import, automatic classification) reports through this observer.
// Levels: 1 to 4 are the generator's four bars (cadastro, opcao, tipo, conta); 0 is the single gauge
// of the wait box. Implementations may be called from a worker thread and must marshal themselves.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    virtual void setLabel(int level, const QString &text) { (void)level; (void)text; }
    virtual void setRange(int level, int maximum) { (void)level; (void)maximum; }
    virtual void setValue(int level, int value) { (void)level; (void)value; }
    virtual void advance(int level) { (void)level; }
    // Long work calls this where the desktop program would let pending events run.
    virtual void breathe() {}
};

// The cancel-request flag: set by the user's confirmed cancel, tested and cleared at checkpoints.
using CancelFlag = std::atomic<bool>;

// Returns true (and clears the flag) when a cancel was requested.
inline bool takeCancelRequest(CancelFlag &flag)
{
    return flag.exchange(false);
}

} // namespace orbqz
