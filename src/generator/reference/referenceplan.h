#pragma once
// Every figure by a statement of its own, one account at a time, as the rules read: a plan that only
// the tests and the benchmark use, to check that the program's plan writes the same file.
#include "generator/sections.h"

namespace orbqz::reference {

// The program's sections with the per-account statements wherever the program reads all accounts
// at once. Run it with buildDocumentWith.
const SectionTable &referenceSections();

// "Restos à Pagar", "Educação" and "Saúde", one account and month at a time.
void unpaidCommitmentsPerAccount(AccountContext &account);
void educationPerAccount(AccountContext &account);
void healthPerAccount(AccountContext &account);
// "Deduções", "Incentivos Fiscais", "Dívidas Realizadas", "Dívidas Amortizadas", "Dívida Ativa" and
// "Operação de Crédito", one account and month at a time.
void deductionsPerAccount(AccountContext &account);
void taxIncentivesPerAccount(AccountContext &account);
void debtRealizedPerAccount(AccountContext &account);
void debtAmortizedPerAccount(AccountContext &account);
void activeDebtPerAccount(AccountContext &account);
void creditOperationsPerAccount(AccountContext &account);

} // namespace orbqz::reference
