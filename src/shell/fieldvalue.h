#pragma once
#include "shell/dataset.h"

#include <QString>
#include <QStringView>
#include <QVariant>

// How field values of a Dataset are read as numbers and texts and converted between kinds.
// One place for these rules, so that the dataset, its filters and the data packet reader agree.
namespace orbqz::fieldvalue {

bool isNumericKind(FieldKind kind);

// A number written with '.' or ',' as decimal separator, optional sign and blanks around it;
// no thousands separators. False for an empty text or anything else.
bool parseNumber(QStringView text, double *out);

// Shortest text that reads back as the same double, in plain decimal form (no exponent).
QString plainNumber(double value);

// The value as the user reads it: null as an empty text, numbers in plain form, dates as dd/MM/yyyy.
QString displayText(const FieldDef &field, const QVariant &value);

// The value converted to the field's kind (QString, int, qint64, double, bool, QDate, QTime,
// QDateTime, QByteArray). A null stays null. Throws Error naming the field and the value when the
// value does not convert.
QVariant convert(const FieldDef &field, const QVariant &value);
// As convert, without throwing: false when the value does not convert.
bool tryConvert(const FieldDef &field, const QVariant &value, QVariant *out);

// Texts of dates and times accepted in filters and conversions: yyyy-MM-dd, dd/MM/yyyy, dd.MM.yyyy,
// yyyyMMdd, each optionally followed by a time hh:mm[:ss[.zzz]] (with 'T' or a blank between).
bool parseDateTimeText(QStringView text, QDateTime *out);
bool parseTimeText(QStringView text, QTime *out);

} // namespace orbqz::fieldvalue
