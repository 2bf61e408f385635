// On a full disk the commands that write a file fail as failures and lose nothing: the court's
// file, the chart's version file, the CSV and the PDF of the viewer, run through orbqz-cli as a user
// runs them (the manual-entry files are tried in tests/manual). The disk is a small tmpfs mounted
// over the folder and filled up; where mounting is refused (not root) the test skips.
#include "support/fulldisk.h"
#include "support/testinstallation.h"

#include "shell/dataset.h"

#include <QProcess>
#include <QtTest>

using namespace orbqz;
using orbqz::test::FullDisk;
using orbqz::test::TestInstallation;
using orbqz::test::folderContent;

namespace {

const QString kNoSpace = QStringLiteral("não há espaço livre no disco");

QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../orbqz-cli");
}

struct Run {
    int exitCode = -1;
    QString said;
};

Run runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(cliPath(), arguments);
    Run run;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.said = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable(path));
}

void writeVersion(const QString &dir, int version)
{
    Dataset t({FieldDef::of(QStringLiteral("versao"), FieldKind::Int32)});
    t.appendStoredRow({version});
    t.saveToFile(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandWritesNothingOnAFullDisk_data();
    void commandWritesNothingOnAFullDisk();

private:
    std::unique_ptr<TestInstallation> m_install;
    QTemporaryDir m_work;
    QString m_accountFile; // a generated account file, outside the full disk
};

void TestFullDisk::initTestCase()
{
    QVERIFY2(QFileInfo::exists(cliPath()), "orbqz-cli is built with the tests");
    m_install = std::make_unique<TestInstallation>(TestInstallation::Content::SmallDemo);
    m_install->closeDb(); // the embedded engine gives the database to one process at a time
    const QString out = m_work.filePath(QStringLiteral("gerado"));
    QVERIFY(QDir().mkdir(out));
    const Run generated = runCli({QStringLiteral("generate"), QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--bimester"),
                                  QStringLiteral("1"), QStringLiteral("--out"), out, QStringLiteral("--config"), m_install->configPath()});
    QVERIFY2(generated.exitCode == 0, qPrintable(generated.said));
    m_accountFile = QDir(out).filePath(QStringLiteral("balanxacontas.xml"));
}

void TestFullDisk::commandWritesNothingOnAFullDisk_data()
{
    QTest::addColumn<QString>("writes");
    QTest::newRow("court's file") << "court";
    QTest::newRow("chart version file") << "version";
    QTest::newRow("viewer's CSV") << "csv";
    QTest::newRow("viewer's PDF") << "pdf";
}

void TestFullDisk::commandWritesNothingOnAFullDisk()
{
    QFETCH(QString, writes);
    const QString config = m_install->configPath();
    QString folder;
    QString file;
    QStringList command;
    if (writes == QLatin1String("version")) {
        // An upgrade: the chart is replaced in the database, then its version would be recorded.
        folder = m_install->tabdefDir();
        writeVersion(folder, 3);
        file = QDir(folder).filePath(QStringLiteral("Vrs_plano_orbqz.xml"));
        command = {QStringLiteral("import-chart"), QStringLiteral("--yes")};
    } else {
        folder = m_work.filePath(writes);
        QVERIFY(QDir().mkpath(folder));
        const QMap<QString, QString> names{{QStringLiteral("court"), QStringLiteral("balanxacontas.xml")},
                                           {QStringLiteral("csv"), QStringLiteral("tipo.csv")},
                                           {QStringLiteral("pdf"), QStringLiteral("tipo.pdf")}};
        file = QDir(folder).filePath(names.value(writes));
        writeFile(file, "arquivo anterior\r\n");
        if (writes == QLatin1String("court"))
            command = {QStringLiteral("generate"), QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--bimester"),
                       QStringLiteral("2"), QStringLiteral("--out"), folder};
        else
            command = {QStringLiteral("view"), m_accountFile, QStringLiteral("--type"), QStringLiteral("0"),
                       QStringLiteral("--") + writes, file};
    }
    FullDisk disk(folder);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    QVERIFY(disk.fill());
    const auto before = folderContent(folder);

    const Run run = runCli(command + QStringList{QStringLiteral("--config"), config});
    QVERIFY2(run.exitCode == 1, qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.said)));
    QVERIFY2(run.said.contains(QDir::toNativeSeparators(file)) && run.said.contains(kNoSpace), qPrintable(run.said));
    // The old file byte for byte, nothing beside it.
    QVERIFY(folderContent(folder) == before);
    if (writes == QLatin1String("version")) {
        // Said as it happened: the chart is in the database, its version is not recorded.
        QVERIFY2(run.said.contains(QStringLiteral("foi importado, mas a versão não pôde ser registrada")), qPrintable(run.said));
        QVERIFY(m_install->db().scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_CONPLA")) > 0);
        m_install->closeDb();
    }
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
