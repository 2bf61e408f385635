// "Restos à Pagar": unpaid commitments of earlier years, their payment and cancellation in the
// bimester, the amounts registered at the end of the year, and the education and health shares.
// The court codes are stored here without their dots.
//
// Every figure is a sum over the commitments of one court group and code (GRUPO_ORB, COD_ORB); each
// statement reads the sums of all codes at once, grouped by them, and an account takes its code's.
#include "generator/sections.h"
#include "generator/templatenames.h"

namespace orbqz::sections {

using namespace templatenames;

namespace {

// Budget lines of unpaid commitments carry a ledger account beginning with 3211. They are few: a
// statement that reads them first, then their commitments and payments through the foreign keys,
// reads far less than one that reads the bimester's movements first. So these statements have no
// date range beside their EXTRACT conditions (see withinBimester): it would draw the server to the
// date index.

// The government functions that open the functional-programme code: education and health.
const QString kEducation = QStringLiteral("12");
const QString kHealth = QStringLiteral("10");

const QString kSectionEntity = QStringLiteral(" AND C.EMPRESA = ?"); // on DESDIS C
const QString kFrespaEntity = QStringLiteral(" AND A.EMPRESA = ?");   // on FRESPA A

// The payments of both months grouped by sub-commitment and month, each group classified at once: processed when
// the sub-commitment, or failing that the commitment, was liquidated in an earlier year; not
// processed when liquidated in the current year. A group can be both, or neither. The groups' sums
// are then added by code.
const QString kPaymentGroups = QStringLiteral(
    "SELECT G.GRUPO_ORB, G.COD_ORB, G.MES, SUM(CASE WHEN G.PROCESSADO = 1 THEN G.PAGO ELSE 0 END), "
    "SUM(CASE WHEN G.NAO_PROCESSADO = 1 THEN G.PAGO ELSE 0 END) FROM ("
    "SELECT B.GRUPO_ORB, B.COD_ORB, A.PKEMP, A.NUMSUB, EXTRACT(MONTH FROM A.DTPAG) AS MES, COALESCE(SUM(A.VAPAG),0) AS PAGO, "
    "CASE WHEN EXISTS (SELECT 1 FROM VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.NUMSUB = A.NUMSUB AND L.VADEM > 0 "
    "AND EXTRACT(YEAR FROM L.DATAE) < (SELECT MEXER FROM CADCLI)) "
    "OR EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = A.PKEMP AND D.VADEM > 0 "
    "AND EXTRACT(YEAR FROM D.DTLIQ) < (SELECT MEXER FROM CADCLI)) THEN 1 ELSE 0 END AS PROCESSADO, "
    "CASE WHEN EXISTS (SELECT 1 FROM VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.NUMSUB = A.NUMSUB AND L.VADEM > 0 "
    "AND EXTRACT(YEAR FROM L.DATAE) = (SELECT MEXER FROM CADCLI)) "
    "OR EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = A.PKEMP AND D.VADEM > 0 "
    "AND EXTRACT(YEAR FROM D.DTLIQ) = (SELECT MEXER FROM CADCLI)) THEN 1 ELSE 0 END AS NAO_PROCESSADO "
    "FROM VIEWVAPAG A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
    "WHERE EXTRACT(MONTH FROM A.DTPAG) IN (?,?) AND A.VAPAG > 0 AND EXTRACT(YEAR FROM A.DTPAG) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kPaymentGroupsTail = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB, A.PKEMP, A.NUMSUB, "
                                                  "EXTRACT(MONTH FROM A.DTPAG)) G GROUP BY G.GRUPO_ORB, G.COD_ORB, G.MES");

// Cancellations of both months, by month, of sub-commitments issued in an earlier year (or, with "=", in the
// current year) on commitments not liquidated. Stored negative, reported positive. "A.DTLIQ + 0 IS
// NULL" is "A.DTLIQ IS NULL" in a form the server does not answer from the index of DTLIQ, which
// would read every commitment not liquidated before the 3211 lines.
const QString kSubCommitmentCancellations = QStringLiteral(
    "SELECT A.GRUPO_ORB, A.COD_ORB, EXTRACT(MONTH FROM A.DATAE), COALESCE(SUM((B.VADEM * -1)),0) FROM DESPES A INNER JOIN DESSUB B ON B.PKEMP = A.PKEMPA "
    "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 AND B.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DATAE) %1 (SELECT MEXER FROM CADCLI) AND A.DTLIQ + 0 IS NULL "
    "AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kByCommitmentCodeAndMonth = QStringLiteral(" GROUP BY A.GRUPO_ORB, A.COD_ORB, EXTRACT(MONTH FROM A.DATAE)");
// Cancellations of both months, by month, of commitments liquidated in an earlier (or the current) year.
const QString kCommitmentCancellations = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, EXTRACT(MONTH FROM A.DATAE), COALESCE(SUM((A.VADEM * -1)), 0) FROM DESPES A "
    "INNER JOIN DESPES B ON B.PKEMP = A.PKEMPA "
    "AND B.DTLIQ IS NOT NULL INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DTLIQ) %1 (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kByCode = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB");
const QString kByCodeAndMonth = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB, EXTRACT(MONTH FROM A.DATAE)");

const QString kEarlierYear = QStringLiteral("<");
const QString kCurrentYear = QStringLiteral("=");

// The registrations at the end of the year, three figures side by side, each over its own
// registrations: processed, not processed, and not processed without funds in the current year.
// Read by code and function (the first two characters of CFPRO, empty for none), in cents: a code's
// figures are the sum over its functions, and the third figure of a code and function is what is
// not processed without funds in that function.
const QString kRegistered = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUBSTRING(A.CFPRO FROM 1 FOR 2), ''), "
    "CAST(COALESCE(SUM(CASE WHEN A.INSC IN ('E','F','S') AND EXTRA='N' THEN A.PROCESSADO END),0) * 100 AS BIGINT), "
    "CAST(COALESCE(SUM(CASE WHEN A.INSC='S' AND NPROCESSADO > 0  AND EXTRA='N' THEN A.NPROCESSADO END),0) * 100 AS BIGINT), "
    "CAST(COALESCE(SUM(CASE WHEN A.INSC IN ('N','F') AND A.NPROCESSADO > 0 "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) THEN A.NPROCESSADO END),0) * 100 AS BIGINT) "
    "FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP WHERE A.INSC IN ('E','F','S','N')");
// By function: the first two characters of the earlier functional code (CFPRO_ANT) or of the
// current one (CFPRO). Joined on PKEMPR, and without COALESCE: no FRESPA row reads 0.
const QString kRegisteredForFunction = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), SUM(A.PROCESSADO), SUM(A.NPROCESSADO) "
    "FROM FRESPA A INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) IN (?,?)");
const QString kByCodeAndFunction = QStringLiteral(" GROUP BY 1, 2, 3");
// Both months and both functions at once, by function and month.
const QString kCancelledForFunction = QStringLiteral(
    "SELECT A.GRUPO_ORB, A.COD_ORB, SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), EXTRACT(MONTH FROM A.DATAE), "
    "COALESCE(SUM(A.VADEM),0) * -1 FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.VADEM < 0 AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI)");
const QString kByCommitmentCodeFunctionAndMonth =
    QStringLiteral(" GROUP BY A.GRUPO_ORB, A.COD_ORB, SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), EXTRACT(MONTH FROM A.DATAE)");
const QString kLineEntity = QStringLiteral(" AND B.EMPRESA = ?"); // on DESDIS B
const QString kProcessedInEarlierYears = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, SUM(A.PROCESSADO) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP "
    "WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) IN (?,?)");

// The account's figures from a statement over all codes: its marks' values, the entity restriction
// on `entity` and the grouping `tail`.
const std::vector<double> &ofCodes(AccountContext &account, const QString &text, const QVariantList &values,
                                   const QString &entity, const QString &tail, int figureColumns)
{
    Statement s(text, values);
    s.entity(account.run, entity);
    s.add(tail);
    return account.grouped.of(account.db, s, 2, figureColumns,
                              {withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue)});
}

// The account's figures of `month` from a statement over all codes and both months of the run.
const std::vector<double> &ofCodesInMonth(AccountContext &account, const QString &text, const QString &tail,
                                          int figureColumns, const QString &month)
{
    const RunValues &run = account.run;
    Statement s(text, {monthNumber(run.firstMonth), monthNumber(run.secondMonth)});
    s.entity(run, kSectionEntity);
    s.add(tail);
    return account.grouped.of(account.db, s, 3, figureColumns,
                              {withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue),
                               QString::number(monthNumber(month))});
}

double cancellations(AccountContext &account, const QString &month, const QString &yearTest)
{
    return ofCodesInMonth(account, kSubCommitmentCancellations.arg(yearTest), kByCommitmentCodeAndMonth, 1, month)[0]
           + ofCodesInMonth(account, kCommitmentCancellations.arg(yearTest), kByCodeAndMonth, 1, month)[0];
}

void payments(AccountContext &account)
{
    for (const QString &month : {account.run.firstMonth, account.run.secondMonth}) {
        const std::vector<double> paid =
            ofCodesInMonth(account, kPaymentGroups, kPaymentGroupsTail, 2, month);
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_processado"), paid[0]);
        p.addFigure(QStringLiteral("valor_processadocancelado"), cancellations(account, month, kEarlierYear));
        p.addFigure(QStringLiteral("valor_naoprocessado"), paid[1]);
        p.addFigure(QStringLiteral("valor_naoprocessadocancelado"), cancellations(account, month, kCurrentYear));
    }
}

Statement registered(const RunValues &run)
{
    Statement s(kRegistered);
    s.entity(run, kFrespaEntity);
    s.add(kByCodeAndFunction);
    return s;
}

double cents(double wholeCents)
{
    return amount(qint64(wholeCents));
}

void registeredThisYear(AccountContext &account)
{
    const std::vector<double> sums =
        account.grouped.sumOf(account.db, registered(account.run), 3, 3,
                              {withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue)});
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_processado"), cents(sums[0]));
    p.addFigure(QStringLiteral("valor_naoprocessado"), cents(sums[1]));
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"), cents(sums[2]));
}

// `function`: kEducation or kHealth.
void registeredForFunction(AccountContext &account, const QString &function)
{
    const QStringList key{withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue), function};
    Statement earlierYears(kRegisteredForFunction, {kEducation, kHealth});
    earlierYears.entity(account.run, kFrespaEntity);
    earlierYears.add(kByCodeAndFunction);
    const std::vector<double> amounts = account.grouped.of(account.db, earlierYears, 3, 2, key);
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_processado"), amounts[0]);
    p.addFigure(QStringLiteral("valor_naoprocessado"), amounts[1]);
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"),
                cents(account.grouped.of(account.db, registered(account.run), 3, 3, key)[2]));
}

void cancelledForFunction(AccountContext &account, const QString &function)
{
    const RunValues &run = account.run;
    Statement s(kCancelledForFunction, {monthNumber(run.firstMonth), monthNumber(run.secondMonth)});
    s.entity(run, kLineEntity);
    s.add(kByCommitmentCodeFunctionAndMonth);
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        const QStringList key{withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue), function,
                              QString::number(monthNumber(month))};
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"), account.grouped.of(account.db, s, 4, 1, key)[0]);
    }
}

void processedInEarlierYears(AccountContext &account)
{
    const QVariantList months{monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth)};
    account.addPeriodicidade().addFigure(QStringLiteral("valor_processado"),
                                         ofCodes(account, kProcessedInEarlierYears, months, kFrespaEntity, kByCode, 1)[0]);
}

} // namespace

void unpaidCommitments(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::unpaidWrittenOff)
        payments(account);
    if (opcao == option::unpaidOfThisYear)
        registeredThisYear(account);
    if (opcao == option::unpaidEducationRegistered)
        registeredForFunction(account, kEducation);
    if (opcao == option::unpaidEducationCancelled)
        cancelledForFunction(account, kEducation);
    if (opcao == option::unpaidHealthRegistered)
        registeredForFunction(account, kHealth);
    if (opcao == option::unpaidHealthCancelled)
        cancelledForFunction(account, kHealth);
    if (opcao == option::unpaidOfEarlierYears)
        processedInEarlierYears(account);
}

} // namespace orbqz::sections
