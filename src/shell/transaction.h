#pragma once

namespace orbqz {

class Database;

// The transaction of one run or save. It starts one when none is active and then owns it: commit()
// or rollback() end it; leaving the scope any other way (an error, a refusal, an early return) rolls
// it back, so that nothing half done stays. Inside a transaction someone else started it leaves the
// end to them, so that a run inside a larger piece of work does not end that work.
class TransactionScope {
public:
    explicit TransactionScope(Database &db);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    void rollback();
    // Commits the work so far and goes on in a new transaction, which the scope then owns: a long
    // load commits in chunks, since the engine keeps an undo log per transaction. Inside a
    // transaction someone else started it does nothing.
    void commitAndContinue();

private:
    Database &m_db;
    bool m_open; // owned and not ended yet
};

} // namespace orbqz
