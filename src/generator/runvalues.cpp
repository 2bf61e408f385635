/*
 * Builds a run's fixed values from a bimester position and turns month texts into numbers and
 * dates, throwing Error on any invalid bimester, year or month. forBimester maps position 0..5 to
 * two-digit months: position 2 gives "05", "06" and digit "3". monthStart and monthEnd combine
 * year() with the month, and monthEnd takes its day from lastDayOfMonth.
 */
#include "generator/runvalues.h"

#include "shell/error.h"

namespace orbqz {

static QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

RunValues RunValues::forBimester(int bimesterIndex, const QString &fiscalYear, int entityCode)
{
    // The message shows the position plus one, so index 6 reads as bimester 7.
    if (bimesterIndex < 0 || bimesterIndex > 5)
        throw Error(QStringLiteral("Bimestre inválido: %1 (esperado de 1 a 6)").arg(bimesterIndex + 1));
    RunValues run;
    run.fiscalYear = fiscalYear.trimmed();
    run.firstMonth = twoDigits(2 * bimesterIndex + 1);
    run.secondMonth = twoDigits(2 * bimesterIndex + 2);
    run.bimesterDigit = QString::number(bimesterIndex + 1);
    run.entityCode = entityCode;
    return run;
}

int RunValues::year() const
{
    bool ok = false;
    const int y = fiscalYear.toInt(&ok);
    if (!ok || y < 1 || y > 9999)
        throw Error(QStringLiteral("O ano do exercício (MEXER de CADCLI) não é um número: \"%1\"").arg(fiscalYear));
    return y;
}

// Static to this file. Because it goes through toInt, "1" passes as well as "01".
static int monthNumber(const QString &month)
{
    bool ok = false;
    const int m = month.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        throw Error(QStringLiteral("Mês inválido: \"%1\"").arg(month));
    return m;
}

QDate RunValues::monthStart(const QString &month) const
{
    return QDate(year(), monthNumber(month), 1);
}

QDate RunValues::monthEnd(const QString &month) const
{
    return QDate(year(), monthNumber(month), lastDayOfMonth(month, fiscalYear).toInt());
}

QString lastDayOfMonth(const QString &month, const QString &year)
{
    switch (monthNumber(month)) {
    case 4:
    case 6:
    case 9:
    case 11:
        return QStringLiteral("30");
    case 2: {
        bool ok = false;
        const int y = year.trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("O ano do exercício (MEXER de CADCLI) não é um número: \"%1\"").arg(year));
        // 1900 gives 28, since it divides by 100 but not by 400; 2000 gives 29.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return leap ? QStringLiteral("29") : QStringLiteral("28");
    }
    default:
        return QStringLiteral("31");
    }
}

} // namespace orbqz
