#include "generator/sections.h"

namespace orbqz {

const SectionTable &programSections()
{
    using namespace sections;
    static const SectionTable table{
        {QStringLiteral("Receitas"), revenue},
        {QStringLiteral("Despesas"), expense},
        {QStringLiteral("Despesas por Função/Subfunção"), expenseByFunction},
        {QStringLiteral("Deduções"), deductions},
        {QStringLiteral("Projeção Atuarial"), actuarialProjection},
        {QStringLiteral("Educação"), education},
        {QStringLiteral("Saúde"), health},
        {QStringLiteral("Dívidas Realizadas"), debtRealized},
        {QStringLiteral("Dívidas Amortizadas"), debtAmortized},
        {QStringLiteral("Restos à Pagar"), unpaidCommitments},
        {QStringLiteral("Obrigações Financeiras "), financialObligations}, // the trailing blank is the court's
        {QStringLiteral("Disponibilidades"), cashBalances},
        {QStringLiteral("Dívida Ativa"), activeDebt},
        {QStringLiteral("Incentivos Fiscais"), taxIncentives},
        {QStringLiteral("Garantias e Contragarantias"), guarantees},
        {QStringLiteral("Operação de Crédito"), creditOperations},
        {QStringLiteral("Meta Fiscal da LDO"), fiscalTargets},
    };
    return table;
}

void dispatchAccount(AccountContext &account, const SectionTable &table)
{
    for (const SectionEntry &entry : table) {
        if (entry.cadastro == account.row.cadastroName) {
            account.checkpoint();
            entry.handler(account);
            account.checkpoint();
            return;
        }
    }
}

} // namespace orbqz
