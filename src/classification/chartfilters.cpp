/*
 * Builds, for each kind of classification line, the filter text that picks the court-chart rows
 * its account, group or source columns may use. Each function starts from a default and then tests
 * its conditions in sequence, so a later matching condition replaces whatever an earlier one set.
 * Colouring and Lookup differ mainly in which group codes are left out or added. The two lookup
 * wrappers return none for lines whose F2 lookup offers nothing.
 */
#include "classification/chartfilters.h"

#include <QStringList>

namespace orbqz {

namespace {

bool isOneOf(const QString &value, const QStringList &choices)
{
    return choices.contains(trimmedRight(value));
}

// Characters 5 and 6 of a dotted economic classification (3.1.90.11.00 -> "90").
QString modalityOf(const QString &catec)
{
    // This works by position, not by dots: "3.1.90.11.00" gives "90", while an undotted or short
    // category gives whatever sits there, possibly an empty text.
    return catec.mid(4, 2);
}

bool isPreviousYearsAccount(const QString &balco)
{
    // The account is not trimmed, so only a leading "3211" counts.
    return balco.startsWith(QLatin1String("3211"));
}

// With AND binding tighter than OR, only CODTIPO '01' is tied to TIPO 'P'; the other codes listed
// match whatever their TIPO.
const QString kPreviousYearsLookup = QStringLiteral(
    "TIPO = 'P' AND CODTIPO = '01' OR CODTIPO = '10' OR CODTIPO = '06' OR CODTIPO = '07' OR CODTIPO = '15' OR CODTIPO = '16'");

} // namespace

QString revenueAccountFilter(const RevenueLine &line, FilterUse use)
{
    const bool colouring = use == FilterUse::Colouring;
    const QString first = line.codre.left(1);
    const QString extra = trimmedRight(line.extra);
    QString filter;
    // For Lookup the filter stays empty, meaning the whole chart, unless a first digit below
    // applies; Colouring starts from every revenue row.
    if (colouring)
        filter = QStringLiteral("TIPO = 'R'");
    if (first == QLatin1String("1"))
        filter = QStringLiteral("TIPO = 'R' AND CODTIPO = 101");
    if (first == QLatin1String("2"))
        filter = QStringLiteral("TIPO = 'R' AND CODTIPO = 102");
    if (first == QLatin1String("7"))
        filter = QStringLiteral("TIPO = 'R' AND CODTIPO = 108 OR CODTIPO = 103");
    if (first == QLatin1String("8"))
        filter = QStringLiteral("TIPO = 'R' AND CODTIPO = 109 OR CODTIPO = 103");
    if (first == QLatin1String("9") && extra == QLatin1String("N"))
        filter = QStringLiteral("TIPO = 'R' AND CODTIPO ='001'");
    // For Lookup a 9/"S" line keeps the empty filter, but revenueAccountLookup returns none on "S"
    // before asking.
    if (colouring && first == QLatin1String("9") && extra == QLatin1String("S"))
        filter = QStringLiteral("TIPO = '-1'"); // nothing is valid on such a line
    return filter;
}

QString revenueSourceFilter(const RevenueLine &line, FilterUse use)
{
    const bool colouring = use == FilterUse::Colouring;
    // Lookup leaves out groups 205 and 206, the groups expenseGroupFilter hands to expense lines.
    QString filter = colouring ? QStringLiteral("TIPO = 'V'")
                               : QStringLiteral("TIPO = 'V' AND CODTIPO <> '205' AND CODTIPO <> '206'");
    const QString kind = trimmedRight(line.tipo);
    if (kind == QLatin1String("SD"))
        filter = colouring ? QStringLiteral("TIPO = 'V' AND CODTIPO = '106'")
                           : QStringLiteral("TIPO = 'V' AND CODTIPO = '106' AND CODTIPO <> '205' AND CODTIPO <> '206'");
    if (isOneOf(kind, {QStringLiteral("ED"), QStringLiteral("EF"), QStringLiteral("EI"), QStringLiteral("FU"), QStringLiteral("QE")}))
        filter = QStringLiteral("TIPO = 'V' AND CODTIPO = '105'");
    const QString first3 = line.codre.left(3);
    // The credit-operation prefixes win over the kinds above. Example: CODRE "2114..." of kind
    // "SD" ends with group 009, not 106.
    if (first3 == QLatin1String("211") || first3 == QLatin1String("212"))
        filter = QStringLiteral("TIPO = 'V' AND CODTIPO = '009'");
    return filter;
}

QString expenseAccountFilter(const ExpenseLine &line, FilterUse use)
{
    const bool colouring = use == FilterUse::Colouring;
    const QString first = line.catec.left(1);
    const bool modality91 = modalityOf(line.catec) == QLatin1String("91");
    // Lookup leaves out 203, which Colouring still accepts beside 201 and 202.
    QString filter = colouring ? QStringLiteral("TIPO = 'D'") : QStringLiteral("TIPO = 'D' AND CODTIPO <> '203'");
    if (first == QLatin1String("3") && !modality91)
        filter = colouring ? QStringLiteral("TIPO = 'D' AND CODTIPO = '201' OR CODTIPO = '203'")
                           : QStringLiteral("TIPO = 'D' AND CODTIPO = '201'");
    if (first == QLatin1String("4") && !modality91)
        filter = colouring ? QStringLiteral("TIPO = 'D' AND CODTIPO = '202' OR CODTIPO = '203'")
                           : QStringLiteral("TIPO = 'D' AND CODTIPO = '202'");
    if (first == QLatin1String("3") && modality91)
        filter = QStringLiteral("TIPO = 'D' AND CODTIPO = '208' OR CODTIPO = '203'");
    if (first == QLatin1String("4") && modality91)
        filter = QStringLiteral("TIPO = 'D' AND CODTIPO = '209' OR CODTIPO = '203'");
    // A line with zero DOTAC and a category overrides every modality case. Example: "3.1.91.04.00"
    // with DOTAC 0 gets 207 or 203, not 208.
    if (line.dotac == 0 && !line.catec.trimmed().isEmpty())
        filter = colouring ? QStringLiteral("TIPO = 'D' AND CODTIPO = '207' or codtipo = '203'")
                           : QStringLiteral("TIPO = 'D' AND CODTIPO = '207' OR codtipo = '203'");
    return filter;
}

std::optional<QString> revenueAccountLookup(const RevenueLine &line)
{
    if (trimmedRight(line.extra) == QLatin1String("S"))
        return std::nullopt;
    return revenueAccountFilter(line, FilterUse::Lookup);
}

std::optional<QString> expenseAccountLookup(const ExpenseLine &line)
{
    // trimmed() makes a category of blanks count as empty, as in expenseAccountFilter.
    if (line.catec.trimmed().isEmpty() || trimmedRight(line.extra) == QLatin1String("S"))
        return std::nullopt;
    return expenseAccountFilter(line, FilterUse::Lookup);
}

QString expenseGroupFilter(const ExpenseLine &line, FilterUse use)
{
    QString filter = use == FilterUse::Colouring ? QStringLiteral("TIPO = 'V'")
                                                 : QStringLiteral("TIPO = 'V' AND CODTIPO <> '105' AND CODTIPO <> '106'");
    const QString kind = trimmedRight(line.tipo);
    if (kind == QLatin1String("SD"))
        filter = QStringLiteral("TIPO = 'V' AND CODTIPO = '206'");
    if (isOneOf(kind, {QStringLiteral("EF"), QStringLiteral("EI"), QStringLiteral("FM"), QStringLiteral("FO"), QStringLiteral("QE")}))
        filter = QStringLiteral("TIPO = 'V' AND CODTIPO = '205'");
    // An account starting with "3211" overrides the SD and education kinds.
    if (isPreviousYearsAccount(line.balco))
        filter = QStringLiteral("TIPO = 'P'");
    return filter;
}

QString expenseSourceColouringFilter(const ExpenseLine &line)
{
    return isPreviousYearsAccount(line.balco) ? QStringLiteral("TIPO = 'P'") : QStringLiteral("TIPO = 'V'");
}

QString commitmentSourceFilter(const CommitmentLine &line, CommitmentKind kind, FilterUse use)
{
    // Every earlier-years commitment belongs to a "3211" line; the current year's are unpaid
    // commitments too, classified by the same automatic rules into "P" groups.
    if (kind == CommitmentKind::PreviousYears && !isPreviousYearsAccount(line.balco))
        return QString();
    return use == FilterUse::Colouring ? QStringLiteral("TIPO = 'P'") : kPreviousYearsLookup;
}

} // namespace orbqz
