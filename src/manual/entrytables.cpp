/*
 * Turns typed text into field values for the manual-entry tables and runs one entry file's life:
 * open loads the file or seeds fresh rows, the grid edits the dataset, and save writes it back.
 * typedValue is the single rule for a typed cell. The grid model applies it to each edit, and
 * checkRow applies it again before each post, so both refuse the same text. m_opening carries what
 * open found through to save, which backs up an unreadable file before replacing it.
 */
#include "manual/entrytables.h"

#include "shell/datapacket.h"
#include "shell/error.h"
#include "shell/fieldvalue.h"
#include "shell/pathresolver.h"
#include "shell/typednumber.h"
#include "shell/wholefile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

namespace orbqz::manual {

namespace {

bool isPppFigure(EntryKind kind, const FieldDef &field)
{
    return kind == EntryKind::Ppp && field.name.startsWith(QStringLiteral("ANO"), Qt::CaseInsensitive);
}

// Refuses a row whose texts exceed their field's width, and, in the PPP table, a year figure that is
// no number: the generator reads every figure as a number, so a stored text must be one.
void checkRow(EntryKind kind, Dataset &row)
{
    for (const FieldDef &field : row.fields()) {
        if (field.kind != FieldKind::String)
            continue;
        const QString problem = typedValue(kind, field, row.asString(field.name)).problem;
        if (problem.isEmpty())
            continue;
        // A PPP error names the entity and the year's title, for example "Entidade 5, ano 2009:
        // ..." for ANO3; any other field is named by its field name.
        if (isPppFigure(kind, field))
            throw Error(QStringLiteral("Entidade %1, ano %2: %3")
                            .arg(row.asString(QStringLiteral("ENTIDADE")), pppYearTitle(field.name), problem));
        throw Error(QStringLiteral("%1: %2").arg(field.name, problem));
    }
}

} // namespace

QString displayAmount(double value)
{
    static const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
    // No "-0,00" for a tiny negative amount.
    const double rounded = std::round(value * 100) / 100;
    // -0.004 * 100 rounds to -0.0, which compares equal to 0, so 0.0 is formatted and shows
    // "0,00"; -0.5 still shows "-0,50".
    return brazilian.toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString pppFigureProblem(const QString &text)
{
    // Length is checked before the number, so an over-long numeric text gets the length reason.
    if (text.size() > 20)
        return QStringLiteral("o valor \"%1\" tem mais de 20 caracteres!!!").arg(text);
    if (!parseTypedNumber(text))
        return QStringLiteral("o valor \"%1\" não é um número; digite, por exemplo, 1.234,56!!!").arg(text);
    return QString();
}

TypedValue typedValue(EntryKind kind, const FieldDef &field, const QString &text)
{
    // Floats are parsed and stored as numbers. PPP figures stay as checked text. Other strings
    // only have their width checked. Any other kind, such as the integer entity, goes to
    // fieldvalue::tryConvert.
    if (field.kind == FieldKind::Float) {
        if (const std::optional<double> number = parseTypedNumber(text))
            return {*number, QString()};
        return {QVariant(), QStringLiteral("o valor \"%1\" não é um número; digite, por exemplo, 1.234,56!!!").arg(text)};
    }
    if (field.kind == FieldKind::String) {
        if (isPppFigure(kind, field)) {
            const QString problem = pppFigureProblem(text);
            return {problem.isEmpty() ? QVariant(text) : QVariant(), problem};
        }
        if (text.size() > field.size)
            return {QVariant(), QStringLiteral("o texto tem mais de %1 caracteres!!!").arg(field.size)};
        return {text, QString()};
    }
    QVariant converted;
    if (fieldvalue::tryConvert(field, text, &converted))
        return {converted, QString()};
    return {QVariant(), QStringLiteral("o valor \"%1\" não serve para este campo!!!").arg(text)};
}

// ------------------------------------------------------------------------------------ EntryFile

EntryFile::EntryFile(EntryKind kind, QString dataDirectory)
    : m_kind(kind), m_directory(std::move(dataDirectory)), m_table(entryFields(kind))
{
    // The file's fields are ours whatever the file holds; a file lacking one cannot be read.
    m_table.setFixedFields(true);
    // One row per entity and item: rows are never added in the grid.
    m_table.setRefuseInserts(true);
    if (kind == EntryKind::Guarantees)
        m_table.setOrderBy(QStringLiteral("Codigo"));
    // Every post of a row runs checkRow first, so a bad row throws Error instead of being stored.
    m_table.setBeforePost([kind](Dataset &row) { checkRow(kind, row); });
}

QString EntryFile::path() const
{
    const QString found = findFileNoCase(m_directory, entryFileName(m_kind));
    return found.isEmpty() ? QDir(nativePath(m_directory)).filePath(entryFileName(m_kind)) : found;
}

bool EntryFile::exists() const
{
    return fileExistsNoCase(m_directory, entryFileName(m_kind));
}

EntryFile::Opening EntryFile::open(const QList<Entity> &entities)
{
    m_readProblem.clear();
    m_table.clear();
    if (exists()) {
        const QString file = path();
        try {
            m_table.loadFromFile(file);
            m_opening = Opening::Loaded;
        } catch (const Error &e) {
            const QString shown = QDir::toNativeSeparators(file);
            // The loader's message is kept as it is when it already names the file in native form;
            // otherwise it is wrapped with the file's name.
            m_readProblem = e.text().contains(shown) ? e.text()
                                                      : QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(shown, e.text());
            // Drops any rows read before the failure. No rows are created in their place, so
            // nothing but save can overwrite the file.
            m_table.clear();
            m_opening = Opening::Unreadable;
        }
        m_table.first();
        return m_opening;
    }
    createRows(entities);
    m_opening = Opening::Created;
    // The PPP file exists from the first opening on; the others wait for the first save.
    if (m_kind == EntryKind::Ppp)
        writeDataPacket(m_table, path());
    m_table.first();
    return m_opening;
}

void EntryFile::createRows(const QList<Entity> &entities)
{
    // With 3 entities this adds 36 guarantee rows, 3 PPP rows or 24 obligation rows, laid out by
    // position in entryFields order.
    for (const Entity &entity : entities) {
        const QVariant code = entity.code;
        switch (m_kind) {
        case EntryKind::Guarantees:
            for (const EntryItem &item : guaranteeItems()) {
                std::vector<QVariant> row{code, item.code, item.text};
                row.resize(3 + kGuaranteeBimesters, 0.0);
                m_table.appendStoredRow(std::move(row));
            }
            break;
        case EntryKind::Ppp: {
            std::vector<QVariant> row{code};
            row.resize(1 + kPppYears, QStringLiteral("0"));
            m_table.appendStoredRow(std::move(row));
            break;
        }
        case EntryKind::Obligations:
            for (const EntryItem &item : obligationItems())
                m_table.appendStoredRow({code, item.code, item.text, 0.0});
            break;
        }
    }
}

void EntryFile::keepUnreadableFile()
{
    const QString file = path();
    QFile damaged(file);
    // A failed read throws before save writes anything, so the damaged file is never replaced
    // without its copy.
    if (!damaged.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(QDir::toNativeSeparators(file), damaged.errorString()));
    writeWholeFile(file + QStringLiteral(".bak"), damaged.readAll());
}

void EntryFile::save()
{
    // Posting runs checkRow, so an invalid pending edit throws here and nothing is written.
    if (m_table.state() != Dataset::State::Browse)
        m_table.post();
    if (m_opening == Opening::Unreadable && exists())
        keepUnreadableFile();
    writeDataPacket(m_table, path());
    // Reached only after a successful write. A write that throws leaves the change log and the
    // Unreadable state as they were, so the next save backs up again.
    m_table.mergeChangeLog();
    m_opening = Opening::Loaded;
    m_readProblem.clear();
}

} // namespace orbqz::manual
