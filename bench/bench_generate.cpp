// Times the generation of balanxacontas.xml on a demo installation: the consolidated entity (0) and
// one entity. The installation is built once into a kept directory and reused by later runs.
//
//   bench_generate [--size small|medium|large] [--dir DIR] [--bimester B]
//
// Default: the large demo in /tmp/orbqz-bench-large, the 3rd bimester.
#include "demo/demoinstallation.h"
#include "generator/generator.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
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
    QSqlQuery &query = db.run(QStringLiteral("SELECT MIN(EMPRESA) FROM TABEMPRESA WHERE EMPRESA > 0"));
    const int entity = query.next() ? query.value(0).toInt() : 1;
    query.finish();
    db.releaseStatement(QStringLiteral("SELECT MIN(EMPRESA) FROM TABEMPRESA WHERE EMPRESA > 0"));
    return entity;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString sizeName = argument(args, QStringLiteral("--size"), QStringLiteral("large"));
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
    const int bimester = argument(args, QStringLiteral("--bimester"), QStringLiteral("3")).toInt();
    if (bimester < 1 || bimester > 6) {
        std::fprintf(stderr, "bimestre de 1 a 6\n");
        return 2;
    }

    try {
        const QString configPath = QDir(directory).filePath(QStringLiteral("Zepho.ini"));
        if (!QFileInfo::exists(configPath)) {
            std::printf("building the %s demo installation in %s ...\n", qUtf8Printable(sizeName), qUtf8Printable(directory));
            std::fflush(stdout);
            QElapsedTimer build;
            build.start();
            demo::buildDemoInstallation(directory, options);
            std::printf("built in %.1f s\n", double(build.elapsed()) / 1000.0);
        } else {
            std::printf("reusing the installation in %s\n", qUtf8Printable(directory));
        }
        const Config config(configPath);
        const PathResolver paths(config);
        Database db(ConnectionSettings::fromConfig(config));
        db.open();
        const QString fiscalYear = QString::number(db.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")));
        const int entity = firstEntity(db);
        QTemporaryDir output;

        std::printf("%-10s %10s %10s %10s %10s %12s\n", "entity", "executed", "prepared", "rows", "wall s", "peak MB");
        for (const int chosen : {0, entity}) {
            const GenerationRequest request{chosen, bimester - 1, output.path()};
            const RunValues run = RunValues::forBimester(request.bimesterIndex, fiscalYear, chosen);
            CancelFlag cancel{false};
            ProgressObserver silent;
            const DatabaseStats before = db.stats();
            QElapsedTimer wall;
            wall.start();
            const Outcome outcome = buildDocument(db, paths, request, run, silent, cancel);
            const double seconds = double(wall.elapsed()) / 1000.0;
            if (outcome.kind != Outcome::Kind::Completed) {
                std::fprintf(stderr, "entity %d: %s\n", chosen, qUtf8Printable(outcome.message));
                return 1;
            }
            const DatabaseStats &after = db.stats();
            std::printf("%-10d %10lld %10lld %10lld %10.2f %12.1f\n", chosen,
                        after.statementsExecuted - before.statementsExecuted,
                        after.statementsPrepared - before.statementsPrepared, after.rowsFetched - before.rowsFetched,
                        seconds, peakMegabytes());
            std::fflush(stdout);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.text()));
        return 1;
    }
    return 0;
}
