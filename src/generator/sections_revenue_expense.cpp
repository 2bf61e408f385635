// "Receitas" and "Despesas": revenue against the updated estimate, cancellations, financial surplus,
// the revenue budget over the six bimesters; commitments, liquidations, payments, additional credits,
// annulments and the initial appropriation.
//
// Every figure of these options is a sum over the budget lines of one court code (BALCO_ORB). Each
// statement reads the sums of all codes at once, grouped by the code, once per month of the run;
// an account takes the sums of its code.
#include "generator/sections.h"

namespace orbqz::sections {

namespace {

// Every query of this group is restricted to one entity on the budget line (DESDIS or RECDIS);
// with entity 0 the fragment is left out.
const QString kEntityOnLine = QStringLiteral(" and b.empresa = ?");
const QString kGroupByCode = QStringLiteral(" GROUP BY B.BALCO_ORB");

// ---------------------------------------------------------------- revenue

// The procedure reports every revenue line once for the period.
const QString kUpdatedEstimate = QStringLiteral(
    "select b.balco_orb, coalesce(sum(a.orcada_atual),0) from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha where b.balco_orb is not null");
// The entries of both months at once, by month: the positive ones, the cancellations (turned
// positive) and both signs. A row of either month's inclusive period belongs to that month.
const QString kRevenueOfMonths = QStringLiteral(
    "SELECT B.BALCO_ORB, EXTRACT(MONTH FROM A.DTLAN), COALESCE(SUM(CASE WHEN A.VAREC > 0 THEN A.VAREC END),0), "
    "COALESCE(SUM(CASE WHEN A.VAREC < 0 THEN A.VAREC END),0) * -1, COALESCE(SUM(A.VAREC),0) "
    "FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE ((A.DTLAN >= ? AND A.DTLAN <= ?) OR (A.DTLAN >= ? AND A.DTLAN <= ?))");
enum RevenueColumn { Positive, Cancelled, BothSigns };
// Entries of both signs over one period.
const QString kRevenueAll = QStringLiteral(
    "SELECT B.BALCO_ORB, COALESCE(SUM(A.VAREC),0) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE A.DTLAN >= ? AND A.DTLAN <= ?");
// The whole year's budget: no period.
const QString kRevenueBudget = QStringLiteral(
    "select b.balco_orb, coalesce(sum(a.totor),0) from recorc A inner join recdis b on b.ficha = a.ficha "
    "where b.balco_orb is not null");

// ---------------------------------------------------------------- expense

// Commitments of both months, by month: the positive ones, and the annulments as they come.
const QString kCommitmentsOfMonths = QStringLiteral(
    "SELECT B.BALCO_ORB, EXTRACT(MONTH FROM A.DATAE), COALESCE(SUM(CASE WHEN A.VADEM > 0 THEN A.VADEM END),0), "
    "COALESCE(SUM(CASE WHEN A.VADEM < 0 THEN A.VADEM END),0) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE ((A.DATAE >= ? AND A.DATAE <= ?) OR (A.DATAE >= ? AND A.DATAE <= ?))");
// Liquidations of both months dated by the liquidation, by month: both signs, and the annulments.
const QString kLiquidationsOfMonths = QStringLiteral(
    "SELECT B.BALCO_ORB, EXTRACT(MONTH FROM A.DATAE), COALESCE(SUM(A.VADEM),0), "
    "COALESCE(SUM(CASE WHEN A.VADEM < 0 THEN A.VADEM END),0) FROM VIEWLIQ A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = D.FICHA WHERE ((A.DATAE >= ? AND A.DATAE <= ?) OR (A.DATAE >= ? AND A.DATAE <= ?))");
const QString kGroupByCodeAndMonth = QStringLiteral(" GROUP BY B.BALCO_ORB, 2");
// Payments of the first month reach the budget line through their commitment...
const QString kPaidThroughCommitment = QStringLiteral(
    "SELECT B.BALCO_ORB, COALESCE(SUM(A.VAPAG),0) FROM VIEWVAPAG A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = D.FICHA WHERE A.DTPAG >= ? AND A.DTPAG <= ?");
// ...those of the second month through the payment's own line.
const QString kPaidOnOwnLine = QStringLiteral(
    "SELECT B.BALCO_ORB, COALESCE(SUM(A.VAPAG),0) FROM VIEWVAPAG A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE A.DTPAG >= ? AND A.DTPAG <= ?");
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

// Over the period from `start` to `end`, both inclusive.
double ofCodeInPeriod(AccountContext &account, const QString &text, const QDate &start, const QDate &end)
{
    return ofCode(account, text, {start, end});
}

double ofCodeInMonth(AccountContext &account, const QString &text, const QString &month)
{
    return ofCodeInPeriod(account, text, account.run.monthStart(month), account.run.monthEnd(month));
}

// The account's figures of `month` from a statement over all codes and both months of the run.
const std::vector<double> &ofCodeAndMonth(AccountContext &account, const QString &text, int figureColumns,
                                          const QString &month)
{
    const RunValues &run = account.run;
    Statement s(text, {run.monthStart(run.firstMonth), run.monthEnd(run.firstMonth), run.monthStart(run.secondMonth),
                       run.monthEnd(run.secondMonth)});
    s.entity(run, kEntityOnLine);
    s.add(kGroupByCodeAndMonth);
    return account.grouped.of(account.db, s, 2, figureColumns, {account.row.contaValue, QString::number(monthNumber(month))});
}

void revenueUpdatedAndRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_atualizado"), ofCodeInMonth(account, kUpdatedEstimate, month));
        p.addFigure(QStringLiteral("valor_realizado"), ofCodeAndMonth(account, kRevenueOfMonths, 3, month)[Positive]);
    }
}

void revenueCancelled(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"), ofCodeAndMonth(account, kRevenueOfMonths, 3, month)[Cancelled]);
}

void surplusUsed(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), ofCodeAndMonth(account, kRevenueOfMonths, 3, month)[BothSigns]);
}

void surplusVerified(AccountContext &account)
{
    const RunValues &run = account.run;
    account.addPeriodicidade().addFigure(
        QStringLiteral("valor_realizado"),
        ofCodeInPeriod(account, kRevenueAll, run.monthStart(run.firstMonth), run.monthEnd(run.secondMonth)));
}

void expenseRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_empenhado"), ofCodeAndMonth(account, kCommitmentsOfMonths, 2, month)[0]);
        p.addFigure(QStringLiteral("valor_liquidado"), ofCodeAndMonth(account, kLiquidationsOfMonths, 2, month)[0]);
        const QString &payments = month == run.firstMonth ? kPaidThroughCommitment : kPaidOnOwnLine;
        p.addFigure(QStringLiteral("valor_realizado"), ofCodeInMonth(account, payments, month));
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
        p.addFigure(QStringLiteral("valor_cancelado"), ofCodeAndMonth(account, kCommitmentsOfMonths, 2, month)[1]);
        p.addFigure(QStringLiteral("valor_anulado"), ofCodeAndMonth(account, kLiquidationsOfMonths, 2, month)[1]);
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
    if (opcao == QStringLiteral("Receita Realizada e Atualizada"))
        revenueUpdatedAndRealised(account);
    if (opcao == QStringLiteral("Receita Cancelada"))
        revenueCancelled(account);
    if (opcao == QStringLiteral("Superávit Financeiro Utilizado"))
        surplusUsed(account);
    if (opcao == QStringLiteral("Receita Orçamento"))
        spreadOverBimesters(account, ofCode(account, kRevenueBudget, {}));
    if (opcao == QStringLiteral("Superávit Financeiro Verificado"))
        surplusVerified(account);
}

void expense(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == QStringLiteral("Despesa Realizada"))
        expenseRealised(account);
    if (opcao == QStringLiteral("Crédito Adicional da Despesa"))
        additionalCredit(account);
    if (opcao == QStringLiteral("Despesa Anulada"))
        expenseAnnulled(account);
    if (opcao == QStringLiteral("Despesa Orçamento"))
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), ofCode(account, kInitialAppropriation, {}));
    if (opcao == QStringLiteral("Programação Financeira"))
        financialProgramming(account);
    if (opcao == QStringLiteral("De Caráter Continuado Derivada das PPP"))
        pppExpenses(account);
}

} // namespace orbqz::sections
