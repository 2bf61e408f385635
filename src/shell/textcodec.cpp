/*
 * Converts between bytes and text in Windows-1252, which gives bytes 0x80 to 0x9F characters where
 * ISO-8859-1 has control codes, and checks that bytes are well-formed UTF-8. decodeWindows1252,
 * encodeWindows1252 and latin1ControlsToWindows1252 share the one kHigh table. Every other byte
 * below 0x100 stands for the code point of the same number. decodeUtf8OrWindows1252 tries a UTF-8
 * decode first and falls back to the table-driven decode of the same bytes.
 */
#include "shell/textcodec.h"

#include <QStringDecoder>

#include <algorithm>

namespace orbqz {

// Code points of bytes 0x80 to 0x9F in Windows-1252; 0 marks the five unassigned bytes.
static const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        // An unassigned byte in that range takes the else branch and keeps its Latin-1 code point,
        // so no byte is dropped; 0xE9 gives U+00E9 and 0x41 gives U+0041.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80])
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text, bool *lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // U+0080 to U+009F are left to the table search, since in Windows-1252 those byte values
        // stand for other characters.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] && kHigh[i] == u)
                found = i;
        if (found >= 0) {
            out.append(static_cast<char>(0x80 + found));
        } else {
            // A character with no Windows-1252 byte becomes '?' and `lossless` reports false.
            // Output is one byte per UTF-16 unit, so a character outside the BMP yields two '?'.
            out.append('?');
            ok = false;
        }
    }
    if (lossless)
        *lossless = ok;
    return out;
}

bool latin1ControlsToWindows1252(QString &text)
{
    const auto isControl = [](QChar ch) { return ch.unicode() >= 0x80 && ch.unicode() < 0xA0; };
    // Returns before the loop that takes `QChar &`, so a text with nothing to change is not
    // detached from data it shares.
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return false;
    for (QChar &ch : text) {
        if (isControl(ch) && kHigh[ch.unicode() - 0x80])
            ch = QChar(kHigh[ch.unicode() - 0x80]);
    }
    return true;
}

// Checked in place rather than by decoding: a packet of megabytes is not copied to be checked.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The continuation bytes must lie inside the array: a lead 0xE2 at i = 1 of a 3-byte array
        // needs indices 2 and 3, and 1 + 2 >= 3 rejects it as cut.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The lead-byte ranges already exclude C0, C1 and F5 and above, so only the longer forms
        // need range checks: E0 80 80 assembles to 0, overlong; ED A0 80 gives 0xD800, a
        // surrogate; F4 90 80 80 gives 0x110000.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes)
{
    // The whole array goes through one decode, and any error sends all of it to Windows-1252, so
    // the result never mixes the two encodings.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder.decode(bytes);
    if (!decoder.hasError())
        return s;
    return decodeWindows1252(bytes);
}

} // namespace orbqz
