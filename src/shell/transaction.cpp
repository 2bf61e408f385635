#include "shell/transaction.h"

#include "shell/database.h"
#include "shell/error.h"

namespace orbqz {

TransactionScope::TransactionScope(Database &db) : m_db(db), m_open(!db.inTransaction())
{
    if (m_open)
        m_db.startTransaction();
}

TransactionScope::~TransactionScope()
{
    if (!m_open)
        return;
    try {
        m_db.rollback();
    } catch (const Error &) {
        // The error that left the scope is the one to report; the server ends the transaction itself.
    }
}

void TransactionScope::commit()
{
    if (!m_open)
        return;
    m_db.commit(); // a refused commit leaves the transaction to the rollback at the end of the scope
    m_open = false;
}

void TransactionScope::commitAndContinue()
{
    if (!m_open)
        return;
    m_db.commit();
    m_db.startTransaction();
}

void TransactionScope::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

} // namespace orbqz
