/*
 * Finds, in one pass, the first start tag with more "=" signs outside quotes than allowed, and
 * reports the line where its "<" stands. One template does the scan over bytes or UTF-16 units,
 * and the two public overloads only hand it the range. Comments and CDATA are skipped whole; every
 * other tag is walked to its closing ">" outside quotes, so its newlines still count.
 */
#include "shell/xmlattributes.h"

#include <algorithm>
#include <cstring>

namespace orbqz {

namespace {

template <class Char>
qint64 crowdedElementLine(const Char *p, const Char *end, int maxAttributes)
{
    qint64 line = 1;
    const auto startsWith = [&](const char *marker) {
        for (qsizetype i = 0; marker[i]; ++i)
            if (i >= end - p || p[i] != Char(marker[i]))
                return false;
        return true;
    };
    // Moves past the marker (the end of a comment or of character data), counting lines.
    const auto skipPast = [&](const char *marker) {
        while (p < end && !startsWith(marker)) {
            if (*p == Char('\n'))
                ++line;
            ++p;
        }
        // When the marker never appears, p stops at end instead of running past it.
        p += std::min(qsizetype(end - p), qsizetype(std::strlen(marker)));
    };
    while (p < end) {
        const Char c = *p++;
        if (c == Char('\n')) {
            ++line;
            continue;
        }
        if (c != Char('<'))
            continue;
        if (startsWith("!--")) {
            skipPast("-->");
            continue;
        }
        if (startsWith("![CDATA[")) {
            skipPast("]]>");
            continue;
        }
        // A start tag counts its attributes; other markup (end tags, declarations) is passed over
        // the same way, up to its ">" outside quotes.
        const bool startTag = p < end && *p != Char('/') && *p != Char('?') && *p != Char('!');
        const qint64 tagLine = line;
        int attributes = 0;
        Char quote = 0;
        for (; p < end; ++p) {
            const Char t = *p;
            // Newlines are counted before the quote test, so a quoted value that spans lines still
            // moves the line count.
            if (t == Char('\n'))
                ++line;
            if (quote) {
                if (t == quote)
                    quote = 0;
            } else if (t == Char('"') || t == Char('\'')) {
                quote = t;
            } else if (t == Char('>')) {
                ++p;
                break;
            } else if (t == Char('=') && startTag && ++attributes > maxAttributes) {
                return tagLine;
            }
        }
    }
    return 0;
}

} // namespace

qint64 firstCrowdedElementLine(QByteArrayView bytes, int maxAttributes)
{
    // Read as unsigned so bytes above 0x7F stay positive. UTF-8 multibyte sequences hold no ASCII
    // bytes, so markup is found as in single-byte text.
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    return crowdedElementLine(begin, begin + bytes.size(), maxAttributes);
}

qint64 firstCrowdedElementLine(QStringView text, int maxAttributes)
{
    return crowdedElementLine(text.utf16(), text.utf16() + text.size(), maxAttributes);
}

} // namespace orbqz
