// "Dívidas Realizadas", "Dívidas Amortizadas", "Dívida Ativa" and "Operação de Crédito".
#include "generator/sections.h"
#include "generator/templatenames.h"

#include "shell/database.h"

#include <iterator>
#include <utility>

namespace orbqz::sections {

using namespace templatenames;

namespace {

// The ledger accounts behind each item of the realized debt; items without one report 0.
const std::pair<const char *, const char *> kLedgerItems[] = {
    {"1.200", "balco like '3411%'"},
    {"1.300", "balco like '3424%'"},
    {"1.502", "balco = '342101'"},
    {"1.503", "balco like '3421%' and balco not in ('342101','342102')"},
    {"1.504", "balco = '342102'"},
    {"1.700", "balco like '3422%'"},
};

// Every item's movement of the two months in one statement: for each item, the credits less the
// debits of its ledger accounts, NULL (read as 0) when either sum has no value.
Statement ledgerItems(const RunValues &run)
{
    QString text = QStringLiteral("select ");
    for (const auto &[item, condition] : kLedgerItems) {
        if (item != kLedgerItems[0].first)
            text += QStringLiteral(", ");
        text += QStringLiteral("sum(case when %1 then credi end) - sum(case when %1 then debit end)")
                    .arg(QLatin1String(condition));
    }
    // Every item's accounts open with 34: the other movements add to no item.
    text += QStringLiteral(" from condia where extract(month from datae) in (?,?) "
                           "and extract(year from datae) = (select mexer from cadcli) and balco like '34%'");
    Statement s(text, {monthNumber(run.firstMonth), monthNumber(run.secondMonth)});
    s.withinBimester(run, QStringLiteral("datae"));
    s.entity(run, QStringLiteral(" AND EMPRESA = ?"));
    return s;
}

} // namespace

void debtRealized(AccountContext &account)
{
    double amount = 0;
    const int items = int(std::size(kLedgerItems));
    for (int i = 0; i < items; ++i) {
        if (account.row.contaValue == QLatin1String(kLedgerItems[i].first))
            amount = account.grouped.of(account.db, ledgerItems(account.run), 0, items, {})[std::size_t(i)];
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

// ---------------------------------------------------------------- amortized debt

namespace {

// Commitments and liquidations of the two calendar months of the run, by court group and code, on
// lines with an initial appropriation only (lines opened by additional credit come apart): the
// positive entries, then the annulments turned positive.
const MovementView kCommitments{Movement::Commitments, LineKey::GroupAndCode, MonthRule::Calendar, true};
const MovementView kLiquidations{Movement::Liquidations, LineKey::GroupAndCode, MonthRule::Calendar, true};
const QString kLineEntity = QStringLiteral(" AND C.EMPRESA = ?");
const QString kLineGroup = QStringLiteral(" GROUP BY C.GRUPO_ORB, C.COD_ORB");
// Budgeted additional credits of the entity: one figure for every account.
const QString kAdditionalCredits = QStringLiteral(
    "SELECT COALESCE(SUM(TOTOR),0) AS CREDITO FROM RECDIS "
    "WHERE BALCO_ORB IN ('2.1.15.00.00','2.1.16.00.00','8.1.15.00.00','8.1.16.00.00')");
// Payments of lines opened by additional credit, of any date.
const QString kAdditionalCreditPayments = QStringLiteral(
    "SELECT C.GRUPO_ORB, C.COD_ORB, COALESCE(SUM(A.VAPAG),0) FROM VIEWVAPAG A "
    "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE C.DOTAC = 0");
const QString kBudget = QStringLiteral(
    "SELECT C.GRUPO_ORB, C.COD_ORB, COALESCE(SUM(DESORC.DOTAC),0) FROM DESORC INNER JOIN DESDIS C "
    "ON C.FICHA = DESORC.FICHA WHERE C.GRUPO_ORB IS NOT NULL");

// The account's figures from a statement over all groups and codes.
const std::vector<double> &ofGroupAndCode(AccountContext &account, Statement statement, const QString &entity,
                                          const QString &group, int figureColumns)
{
    statement.entity(account.run, entity);
    statement.add(group);
    return account.grouped.of(account.db, statement, 2, figureColumns, {account.row.groupValue(), account.row.contaValue});
}

SignedSums ofBimester(AccountContext &account, const MovementView &view)
{
    return movementOf(account, view, QString(), accountKey(account, LineKey::GroupAndCode));
}

} // namespace

void debtAmortized(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;

    if (opcao == option::amortizedRealised) {
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_empenhado"), amount(ofBimester(account, kCommitments).positive));
        p.addFigure(QStringLiteral("valor_liquidado"), amount(ofBimester(account, kLiquidations).positive));
    }

    if (opcao == option::amortizedAdditionalCredit) {
        Statement credits(kAdditionalCredits);
        credits.entity(run, QStringLiteral(" AND RECDIS.EMPRESA = ?"));
        double paid = 0;
        // Without budgeted additional credits nothing is reported, whatever was paid.
        if (account.grouped.of(account.db, credits, 0, 1, {}).front() != 0)
            paid = ofGroupAndCode(account, Statement(kAdditionalCreditPayments), kLineEntity, kLineGroup, 1)[0];
        account.addPeriodicidade().addFigure(QStringLiteral("valor_creditoadicional"), paid);
    }

    if (opcao == option::amortizedAnnulled) {
        // Annulments are stored negative and reported positive.
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_cancelado"), amount(-ofBimester(account, kCommitments).negative));
        p.addFigure(QStringLiteral("valor_anulado"), amount(-ofBimester(account, kLiquidations).negative));
    }

    if (account.row.opcaoId == optionId::budgeted) {
        account.addPeriodicidade().addFigure(
            QStringLiteral("valor_orcado"),
            ofGroupAndCode(account, Statement(kBudget), QStringLiteral(" AND DESORC.EMPRESA = ?"), kLineGroup, 1)[0]);
    }
}

// ---------------------------------------------------------------- active debt

void activeDebt(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    Database &db = account.db;

    if (opcao == option::activeDebtReceived) {
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            const SignedSums entries = revenueEntriesOfMonth(account, month);
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_recebimento"), amount(entries.positive));
            p.addFigure(QStringLiteral("valor_cancelado"), amount(entries.negative)); // negative, as stored
        }
    }

    if (opcao == option::activeDebtOfLastYear) {
        // The budgeted total of the revenue lines of the item's court accounts; other items report 0.
        QString prefixes;
        if (account.row.contaValue == QStringLiteral("1.100"))
            prefixes = QStringLiteral("('1931','7931')");
        else if (account.row.contaValue == QStringLiteral("1.200"))
            prefixes = QStringLiteral("('1932','7932')");
        double registered = 0;
        if (!prefixes.isEmpty()) {
            Statement s(QStringLiteral("SELECT COALESCE(SUM(A.TOTOR),0) AS RECEITA FROM RECDIS A "
                                       "WHERE SUBSTRING(A.BALCO_ORB FROM 1 FOR 4) IN ")
                        + prefixes);
            s.entity(run, QStringLiteral(" AND A.EMPRESA = ? "));
            registered = figure(db, s);
        }
        account.addPeriodicidade().addFigure(QStringLiteral("valor_inscritoexercicio"), registered);
    }
}

// ---------------------------------------------------------------- credit operations

void creditOperations(AccountContext &account)
{
    double amount = 0;
    // A NULL group equals no line.
    if (!account.row.groupValue().isNull()) {
        // By the date of receipt, both signs, and the same for every entity: no entity restriction.
        // Every code of the account's group at once: the server reads the group's lines, then their
        // entries through the foreign key. No date range beside EXTRACT (see withinBimester): it
        // would draw the server to read the bimester's entries of every line instead.
        Statement s(QStringLiteral(
            "SELECT B.COD_ORB, COALESCE(SUM(A.VAREC),0) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
            "WHERE EXTRACT(MONTH FROM A.DTREC) IN (?,?) AND EXTRACT(YEAR FROM A.DTREC) = (SELECT MEXER FROM CADCLI) "
            "AND B.GRUPO_ORB = ?"),
            {monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth), account.row.groupValue()});
        s.add(QStringLiteral(" GROUP BY B.COD_ORB"));
        amount = account.grouped.of(account.db, s, 1, 1, {account.row.contaValue}).front();
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

} // namespace orbqz::sections
