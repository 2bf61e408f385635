#pragma once
#include <QByteArray>
#include <QString>

namespace orbqz {

// The suite's files are written in Windows-1252 or in UTF-8; Qt 6.4 has no Windows-1252 codec.
QString decodeWindows1252(const QByteArray &bytes);
QByteArray encodeWindows1252(const QString &text, bool *lossless = nullptr);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeUtf8OrWindows1252(const QByteArray &bytes);
// Well-formed UTF-8: no overlong form, surrogate, code point above U+10FFFF or cut sequence.
bool isValidUtf8(const QByteArray &bytes);
// A text whose bytes were read as ISO-8859-1, read as Windows-1252 instead: the characters U+0080 to
// U+009F become what those bytes mean there (the five unassigned bytes stay as they are). Returns
// whether anything changed.
bool latin1ControlsToWindows1252(QString &text);

} // namespace orbqz
