/*
 * Runs the chart-of-accounts import from the command line. It parses the options, loads an
 * existing configuration, opens the database and hands it to ChartImport together with a stderr
 * question channel and a terminal progress line. It then maps the import's result to an exit
 * status; the --yes flag becomes the answer to the import's question, and without it the answer is
 * No.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "cli/terminalprogress.h"
#include "shell/chartimport.h"
#include "shell/database.h"
#include "shell/error.h"

using namespace orbqz;
using namespace orbqz::cli;

int runImportChartCommand(const QStringList &args)
{
    const Options options(args, {QStringLiteral("--config")}, {QStringLiteral("--help"), QStringLiteral("--yes")});
    if (options.flag(QStringLiteral("--help"))) {
        out(QStringLiteral("uso: orbqz-cli import-chart [--config ARQUIVO] [--yes]\n"
                           "Confere a versão do Plano de Contas do ORB/QZ e, com as tabelas vazias, oferece a importação\n"
                           "dos arquivos do TABDEF; --yes responde Sim à pergunta (sem ele a resposta é Não)."));
        return Ok;
    }
    // A parse error is reported first; a stray positional argument is named only when the options
    // themselves parsed.
    if (!options.ok() || !options.positional().isEmpty()) {
        say(options.ok() ? QStringLiteral("argumento inesperado: %1").arg(options.positional().first()) : options.error());
        return Refused;
    }
    const std::optional<Config> found = existingConfig(options);
    if (!found)
        return Refused;
    const Config &config = *found;
    try {
        Database db(ConnectionSettings::fromConfig(config));
        db.open();
        StderrMessages messages(options.flag(QStringLiteral("--yes")));
        TerminalProgress progress(QStringLiteral("Importando o Plano de Contas"));
        const ChartImport::Result result = ChartImport(db, config, messages, &progress).run();
        // The progress line is erased before any summary is written, so the message does not share
        // the line with the bar.
        progress.finish();
        switch (result) {
        case ChartImport::Result::UpToDate:
            say(QStringLiteral("Plano de Contas do ORB/QZ já está atualizado."));
            return Ok;
        case ChartImport::Result::Declined:
            say(QStringLiteral("Importação não efetuada (resposta Não)."));
            return Ok;
        case ChartImport::Result::Imported:
            return Ok;
        // Both a failed import and one whose version could not be recorded end with exit status 1.
        case ChartImport::Result::ImportedVersionNotRecorded:
        case ChartImport::Result::Failed:
            return Failure;
        }
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
    // Reached only when the result matches no case of the switch.
    return Failure;
}
