// A generation and a chart import killed at random moments leave the older file or chart, or the
// new one, whole: never a half file, never an empty or half chart. The work runs in orbqz-cli
// child processes killed with SIGKILL; a few kills per case keep the run short.
#include "support/testinstallation.h"

#include "shell/dataset.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

namespace {

// A generation takes seconds, an import a fraction of one: more kills of the import, to land some
// inside its transaction.
constexpr int kGenerationKills = 4;
constexpr int kImportKills = 8;

QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../orbqz-cli");
}

// Runs the command to its end; returns its duration in milliseconds, -1 when it failed.
qint64 runToEnd(const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(cliPath(), arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return -1;
    }
    return clock.elapsed();
}

// Starts the command and kills it after `delayMs`; true when the kill came before its end.
bool runAndKill(const QStringList &arguments, int delayMs)
{
    QProcess process;
    process.start(cliPath(), arguments);
    if (!process.waitForStarted(30000))
        return false;
    const bool ended = process.waitForFinished(delayMs);
    if (!ended)
        process.kill();
    process.waitForFinished(30000);
    return !ended;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int versionInFile(const QString &dir)
{
    Dataset t;
    t.loadFromFile(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
    t.first();
    return int(t.asInt(QStringLiteral("versao")));
}

void writeVersion(const QString &dir, int version)
{
    Dataset t({FieldDef::of(QStringLiteral("versao"), FieldKind::Int32)});
    t.appendStoredRow({version});
    t.saveToFile(dir + QStringLiteral("Vrs_plano_orbqz.xml"));
}

struct Chart {
    qint64 groups = 0;
    qint64 accounts = 0;
    bool marked = false; // holds the older chart's marker group
    bool operator==(const Chart &o) const { return groups == o.groups && accounts == o.accounts && marked == o.marked; }
};

Chart chartOf(Database &db)
{
    Chart c;
    c.groups = qint64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_TIPO")));
    c.accounts = qint64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_CONPLA")));
    c.marked = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_TIPO WHERE CODTIPO = 'VELHO'")) > 0;
    return c;
}

QString describe(const Chart &c)
{
    return QStringLiteral("%1 grupos, %2 contas%3").arg(QString::number(c.groups), QString::number(c.accounts),
                                                         c.marked ? QStringLiteral(", marca antiga") : QString());
}

} // namespace

class TestKillSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedGenerationLeavesAWholeFile();
    void killedChartImportLeavesAWholeChart();

private:
    QRandomGenerator m_random;
};

void TestKillSafety::initTestCase()
{
    QVERIFY2(QFileInfo::exists(cliPath()), "orbqz-cli is built with the tests");
    // The seed is printed so that a failing sequence of delays can be replayed (ORBQZ_KILL_SEED).
    const quint32 seed = qEnvironmentVariableIsSet("ORBQZ_KILL_SEED") ? quint32(qEnvironmentVariableIntValue("ORBQZ_KILL_SEED"))
                                                                     : QRandomGenerator::system()->generate();
    qInfo("ORBQZ_KILL_SEED=%u", seed);
    m_random.seed(seed);
}

void TestKillSafety::killedGenerationLeavesAWholeFile()
{
    TestInstallation inst(TestInstallation::Content::SmallDemo);
    inst.closeDb(); // the embedded engine gives the database to one process at a time
    QTemporaryDir out;
    const QString output = QDir(out.path()).filePath(QStringLiteral("balanxacontas.xml"));
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--bimester"),
                               QStringLiteral("2"), QStringLiteral("--out"), out.path(), QStringLiteral("--config"), inst.configPath()};
    const qint64 duration = runToEnd(generate);
    QVERIFY(duration >= 0);
    const QByteArray complete = bytesOf(output);
    QVERIFY(complete.endsWith("</sistema>\r\n"));

    const QByteArray older = "older report\r\n";
    int killedMidway = 0;
    for (int i = 0; i < kGenerationKills; ++i) {
        {
            QFile file(output);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        const int delay = int(m_random.bounded(quint32(duration + 1)));
        killedMidway += runAndKill(generate, delay);
        const QByteArray found = bytesOf(output);
        QVERIFY2(found == older || found == complete,
                 qPrintable(QStringLiteral("killed after %1 ms: %2 bytes").arg(QString::number(delay), QString::number(found.size()))));
    }
    qInfo("generation: %d of %d kills before the end (a whole run takes %lld ms)", killedMidway, kGenerationKills, duration);
}

void TestKillSafety::killedChartImportLeavesAWholeChart()
{
    TestInstallation inst(TestInstallation::Content::SmallDemo);
    inst.closeDb();
    const QString tabdef = inst.tabdefDir();
    const QStringList import{QStringLiteral("import-chart"), QStringLiteral("--yes"), QStringLiteral("--config"), inst.configPath()};
    const qint64 duration = runToEnd(import);
    QVERIFY(duration >= 0);
    const Chart fresh = chartOf(inst.db());
    QVERIFY(fresh.groups > 0 && fresh.accounts > 0 && !fresh.marked);
    // The older chart: the new one plus a group and an account that the files do not have.
    const Chart older{fresh.groups + 1, fresh.accounts + 1, true};

    int killedMidway = 0;
    for (int i = 0; i < kImportKills; ++i) {
        Database &db = inst.db();
        if (!chartOf(db).marked) {
            db.execute(QStringLiteral("INSERT INTO ORBQZ_TIPO (CODTIPO, DESC_TIPO, TIPO) VALUES ('VELHO', 'versão anterior', 'R')"));
            db.execute(QStringLiteral("INSERT INTO ORBQZ_CONPLA (CODTIPO, NUM_CONTABIL, DESC_CONTABIL) VALUES ('VELHO', '9', 'conta anterior')"));
        }
        QCOMPARE(chartOf(db), older);
        writeVersion(tabdef, 3); // an upgrade: the import replaces the chart
        inst.closeDb();
        const int delay = int(m_random.bounded(quint32(duration + 1)));
        killedMidway += runAndKill(import, delay);
        const Chart found = chartOf(inst.db());
        QVERIFY2(found == older || found == fresh,
                 qPrintable(QStringLiteral("killed after %1 ms: %2").arg(QString::number(delay), describe(found))));
        // The new version is recorded only with the new chart in place.
        if (versionInFile(tabdef) == 4)
            QVERIFY2(found == fresh, qPrintable(describe(found)));
    }
    qInfo("chart import: %d of %d kills before the end (a whole run takes %lld ms)", killedMidway, kImportKills, duration);
}

QTEST_GUILESS_MAIN(TestKillSafety)
#include "tst_killsafety.moc"
