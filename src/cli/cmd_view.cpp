// orbqz-cli view: lists, exports, prints or compares an account file, without a display.
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "shell/UDataModule.h"
#include "shell/error.h"
#include "shell/wholefile.h"
#include "viewer/accountdiff.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/flatcsv.h"
#include "viewer/report/accountreport.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace orbqz;
using namespace orbqz::cli;

namespace {

// A folder stands for the account file in it.
QString accountFilePath(const QString &given)
{
    const QFileInfo info(given);
    // A directory gets the account file name appended; any other argument is used exactly as
    // given.
    return info.isDir() ? QDir(given).filePath(accountfile::kFileName) : given;
}

void listMenu(const AccountMenu &menu)
{
    for (const AccountMenuRegister &reg : menu.registers) {
        out(reg.caption);
        for (const AccountMenuOption &option : reg.options) {
            out(QStringLiteral("  ") + option.caption);
            // The number is right-aligned in four columns after a four-space indent; type 7 prints
            // as "       7  " followed by its caption.
            for (int number : option.entries)
                out(QStringLiteral("    %1  %2").arg(number, 4).arg(menu.entries[size_t(number)].caption));
        }
    }
}

// Differences go to stdout and the summary to stderr; the status is Ok only when nothing differs,
// so a script can test it.
int compareFiles(const Dataset &oldFile, const QString &newPath)
{
    const Dataset newFile = readAccountFile(newPath);
    const std::vector<AccountDifference> differences = compareAccountFiles(oldFile, newFile);
    for (const AccountDifference &d : differences)
        out(describeDifference(d));
    if (differences.empty())
        say(QStringLiteral("os arquivos têm as mesmas contas e os mesmos valores"));
    else
        say(QStringLiteral("%1 diferença(s)").arg(differences.size()));
    return differences.empty() ? Ok : Failure;
}

} // namespace

int runViewCommand(const QStringList &args)
{
    const Options options(args,
                          {QStringLiteral("--config"), QStringLiteral("--type"), QStringLiteral("--csv"),
                           QStringLiteral("--pdf"), QStringLiteral("--diff")},
                          {QStringLiteral("--help")});
    if (options.flag(QStringLiteral("--help"))) {
        out(QStringLiteral(
            "uso: orbqz-cli view ARQUIVO [--type N [--csv SAIDA | --pdf SAIDA]] [--diff NOVO] [--config ARQUIVO]\n"
            "ARQUIVO é um balanxacontas.xml (ou a pasta que o contém).\n"
            "Sem opções lista o menu: cadastros, opções e, numerados a partir de 0, os tipos.\n"
            "--type N mostra as contas do tipo N em colunas separadas por \";\"; --csv grava essa tabela\n"
            "num arquivo para planilhas; --pdf grava o relatório de impressão (o cabeçalho vem do\n"
            "banco de dados da configuração).\n"
            "--diff NOVO lista cada valor que difere entre ARQUIVO e NOVO e as contas que só um deles tem.\n"
            "Saída: 0 feito (com --diff: nenhuma diferença); 1 falha (com --diff: há diferenças);\n"
            "2 entrada recusada (opção, arquivo ilegível ou que não é de contas, tipo inexistente)."));
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    if (options.positional().size() != 1) {
        say(QStringLiteral("informe um arquivo: orbqz-cli view ARQUIVO"));
        return Refused;
    }
    const std::optional<QString> typeText = options.value(QStringLiteral("--type"));
    const std::optional<QString> csv = options.value(QStringLiteral("--csv"));
    const std::optional<QString> pdf = options.value(QStringLiteral("--pdf"));
    const std::optional<QString> diff = options.value(QStringLiteral("--diff"));
    // The combinations are checked in order: --csv or --pdf needs --type, they exclude each other,
    // and --diff excludes --type.
    if ((csv || pdf) && !typeText) {
        say(QStringLiteral("--csv e --pdf pedem o tipo: --type N"));
        return Refused;
    }
    if (csv && pdf) {
        say(QStringLiteral("escolha uma saída: --csv ou --pdf"));
        return Refused;
    }
    if (diff && typeText) {
        say(QStringLiteral("--diff compara os arquivos inteiros; não se combina com --type"));
        return Refused;
    }

    Dataset file;
    try {
        file = readAccountFile(accountFilePath(options.positional().first()));
        // The comparison runs inside the try, so an unreadable second file is also refused with
        // status 2.
        if (diff)
            return compareFiles(file, accountFilePath(*diff));
    } catch (const Error &e) {
        say(e.text());
        return Refused;
    }

    const AccountMenu menu = buildAccountMenu(file);
    if (!typeText) {
        listMenu(menu);
        return Ok;
    }
    bool ok = false;
    const int number = typeText->trimmed().toInt(&ok);
    // The type must parse as an integer from 0 to the entry count minus one; an empty menu refuses
    // every number.
    if (!ok || number < 0 || number >= int(menu.entries.size())) {
        say(QStringLiteral("tipo inexistente: %1 (o arquivo tem os tipos 0 a %2)").arg(*typeText).arg(int(menu.entries.size()) - 1));
        return Refused;
    }
    const AccountMenuEntry &entry = menu.entries[size_t(number)];
    Dataset flat;
    try {
        // A failure while building the flat table counts as refused input, status 2, not as a
        // failure.
        flat = buildFlatTable(typeAccounts(file, entry));
    } catch (const Error &e) {
        say(e.text());
        return Refused;
    }
    try {
        if (csv) {
            writeWholeFile(*csv, flatTableCsv(flat));
            return Ok;
        }
        if (!pdf) {
            const QByteArray text = flatTableText(flat);
            // The text is written to stdout byte for byte with fwrite rather than through out().
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            return Ok;
        }
        // An empty table is refused before the configuration or the database is touched.
        if (flat.isEmpty()) {
            say(QStringLiteral("Não há Registros para Imprimir!!!"));
            return Refused;
        }
        // The configuration is needed only here, for the report header read from the database.
        const std::optional<Config> config = existingConfig(options);
        if (!config)
            return Refused;
        TDM dm(*config);
        dm.connect();
        AccountReport(flat, entry.caption, readReportHeader(dm)).writePdf(*pdf);
        return Ok;
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
}
