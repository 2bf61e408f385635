/*
 * Prints, for each code given (B, D and TD when none is given), the directory the configuration
 * resolves it to, one "code<TAB>path" line each. Unlike the other commands it runs without a
 * configuration file, warning on stderr and using the defaults.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

using namespace orbqz;
using namespace orbqz::cli;

int runPathsCommand(const QStringList &args)
{
    const Options options(args, {QStringLiteral("--config")}, {QStringLiteral("--help")});
    if (options.flag(QStringLiteral("--help"))) {
        out(QStringLiteral("uso: orbqz-cli paths [--config ARQUIVO] [CÓDIGO...]\n"
                           "Mostra os diretórios que a configuração dá para cada código (padrão: B D TD)."));
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    // With no --config an empty string goes to Config::locate, which then picks the file by its
    // own search order.
    const QString configPath = Config::locate(options.value(QStringLiteral("--config")).value_or(QString()));
    const Config config(configPath);
    if (!config.fileExists())
        say(QStringLiteral("aviso: arquivo de configuração não encontrado (%1); valores padrão em uso").arg(configPath));
    const PathResolver resolver(config);
    QStringList codes = options.positional();
    if (codes.isEmpty())
        codes = {QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("TD")};
    try {
        // The first code the resolver rejects ends the loop with exit status 1; lines already
        // printed stay on stdout.
        for (const QString &code : codes)
            out(code + QStringLiteral("\t") + resolver.resolve(code));
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
    return Ok;
}
