#pragma once
// The names of the court's account template that choose what the generator computes, exactly as
// the template spells them: its typos and trailing blanks are the court's, and a name that differs
// by one character matches nothing. The program's plan and the reference plan both read them here.
#include <QString>

namespace orbqz::templatenames {

// The cadastros, each computed by its section.
namespace cadastro {
inline const QString revenue = QStringLiteral("Receitas");
inline const QString expense = QStringLiteral("Despesas");
inline const QString expenseByFunction = QStringLiteral("Despesas por Função/Subfunção");
inline const QString deductions = QStringLiteral("Deduções");
inline const QString actuarialProjection = QStringLiteral("Projeção Atuarial");
inline const QString education = QStringLiteral("Educação");
inline const QString health = QStringLiteral("Saúde");
inline const QString debtRealized = QStringLiteral("Dívidas Realizadas");
inline const QString debtAmortized = QStringLiteral("Dívidas Amortizadas");
inline const QString unpaidCommitments = QStringLiteral("Restos à Pagar");
inline const QString financialObligations = QStringLiteral("Obrigações Financeiras "); // with its blank
inline const QString cashBalances = QStringLiteral("Disponibilidades");
inline const QString activeDebt = QStringLiteral("Dívida Ativa");
inline const QString taxIncentives = QStringLiteral("Incentivos Fiscais");
inline const QString guarantees = QStringLiteral("Garantias e Contragarantias");
inline const QString creditOperations = QStringLiteral("Operação de Crédito");
inline const QString fiscalTargets = QStringLiteral("Meta Fiscal da LDO");
} // namespace cadastro

// The options (opcao names) that choose a figure within a section.
namespace option {
// Receitas
inline const QString revenueRealised = QStringLiteral("Receita Realizada e Atualizada");
inline const QString revenueCancelled = QStringLiteral("Receita Cancelada");
inline const QString surplusUsed = QStringLiteral("Superávit Financeiro Utilizado");
inline const QString revenueBudget = QStringLiteral("Receita Orçamento");
inline const QString surplusVerified = QStringLiteral("Superávit Financeiro Verificado");
// Despesas
inline const QString expenseRealised = QStringLiteral("Despesa Realizada");
inline const QString additionalCredit = QStringLiteral("Crédito Adicional da Despesa");
inline const QString expenseAnnulled = QStringLiteral("Despesa Anulada");
inline const QString expenseBudget = QStringLiteral("Despesa Orçamento");
inline const QString financialProgramming = QStringLiteral("Programação Financeira");
inline const QString pppExpenses = QStringLiteral("De Caráter Continuado Derivada das PPP");
// Despesas por Função/Subfunção
inline const QString functionRealised = QStringLiteral("Despesa por Função/Subfunção - Realizado");
inline const QString functionAnnulled = QStringLiteral("Despesa por Função/Subfunção - Anulada");
inline const QString functionBudgeted = QStringLiteral("Despesa por Função/Subfunção - Orçado "); // with its blank
// Dívidas Amortizadas
inline const QString amortizedRealised = QStringLiteral("Dívidas Amortizadas Realizada");
inline const QString amortizedAdditionalCredit = QStringLiteral("Dívidas Amortizadas Crédito Adicional");
inline const QString amortizedAnnulled = QStringLiteral("Dívida Amortizada - Anulada");
// Dívida Ativa
inline const QString activeDebtReceived = QStringLiteral("Dívida Ativa - Recebimento");
inline const QString activeDebtOfLastYear = QStringLiteral("Dívida Ativa - Inscrita do Exercício Anterior");
// Incentivos Fiscais
inline const QString incentivesUpdatedAndLiquidated = QStringLiteral("Incentivos Fiscais - Atualizada e Liquidada");
inline const QString incentivesAnnulled = QStringLiteral("Incetivo Fiscal - Anulado "); // the court's typo and blank
inline const QString incentivesBudget = QStringLiteral("Orçamento de Incentivos Fiscais "); // with its blank
// Restos à Pagar
inline const QString unpaidWrittenOff = QStringLiteral("Restos à Pagar Realizado - Baixa");
inline const QString unpaidOfThisYear = QStringLiteral("Restos à Pagar Inscritos no Final do Exercício Atual");
inline const QString unpaidEducationRegistered = QStringLiteral("Restos à Pagar Realizado - Educação Inscrito");
inline const QString unpaidEducationCancelled = QStringLiteral("Restos à Pagar - Educação Cancelado");
inline const QString unpaidHealthRegistered = QStringLiteral("Restos à Pagar Realizado - Saúde Inscrito");
inline const QString unpaidHealthCancelled = QStringLiteral("Restos à Pagar - Saúde Cancelado");
inline const QString unpaidOfEarlierYears = QStringLiteral("Restos à Pagar Inscritos e Processados em Exercícios Anteriores");
} // namespace option

// The option ids of "Deduções" and "Dívidas Amortizadas".
namespace optionId {
inline const QString movement = QStringLiteral("movimento");
inline const QString budgeted = QStringLiteral("orcado");
} // namespace optionId

// "Educação" and "Saúde" differ only in their names, their tipo ids and where the revenue budget
// comes from.
struct EarmarkedSection {
    QString expenseTipo;
    QString revenueTipo;
    QString liquidated;
    QString annulled;
    QString budgetedExpense;
    QString realizedRevenue;
    QString cancelledRevenue;
    QString budgetedRevenue;
    bool revenueBudgetFromProcedure; // the initial estimate of the year instead of RECORC
};
const EarmarkedSection &educationSection();
const EarmarkedSection &healthSection();

} // namespace orbqz::templatenames
