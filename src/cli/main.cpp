#include "cli/cliutil.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <functional>
#include <map>
#include <memory>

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
        {QStringLiteral("view"), {"view FILE [--type N [--csv OUT|--pdf OUT]] [--diff NEW]   lists, exports, prints or compares an account file", runViewCommand}},
        {QStringLiteral("manual"), {"manual show garantias|ppp|obrigacoes   prints a manual-entry file per entity", runManualCommand}},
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

// Painting the printed report needs Qt Gui; the offscreen platform gives it without a display.
bool paintsReport(int argc, char **argv)
{
    bool view = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (i == 1)
            view = arg == "view";
        else if (view && arg == "--pdf")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (paintsReport(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage();
        return args.isEmpty() ? Refused : Ok;
    }
    const QString name = args.takeFirst();
    const auto found = commands().find(name);
    if (found == commands().end()) {
        say(QStringLiteral("comando desconhecido: %1 (orbqz-cli --help lista os comandos)").arg(name));
        return Refused;
    }
    return found->second.run(args);
}
