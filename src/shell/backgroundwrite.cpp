/*
 * Runs a write job on its own thread and records its end and any exception under one mutex,
 * signalling a condition variable. Other threads can poll with waitFor() or block in result().
 * cancel() starts a second thread that keeps calling the session's cancel until the job ends. The
 * destructor joins both threads.
 */
#include "shell/backgroundwrite.h"

#include "shell/writesession.h"

namespace orbqz {

BackgroundWrite::BackgroundWrite(WriteSession &session, Work work, std::function<void()> done) : m_session(session)
{
    // The cancel flag is cleared before the thread starts, so a cancel from an earlier job cannot
    // stop this one.
    m_session.resetCancel();
    m_thread = std::thread([this, work = std::move(work), done = std::move(done)] {
        std::exception_ptr failure;
        try {
            work(m_session);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            // The failure and the finished flag are set together under the lock, so result() never
            // sees finished without its failure.
            std::lock_guard lock(m_mutex);
            m_failure = failure;
            m_finished = true;
        }
        m_ended.notify_all();
        // done runs after waiters are woken, still on the worker thread.
        if (done)
            done();
    });
}

BackgroundWrite::~BackgroundWrite()
{
    // The worker captures this, so the object must not go away before the join; unfinished work is
    // cancelled first so the join returns.
    if (!finished())
        cancel();
    m_thread.join();
    if (m_canceller.joinable())
        m_canceller.join();
}

void BackgroundWrite::cancel()
{
    std::lock_guard lock(m_mutex);
    // Only the first cancel starts the canceller; later calls, and calls after the end, do
    // nothing.
    if (m_cancelling || m_finished)
        return;
    m_cancelling = true;
    m_canceller = std::thread([this] {
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            // The lock is released around the session's cancel so the worker can take it to mark
            // its end.
            lock.unlock();
            m_session.cancel();
            lock.lock();
            m_ended.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished; });
        }
    });
}

bool BackgroundWrite::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool BackgroundWrite::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, timeout, [this] { return m_finished; });
}

void BackgroundWrite::result()
{
    std::exception_ptr failure;
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_finished; });
        failure = m_failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace orbqz
