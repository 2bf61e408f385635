#pragma once
#include <QDate>
#include <QString>

namespace orbqz {

// The values fixed before a generation run and used by every section.
struct RunValues {
    QString fiscalYear;    // CADCLI.MEXER, four digits
    QString firstMonth;    // "01", "03", ... "11"
    QString secondMonth;   // "02", "04", ... "12"
    QString bimesterDigit; // "1" to "6"
    int entityCode = 0;    // 0: no entity restriction

    // From the position 0..5 of the chosen bimester.
    static RunValues forBimester(int bimesterIndex, const QString &fiscalYear, int entityCode);
    int year() const;                          // the fiscal year as a number; throws Error when it is none
    QDate monthStart(const QString &month) const; // "01." + month + "." + year
    QDate monthEnd(const QString &month) const;   // the month's last day (lastDayOfMonth)
    bool allEntities() const { return entityCode == 0; }
};

// "31", "30", "29" or "28": February has 29 days when the year is divisible by 4 and not by 100,
// or divisible by 400.
QString lastDayOfMonth(const QString &month, const QString &year);

} // namespace orbqz
