#pragma once
#include <QByteArrayView>
#include <QStringView>

namespace orbqz {

// Qt's XML reader compares each attribute of an element with every other one, so one element with
// a hundred thousand attributes takes minutes to read. Readers of files from outside look first,
// in one pass over the text, for a start tag with more than `maxAttributes` attributes (comments,
// character data and other markup are passed over) and refuse the file. Returns that tag's line
// (from 1), or 0 when there is none. The bytes are UTF-8 or a single-byte encoding.
qint64 firstCrowdedElementLine(QByteArrayView bytes, int maxAttributes);
qint64 firstCrowdedElementLine(QStringView text, int maxAttributes);

} // namespace orbqz
