#pragma once
#include "shell/config.h"
#include "shell/database.h"

#include <QString>

namespace orbqz {

// A local-mode installation of the suite under one directory DIR:
//   DIR/Zepho.ini             section ZEPHO: Ano, Caminho_Base_Dados = DIR/ZEPHO_8/
//   DIR/ZEPHO_8/ARQ<year>/    directories "B" and "D": the database ZEPHO<year>.FDB and the data files
//   DIR/ZEPHO_8/TABDEF/       directory "TD": the court's files
// The paths below come from the path resolver, so they are where the system looks.
class LocalInstallation {
public:
    LocalInstallation(const QString &root, int year);

    QString root() const { return m_root; }
    int year() const { return m_year; }
    QString configPath() const;
    QString basePath() const; // DIR/ZEPHO_8/, the value of Caminho_Base_Dados

    // Writes Zepho.ini and creates the year and shared-tables directories. Throws Error.
    void create() const;

    Config config() const;
    QString dataDir() const;   // native path of "D", ending with "/"
    QString tabdefDir() const; // native path of "TD", ending with "/"
    QString databasePath() const;
    ConnectionSettings settings() const;

private:
    QString m_root;
    int m_year;
};

} // namespace orbqz
