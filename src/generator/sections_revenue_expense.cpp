// "Receitas" and "Despesas": revenue against the updated estimate, cancellations, financial surplus,
// the revenue budget over the six bimesters; commitments, liquidations, payments, additional credits,
// annulments and the initial appropriation.
//
// Every figure of these options is a sum over the budget lines of one court code (BALCO_ORB). Each
// statement reads the sums of all codes at once, grouped by the code, once per month of the run;
// an account takes the sums of its code.
#include "generator/sections.h"
#include "generator/templatenames.h"

namespace orbqz::sections {

using namespace templatenames;

namespace {

// Every query of this group is restricted to one entity on the budget line (DESDIS or RECDIS);
// with entity 0 the fragment is left out.
const QString kEntityOnLine = QStringLiteral(" and b.empresa = ?");
const QString kGroupByCode = QStringLiteral(" GROUP BY B.BALCO_ORB");

// ---------------------------------------------------------------- revenue

// Revenue entries (RECEIT, dated DTLAN) of each month from its first to its last day: the positive
// ones, the cancellations (negative, turned positive) and both signs.
const MovementView kRevenueEntries{Movement::RevenueEntries, LineKey::CourtCode, MonthRule::FirstToLastDay};
// The whole year's budget: no period.
const QString kRevenueBudget = QStringLiteral(
    "select b.balco_orb, coalesce(sum(a.totor),0) from recorc A inner join recdis b on b.ficha = a.ficha "
    "where b.balco_orb is not null");

// ---------------------------------------------------------------- expense

// Commitments (the positive ones, and the annulments as they come) and liquidations dated by the
// liquidation (both signs, and the annulments), each month from its first to its last day.
const MovementView kCommitments{Movement::Commitments, LineKey::CourtCode, MonthRule::FirstToLastDay};
const MovementView kLiquidations{Movement::Liquidations, LineKey::CourtCode, MonthRule::FirstToLastDay};
// Payments (both signs) of the first month reach the budget line through their commitment, those
// of the second month through the payment's own line.
const MovementView kFirstMonthPayments{Movement::FirstMonthPaymentsThroughCommitment, LineKey::CourtCode,
                                       MonthRule::FirstToLastDay};
const MovementView kSecondMonthPayments{Movement::SecondMonthPaymentsOnOwnLine, LineKey::CourtCode,
                                        MonthRule::FirstToLastDay};
// By the decree's month; the year comes from the database, not from the run.
const QString kAdditionalCredit = QStringLiteral(
    "SELECT B.BALCO_ORB, COALESCE(SUM(A.VALOR),0) FROM DESALD A INNER JOIN CADDECRETO C ON C.DECRETO = A.DECRETO "
    "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE EXTRACT(MONTH FROM C.DTLAN) IN (?) "
    "AND EXTRACT(YEAR FROM C.DTLAN) = (SELECT MEXER FROM CADCLI)");
const QString kInitialAppropriation = QStringLiteral(
    "SELECT B.BALCO_ORB, COALESCE(SUM(A.DOTAC),0) FROM DESORC A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.BALCO_ORB IS NOT NULL");

// The account's sum from a statement over all codes: `values` are those of its marks, then the
// entity restriction and the grouping are added.
double ofCode(AccountContext &account, const QString &text, const QVariantList &values)
{
    Statement s(text, values);
    s.entity(account.run, kEntityOnLine);
    s.add(kGroupByCode);
    return account.grouped.of(account.db, s, 1, 1, {account.row.contaValue}).front();
}

// The movements of the account's code in `month` (empty: the run's whole period).
SignedSums movementsOfCode(AccountContext &account, const MovementView &view, const QString &month)
{
    return movementOf(account, view, month, accountKey(account, LineKey::CourtCode));
}

void revenueUpdatedAndRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        // The revenue procedure reports every revenue line once for the month: ORCADA_ATUAL.
        p.addFigure(QStringLiteral("valor_atualizado"),
                    procedureOf(account, LineProcedure::Revenue, LineKey::CourtCode, run.monthStart(month),
                                run.monthEnd(month), accountKey(account, LineKey::CourtCode))
                        .sum(0));
        p.addFigure(QStringLiteral("valor_realizado"), amount(movementsOfCode(account, kRevenueEntries, month).positive));
    }
}

void revenueCancelled(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"),
                                             amount(-movementsOfCode(account, kRevenueEntries, month).negative));
}

void surplusUsed(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        const SignedSums entries = movementsOfCode(account, kRevenueEntries, month);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount(entries.positive + entries.negative));
    }
}

void surplusVerified(AccountContext &account)
{
    const SignedSums entries = movementsOfCode(account, kRevenueEntries, QString());
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount(entries.positive + entries.negative));
}

void expenseRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        const SignedSums liquidations = movementsOfCode(account, kLiquidations, month);
        p.addFigure(QStringLiteral("valor_empenhado"), amount(movementsOfCode(account, kCommitments, month).positive));
        p.addFigure(QStringLiteral("valor_liquidado"), amount(liquidations.positive + liquidations.negative));
        const SignedSums paid =
            movementsOfCode(account, month == run.firstMonth ? kFirstMonthPayments : kSecondMonthPayments, month);
        p.addFigure(QStringLiteral("valor_realizado"), amount(paid.positive + paid.negative));
    }
}

void additionalCredit(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_creditoadicional"),
                                             ofCode(account, kAdditionalCredit, {monthNumber(month)}));
}

// Annulments are negative entries and are written as they come.
void expenseAnnulled(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_cancelado"), amount(movementsOfCode(account, kCommitments, month).negative));
        p.addFigure(QStringLiteral("valor_anulado"), amount(movementsOfCode(account, kLiquidations, month).negative));
    }
}

} // namespace

// The year's budget spread over the six bimesters: five equal shares rounded as amounts are, the
// first share absorbing the rounding difference so that the six add up to the budget.
void spreadOverBimesters(AccountContext &account, double budget)
{
    double share = 0;
    double first = 0;
    if (budget > 0) {
        share = roundAmount(budget / 6);
        first = share + (budget - 6 * share);
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), first);
    for (int i = 0; i < 5; ++i)
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), share);
}

void revenue(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::revenueRealised)
        revenueUpdatedAndRealised(account);
    if (opcao == option::revenueCancelled)
        revenueCancelled(account);
    if (opcao == option::surplusUsed)
        surplusUsed(account);
    if (opcao == option::revenueBudget)
        spreadOverBimesters(account, ofCode(account, kRevenueBudget, {}));
    if (opcao == option::surplusVerified)
        surplusVerified(account);
}

void expense(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::expenseRealised)
        expenseRealised(account);
    if (opcao == option::additionalCredit)
        additionalCredit(account);
    if (opcao == option::expenseAnnulled)
        expenseAnnulled(account);
    if (opcao == option::expenseBudget)
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), ofCode(account, kInitialAppropriation, {}));
    if (opcao == option::financialProgramming)
        financialProgramming(account);
    if (opcao == option::pppExpenses)
        pppExpenses(account);
}

} // namespace orbqz::sections
