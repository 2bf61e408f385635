// Saves of several workstations on one Firebird server (a private one per test): a line held by
// another transaction, two writers of the same line, a server that goes away in the middle, and
// each failure told apart by the server's codes.
#include "shell/backgroundwrite.h"
#include "shell/dataset.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/firebirdfailure.h"
#include "shell/guardedupdate.h"
#include "shell/reconnect.h"
#include "shell/writesession.h"
#include "support/privateserver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

using namespace orbqz;
using orbqz::test::PrivateServer;
using namespace std::chrono_literals;

// Registers DatabaseFailure so it can serve as a QTest data column in failureOfCodes_data.
Q_DECLARE_METATYPE(orbqz::DatabaseFailure)

namespace {

// kTable and kKey are handed to every writeGuarded call; kCodeOf reads one line's COD_ORB by its
// FICHA.
const QString kTable = QStringLiteral("RECDIS");
const QStringList kKey{QStringLiteral("FICHA")};
const QString kCodeOf = QStringLiteral("SELECT COD_ORB FROM RECDIS WHERE FICHA = ?");

// What a workstation that opens the database now reads: committed values only.
QVariant committedCode(const PrivateServer &server, int ficha)
{
    // A new Database on each call keeps this read outside every transaction the test holds open.
    Database reader(server.settings());
    reader.open();
    return reader.select(kCodeOf, {ficha}).value(QStringLiteral("COD_ORB"));
}

// A court code to write into a line: the same line's old code never equals it.
LineUpdate newCode(int ficha, const QVariant &loaded, const QString &wanted)
{
    // The fields are given in order: key values, columns, loaded values, wanted values.
    return LineUpdate{{ficha}, {QStringLiteral("COD_ORB")}, {loaded}, {wanted}};
}

// "Ficha N" for the line at `index` of `updates`.
LineNamer fichaNames(const std::vector<LineUpdate> &updates)
{
    // The lambda holds updates by reference, so the vector must outlive the namer. at() throws on
    // an index outside it.
    return [&updates](int index) { return QStringLiteral("Ficha %1").arg(updates.at(std::size_t(index)).key.at(0).toInt()); };
}

// Runs a guarded write on a thread of its own, as a window does; `beforeLine` runs on that thread
// before each line.
struct WriteInBackground {
    WriteInBackground(WriteSession &session, const std::vector<LineUpdate> &updates,
                      std::function<void(int)> beforeLine = {})
        : write(session, [this, &updates, beforeLine](WriteSession &s) {
              // changed is set on the background thread; the test thread reads it only after
              // waitFor has returned true.
              changed = writeGuarded(s, kTable, kKey, updates, fichaNames(updates), [this, &beforeLine](int i) {
                  // line is set before each line is written, so the test thread can poll how far
                  // the save has got.
                  line = i;
                  if (beforeLine)
                      beforeLine(i);
              });
          })
    {
    }
    // The failure the write ended with; fails the test when it ended otherwise.
    DatabaseError failure()
    {
        try {
            // result() rethrows what the write ended with. A DatabaseError is returned as a value;
            // any other exception passes on to the caller.
            write.result();
        } catch (const DatabaseError &e) {
            return e;
        }
        return DatabaseError(QStringLiteral("the write ended without failure"));
    }
    std::vector<ChangedLine> changed;
    std::atomic<int> line{-1};
    // Members are built in declaration order, so write comes last: changed and line already exist
    // when its thread starts.
    BackgroundWrite write;
};

// Polls every 10 ms and returns true as soon as the condition holds, or false once more than limit
// has passed.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

class TestServerWrites : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failureOfCodes_data();
    void failureOfCodes();
    void lockWaitFromConfig_data();
    void lockWaitFromConfig();
    void lineUpdatesOfAChangeLog();
    void heldLineGivesUpAfterTheSetWait();
    void cancelEndsTheWaitAtOnce_data();
    void cancelEndsTheWaitAtOnce();
    void secondWriterOfTheSameLineIsRefused();
    void otherWorkstationEndsWhileWaiting_data();
    void otherWorkstationEndsWhileWaiting();
    void crossedSavesEndAsOneOfThem();
    void serverGoesAwayInTheMiddle_data();
    void serverGoesAwayInTheMiddle();

private:
    std::unique_ptr<PrivateServer> m_server;
    QList<int> m_fichas; // the first lines of RECDIS
    QVariantList m_codes; // their codes as loaded
    // Another workstation: the data module's connection, whose transaction holds what it updates.
    std::unique_ptr<Database> m_other;
    void holdLine(int ficha, const QString &column = QStringLiteral("COD_ORB"), const QString &value = QStringLiteral("OUTRO"));
};

void TestServerWrites::init()
{
    // These tests need no server, so init returns early and leaves m_server and m_other empty;
    // cleanup's resets then do nothing.
    const QByteArray test = QTest::currentTestFunction();
    if (test.startsWith("failureOf") || test.startsWith("lockWait") || test.startsWith("lineUpdates"))
        return;
    Dataset lines;
    try {
        // Starting the private server or opening a connection can throw Error. QFAIL then ends the
        // test with that error's text.
        m_server = std::make_unique<PrivateServer>();
        Database db(m_server->settings());
        db.open();
        // Three lines ordered by FICHA: the tests index m_fichas and m_codes from 0 to 2.
        lines = db.select(QStringLiteral("SELECT FIRST 3 FICHA, COD_ORB FROM RECDIS ORDER BY FICHA"));
        m_other = std::make_unique<Database>(m_server->settings());
        m_other->open();
    } catch (const Error &e) {
        QFAIL(qPrintable(e.text()));
    }
    QCOMPARE(lines.recordCount(), 3);
    m_fichas.clear();
    m_codes.clear();
    for (int r = 0; r < lines.storedRowCount(); ++r) {
        m_fichas << lines.storedValue(r, 0).toInt();
        m_codes << lines.storedValue(r, 1);
    }
}

void TestServerWrites::cleanup()
{
    // The other workstation's connection is dropped before the server it is attached to.
    m_other.reset();
    m_server.reset();
}

void TestServerWrites::holdLine(int ficha, const QString &column, const QString &value)
{
    // The transaction is left open, so the updated line stays held until the test calls commit or
    // rollback on m_other.
    m_other->startTransaction();
    m_other->execute(QStringLiteral("UPDATE RECDIS SET %1 = ? WHERE FICHA = ?").arg(column), {value, ficha});
}

void TestServerWrites::failureOfCodes_data()
{
    QTest::addColumn<QList<qlonglong>>("vector");
    QTest::addColumn<DatabaseFailure>("failure");
    // Firebird status vectors pair each isc_arg_gds with a code, each isc_arg_number with a number
    // and each isc_arg_string with a pointer, and end with isc_arg_end.
    const qlonglong gds = isc_arg_gds, number = isc_arg_number, end = isc_arg_end;
    // A deadlock followed by update_conflict is told apart as UpdateConflict, not Deadlock: codes
    // later in the chain decide.
    QTest::newRow("a conflict on a line, as the server words it")
        << QList<qlonglong>{gds, isc_deadlock, gds, isc_update_conflict, gds, isc_concurrent_transaction, number, 1234, end}
        << DatabaseFailure::UpdateConflict;
    QTest::newRow("a deadlock alone") << QList<qlonglong>{gds, isc_deadlock, end} << DatabaseFailure::Deadlock;
    QTest::newRow("lock conflict on a no-wait transaction")
        << QList<qlonglong>{gds, isc_lock_conflict, gds, isc_concurrent_transaction, number, 7, end} << DatabaseFailure::LockConflict;
    QTest::newRow("lock time-out") << QList<qlonglong>{gds, isc_lock_timeout, gds, isc_concurrent_transaction, number, 7, end}
                                   << DatabaseFailure::LockTimeout;
    QTest::newRow("cancelled") << QList<qlonglong>{gds, isc_cancelled, end} << DatabaseFailure::Cancelled;
    // Each of these network and shutdown codes counts as ConnectionLost.
    for (const qlonglong code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_att_shutdown, isc_shutdown,
                                 isc_lost_db_connection})
        QTest::newRow(qPrintable(QStringLiteral("connection lost: %1").arg(code)))
            << QList<qlonglong>{gds, code, end} << DatabaseFailure::ConnectionLost;
    // A lost connection anywhere in the vector outranks the conflict codes before it.
    QTest::newRow("lost in the middle of a conflict: the connection wins")
        << QList<qlonglong>{gds, isc_deadlock, gds, isc_update_conflict, gds, isc_net_read_err, end}
        << DatabaseFailure::ConnectionLost;
    // Codes after isc_arg_warning are not read as errors, so the deadlock there does not count.
    QTest::newRow("a warning after the error is no error")
        << QList<qlonglong>{gds, isc_random, isc_arg_string, 0, isc_arg_warning, isc_deadlock, end} << DatabaseFailure::Other;
    // The string argument's text, "DEADLOCK", is never read as a code.
    QTest::newRow("words are not codes: a constraint naming a deadlock")
        << QList<qlonglong>{gds, isc_foreign_key, isc_arg_string, 0, end} << DatabaseFailure::Other;
}

void TestServerWrites::failureOfCodes()
{
    QFETCH(QList<qlonglong>, vector);
    QFETCH(DatabaseFailure, failure);
    static const char text[] = "DEADLOCK";
    std::vector<ISC_STATUS> status;
    for (const qlonglong v : vector)
        status.push_back(v == 0 && !status.empty() && status.back() == isc_arg_string ? ISC_STATUS(text) : ISC_STATUS(v));
    QCOMPARE(failureOf(status.data()), failure);
}

void TestServerWrites::lockWaitFromConfig_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("seconds");
    // Absent gives 10 seconds. 25 and 3 (blanks trimmed) are taken, while zero, 3601, a decimal
    // comma and words all fall back to 10.
    QTest::newRow("absent") << "" << 10;
    QTest::newRow("set") << "DB_EsperaBloqueio=25" << 25;
    QTest::newRow("blanks around") << "DB_EsperaBloqueio= 3 " << 3;
    QTest::newRow("zero would mean no wait at all") << "DB_EsperaBloqueio=0" << 10;
    QTest::newRow("more than an hour") << "DB_EsperaBloqueio=3601" << 10;
    QTest::newRow("decimal comma") << "DB_EsperaBloqueio=2,5" << 10;
    QTest::newRow("not a number") << "DB_EsperaBloqueio=dez" << 10;
}

void TestServerWrites::lockWaitFromConfig()
{
    QFETCH(QString, line);
    QFETCH(int, seconds);
    const Config config = Config::fromText(QStringLiteral("[ZEPHO]\nAno=2024\n") + line + QStringLiteral("\n"));
    QCOMPARE(WriteSession::lockWaitFrom(config).count(), qint64(seconds));
}

// A window's edits become line updates: keyed by the original key, with the columns that changed
// among those written back, from the loaded value to the edited one.
void TestServerWrites::lineUpdatesOfAChangeLog()
{
    // The key column is marked as key; LEGIS is not written back, and EMPRESA is a lookup. Edits
    // to those last two must yield no update.
    FieldDef key = FieldDef::of(QStringLiteral("FICHA"), FieldKind::Int32, true);
    key.key = true;
    FieldDef shown = FieldDef::string(QStringLiteral("LEGIS"), 60);
    shown.writeBack = false;
    FieldDef looked = FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Int32);
    looked.lookup = true;
    Dataset data({key, FieldDef::string(QStringLiteral("GRUPO_ORB"), 5), FieldDef::string(QStringLiteral("COD_ORB"), 18), shown, looked});
    data.appendStoredRow({1, QStringLiteral("1"), QVariant(), QStringLiteral("Lei"), 0});
    data.appendStoredRow({2, QStringLiteral("2"), QStringLiteral("2.1"), QStringLiteral("Lei"), 0});
    data.appendStoredRow({3, QStringLiteral("3"), QStringLiteral("3.1"), QStringLiteral("Lei"), 0});
    QVERIFY(data.locate(QStringLiteral("FICHA"), 1));
    // The loaded value of row 1 is a null QVariant, and it is carried as such into loaded.
    data.setValue(QStringLiteral("COD_ORB"), QStringLiteral("1.9")); // from NULL
    data.setValue(QStringLiteral("LEGIS"), QStringLiteral("outra"));  // not written back
    data.setValue(QStringLiteral("EMPRESA"), 4);                      // looked up
    data.post();
    QVERIFY(data.locate(QStringLiteral("FICHA"), 2));
    // Setting the value it already had leaves row 2 out of the updates.
    data.setValue(QStringLiteral("COD_ORB"), QStringLiteral("2.1")); // the same value
    data.post();
    QVERIFY(data.locate(QStringLiteral("FICHA"), 3));
    data.setValue(QStringLiteral("GRUPO_ORB"), QVariant()); // to NULL
    // The update is found by the key the row was loaded with (3), and FICHA itself appears among
    // the changed columns.
    data.setValue(QStringLiteral("FICHA"), 30);            // found by the key it had
    data.post();

    QStringList keyColumns;
    const std::vector<LineUpdate> updates = lineUpdatesOf(data, &keyColumns);
    QCOMPARE(keyColumns, QStringList{QStringLiteral("FICHA")});
    QCOMPARE(int(updates.size()), 2);
    QCOMPARE(updates[0].key, QVariantList{1});
    QCOMPARE(updates[0].columns, QStringList{QStringLiteral("COD_ORB")});
    QCOMPARE(updates[0].loaded, QVariantList{QVariant()});
    QCOMPARE(updates[0].wanted, QVariantList{QStringLiteral("1.9")});
    QCOMPARE(updates[0].sourceRow, 0);
    QCOMPARE(updates[1].key, QVariantList{3});
    // The columns follow the dataset's field order, FICHA before GRUPO_ORB.
    QCOMPARE(updates[1].columns, (QStringList{QStringLiteral("FICHA"), QStringLiteral("GRUPO_ORB")}));
    QCOMPARE(updates[1].wanted, (QVariantList{30, QVariant()}));

    // An appended row makes lineUpdatesOf throw, and so does a dataset with no key column.
    data.append();
    data.setValue(QStringLiteral("FICHA"), 4);
    data.post();
    QVERIFY_THROWS_EXCEPTION(Error, lineUpdatesOf(data, &keyColumns));
    Dataset keyless({FieldDef::string(QStringLiteral("COD_ORB"), 18)});
    QVERIFY_THROWS_EXCEPTION(Error, lineUpdatesOf(keyless, &keyColumns));
}

void TestServerWrites::heldLineGivesUpAfterTheSetWait()
{
    holdLine(m_fichas[1]);
    // The second argument limits how long a held line is waited for.
    WriteSession session(m_server->settings(), 2s);
    const std::vector<LineUpdate> updates{newCode(m_fichas[0], m_codes[0], "9.9.1"), newCode(m_fichas[1], m_codes[1], "9.9.2")};
    QElapsedTimer timer;
    timer.start();
    try {
        writeGuarded(session, kTable, kKey, updates, fichaNames(updates));
        QFAIL("the held line was written");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.failure(), DatabaseFailure::LockTimeout);
        QVERIFY2(e.text().contains(QStringLiteral("Ficha %1").arg(m_fichas[1])), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("nada foi gravado")), qPrintable(e.text()));
    }
    // The server counts the wait in whole seconds.
    QVERIFY2(timer.elapsed() >= 1000 && timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    // Rolling back releases the hold, so the retry on the same session can get the line.
    m_other->rollback();
    QCOMPARE(committedCode(*m_server, m_fichas[0]), m_codes[0]);
    QCOMPARE(committedCode(*m_server, m_fichas[1]), m_codes[1]);
    // The session is ready for the next save.
    QVERIFY(writeGuarded(session, kTable, kKey, updates).empty());
    QCOMPARE(committedCode(*m_server, m_fichas[1]).toString(), QStringLiteral("9.9.2"));
}

void TestServerWrites::cancelEndsTheWaitAtOnce_data()
{
    QTest::addColumn<int>("afterMs");
    // The cancel comes either during the lock wait or as the save starts; both rows expect
    // Cancelled.
    QTest::newRow("while the held line is waited for") << 400;
    QTest::newRow("as the save starts") << 0;
}

void TestServerWrites::cancelEndsTheWaitAtOnce()
{
    QFETCH(int, afterMs);
    holdLine(m_fichas[1]);
    WriteSession session(m_server->settings(), 30s);
    const std::vector<LineUpdate> updates{newCode(m_fichas[0], m_codes[0], "9.9.1"), newCode(m_fichas[1], m_codes[1], "9.9.2")};
    WriteInBackground save(session, updates);
    QThread::msleep(afterMs);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    // The cancel comes from the test thread, and the write must end within a second although its
    // wait limit is 30 s.
    save.write.cancel();
    QVERIFY2(save.write.waitFor(2s), "the write did not end after the cancel");
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(sinceCancel.elapsed())));
    const DatabaseError e = save.failure();
    QCOMPARE(e.failure(), DatabaseFailure::Cancelled);
    QVERIFY2(e.text().contains(QStringLiteral("nada foi gravado")), qPrintable(e.text()));
    m_other->rollback();
    QCOMPARE(committedCode(*m_server, m_fichas[0]), m_codes[0]);
    QCOMPARE(committedCode(*m_server, m_fichas[1]), m_codes[1]);
}

void TestServerWrites::secondWriterOfTheSameLineIsRefused()
{
    // Two workstations loaded the same lines; the first saves line 1.
    WriteSession first(m_server->settings());
    // An empty result means no line was refused.
    QVERIFY(writeGuarded(first, kTable, kKey, {newCode(m_fichas[0], m_codes[0], "1.1.1")}).empty());

    // The second saves line 2 (free) and line 1 (changed since it loaded it), and a line gone since.
    WriteSession second(m_server->settings());
    // FICHA -7 matches no line, so it comes back marked gone.
    const std::vector<LineUpdate> updates{newCode(m_fichas[1], m_codes[1], "2.2.2"), newCode(m_fichas[0], m_codes[0], "2.2.1"),
                                          newCode(-7, QStringLiteral("x"), "2.2.3")};
    const std::vector<ChangedLine> changed = writeGuarded(second, kTable, kKey, updates);
    QCOMPARE(int(changed.size()), 2);
    QCOMPARE(changed[0].index, 1);
    QVERIFY(!changed[0].gone);
    QCOMPARE(changed[0].current, QVariantList{QStringLiteral("1.1.1")});
    QCOMPARE(changed[1].index, 2);
    QVERIFY(changed[1].gone);

    QCOMPARE(committedCode(*m_server, m_fichas[0]).toString(), QStringLiteral("1.1.1"));
    QCOMPARE(committedCode(*m_server, m_fichas[1]), m_codes[1]); // written before the refusal, rolled back
}

void TestServerWrites::otherWorkstationEndsWhileWaiting_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<bool>("saved");
    // Only the columns being written are compared. A commit to LEGIS therefore does not refuse the
    // save, and a rollback leaves the loaded value in place.
    QTest::newRow("commits the same column: refused, its value shown") << "COD_ORB" << true << false;
    QTest::newRow("commits another column: saved") << "LEGIS" << true << true;
    QTest::newRow("rolls back: saved") << "COD_ORB" << false << true;
}

void TestServerWrites::otherWorkstationEndsWhileWaiting()
{
    QFETCH(QString, column);
    QFETCH(bool, commit);
    QFETCH(bool, saved);
    holdLine(m_fichas[0], column, QStringLiteral("OUTRO"));
    WriteSession session(m_server->settings(), 20s);
    const std::vector<LineUpdate> updates{newCode(m_fichas[0], m_codes[0], "3.3.3")};
    WriteInBackground save(session, updates);
    // false means the write is still running, held up by m_other's open update.
    QVERIFY(!save.write.waitFor(500ms)); // waiting on the other workstation
    if (commit)
        m_other->commit();
    else
        m_other->rollback();
    QVERIFY2(save.write.waitFor(5s), "the write kept waiting");
    // Rethrows if the write failed; in every row here it is expected to end without an error.
    save.write.result();
    if (saved) {
        QVERIFY(save.changed.empty());
        QCOMPARE(committedCode(*m_server, m_fichas[0]).toString(), QStringLiteral("3.3.3"));
    } else {
        QCOMPARE(int(save.changed.size()), 1);
        QCOMPARE(save.changed[0].current, QVariantList{QStringLiteral("OUTRO")});
        QCOMPARE(committedCode(*m_server, m_fichas[0]).toString(), QStringLiteral("OUTRO"));
    }
}

// Two saves of the same two lines in opposite orders, at once: each has written its first line when
// it comes to the other's. The server looks for no deadlock among waits with a time limit, so the
// first to run out of time gives up. The database ends as after one of them, never half of each.
void TestServerWrites::crossedSavesEndAsOneOfThem()
{
    WriteSession a(m_server->settings(), 2s), b(m_server->settings(), 2s);
    const std::vector<LineUpdate> byA{newCode(m_fichas[0], m_codes[0], "A"), newCode(m_fichas[1], m_codes[1], "A")};
    const std::vector<LineUpdate> byB{newCode(m_fichas[1], m_codes[1], "B"), newCode(m_fichas[0], m_codes[0], "B")};
    std::atomic<int> atSecondLine{0};
    // Before its second line (index 1) each save counts itself in, and the first to arrive waits
    // up to 5 s for the other. Both have then written their first line before either tries its
    // second.
    const auto meet = [&atSecondLine](int line) {
        if (line == 1 && ++atSecondLine < 2)
            waitUntil([&atSecondLine] { return atSecondLine == 2; }, 5s);
    };
    WriteInBackground saveA(a, byA, meet), saveB(b, byB, meet);
    QVERIFY(saveA.write.waitFor(20s) && saveB.write.waitFor(20s));
    QCOMPARE(atSecondLine.load(), 2);
    int succeeded = 0;
    for (WriteInBackground *save : {&saveA, &saveB}) {
        try {
            save->write.result();
            // A save counts as succeeded only if it threw nothing and refused no line.
            succeeded += save->changed.empty() ? 1 : 0;
        } catch (const DatabaseError &e) {
            QVERIFY2(e.failure() == DatabaseFailure::Deadlock || e.failure() == DatabaseFailure::LockTimeout, qPrintable(e.text()));
        }
    }
    QVERIFY(succeeded <= 1);
    const QVariant first = committedCode(*m_server, m_fichas[0]);
    const QVariant second = committedCode(*m_server, m_fichas[1]);
    // Either both lines hold one save's value, or both keep their loaded codes.
    QVERIFY2(first == second || (first == m_codes[0] && second == m_codes[1]),
             qPrintable(first.toString() + QStringLiteral(" / ") + second.toString()));
    QCOMPARE(succeeded == 1, first != m_codes[0]);
}

void TestServerWrites::serverGoesAwayInTheMiddle_data()
{
    QTest::addColumn<bool>("dies");
    QTest::newRow("the database is shut down") << false;
    QTest::newRow("the server dies") << true;
}

void TestServerWrites::serverGoesAwayInTheMiddle()
{
    QFETCH(bool, dies);
    // The third line is held so that the save stops there, after writing the first two.
    holdLine(m_fichas[2]);
    WriteSession session(m_server->settings(), 30s);
    const std::vector<LineUpdate> updates{newCode(m_fichas[0], m_codes[0], "4.4.1"), newCode(m_fichas[1], m_codes[1], "4.4.2"),
                                          newCode(m_fichas[2], m_codes[2], "4.4.3")};
    Database watcher(m_server->settings()); // a workstation that does nothing meanwhile
    watcher.open();
    WriteInBackground save(session, updates);
    // Lines 1 and 2 are written, line 3 waits on the other workstation.
    QVERIFY(waitUntil([&save] { return save.line == 2; }, 10s));
    QVERIFY(!save.write.waitFor(300ms));
    if (dies)
        m_server->kill();
    else
        m_server->shutDownDatabase();
    QVERIFY2(save.write.waitFor(10s), "the write did not end with the server");
    const DatabaseError e = save.failure();
    // The message tells of the lost connection to the server and that nothing was saved.
    QCOMPARE(e.failure(), DatabaseFailure::ConnectionLost);
    QVERIFY2(e.text().contains(QStringLiteral("conexão com o servidor")) && e.text().contains(QStringLiteral("nada foi gravado")),
             qPrintable(e.text()));

    // With the server still away the next action says it cannot reconnect.
    try {
        // The session fails to begin while the server is still away, and its message says the
        // connection could not be restored.
        session.begin();
        QFAIL("began without a server");
    } catch (const DatabaseError &again) {
        QCOMPARE(again.failure(), DatabaseFailure::ConnectionLost);
        QVERIFY2(again.text().contains(QStringLiteral("não foi possível restabelecê-la")), qPrintable(again.text()));
    }
    try {
        // With no server to reach, reopenIfLost throws rather than returning.
        reopenIfLost(watcher);
        QFAIL("reopened without a server");
    } catch (const DatabaseError &again) {
        QCOMPARE(again.failure(), DatabaseFailure::ConnectionLost);
    }

    // Back again: nothing of the save was kept, and the connections carry on.
    if (dies)
        m_server->start();
    else
        m_server->bringDatabaseOnline();
    // true means the connection had been lost and was reopened; the second call finds it working
    // and returns false.
    QVERIFY(reopenIfLost(*m_other));
    QVERIFY(!reopenIfLost(*m_other));
    QCOMPARE(m_other->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE FICHA = ?"), {m_fichas[0]}), 1.0);
    reopenIfLost(watcher);
    QCOMPARE(watcher.scalar(QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE FICHA = ?"), {m_fichas[0]}), 1.0);
    // None of the three lines kept the save's values.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(committedCode(*m_server, m_fichas[i]), m_codes[i]);
    // The same session, reconnected, now saves the third line.
    QVERIFY(writeGuarded(session, kTable, kKey, {updates[2]}).empty());
    QCOMPARE(committedCode(*m_server, m_fichas[2]).toString(), QStringLiteral("4.4.3"));
}

QTEST_GUILESS_MAIN(TestServerWrites)
#include "tst_serverwrites.moc"
