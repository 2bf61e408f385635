/*
 * Dumps an XML data packet file without using any configuration. It prints the field list first:
 * each field's type, the width for strings, the subtype for blobs, and nested fields' children
 * indented beneath them. Then it prints the record count and one line of name=value pairs per row.
 * Nested tables are walked recursively, each level two spaces further right and prefixed with the
 * nested field's name.
 */
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "shell/datapacket.h"
#include "shell/dataset.h"
#include "shell/error.h"

using namespace orbqz;
using namespace orbqz::cli;

namespace {

// One value on one line: line breaks, tabs and backslashes are shown escaped.
QString oneLine(const QString &text)
{
    // Escaping the backslash itself keeps a literal backslash-n in the data distinct from a real
    // line break: "a\b" prints as a\\b, and a real tab prints as \t.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void dumpFields(const std::vector<FieldDef> &fields, const QString &indent)
{
    for (const FieldDef &f : fields) {
        QString line = indent + f.name + u'\t' + dataPacketFieldType(f.kind);
        if (f.kind == FieldKind::String)
            line += u'\t' + QString::number(f.size);
        // A blob with no subtype is listed as "Binary".
        if (f.kind == FieldKind::Blob)
            line += u'\t' + (f.blobSubtype.isEmpty() ? QStringLiteral("Binary") : f.blobSubtype);
        out(line);
        // A nested field's children are listed right after its own line, two more spaces in.
        if (f.kind == FieldKind::Nested)
            dumpFields(f.children, indent + QStringLiteral("  "));
    }
}

void dumpRows(const Dataset &table, const QString &indent, const QString &label)
{
    const std::vector<FieldDef> &fields = table.fields();
    for (int r = 0; r < table.storedRowCount(); ++r) {
        // Rows marked as removed are left out of the dump.
        if (table.storedRowRemoved(r))
            continue;
        QStringList pairs;
        for (size_t f = 0; f < fields.size(); ++f) {
            const QVariant v = table.storedValue(r, int(f));
            // Nested fields get no name=value pair; their rows are printed after the parent line
            // instead.
            if (fields[f].kind == FieldKind::Nested || v.isNull())
                continue; // nulls are left out, as in the file
            QString text = dataPacketValueText(fields[f], v);
            // A blob whose text form exceeds 60 characters is replaced by its byte count, for
            // example "(2048 bytes)".
            if (fields[f].kind == FieldKind::Blob && text.size() > 60)
                text = QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
            pairs << fields[f].name + u'=' + oneLine(text);
        }
        // The label is empty for top-level rows and is "name: " for the rows of a nested table.
        out(indent + label + pairs.join(QStringLiteral("  ")));
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].kind != FieldKind::Nested)
                continue;
            if (const Dataset *child = table.storedNested(r, int(f)))
                dumpRows(*child, indent + QStringLiteral("  "), fields[f].name + QStringLiteral(": "));
        }
    }
}

} // namespace

int runPacketCommand(const QStringList &args)
{
    const Options options(args, {QStringLiteral("--config")}, {QStringLiteral("--help")});
    if (options.flag(QStringLiteral("--help"))) {
        out(QStringLiteral("uso: orbqz-cli packet dump ARQUIVO\n"
                           "Mostra os campos (nome, tipo, largura) e as linhas de um pacote de dados XML:\n"
                           "uma linha por registro, pares nome=valor; valores nulos omitidos; as linhas de\n"
                           "tabelas aninhadas vêm abaixo da linha mãe, dois espaços mais à direita por nível."));
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    const QStringList &positional = options.positional();
    if (positional.size() != 2 || positional[0] != QLatin1String("dump")) {
        say(QStringLiteral("uso: orbqz-cli packet dump ARQUIVO"));
        return Refused;
    }
    Dataset table;
    try {
        table.loadFromFile(positional[1]);
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
    out(QStringLiteral("Campos:"));
    dumpFields(table.fields(), QStringLiteral("  "));
    // The count comes from recordCount(), while the rows printed below are the stored rows minus
    // the removed ones.
    out(QStringLiteral("Linhas: %1").arg(table.recordCount()));
    dumpRows(table, QString(), QString());
    return Ok;
}
