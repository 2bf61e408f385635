#pragma once
#include "demo/demodatabase.h"
#include "demo/localinstallation.h"
#include "shell/progress.h"

#include <QMap>
#include <QString>

namespace orbqz::demo {

struct DemoResult {
    LocalInstallation layout;
    QMap<QString, qint64> rows; // rows written per table
    qint64 databaseBytes = 0;
};

// Whether a demo may be written into `directory`: a missing or empty directory is usable; one that
// holds anything is refused unless `force`; a path that exists and is no directory never is, nor
// one that names "ZEPHO_8" (in any case) itself: the suite cuts the base path at its first
// "ZEPHO_8", so the shared tables would land outside the directory.
enum class DemoTarget { Usable, NotEmpty, NotADirectory, MarkerInPath };
DemoTarget checkDemoDirectory(const QString &directory, bool force);

// Writes a complete local-mode installation under `directory`: Zepho.ini, the database of the
// synthetic municipality in the year directory ("B"), the court's files in "TD" and the files of
// other modules and the manual-entry files in "D". An existing database of the same name is
// replaced; every other file the demo writes is replaced whole. Throws Error.
DemoResult buildDemoInstallation(const QString &directory, const DemoOptions &options, ProgressObserver *progress = nullptr);

} // namespace orbqz::demo
