#include "generator/generator.h"

#include "generator/sections.h"
#include "generator/walker.h"
#include "shell/config.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/pathresolver.h"
#include "shell/transaction.h"
#include "shell/wholefile.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace orbqz {

QString courtWebHost(const Config &config)
{
    const QString host = config.value(QStringLiteral("Host_ORBQZ")).trimmed();
    return host.isEmpty() ? QStringLiteral("www.orbqz.gov.br") : host;
}

QString courtNamespaceUri(const Config &config)
{
    return QStringLiteral("http://") + courtWebHost(config) + QStringLiteral("/balanxaSchema");
}

QString cancelledMessage()
{
    return QStringLiteral("Geração do XML Cancelada!!!");
}

namespace {

QString directoryWithSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The output file in the folder; an older file of the same name in another case is the one replaced.
QString outputPath(const QString &folder)
{
    const QString existing = findFileNoCase(folder, QString::fromLatin1(kOutputFileName));
    return existing.isEmpty() ? directoryWithSlash(folder) + QString::fromLatin1(kOutputFileName) : existing;
}

Dataset loadTemplate(const PathResolver &paths)
{
    const QString directory = nativePath(paths.resolve(QStringLiteral("TD")));
    const QString path = findFileNoCase(directory, QString::fromLatin1(kTemplateFileName));
    if (path.isEmpty())
        throw Error(QStringLiteral("Modelo de contas do ORB/QZ %1 não encontrado em %2")
                        .arg(QString::fromLatin1(kTemplateFileName), directory));
    Dataset root;
    try {
        root.loadFromFile(path);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Modelo de contas do ORB/QZ ilegível: ") + e.text());
    }
    return root;
}

// While a run lasts, a confirmed cancel also stops the statement running at that moment: a statement
// over all accounts may take seconds, and the user should not wait for it. The watcher cancels the
// running statement every few tenths of a second until a checkpoint has taken the request.
class StatementCanceller {
public:
    // `fired` tells afterwards that a statement may have failed because the watcher cancelled it.
    StatementCanceller(Database &db, CancelFlag &cancel, std::atomic<bool> &fired)
        : m_thread([this, &db, &cancel, &fired] {
              std::unique_lock lock(m_mutex);
              while (!m_stop) {
                  if (cancel.load()) {
                      db.cancelRunningStatement();
                      fired = true;
                  }
                  m_wake.wait_for(lock, std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~StatementCanceller()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    StatementCanceller(const StatementCanceller &) = delete;
    StatementCanceller &operator=(const StatementCanceller &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// The one place where what ended a run becomes its outcome.
Outcome failedOutcome(const QString &what)
{
    Outcome failed;
    failed.kind = Outcome::Kind::Failed;
    failed.message = QStringLiteral("ERRO: ") + what;
    return failed;
}

// A run on the connection that `connect` gives; an error opening it is the run's failure too.
Outcome buildWith(const SectionTable &plan, const std::function<Database &()> &connect, const PathResolver &paths,
                  const GenerationRequest &request, const RunValues &run, ProgressObserver &progress, CancelFlag &cancel)
{
    Outcome outcome;
    std::atomic<bool> statementCancelled{false};
    try {
        Database &db = connect();
        Dataset root = loadTemplate(paths);
        // One transaction for the whole run, so that every figure comes from the same state of the
        // database and each statement is prepared once; it writes nothing, so leaving rolls it back.
        TransactionScope transaction(db);
        // Stopped before the transaction ends, so that the end is never the statement cancelled.
        StatementCanceller canceller(db, cancel, statementCancelled);
        TemplateWalker walker({db, run, progress, cancel,
                               directoryWithSlash(nativePath(paths.resolve(QStringLiteral("D")))),
                               courtNamespaceUri(paths.config()), QString::fromLatin1(kTemplateFileName), plan});
        TXMLSistemaType document;
        walker.walk(root, document);
        const QByteArray bytes = serializeDocument(document);
        // A cancel confirmed while the last account was computed still wins: nothing is written.
        if (takeCancelRequest(cancel)) {
            outcome.kind = Outcome::Kind::Cancelled;
            return outcome;
        }
        if (!QDir(request.outputFolder).exists())
            throw Error(QStringLiteral("Local onde o Arquivo será gerado Inexistente: %1").arg(request.outputFolder));
        const QString path = outputPath(request.outputFolder);
        writeWholeFile(path, bytes);
        outcome.kind = Outcome::Kind::Completed;
        outcome.filePath = path;
    } catch (const RunCancelled &) {
        outcome.kind = Outcome::Kind::Cancelled;
    } catch (const Error &e) {
        // A statement stopped by the cancel is the cancel, not a failure.
        if (statementCancelled && takeCancelRequest(cancel)) {
            outcome.kind = Outcome::Kind::Cancelled;
            return outcome;
        }
        return failedOutcome(e.text());
    } catch (const std::exception &e) {
        return failedOutcome(QString::fromLocal8Bit(e.what()));
    }
    return outcome;
}

} // namespace

Outcome buildDocument(Database &db, const PathResolver &paths, const GenerationRequest &request, const RunValues &run,
                      ProgressObserver &progress, CancelFlag &cancel)
{
    return buildDocumentWith(programSections(), db, paths, request, run, progress, cancel);
}

Outcome buildDocumentOnOwnConnection(const Config &config, const GenerationRequest &request, const RunValues &run,
                                     ProgressObserver &progress, CancelFlag &cancel)
{
    std::optional<Database> own;
    const auto connect = [&]() -> Database & {
        own.emplace(ConnectionSettings::fromConfig(config));
        own->open();
        return *own;
    };
    return buildWith(programSections(), connect, PathResolver(config), request, run, progress, cancel);
}

Outcome buildDocumentWith(const SectionTable &plan, Database &db, const PathResolver &paths,
                          const GenerationRequest &request, const RunValues &run, ProgressObserver &progress,
                          CancelFlag &cancel)
{
    return buildWith(plan, [&db]() -> Database & { return db; }, paths, request, run, progress, cancel);
}

void reportOutcome(const Outcome &outcome, Messages &messages)
{
    switch (outcome.kind) {
    case Outcome::Kind::Completed:
        messages.show(QStringLiteral("OK"), MessageIcon::Information, QStringLiteral("Arquivo XML Gerado com Sucesso!!!"));
        messages.show(QStringLiteral("OK"), MessageIcon::Information,
                      QStringLiteral("Antes da importação efetue a conferência das informações!!!"));
        break;
    case Outcome::Kind::Failed:
        messages.show(QStringLiteral("Atenção"), MessageIcon::Error, outcome.message);
        break;
    case Outcome::Kind::Cancelled:
        break;
    }
}

} // namespace orbqz
