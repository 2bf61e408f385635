// "Deduções", "Projeção Atuarial", "Educação" and "Saúde".
#include "generator/sections.h"
#include "generator/templatenames.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"

#include <QSqlQuery>

#include <utility>

namespace orbqz::sections {

using namespace templatenames;

namespace {

// Deductions are stored negative; the court wants them positive. The revenue procedure's sums of
// every court code, once per month of the run (the year for the budget).
ProcedureSums deductionsOfPeriod(AccountContext &account, const QDate &start, const QDate &end)
{
    // The account's court code is the key, so the sums cover only that code and only the start to
    // end range that the caller passes.
    return procedureOf(account, LineProcedure::Revenue, LineKey::CourtCode, start, end, accountKey(account, LineKey::CourtCode));
}

} // namespace

// Each option check stands on its own. "movement" adds two periodicidades, one per month of the
// run. "budgeted" adds one for the whole year. An option that matches neither check adds nothing.
void deductions(AccountContext &account)
{
    const RunValues &run = account.run;
    if (account.row.opcaoId == optionId::movement) {
        // The first month is pushed before the second, so the periodicidades follow that order.
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            const ProcedureSums f = deductionsOfPeriod(account, run.monthStart(month), run.monthEnd(month));
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"), f.negatedSum(0)); // ORCADA_ATUAL
            // Column 2 is the month's realized revenue. It is negated like column 0, so a stored
            // -150 is reported as 150.
            p.addFigure(QStringLiteral("valor_realizado"), f.negatedSum(2));  // MES
        }
    }
    if (account.row.opcaoId == optionId::budgeted) {
        // The year is the range from the start of month "01" to the end of month "12". Column 1 of
        // those sums is the initial budget.
        account.addPeriodicidade().addFigure(
            QStringLiteral("valor_orcado"),
            deductionsOfPeriod(account, run.monthStart(QStringLiteral("01")), run.monthEnd(QStringLiteral("12")))
                .negatedSum(1)); // ORCADA_INICIAL
    }
}

// ---------------------------------------------------------------- actuarial projection

void actuarialProjection(AccountContext &account)
{
    const RunValues &run = account.run;
    // The three figures stay 0 when the entity lookup, the file or the year row is missing. The
    // periodicidade below is added with zeros in that case.
    double revenue = 0;        // R
    double expense = 0;        // D
    double previousBalance = 0; // S
    int entityTipo = 0;
    if (!run.allEntities()) {
        const Statement lookup(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {run.entityCode});
        bool first = true;
        // Only the first row counts. std::exchange hands back the old flag and clears it, so every
        // later row returns at once.
        forEachRow(account.db, lookup, [&](const QSqlQuery &entity) {
            if (!std::exchange(first, false))
                return;
            bool ok = false;
            const int tipo = entity.value(0).toString().trimmed().toInt(&ok);
            // A TIPO that is blank or not numeric reads 0, and 0 fails the TIPO 1 test below.
            entityTipo = ok ? tipo : 0;
        });
    }
    account.checkpoint();

    const QString path = dataFile(account, QStringLiteral("ANX13_RPPSS_P441.XML"));
    // Only a social security regime's own entity (TIPO 1) reports the projection.
    if (!run.allEntities() && !path.isEmpty() && entityTipo == 1) {
        Dataset table;
        loadDataFile(path,
                     {QStringLiteral("ANO"), QStringLiteral("REPASSE"), QStringLiteral("RECEITA"),
                      QStringLiteral("DESPESA"), QStringLiteral("REPASSE_RECEBIDO")},
                     table);
        bool ok = false;
        // The account id is the projection year. For example, "2024" reads row ANO 2024 for the
        // figures and row ANO 2023 for the balance.
        const int year = account.row.contaId.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("Projeção Atuarial: o id da conta \"%1\" não é um ano (arquivo %2)")
                            .arg(account.row.contaId, path));
        const QString ano = QStringLiteral("ANO");
        // Each locate moves the table to the matching row. Revenue and expense are therefore read
        // before the second locate moves it to the previous year.
        if (table.locate(ano, year)) {
            // Revenue counts the transfers as well. For example, RECEITA 90 plus REPASSE 10 gives
            // 100.
            revenue = table.asFloat(QStringLiteral("RECEITA")) + table.asFloat(QStringLiteral("REPASSE"));
            expense = table.asFloat(QStringLiteral("DESPESA"));
        }
        // The financial balance at the end of the previous year.
        if (table.locate(ano, year - 1)) {
            // With REPASSE 10, RECEITA 90 and DESPESA 70 in the previous year's row, the balance
            // is 30. With no such row it stays 0.
            previousBalance = (table.asFloat(QStringLiteral("REPASSE")) + table.asFloat(QStringLiteral("RECEITA")))
                              - table.asFloat(QStringLiteral("DESPESA"));
        }
    }
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_receitaprevidenciaria"), revenue);
    p.addFigure(QStringLiteral("valor_despesaprevidenciaria"), expense);
    p.addFigure(QStringLiteral("valor_saldofinanceiroexercant"), previousBalance);
}

// ---------------------------------------------------------------- education and health

namespace {

// This fragment is added after the entity condition, so the GROUP BY ends the statement.
const QString kByGroupAndCode = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB");

// Each statement reads the figures of every court group and code at once.
const QString kInitialAppropriation = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, SUM(DESORC.DOTAC) FROM DESORC INNER JOIN DESDIS B ON B.FICHA = DESORC.FICHA "
    "WHERE B.GRUPO_ORB IS NOT NULL");
const QString kAppropriationEntity = QStringLiteral(" AND DESORC.EMPRESA = ?");
const QString kRevenueBudgetTable = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(A.TOTOR),0) FROM RECORC A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE B.GRUPO_ORB IS NOT NULL");
// The lowercase "a" is the RECORC alias of the statement above.
const QString kRevenueBudgetTableEntity = QStringLiteral(" and a.empresa = ?"); // on RECORC

// The account's figure from a statement over all groups and codes.
double ofCode(AccountContext &account, const QString &text, const QVariantList &values, const QString &entityFragment)
{
    // The entity fragment is added only for a single entity. It must come before the GROUP BY,
    // because the GROUP BY cannot be followed by a WHERE condition.
    Statement s(text, values);
    s.entity(account.run, entityFragment);
    s.add(kByGroupAndCode);
    // The key is the account's group value and conta value, and the first figure of that key is
    // returned.
    return account.grouped.of(account.db, s, 2, 1, {account.row.groupValue(), account.row.contaValue}).front();
}

// The revenue procedure's sums of the account's group and code over the period.
ProcedureSums revenueOfPeriod(AccountContext &account, const QDate &start, const QDate &end)
{
    // This has the same shape as deductionsOfPeriod, but the key is the account's group and code
    // instead of the court code.
    return procedureOf(account, LineProcedure::Revenue, LineKey::GroupAndCode, start, end,
                       accountKey(account, LineKey::GroupAndCode));
}

} // namespace

// Liquidations on the line of their commitment; revenue entries dated DTLAN.
SignedSums liquidationsOfMonth(AccountContext &account, const QString &month)
{
    // The tax-incentive section also calls this, so changing the view changes its figures too.
    const MovementView view{Movement::Liquidations, LineKey::GroupAndCode, MonthRule::Calendar};
    return movementOf(account, view, month, accountKey(account, LineKey::GroupAndCode));
}

SignedSums revenueEntriesOfMonth(AccountContext &account, const QString &month)
{
    const MovementView view{Movement::RevenueEntries, LineKey::GroupAndCode, MonthRule::Calendar};
    return movementOf(account, view, month, accountKey(account, LineKey::GroupAndCode));
}

namespace {

// Each branch pairs one of the section's options with its expense or revenue tipo. The monthly
// branches add two periodicidades, first month then second. The budget branches add one.
void earmarked(AccountContext &account, const EarmarkedSection &section)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    const QString &tipo = account.row.tipoId;
    const QString months[] = {run.firstMonth, run.secondMonth};

    if (opcao == section.liquidated && tipo == section.expenseTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            // No COALESCE around the sums: a key without any alteration reads 0.
            p.addFigure(QStringLiteral("valor_atualizado"),
                        procedureOf(account, LineProcedure::Expense, LineKey::GroupAndCode, run.monthStart(month),
                                    run.monthEnd(month), accountKey(account, LineKey::GroupAndCode))
                            .sumOfSums(0, 1));
            // Only the positive part of the month's liquidations is reported as liquidated.
            p.addFigure(QStringLiteral("valor_liquidado"), amount(liquidationsOfMonth(account, month).positive));
        }
    }
    if (opcao == section.annulled && tipo == section.expenseTipo) {
        // The negative part of the same liquidations is passed to amount unchanged.
        for (const QString &month : months)
            account.addPeriodicidade().addFigure(QStringLiteral("valor_anulado"), amount(liquidationsOfMonth(account, month).negative));
    }
    if (opcao == section.budgetedExpense && tipo == section.expenseTipo) {
        // No values are bound up front. The only mark comes from the entity fragment, and only for
        // a single entity.
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                             ofCode(account, kInitialAppropriation, {}, kAppropriationEntity));
    }
    if (opcao == section.realizedRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            // Column 0 of the revenue procedure is the month's updated budget for the account's
            // group and code.
            p.addFigure(QStringLiteral("valor_atualizado"),
                        revenueOfPeriod(account, run.monthStart(month), run.monthEnd(month)).sum(0)); // ORCADA_ATUAL
            // Positive revenue entries of the month are reported as realized, and negative ones as
            // cancelled (below).
            p.addFigure(QStringLiteral("valor_realizado"), amount(revenueEntriesOfMonth(account, month).positive));
        }
    }
    if (opcao == section.cancelledRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months)
            account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"), amount(revenueEntriesOfMonth(account, month).negative));
    }
    if (opcao == section.budgetedRevenue && tipo == section.revenueTipo) {
        // The section chooses between two sources: column 1 of the revenue procedure over January
        // to December, or the summed TOTOR of the revenue budget table grouped by court group and
        // code.
        const double budget = section.revenueBudgetFromProcedure
            ? revenueOfPeriod(account, run.monthStart(QStringLiteral("01")), run.monthEnd(QStringLiteral("12"))).sum(1) // ORCADA_INICIAL
            : ofCode(account, kRevenueBudgetTable, {}, kRevenueBudgetTableEntity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), budget);
    }
}

} // namespace

void education(AccountContext &account)
{
    // All the education figures come from the option and tipo names held in educationSection.
    earmarked(account, educationSection());
}

void health(AccountContext &account)
{
    // This follows the same branches as education, with health's own option and tipo names.
    earmarked(account, healthSection());
}

} // namespace orbqz::sections
