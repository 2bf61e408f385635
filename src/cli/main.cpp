/*
 * Entry point of orbqz-cli. It picks the subcommand by its first argument from a fixed name table,
 * hands it the remaining arguments and returns its exit status. Before any Qt object exists it
 * arms the interrupt handling for generate. Only for view with --pdf does it create a GUI
 * application on the offscreen platform; every other run uses a plain core application.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

using namespace orbqz::cli;

namespace {

struct Command {
    const char *summary; // one line, after the command's name
    std::function<int(const QStringList &)> run;
};

const std::map<QString, Command> &commands()
{
    // Built once on first use; since std::map orders by key, the usage text lists the commands
    // alphabetically.
    static const std::map<QString, Command> table = {
        {QStringLiteral("paths"), {"mostra os diretórios que a configuração dá aos códigos (B, D, TD...)", runPathsCommand}},
        {QStringLiteral("packet"), {"dump ARQUIVO: mostra os campos e as linhas de um pacote de dados", runPacketCommand}},
        {QStringLiteral("import-chart"), {"confere a versão do plano de contas do ORB/QZ e o importa", runImportChartCommand}},
        {QStringLiteral("generate"), {"gera balanxacontas.xml de uma entidade e um bimestre", runGenerateCommand}},
        {QStringLiteral("demo"), {"escreve uma instalação de demonstração (município fictício)", runDemoCommand}},
        {QStringLiteral("view"), {"lista, exporta (CSV, PDF) ou compara um arquivo de contas balanxacontas.xml", runViewCommand}},
        {QStringLiteral("manual"), {"show garantias|ppp|obrigacoes: mostra um arquivo de digitação por entidade", runManualCommand}},
        {QStringLiteral("classify"), {"classificação automática de receitas, despesas ou restos a pagar", runClassifyCommand}},
    };
    return table;
}

void usage(void (*print)(const QString &))
{
    print(QStringLiteral("uso: orbqz-cli <comando> [opções] [--config ARQUIVO]\n"
                       "     orbqz-cli <comando> --help   mostra as opções do comando\n"
                       "     orbqz-cli --version          mostra a versão\n"
                       "comandos:"));
    for (const auto &[name, command] : commands())
        print(QStringLiteral("  %1 %2").arg(name, -14).arg(QString::fromUtf8(command.summary)));
    print(QStringLiteral("Sem --config: ORBQZ_CONFIG, senão Zepho.ini ao lado do programa, senão /etc/orbqz/Zepho.ini.\n"
                       "Saída: 0 sucesso, 1 falha, 2 entrada recusada."));
}

// Painting the printed report needs Qt Gui; the offscreen platform gives it without a display.
bool paintsReport(int argc, char **argv)
{
    // Only argv[1] decides whether this is view; --pdf counts only in a later position.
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
    // Checked on the raw argv, before the application object is built, so interrupts are held from
    // the earliest point.
    if (argc > 1 && std::strcmp(argv[1], "generate") == 0)
        holdInterruptsForGenerate();
    std::unique_ptr<QCoreApplication> app;
    if (paintsReport(argc, argv)) {
        // The variable must be set before the QGuiApplication is constructed, because the platform
        // is chosen during construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        // Asked for, the list goes to stdout; given for a missing command, to stderr.
        usage(args.isEmpty() ? say : out);
        // With no arguments the usage goes to stderr with status 2; with --help or -h it goes to
        // stdout with status 0.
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
    // The command receives the arguments after its own name.
    return found->second.run(args);
}
