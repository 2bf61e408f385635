#include "shell/connectionsettings.h"

#include "shell/error.h"
#include "shell/pathresolver.h"

namespace orbqz {

ConnectionSettings ConnectionSettings::fromConfig(const Config &config)
{
    const QString missing = config.missingKeyMessage();
    if (!missing.isEmpty())
        throw Error(missing);
    ConnectionSettings s;
    const PathResolver resolver(config);
    const QString file = resolver.resolve(QStringLiteral("B")) + QStringLiteral("ZEPHO")
                         + config.value(QStringLiteral("Ano")) + QStringLiteral(".FDB");
    // A server path is the server's business; a local one must be a path this system opens.
    s.database = resolver.serverMode() ? file : nativePath(file);
    s.user = config.value(QStringLiteral("DB_Usuario"), s.user);
    s.password = config.value(QStringLiteral("DB_Senha"));
    s.charset = config.value(QStringLiteral("DB_Charset"), s.charset);
    s.role = config.value(QStringLiteral("DB_Role"));
    const QByteArray envUser = qgetenv("ORBQZ_DB_USER");
    const QByteArray envPassword = qgetenv("ORBQZ_DB_PASSWORD");
    if (!envUser.isEmpty())
        s.user = QString::fromLocal8Bit(envUser);
    if (!envPassword.isEmpty())
        s.password = QString::fromLocal8Bit(envPassword);
    return s;
}

ConnectionSettings ConnectionSettings::withDatabase(const QString &otherDatabase) const
{
    ConnectionSettings s = *this;
    s.database = otherDatabase;
    return s;
}

bool ConnectionSettings::isServer() const
{
    // "C:\x" is a drive letter, not a host; a host name is longer than one character.
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon > 1;
}

} // namespace orbqz
