#include "shell/typednumber.h"

#include <QByteArray>
#include <QList>

#include <cmath>

namespace orbqz {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits of an integer part written with thousands dots: 1 to 3 digits, then groups of exactly 3.
bool appendGroupedDigits(QStringView part, QByteArray &out)
{
    const QList<QStringView> groups = part.split(u'.');
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringView group = groups.at(g);
        // "12.345" passes, "1.23" fails on its short second group, and "1..234" fails on its empty
        // middle group.
        const bool sizeOk = g == 0 ? (group.size() >= 1 && group.size() <= 3) : group.size() == 3;
        if (!sizeOk)
            return false;
        for (QChar c : group)
            out.append(char(c.unicode()));
    }
    return true;
}

bool appendDigits(QStringView part, QByteArray &out)
{
    for (QChar c : part) {
        if (!isDigit(c))
            return false;
        out.append(char(c.unicode()));
    }
    return true;
}

} // namespace

std::optional<double> parseTypedNumber(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    QByteArray plain;
    // A '+' is dropped, since the plain form needs no sign for a positive figure.
    if (rest.startsWith(u'-') || rest.startsWith(u'+')) {
        if (rest.front() == u'-')
            plain.append('-');
        rest = rest.mid(1);
    }
    for (QChar c : rest) {
        if (!isDigit(c) && c != u'.' && c != u',')
            return std::nullopt;
    }
    if (rest.count(u',') > 1)
        return std::nullopt;

    QStringView integerPart = rest;
    QStringView fraction;
    const qsizetype comma = rest.indexOf(u',');
    if (comma >= 0) {
        integerPart = rest.left(comma);
        fraction = rest.mid(comma + 1);
        // Rejects a dot after the comma, as in "1,234.5".
        if (fraction.contains(u'.'))
            return std::nullopt;
        const bool grouped = integerPart.contains(u'.');
        if (grouped ? !appendGroupedDigits(integerPart, plain) : !appendDigits(integerPart, plain))
            return std::nullopt;
    } else {
        if (rest.count(u'.') > 1)
            return std::nullopt;
        const qsizetype dot = rest.indexOf(u'.');
        if (dot >= 0) {
            integerPart = rest.left(dot);
            fraction = rest.mid(dot + 1);
        }
        // The characters were already checked, and this part holds no dot or comma, so only digits
        // remain and the call cannot fail.
        appendDigits(integerPart, plain);
    }
    // Without a comma, integerPart is shorter than rest only when a dot was found.
    const bool hasSeparator = comma >= 0 || integerPart.size() != rest.size();
    // A separator needs digits after it ("5," is a slip, not a figure); ",5" and ".5" are a half.
    if (hasSeparator && fraction.isEmpty())
        return std::nullopt;
    // Catches an empty text and a lone sign, where rest is empty.
    if (integerPart.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!fraction.isEmpty()) {
        plain.append('.');
        appendDigits(fraction, plain);
    }
    bool ok = false;
    // By now "-1.234,5" has become "-1234.5" and ",5" has become ".5"; a figure too large for a
    // double fails the finiteness test.
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace orbqz
