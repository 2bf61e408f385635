#pragma once
#include <QByteArray>

#include <functional>

namespace orbqz::demo {

// A PNG file of an RGBA image drawn by `pixel(x, y)` (returns 0xRRGGBBAA). The core library has no
// image classes; the format needs only zlib, which qCompress provides, and a CRC.
QByteArray encodePng(int width, int height, const std::function<quint32(int x, int y)> &pixel);

// The town's crest for the suite's LOGO table: a green shield with a yellow ipê flower.
QByteArray townCrestPng();

} // namespace orbqz::demo
