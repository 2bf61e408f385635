// orbqz-cli generate: the court's file, headless.
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "cli/terminalprogress.h"
#include "generator/generationrun.h"
#include "shell/database.h"
#include "shell/entities.h"
#include "shell/error.h"
#include "shell/firebirdclient.h"
#include "shell/messages.h"

#include <QDir>
#include <QElapsedTimer>

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/resource.h>

using namespace orbqz;
using namespace orbqz::cli;

namespace {

// Shared between the signal handler and the run; the handler only stores into it, and the run and
// the shutdown callback read it.
CancelFlag g_cancel{false};

// Ctrl-C (or a SIGTERM) asks the run to stop at its next checkpoint, as the window's "Cancelar"
// does: the older file stays as it was.
extern "C" void requestCancel(int)
{
    g_cancel.store(true);
}

// The embedded database engine answers a Ctrl-C or a SIGTERM by shutting itself down, which cuts the
// run's connection under a statement. It asks first, from a thread of its own, and the answer is no:
// our handler has taken the signal as the cancel. The two handlers run on the same signal in no set
// order, so ours is waited for a moment.
extern "C" int refuseShutdownOnInterrupt(const int reason, const int, void *)
{
    // Only a shutdown caused by a signal is weighed; for any other reason the callback answers 0.
    if (reason != fb_shutrsn_signal)
        return 0;
    // The loop polls every millisecond for at most about 200 ms. Example: if our handler sets the
    // flag after 3 ms, the loop stops and returns 1; if the flag never comes, it returns 0.
    for (int waited = 0; waited < 200 && !g_cancel.load(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_cancel.load() ? 1 : 0;
}

void printStats(const Database &db, qint64 wallMs)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const DatabaseStats &s = db.stats();
    out(QStringLiteral("comandos executados: %1").arg(s.statementsExecuted));
    out(QStringLiteral("comandos preparados: %1").arg(s.statementsPrepared));
    out(QStringLiteral("linhas lidas: %1").arg(s.rowsFetched));
    out(QStringLiteral("tempo: %1 s").arg(double(wallMs) / 1000.0, 0, 'f', 2));
    // On Linux getrusage reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes.
    out(QStringLiteral("memória máxima: %1 MB").arg(double(usage.ru_maxrss) / 1024.0, 0, 'f', 1));
}

bool parseInt(const std::optional<QString> &text, int &value)
{
    if (!text)
        return false;
    bool ok = false;
    // The text is trimmed first, so " 3 " is read as 3. An absent option returns false, which the
    // callers treat as missing input.
    value = text->trimmed().toInt(&ok);
    return ok;
}

} // namespace

void holdInterruptsForGenerate()
{
    // The static local runs its initializer once, so calling this again installs nothing more.
    static const bool held = [] {
        struct sigaction action {};
        action.sa_handler = requestCancel;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls cut by the signal resume instead of failing, so the run
        // goes on to its next checkpoint.
        action.sa_flags = SA_RESTART;
        ISC_STATUS_ARRAY status{};
        // The engine callback is registered before the signal handlers are installed.
        fb_shutdown_callback(status, refuseShutdownOnInterrupt, fb_shut_confirmation, nullptr);
        return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
    }();
    static_cast<void>(held);
}

int runGenerateCommand(const QStringList &args)
{
    holdInterruptsForGenerate();
    const Options options(args,
                          {QStringLiteral("--config"), QStringLiteral("--entity"), QStringLiteral("--bimester"),
                           QStringLiteral("--out")},
                          {QStringLiteral("--help"), QStringLiteral("--stats")});
    if (options.flag(QStringLiteral("--help"))) {
        out(QStringLiteral(
            "uso: orbqz-cli generate --entity N --bimester B --out PASTA [--stats] [--config ARQUIVO]\n"
            "Gera balanxacontas.xml na PASTA para a entidade N (0: todas) e o bimestre B (1 a 6).\n"
            "Antes verifica a classificação (Empenhos de Restos à Pagar, Fichas da Saúde e da Educação).\n"
            "--stats mostra no fim os comandos executados e preparados, as linhas lidas, o tempo e a memória máxima.\n"
            "Ctrl-C cancela a geração (um arquivo anterior fica como estava).\n"
            "Saída: 0 arquivo gerado; 1 falha ou cancelamento; 2 entrada recusada (opção, configuração,\n"
            "entidade, pasta, registros sem classificação)."));
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    GenerationRequest request;
    int bimester = 0;
    if (!parseInt(options.value(QStringLiteral("--entity")), request.entityCode) || request.entityCode < 0) {
        say(QStringLiteral("informe a entidade: --entity N (um número; 0 para todas)"));
        return Refused;
    }
    if (!parseInt(options.value(QStringLiteral("--bimester")), bimester) || bimester < 1 || bimester > 6) {
        say(QStringLiteral("informe o bimestre: --bimester B (de 1 a 6)"));
        return Refused;
    }
    // The user gives bimesters 1 to 6; the request is 0-based, so bimester 3 becomes index 2.
    request.bimesterIndex = bimester - 1;
    const std::optional<QString> folder = options.value(QStringLiteral("--out"));
    if (!folder || folder->isEmpty()) {
        say(QStringLiteral("informe a pasta onde o arquivo será gerado: --out PASTA"));
        return Refused;
    }
    // A relative --out is resolved against the current directory before it reaches the run.
    request.outputFolder = QDir(*folder).absolutePath();

    const std::optional<Config> found = existingConfig(options);
    if (!found)
        return Refused;
    const Config &config = *found;

    QElapsedTimer wall;
    wall.start();
    StderrMessages messages;
    GenerationRun generation(config, messages, g_cancel);
    // The database is built outside the try so printStats can still read its counters after a
    // failure or a cancel.
    Database db(ConnectionSettings::fromConfig(config));
    Outcome outcome;
    try {
        db.open();
        if (request.entityCode != 0 && !entityExists(db, request.entityCode)) {
            say(QStringLiteral("a entidade %1 não existe em TABEMPRESA").arg(request.entityCode));
            return Refused;
        }
        const PreRunResult pre = generation.prepare(db, request);
        // Offenders are listed before refusing. Example: 12 offenders with 5 keys shown prints
        // those 5 keys and then ", ...".
        if (pre.status == PreRunResult::Status::Unclassified) {
            say(QStringLiteral("%1 registro(s) sem classificação (%2): %3%4")
                    .arg(QString::number(pre.offenders.count), pre.offenders.keyColumn,
                         pre.offenders.firstKeys.join(QStringLiteral(", ")),
                         pre.offenders.count > pre.offenders.firstKeys.size() ? QStringLiteral(", ...") : QString()));
        }
        // Any status other than Ready refuses; only Unclassified adds a line here.
        if (pre.status != PreRunResult::Status::Ready)
            return Refused;

        // A Ctrl-C during the check is honoured before the build starts, so no file is written.
        if (g_cancel.load()) {
            outcome.kind = Outcome::Kind::Cancelled; // before the run began: nothing was written
        } else {
            TerminalProgress progress(QStringLiteral("Gerando XML"));
            outcome = generation.build(db, progress);
            progress.finish();
        }
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }

    // Every outcome is reported; a cancel additionally shows the warning, and only Completed
    // prints the path.
    reportOutcome(outcome, messages);
    if (outcome.kind == Outcome::Kind::Cancelled)
        messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, cancelledMessage());
    if (outcome.kind == Outcome::Kind::Completed)
        out(QStringLiteral("Arquivo gerado: %1").arg(QDir::toNativeSeparators(outcome.filePath)));
    if (options.flag(QStringLiteral("--stats")))
        printStats(db, wall.elapsed());
    // A cancel exits with Failure (1), as the usage text states.
    return outcome.kind == Outcome::Kind::Completed ? Ok : Failure;
}
