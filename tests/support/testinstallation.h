#pragma once
#include "demo/localinstallation.h"
#include "shell/config.h"
#include "shell/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orbqz::test {

// A complete local-mode installation in a temporary directory, removed with the object:
//   Zepho.ini (section ZEPHO: Ano, Caminho_Base_Dados = <tmp>/ZEPHO_8/), the year directory ("B" and
//   "D") with the database ZEPHO<year>.FDB, and the shared-tables directory "TD".
// EmptyTables: the whole stand-in schema, every table empty except CADCLI (MEXER = the year).
// SmallDemo: the installation that `orbqz-cli demo --size small --seed 1` writes (database, court
// files in "TD", module and manual-entry files in "D").
// Each object has its own database file. The first object of a kind in a process builds it (about a
// second); later ones copy that build, so building one per test case is cheap.
// Throws orbqz::Error when the installation cannot be built.
class TestInstallation {
public:
    enum class Content { EmptyTables, SmallDemo, MediumDemo };
    static constexpr int kDefaultYear = 2024;
    static constexpr quint64 kDemoSeed = 1;

    explicit TestInstallation(Content content = Content::EmptyTables, int year = kDefaultYear);
    ~TestInstallation();
    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    int year() const { return m_layout->year(); }
    QString rootPath() const { return m_layout->root(); }
    QString configPath() const { return m_layout->configPath(); }
    Config config() const { return m_layout->config(); }
    QString dataDir() const { return m_layout->dataDir(); }     // native "D", ends with "/"
    QString tabdefDir() const { return m_layout->tabdefDir(); } // native "TD", ends with "/"
    QString databasePath() const { return m_layout->databasePath(); }
    ConnectionSettings settings() const { return m_layout->settings(); }

    // An open connection for adding the rows a test needs. Outside an explicit transaction each
    // statement is committed at once, so other connections see it.
    Database &db();
    // Closes the fixture's connection (db() opens it again).
    void closeDb();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalInstallation> m_layout;
    std::unique_ptr<Database> m_db;
};

} // namespace orbqz::test
