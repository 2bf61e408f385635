// Times a classification window on a demo installation whose court chart is imported: opening it
// (entity list, court chart, every line into the grid) and the roles of one screenful of the grid
// (40 rows, every column: text, colours and the checks of the code cells), with the memory the
// process holds once the window is open and at its peak.
//
//   bench_classification --config DIR/Zepho.ini [--window despesa|restos-anteriores|restos-atual]
//                        [--rows 40] [--repeat 50] [--no-scroll] [--no-parts]
//
// Build the installation with `orbqz-cli demo --dir DIR --size large` and
// `orbqz-cli import-chart --config DIR/Zepho.ini --yes`.
#include "classification/chart.h"
#include "classification/classificationdata.h"
#include "classification/ui/UDespesa.h"
#include "classification/ui/UEmpenho.h"
#include "classification/ui/URestosEx.h"
#include "shell/config.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace orbqz;
using namespace orbqz::ui;

namespace {

QString argument(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Asks the model what the grid asks to paint the rows [first, first + rows).
void paintRoles(const DatasetTableModel &model, int first, int rows)
{
    static const int kRoles[] = {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole};
    const int end = std::min(first + rows, model.rowCount());
    for (int r = first; r < end; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            for (int role : kRoles)
                (void)model.data(model.index(r, c), role);
}

double millis(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// CPU time of the whole process (the embedded database engine's threads included), in ms: on a
// shared machine the wall time also counts the waits for a core.
double cpuMillis()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A line of /proc/self/status in MB ("VmRSS": now, "VmHWM": the peak).
double memoryMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

struct WindowKind {
    const char *name;
    ClassificationData::Set set;
};
const WindowKind kWindows[] = {{"despesa", ClassificationData::Set::Desdis},
                               {"restos-anteriores", ClassificationData::Set::Empenho},
                               {"restos-atual", ClassificationData::Set::RestosEx}};

std::unique_ptr<ClassificationWindow> makeWindow(const QString &name, ClassificationData &data, Messages &messages)
{
    if (name == QLatin1String("restos-anteriores"))
        return std::make_unique<TFrmEmpenho>(data, messages);
    if (name == QLatin1String("restos-atual"))
        return std::make_unique<TFrmRestosex>(data, messages);
    return std::make_unique<TFrmDespesa>(data, messages);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString configPath = argument(args, QStringLiteral("--config"), QString());
    const int rows = argument(args, QStringLiteral("--rows"), QStringLiteral("40")).toInt();
    const int repeat = std::max(1, argument(args, QStringLiteral("--repeat"), QStringLiteral("50")).toInt());
    const QString windowName = argument(args, QStringLiteral("--window"), QStringLiteral("despesa"));
    const WindowKind *kind = nullptr;
    for (const WindowKind &k : kWindows)
        if (windowName == QLatin1String(k.name))
            kind = &k;
    if (configPath.isEmpty() || !kind) {
        std::fprintf(stderr, "uso: bench_classification --config DIR/Zepho.ini [--window despesa|restos-anteriores|restos-atual]"
                             " [--rows 40] [--repeat 50]\n");
        return 2;
    }
    try {
        Database db(ConnectionSettings::fromConfig(Config::load(configPath)));
        db.open();
        RecordedMessages messages;
        ClassificationData data(db, messages);

        // The parts of an opening, each on its own (left out to see the memory of the window alone).
        if (!args.contains(QStringLiteral("--no-parts"))) {
            QElapsedTimer t;
            t.start();
            const QStringList entities = data.entityEntries();
            const double entityMs = millis(t);
            t.restart();
            const CourtChart chart = CourtChart::fetch(db);
            const double chartMs = millis(t);
            t.restart();
            qint64 cells = 0;
            {
                // The query alone, each value asked for once: what the database and its driver cost.
                QSqlQuery query(db.connection());
                query.setForwardOnly(true);
                query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
                query.exec(ClassificationData::query(kind->set));
                const int columns = query.record().count();
                while (query.next())
                    for (int c = 0; c < columns; ++c)
                        cells += query.value(c).isNull() ? 0 : 1;
            }
            const double queryMs = millis(t);
            t.restart();
            data.open(kind->set);
            const double linesMs = millis(t);
            data.close(kind->set);
            std::printf("parts: query alone %.1f ms (%lld values)\n", queryMs, cells);
            std::printf("parts: entity list %.1f ms (%lld), court chart %.1f ms (%d rows), lines %.1f ms\n", entityMs,
                        qlonglong(entities.size()), chartMs, chart.rowCount(), linesMs);
        }

        QElapsedTimer open;
        open.start();
        const double cpuBefore = cpuMillis();
        const std::unique_ptr<ClassificationWindow> window = makeWindow(windowName, data, messages);
        window->showWindow();
        const double openMs = millis(open);
        const double openCpuMs = cpuMillis() - cpuBefore;
        const DatasetTableModel &model = *window->model();
        std::printf("open %s: %d lines, %.1f ms wall, %.1f ms CPU (entity list, court chart, reference tables, lines)\n",
                    kind->name, model.rowCount(), openMs, openCpuMs);
        std::printf("memory with the window open: %.0f MB resident, peak %.0f MB\n", memoryMb("VmRSS:"),
                    memoryMb("VmHWM:"));

        // One screenful at the top (first paint: the chart filters are worked out on first use),
        // then screens spread over the whole grid.
        QElapsedTimer first;
        first.start();
        paintRoles(model, 0, rows);
        std::printf("first screen of %d rows: %.3f ms\n", rows, millis(first));
        std::vector<double> screens;
        for (int i = 0; i < repeat; ++i) {
            const int top = int(qint64(model.rowCount() - rows) * i / repeat);
            QElapsedTimer t;
            t.start();
            paintRoles(model, std::max(top, 0), rows);
            screens.push_back(millis(t));
        }
        std::sort(screens.begin(), screens.end());
        std::printf("screen of %d rows over %d places: median %.3f ms, worst %.3f ms\n", rows, repeat,
                    screens[screens.size() / 2], screens.back());

        if (args.contains(QStringLiteral("--no-scroll")))
            return 0;
        QElapsedTimer all;
        all.start();
        paintRoles(model, 0, model.rowCount());
        std::printf("every row once (scrolling end to end): %.1f ms\n", millis(all));
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.text()));
        return 1;
    }
    return 0;
}
