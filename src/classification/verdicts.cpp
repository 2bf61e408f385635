/*
 * Turns one classification line into a verdict per code cell. An empty cell gets a fixed verdict,
 * grey or red depending on the cell and the line, and a filled cell is valid only when the court
 * chart or the reference tables hold it. Revenue and expense lines check the account and then the
 * (group, code) pair against filters built for colouring. Commitment lines check the functional
 * code and the category against the reference tables, then the same pair.
 */
#include "classification/verdicts.h"

#include "classification/chartfilters.h"

namespace orbqz {

namespace {

bool blank(const QString &text)
{
    // Whitespace-only text counts as empty, so a cell of "   " is grey (or its fixed verdict),
    // never checked against the chart.
    return text.trimmed().isEmpty();
}

CellVerdict allowed(bool found)
{
    return found ? CellVerdict::Valid : CellVerdict::InvalidRed;
}

// The group and the source cells both check the pair (GRUPO_ORB, COD_ORB); they differ in the
// column whose emptiness decides grey.
CellVerdict pairVerdict(const QString &tested, CellVerdict whenEmpty, const CourtChart &chart, const QString &filter,
                        const QString &group, const QString &code)
{
    // Only the tested cell decides emptiness; the lookup still uses both values, so a filled group
    // with an empty code checks the pair (group, "").
    if (blank(tested))
        return whenEmpty;
    return allowed(chart.hasPair(filter, group, code));
}

} // namespace

LineVerdicts revenueVerdicts(const RevenueLine &line, const CourtChart &chart)
{
    LineVerdicts v;
    v.account = blank(line.balcoOrb)
                    ? CellVerdict::EmptyGrey
                    : allowed(chart.hasAccount(revenueAccountFilter(line, FilterUse::Colouring), line.balcoOrb));
    // One filter serves both pair checks, so a pair missing from the chart turns the group and the
    // source red together.
    const QString filter = revenueSourceFilter(line, FilterUse::Colouring);
    v.group = pairVerdict(line.grupoOrb, CellVerdict::EmptyGrey, chart, filter, line.grupoOrb, line.codOrb);
    v.source = pairVerdict(line.codOrb, CellVerdict::EmptyGrey, chart, filter, line.grupoOrb, line.codOrb);
    return v;
}

LineVerdicts expenseVerdicts(const ExpenseLine &line, const CourtChart &chart)
{
    LineVerdicts v;
    v.account = blank(line.balcoOrb)
                    ? CellVerdict::EmptyGrey
                    : allowed(chart.hasAccount(expenseAccountFilter(line, FilterUse::Colouring), line.balcoOrb));
    const QString function = trimmedRight(line.funcao);
    // The function code is right-trimmed first, so a padded "12  " still counts as education and
    // its empty group or source cells become red.
    const CellVerdict whenEmpty = function == QLatin1String("12") || function == QLatin1String("10")
                                      ? CellVerdict::InvalidRed
                                      : CellVerdict::EmptyGrey;
    v.group = pairVerdict(line.grupoOrb, whenEmpty, chart, expenseGroupFilter(line, FilterUse::Colouring),
                          line.grupoOrb, line.codOrb);
    // The source uses its own colouring filter rather than the group's, so on an expense line the
    // group can be valid while the source is red.
    v.source = pairVerdict(line.codOrb, whenEmpty, chart, expenseSourceColouringFilter(line), line.grupoOrb, line.codOrb);
    return v;
}

CommitmentVerdicts commitmentVerdicts(const CommitmentLine &line, CommitmentKind kind, const CourtChart &chart,
                                      const ReferenceTables &references)
{
    CommitmentVerdicts v;
    // On commitments an empty functional code or category is red, never grey. A functional code is
    // valid only when no part of it is missing from the references.
    v.functional = blank(line.functional) ? CellVerdict::InvalidRed
                                          : allowed(references.firstMissingPart(line.functional) == FunctionalPart::None);
    v.category = blank(line.category) ? CellVerdict::InvalidRed : allowed(references.hasCategory(line.category));
    const QString filter = commitmentSourceFilter(line, kind, FilterUse::Colouring);
    v.group = pairVerdict(line.grupoOrb, CellVerdict::EmptyGrey, chart, filter, line.grupoOrb, line.codOrb);
    v.source = pairVerdict(line.codOrb, CellVerdict::EmptyGrey, chart, filter, line.grupoOrb, line.codOrb);
    return v;
}

} // namespace orbqz
