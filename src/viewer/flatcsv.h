#pragma once
#include "shell/dataset.h"

#include <QByteArray>

namespace orbqz {

// The flat table of a type as a spreadsheet reads it in Brazil: fields separated by ";", a header
// line with the column names, figures with a decimal comma ("1234,50"), texts quoted where they
// hold a separator, a quote or a line break; UTF-8 with a byte-order mark, CR LF line ends.
QByteArray flatTableCsv(const Dataset &flat);

// The same table for a terminal: no byte-order mark, LF line ends, and control characters of the
// texts written as visible escapes (see visibleText).
QByteArray flatTableText(const Dataset &flat);

} // namespace orbqz
