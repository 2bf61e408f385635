// "Restos à Pagar": unpaid commitments of earlier years, their payment and cancellation in the
// bimester, the amounts registered at the end of the year, and the education and health shares.
// The court codes are stored here without their dots.
//
// Every figure is a sum over the commitments of one court group and code (GRUPO_ORB, COD_ORB); each
// statement reads the sums of all codes at once, grouped by them, and an account takes its code's.
#include "generator/sections.h"

namespace orbqz::sections {

namespace {

// Budget lines of unpaid commitments carry a ledger account beginning with 3211.
const QString kSectionEntity = QStringLiteral(" AND C.EMPRESA = ?"); // on DESDIS C
const QString kFrespaEntity = QStringLiteral(" AND A.EMPRESA = ?");   // on FRESPA A

// The payments of a month grouped by sub-commitment, each group classified at once: processed when
// the sub-commitment, or failing that the commitment, was liquidated in an earlier year; not
// processed when liquidated in the current year. A group can be both, or neither. The groups' sums
// are then added by code.
const QString kPaymentGroups = QStringLiteral(
    "SELECT G.GRUPO_ORB, G.COD_ORB, SUM(CASE WHEN G.PROCESSADO = 1 THEN G.PAGO ELSE 0 END), "
    "SUM(CASE WHEN G.NAO_PROCESSADO = 1 THEN G.PAGO ELSE 0 END) FROM ("
    "SELECT B.GRUPO_ORB, B.COD_ORB, A.PKEMP, A.NUMSUB, COALESCE(SUM(A.VAPAG),0) AS PAGO, "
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
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kPaymentGroupsTail =
    QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB, A.PKEMP, A.NUMSUB) G GROUP BY G.GRUPO_ORB, G.COD_ORB");

// Cancellations in the month of sub-commitments issued in an earlier year (or, with "=", in the
// current year) on commitments not liquidated. Stored negative, reported positive.
const QString kSubCommitmentCancellations = QStringLiteral(
    "SELECT A.GRUPO_ORB, A.COD_ORB, COALESCE(SUM((B.VADEM * -1)),0) FROM DESPES A INNER JOIN DESSUB B ON B.PKEMP = A.PKEMPA "
    "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 AND B.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DATAE) %1 (SELECT MEXER FROM CADCLI) AND A.DTLIQ IS NULL "
    "AND EXTRACT(MONTH FROM A.DATAE) = ? AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kByCommitmentCode = QStringLiteral(" GROUP BY A.GRUPO_ORB, A.COD_ORB");
// Cancellations in the month of commitments liquidated in an earlier (or the current) year.
const QString kCommitmentCancellations = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM((A.VADEM * -1)), 0) FROM DESPES A INNER JOIN DESPES B ON B.PKEMP = A.PKEMPA "
    "AND B.DTLIQ IS NOT NULL INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.VADEM < 0 "
    "AND EXTRACT(YEAR FROM B.DTLIQ) %1 (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'");
const QString kByCode = QStringLiteral(" GROUP BY B.GRUPO_ORB, B.COD_ORB");

// The commitment's date in the cancellation statements (DESPES A).
const QString kCommitmentDate = QStringLiteral("A.DATAE");

const QString kEarlierYear = QStringLiteral("<");
const QString kCurrentYear = QStringLiteral("=");

const QString kRegisteredProcessed = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(A.PROCESSADO),0) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
    "WHERE A.INSC IN ('E','F','S') AND EXTRA='N'");
const QString kRegisteredNotProcessed = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(A.NPROCESSADO),0) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
    "WHERE A.INSC='S' AND NPROCESSADO > 0  AND EXTRA='N'");
const QString kUncovered = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(A.NPROCESSADO),0) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
    "WHERE A.INSC IN ('N','F') AND A.NPROCESSADO > 0 AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI)");
// Joined on PKEMPR, and without COALESCE: no FRESPA row reads 0.
const QString kRegisteredForFunction = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, SUM(A.PROCESSADO), SUM(A.NPROCESSADO) FROM FRESPA A "
    "INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) = ?");
const QString kUncoveredForFunction = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, COALESCE(SUM(A.NPROCESSADO),0) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
    "WHERE A.INSC IN ('N','F') AND A.NPROCESSADO > 0 AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) "
    "AND SUBSTRING(A.CFPRO FROM 1 FOR 2) = ?");
const QString kCancelledForFunction = QStringLiteral(
    "SELECT A.GRUPO_ORB, A.COD_ORB, COALESCE(SUM(A.VADEM),0) * -1 FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.VADEM < 0 AND EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) = ?");
const QString kLineEntity = QStringLiteral(" AND B.EMPRESA = ?"); // on DESDIS B
const QString kProcessedInEarlierYears = QStringLiteral(
    "SELECT B.GRUPO_ORB, B.COD_ORB, SUM(A.PROCESSADO) FROM FRESPA A INNER JOIN DESPES B ON B.PKEMPR = A.PKEMP "
    "WHERE EXTRACT(YEAR FROM A.DATAE) < (SELECT MEXER FROM CADCLI) AND EXTRACT(MONTH FROM A.DATAE) IN (?,?)");

// The account's figures from a statement over all codes: its marks' values, the entity restriction
// on `entity` and the grouping `tail`.
const std::vector<double> &ofCodes(AccountContext &account, const QString &text, const QVariantList &values,
                                   const QString &entity, const QString &tail, int figureColumns,
                                   const QString &dateColumn = QString())
{
    Statement s(text, values);
    if (!dateColumn.isEmpty())
        s.withinBimester(account.run, dateColumn);
    s.entity(account.run, entity);
    s.add(tail);
    return account.grouped.of(account.db, s, 2, figureColumns,
                              {withoutDots(account.row.groupValue()), withoutDots(account.row.contaValue)});
}

double cancellations(AccountContext &account, const QString &month, const QString &yearTest)
{
    const QVariantList values{monthNumber(month)};
    return ofCodes(account, kSubCommitmentCancellations.arg(yearTest), values, kSectionEntity, kByCommitmentCode, 1, kCommitmentDate)[0]
           + ofCodes(account, kCommitmentCancellations.arg(yearTest), values, kSectionEntity, kByCode, 1, kCommitmentDate)[0];
}

void payments(AccountContext &account)
{
    for (const QString &month : {account.run.firstMonth, account.run.secondMonth}) {
        const std::vector<double> paid =
            ofCodes(account, kPaymentGroups, {monthNumber(month)}, kSectionEntity, kPaymentGroupsTail, 2,
                    QStringLiteral("A.DTPAG"));
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        p.addFigure(QStringLiteral("valor_processado"), paid[0]);
        p.addFigure(QStringLiteral("valor_processadocancelado"), cancellations(account, month, kEarlierYear));
        p.addFigure(QStringLiteral("valor_naoprocessado"), paid[1]);
        p.addFigure(QStringLiteral("valor_naoprocessadocancelado"), cancellations(account, month, kCurrentYear));
    }
}

void registeredThisYear(AccountContext &account)
{
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_processado"), ofCodes(account, kRegisteredProcessed, {}, kFrespaEntity, kByCode, 1)[0]);
    p.addFigure(QStringLiteral("valor_naoprocessado"),
                ofCodes(account, kRegisteredNotProcessed, {}, kFrespaEntity, kByCode, 1)[0]);
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"), ofCodes(account, kUncovered, {}, kFrespaEntity, kByCode, 1)[0]);
}

// `function`: the government function that opens the functional-programme code ("12" education,
// "10" health).
void registeredForFunction(AccountContext &account, const QString &function)
{
    const std::vector<double> amounts = ofCodes(account, kRegisteredForFunction, {function}, kFrespaEntity, kByCode, 2);
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_processado"), amounts[0]);
    p.addFigure(QStringLiteral("valor_naoprocessado"), amounts[1]);
    p.addFigure(QStringLiteral("valor_insuficienciafinanceira"),
                ofCodes(account, kUncoveredForFunction, {function}, kFrespaEntity, kByCode, 1)[0]);
}

void cancelledForFunction(AccountContext &account, const QString &function)
{
    for (const QString &month : {account.run.firstMonth, account.run.secondMonth})
        account.addPeriodicidade().addFigure(
            QStringLiteral("valor_cancelado"),
            ofCodes(account, kCancelledForFunction, {monthNumber(month), function}, kLineEntity, kByCommitmentCode, 1,
                    kCommitmentDate)[0]);
}

void processedInEarlierYears(AccountContext &account)
{
    const QVariantList months{monthNumber(account.run.firstMonth), monthNumber(account.run.secondMonth)};
    account.addPeriodicidade().addFigure(QStringLiteral("valor_processado"),
                                         ofCodes(account, kProcessedInEarlierYears, months, kFrespaEntity, kByCode, 1)[0]);
}

const QString kEducation = QStringLiteral("12");
const QString kHealth = QStringLiteral("10");

} // namespace

void unpaidCommitments(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == QStringLiteral("Restos à Pagar Realizado - Baixa"))
        payments(account);
    if (opcao == QStringLiteral("Restos à Pagar Inscritos no Final do Exercício Atual"))
        registeredThisYear(account);
    if (opcao == QStringLiteral("Restos à Pagar Realizado - Educação Inscrito"))
        registeredForFunction(account, kEducation);
    if (opcao == QStringLiteral("Restos à Pagar - Educação Cancelado"))
        cancelledForFunction(account, kEducation);
    if (opcao == QStringLiteral("Restos à Pagar Realizado - Saúde Inscrito"))
        registeredForFunction(account, kHealth);
    if (opcao == QStringLiteral("Restos à Pagar - Saúde Cancelado"))
        cancelledForFunction(account, kHealth);
    if (opcao == QStringLiteral("Restos à Pagar Inscritos e Processados em Exercícios Anteriores"))
        processedInEarlierYears(account);
}

} // namespace orbqz::sections
