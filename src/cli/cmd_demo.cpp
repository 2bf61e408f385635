/*
 * Writes a complete demo installation from the command line. It reads and checks the size, year,
 * seed and charset options, then checks the target directory. Only then does it build the
 * installation, drawing its stages on a single progress bar. At the end it prints the total rows,
 * the database size and the elapsed time. Bad input, a non-empty directory without --force, and a
 * path holding the marker are Refused; a path that is not a directory and a build Error are
 * Failure.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "cli/terminalprogress.h"
#include "demo/demoinstallation.h"
#include "shell/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

using namespace orbqz;
using namespace orbqz::cli;

namespace {

constexpr int kDefaultYear = 2024; // a leap year: the data holds 29 February

void usage()
{
    out(QStringLiteral(
        "uso: orbqz-cli demo --dir PASTA [--size small|medium|large] [--year AAAA] [--seed N]\n"
        "                      [--charset NONE|WIN1252|UTF8] [--force]\n"
        "Escreve em PASTA uma instalação completa em modo local com o município fictício de Ipê Dourado:\n"
        "  PASTA/Zepho.ini, a base PASTA/ZEPHO_8/ARQ<ano>/ZEPHO<ano>.FDB, os arquivos do ORB/QZ em\n"
        "  PASTA/ZEPHO_8/TABDEF/ e os arquivos de outros módulos e de digitação em PASTA/ZEPHO_8/ARQ<ano>/.\n"
        "  --size   small (padrão, segundos), medium (cidade média) ou large (capital, alguns minutos)\n"
        "  --year   exercício (padrão %1, ano bissexto)\n"
        "  --seed   semente dos dados (padrão 1): a mesma semente dá os mesmos dados\n"
        "  --charset conjunto de caracteres padrão da base (padrão WIN1252; NONE como as bases antigas)\n"
        "  --force  escreve num diretório que não está vazio (substitui a base e os arquivos do demo)\n"
        "Depois: orbqz-cli import-chart --config PASTA/Zepho.ini --yes")
            .arg(kDefaultYear));
}

bool parseSize(const QString &text, demo::DemoSize *size)
{
    // On an unknown text the function returns false and leaves *size as it was.
    if (text == QLatin1String("small"))
        *size = demo::DemoSize::Small;
    else if (text == QLatin1String("medium"))
        *size = demo::DemoSize::Medium;
    else if (text == QLatin1String("large"))
        *size = demo::DemoSize::Large;
    else
        return false;
    return true;
}

// The demo reports its stages on the single gauge (level 0); the progress line names the labels
// of the bars, so the gauge is drawn as the first bar.
class StageLine : public ProgressObserver {
public:
    explicit StageLine(TerminalProgress &line) : m_line(line) {}
    // Whatever level the demo reports, the update goes to bar 1, so every stage writes over the
    // same bar.
    void setLabel(int, const QString &text) override { m_line.setLabel(1, text); }
    void setRange(int, int maximum) override { m_line.setRange(1, maximum); }
    void setValue(int, int value) override { m_line.setValue(1, value); }
    void advance(int) override { m_line.advance(1); }

private:
    TerminalProgress &m_line;
};

QString megabytes(qint64 bytes)
{
    // The C locale always gives a decimal point. Example: 1572864 bytes becomes "1.5 MB".
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

int runDemoCommand(const QStringList &args)
{
    const Options options(args,
                          {QStringLiteral("--dir"), QStringLiteral("--size"), QStringLiteral("--year"), QStringLiteral("--seed"),
                           QStringLiteral("--charset")},
                          {QStringLiteral("--help"), QStringLiteral("--force")});
    if (options.flag(QStringLiteral("--help"))) {
        usage();
        return Ok;
    }
    // Every input goes through an option, so a bare "demo pasta" is refused as an unexpected
    // argument instead of being taken as the directory.
    if (!options.ok() || !options.positional().isEmpty()) {
        say(options.ok() ? QStringLiteral("argumento inesperado: %1").arg(options.positional().first()) : options.error());
        return Refused;
    }
    const QString directory = options.value(QStringLiteral("--dir")).value_or(QString());
    // A whitespace-only directory counts as missing.
    if (directory.trimmed().isEmpty()) {
        say(QStringLiteral("informe o diretório da instalação com --dir PASTA"));
        return Refused;
    }
    demo::DemoOptions demoOptions;
    demoOptions.year = kDefaultYear;
    if (!parseSize(options.value(QStringLiteral("--size")).value_or(QStringLiteral("small")), &demoOptions.size)) {
        // Dereferencing is sound here because the default "small" always parses, so a failure
        // means --size was given.
        say(QStringLiteral("tamanho inválido: %1 (use small, medium ou large)").arg(*options.value(QStringLiteral("--size"))));
        return Refused;
    }
    if (const auto year = options.value(QStringLiteral("--year"))) {
        bool ok = false;
        demoOptions.year = year->toInt(&ok);
        // The data reaches two years back (unpaid commitments) and a few dozen ahead (projection).
        if (!ok || year->size() != 4 || demoOptions.year < 1902 || demoOptions.year > 9960) {
            say(QStringLiteral("ano inválido: %1 (quatro dígitos, como %2)").arg(*year, QString::number(kDefaultYear)));
            return Refused;
        }
    }
    if (const auto seed = options.value(QStringLiteral("--seed"))) {
        bool ok = false;
        demoOptions.seed = seed->toULongLong(&ok);
        if (!ok) {
            say(QStringLiteral("semente inválida: %1 (um número inteiro não negativo)").arg(*seed));
            return Refused;
        }
    }

    if (const auto charset = options.value(QStringLiteral("--charset"))) {
        // The charset is uppercased before the check, so "utf8" is accepted and stored as "UTF8".
        demoOptions.charset = charset->toUpper();
        if (!QStringList{QStringLiteral("NONE"), QStringLiteral("WIN1252"), QStringLiteral("UTF8")}.contains(demoOptions.charset)) {
            say(QStringLiteral("conjunto de caracteres inválido: %1 (use NONE, WIN1252 ou UTF8)").arg(*charset));
            return Refused;
        }
    }

    const QFileInfo target(directory);
    // The absolute native path is used in every message below, so a relative --dir is reported in
    // full.
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // Every case but Usable leaves the command. NotADirectory returns Failure and not Refused,
    // because the user cannot fix it by adding --force.
    switch (demo::checkDemoDirectory(directory, options.flag(QStringLiteral("--force")))) {
    case demo::DemoTarget::Usable:
        break;
    case demo::DemoTarget::NotEmpty:
        say(QStringLiteral("o diretório %1 não está vazio (use --force para escrever nele)").arg(shown));
        return Refused;
    case demo::DemoTarget::MarkerInPath:
        say(QStringLiteral("o caminho %1 contém \"ZEPHO_8\": a configuração cortaria nele o caminho da base; escolha outro diretório").arg(shown));
        return Refused;
    case demo::DemoTarget::NotADirectory:
        say(QStringLiteral("não é possível escrever em %1: o caminho existe e não é um diretório").arg(shown));
        return Failure;
    }

    try {
        // The clock starts only after all validation, so the reported seconds cover the build
        // alone.
        QElapsedTimer clock;
        clock.start();
        TerminalProgress progress(QStringLiteral("Criando a instalação de demonstração"));
        StageLine stages(progress);
        const demo::DemoResult result = demo::buildDemoInstallation(directory, demoOptions, &stages);
        progress.finish();
        qint64 rows = 0;
        // The row counts of all tables are summed into the single total shown in the summary.
        for (qint64 n : result.rows)
            rows += n;
        out(QStringLiteral("Instalação de demonstração criada em %1 (exercício %2, %3 linhas, base de %4, %5 s)")
                .arg(QDir::toNativeSeparators(result.layout.root()), QString::number(demoOptions.year),
                     QString::number(rows), megabytes(result.databaseBytes),
                     QLocale::c().toString(double(clock.elapsed()) / 1000.0, 'f', 1)));
        out(QStringLiteral("Configuração: %1").arg(QDir::toNativeSeparators(result.layout.configPath())));
    } catch (const Error &e) {
        say(QStringLiteral("não foi possível criar a instalação em %1: %2").arg(shown, e.text()));
        return Failure;
    }
    return Ok;
}
