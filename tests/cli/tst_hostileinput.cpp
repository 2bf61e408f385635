// orbqz-cli under hostile input: what it says keeps every character, a figure no generation accepts is
// refused wherever it is shown, and a Ctrl-C at the first instant of a generation is a cancel.
#include "support/testinstallation.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

using orbqz::test::TestInstallation;

namespace {

QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../orbqz-cli");
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The first attribute `name="..."` of the file's rows gets `value` (raw, as the file holds it).
QByteArray withFirst(QByteArray bytes, const QByteArray &name, const QByteArray &value)
{
    const qsizetype rows = bytes.indexOf("<ROW ");
    const qsizetype at = bytes.indexOf(' ' + name + "=\"", rows) + name.size() + 3;
    const qsizetype end = bytes.indexOf('"', at);
    return bytes.replace(at, end - at, value);
}

// Whether the process holds a handler of its own for SIGINT (bit 2 of SigCgt).
bool catchesInterrupt(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void manualShowRefusesWhatGenerationRefuses_data();
    void manualShowRefusesWhatGenerationRefuses();
    void interruptCancelsTheRun_data();
    void interruptCancelsTheRun();

private:
    std::unique_ptr<TestInstallation> m_install;
};

void TestHostileInput::initTestCase()
{
    QVERIFY2(QFileInfo::exists(cliPath()), "orbqz-cli is built with the tests");
    m_install = std::make_unique<TestInstallation>(TestInstallation::Content::SmallDemo);
    m_install->closeDb(); // the embedded engine gives the database to one process at a time
}

void TestHostileInput::manualShowRefusesWhatGenerationRefuses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on stderr; with exit 0, in the printed table
    QTest::newRow("NaN") << "ORBQZ_Garantia2008.xml" << QByteArray("Valor1") << QByteArray("NAN") << 1
                         << "tem um valor inválido na linha 1, campo Valor1: nan";
    QTest::newRow("infinity") << "ORBQZ_Obrig2008.xml" << QByteArray("valor") << QByteArray("-INF") << 1
                              << "tem um valor inválido na linha 1, campo valor: -inf";
    QTest::newRow("beyond 10^15") << "ORBQZ_Obrig2008.xml" << QByteArray("valor") << QByteArray("1E16") << 1
                                  << "tem um valor inválido na linha 1, campo valor: 1e+16";
    // A NUL in a value is shown as an escape, and the message goes on past it to the line.
    QTest::newRow("NUL in a figure") << "ORBQZ_Garantia2008.xml" << QByteArray("Valor1") << QByteArray("16&#0;2") << 1
                                     << "valor \"16\\02\" inválido para o campo Valor1 (r8) (linha 3).";
    // A PPP figure is text: the row is printed whole, the NUL and the escape character made visible.
    QTest::newRow("NUL and ESC in a text") << "ORBQZ_PPP2008.xml" << QByteArray("ANO1") << QByteArray("1&#0;5&#27;[2J") << 0
                                           << "1\\05\\x1B[2J\t";
}

void TestHostileInput::manualShowRefusesWhatGenerationRefuses()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const QString path = m_install->dataDir() + file;
    const QByteArray original = bytesOf(path);
    writeBytes(path, withFirst(original, field, value));
    const QString kind = file.contains(QLatin1String("Garantia")) ? QStringLiteral("garantias")
                         : file.contains(QLatin1String("PPP"))    ? QStringLiteral("ppp")
                                                                   : QStringLiteral("obrigacoes");
    QProcess process;
    process.start(cliPath(), {QStringLiteral("manual"), QStringLiteral("show"), kind, QStringLiteral("--config"), m_install->configPath()});
    QVERIFY(process.waitForFinished(60000));
    writeBytes(path, original);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == exitCode, qPrintable(err));
    if (exitCode == 0) {
        QVERIFY2(out.contains(said), qPrintable(out));
        return;
    }
    QVERIFY2(err.contains(path) && err.contains(said), qPrintable(err));
    QVERIFY(out.isEmpty());
}

void TestHostileInput::interruptCancelsTheRun_data()
{
    QTest::addColumn<int>("delayMs"); // after the command holds Ctrl-C
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C at the first instant") << 0 << SIGINT;
    // About when the database is opened, and in the first statements (the small demo's run takes
    // a few tenths of a second); a run already complete may have written its file.
    QTest::newRow("Ctrl-C while the database opens") << 20 << SIGINT;
    QTest::newRow("Ctrl-C in the run") << 80 << SIGINT;
    QTest::newRow("SIGTERM in the run") << 80 << SIGTERM;
}

// Ctrl-C or SIGTERM ends the generation as a cancel: no death by signal, no connection cut by the
// database engine under the run, the older file untouched.
void TestHostileInput::interruptCancelsTheRun()
{
    QFETCH(int, delayMs);
    QFETCH(int, signal);
    QTemporaryDir out;
    const QString output = QDir(out.path()).filePath(QStringLiteral("balanxacontas.xml"));
    const QByteArray older = "older report\r\n";
    writeBytes(output, older);
    QProcess process;
    process.start(cliPath(), {QStringLiteral("generate"), QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--bimester"),
                              QStringLiteral("1"), QStringLiteral("--out"), out.path(), QStringLiteral("--config"), m_install->configPath()});
    QVERIFY(process.waitForStarted(30000));
    QDeadlineTimer deadline(30000);
    while (!catchesInterrupt(process.processId()) && !deadline.hasExpired() && process.state() == QProcess::Running)
        QThread::usleep(200);
    QVERIFY(catchesInterrupt(process.processId()));
    QThread::msleep(delayMs);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(120000));
    const QString said = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(said));
    if (process.exitCode() == 0) {
        QVERIFY(delayMs > 0);
        QVERIFY(bytesOf(output).endsWith("</sistema>\r\n"));
        return;
    }
    QVERIFY2(process.exitCode() == 1 && said.contains(QStringLiteral("Geração do XML Cancelada!!!")), qPrintable(said));
    QCOMPARE(bytesOf(output), older);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
