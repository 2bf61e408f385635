/*
 * Turns a suite code into a dotted eight-digit court account candidate, then finds which of a
 * series of ever more general codes the chart holds. revenueCandidate and expenseCandidate build
 * the candidate. searchCandidate walks candidateSearchOrder and asks the chart about each code
 * under one filter.
 */
#include "classification/candidates.h"

#include "classification/chart.h"
#include "classification/lines.h"

namespace orbqz {

namespace {

constexpr int kCandidateDigits = 8;

// The digits of a dotted code, or an empty text when it holds anything else.
QString digitsOf(const QString &code)
{
    QString digits;
    for (const QChar c : trimmedRight(code)) {
        if (c == QLatin1Char('.'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        digits += c;
    }
    return digits;
}

QString formCandidate(QString digits)
{
    if (digits.isEmpty())
        return QString();
    // At most eight digits are kept, and shorter runs are padded: "2421" becomes "24210000",
    // written 2.4.21.00.00 below, while extra digits beyond the eighth are dropped.
    digits = digits.left(kCandidateDigits).leftJustified(kCandidateDigits, QLatin1Char('0'));
    return digits.mid(0, 1) + QLatin1Char('.') + digits.mid(1, 1) + QLatin1Char('.') + digits.mid(2, 2)
           + QLatin1Char('.') + digits.mid(4, 2) + QLatin1Char('.') + digits.mid(6, 2);
}

} // namespace

QString revenueCandidate(const QString &codre)
{
    return formCandidate(digitsOf(codre));
}

QString expenseCandidate(const QString &catec)
{
    const QString stored = trimmedRight(catec);
    // A stored text of twelve or more characters, once trailing blanks are trimmed, is taken as
    // the full dotted form and returned as it is.
    if (stored.size() >= 12)
        return stored;
    return formCandidate(digitsOf(stored));
}

QStringList candidateSearchOrder(const QString &candidate)
{
    QStringList order;
    if (candidate.isEmpty())
        return order;
    order << candidate;
    int firstDigit = 0;
    while (firstDigit < candidate.size() && candidate.at(firstDigit) == QLatin1Char('.'))
        ++firstDigit;
    QString code = candidate;
    // Zeros accumulate in code from the right and leading dots are skipped. Example: 2.4.21.01.00
    // gives 2.4.21.01.00, 2.4.21.00.00, 2.4.20.00.00, 2.4.00.00.00 and 2.0.00.00.00, in that
    // order.
    for (int i = code.size() - 1; i > firstDigit; --i) {
        if (code.at(i) == QLatin1Char('.'))
            continue;
        if (code.at(i) == QLatin1Char('0'))
            continue; // already zero: the same code again
        code[i] = QLatin1Char('0');
        order << code;
    }
    return order;
}

QString searchCandidate(const CourtChart &chart, const QString &filter, const QString &candidate)
{
    for (const QString &code : candidateSearchOrder(candidate)) {
        if (chart.hasAccount(filter, code))
            return code;
    }
    return QString();
}

} // namespace orbqz
