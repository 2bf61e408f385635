/*
 * Fixes a local-mode installation to one absolute root and a year, writes its INI and directories,
 * and derives every other path from that INI. configPath and basePath are built by appending to
 * the root, while dataDir, tabdefDir, databasePath and settings each go through config(), which is
 * built from the INI's path. For that reason create() writes the INI before it asks for the data
 * and shared-tables directories.
 */
#include "demo/localinstallation.h"

#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/wholefile.h"

#include <QDir>

namespace orbqz {

// The root is cleaned once so the appended names never meet a trailing slash or "..": "demo/../x"
// run from /home/u becomes /home/u/x.
LocalInstallation::LocalInstallation(const QString &root, int year)
    : m_root(QDir::cleanPath(QDir(root).absolutePath())), m_year(year)
{
}

QString LocalInstallation::configPath() const
{
    return m_root + QStringLiteral("/Zepho.ini");
}

QString LocalInstallation::basePath() const
{
    return m_root + QStringLiteral("/ZEPHO_8/");
}

void LocalInstallation::create() const
{
    // The suite's own file is Windows text: CR LF line ends, plain ASCII here.
    const QByteArray text = QStringLiteral("[ZEPHO]\r\nAno=%1\r\nCaminho_Base_Dados=%2\r\n")
                                .arg(m_year)
                                .arg(basePath())
                                .toUtf8();
    if (!QDir().mkpath(m_root))
        throw Error(QStringLiteral("Não é possível criar o diretório: %1").arg(m_root));
    writeWholeFile(configPath(), text);
    for (const QString &dir : {dataDir(), tabdefDir()}) {
        if (!QDir().mkpath(dir))
            throw Error(QStringLiteral("Não é possível criar o diretório: %1").arg(dir));
    }
}

Config LocalInstallation::config() const
{
    return Config(configPath());
}

QString LocalInstallation::dataDir() const
{
    return nativePath(PathResolver(config()).resolve(QStringLiteral("D")));
}

QString LocalInstallation::tabdefDir() const
{
    return nativePath(PathResolver(config()).resolve(QStringLiteral("TD")));
}

QString LocalInstallation::databasePath() const
{
    return settings().database;
}

ConnectionSettings LocalInstallation::settings() const
{
    return ConnectionSettings::fromConfig(config());
}

} // namespace orbqz
