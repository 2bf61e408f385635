// "Receitas" and "Despesas": revenue against the updated estimate, cancellations, financial surplus,
// the revenue budget over the six bimesters; commitments, liquidations, payments, additional credits,
// annulments and the initial appropriation. Also the dispatch of the three cadastros of this group.
#include "generator/sections.h"
#include "generator/sections_budget.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orbqz {

namespace sections {

std::vector<double> namedFigures(Database &db, const Statement &statement, const QStringList &aliases)
{
    std::vector<double> result(std::size_t(aliases.size()), 0.0);
    bool first = true;
    forEachRow(db, statement, [&](const QSqlQuery &query) {
        if (!first)
            return;
        first = false;
        const QSqlRecord record = query.record();
        for (int i = 0; i < aliases.size(); ++i) {
            const QVariant value = query.value(record.indexOf(aliases.at(i)));
            result[std::size_t(i)] = value.isNull() ? 0.0 : value.toDouble();
        }
    });
    return result;
}

std::vector<QVariantList> listRows(Database &db, const Statement &statement, const QStringList &columns)
{
    std::vector<QVariantList> rows;
    std::vector<int> index;
    forEachRow(db, statement, [&](const QSqlQuery &query) {
        if (index.empty()) {
            const QSqlRecord record = query.record();
            for (const QString &column : columns)
                index.push_back(record.indexOf(column));
        }
        QVariantList row;
        for (int i : index)
            row << (i >= 0 ? query.value(i) : QVariant());
        rows.push_back(std::move(row));
    });
    return rows;
}

namespace {

// Every query of this group is restricted to one entity by a fragment appended at its end; the
// entity code is bound. With entity 0 the fragment is left out.
const QString kEntityOnLine = QStringLiteral(" and b.empresa = ?");
const QString kEntityOnCreditLine = QStringLiteral(" and c.empresa = ?");

// ---------------------------------------------------------------- revenue

const QString kUpdatedEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) as atualizada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
const QString kRevenuePositive = QStringLiteral(
    "SELECT COALESCE(SUM(A.VAREC),0) AS REALIZADA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE A.VAREC > 0 AND B.BALCO_ORB = ? AND A.DTLAN >= ? AND A.DTLAN <= ?");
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
    Statement s(text, {account.row.contaValue, start, end});
    s.entity(account.run, kEntityOnLine);
    return s;
}

Statement monthStatement(const AccountContext &account, const QString &text, const QString &month)
{
    return periodStatement(account, text, account.run.monthStart(month), account.run.monthEnd(month));
}

// An account's statement without period.
Statement codeStatement(const AccountContext &account, const QString &text)
{
    Statement s(text, {account.row.contaValue});
    s.entity(account.run, kEntityOnLine);
    return s;
}

void revenueUpdatedAndRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        Statement estimate(kUpdatedEstimate, {run.monthStart(month), run.monthEnd(month), account.row.contaValue});
        estimate.entity(run, kEntityOnLine);
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_atualizado"), figure(account.db, estimate));
        p.addFigure(QStringLiteral("valor_realizado"), figure(account.db, monthStatement(account, kRevenuePositive, month)));
    }
}

void revenueCancelled(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"),
                                             figure(account.db, monthStatement(account, kRevenueCancelled, month)));
}

void surplusUsed(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth})
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"),
                                             figure(account.db, monthStatement(account, kRevenueAll, month)));
}

// The year's budget spread over the six bimesters: five equal shares rounded as amounts are, the
// first share absorbing the rounding difference so that the six add up to the budget.
void revenueBudget(AccountContext &account)
{
    const double budget = figure(account.db, codeStatement(account, kRevenueBudget));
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

// One figure for the whole bimester, both signs.
void surplusVerified(AccountContext &account)
{
    const RunValues &run = account.run;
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
const QString kLiquidationsAnnulled = QStringLiteral(
    "SELECT COALESCE(SUM(C.VADEM),0) AS ANULADO FROM VIEWLIQ C INNER JOIN DESPES A ON A.PKEMP = C.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE C.VADEM < 0 AND B.BALCO_ORB = ? AND C.DATAE >= ? AND C.DATAE <= ?");
const QString kInitialAppropriation = QStringLiteral(
    "SELECT COALESCE(SUM(A.DOTAC),0) AS ORCADA FROM DESORC A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.BALCO_ORB = ?");

void expenseRealised(AccountContext &account)
{
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_empenhado"), figure(account.db, monthStatement(account, kCommitted, month)));
        p.addFigure(QStringLiteral("valor_liquidado"), figure(account.db, monthStatement(account, kLiquidated, month)));
        const QString &payments = month == run.firstMonth ? kPaidThroughCommitment : kPaidOnOwnLine;
        p.addFigure(QStringLiteral("valor_realizado"), figure(account.db, monthStatement(account, payments, month)));
    }
}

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
    const RunValues &run = account.run;
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_cancelado"), figure(account.db, monthStatement(account, kCommitmentsAnnulled, month)));
        p.addFigure(QStringLiteral("valor_anulado"), figure(account.db, monthStatement(account, kLiquidationsAnnulled, month)));
    }
}

void expenseBudget(AccountContext &account)
{
    account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                         figure(account.db, codeStatement(account, kInitialAppropriation)));
}

} // namespace

void revenue(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    account.checkpoint();
    if (opcao == QStringLiteral("Receita Realizada e Atualizada"))
        revenueUpdatedAndRealised(account);
    if (opcao == QStringLiteral("Receita Cancelada"))
        revenueCancelled(account);
    if (opcao == QStringLiteral("Superávit Financeiro Utilizado"))
        surplusUsed(account);
    account.checkpoint();
    if (opcao == QStringLiteral("Receita Orçamento"))
        revenueBudget(account);
    account.checkpoint();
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
        expenseBudget(account);
    if (opcao == QStringLiteral("Programação Financeira"))
        financialProgramming(account);
    if (opcao == QStringLiteral("De Caráter Continuado Derivada das PPP"))
        pppExpenses(account);
}

} // namespace sections

void dispatchRevenueAndExpense(AccountContext &account)
{
    const QString &cadastro = account.row.cadastroName;
    if (cadastro == QStringLiteral("Receitas"))
        sections::revenue(account);
    if (cadastro == QStringLiteral("Despesas"))
        sections::expense(account);
    account.checkpoint(); // after the "Despesas" tests, for every account
    if (cadastro == QStringLiteral("Despesas por Função/Subfunção"))
        sections::expenseByFunction(account);
}

} // namespace orbqz
