// The reference plan of "Restos à Pagar": one account and month at a time, as the rules read.
#include "generator/reference/referenceplan.h"
#include "generator/templatenames.h"

#include "shell/database.h"

#include <QSqlQuery>

namespace orbqz::reference {

using namespace sections;
using namespace templatenames;

namespace {

// Budget lines of unpaid commitments carry a ledger account beginning with 3211.
const QString kSectionEntity = QStringLiteral(" AND C.EMPRESA = ?"); // on DESDIS C

// The payments of a month grouped by sub-commitment, each group classified at once: processed when
// the sub-commitment, or failing that the commitment, was liquidated in an earlier year; not
// processed when liquidated in the current year. A group can be both, or neither. One statement per
// month, however many payments there are.
const QString kPaymentGroups = QStringLiteral(
    "SELECT A.PKEMP,A.NUMSUB,COALESCE(SUM(A.VAPAG),0) AS PAGO, "
    "CASE WHEN EXISTS (SELECT 1 FROM VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.NUMSUB = A.NUMSUB AND L.VADEM > 0 "
    "AND EXTRACT(YEAR FROM L.DATAE) < (SELECT MEXER FROM CADCLI)) "
    "OR EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = A.PKEMP AND D.VADEM > 0 "
    "AND EXTRACT(YEAR FROM D.DTLIQ) < (SELECT MEXER FROM CADCLI)) THEN 1 ELSE 0 END AS PROCESSADO, "
    "CASE WHEN EXISTS (SELECT 1 FROM VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.NUMSUB = A.NUMSUB AND L.VADEM > 0 "
    "AND EXTRACT(YEAR FROM L.DATAE) = (SELECT MEXER FROM CADCLI)) "
    "OR EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = A.PKEMP AND D.VADEM > 0 "
    "AND EXTRACT(YEAR FROM D.DTLIQ) = (SELECT MEXER FROM CADCLI)) THEN 1 ELSE 0 END AS NAO_PROCESSADO "
    "FROM VIEWVAPAG A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
    "WHERE EXTRACT(MONTH FROM A.DTPAG) = ? AND A.VAPAG > 0 AND EXTRACT(YEAR FROM A.DTPAG) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211' AND B.GRUPO_ORB = ? AND B.COD_ORB = ? ");
// Appended after the entity restriction, because kPaymentGroups ends in WHERE conditions and the
// entity fragment must come before GROUP BY.
const QString kGroupBy = QStringLiteral(" GROUP BY A.PKEMP,A.NUMSUB");

// Cancellations in the month of sub-commitments issued in an earlier year (or, with "=", in the
// current year) on commitments not liquidated. Stored negative, reported positive.
const QString kSubCommitmentCancellations = QStringLiteral(
    "SELECT COALESCE(SUM((B.VADEM * -1)),0) AS CANCELADO FROM DESPES A INNER JOIN DESSUB B ON B.PKEMP = A.PKEMPA "
    "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 AND B.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DATAE) %1 (SELECT MEXER FROM CADCLI) AND A.DTLIQ IS NULL "
    "AND EXTRACT(MONTH FROM A.DATAE) = ? AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211' AND A.GRUPO_ORB = ? AND A.COD_ORB = ? ");
// Cancellations in the month of commitments liquidated in an earlier (or the current) year.
const QString kCommitmentCancellations = QStringLiteral(
    "SELECT COALESCE(SUM((A.VADEM * -1)), 0) AS CANCELADO FROM DESPES A INNER JOIN DESPES B ON B.PKEMP = A.PKEMPA "
    "AND B.DTLIQ IS NOT NULL INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DTLIQ) %1 (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211' "
    "AND B.GRUPO_ORB = ? AND B.COD_ORB = ? ");

// Put in place of %1 in both cancellation statements: "<" picks sub-commitments issued, or
// commitments liquidated, before the database's fiscal year, and so the processed cancellations;
// "=" picks those of the year itself, the not processed ones.
const QString kEarlierYear = QStringLiteral("<");
const QString kCurrentYear = QStringLiteral("=");

// The account's court group and code without dots, bound to GRUPO_ORB and COD_ORB in every
// statement of this file.
struct Codes {
    QString group;
    QString account;
};

// groupValue is the trimmed tipo value, and withoutDots strips the template's dots, so "1.2.3"
// binds as "123".
Codes codesOf(const AccountContext &account)
{
    return {withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue)};
}

// Both statements bind the month, the group and the code in that order. Each one's COALESCE makes
// a month without cancellations read 0. The result adds the sub-commitment and the commitment
// cancellations: 150.00 and 40.00 give 190.00.
double cancellations(AccountContext &account, const Codes &codes, const QString &month, const QString &yearTest)
{
    const QVariantList values{monthNumber(month), codes.group, codes.account};
    Statement sub(kSubCommitmentCancellations.arg(yearTest), values);
    sub.entity(account.run, kSectionEntity);
    Statement whole(kCommitmentCancellations.arg(yearTest), values);
    whole.entity(account.run, kSectionEntity);
    return figure(account.db, sub) + figure(account.db, whole);
}

// Adds one periodicidade for each of the run's two months, in month order. Each one carries four
// figures, and the payment group's flags decide which of the two payment sums takes its paid
// amount.
void payments(AccountContext &account, const Codes &codes)
{
    for (const QString &month : {account.run.firstMonth, account.run.secondMonth}) {
        Statement groups(kPaymentGroups, {monthNumber(month), codes.group, codes.account});
        groups.entity(account.run, kSectionEntity);
        groups.add(kGroupBy);
        double processed = 0;
        double notProcessed = 0;
        // A group flagged both processed and not processed adds to both sums, and a group flagged
        // neither adds to none. Groups paying 100 (1,0), 50 (1,1) and 30 (0,0) give processed 150
        // and not processed 50.
        forEachRow(account.db, groups, [&](const QSqlQuery &group) {
            // Columns by position: 0 PKEMP, 1 NUMSUB, 2 PAGO, 3 PROCESSADO, 4 NAO_PROCESSADO.
            const double paid = group.value(2).toDouble();
            if (group.value(3).toInt() == 1)
                processed += paid;
            if (group.value(4).toInt() == 1)
                notProcessed += paid;
        });

        // The cancellations are read here, once per month, with "<" for the processed figure and
        // "=" for the not processed one.
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_processado"), processed);
        p.addFigure(QStringLiteral("valor_processadocancelado"), cancellations(account, codes, month, kEarlierYear));
        p.addFigure(QStringLiteral("valor_naoprocessado"), notProcessed);
        p.addFigure(QStringLiteral("valor_naoprocessadocancelado"), cancellations(account, codes, month, kCurrentYear));
    }
}

// Adds a single periodicidade for the whole run, since no statement here tests a month. The
// uncovered sum takes only FRESPA rows of INSC 'N' or 'F' dated in the database's fiscal year.
void registeredThisYear(AccountContext &account, const Codes &codes)
{
    const QVariantList values{codes.group, codes.account};
    // The entity mark tests FRESPA's EMPRESA, not DESDIS as in the payment statements; none of
    // these three statements joins DESDIS.
    const QString entity = QStringLiteral(" AND A.EMPRESA = ?"); // on FRESPA
    Statement processed(QStringLiteral(
        "SELECT COALESCE(SUM(A.PROCESSADO),0) AS PROCESSADO FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
        "WHERE A.INSC IN ('E','F','S') AND EXTRA='N' AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "), values);
    processed.entity(account.run, entity);
    Statement notProcessed(QStringLiteral(
        "SELECT COALESCE(SUM(A.NPROCESSADO),0) NPROCESSADO FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
        "WHERE A.INSC='S' AND NPROCESSADO > 0  AND EXTRA='N' AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "), values);
    notProcessed.entity(account.run, entity);
    Statement uncovered(QStringLiteral(
        "SELECT COALESCE(SUM(A.NPROCESSADO),0) AS INSUFICIENCIA FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
        "WHERE A.INSC IN ('N','F') AND A.NPROCESSADO > 0 AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
        "AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "), values);
    uncovered.entity(account.run, entity);

    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    // Each figure runs its own statement, and COALESCE makes an account without rows read 0.
    p.addFigure(QStringLiteral("valor_processado"), figure(account.db, processed));
    p.addFigure(QStringLiteral("valor_naoprocessado"), figure(account.db, notProcessed));
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"), figure(account.db, uncovered));
}

// `function`: the government function that opens the functional-programme code ("12" education,
// "10" health).
void registeredForFunction(AccountContext &account, const Codes &codes, const QString &function)
{
    // The function is bound first because both statements test it before the group and code. The
    // registered statement compares it with the first two characters of CFPRO_ANT, and the
    // uncovered one compares it with those of CFPRO.
    const QVariantList values{function, codes.group, codes.account};
    const QString entity = QStringLiteral(" AND A.EMPRESA = ?"); // on FRESPA
    // Joined on PKEMPR, and without COALESCE: no FRESPA row reads 0.
    Statement registered(QStringLiteral(
        "SELECT SUM(A.PROCESSADO) AS PROCESSADO, SUM(A.NPROCESSADO) AS NPROCESSADO FROM FRESPA A "
        "INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) "
        "AND SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) = ? AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "), values);
    registered.entity(account.run, entity);
    Statement uncovered(QStringLiteral(
        "SELECT COALESCE(SUM(A.NPROCESSADO),0) AS INSUFICIENCIA FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
        "WHERE A.INSC IN ('N','F') AND A.NPROCESSADO > 0 AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
        "AND SUBSTRING(A.CFPRO FROM 1 FOR 2) = ? AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "), values);
    uncovered.entity(account.run, entity);

    // With no matching row the two SUMs are NULL and figures reads them as 0. Indexing 0 and 1
    // relies on figures giving the two requested columns.
    const std::vector<double> amounts = figures(account.db, registered, 2);
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_processado"), amounts[0]);
    p.addFigure(QStringLiteral("valor_naoprocessado"), amounts[1]);
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"), figure(account.db, uncovered));
}

// Adds one periodicidade per run month with valor_cancelado. VADEM is stored negative and the sum
// is negated, so rows of -120.50 and -30.00 report 150.50.
void cancelledForFunction(AccountContext &account, const Codes &codes, const QString &function)
{
    for (const QString &month : {account.run.firstMonth, account.run.secondMonth}) {
        Statement s(QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0) * -1 AS CANCELADO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.VADEM < 0 AND EXTRACT(MONTH FROM A.DATAE) = ? "
            "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) = ? "
            "AND A.GRUPO_ORB = ? AND A.COD_ORB = ? "),
            {monthNumber(month), function, codes.group, codes.account});
        // Here the DESDIS alias is B, not C as in the payment and cancellation statements.
        s.entity(account.run, QStringLiteral(" AND B.EMPRESA = ?")); // on DESDIS
        account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"), figure(account.db, s));
    }
}

// Covers both months with a single statement through IN (?,?), binding first month, second month,
// group and code. It joins on PKEMPR, and its SUM without COALESCE is NULL when no row matches,
// which figure reads as 0.
void processedInEarlierYears(AccountContext &account, const Codes &codes)
{
    Statement s(QStringLiteral(
        "SELECT SUM(A.PROCESSADO) AS PROCESSADO FROM FRESPA A INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP "
        "WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
        "AND B.GRUPO_ORB = ? AND B.COD_ORB = ? "),
        {monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth), codes.group, codes.account});
    s.entity(account.run, QStringLiteral(" AND a.EMPRESA = ?")); // on FRESPA
    account.addPeriodicidade().addFigure(QStringLiteral("valor_processado"), figure(account.db, s));
}

// Compared with the first two characters of CFPRO_ANT or CFPRO.
const QString kEducation = QStringLiteral("12");
const QString kHealth = QStringLiteral("10");

} // namespace

// The option name alone picks the routine, each tested in turn. An option equal to none of the
// seven adds no periodicidade to the account.
void unpaidCommitmentsPerAccount(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    // Computed once before the dispatch, even when no option matches.
    const Codes codes = codesOf(account);
    if (opcao == option::unpaidWrittenOff)
        payments(account, codes);
    if (opcao == option::unpaidOfThisYear)
        registeredThisYear(account, codes);
    if (opcao == option::unpaidEducationRegistered)
        registeredForFunction(account, codes, kEducation);
    if (opcao == option::unpaidEducationCancelled)
        cancelledForFunction(account, codes, kEducation);
    if (opcao == option::unpaidHealthRegistered)
        registeredForFunction(account, codes, kHealth);
    if (opcao == option::unpaidHealthCancelled)
        cancelledForFunction(account, codes, kHealth);
    if (opcao == option::unpaidOfEarlierYears)
        processedInEarlierYears(account, codes);
}

} // namespace orbqz::reference
