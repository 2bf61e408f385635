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

} // namespace orbqz
