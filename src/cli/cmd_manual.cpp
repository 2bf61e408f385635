/*
 * Prints one manual entry file (guarantees, PPP or obligations) from the configured data directory
 * "D" as tab-separated text grouped by entity. The command word picks the EntryKind through
 * kKinds. The file is opened and every float field is checked against the generator's amount limit
 * before anything is printed, so a bad amount stops the command with stdout still empty. Amounts
 * are printed in the window format through displayAmount, and empty values as empty cells.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "generator/sections.h"
#include "manual/entrytables.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QDir>

#include <map>

using namespace orbqz;
using namespace orbqz::cli;
using namespace orbqz::manual;

namespace {

// Maps the last positional argument to its entry kind; any other word makes the command refuse
// with the usage line.
const std::map<QString, EntryKind> kKinds = {
    {QStringLiteral("garantias"), EntryKind::Guarantees},
    {QStringLiteral("ppp"), EntryKind::Ppp},
    {QStringLiteral("obrigacoes"), EntryKind::Obligations},
};

// A value as the entry windows show it: amounts "#,0.00", texts as stored.
QString shown(const FieldDef &field, const QVariant &value)
{
    // A null value prints as an empty cell, not as a zero amount.
    if (value.isNull())
        return QString();
    if (field.kind == FieldKind::Float)
        return displayAmount(value.toDouble());
    return value.toString();
}

// Refuses an amount the generator would refuse (NaN, an infinity, 10^15 or more), naming the file,
// the row (1 = the file's first) and the field, as a generation run does.
void requireAmounts(const Dataset &table, const QString &path)
{
    const std::vector<FieldDef> &fields = table.fields();
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].kind != FieldKind::Float)
            continue;
        // Goes over the stored rows by index rather than through the cursor, and passes row + 1 so
        // that the message counts the file's first row as 1.
        for (int row = 0; row < table.storedRowCount(); ++row) {
            const QVariant value = table.storedValue(row, int(f));
            if (!value.isNull())
                sections::requireAmount(value.toDouble(), path, row + 1, fields[f].name);
        }
    }
}

// The rows grouped by entity, entities in the order of their first row, rows in the table's order.
void printTable(Dataset &table, EntryKind kind)
{
    const std::vector<FieldDef> &fields = table.fields();
    const int entityField = table.fieldIndex(entityFieldName(kind));
    QStringList header;
    // Field 0 is left out of both the header and the cells; for fields id, Entidade, Valor the
    // header is "Entidade\tValor".
    for (size_t f = 1; f < fields.size(); ++f)
        header << fields[f].name;
    std::vector<QString> order;
    std::map<QString, QStringList> lines;
    // Filtering is switched off so the cursor walk below visits every row, not only those a filter
    // would let through.
    table.setFiltered(false);
    for (table.first(); !table.eof(); table.next()) {
        // Rows with a null entity are grouped together under "(sem entidade)".
        const QString entity = table.value(entityField).isNull() ? QStringLiteral("(sem entidade)")
                                                                  : table.value(entityField).toString();
        // An entity goes into order only the first time it is seen, which keeps the groups in
        // order of first appearance; iterating the map instead would sort them by name.
        if (!lines.count(entity))
            order.push_back(entity);
        QStringList cells;
        for (size_t f = 1; f < fields.size(); ++f)
            cells << shown(fields[f], table.value(int(f)));
        // Row lines get the same two-space indent as the header printed for their group.
        lines[entity] << QStringLiteral("  ") + cells.join(u'\t');
    }
    for (const QString &entity : order) {
        out(QStringLiteral("Entidade %1").arg(entity));
        out(QStringLiteral("  ") + header.join(u'\t'));
        for (const QString &line : lines[entity])
            out(line);
    }
}

} // namespace

int runManualCommand(const QStringList &args)
{
    const Options options(args, {QStringLiteral("--config")}, {QStringLiteral("--help")});
    const QString usage = QStringLiteral("uso: orbqz-cli manual show garantias|ppp|obrigacoes [--config ARQUIVO]");
    if (options.flag(QStringLiteral("--help"))) {
        out(usage + QStringLiteral("\nMostra, por entidade, o arquivo de lançamento manual do diretório de dados (D):\n"
                                   "uma linha de títulos e uma linha por registro, valores separados por tabulação;\n"
                                   "valores no formato das janelas (1.234,56)."));
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    const QStringList &positional = options.positional();
    // Exactly two positionals are accepted: "show" followed by one of the kKinds names.
    if (positional.size() != 2 || positional[0] != QLatin1String("show") || !kKinds.count(positional[1])) {
        say(usage);
        return Refused;
    }
    const EntryKind kind = kKinds.at(positional[1]);
    const std::optional<Config> config = existingConfig(options);
    if (!config)
        return Refused;
    try {
        EntryFile file(kind, PathResolver(*config).resolve(QStringLiteral("D")));
        if (!file.exists()) {
            say(QStringLiteral("O arquivo %1 não existe (ainda não foi gravado).").arg(QDir::toNativeSeparators(file.path())));
            return Failure;
        }
        // A file that exists but cannot be read is reported through readProblem() with exit status
        // 1.
        if (file.open({}) == EntryFile::Opening::Unreadable) {
            say(file.readProblem());
            return Failure;
        }
        // The amount check runs before the path is printed, so a refused amount produces no
        // partial listing.
        requireAmounts(file.table(), QDir::toNativeSeparators(file.path()));
        out(QDir::toNativeSeparators(file.path()));
        printTable(file.table(), kind);
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
    return Ok;
}
