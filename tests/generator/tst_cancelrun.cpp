// "Cancelar" during a run on the medium demo: the run stops within a second of the request, whatever
// statement the server is running then, and the older file stays as it was.
#include "generatorfixture.h"

#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

class TestCancelRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelStopsTheRunWithinASecond_data();
    void cancelStopsTheRunWithinASecond();

private:
    std::unique_ptr<TestInstallation> m_medium;
    std::unique_ptr<QTemporaryDir> m_out;
    qint64 m_wholeRunMs = 0;
};

void TestCancelRun::initTestCase()
{
    m_medium = std::make_unique<TestInstallation>(TestInstallation::Content::MediumDemo);
    m_out = std::make_unique<QTemporaryDir>();
    // Whole runs first: they write the file that the cancelled runs must leave alone, and tell how
    // long a run lasts on this machine (the second, with the caches warm as later runs have them).
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        const Run run = generate(*m_medium, m_out->path(), 0, 3);
        m_wholeRunMs = clock.elapsed();
        QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    }
}

void TestCancelRun::cancelStopsTheRunWithinASecond_data()
{
    QTest::addColumn<int>("percent");
    // Early in the run, in the middle and near its end.
    for (int percent : {10, 50, 85})
        QTest::addRow("at %d%% of a run", percent) << percent;
}

void TestCancelRun::cancelStopsTheRunWithinASecond()
{
    QFETCH(int, percent);
    const QString output = QDir(m_out->path()).filePath(QStringLiteral("balanxacontas.xml"));

    // A run may go faster than the measured one (warm caches, an idle machine) and end before the
    // request, or take it after its last checkpoint, while it writes the file: then the request
    // comes again earlier. A run that never obeys runs out of tries.
    qint64 delayMs = m_wholeRunMs * percent / 100;
    for (int attempt = 0; attempt < 6; ++attempt, delayMs /= 2) {
        const QByteArray before = fileBytes(output); // the last completed run's
        QVERIFY(!before.isEmpty());
        CancelFlag cancel{false};
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> requestedAt{-1};
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            requestedAt = clock.elapsed();
            cancel = true;
        });
        const Run run = generate(*m_medium, m_out->path(), 0, 3, &cancel);
        const qint64 endedAt = clock.elapsed();
        user.join();
        if (run.outcome.kind == Outcome::Kind::Completed)
            continue;

        QCOMPARE(run.outcome.kind, Outcome::Kind::Cancelled);
        QVERIFY2(endedAt - requestedAt < 1000,
                 qPrintable(QStringLiteral("the run ended %1 ms after the request").arg(endedAt - requestedAt)));
        QCOMPARE(fileBytes(output), before);
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("balanxacontas.xml")});
        return;
    }
    QFAIL("no run was cancelled, however early the request came");
}

QTEST_GUILESS_MAIN(TestCancelRun)
#include "tst_cancelrun.moc"
