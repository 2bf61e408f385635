#pragma once
#include "generator/section.h"

namespace orbqz {

// The walker offers every template account to the section groups, in the order of the court's
// dispatch table; each group compares the names it owns and fills the account when they match.

// "Receitas", "Despesas" and "Despesas por Função/Subfunção".
void dispatchRevenueAndExpense(AccountContext &account);

// "Deduções" and every cadastro after it in the dispatch table: actuarial projection, education,
// health, debt, unpaid commitments, obligations, cash, active debt, tax incentives, guarantees,
// credit operations and fiscal targets.
void dispatchOtherSections(AccountContext &account);

} // namespace orbqz
