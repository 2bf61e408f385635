// The reference plan: the figures of every section that reads the database, with one statement per
// account (or function/subfunction pair, or item) and month, as the rules read.
// The program reads the same figures with statements over all accounts at once; the tests and the benchmark compare the files of both plans byte for byte.
#include "generator/reference/referenceplan.h"
#include "generator/templatenames.h"

#include "shell/database.h"

#include <QHash>

namespace orbqz::reference {

using namespace sections;
using namespace templatenames;

namespace {

// Every query of this group is restricted to one entity by a fragment appended at its end; the
// entity code is bound. With entity 0 the fragment is left out.
const QString kEntityOnLine = QStringLiteral(" and b.empresa = ?");
// In kAdditionalCredit DESDIS is aliased c, since A is DESALD and B is CADDECRETO there, so its
// entity filter needs this fragment.
const QString kEntityOnCreditLine = QStringLiteral(" and c.empresa = ?");

// ---------------------------------------------------------------- revenue

const QString kUpdatedEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) as atualizada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
// The placeholder order is the account code, then the first and last day, which is the order
// periodStatement binds. Every text passed to it must keep that order.
const QString kRevenuePositive = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAREC),0) AS REALIZADA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE A.VAREC > 0 AND B.BALCO_ORB = ? AND A.DTLAN >= ? AND A.DTLAN <= ?");
// Negative entries are negated, so cancellations are written positive. For example, entries of -40
// and -10 give 50.
const QString kRevenueCancelled = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAREC),0) * -1 AS CANCELADA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE A.VAREC < 0 AND B.BALCO_ORB = ? AND A.DTLAN >= ? AND A.DTLAN <= ?");
// Entries of both signs.
const QString kRevenueAll = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAREC),0) AS REALIZADA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE B.BALCO_ORB = ? AND A.DTLAN >= ? AND A.DTLAN <= ?");
// The whole year's budget: no period.
const QString kRevenueBudget = QStringLiteral(
    "select coalesce(sum(a.totor),0) as atualizada from recorc A inner join recdis b on b.ficha = a.ficha "
    "where b.balco_orb = ?");

// An account's statement over the period from `start` to `end`, both inclusive.
Statement periodStatement(const AccountContext &account, const QString &text, const QDate &start, const QDate &end)
{
    // Binding here and then appending the entity fragment keeps the entity value after the two
    // dates, matching where the fragment lands at the end of the text.
    Statement s(text, {account.row.contaValue, start, end});
    s.entity(account.run, kEntityOnLine);
    return s;
}

// For example, month "03" gives the period from monthStart("03") to monthEnd("03"), both inclusive
// through the >= and <= conditions.
Statement monthStatement(const AccountContext &account, const QString &text, const QString &month)
{
    return periodStatement(account, text, account.run.monthStart(month), account.run.monthEnd(month));
}

// An account's statement without period.
Statement codeStatement(const AccountContext &account, const QString &text)
{
    // Used only for texts whose single placeholder is the account code, such as the budget
    // statements.
    Statement s(text, {account.row.contaValue});
    s.entity(account.run, kEntityOnLine);
    return s;
}

// Each month adds one periodicidade, first month then second, with the updated estimate from
// receita_nivel and the month's positive entries.
void revenueUpdatedAndRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        // Built by hand because receita_nivel takes the two dates before the account code, the
        // reverse of periodStatement's order.
        Statement estimate(kUpdatedEstimate, {run.monthStart(month), run.monthEnd(month), account.row.contaValue});
        estimate.entity(run, kEntityOnLine);
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_atualizado"), figure(account.db, estimate));
        p.addFigure(QStringLiteral("valor_realizado"), figure(account.db, monthStatement(account, kRevenuePositive, month)));
    }
}

// One periodicidade per month, each holding one positive cancelled figure.
void revenueCancelled(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"),
                                             figure(account.db, monthStatement(account, kRevenueCancelled, month)));
}

// Like revenueCancelled but with entries of both signs, so a reversal in the month lowers the
// figure.
void surplusUsed(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"),
                                             figure(account.db, monthStatement(account, kRevenueAll, month)));
}

void revenueBudget(AccountContext &account)
{
    // The account's budget has no period, so the single total is handed to spreadOverBimesters.
    spreadOverBimesters(account, figure(account.db, codeStatement(account, kRevenueBudget)));
}

// One figure for the whole bimester, both signs.
void surplusVerified(AccountContext &account)
{
    const RunValues &run = account.run;
    // One sum from the first day of the first month to the last day of the second. For example,
    // months 03 and 04 are covered together rather than month by month.
    account.addPeriodicidade().addFigure(
        QStringLiteral("valor_realizado"),
        figure(account.db, periodStatement(account, kRevenueAll, run.monthStart(run.firstMonth), run.monthEnd(run.secondMonth))));
}

// ---------------------------------------------------------------- expense

const QString kCommitted = QStringLiteral(
    "SELECT COALESCE(SUM(A.VADEM),0) AS EMPENHADO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE A.VADEM > 0 AND B.BALCO_ORB = ? AND A.DATAE >= ? AND A.DATAE <= ?");
// Liquidations of both signs, dated by the liquidation.
const QString kLiquidated = QStringLiteral(
    "SELECT COALESCE(SUM(A.VADEM),0) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = D.FICHA WHERE B.BALCO_ORB = ? AND A.DATAE >= ? AND A.DATAE <= ?");
// Payments of the first month reach the budget line through their commitment...
const QString kPaidThroughCommitment = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAPAG),0) AS REALIZADO FROM VIEWVAPAG A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = D.FICHA WHERE B.BALCO_ORB = ? AND A.DTPAG >= ? AND A.DTPAG <= ?");
// ...those of the second month through the payment's own line.
const QString kPaidOnOwnLine = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAPAG),0) AS REALIZADO FROM VIEWVAPAG A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.BALCO_ORB = ? AND A.DTPAG >= ? AND A.DTPAG <= ?");
// By the decree's month; the year comes from the database, not from the run.
const QString kAdditionalCredit = QStringLiteral(
    "SELECT COALESCE(SUM(A.VALOR),0) AS orcada FROM DESALD A INNER JOIN CADDECRETO B ON B.DECRETO = A.DECRETO "
    "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE EXTRACT(MONTH FROM B.DTLAN) IN (?) "
    "AND EXTRACT(YEAR FROM B.DTLAN) = (SELECT MEXER FROM CADCLI) AND C.BALCO_ORB = ?");
const QString kCommitmentsAnnulled = QStringLiteral(
    "SELECT COALESCE(SUM(A.VADEM),0) AS ANULADO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE A.VADEM < 0 AND B.BALCO_ORB = ? AND A.DATAE >= ? AND A.DATAE <= ?");
// Here C is VIEWLIQ and A is DESPES, but DESDIS keeps the alias b, so kEntityOnLine still applies.
const QString kLiquidationsAnnulled = QStringLiteral(
    "SELECT COALESCE(SUM(C.VADEM),0) AS ANULADO FROM VIEWLIQ C INNER JOIN DESPES A ON A.PKEMP = C.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE C.VADEM < 0 AND B.BALCO_ORB = ? AND C.DATAE >= ? AND C.DATAE <= ?");
// No period applies: this is the year's initial appropriation, read through codeStatement.
const QString kInitialAppropriation = QStringLiteral(
    "SELECT COALESCE(SUM(A.DOTAC),0) AS ORCADA FROM DESORC A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.BALCO_ORB = ?");

// Each month adds one periodicidade with the committed, liquidated and paid figures, in that
// order.
void expenseRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_empenhado"), figure(account.db, monthStatement(account, kCommitted, month)));
        p.addFigure(QStringLiteral("valor_liquidado"), figure(account.db, monthStatement(account, kLiquidated, month)));
        // Chosen by equality with run.firstMonth, so the second iteration takes the payment's own
        // line.
        const QString &payments = month == run.firstMonth ? kPaidThroughCommitment : kPaidOnOwnLine;
        p.addFigure(QStringLiteral("valor_realizado"), figure(account.db, monthStatement(account, payments, month)));
    }
}

// One periodicidade per month. The decree's month selects the rows, and the month number is bound
// before the account code.
void additionalCredit(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        Statement s(kAdditionalCredit, {monthNumber(month), account.row.contaValue});
        s.entity(run, kEntityOnCreditLine);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_creditoadicional"), figure(account.db, s));
    }
}

// Annulments are negative entries and are written as they come.
void expenseAnnulled(AccountContext &account)
{
    // Each month adds one periodicidade with the cancelled commitments, dated by DESPES.DATAE, and
    // the annulled liquidations, dated by VIEWLIQ.DATAE.
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_cancelado"), figure(account.db, monthStatement(account, kCommitmentsAnnulled, month)));
        p.addFigure(QStringLiteral("valor_anulado"), figure(account.db, monthStatement(account, kLiquidationsAnnulled, month)));
    }
}

// One periodicidade with no month, holding the year's initial appropriation.
void expenseBudget(AccountContext &account)
{
    account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                         figure(account.db, codeStatement(account, kInitialAppropriation)));
}

// ---------------------------------------------------------------- function/subfunction

// The entity filter inside the sub-queries (alias D) and on the outer budget line (alias B).
const QString kInnerEntity = QStringLiteral(" and D.empresa = ?");
// B is the budget line of the outer query, while D names DESDIS inside each sub-query, so each
// needs its own fragment.
const QString kOuterEntity = QStringLiteral(" and B.empresa = ?");

// Positive commitments and liquidations of the month; appropriation plus alterations as the
// procedure reports them for the month.
const QString kRealisedHead = QStringLiteral(
    "SELECT B.FUNCAO,B.SUBFUNCAO, COALESCE(SUM(A.DOTAC) + SUM(A.ALTDO),0) AS DOTACAO,"
    "(SELECT COALESCE(SUM(DESPES.VADEM),0) FROM DESPES INNER JOIN DESDIS D ON D.FICHA = DESPES.FICHA "
    "WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO AND DESPES.VADEM > 0 "
    "AND EXTRACT(MONTH FROM DESPES.DATAE) = ? AND EXTRACT(YEAR FROM DESPES.DATAE) = (SELECT MEXER FROM CADCLI)");
// Opens with " )", which closes the EMPENHADO sub-query, so the inner entity fragment must be
// appended before it. The same holds for the annulled middle and for kPairTail.
const QString kRealisedMiddle = QStringLiteral(
    " ) AS EMPENHADO, (SELECT COALESCE(SUM(VIEWLIQ.VADEM),0) FROM VIEWLIQ INNER JOIN DESPES Y ON Y.PKEMP = VIEWLIQ.PKEMP "
    "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO "
    "AND VIEWLIQ.VADEM > 0 AND EXTRACT(MONTH FROM VIEWLIQ.DATAE) = ? "
    "AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) = (SELECT MEXER FROM CADCLI)");
// Annulments are negative entries; both sub-queries turn them positive.
const QString kAnnulledHead = QStringLiteral(
    "SELECT B.FUNCAO,B.SUBFUNCAO, "
    "(SELECT COALESCE(SUM(DESPES.VADEM),0) * -1 FROM DESPES INNER JOIN DESDIS D ON D.FICHA = DESPES.FICHA "
    "WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO AND DESPES.VADEM < 0 "
    "AND EXTRACT(MONTH FROM DESPES.DATAE) = ? AND EXTRACT(YEAR FROM DESPES.DATAE) = (SELECT MEXER FROM CADCLI)");
const QString kAnnulledMiddle = QStringLiteral(
    " ) AS EMPENHADO, (SELECT COALESCE(SUM(VIEWLIQ.VADEM),0) * -1 FROM VIEWLIQ INNER JOIN DESPES Y ON Y.PKEMP = VIEWLIQ.PKEMP "
    "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO "
    "AND VIEWLIQ.VADEM < 0 AND EXTRACT(MONTH FROM VIEWLIQ.DATAE) = ? "
    "AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) = (SELECT MEXER FROM CADCLI)");
// Closes the LIQUIDADO sub-query and adds the outer budget lines of DESPESA_NIVEL for the month,
// restricted to one function and subfunction.
const QString kPairTail = QStringLiteral(
    " ) AS LIQUIDADO FROM DESPESA_NIVEL(?,?) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.FUNCAO = ? AND B.SUBFUNCAO = ?");
// Appended after the outer entity fragment, so that fragment stays in the WHERE clause before
// GROUP BY.
const QString kPairGroup = QStringLiteral(" GROUP BY B.FUNCAO, B.SUBFUNCAO ORDER BY 2,3");

// The year's initial appropriation of the pair; no period.
const QString kBudgetedFigure = QStringLiteral(
    "SELECT COALESCE(SUM(DOTAC),0) AS DOTACAO FROM DESORC WHERE FUNCAO = ? AND SUBFUNCAO = ?");
// The entity is read from DESORC, the only table this statement queries.
const QString kBudgetedFigureEntity = QStringLiteral(" AND DESORC.empresa = ?");

// The month's statement of a pair: commitments and liquidations of the month (sub-queries) for the
// budget lines that the procedure returns for the month.
Statement pairMonthStatement(const AccountContext &account, PairView view, const QString &month, const QString &funcao,
                             const QString &subfuncao)
{
    const RunValues &run = account.run;
    const int monthNo = monthNumber(month);
    // Any view other than Realised takes the annulled texts. Values are bound in the order the
    // pieces are added. With an entity set, that order is: month, entity, month, entity, first
    // day, last day, function, subfunction, entity. Moving any add or entity call misaligns every
    // later value.
    Statement s(view == PairView::Realised ? kRealisedHead : kAnnulledHead, {monthNo});
    s.entity(run, kInnerEntity);
    s.add(view == PairView::Realised ? kRealisedMiddle : kAnnulledMiddle, {monthNo});
    s.entity(run, kInnerEntity);
    s.add(kPairTail, {run.monthStart(month), run.monthEnd(month), funcao, subfuncao});
    s.entity(run, kOuterEntity);
    s.add(kPairGroup);
    return s;
}

// The Budgeted view reads one figure for the year and returns. The other views add one
// periodicidade per month from pairMonthStatement.
void perPairFigures(AccountContext &account, PairView view, const QString &funcao, const QString &subfuncao)
{
    const RunValues &run = account.run;
    if (view == PairView::Budgeted) {
        Statement s(kBudgetedFigure, {funcao, subfuncao});
        s.entity(run, kBudgetedFigureEntity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(account.db, s));
        return;
    }
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        const Statement s = pairMonthStatement(account, view, month, funcao, subfuncao);
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        if (view == PairView::Realised) {
            // FUNCAO, SUBFUNCAO, DOTACAO, EMPENHADO, LIQUIDADO
            const std::vector<double> f = figures(account.db, s, 5);
            p.addFigure(QStringLiteral("valor_atualizado"), f[2]);
            p.addFigure(QStringLiteral("valor_empenhado"), f[3]);
            p.addFigure(QStringLiteral("valor_liquidado"), f[4]);
        } else {
            // FUNCAO, SUBFUNCAO, EMPENHADO, LIQUIDADO
            const std::vector<double> f = figures(account.db, s, 4);
            p.addFigure(QStringLiteral("valor_anuladoempenhado"), f[2]);
            p.addFigure(QStringLiteral("valor_anuladoliquidado"), f[3]);
        }
    }
}

// The checks by option name are independent, and a name matching none adds nothing. This differs
// from expensePerAccount, which falls back to the program's handler.
void revenuePerAccount(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::revenueRealised)
        revenueUpdatedAndRealised(account);
    if (opcao == option::revenueCancelled)
        revenueCancelled(account);
    if (opcao == option::surplusUsed)
        surplusUsed(account);
    if (opcao == option::revenueBudget)
        revenueBudget(account);
    if (opcao == option::surplusVerified)
        surplusVerified(account);
}

// The options of "Despesas" that the program reads over all accounts; the others are the program's.
void expensePerAccount(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::expenseRealised)
        expenseRealised(account);
    else if (opcao == option::additionalCredit)
        additionalCredit(account);
    else if (opcao == option::expenseAnnulled)
        expenseAnnulled(account);
    else if (opcao == option::expenseBudget)
        expenseBudget(account);
    else
        expense(account);
}

void expenseByFunctionPerPair(AccountContext &account)
{
    // perPairFigures matches the callback that expenseByFunctionWith takes: account, view,
    // function and subfunction.
    expenseByFunctionWith(account, perPairFigures);
}

} // namespace

const SectionTable &referenceSections()
{
    // The table is built once, on the first call. Later calls return a reference to the same
    // table.
    static const SectionTable table = [] {
        const QHash<QString, SectionHandler> perAccount{
            {cadastro::revenue, revenuePerAccount},
            {cadastro::expense, expensePerAccount},
            {cadastro::expenseByFunction, expenseByFunctionPerPair},
            {cadastro::deductions, deductionsPerAccount},
            {cadastro::education, educationPerAccount},
            {cadastro::health, healthPerAccount},
            {cadastro::debtRealized, debtRealizedPerAccount},
            {cadastro::debtAmortized, debtAmortizedPerAccount},
            {cadastro::unpaidCommitments, unpaidCommitmentsPerAccount},
            {cadastro::cashBalances, cashBalancesPerItem},
            {cadastro::activeDebt, activeDebtPerAccount},
            {cadastro::taxIncentives, taxIncentivesPerAccount},
            {cadastro::creditOperations, creditOperationsPerAccount},
        };
        // Starting from the program's table keeps its section order, and every section absent from
        // perAccount keeps the program's handler.
        SectionTable plan = programSections();
        // QHash::value with a default returns entry.handler when the cadastro has no reference
        // handler.
        for (SectionEntry &entry : plan)
            entry.handler = perAccount.value(entry.cadastro, entry.handler);
        return plan;
    }();
    return table;
}

} // namespace orbqz::reference
