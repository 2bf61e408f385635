#pragma once
// The generation engine. The generator window ("Gerar XML") and `orbqz-cli generate` drive it
// through one GenerationRun (generationrun.h): checkBeforeRun on the caller's thread and connection,
// then buildDocument, then reportOutcome on the thread that shows messages.
//
// buildDocument shows nothing, so it may run on a worker thread, on a connection of its own opened
// on that thread (buildDocumentOnOwnConnection). Progress goes to the observer's levels 1..4
// (cadastro, opcao, tipo, conta: label, range, value, advance) from the worker thread; the observer
// marshals itself. The cancel flag is an atomic that the user interface sets; the build tests and
// clears it at its checkpoints and once more just before writing the file.
#include "generator/runvalues.h"
#include "shell/progress.h"

#include <QString>
#include <QStringList>

namespace orbqz {

class Config;
class Database;
class Messages;
class PathResolver;

// The file the court receives, in the chosen folder.
inline constexpr const char *kOutputFileName = "balanxacontas.xml";
// The court's account template in the shared-tables directory ("TD").
inline constexpr const char *kTemplateFileName = "ID_ORBQZ2008.XML";

// The court's namespace URI: "http://" + the court's web host + "/balanxaSchema". The host is the
// Zepho.ini key Host_ORBQZ (section ZEPHO), "www.orbqz.gov.br" when absent.
QString courtWebHost(const Config &config);
QString courtNamespaceUri(const Config &config);

// What the user chose for one run.
struct GenerationRequest {
    int entityCode = 0;    // TABEMPRESA.EMPRESA; 0 puts no entity restriction
    int bimesterIndex = 0; // 0..5 for "1º BIMESTRE" .. "6º BIMESTRE"
    QString outputFolder;  // a folder path this system opens
};

// The records that stopped a consistency check: their key column, the first keys and how many.
struct Offenders {
    QString keyColumn; // "PKEMP" or "FICHA"
    QStringList firstKeys;
    qint64 count = 0;
    static constexpr int kListed = 20;
};

struct PreRunResult {
    enum class Status {
        Ready,         // the run may start with `run`
        FolderMissing, // the output folder does not exist: the window offers its folder choice
        FolderNotWritable, // no file can be created in the output folder: the window offers its folder choice
        Unclassified,  // a consistency check found records without court codes
    };
    Status status = Status::Ready;
    RunValues run;       // the run values, when Ready
    QString message;     // the message shown, when not Ready
    Offenders offenders; // when Unclassified
};

// The steps before a run: the output folder must exist and take a new file; the three consistency checks, in order,
// each stopping the run with its message; a warning for each missing file of other modules, after
// which the run goes on; then the run values (months of the bimester, the fiscal year of CADCLI,
// the entity). Every message goes through `messages`. Throws Error for a database failure or a
// fiscal year that is no number.
PreRunResult checkBeforeRun(Database &db, const PathResolver &paths, const GenerationRequest &request, Messages &messages);

struct Outcome {
    enum class Kind {
        Completed, // the file was written
        Cancelled, // a checkpoint found the cancel request; nothing was written
        Failed,    // an error ended the run; nothing was written
    };
    Kind kind = Kind::Failed;
    QString message;  // when Failed: "ERRO: " and what went wrong, where
    QString filePath; // when Completed: the file written
};

// Walks the template of "TD", computes every account and writes the document to the output folder
// as balanxacontas.xml, whole, through a temporary file renamed over any older one: a cancelled or
// failed run leaves an older file exactly as it was. Shows no message.
Outcome buildDocument(Database &db, const PathResolver &paths, const GenerationRequest &request, const RunValues &run,
                      ProgressObserver &progress, CancelFlag &cancel);

// buildDocument on a connection of its own, opened here, on the calling thread (a Qt SQL connection
// belongs to the thread that opened it): a generation on a worker thread. A connection that cannot be
// opened fails the run as any other error does.
Outcome buildDocumentOnOwnConnection(const Config &config, const GenerationRequest &request, const RunValues &run,
                                     ProgressObserver &progress, CancelFlag &cancel);

// The outcome's messages: on completion the two information boxes; on failure "ERRO: ..."
// (caption "Atenção", error icon); nothing for a cancel (the cancel action has said so).
void reportOutcome(const Outcome &outcome, Messages &messages);

// The message the cancel action shows.
QString cancelledMessage();

} // namespace orbqz
