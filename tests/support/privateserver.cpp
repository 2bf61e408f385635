/*
 * Runs a private Firebird server process for one test. The constructor copies a TestInstallation,
 * builds a configuration folder out of the packaged server's folder, creates a security database
 * through the embedded engine, and calls start(). start() picks a port, and startOnce() rewrites
 * firebird.conf for that port, launches the binary with its folders set in the environment, and
 * waits until the port accepts connections. Once m_port is set, later start() calls reuse it, so
 * kill() followed by start() keeps the same address. setDatabaseOnline() talks to the running
 * server's service manager, so it needs the server up.
 */
#include "support/privateserver.h"

#include "shell/error.h"
#include "shell/firebirdclient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orbqz::test {

namespace {

// freePort rejects kernel-chosen ports below this value, so the server always listens above 20000.
constexpr int kLowestPort = 20001;
// Number of fresh ports tried when another process grabs the chosen port before the server binds
// it.
constexpr int kPortAttempts = 8;
// Time each launch gets before the port must accept connections.
constexpr int kStartSeconds = 20;

// The packaged server binary (Debian's firebird3.0-server, or the vendor's installer layout).
QString serverBinary()
{
    // The first path that exists as an executable file wins.
    for (const char *candidate : {"/usr/sbin/firebird", "/opt/firebird/bin/firebird"}) {
        const QFileInfo info(QString::fromLatin1(candidate));
        if (info.isFile() && info.isExecutable())
            return info.filePath();
    }
    throw Error(QStringLiteral("Servidor Firebird 3 não instalado (/usr/sbin/firebird): rode scripts/bootstrap"));
}

// The packaged server's own folder (character sets, plugins, messages), which the server looks for
// beside its configuration.
QString packageRoot()
{
    // Each subfolder of /usr/lib becomes a candidate, e.g. x86_64-linux-gnu gives
    // /usr/lib/x86_64-linux-gnu/firebird/3.0; the fixed paths come last. A candidate counts only
    // if it holds an intl folder.
    QStringList candidates = QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (QString &c : candidates)
        c = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(c);
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate + QStringLiteral("/intl")).isDir())
            return candidate;
    throw Error(QStringLiteral("Pasta do Firebird 3 (intl, plugins) não encontrada: rode scripts/bootstrap"));
}

// A free TCP port on 127.0.0.1 above 20000, as the system hands one out (the range it draws from is
// above 32767 on Linux); the server takes it a moment later.
int freePort()
{
    // Binding port 0 lets the kernel choose a port; the socket is closed at once to free the port
    // for the server. A port below 20001 is dropped and another is tried, up to 20 times. If no
    // socket can be created, the loop stops and the function throws.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        int port = 0;
        // If bind or getsockname fails, port stays 0 and that attempt is used up.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        if (port >= kLowestPort)
            return port;
    }
    throw Error(QStringLiteral("Nenhuma porta TCP livre acima de %1 para o servidor de teste").arg(kLowestPort - 1));
}

// Readiness probe: true only if a TCP connect to the port on loopback succeeds.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

QString fileText(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // Truncate lets each launch attempt replace the previous configuration completely.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
}

} // namespace

PrivateServer::PrivateServer(TestInstallation::Content content)
    : m_installation(std::make_unique<TestInstallation>(content))
{
    if (!m_dir.isValid())
        throw Error(QStringLiteral("Não foi possível criar um diretório temporário"));
    const QDir dir(m_dir.path());
    // conf receives the configuration; lock and tmp are handed to the server through FIREBIRD_LOCK
    // and FIREBIRD_TMP in startOnce.
    for (const char *folder : {"conf", "lock", "tmp"})
        dir.mkpath(QString::fromLatin1(folder));
    // The configuration folder is the package's, with a configuration of its own. The character
    // sets' library is copied: the server finds none in a library reached through a link.
    const QDir root(packageRoot());
    for (const QString &entry : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = dir.filePath(QStringLiteral("conf/") + entry);
        // writeConfiguration writes this server's own two configuration files, and the log must be
        // this server's own, since startOnce reads it back on failure.
        if (entry == QLatin1String("firebird.conf") || entry == QLatin1String("databases.conf") || entry == QLatin1String("firebird.log"))
            continue;
        if (entry == QLatin1String("intl")) {
            dir.mkpath(target);
            const QDir intl(root.filePath(entry));
            for (const QString &file : intl.entryList(QDir::Files))
                if (!QFile::copy(intl.filePath(file), target + QLatin1Char('/') + file))
                    throw Error(QStringLiteral("Não foi possível copiar %1 para o servidor de teste").arg(intl.filePath(file)));
        } else if (!QFile::link(root.filePath(entry), target)) {
            throw Error(QStringLiteral("Não foi possível ligar %1 na configuração do servidor de teste").arg(root.filePath(entry)));
        }
    }
    // A random 64-bit number in base 36 gives at most 13 digits and lowercase letters, so it fits
    // inside the quoted SQL string in createSecurityDatabase without escaping.
    m_password = QString::number(QRandomGenerator::global()->generate64(), 36);
    // The security database must exist before start(), because firebird.conf names it.
    createSecurityDatabase();
    start();
}

PrivateServer::~PrivateServer()
{
    kill(); // its files go with the object: nothing to shut down in order
}

ConnectionSettings PrivateServer::settings() const
{
    // Every other field comes from the installation; only the address, user and password are
    // replaced.
    ConnectionSettings s = m_installation->settings();
    s.database = QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(m_installation->databasePath());
    s.user = QStringLiteral("SYSDBA");
    s.password = m_password;
    return s;
}

// The security database the server checks passwords against: made here through the embedded engine,
// told by the attachment's own configuration that this file is its security database, so that the
// user lands in it (and the machine's security database is never touched).
void PrivateServer::createSecurityDatabase()
{
    const QByteArray path = QDir(m_dir.path()).filePath(QStringLiteral("security3.fdb")).toLocal8Bit();
    const QByteArray config = "SecurityDatabase = " + path;
    // Each parameter after the version byte is a tag, a one-byte length and the value: 6 for
    // "SYSDBA", then the configuration text's length. A single length byte means that text must
    // stay below 256 bytes.
    QByteArray dpb(1, char(isc_dpb_version1));
    dpb += char(isc_dpb_user_name);
    dpb += char(6);
    dpb += "SYSDBA";
    dpb += char(isc_dpb_config);
    dpb += char(config.size());
    dpb += config;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Executed with SQL dialect 3, as the 3 passed to isc_dsql_execute_immediate below.
    const QByteArray createUser = "CREATE USER SYSDBA PASSWORD '" + m_password.toLatin1() + "' USING PLUGIN Srp";
    if (isc_create_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData(), 0)
        || isc_start_transaction(status, &tr, 1, &db, 0, nullptr)
        || isc_dsql_execute_immediate(status, &db, &tr, 0, createUser.constData(), 3, nullptr)
        || isc_commit_transaction(status, &tr)) {
        // The reason is read before cleanup; the rollback and detach report into a separate array,
        // so they cannot overwrite it.
        const QString reason = firebirdStatusText(status);
        ISC_STATUS_ARRAY ignored{};
        // Each handle is non-zero only if the call that sets it succeeded, so cleanup undoes only
        // what was done.
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        if (db)
            isc_detach_database(ignored, &db);
        throw Error(QStringLiteral("Não foi possível criar a base de segurança do servidor de teste: ") + reason);
    }
    // Detached, the embedded engine closes the file: the server is its only user from now on.
    isc_detach_database(status, &db);
}

// Rewritten on every launch attempt, because the port can differ from one attempt to the next. The
// empty databases.conf defines no aliases.
void PrivateServer::writeConfiguration()
{
    const QDir dir(m_dir.path());
    writeFile(dir.filePath(QStringLiteral("conf/firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "SecurityDatabase = %2\n"
                             "ServerMode = Super\n"
                             "AuthServer = Srp\n"
                             "UdfAccess = None\n")
                  .arg(m_port)
                  .arg(dir.filePath(QStringLiteral("security3.fdb"))));
    writeFile(dir.filePath(QStringLiteral("conf/databases.conf")), QString());
}

void PrivateServer::start()
{
    if (running())
        return;
    QString why;
    const bool samePort = m_port != 0; // a restart keeps the address the connections know
    // With a known port there is a single attempt; otherwise up to kPortAttempts fresh ports are
    // tried.
    for (int attempt = 0; attempt < (samePort ? 1 : kPortAttempts); ++attempt) {
        if (!samePort)
            m_port = freePort();
        if (startOnce(&why))
            return;
    }
    // why holds the reason from the last attempt only.
    throw Error(QStringLiteral("O servidor Firebird de teste não iniciou na porta %1: %2").arg(m_port).arg(why));
}

bool PrivateServer::startOnce(QString *why)
{
    writeConfiguration();
    const QDir dir(m_dir.path());
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server reads its configuration from FIREBIRD. ISC_USER and ISC_PASSWORD are dropped so
    // the caller's environment adds no credentials.
    environment.insert(QStringLiteral("FIREBIRD"), dir.filePath(QStringLiteral("conf")));
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), dir.filePath(QStringLiteral("tmp")));
    environment.remove(QStringLiteral("ISC_USER"));
    environment.remove(QStringLiteral("ISC_PASSWORD"));
    process->setProcessEnvironment(environment);
    // Both streams are appended to one file, which is read back when the launch fails.
    process->setStandardOutputFile(dir.filePath(QStringLiteral("server.out")), QIODevice::Append);
    process->setStandardErrorFile(dir.filePath(QStringLiteral("server.out")), QIODevice::Append);
    // A test that dies takes its server with it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // serverBinary() throws here if no server is installed.
    process->start(serverBinary(), {});
    if (!process->waitForStarted(5000)) {
        *why = process->errorString();
        return false;
    }
    // Polls every 50 ms or more for up to kStartSeconds, and leaves early if the process has
    // exited.
    const QDeadlineTimer deadline{std::chrono::seconds(kStartSeconds)};
    while (!deadline.hasExpired()) {
        if (process->state() != QProcess::Running)
            break;
        // Still running a moment after the port answers: the answer was this server's.
        if (accepts(m_port) && !process->waitForFinished(100)) {
            // The process is kept only on success; on every other path the local pointer destroys
            // it after the kill below.
            m_process = std::move(process);
            return true;
        }
        QThread::msleep(50);
    }
    // Reached on timeout or early exit; the wait ensures this process is gone before the next
    // attempt starts another.
    process->kill();
    process->waitForFinished(5000);
    *why = fileText(dir.filePath(QStringLiteral("server.out")));
    const QString log = fileText(dir.filePath(QStringLiteral("conf/firebird.log")));
    if (!log.isEmpty())
        *why += QStringLiteral("\n") + log.right(2000);
    if (why->isEmpty())
        *why = QStringLiteral("sem resposta em %1 s").arg(kStartSeconds);
    return false;
}

bool PrivateServer::running() const
{
    // False before the first start, after kill(), or if the server exited on its own.
    return m_process && m_process->state() == QProcess::Running;
}

// The database's shutdown and return, through the server's service manager as an administrator does.
void PrivateServer::setDatabaseOnline(bool online)
{
    const QByteArray user = "SYSDBA";
    const QByteArray password = m_password.toLatin1();
    QByteArray spb;
    // Service parameter block: two version tags, then user and password, each as a tag, a one-byte
    // length and the value.
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    spb += char(isc_spb_user_name);
    spb += char(user.size());
    spb += user;
    spb += char(isc_spb_password);
    spb += char(password.size());
    spb += password;
    // The service manager is reached through the same loopback port as the database.
    const QByteArray service = QStringLiteral("127.0.0.1/%1:service_mgr").arg(m_port).toLatin1();
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, service.constData(), &handle, short(spb.size()), spb.constData()))
        throw Error(QStringLiteral("Serviço do servidor de teste: ") + firebirdStatusText(status));
    const QByteArray path = m_installation->databasePath().toLocal8Bit();
    QByteArray request;
    request += char(isc_action_svc_properties);
    request += char(isc_spb_dbname);
    // The database name's length takes two bytes, low byte first; a 300-byte path gives 0x2C then
    // 0x01.
    request += char(path.size() & 0xFF);
    request += char(path.size() >> 8);
    request += path;
    // Online restores normal mode. Offline asks for a full shutdown, forced, with a four-byte
    // timeout of zero.
    if (online) {
        request += char(isc_spb_prp_online_mode);
        request += char(isc_spb_prp_sm_normal);
    } else {
        request += char(isc_spb_prp_shutdown_mode);
        request += char(isc_spb_prp_sm_full);
        request += char(isc_spb_prp_force_shutdown);
        request += QByteArray(4, '\0'); // at once
    }
    QString failure;
    if (isc_service_start(status, &handle, nullptr, short(request.size()), request.constData())) {
        failure = firebirdStatusText(status);
    } else {
        // The service ends when it has no more lines to tell.
        const char item = isc_info_svc_line;
        // Each answer starts with the line tag and a two-byte length. A length of zero means the
        // service has no more output, so the loop waits for the action to finish before detaching.
        for (;;) {
            char answer[1024] = {};
            if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &item, sizeof answer, answer)) {
                failure = firebirdStatusText(status);
                break;
            }
            if (answer[0] != isc_info_svc_line || isc_vax_integer(answer + 1, 2) == 0)
                break;
        }
    }
    ISC_STATUS_ARRAY ignored{};
    // The service is detached even after a failure; only then is the error thrown.
    isc_service_detach(ignored, &handle);
    if (!failure.isEmpty())
        throw Error(QStringLiteral("Serviço do servidor de teste: ") + failure);
}

void PrivateServer::kill()
{
    // Does nothing if the server was never started or was already killed.
    if (!m_process)
        return;
    if (running()) {
        // On Unix QProcess::kill sends SIGKILL, so the server gets no chance to close its files,
        // as in a crash.
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Resetting makes running() false, so a later start() launches a new process on the same port.
    m_process.reset();
}

} // namespace orbqz::test
