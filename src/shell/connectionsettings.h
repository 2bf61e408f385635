#pragma once
#include "shell/config.h"

#include <QString>

namespace orbqz {

// Where and how to connect. The credentials come from settings (Zepho.ini keys DB_Usuario and
// DB_Senha, or the environment variables ORBQZ_DB_USER and ORBQZ_DB_PASSWORD, which win), never from code.
struct ConnectionSettings {
    QString database; // a file path opens the embedded engine; "host:path" goes to a server
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("WIN1252"); // of the databases the program creates
    QString role;

    // The suite's database of the configured year: directory "B" + "ZEPHO" + Ano + ".FDB".
    static ConnectionSettings fromConfig(const Config &config);
    // Same credentials and character set, another database.
    ConnectionSettings withDatabase(const QString &otherDatabase) const;
    bool isServer() const;
};

} // namespace orbqz
