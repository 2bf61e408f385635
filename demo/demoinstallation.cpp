/*
 * Classifies a target directory and builds a demo installation in it: buildDemoInstallation
 * creates the layout, replaces any existing database file, fills it through createDemoDatabase,
 * then writes court and module files, returning row counts per table and the database size.
 */
#include "demo/demoinstallation.h"

#include "demo/courtfiles.h"
#include "demo/democatalog.h"
#include "demo/modulefiles.h"
#include "shell/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace orbqz::demo {

DemoTarget checkDemoDirectory(const QString &directory, bool force)
{
    const QFileInfo target(directory);
    // A path containing the marker, in any letter case, is refused before existence is even
    // checked.
    if (target.absoluteFilePath().contains(QLatin1String("ZEPHO_8"), Qt::CaseInsensitive))
        return DemoTarget::MarkerInPath;
    if (!target.exists())
        return DemoTarget::Usable;
    if (!target.isDir())
        return DemoTarget::NotADirectory;
    // Force skips only this emptiness test; hidden and system entries count as content.
    if (!force && !QDir(directory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return DemoTarget::NotEmpty;
    return DemoTarget::Usable;
}

DemoResult buildDemoInstallation(const QString &directory, const DemoOptions &options, ProgressObserver *progress)
{
    DemoResult result{LocalInstallation(directory, options.year), {}, 0};
    const LocalInstallation &layout = result.layout;
    layout.create();
    ConnectionSettings settings = layout.settings();
    settings.charset = options.charset;
    // A leftover database file is deleted first; if deletion fails the build stops with an Error.
    if (QFileInfo::exists(settings.database) && !QFile::remove(settings.database))
        throw Error(QStringLiteral("Não foi possível substituir a base de dados %1").arg(settings.database));
    result.rows = createDemoDatabase(settings, options, progress);
    result.databaseBytes = QFileInfo(settings.database).size();

    if (progress)
        progress->setLabel(0, QStringLiteral("Arquivos"));
    writeCourtFiles(layout.tabdefDir(), options.year);
    std::vector<int> entityCodes;
    // Module files get one code per entity of the chosen size's profile.
    for (const EntityInfo &e : entities(sizeProfile(options.size).entityCount))
        entityCodes.push_back(e.code);
    writeModuleFiles(layout.dataDir(), options.year, entityCodes);
    return result;
}

} // namespace orbqz::demo
