// Times the in-memory table on a large expense-line table: load, filter, navigate, order, locate,
// post, and the data packet round trip. Usage: bench_dataset [ROWS] (default 500000).
#include "shell/datapacket.h"
#include "shell/dataset.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace orbqz;

namespace {

// Shared by report and main: each report shows the time since the previous report, or since the
// timer was started, and then restarts it.
QElapsedTimer timer;

void report(const char *what, qint64 rows)
{
    std::printf("%-44s %8lld ms  (%lld rows)\n", what, static_cast<long long>(timer.elapsed()), static_cast<long long>(rows));
    timer.restart();
}

} // namespace

int main(int argc, char **argv)
{
    // Without an argument 500000 rows are used; a non-numeric argument gives 0 from atoi, so no
    // rows load.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    Dataset ds({FieldDef::of(QStringLiteral("FICHA"), FieldKind::Int32), FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Int32),
                FieldDef::string(QStringLiteral("CODTIPO"), 5), FieldDef::string(QStringLiteral("BALCO_ORB"), 18),
                FieldDef::of(QStringLiteral("DOTAC"), FieldKind::Float), FieldDef::of(QStringLiteral("DATAE"), FieldKind::Date)});
    timer.start();
    for (int i = 0; i < rows; ++i)
        ds.appendStoredRow({i, i % 7, QString::number(100 + i % 120), QStringLiteral("3.3.90.%1").arg(i % 1000),
                            i * 1.25, QDate(2012, 1 + i % 12, 1 + i % 28)});
    report("load rows", rows);

    // EMPRESA is i % 7, so about one row in seven passes, less the rows whose CODTIPO is 205 (i %
    // 120 == 105).
    ds.setFilter(QStringLiteral("EMPRESA = '3' AND CODTIPO <> '205'"));
    ds.setFiltered(true);
    const int visible = ds.recordCount();
    report("filter on (EMPRESA = '3' AND ...)", visible);

    double sum = 0;
    for (ds.first(); !ds.eof(); ds.next())
        sum += ds.asFloat(QStringLiteral("DOTAC"));
    report("walk filtered rows, read a field by name", visible);

    QStringList terms;
    // One term for every 97th FICHA gives 5155 terms for the default 500000 rows.
    for (int i = 0; i < rows; i += 97)
        terms << QStringLiteral("FICHA = %1").arg(i);
    ds.setFilter(terms.join(QStringLiteral(" OR ")));
    report("filter of OR-ed equalities", terms.size());

    ds.setFilter(QString());
    report("filter off", ds.recordCount());
    ds.setOrderBy(QStringLiteral("BALCO_ORB"));
    report("order by a text field", ds.recordCount());

    ds.setOrderBy(QString());
    // The first row holding both values is FICHA 2999, since 2999 % 120 gives CODTIPO 219 and 2999
    // % 1000 gives 999.
    const bool found = ds.locate(QStringList{QStringLiteral("CODTIPO"), QStringLiteral("BALCO_ORB")},
                                 QVariantList{QStringLiteral("219"), QStringLiteral("3.3.90.999")});
    report("locate two fields", ds.recNo());

    ds.first();
    for (int i = 0; i < 2000; ++i) {
        ds.setValue(QStringLiteral("DOTAC"), 1.0);
        ds.post();
        ds.next();
    }
    report("2000 edits posted one by one", 2000);
    // From here on, the edits walk only the rows with EMPRESA 3.
    ds.setFilter(QStringLiteral("EMPRESA = 3"));
    ds.first();
    for (int i = 0; i < 2000; ++i) {
        ds.setValue(QStringLiteral("DOTAC"), 2.0);
        ds.post();
        ds.next();
    }
    report("2000 edits posted one by one, filtered", 2000);
    ds.mergeChangeLog();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    // The packet is written into a temporary directory and read back into a new, empty Dataset.
    ds.saveToFile(path);
    report("save data packet", ds.storedRowCount());
    Dataset loaded;
    loaded.loadFromFile(path);
    report("load data packet", loaded.storedRowCount());

    // Printing sum and found keeps the results of the walk and the locate in use.
    std::printf("(checks: sum %.2f, found %d)\n", sum, int(found));
    return 0;
}
