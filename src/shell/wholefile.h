#pragma once
#include <QByteArray>
#include <QString>

namespace orbqz {

// The whole content of a file the system reads. Throws Error naming the file when it does not
// exist or cannot be read.
QByteArray readWholeFile(const QString &path);

} // namespace orbqz
