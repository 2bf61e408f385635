#pragma once
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace orbqz {

class WriteSession;

// The writes of a save on a thread of their own, so that the window stays live while a line held by
// another workstation is waited for, and its cancel button works:
//
//     BackgroundWrite write(session, [&](WriteSession &s) { changed = writeGuarded(s, ...); });
//     while (!write.waitFor(std::chrono::milliseconds(100)))
//         QCoreApplication::processEvents(); // the wait box's "Cancelar" calls write.cancel()
//     write.result(); // throws what the work threw: a DatabaseError of its failure()
//
// The work must touch nothing of the user-interface thread (no Qt SQL connection, no widget).
class BackgroundWrite {
public:
    using Work = std::function<void(WriteSession &)>;
    // Starts `work` at once; `done`, when given, is called on the work's thread as it ends (to post
    // an event to the window, for instance). A cancel left from an earlier work is forgotten.
    BackgroundWrite(WriteSession &session, Work work, std::function<void()> done = {});
    ~BackgroundWrite(); // cancels work still running and waits for its end
    BackgroundWrite(const BackgroundWrite &) = delete;
    BackgroundWrite &operator=(const BackgroundWrite &) = delete;

    // Callable from any thread; returns at once. The work ends soon after with a Cancelled failure:
    // the cancel is sent again every tenth of a second until the work ends, since one that reaches
    // the server just before a statement starts finds nothing to cancel.
    void cancel();
    bool finished() const;
    // True when the work has ended within `timeout`.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits for the end, then rethrows what the work threw; returns when it succeeded.
    void result();

private:
    WriteSession &m_session;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
    bool m_cancelling = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
    std::thread m_canceller; // started by the first cancel()
};

} // namespace orbqz
