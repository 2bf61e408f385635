// A statement running on a connection is cancelled from another thread at once, and the connection
// stays usable afterwards.
#include "shell/database.h"
#include "shell/error.h"
#include "support/testinstallation.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

using namespace orbqz;
using orbqz::test::TestInstallation;

namespace {

// Many seconds of work for the engine and a single row at the end.
const QString kLongStatement = QStringLiteral(
    "SELECT COUNT(*) FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B CROSS JOIN RDB$FIELDS C CROSS JOIN RDB$FIELDS D");

} // namespace

class TestStatementCancel : public QObject {
    Q_OBJECT
private slots:
    void runningStatementStopsWithinASecond();
    void cancelWithNothingRunningLeavesTheConnectionUsable();
};

void TestStatementCancel::runningStatementStopsWithinASecond()
{
    TestInstallation installation;
    Database db(installation.settings());
    db.open();
    db.startTransaction();
    QElapsedTimer sinceCancel;
    // The canceller sleeps 300 ms so that the cancel arrives while the long count is already
    // running. It starts the timer just before cancelling, so the elapsed time runs from the
    // cancel request onwards.
    std::thread canceller([&db, &sinceCancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sinceCancel.start();
        db.cancelRunningStatement();
    });
    // This stays false if scalar returns normally, meaning the cross join finished before the
    // cancel took effect.
    bool failed = false;
    try {
        db.scalar(kLongStatement);
    } catch (const DatabaseError &) {
        failed = true;
    }
    // The join comes before sinceCancel is read, so the thread's start() has surely happened and
    // the timer is not read while the other thread writes it.
    canceller.join();
    QVERIFY2(failed, "the statement ran to its end");
    // The time from the cancel to the point after the join must stay under 1000 ms. The failure
    // message prints the measured milliseconds.
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(sinceCancel.elapsed())));
    // The transaction is ended and a trivial query runs, to show the cancelled connection still
    // answers.
    db.rollback();
    QCOMPARE(db.scalar(QStringLiteral("SELECT 7 FROM RDB$DATABASE")), 7.0);
}

void TestStatementCancel::cancelWithNothingRunningLeavesTheConnectionUsable()
{
    TestInstallation installation;
    Database db(installation.settings());
    db.open();
    // The cancel is sent with no statement and no transaction open. The transaction and query
    // after it must still work.
    db.cancelRunningStatement();
    db.startTransaction();
    QCOMPARE(db.scalar(QStringLiteral("SELECT 7 FROM RDB$DATABASE")), 7.0);
    db.rollback();
}

QTEST_GUILESS_MAIN(TestStatementCancel)
#include "tst_statementcancel.moc"
