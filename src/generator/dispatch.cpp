/*
 * Holds the table that maps cadastro names to section handlers. It dispatches one account to the
 * first entry whose name equals the account row's cadastro name, with a checkpoint before and
 * after that handler. An account whose name matches no entry is passed over with no checkpoint.
 */
#include "generator/sections.h"
#include "generator/templatenames.h"

namespace orbqz {

using namespace templatenames;

const SectionTable &programSections()
{
    using namespace sections;
    // Built once on the first call and shared by every later call.
    static const SectionTable table{
        {cadastro::revenue, revenue},
        {cadastro::expense, expense},
        {cadastro::expenseByFunction, expenseByFunction},
        {cadastro::deductions, deductions},
        {cadastro::actuarialProjection, actuarialProjection},
        {cadastro::education, education},
        {cadastro::health, health},
        {cadastro::debtRealized, debtRealized},
        {cadastro::debtAmortized, debtAmortized},
        {cadastro::unpaidCommitments, unpaidCommitments},
        {cadastro::financialObligations, financialObligations},
        {cadastro::cashBalances, cashBalances},
        {cadastro::activeDebt, activeDebt},
        {cadastro::taxIncentives, taxIncentives},
        {cadastro::guarantees, guarantees},
        {cadastro::creditOperations, creditOperations},
        {cadastro::fiscalTargets, fiscalTargets},
    };
    return table;
}

void dispatchAccount(AccountContext &account, const SectionTable &table)
{
    for (const SectionEntry &entry : table) {
        // Only the first match runs; the return stops the search even if a later entry has the
        // same name.
        if (entry.cadastro == account.row.cadastroName) {
            account.checkpoint();
            entry.handler(account);
            account.checkpoint();
            return;
        }
    }
}

} // namespace orbqz
