// Times the generation of balanxacontas.xml on a demo installation: the consolidated entity (0) and
// one entity. The installation is built once into a kept directory and reused by later runs.
//
//   bench_generate [--size small|medium|large] [--dir DIR] [--bimester B[,B...]] [--compare] [--keys-only]
//                  [--by-section]
//
// Default: the large demo in /tmp/orbqz-bench-large, the 3rd bimester.
// --compare  also runs the reference plan (one statement per account and month) in the same read
//            transaction, checks that both files are byte-identical and prints the ratio of times.
// --keys-only runs on a copy of the installation whose database keeps its primary and foreign keys
//            only (directory DIR-keys): a suite database has indexes that we do not choose.
// --by-section also times each section alone (a plan with only its handler, less the run without
//            any handler), to show where a run's time goes.
// Before the runs it times one scan of every large table the sections read.
#include "demo/demoinstallation.h"
#include "generator/generator.h"
#include "generator/reference/referenceplan.h"
#include "generator/sections.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

using namespace orbqz;

namespace {

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString argument(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

int firstEntity(Database &db)
{
    const int entity = int(db.scalar(QStringLiteral("SELECT MIN(EMPRESA) FROM TABEMPRESA WHERE EMPRESA > 0")));
    return entity > 0 ? entity : 1;
}

// One pass over each large table the sections read: the floor under any plan.
double scanSeconds(Database &db)
{
    static const char *const scans[] = {
        "SELECT COUNT(*), SUM(VAREC) FROM RECEIT", "SELECT COUNT(*), SUM(VADEM) FROM DESPES",
        "SELECT COUNT(*), SUM(VALOR) FROM DESLIQ", "SELECT COUNT(*), SUM(VAPAG) FROM DESPAG",
        "SELECT COUNT(*), SUM(CREDI) FROM CONDIA", "SELECT COUNT(*), SUM(VADEM) FROM DESSUB",
    };
    QElapsedTimer wall;
    wall.start();
    for (const char *scan : scans)
        db.scalar(QString::fromLatin1(scan));
    return double(wall.elapsed()) / 1000.0;
}

// A copy of the installation in `target` whose database has no index of ours: the primary and
// foreign keys stay, every IX_ index goes.
void makeKeysOnlyCopy(const QString &source, const QString &target)
{
    std::filesystem::copy(source.toStdString(), target.toStdString(), std::filesystem::copy_options::recursive);
    const QString configPath = QDir(target).filePath(QStringLiteral("Zepho.ini"));
    QFile ini(configPath);
    if (!ini.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read ") + configPath);
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    text.replace(QDir(source).absolutePath() + QLatin1Char('/'), QDir(target).absolutePath() + QLatin1Char('/'));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(text.toUtf8()) < 0)
        throw Error(QStringLiteral("cannot write ") + configPath);
    ini.close();
    Database db(ConnectionSettings::fromConfig(Config(configPath)));
    db.open();
    Dataset names = db.select(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) AS NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IX_'"));
    for (names.first(); !names.eof(); names.next())
        db.execute(QStringLiteral("DROP INDEX ") + names.asString(QStringLiteral("NAME")));
    std::printf("dropped %d indexes\n", names.recordCount());
}

struct Timed {
    double seconds = 0;
    qint64 statements = 0;
    QByteArray bytes;
};

Timed timedRun(Database &db, const PathResolver &paths, const SectionTable &plan, const GenerationRequest &request,
               const RunValues &run)
{
    CancelFlag cancel{false};
    ProgressObserver silent;
    const qint64 before = db.stats().statementsExecuted;
    QElapsedTimer wall;
    wall.start();
    const Outcome outcome = buildDocumentWith(plan, db, paths, request, run, silent, cancel);
    Timed timed;
    timed.seconds = double(wall.elapsed()) / 1000.0;
    timed.statements = db.stats().statementsExecuted - before;
    if (outcome.kind != Outcome::Kind::Completed)
        throw Error(QStringLiteral("entity %1: %2").arg(request.entityCode).arg(outcome.message));
    QFile file(outcome.filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read ") + outcome.filePath);
    timed.bytes = file.readAll();
    return timed;
}

// The time and statements of each section of the program's plan: a run with that handler alone,
// less a run without any handler (the template walk and the file).
void printBySection(Database &db, const PathResolver &paths, const GenerationRequest &request, const RunValues &run)
{
    TransactionScope transaction(db);
    const Timed bare = timedRun(db, paths, SectionTable{}, request, run);
    for (const SectionEntry &entry : programSections()) {
        const Timed alone = timedRun(db, paths, SectionTable{entry}, request, run);
        // Padded in characters: printf pads in bytes, and the names have accents.
        std::printf("  %s %8.2f s %6lld statements\n", qUtf8Printable(entry.cadastro.leftJustified(34)),
                    alone.seconds - bare.seconds,
                    alone.statements - bare.statements);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString sizeName = argument(args, QStringLiteral("--size"), QStringLiteral("large"));
    const bool compare = args.contains(QStringLiteral("--compare"));
    const bool keysOnly = args.contains(QStringLiteral("--keys-only"));
    const bool bySection = args.contains(QStringLiteral("--by-section"));
    demo::DemoOptions options;
    if (sizeName == QLatin1String("small"))
        options.size = demo::DemoSize::Small;
    else if (sizeName == QLatin1String("medium"))
        options.size = demo::DemoSize::Medium;
    else if (sizeName == QLatin1String("large"))
        options.size = demo::DemoSize::Large;
    else {
        std::fprintf(stderr, "tamanho desconhecido: %s (small, medium ou large)\n", qUtf8Printable(sizeName));
        return 2;
    }
    const QString directory = argument(args, QStringLiteral("--dir"), QStringLiteral("/tmp/orbqz-bench-") + sizeName);
    QList<int> bimesters;
    for (const QString &text : argument(args, QStringLiteral("--bimester"), QStringLiteral("3")).split(QLatin1Char(','))) {
        const int bimester = text.toInt();
        if (bimester < 1 || bimester > 6) {
            std::fprintf(stderr, "bimestre de 1 a 6\n");
            return 2;
        }
        bimesters << bimester;
    }

    try {
        if (!QFileInfo::exists(QDir(directory).filePath(QStringLiteral("Zepho.ini")))) {
            std::printf("building the %s demo installation in %s ...\n", qUtf8Printable(sizeName), qUtf8Printable(directory));
            std::fflush(stdout);
            QElapsedTimer build;
            build.start();
            demo::buildDemoInstallation(directory, options);
            std::printf("built in %.1f s\n", double(build.elapsed()) / 1000.0);
        }
        QString installation = directory;
        if (keysOnly) {
            installation = directory + QStringLiteral("-keys");
            if (!QFileInfo::exists(QDir(installation).filePath(QStringLiteral("Zepho.ini")))) {
                std::printf("copying %s to %s without its indexes ...\n", qUtf8Printable(directory), qUtf8Printable(installation));
                std::fflush(stdout);
                makeKeysOnlyCopy(directory, installation);
            }
        }
        std::printf("installation %s\n", qUtf8Printable(installation));
        const Config config(QDir(installation).filePath(QStringLiteral("Zepho.ini")));
        const PathResolver paths(config);
        Database db(ConnectionSettings::fromConfig(config));
        db.open();
        const QString fiscalYear = QString::number(db.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")));
        const int entity = firstEntity(db);
        std::printf("one scan of RECEIT, DESPES, DESLIQ, DESPAG, CONDIA, DESSUB: %.2f s\n", scanSeconds(db));
        QTemporaryDir programOutput;
        QTemporaryDir referenceOutput;

        std::printf("%-4s %-6s %10s %8s %10s %8s %7s %10s %8s\n", "bim", "entity", "statements", "plan s",
                    "reference", "ref s", "ratio", "file", "peak MB");
        bool allIdentical = true;
        for (const int bimester : bimesters) {
            for (const int chosen : {0, entity}) {
                const RunValues run = RunValues::forBimester(bimester - 1, fiscalYear, chosen);
                Timed program;
                Timed ref;
                {
                    TransactionScope transaction(db); // both plans read the same state of the database
                    program = timedRun(db, paths, programSections(), {chosen, bimester - 1, programOutput.path()}, run);
                    if (compare)
                        ref = timedRun(db, paths, reference::referenceSections(), {chosen, bimester - 1, referenceOutput.path()}, run);
                }
                const bool identical = !compare || program.bytes == ref.bytes;
                allIdentical = allIdentical && identical;
                std::printf("%-4d %-6d %10lld %8.2f %10lld %8.2f %7.1f %10s %8.1f\n", bimester, chosen, program.statements,
                            program.seconds, ref.statements, ref.seconds, compare ? ref.seconds / program.seconds : 0.0,
                            !compare ? "-" : identical ? "identical" : "DIFFERENT", peakMegabytes());
                std::fflush(stdout);
                if (bySection)
                    printBySection(db, paths, {chosen, bimester - 1, programOutput.path()}, run);
            }
        }
        return allIdentical ? 0 : 1;
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
