#include "cli/cliutil.h"
#include "cli/commands.h"

#include <QCoreApplication>

#include <functional>
#include <map>

using namespace orbqz::cli;

namespace {

struct Command {
    const char *summary;
    std::function<int(const QStringList &)> run;
};

const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("paths"), {"paths [CODE...]            prints the resolved directories", runPathsCommand}},
        {QStringLiteral("packet"), {"packet dump FILE           prints a data packet's fields and rows", runPacketCommand}},
        {QStringLiteral("import-chart"), {"import-chart [--yes]       chart version check and import", runImportChartCommand}},
        {QStringLiteral("generate"), {"generate --entity N --bimester B --out DIR [--stats]   generates balanxacontas.xml", runGenerateCommand}},
        {QStringLiteral("demo"), {"demo --dir DIR [--size small|medium|large] [--year YYYY] [--seed N] [--force]   writes a demo installation", runDemoCommand}},
        {QStringLiteral("classify"), {"classify revenue|expense|commitments-previous|commitments-current [--entity N] [--yes]   automatic classification", runClassifyCommand}},
    };
    return table;
}

void usage()
{
    say(QStringLiteral("uso: orbqz-cli <comando> [opções]   (todo comando aceita --config FILE e --help)"));
    for (const auto &[name, command] : commands())
        say(QStringLiteral("  ") + QString::fromUtf8(command.summary));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage();
        return args.isEmpty() ? Refused : Ok;
    }
    if (args.first() == QLatin1String("--version")) {
        out(QStringLiteral("orbqz-cli " ORBQZ_VERSION));
        return Ok;
    }
    const QString name = args.takeFirst();
    const auto found = commands().find(name);
    if (found == commands().end()) {
        say(QStringLiteral("comando desconhecido: %1 (orbqz-cli --help lista os comandos)").arg(name));
        return Refused;
    }
    return found->second.run(args);
}
