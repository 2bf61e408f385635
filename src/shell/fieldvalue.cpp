/*
 * Holds the shared conversion rules for field values. parseNumber reads numbers with either
 * decimal separator, and plainNumber and displayText turn values into the text the user sees.
 * tryConvert turns a QVariant of the common Qt types into the type a FieldKind stores, and convert
 * wraps it so that a failure throws Error. The date and time text parsers serve both tryConvert
 * and the filter code, so all of them accept the same formats. A null input stays null, and blank
 * text becomes null for every kind except String, Blob and Nested.
 */
#include "shell/fieldvalue.h"

#include "shell/error.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace orbqz::fieldvalue {

bool isNumericKind(FieldKind kind)
{
    return kind == FieldKind::Int16 || kind == FieldKind::Int32 || kind == FieldKind::Int64 || kind == FieldKind::Float;
}

bool parseNumber(QStringView text, double *out)
{
    // Copies the accepted characters into an ASCII buffer in the form std::from_chars expects: a
    // leading '-' is kept, '+' is dropped, the first '.' or ',' is written as '.', and an optional
    // exponent follows. Example: " -1,5e3 " becomes "-1.5e3" and yields -1500.
    text = text.trimmed();
    // Plain forms of extreme doubles run to some 330 characters.
    if (text.isEmpty() || text.size() > 400)
        return false;
    // Each input character adds at most one byte and at most 400 are read, so the 416-byte buffer
    // cannot overflow.
    char buffer[416];
    int n = 0;
    qsizetype i = 0;
    if (text[i] == u'+' || text[i] == u'-') {
        if (text[i] == u'-')
            buffer[n++] = '-';
        ++i;
    }
    int digits = 0;
    // Only the first separator is taken. A second one ends the mantissa and then fails the final
    // length check, so "1.2.3" is refused.
    bool separatorSeen = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            buffer[n++] = char(c.unicode());
            ++digits;
        } else if ((c == u'.' || c == u',') && !separatorSeen) {
            separatorSeen = true;
            buffer[n++] = '.';
        } else {
            break;
        }
    }
    // A sign or separator with no digits, such as "-" or ".", is refused.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        buffer[n++] = 'e';
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            buffer[n++] = char(text[i++].unicode());
        int expDigits = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits)
            buffer[n++] = char(text[i].unicode());
        // An 'e' must be followed by at least one digit, so "1e" and "1e+" are refused.
        if (expDigits == 0)
            return false;
    }
    // Anything left after the number, such as a thousands separator or letters, rejects the whole
    // text; trailing blanks were already trimmed.
    if (i != text.size())
        return false;
    double value = 0;
    auto result = std::from_chars(buffer, buffer + n, value);
    // A value beyond double's range, such as "1e400", gives result_out_of_range and is refused.
    if (result.ec != std::errc() || result.ptr != buffer + n || !std::isfinite(value))
        return false;
    // out may be null when only a check of the text is wanted.
    if (out)
        *out = value;
    return true;
}

QString plainNumber(double value)
{
    // NaN and the infinities get fixed words because the 'f' format has no digits for them.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // 'f' with FloatingPointShortest gives the fewest digits that read back to the same double,
    // never with an exponent: 1e20 prints as 1 followed by twenty zeros, and 0.1 prints as 0.1.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The char types count as integers, so such values convert and display as numbers rather than
// characters.
static bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

static bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

static QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Chooses the text by the QVariant's stored type, not by the field's kind, so the field argument
// is not read. Booleans show as True/False and times as hh:mm:ss.
QString displayText(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    const int type = value.typeId();
    switch (type) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        QDateTime dt = value.toDateTime();
        // A date-time at exactly 00:00:00 is shown as its date alone.
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        return dateText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8.
        return QString::fromUtf8(value.toByteArray());
    default:
        break;
    }
    // Integers of every width are printed through toLongLong, as plain digits.
    if (isIntegerType(type))
        return QString::number(value.toLongLong());
    Q_UNUSED(field);
    // Any other type falls back to QVariant's own text conversion.
    return value.toString();
}

bool parseTimeText(QStringView text, QTime *out)
{
    text = text.trimmed();
    // Formats are tried in order and the first valid one wins; "h:mm" lets a one-digit hour such
    // as "9:05" through.
    for (const char *format : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm", "h:mm:ss", "h:mm"}) {
        QTime t = QTime::fromString(text.toString(), QLatin1String(format));
        if (t.isValid()) {
            *out = t;
            return true;
        }
    }
    return false;
}

bool parseDateTimeText(QStringView text, QDateTime *out)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    // A 'T' splits date from time when present, otherwise the first blank does. The text is
    // already trimmed, so "yyyy-MM-dd hh:mm" splits at its single blank.
    qsizetype split = text.indexOf(u'T');
    if (split < 0)
        split = text.indexOf(u' ');
    QStringView datePart = split < 0 ? text : text.left(split);
    QStringView timePart = split < 0 ? QStringView() : text.mid(split + 1);
    QDate date;
    // The first format that gives a valid date wins; without a time part the result stays at
    // midnight.
    for (const char *format : {"yyyy-MM-dd", "dd/MM/yyyy", "dd.MM.yyyy", "yyyyMMdd", "d/M/yyyy", "d.M.yyyy"}) {
        date = QDate::fromString(datePart.toString(), QLatin1String(format));
        if (date.isValid())
            break;
    }
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    // A time part that no time format accepts rejects the whole text, not just the time.
    if (!timePart.isEmpty() && !parseTimeText(timePart, &time))
        return false;
    *out = QDateTime(date, time);
    return true;
}

static bool textToBool(QStringView text, bool *out)
{
    // Trimmed and upper-cased before lookup, so " sim " reads as true. "NÃO" is listed because
    // toUpper of "não" gives it, while "NAO" covers the spelling without the accent.
    const QString t = text.trimmed().toString().toUpper();
    static const QStringList yes{"TRUE", "T", "S", "SIM", "Y", "YES", "1"};
    static const QStringList no{"FALSE", "F", "N", "NAO", "NÃO", "NO", "0"};
    if (yes.contains(t)) {
        *out = true;
        return true;
    }
    if (no.contains(t)) {
        *out = false;
        return true;
    }
    return false;
}

// Reads the value as a qint64 first and then range-checks it for the kind: Int16 and Int32 come
// back as int, and Int64 as qint64. Floating values are rounded half away from zero, so 2.5 gives
// 3 and -2.5 gives -3. Text must hold a whole number, so "2.5" is refused while "2,0" and "1e3"
// are taken.
static bool toInteger(FieldKind kind, const QVariant &value, QVariant *out)
{
    const int type = value.typeId();
    qint64 n = 0;
    if (isIntegerType(type)) {
        // A ULongLong above qint64's maximum is refused instead of wrapping to a negative number.
        if (type == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        n = value.toLongLong();
    } else if (isFloatType(type)) {
        double d = value.toDouble();
        // 9.2e18 stays under qint64's maximum of about 9.22e18, so llround cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        n = std::llround(d);
    } else if (type == QMetaType::Bool) {
        n = value.toBool() ? 1 : 0;
    } else {
        const QString text = type == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
        if (text.trimmed().isEmpty()) {
            *out = QVariant();
            return true;
        }
        double d = 0;
        if (!parseNumber(text, &d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
            return false;
        bool exact = false;
        // Example: "9007199254740993" becomes the double 9007199254740992, but toLongLong reads it
        // exactly. The double is used only when toLongLong fails, as it does for "1e3" or "2,0".
        qint64 direct = text.trimmed().toLongLong(&exact); // keeps the digits beyond a double's precision
        n = exact ? direct : qint64(d);
    }
    switch (kind) {
    case FieldKind::Int16:
        if (n < -32768 || n > 32767)
            return false;
        *out = QVariant(int(n));
        return true;
    case FieldKind::Int32:
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *out = QVariant(int(n));
        return true;
    default:
        *out = QVariant(n);
        return true;
    }
}

// Chooses a branch by the field's kind and then by the value's type. Each branch writes *out only
// when it succeeds, so *out is left untouched when false is returned. The String kind always
// succeeds through displayText, and Nested always fails.
bool tryConvert(const FieldDef &field, const QVariant &value, QVariant *out)
{
    if (value.isNull()) {
        *out = QVariant();
        return true;
    }
    const int type = value.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    // The text is decoded once here; for values that are not text it stays empty, and isText
    // guards every use of it.
    const QString text = isText ? (type == QMetaType::QString ? value.toString() : QString::fromUtf8(value.toByteArray()))
                                : QString();
    switch (field.kind) {
    case FieldKind::String:
        *out = QVariant(displayText(field, value));
        return true;
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
        return toInteger(field.kind, value, out);
    case FieldKind::Float: {
        // Numbers and booleans become a double directly, so true gives 1.0.
        if (isIntegerType(type) || isFloatType(type) || type == QMetaType::Bool) {
            *out = QVariant(value.toDouble());
            return true;
        }
        if (isText && text.trimmed().isEmpty()) {
            *out = QVariant();
            return true;
        }
        double d = 0;
        if (!isText || !parseNumber(text, &d))
            return false;
        *out = QVariant(d);
        return true;
    }
    case FieldKind::Boolean: {
        if (type == QMetaType::Bool) {
            *out = value;
            return true;
        }
        if (isIntegerType(type) || isFloatType(type)) {
            *out = QVariant(value.toDouble() != 0);
            return true;
        }
        if (isText && text.trimmed().isEmpty()) {
            *out = QVariant();
            return true;
        }
        bool b = false;
        if (!isText || !textToBool(text, &b))
            return false;
        *out = QVariant(b);
        return true;
    }
    case FieldKind::Date:
    case FieldKind::DateTime: {
        QDateTime dt;
        // A QDate becomes midnight of its day, so Date and DateTime share one path. A Date field
        // then keeps only the date, dropping the time of a QDateTime.
        if (type == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (type == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (isText && text.trimmed().isEmpty()) {
            *out = QVariant();
            return true;
        } else if (!isText || !parseDateTimeText(text, &dt))
            return false;
        // A QDateTime passed in directly may be invalid, and it is refused here.
        if (!dt.isValid())
            return false;
        *out = field.kind == FieldKind::Date ? QVariant(dt.date()) : QVariant(dt);
        return true;
    }
    case FieldKind::Time: {
        QTime t;
        if (type == QMetaType::QTime)
            t = value.toTime();
        else if (type == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else if (isText && text.trimmed().isEmpty()) {
            *out = QVariant();
            return true;
        } else if (!isText || !parseTimeText(text, &t))
            return false;
        if (!t.isValid())
            return false;
        *out = QVariant(t);
        return true;
    }
    case FieldKind::Blob:
        // Other values are stored as the UTF-8 bytes of their display text, so 3.5 becomes the
        // bytes "3.5".
        if (type == QMetaType::QByteArray)
            *out = value;
        else
            *out = QVariant(displayText(field, value).toUtf8());
        return true;
    case FieldKind::Nested:
        return false;
    }
    return false;
}

// Nested fields get their own message; every other failure quotes the offending value through
// displayText.
QVariant convert(const FieldDef &field, const QVariant &value)
{
    QVariant out;
    if (!tryConvert(field, value, &out)) {
        if (field.kind == FieldKind::Nested)
            throw Error(QStringLiteral("O campo %1 é uma tabela aninhada e não recebe valores.").arg(field.name));
        throw Error(QStringLiteral("Valor inválido para o campo %1: \"%2\".").arg(field.name, displayText(field, value)));
    }
    return out;
}

} // namespace orbqz::fieldvalue
