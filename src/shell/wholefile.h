#pragma once
#include <QByteArray>
#include <QString>

namespace orbqz {

// Bound of a file read whole when the caller states none: far above any file of the system, it keeps a
// device or a runaway file from being read until memory runs out.
inline constexpr qint64 kDefaultReadLimit = qint64(128) << 20;

// The whole content of a file the system reads. Throws Error naming the file when it does not
// exist, cannot be read, or holds more than `maxBytes` (only that much plus one byte is read, so a
// device without end such as /dev/zero is refused too).
QByteArray readWholeFile(const QString &path, qint64 maxBytes = kDefaultReadLimit);

// Writes a file whole or not at all: the bytes go to a temporary file beside it, which is flushed,
// synced and renamed over the old one only when every byte reached the disk. On any failure (full
// disk, read-only or missing folder, no permission, a partial write) the old file stays as it was,
// no temporary is left, and Error names the file and the reason in the user's words. Every file the
// system writes goes through here.
void writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace orbqz
