#pragma once
#include "shell/database.h"
#include "support/testinstallation.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orbqz::test {

// A Firebird 3 server of the test's own, so that several connections meet as several workstations
// do: the packaged server binary (firebird3.0-server, installed by scripts/bootstrap; the packaged
// service is never started) listening on 127.0.0.1 on a free port above 20000, with its own
// configuration, lock folder, log and security database (user SYSDBA with a password made up for
// the run) in a temporary folder, serving a copy of a test installation's database. Nothing is
// shared with the machine's own server or with other runs at the same time.
//
// The database file belongs to the server while it runs: open it only through settings(), never
// through the embedded engine. The server ends with the object. kill() ends it earlier, as a crash
// or a power cut would, and start() brings it back on the same port and files; shutDownDatabase()
// puts the database out of use as an administrator does for maintenance (every connection to it
// ends), bringDatabaseOnline() ends that. Throws orbqz::Error naming what is missing or what the
// server said.
class PrivateServer {
public:
    explicit PrivateServer(TestInstallation::Content content = TestInstallation::Content::SmallDemo);
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    int port() const { return m_port; }
    QString databasePath() const { return m_installation->databasePath(); }
    // "127.0.0.1/<port>:<database path>", user SYSDBA and the run's password.
    ConnectionSettings settings() const;

    void start();
    void kill();
    bool running() const;
    void shutDownDatabase() { setDatabaseOnline(false); }
    void bringDatabaseOnline() { setDatabaseOnline(true); }

private:
    void setDatabaseOnline(bool online);
    void createSecurityDatabase();
    void writeConfiguration();
    bool startOnce(QString *why); // false when the port was taken meanwhile

    std::unique_ptr<TestInstallation> m_installation;
    QTemporaryDir m_dir;
    QString m_password;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

} // namespace orbqz::test
