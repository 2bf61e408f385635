// The reference plan of "Deduções", "Incentivos Fiscais", "Dívidas Realizadas", "Dívidas Amortizadas",
// "Dívida Ativa" and "Operação de Crédito": one account (or item) and month at a time, as the rules read.
#include "generator/reference/referenceplan.h"
#include "generator/templatenames.h"

#include "shell/database.h"

#include <QHash>

namespace orbqz::reference {

using namespace sections;
using namespace templatenames;

// ---------------------------------------------------------------- deductions

namespace {

// Deductions are stored negative; the court wants them positive.
const QString kDeductionsOfPeriod = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) * -1 as atualizada, coalesce(sum(a.mes),0) * -1 as realizada "
    "from receita_nivel (?,?) A inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
// The budgeted option reads one figure from this statement, over a period from the start of month
// 01 to the end of month 12, which is the whole year.
const QString kDeductionsBudget = QStringLiteral(
    "select coalesce(sum(a.orcada_inicial),0) * -1 as atualizada, coalesce(sum(a.mes),0) as realizada "
    "from receita_nivel (?,?) A inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
// The fragment is appended after the balco_orb condition, so it narrows the recdis line (alias b)
// to the run's entity. Its bound value follows the account code.
const QString kDeductionsEntity = QStringLiteral(" and b.empresa = ?");

} // namespace

// Chooses by option id. A movement account gets one periodicidade per month of the bimester, each
// with the updated and realised deductions. A budgeted account gets one periodicidade with the
// year's budget. Any other id adds nothing.
void deductionsPerAccount(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &code = account.row.contaValue;
    if (account.row.opcaoId == optionId::movement) {
        // The loop order fixes the order of the periodicidade elements: first month, then second.
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            // Values are bound in placeholder order: the month's first and last day go to
            // receita_nivel, then the account code goes to balco_orb.
            Statement s(kDeductionsOfPeriod, {run.monthStart(month), run.monthEnd(month), code});
            s.entity(run, kDeductionsEntity);
            // Two columns are read: f[0] is the negated updated estimate and f[1] is the negated
            // amount of the month.
            const std::vector<double> f = figures(account.db, s, 2);
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"), f[0]);
            p.addFigure(QStringLiteral("valor_realizado"), f[1]);
        }
    }
    if (account.row.opcaoId == optionId::budgeted) {
        Statement s(kDeductionsBudget, {run.monthStart(QStringLiteral("01")), run.monthEnd(QStringLiteral("12")), code});
        s.entity(run, kDeductionsEntity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(account.db, s));
    }
}

// ---------------------------------------------------------------- tax incentives

void taxIncentivesPerAccount(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    // Every statement below names DESDIS as B, so this one fragment narrows each of them to the
    // run's entity. It is appended last, after the code.
    const QString entity = QStringLiteral(" AND B.EMPRESA = ? "); // on DESDIS
    // groupValue() and contaValue are bound to GRUPO_ORB and COD_ORB in every statement of this
    // function.
    const QString group = account.row.groupValue();
    const QString &code = account.row.contaValue;
    Database &db = account.db;

    // Options are matched by name. Each matching branch adds its own periodicidades, and a name
    // that matches none of them adds nothing.
    if (opcao == option::incentivesUpdatedAndLiquidated) {
        // Each month adds one periodicidade, first month then second, with the updated
        // appropriation and the positive liquidations of that month.
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            // The group, code and entity conditions belong to the join; there is no WHERE.
            Statement updated(QStringLiteral(
                "SELECT COALESCE(SUM(A.DOTAC),0) + COALESCE(SUM(A.ALTDO),0) AS ATUALIZADO FROM DESPESA_NIVEL(?,?) A "
                "INNER JOIN DESDIS B ON B.FICHA = A.FICHA AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "),
                {run.monthStart(month), run.monthEnd(month), group, code});
            // With no WHERE, the fragment extends the inner join's ON condition, which filters the
            // rows just as a WHERE condition would.
            updated.entity(run, entity);
            // Rows are dated by the liquidation: the month goes in by number, and the year comes
            // from CADCLI.MEXER, not from the run's dates.
            Statement liquidated(QStringLiteral(
                "SELECT COALESCE(SUM(A.VADEM),0) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
                "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
                "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM > 0 "
                "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?"),
                {monthNumber(month), group, code});
            liquidated.entity(run, entity);
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"), figure(db, updated));
            p.addFigure(QStringLiteral("valor_liquidado"), figure(db, liquidated));
        }
    }

    if (opcao == option::incentivesAnnulled) {
        // Each month adds one periodicidade holding only the annulled figure.
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            // Reversed liquidations are negative; the figure is positive, and NULL without any.
            Statement annulled(QStringLiteral(
                "SELECT SUM(A.VADEM) * -1  AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
                "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
                "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM < 0 "
                "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?"),
                {monthNumber(month), group, code});
            annulled.entity(run, entity);
            account.addPeriodicidade().addFigure(QStringLiteral("valor_anulado"), figure(db, annulled));
        }
    }

    // One periodicidade covers the whole budget, because DESORC is read without any date
    // condition.
    if (opcao == option::incentivesBudget) {
        Statement budget(QStringLiteral(
            "SELECT COALESCE(SUM(DESORC.DOTAC),0) AS ORCADO FROM DESORC INNER JOIN DESDIS B ON B.FICHA = DESORC.FICHA "
            "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?"),
            {group, code});
        budget.entity(run, entity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(db, budget));
    }
}

// ---------------------------------------------------------------- debt

namespace {

// The ledger accounts behind each item of the realized debt; items without one report 0.
QString ledgerCondition(const QString &item)
{
    // The table is built once, on the first call. The 1.503 condition leaves out 342101 and
    // 342102, which 1.502 and 1.504 take, so no ledger account is counted under two of these
    // items.
    static const QHash<QString, QString> conditions{
        {QStringLiteral("1.200"), QStringLiteral("and balco like '3411%' ")},
        {QStringLiteral("1.300"), QStringLiteral("and balco like '3424%' ")},
        {QStringLiteral("1.502"), QStringLiteral("and balco = '342101' ")},
        {QStringLiteral("1.503"), QStringLiteral("and balco like '3421%' and balco not in ('342101','342102') ")},
        {QStringLiteral("1.504"), QStringLiteral("and balco = '342102' ")},
        {QStringLiteral("1.700"), QStringLiteral("and balco like '3422%' ")},
    };
    // A key that is not in the table gives a default-constructed, empty QString, which
    // debtRealizedPerAccount reads as "no ledger account".
    return conditions.value(item);
}

} // namespace

void debtRealizedPerAccount(AccountContext &account)
{
    // The amount stays 0 for items without ledger accounts, so every item still gets its
    // periodicidade.
    double amount = 0;
    const QString condition = ledgerCondition(account.row.contaValue);
    if (!condition.isEmpty()) {
        // Credits minus debits of both months of the bimester together, in one figure. For
        // example, credits of 500 and debits of 120 give 380.
        Statement s(QStringLiteral("select coalesce(sum(credi)-sum(debit),0) as valor from condia "
                                   "where extract(month from datae) in (?,?) "
                                   "and extract(year from datae) = (select mexer from cadcli) "),
                    {monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth)});
        // The ledger condition has no placeholder and goes before the entity fragment, so the
        // bound values keep the order: months, then entity.
        s.add(condition);
        // condia is the only table in the statement, so EMPRESA needs no alias.
        s.entity(account.run, QStringLiteral(" AND EMPRESA = ?"));
        amount = figure(account.db, s);
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

// ---------------------------------------------------------------- amortized debt

namespace {

// The account's group and code, then the two months of the bimester.
Statement bimesterStatement(const AccountContext &account, const QString &text, bool monthsFirst)
{
    const QVariant first = monthNumber(account.run.firstMonth);
    const QVariant second = monthNumber(account.run.secondMonth);
    const QVariant group = account.row.groupValue();
    const QVariant code = account.row.contaValue;
    // The flag follows the text. It is false when GRUPO_ORB and COD_ORB come before the month
    // placeholders, as in the DESPES statements, and true when the months come first, as in the
    // VIEWLIQ ones.
    return monthsFirst ? Statement(text, {first, second, group, code}) : Statement(text, {group, code, first, second});
}

} // namespace

void debtAmortizedPerAccount(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    Database &db = account.db;

    // One periodicidade covers the whole bimester, because both months are in the IN list of each
    // statement.
    if (opcao == option::amortizedRealised) {
        // Lines with an initial appropriation only; lines opened by additional credit come below.
        Statement committed = bimesterStatement(account, QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0) AS EMPENHADO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ? AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
            "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM > 0 AND B.DOTAC <> 0"), false);
        // Here DESDIS is b. In the liquidation statement below it is c, because B names DESPES
        // there, so each entity fragment must use its own statement's alias.
        committed.entity(run, QStringLiteral(" AND b.EMPRESA = ?"));
        Statement liquidated = bimesterStatement(account, QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
            "INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
            "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND C.DOTAC <> 0 AND A.VADEM > 0 "
            "AND C.GRUPO_ORB = ? AND C.COD_ORB = ?"), true);
        liquidated.entity(run, QStringLiteral(" AND c.EMPRESA = ?"));
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_empenhado"), figure(db, committed));
        p.addFigure(QStringLiteral("valor_liquidado"), figure(db, liquidated));
    }

    // This option is gated by the budgeted credits of four fixed RECDIS accounts. That sum is not
    // restricted to this account's group and code.
    if (opcao == option::amortizedAdditionalCredit) {
        Statement credits(QStringLiteral(
            "SELECT COALESCE(SUM(TOTOR),0) AS CREDITO FROM RECDIS "
            "WHERE BALCO_ORB IN ('2.1.15.00.00','2.1.16.00.00','8.1.15.00.00','8.1.16.00.00')"));
        credits.entity(run, QStringLiteral(" AND RECDIS.EMPRESA = ?"));
        double paid = 0;
        // Without budgeted additional credits nothing is reported, whatever was paid.
        if (figure(db, credits) != 0) {
            // Sums payments on budget lines with DOTAC = 0, that is, lines without an initial
            // appropriation, for this account's group and code.
            Statement payments(QStringLiteral(
                "SELECT COALESCE(SUM(A.VAPAG),0) AS valor_creditoadicional FROM VIEWVAPAG A "
                "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                "WHERE C.GRUPO_ORB = ? AND C.COD_ORB = ? AND C.DOTAC = 0"),
                {account.row.groupValue(), account.row.contaValue});
            payments.entity(run, QStringLiteral(" AND C.EMPRESA = ?"));
            paid = figure(db, payments);
        }
        // The periodicidade is added in both cases, with 0 when the gate is closed.
        account.addPeriodicidade().addFigure(QStringLiteral("valor_creditoadicional"), paid);
    }

    // Same shape as the realised option with the sign conditions reversed: DESPES gives the
    // cancelled commitments and VIEWLIQ the annulled liquidations. DESDIS is B in the first
    // statement and C in the second.
    if (opcao == option::amortizedAnnulled) {
        // Annulments are stored negative and reported positive.
        Statement cancelled = bimesterStatement(account, QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0)* -1 AS EMPENHADO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ? AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
            "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM < 0 AND B.DOTAC <> 0"), false);
        cancelled.entity(run, QStringLiteral(" AND B.EMPRESA = ?"));
        Statement annulled = bimesterStatement(account, QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0) * -1 AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
            "INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
            "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND C.DOTAC <> 0 AND A.VADEM < 0 "
            "AND C.GRUPO_ORB = ? AND C.COD_ORB = ?"), true);
        annulled.entity(run, QStringLiteral(" AND C.EMPRESA = ?"));
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_cancelado"), figure(db, cancelled));
        p.addFigure(QStringLiteral("valor_anulado"), figure(db, annulled));
    }

    // Matched by option id rather than by name, as in deductionsPerAccount. It adds one
    // periodicidade with the year's initial appropriation.
    if (account.row.opcaoId == optionId::budgeted) {
        Statement budget(QStringLiteral(
            "SELECT COALESCE(SUM(DESORC.DOTAC),0) AS VALOR_ORCADO FROM DESORC INNER JOIN DESDIS C "
            "ON C.FICHA = DESORC.FICHA WHERE C.GRUPO_ORB = ? AND C.COD_ORB = ?"),
            {account.row.groupValue(), account.row.contaValue});
        // The entity is taken from DESORC itself, not from the DESDIS line.
        budget.entity(run, QStringLiteral(" AND DESORC.EMPRESA = ?"));
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(db, budget));
    }
}

// ---------------------------------------------------------------- active debt

void activeDebtPerAccount(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    Database &db = account.db;

    // Only the received option is computed here, per month. Any other option name goes to the
    // shared activeDebt.
    if (opcao == option::activeDebtReceived) {
        // Rows are dated by DTLAN with one month in the IN list, and the year comes from
        // CADCLI.MEXER.
        const QString collected = QStringLiteral(
            "SELECT COALESCE(SUM(A.VAREC),0) AS RECEITA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
            "WHERE A.VAREC > 0 AND EXTRACT(MONTH FROM A.DTLAN) IN (?) "
            "AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT MEXER FROM CADCLI) AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
        const QString reversed = QStringLiteral(
            "SELECT COALESCE(SUM(A.VAREC),0) AS RECEITA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
            "WHERE A.VAREC < 0 AND EXTRACT(MONTH FROM A.DTLAN) IN (?) "
            "AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT MEXER FROM CADCLI) AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
        const QString entity = QStringLiteral(" AND b.EMPRESA = ? ");
        // One periodicidade per month, first then second, each with the received figure and the
        // reversed one.
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            // Both statements have the same placeholders (month number, group and code), so one
            // value list serves both. Each statement then gets its own entity fragment on b, which
            // is RECDIS.
            const QVariantList values{monthNumber(month), account.row.groupValue(), account.row.contaValue};
            Statement in(collected, values);
            in.entity(run, entity);
            Statement out(reversed, values);
            out.entity(run, entity);
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_recebimento"), figure(db, in));
            p.addFigure(QStringLiteral("valor_cancelado"), figure(db, out)); // negative, as stored
        }
    } else {
        activeDebt(account); // the other option reads the same statement for every account
    }
}

// ---------------------------------------------------------------- credit operations

void creditOperationsPerAccount(AccountContext &account)
{
    // By the date of receipt, both signs, and the same for every entity: no entity restriction.
    const Statement s(QStringLiteral(
        "SELECT COALESCE(SUM(A.VAREC),0) AS VALOR FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
        "WHERE EXTRACT(MONTH FROM A.DTREC) IN (?,?) AND EXTRACT(YEAR FROM A.DTREC) = (SELECT MEXER FROM CADCLI) "
        "AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "),
        {monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth), account.row.groupValue(),
         account.row.contaValue});
    // Months are bound first, then group and code, matching the placeholders. Without an entity
    // call the statement has exactly these four bound values.
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), figure(account.db, s));
}

} // namespace orbqz::reference
