#pragma once
#include "generator/generator.h"
#include "shell/config.h"
#include "shell/progress.h"

#include <QObject>
#include <QString>

#include <optional>

class QThread;

namespace orbqz {

class Database;
class GenerationWorker;
class Messages;

// One run of the generator, with no widget: what the generator window and `orbqz-cli generate` both
// drive. The steps before the run on the caller's connection, the build, the cancel question and
// the outcome's messages, all through `messages`.
//
// The command line: prepare(), then build() on its own thread and connection.
// The window: prepare(), then start(): the build goes to a worker thread with a connection of its
// own, its progress comes back as the signals below (levels 1 to 4), and the run is locked until it
// completes; askCancel() asks, and a Yes sets the cancel request and unlocks at once while the run
// stops at its next checkpoint or within the statement running then. A failed run stays locked until
// a cancel is confirmed. finished() follows the outcome's messages.
class GenerationRun : public QObject {
    Q_OBJECT
public:
    using Kind = Outcome::Kind;

    GenerationRun(const Config &config, Messages &messages, CancelFlag &cancelRequest, QObject *parent = nullptr);
    // A run still going is cancelled and waited for.
    ~GenerationRun() override;
    void cancelAndWait();

    // A cancelled run may still be on its way to its next checkpoint: it stops first (locked
    // meanwhile). Then the cancel request is cleared for the next run.
    void settlePreviousRun();
    // The steps before a run on `db` (checkBeforeRun), their messages shown; a Ready result's run
    // values are kept for the build. Throws Error for a database failure.
    PreRunResult prepare(Database &db, const GenerationRequest &request);
    // The prepared run, here on `db`.
    Outcome build(Database &db, ProgressObserver &progress);
    // The prepared run on a worker thread with a connection of its own.
    void start();

    bool locked() const { return m_locked; }
    bool active() const { return m_thread != nullptr; } // the worker is still working, maybe stopping
    std::optional<Kind> lastOutcome() const { return m_lastOutcome; }

    // "Deseja realmente cancelar a Geração do XML?"; the run holds meanwhile. True for Yes.
    bool askCancel();
    // Blocks (letting events run) until the worker has stopped, its last reports delivered.
    void waitForRun();
    // The next run holds at its first event point until released (the cancel question releases it
    // too): lets a test look at a run in progress.
    void holdNextRunAtStart() { m_holdNextRun = true; }
    void releaseRun();

signals:
    void lockedChanged(bool locked);
    void labelChanged(int level, const QString &text);
    void rangeChanged(int level, int maximum);
    void valueChanged(int level, int value);
    void advanced(int level);
    void finished();

private:
    void setLocked(bool locked);
    void onWorkerFinished(int outcome, const QString &errorText);
    void finishRun(Kind outcome, const QString &errorText);

    const Config &m_config;
    Messages &m_messages;
    CancelFlag &m_cancelRequest;
    GenerationRequest m_request;
    RunValues m_run;
    bool m_locked = false;
    QThread *m_thread = nullptr;
    GenerationWorker *m_worker = nullptr;
    bool m_asking = false;
    bool m_holdNextRun = false;
    struct Pending {
        Kind outcome;
        QString errorText;
    };
    std::optional<Pending> m_pendingFinish; // a run that ended while the cancel question was open
    std::optional<Kind> m_lastOutcome;
};

} // namespace orbqz
