#pragma once
#include <QString>

#include <optional>

namespace orbqz {

// A figure as people type it, read the same on every machine whatever its locale: an optional sign,
// digits and a decimal comma or point. With a comma present, dots are thousands separators (in groups
// of three); without one, a single dot is the decimal point. "1.234,56", "1234,56" and "1234.56" all
// give 1234.56. Blanks around the figure are ignored. Anything else (an empty text, letters, exponents,
// blanks inside, two decimal separators, "nan", "inf", a figure too large for a double) is no number.
std::optional<double> parseTypedNumber(const QString &text);

} // namespace orbqz
