// The reference plan of "Educação" and "Saúde": one account and month at a time, as the rules read.
#include "generator/reference/referenceplan.h"
#include "generator/templatenames.h"

#include "shell/database.h"

namespace orbqz::reference {

using namespace sections;
using namespace templatenames;

// ---------------------------------------------------------------- education and health

namespace {

// Entity filter on alias b, the DESDIS or RECDIS line each statement joins; it is handed to
// Statement::entity together with the run values, which add it only when the run has an entity.
const QString kLineEntity = QStringLiteral(" and b.empresa = ?");

// No COALESCE: a line without alterations makes the whole figure NULL, read as 0.
const QString kUpdatedAppropriation = QStringLiteral(
    "SELECT SUM(A.DOTAC) + SUM(A.ALTDO) AS ATUALIZADO FROM DESPESA_NIVEL(?,?) A "
    "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
// Liquidations of one month of the fiscal year held in CADCLI, only the positive values;
// kLiquidatedNegative below is the same statement with the negative values, read as the annulled
// figure. The month comes first and the group and code after it, the order monthStatement binds.
const QString kLiquidatedPositive = QStringLiteral(
    "SELECT SUM(A.VADEM) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM > 0 "
    "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kLiquidatedNegative = QStringLiteral(
    "SELECT SUM(A.VADEM) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM < 0 "
    "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
// Initial appropriation has no period; its entity filter goes on DESORC (kAppropriationEntity)
// rather than on the line alias b.
const QString kInitialAppropriation = QStringLiteral(
    "SELECT SUM(DESORC.DOTAC) AS ORCADO FROM DESORC INNER JOIN DESDIS B ON B.FICHA = DESORC.FICHA "
    "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kAppropriationEntity = QStringLiteral(" AND DESORC.EMPRESA = ?");
// Unlike kUpdatedAppropriation, the revenue statements wrap their sums in COALESCE, so a code with
// no rows gives 0 from the database itself.
const QString kUpdatedEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) as atualizada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kRevenuePositive = QStringLiteral(
    "select coalesce(sum(a.varec),0) as realizada from receit a inner join recdis b on b.ficha = a.ficha "
    "where extract(month from a.dtlan) = ? and extract(year from a.dtlan) = (select mexer from cadcli) "
    "and B.GRUPO_ORB = ? AND B.COD_ORB = ? AND A.VAREC > 0");
const QString kRevenueNegative = QStringLiteral(
    "select coalesce(sum(a.varec),0) as cancelada from receit a inner join recdis b on b.ficha = a.ficha "
    "where extract(month from a.dtlan) = ? and extract(year from a.dtlan) = (select mexer from cadcli) "
    "and B.GRUPO_ORB = ? AND B.COD_ORB = ? AND A.VAREC < 0");
// Budgeted revenue from the RECORC table; it is used only when the section does not take the
// budget from receita_nivel (kInitialEstimate). Its entity filter is on RECORC, alias a.
const QString kRevenueBudgetTable = QStringLiteral(
    "SELECT COALESCE(SUM(A.TOTOR),0) AS ORCADA FROM RECORC A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kRevenueBudgetTableEntity = QStringLiteral(" and a.empresa = ?"); // on RECORC
const QString kInitialEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_inicial),0) as orcada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");

// A statement over one period (start and end date) for the account's group and code.
Statement periodStatement(const AccountContext &account, const QString &text, const QDate &start, const QDate &end,
                          const QString &entityFragment)
{
    // Bind order follows the placeholders: the two dates of the *_NIVEL procedure, then GRUPO_ORB
    // and COD_ORB; any entity value the fragment brings is bound last, matching the fragment's
    // place at the end of the text.
    Statement s(text, {start, end, account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

// A statement over one month (compared with EXTRACT(MONTH ...)) for the account's group and code.
Statement monthStatement(const AccountContext &account, const QString &text, const QString &month,
                         const QString &entityFragment)
{
    // The month text becomes the number that EXTRACT(MONTH ...) is compared with; group and code
    // follow in the order the texts expect.
    Statement s(text, {monthNumber(month), account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

// A statement without period for the account's group and code.
Statement codeStatement(const AccountContext &account, const QString &text, const QString &entityFragment)
{
    Statement s(text, {account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

// The checks are separate ifs, not else-if: each pair of opcao and tipo that matches the section's
// names adds its own periodicidades, in the order below. A row that matches none adds nothing. The
// per-month branches add two periodicidades, the bimester's first month and then its second.
void earmarked(AccountContext &account, const EarmarkedSection &section)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    const QString &tipo = account.row.tipoId;
    Database &db = account.db;
    const QString months[] = {run.firstMonth, run.secondMonth};

    // One periodicidade per month holding two figures: the updated appropriation over that month's
    // dates and the positive liquidations of that month.
    if (opcao == section.liquidated && tipo == section.expenseTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"),
                        figure(db, periodStatement(account, kUpdatedAppropriation, run.monthStart(month),
                                                   run.monthEnd(month), kLineEntity)));
            p.addFigure(QStringLiteral("valor_liquidado"),
                        figure(db, monthStatement(account, kLiquidatedPositive, month, kLineEntity)));
        }
    }
    // Annulled expense is the negative liquidations, one periodicidade per month with a single
    // figure.
    if (opcao == section.annulled && tipo == section.expenseTipo) {
        for (const QString &month : months) {
            account.addPeriodicidade().addFigure(QStringLiteral("valor_anulado"),
                                                 figure(db, monthStatement(account, kLiquidatedNegative, month, kLineEntity)));
        }
    }
    // The budgeted expense gets a single periodicidade with no period, so the bimester does not
    // change it.
    if (opcao == section.budgetedExpense && tipo == section.expenseTipo) {
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                             figure(db, codeStatement(account, kInitialAppropriation, kAppropriationEntity)));
    }
    if (opcao == section.realizedRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"),
                        figure(db, periodStatement(account, kUpdatedEstimate, run.monthStart(month), run.monthEnd(month),
                                                   kLineEntity)));
            p.addFigure(QStringLiteral("valor_realizado"),
                        figure(db, monthStatement(account, kRevenuePositive, month, kLineEntity)));
        }
    }
    if (opcao == section.cancelledRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months) {
            account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"),
                                                 figure(db, monthStatement(account, kRevenueNegative, month, kLineEntity)));
        }
    }
    // The budget covers the whole year, from the start of month "01" to the end of month "12".
    // revenueBudgetFromProcedure chooses receita_nivel over those dates; otherwise the RECORC
    // table, which takes no dates.
    if (opcao == section.budgetedRevenue && tipo == section.revenueTipo) {
        const double budget = section.revenueBudgetFromProcedure
            ? figure(db, periodStatement(account, kInitialEstimate, run.monthStart(QStringLiteral("01")),
                                         run.monthEnd(QStringLiteral("12")), kLineEntity))
            : figure(db, codeStatement(account, kRevenueBudgetTable, kRevenueBudgetTableEntity));
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), budget);
    }
}

} // namespace

// Education and health differ only in the section names and choices that educationSection and
// healthSection give earmarked.
void educationPerAccount(AccountContext &account)
{
    earmarked(account, educationSection());
}

void healthPerAccount(AccountContext &account)
{
    earmarked(account, healthSection());
}

} // namespace orbqz::reference
