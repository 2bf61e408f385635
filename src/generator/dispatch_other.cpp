#include "generator/sections.h"
#include "generator/sections_other.h"

namespace orbqz {

void dispatchOtherSections(AccountContext &account)
{
    using namespace sections;
    // Every test is made; a cadastro name matches at most one of them.
    const QString &cadastro = account.row.cadastroName;
    if (cadastro == QStringLiteral("Deduções"))
        deductions(account);
    // The run's checkpoint after the deductions, which is also the one before the actuarial projection.
    account.checkpoint();
    if (cadastro == QStringLiteral("Projeção Atuarial"))
        actuarialProjection(account);
    if (cadastro == QStringLiteral("Educação"))
        education(account);
    if (cadastro == QStringLiteral("Saúde"))
        health(account);
    if (cadastro == QStringLiteral("Dívidas Realizadas"))
        debtRealized(account);
    if (cadastro == QStringLiteral("Dívidas Amortizadas"))
        debtAmortized(account);
    if (cadastro == QStringLiteral("Restos à Pagar"))
        unpaidCommitments(account);
    if (cadastro == QStringLiteral("Obrigações Financeiras ")) // the trailing blank is the court's
        financialObligations(account);
    if (cadastro == QStringLiteral("Disponibilidades"))
        cashBalances(account);
    if (cadastro == QStringLiteral("Dívida Ativa"))
        activeDebt(account);
    if (cadastro == QStringLiteral("Incentivos Fiscais"))
        taxIncentives(account);
    if (cadastro == QStringLiteral("Garantias e Contragarantias"))
        guarantees(account);
    if (cadastro == QStringLiteral("Operação de Crédito"))
        creditOperations(account);
    if (cadastro == QStringLiteral("Meta Fiscal da LDO"))
        fiscalTargets(account);
}

} // namespace orbqz
