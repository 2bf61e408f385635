/*
 * Encodes an image into a minimal PNG byte stream without any image library. The stream holds the
 * signature, one IHDR, a single IDAT with the zlib-compressed unfiltered scanlines and an empty
 * IEND, and each chunk is framed by its length and a CRC. townCrestPng supplies a pixel function
 * that draws the crest geometrically on a 48×48 grid.
 */
#include "demo/pngimage.h"

#include <QtEndian>

#include <array>
#include <cmath>

namespace orbqz::demo {

// This is the table-driven CRC-32 the PNG chunks carry. The 256-entry table is built once, on the
// first call, by the static initializer.
static quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFU;
    for (char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

static void appendBigEndian(QByteArray &out, quint32 value)
{
    char b[4];
    qToBigEndian(value, b);
    out.append(b, 4);
}

static void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    // The length counts the data only; the CRC covers the four-byte type and the data but not the
    // length.
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    appendBigEndian(out, crc32(typed));
}

QByteArray encodePng(int width, int height, const std::function<quint32(int x, int y)> &pixel)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)); // bits per channel
    header.append(char(6)); // RGBA
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering
    header.append(char(0)); // no interlace
    appendChunk(png, "IHDR", header);
    QByteArray raw;
    // Each scanline is one filter byte plus four bytes per pixel, so a 48×48 image holds 193 × 48
    // = 9264 raw bytes.
    raw.reserve((width * 4 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append(char(0)); // filter: none
        for (int x = 0; x < width; ++x)
            appendBigEndian(raw, pixel(x, y));
    }
    // qCompress writes the zlib stream after a four-byte length of its own.
    appendChunk(png, "IDAT", qCompress(raw, 9).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray townCrestPng()
{
    const int size = 48;
    // The shield spans rows 3 to 44 around column 23.5. Its half-width is 18 down to row 27 and
    // then shrinks linearly: row 36 has 18 × 8 / 16 = 9 and row 44 has 0.
    return encodePng(size, size, [](int x, int y) -> quint32 {
        const double cx = 23.5;
        // Shield: straight sides down to row 28, then narrowing to a point at row 44.
        const double halfWidth = y < 28 ? 18.0 : 18.0 * (44.0 - y) / 16.0;
        const bool inShield = y >= 3 && y <= 44 && std::fabs(x - cx) <= halfWidth;
        if (!inShield)
            return 0x00000000U;
        // The border is the top two rows of the shield plus a band 2 pixels wide inside each side
        // edge.
        const bool border = y <= 4 || std::fabs(x - cx) > halfWidth - 2.0;
        if (border)
            return 0x0B3D12FFU;
        // Five petals around a centre.
        const double fx = x - cx, fy = y - 21.0;
        const double r = std::sqrt(fx * fx + fy * fy);
        if (r < 3.5)
            return 0x8A5A00FFU;
        const double angle = std::atan2(fy, fx);
        // The petal radius swings between 6 and 12 five times around the circle centred on (23.5,
        // 21).
        const double petal = 9.0 + 3.0 * std::cos(5.0 * angle);
        if (r < petal)
            return 0xF2C200FFU;
        return 0x1B5E20FFU;
    });
}

} // namespace orbqz::demo
