#include "generator/generationrun.h"

#include "shell/messages.h"
#include "shell/pathresolver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace orbqz {

// The run's side on the worker thread: progress goes out as queued signals; while the cancel
// question is open the run holds at its next event point, as it would if it shared the thread.
class GenerationWorker : public QObject, public ProgressObserver {
    Q_OBJECT
public:
    using QObject::QObject;

    void setLabel(int level, const QString &text) override { emit labelChanged(level, text); }
    void setRange(int level, int maximum) override { emit rangeChanged(level, maximum); }
    void setValue(int level, int value) override { emit valueChanged(level, value); }
    void advance(int level) override { emit advanced(level); }
    void breathe() override
    {
        QMutexLocker lock(&m_mutex);
        while (m_paused)
            m_resumed.wait(&m_mutex);
    }

    void pause()
    {
        QMutexLocker lock(&m_mutex);
        m_paused = true;
    }
    void resume()
    {
        QMutexLocker lock(&m_mutex);
        m_paused = false;
        m_resumed.wakeAll();
    }

signals:
    void labelChanged(int level, const QString &text);
    void rangeChanged(int level, int maximum);
    void valueChanged(int level, int value);
    void advanced(int level);
    void finished(int outcome, const QString &errorText);

private:
    QMutex m_mutex;
    QWaitCondition m_resumed;
    bool m_paused = false;
};

GenerationRun::GenerationRun(const Config &config, Messages &messages, CancelFlag &cancelRequest, QObject *parent)
    : QObject(parent), m_config(config), m_messages(messages), m_cancelRequest(cancelRequest)
{
}

GenerationRun::~GenerationRun()
{
    cancelAndWait();
}

void GenerationRun::cancelAndWait()
{
    if (active()) {
        m_cancelRequest = true;
        waitForRun();
    }
}

void GenerationRun::setLocked(bool on)
{
    m_locked = on;
    emit lockedChanged(on);
}

void GenerationRun::settlePreviousRun()
{
    if (active()) {
        setLocked(true);
        waitForRun();
        setLocked(false);
    }
    m_cancelRequest = false;
}

PreRunResult GenerationRun::prepare(Database &db, const GenerationRequest &request)
{
    PreRunResult pre = checkBeforeRun(db, PathResolver(m_config), request, m_messages);
    if (pre.status == PreRunResult::Status::Ready) {
        m_request = request;
        m_run = pre.run;
    }
    return pre;
}

Outcome GenerationRun::build(Database &db, ProgressObserver &progress)
{
    return buildDocument(db, PathResolver(m_config), m_request, m_run, progress, m_cancelRequest);
}

void GenerationRun::start()
{
    m_lastOutcome.reset();
    setLocked(true);

    m_worker = new GenerationWorker;
    connect(m_worker, &GenerationWorker::labelChanged, this, &GenerationRun::labelChanged, Qt::QueuedConnection);
    connect(m_worker, &GenerationWorker::rangeChanged, this, &GenerationRun::rangeChanged, Qt::QueuedConnection);
    connect(m_worker, &GenerationWorker::valueChanged, this, &GenerationRun::valueChanged, Qt::QueuedConnection);
    connect(m_worker, &GenerationWorker::advanced, this, &GenerationRun::advanced, Qt::QueuedConnection);
    connect(m_worker, &GenerationWorker::finished, this, &GenerationRun::onWorkerFinished, Qt::QueuedConnection);

    if (m_holdNextRun) {
        m_holdNextRun = false;
        m_worker->pause();
    }
    GenerationWorker *worker = m_worker;
    CancelFlag *cancel = &m_cancelRequest;
    const Config config = m_config;
    const GenerationRequest request = m_request;
    const RunValues run = m_run;
    m_thread = QThread::create([worker, cancel, config, request, run] {
        const Outcome outcome = buildDocumentOnOwnConnection(config, request, run, *worker, *cancel);
        emit worker->finished(int(outcome.kind), outcome.message);
    });
    m_thread->setObjectName(QStringLiteral("GeracaoXML"));
    m_thread->start();
}

void GenerationRun::onWorkerFinished(int outcome, const QString &errorText)
{
    // The worker has returned; its thread ends right after.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    delete m_worker;
    m_worker = nullptr;
    const auto mine = static_cast<Kind>(outcome);
    if (m_asking) {
        m_pendingFinish = Pending{mine, errorText};
        return;
    }
    finishRun(mine, errorText);
}

void GenerationRun::finishRun(Kind outcome, const QString &errorText)
{
    m_lastOutcome = outcome;
    // A failed run stays locked until the user confirms a cancel; a cancelled one was unlocked by
    // the cancel action, which has said so.
    if (outcome == Kind::Completed)
        setLocked(false);
    if (outcome != Kind::Failed)
        m_cancelRequest = false;
    Outcome report;
    report.kind = outcome;
    report.message = errorText;
    reportOutcome(report, m_messages);
    emit finished();
}

void GenerationRun::releaseRun()
{
    if (m_worker)
        m_worker->resume();
}

void GenerationRun::waitForRun()
{
    if (!m_thread)
        return;
    releaseRun();
    // The run needs nothing from this thread once released, so waiting cannot deadlock; the
    // screen keeps being drawn meanwhile. This also works while the application is quitting,
    // when no new event loop would run.
    while (!m_thread->wait(QDeadlineTimer(50)))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The run's last progress and its outcome are queued for this object: take them now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool GenerationRun::askCancel()
{
    m_asking = true;
    if (m_worker)
        m_worker->pause();
    const bool yes = m_messages.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja realmente cancelar a Geração do XML?"));
    if (yes)
        m_cancelRequest = true;
    if (m_worker)
        m_worker->resume();
    m_asking = false;

    if (m_pendingFinish && m_pendingFinish->outcome == Kind::Completed) {
        // The run wrote its file before the answer could stop it: say what really happened.
        const Pending pending = *m_pendingFinish;
        m_pendingFinish.reset();
        m_cancelRequest = false;
        finishRun(pending.outcome, pending.errorText);
        return false;
    }
    if (yes) {
        setLocked(false);
        m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, cancelledMessage());
    }
    if (m_pendingFinish) {
        const Pending pending = *m_pendingFinish;
        m_pendingFinish.reset();
        finishRun(pending.outcome, pending.errorText);
    }
    return yes;
}

} // namespace orbqz

#include "generationrun.moc"
