// "Obrigações Financeiras ", "Disponibilidades", "Incentivos Fiscais", "Garantias e Contragarantias"
// and "Meta Fiscal da LDO": figures typed in the manual-entry windows or by other modules, cash
// balances and tax-incentive expense lines.
#include "generator/sections.h"
#include "generator/templatenames.h"

#include "manual/entrylayout.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/entities.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace orbqz::sections {

using namespace templatenames;

// ---------------------------------------------------------------- financial obligations

void financialObligations(AccountContext &account)
{
    const manual::EntryKind kind = manual::EntryKind::Obligations;
    double amount = 0;
    const QString path = dataFile(account, manual::entryFileName(kind));
    if (!path.isEmpty()) {
        Dataset table;
        loadDataFile(path, manual::entryFieldNames(kind), table);
        // For all entities the table is not filtered: the first row of the item in file order counts.
        if (!account.run.allEntities()) {
            table.setFilter(entityFilter(manual::entityFieldName(kind), account.run.entityCode));
            table.setFiltered(true);
        }
        if (table.locate(manual::itemCodeField(kind), account.row.contaValue))
            amount = table.asFloat(manual::obligationAmountField());
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_processado"), amount);
}

// ---------------------------------------------------------------- cash balances

namespace {

// The balance from January to the bimester's second month of the cash-book accounts under each
// chart line; DISTINCT keeps each different balance once.
const QString kBalancesHead = QStringLiteral(
    "select distinct  (SELECT Cast(sum(b.credi) as DOUBLE PRECISION)-   cast(sum(b.debit) as DOUBLE PRECISION) "
    "from ordcai B   INNER JOIN DESCON ON DESCON.CONTA=B.CONTA   WHERE EXTRACT(MONTH FROM B.DTLAN)<= ?   "
    "AND EXTRACT(YEAR FROM B.DTLAN) = (SELECT MEXER FROM CADCLI)   ");
const QString kBalancesUnderLine = QStringLiteral("AND DESCON.BALCO LIKE SUBSTRING(A.BALCO FROM 1 FOR 4)||'%' ");
const QString kBalancesFundsUnderLine =
    QStringLiteral("AND DESCON.TIPO = 'FU'   AND DESCON.BALCO LIKE SUBSTRING(A.BALCO FROM 1 FOR 4)||'%' ");
const QString kBalancesEntity = QStringLiteral(" AND DESCON.EMPRESA = ? ");
const QString kBalancesTail = QStringLiteral(") as SALDO FROM CONPLA A WHERE SUBSTRING(A.BALCO FROM 4 FOR 1)<>'0' ");

// A chart line's balance depends only on the first four characters of its code. The chart lines
// of an item, as those prefixes...
const QString kItemPrefixes = QStringLiteral(
    "SELECT DISTINCT SUBSTRING(A.BALCO FROM 1 FOR 4) FROM CONPLA A WHERE SUBSTRING(A.BALCO FROM 4 FOR 1)<>'0' ");
// ...and the balance of every prefix at once, of all cash-book accounts and of the funds ('FU'),
// each computed as the item's statement computes it.
const QString kBalancesByPrefix = QStringLiteral(
    "SELECT SUBSTRING(DESCON.BALCO FROM 1 FOR 4), "
    "CAST(SUM(B.CREDI) AS DOUBLE PRECISION) - CAST(SUM(B.DEBIT) AS DOUBLE PRECISION), "
    "CAST(SUM(CASE WHEN DESCON.TIPO = 'FU' THEN B.CREDI END) AS DOUBLE PRECISION) "
    "- CAST(SUM(CASE WHEN DESCON.TIPO = 'FU' THEN B.DEBIT END) AS DOUBLE PRECISION) ");
// One entity: its few accounts first, their movements through the account index.
const QString kEntityMovements = QStringLiteral(
    "FROM ORDCAI B INNER JOIN DESCON ON DESCON.CONTA = B.CONTA WHERE EXTRACT(MONTH FROM B.DTLAN) <= ? "
    "AND EXTRACT(YEAR FROM B.DTLAN) = (SELECT MEXER FROM CADCLI)");
// All entities: the movements summed per account first, in the account index's order, so that the
// server sorts the few accounts instead of every movement. Exact sums of sums: the same balances.
const QString kAllMovementsByAccount = QStringLiteral(
    "FROM (SELECT CONTA, SUM(CREDI) AS CREDI, SUM(DEBIT) AS DEBIT FROM ORDCAI "
    "WHERE EXTRACT(MONTH FROM DTLAN) <= ? AND EXTRACT(YEAR FROM DTLAN) = (SELECT MEXER FROM CADCLI) "
    "GROUP BY CONTA) B INNER JOIN DESCON ON DESCON.CONTA = B.CONTA");
const QString kByPrefix = QStringLiteral(" GROUP BY 1");

const QString kFundsItem = QStringLiteral("3637"); // accounts of type FU under any chart line

// The chart lines of each item, by the template account's id. "3638" has no parentheses on
// purpose: its first LIKE binds with the preceding condition, the other two stand alone.
bool chartCondition(const QString &id, QString &condition)
{
    static const QHash<QString, QString> conditions{
        {QStringLiteral("3633"), QStringLiteral("AND (A.BALCO LIKE '311100%') ")},
        {QStringLiteral("3635"), QStringLiteral("AND (A.BALCO LIKE '311200%') ")},
        {kFundsItem, QString()},
        {QStringLiteral("3638"),
         QStringLiteral("AND A.BALCO LIKE '311300%' OR A.BALCO LIKE '312100%' OR A.BALCO LIKE '312200%' ")},
        {QStringLiteral("3639"), QStringLiteral("AND (A.BALCO LIKE '311400%') ")},
        {QStringLiteral("3640"), QStringLiteral("AND (A.BALCO LIKE '311500%') ")},
        {QStringLiteral("3641"), QStringLiteral("AND (A.BALCO = '-1') ")},
        {QStringLiteral("3642"), QStringLiteral("AND (A.BALCO = '-1') ")},
    };
    const auto found = conditions.constFind(id);
    if (found == conditions.constEnd())
        return false;
    condition = found.value();
    return true;
}

// "LIKE prefix||'%'" selects the same accounts as grouping by the first four characters only when
// the prefix has four characters, no wildcard and no trailing blank ("=" ignores trailing blanks).
bool plainPrefix(const QString &prefix)
{
    return prefix.size() == 4 && !prefix.contains(QLatin1Char('%')) && !prefix.contains(QLatin1Char('_'))
           && !prefix.endsWith(QLatin1Char(' '));
}

} // namespace

void cashBalancesPerItem(AccountContext &account)
{
    const QString &id = account.row.contaId;
    double amount = 0;
    QString condition;
    if (chartCondition(id, condition)) {
        Statement s(kBalancesHead, {monthNumber(account.run.secondMonth)});
        s.add(id == kFundsItem ? kBalancesFundsUnderLine : kBalancesUnderLine);
        s.entity(account.run, kBalancesEntity);
        s.add(kBalancesTail + condition);
        forEachRow(account.db, s, [&amount](const QSqlQuery &line) {
            amount += line.value(0).isNull() ? 0.0 : line.value(0).toDouble();
        });
    }
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

void cashBalances(AccountContext &account)
{
    const QString &id = account.row.contaId;
    QString condition;
    if (!chartCondition(id, condition)) {
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), 0.0);
        return;
    }
    Statement balances(kBalancesByPrefix);
    if (account.run.allEntities()) {
        balances.add(kAllMovementsByAccount, {monthNumber(account.run.secondMonth)});
    } else {
        balances.add(kEntityMovements, {monthNumber(account.run.secondMonth)});
        balances.entity(account.run, kBalancesEntity);
    }
    balances.add(kByPrefix);
    const std::size_t column = id == kFundsItem ? 1 : 0;
    // The distinct balances of the item's prefixes; a prefix without accounts has a NULL balance,
    // which adds nothing, as 0 does.
    std::vector<double> distinct;
    bool plain = true;
    for (const QVariantList &line : listRows(account.db, Statement(kItemPrefixes + condition), 1)) {
        const QVariant &prefix = line.front();
        if (prefix.isNull())
            distinct.push_back(0.0);
        else if (plainPrefix(prefix.toString()))
            distinct.push_back(account.grouped.of(account.db, balances, 1, 2, {prefix.toString()})[column]);
        else
            plain = false;
    }
    if (!plain) {
        cashBalancesPerItem(account);
        return;
    }
    // Added in the order that DISTINCT returns them, ascending: a sum of doubles depends on it.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    double amount = 0;
    for (const double balance : distinct)
        amount += balance;
    account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

// ---------------------------------------------------------------- tax incentives

namespace {

// Every court group and code at once.
const QString kInitialAppropriation = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(DESORC.DOTAC),0) FROM DESORC INNER JOIN DESDIS B "
    "ON B.FICHA = DESORC.FICHA WHERE B.GRUPO_ORB IS NOT NULL");
const QString kIncentivesEntity = QStringLiteral(" AND B.EMPRESA = ? "); // on DESDIS
const QString kByGroupAndCode = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB");

double ofGroupAndCode(AccountContext &account, Statement statement)
{
    statement.entity(account.run, kIncentivesEntity);
    statement.add(kByGroupAndCode);
    return account.grouped.of(account.db, statement, 2, 1, {account.row.groupValue(), account.row.contaValue}).front();
}

} // namespace

void taxIncentives(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;

    if (opcao == option::incentivesUpdatedAndLiquidated) {
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"),
                        procedureOf(account, LineProcedure::Expense, LineKey::GroupAndCode, run.monthStart(month),
                                    run.monthEnd(month), accountKey(account, LineKey::GroupAndCode))
                            .total(0, 1));
            p.addFigure(QStringLiteral("valor_liquidado"), amount(liquidationsOfMonth(account, month).positive));
        }
    }

    if (opcao == option::incentivesAnnulled) {
        // Reversed liquidations are negative; the figure is positive.
        for (const QString &month : {run.firstMonth, run.secondMonth})
            account.addPeriodicidade().addFigure(QStringLiteral("valor_anulado"), amount(-liquidationsOfMonth(account, month).negative));
    }

    if (opcao == option::incentivesBudget)
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), ofGroupAndCode(account, Statement(kInitialAppropriation)));
}

// ---------------------------------------------------------------- guarantees

void guarantees(AccountContext &account)
{
    const manual::EntryKind kind = manual::EntryKind::Guarantees;
    const QString path = dataFile(account, manual::entryFileName(kind));
    double amount = 0;
    if (!path.isEmpty()) {
        Dataset table;
        loadDataFile(path, manual::entryFieldNames(kind), table);
        // Filtered for entity 0 as well: the consolidated report has no guarantees of its own.
        table.setFilter(entityFilter(manual::entityFieldName(kind), account.run.entityCode));
        table.setFiltered(true);
        // The bimester's amount is split equally between its two months.
        if (table.locate(manual::itemCodeField(kind), account.row.contaValue))
            amount = table.asFloat(manual::guaranteeAmountField(account.run.bimesterDigit.toInt())) / 2;
    }
    for (int month = 0; month < 2; ++month)
        account.addPeriodicidade().addFigure(QStringLiteral("valor_realizado"), amount);
}

// ---------------------------------------------------------------- fiscal targets

void fiscalTargets(AccountContext &account)
{
    double nominal = 0;
    double primary = 0;
    const QString path = dataFile(account, QStringLiteral("LDOCOMPARA.XML"));
    if (!path.isEmpty()) {
        Dataset table;
        loadDataFile(path,
                     {QStringLiteral("COD"), QStringLiteral("ESP"), QStringLiteral("VANO1"), QStringLiteral("VANO2"),
                      QStringLiteral("VPER1"), QStringLiteral("VANO3"), QStringLiteral("VPER2"), QStringLiteral("VANO4"),
                      QStringLiteral("VPER3"), QStringLiteral("VANO5"), QStringLiteral("VPER4"), QStringLiteral("VANO6"),
                      QStringLiteral("VPER5"), QStringLiteral("ANO"), QStringLiteral("SQL"), QStringLiteral("TOT")},
                     table);
        // A code missing from the file contributes nothing.
        auto target = [&table](int code) {
            return table.locate(QStringLiteral("COD"), code) ? table.asFloat(QStringLiteral("VANO4")) : 0.0;
        };
        nominal = target(5) + target(13);
        primary = target(6) + target(14);
    }
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_nominal"), nominal);
    p.addFigure(QStringLiteral("valor_primario"), primary);
}

} // namespace orbqz::sections
