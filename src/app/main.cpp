// The desktop program: the data module, the main window and the loop.
#include "shell/config.h"
#include "shell/UDataModule.h"
#include "shell/displaylocale.h"
#include "shell/attempt.h"
#include "shell/startup.h"
#include "app/UPrincipalXMLQZ.h"
#include "shell/ui/look.h"
#include "shell/ui/messageboxes.h"
#include "shell/ui/UPackageInfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include <QSocketNotifier>

#include <ibase.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace orbqz;

namespace {

int terminationPipe[2] = {-1, -1};

// The embedded database engine takes SIGTERM and SIGINT for itself once a database is attached: it
// shuts itself down and would leave the program running without a database. The program follows
// it out the ordinary way: a generation still running is cancelled and waited for (it fails at its
// next statement and writes nothing), and the windows close.
int onEngineShutdown(const int reason, const int, void *)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
    return 0; // refusing makes the engine retry without end
}

void endOnTerminationSignals(ui::TFrmPrincipalXMLQZ &window)
{
    if (::pipe(terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const auto read = ::read(terminationPipe[0], &byte, 1);
        window.cancelRequest() = true;
        QApplication::exit(1);
    });
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_confirmation, nullptr);
}

} // namespace

// "--config FILE" anywhere on the command line; else ORBQZ_CONFIG, else Zepho.ini beside the program.
static QString configArgument(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--config"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// "--open NAME": the work window to open right after start-up; empty when not given.
static QString openArgument(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--open"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// "--version" and "--help" are answered before anything needs a display.
static bool answeredWithoutWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orbqz %s\n", ORBQZ_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("uso: orbqz [--config ARQUIVO] [--open JANELA]\n"
                        "Abre o módulo. Sem --config: ORBQZ_CONFIG, senão Zepho.ini ao lado do programa, senão\n"
                        "/etc/orbqz/Zepho.ini. --open abre uma janela logo depois da partida: %s.\n"
                        "     orbqz --version   mostra a versão\n",
                        qUtf8Printable(ui::TFrmPrincipalXMLQZ::workWindowNames().join(QStringLiteral(", "))));
            return true;
        }
    }
    return false;
}

int main(int argc, char **argv)
{
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORB/QZ (XML)"));
    QApplication::setApplicationVersion(ui::TFrmPrincipalXMLQZ::fileVersion());
    QApplication::setWindowIcon(QIcon(ui::artwork::appIcon()));

    // Every window and standard widget shows numbers and dates in one locale.
    QLocale::setDefault(displayLocale());

    // The standard dialogs (folder choice) speak the users' language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    ui::applyLook(app);

    const QString toOpen = openArgument(app.arguments());
    if (app.arguments().contains(QStringLiteral("--open"))
        && !ui::TFrmPrincipalXMLQZ::workWindowNames().contains(toOpen)) {
        std::fprintf(stderr, "orbqz: janela desconhecida '%s'; nomes: %s\n", qUtf8Printable(toOpen),
                     qUtf8Printable(ui::TFrmPrincipalXMLQZ::workWindowNames().join(QStringLiteral(", "))));
        return 2;
    }

    if (ui::wantsPackageInfo(app.arguments())) {
        ui::TFrmPackageInfo info;
        info.exec();
    }

    ui::MessageBoxMessages messages;
    std::unique_ptr<TDM> dm;
    // Settings from which no database can be named: the same end as a failed connection.
    if (!attempt(messages, [&] { dm = std::make_unique<TDM>(Config::load(configArgument(app.arguments()))); },
                 ErrorBox::leading(connectionFailedLead())))
        return 1;
    ui::TFrmPrincipalXMLQZ window(*dm, messages);
    messages.setParent(&window);
    endOnTerminationSignals(window);
    QObject::connect(&window, &ui::TFrmPrincipalXMLQZ::applicationEndRequested, &app,
                     [](int exitCode) { QApplication::exit(exitCode); }, Qt::QueuedConnection);
    if (!toOpen.isEmpty())
        window.afterStartUp([&window, toOpen] { window.openByName(toOpen); });
    // The whole work area also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
