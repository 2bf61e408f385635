#pragma once
#include <QString>
#include <QStringList>

namespace orbqz {

class CourtChart;

// The court account a suite code most likely belongs to.
//
// A revenue code (2421.01.00) loses its dots and its first eight digits are written
// d1.d2.d3d4.d5d6.d7d8 (2.4.21.01.00). A code with fewer digits is completed with zeros: a shorter
// code names a level whose lower digits are zero, and the search below would put zeros there anyway.
// A code holding anything but digits and dots has no candidate.
QString revenueCandidate(const QString &codre);
// An economic classification (3.1.90.11.00) is its own candidate, as stored. A shorter one is
// completed with zeros like a revenue code; one holding anything but digits and dots has none.
QString expenseCandidate(const QString &catec);

// The codes searched for a candidate, in order: the candidate itself, then with its trailing digits
// replaced by "0" one more at a time from the right, dots skipped, down to and including the second
// digit (the first digit is never replaced). Repeats are left out: they cannot change the answer.
QStringList candidateSearchOrder(const QString &candidate);

// The first code of candidateSearchOrder() that the chart holds as an account among the rows the
// filter lets through (empty filter: the whole chart); empty when none.
QString searchCandidate(const CourtChart &chart, const QString &filter, const QString &candidate);

} // namespace orbqz
