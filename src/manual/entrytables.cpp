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

constexpr int kPppYears = 11;
constexpr int kPppFirstYearTitle = 2007; // the grid's fixed year titles start here
constexpr int kGuaranteeBimesters = 6;

FieldDef intField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Int32);
}

FieldDef floatField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Float);
}

QString pppYearTitle(const QString &fieldName)
{
    return QString::number(kPppFirstYearTitle - 1 + fieldName.mid(3).toInt());
}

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
        if (isPppFigure(kind, field))
            throw Error(QStringLiteral("Entidade %1, ano %2: %3")
                            .arg(row.asString(QStringLiteral("ENTIDADE")), pppYearTitle(field.name), problem));
        throw Error(QStringLiteral("%1: %2").arg(field.name, problem));
    }
}

} // namespace

const std::vector<EntryItem> &guaranteeItems()
{
    static const std::vector<EntryItem> items = {
        {QStringLiteral("1.11"), QStringLiteral("Garantia (Externa) - Aval em operações de crédito")},
        {QStringLiteral("1.12"), QStringLiteral("Garantia (Externa) - Fiança em operações de crédito")},
        {QStringLiteral("1.13"), QStringLiteral("Garantia (Externa) - Outras garantias nos termos da LRF")},
        {QStringLiteral("1.21"), QStringLiteral("Garantia (Interna) - Aval em operações de crédito")},
        {QStringLiteral("1.22"), QStringLiteral("Garantia (Interna) - Fiança em operações de crédito")},
        {QStringLiteral("1.23"), QStringLiteral("Garantia (Interna) - Outras garantias nos termos da LRF")},
        {QStringLiteral("2.11"), QStringLiteral("Contragarantias (Externa) - Aval em operações de crédito")},
        {QStringLiteral("2.12"), QStringLiteral("Contragarantias (Externa) - Fiança em operações de crédito")},
        {QStringLiteral("2.13"), QStringLiteral("Contragarantias (Externa) - Outras garantias nos termos da LRF")},
        {QStringLiteral("2.21"), QStringLiteral("Contragarantias (Interna) - Aval em operações de crédito")},
        {QStringLiteral("2.22"), QStringLiteral("Contragarantias (Interna) - Fiança em operações de crédito")},
        {QStringLiteral("2.23"), QStringLiteral("Contragarantias (Interna) - Outras garantias nos termos da LRF")},
    };
    return items;
}

const std::vector<EntryItem> &obligationItems()
{
    static const std::vector<EntryItem> items = {
        {QStringLiteral("1.10"), QStringLiteral("Depósitos")},
        {QStringLiteral("1.21"), QStringLiteral("Do Exercício")},
        {QStringLiteral("1.22"), QStringLiteral("De Exercícios Anteriores")},
        {QStringLiteral("1.30"), QStringLiteral("Outras Obrigações Financeiras")},
        {QStringLiteral("3.10"), QStringLiteral("Depósitos (Intra-Orçamentário)")},
        {QStringLiteral("3.21"), QStringLiteral("Do Exercício (Intra-Orçamentário)")},
        {QStringLiteral("3.22"), QStringLiteral("De Exercícios Anteriores (Intra-Orçamentário)")},
        {QStringLiteral("3.30"), QStringLiteral("Outras Obrigações Financeiras (Intra-Orçamentário)")},
    };
    return items;
}

QString entryFileName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Guarantees:
        return QStringLiteral("ORBQZ_Garantia2008.xml");
    case EntryKind::Ppp:
        return QStringLiteral("ORBQZ_PPP2008.xml");
    case EntryKind::Obligations:
        return QStringLiteral("ORBQZ_Obrig2008.xml");
    }
    return QString();
}

QString entityFieldName(EntryKind kind)
{
    return kind == EntryKind::Ppp ? QStringLiteral("ENTIDADE") : QStringLiteral("Entidade");
}

std::vector<FieldDef> entryFields(EntryKind kind)
{
    std::vector<FieldDef> fields{intField(entityFieldName(kind))};
    switch (kind) {
    case EntryKind::Guarantees:
        fields.push_back(FieldDef::string(QStringLiteral("Codigo"), 10));
        fields.push_back(FieldDef::string(QStringLiteral("Descricao"), 100));
        for (int b = 1; b <= kGuaranteeBimesters; ++b)
            fields.push_back(floatField(QStringLiteral("Valor%1").arg(b)));
        break;
    case EntryKind::Ppp:
        for (int y = 1; y <= kPppYears; ++y)
            fields.push_back(FieldDef::string(QStringLiteral("ANO%1").arg(y), 20));
        break;
    case EntryKind::Obligations:
        fields.push_back(FieldDef::string(QStringLiteral("Tipo"), 15));
        fields.push_back(FieldDef::string(QStringLiteral("nome"), 50));
        fields.push_back(floatField(QStringLiteral("valor")));
        break;
    }
    return fields;
}

QString entityFilter(int code)
{
    return QStringLiteral("ENTIDADE = '%1'").arg(code);
}

QString displayAmount(double value)
{
    static const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
    // No "-0,00" for a tiny negative amount.
    const double rounded = std::round(value * 100) / 100;
    return brazilian.toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString pppFigureProblem(const QString &text)
{
    if (text.size() > 20)
        return QStringLiteral("o valor \"%1\" tem mais de 20 caracteres!!!").arg(text);
    if (!parseTypedNumber(text))
        return QStringLiteral("o valor \"%1\" não é um número; digite, por exemplo, 1.234,56!!!").arg(text);
    return QString();
}

TypedValue typedValue(EntryKind kind, const FieldDef &field, const QString &text)
{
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
            m_readProblem = e.text().contains(shown) ? e.text()
                                                      : QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(shown, e.text());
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
    if (!damaged.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(QDir::toNativeSeparators(file), damaged.errorString()));
    writeWholeFile(file + QStringLiteral(".bak"), damaged.readAll());
}

void EntryFile::save()
{
    if (m_table.state() != Dataset::State::Browse)
        m_table.post();
    if (m_opening == Opening::Unreadable && exists())
        keepUnreadableFile();
    writeDataPacket(m_table, path());
    m_table.mergeChangeLog();
    m_opening = Opening::Loaded;
    m_readProblem.clear();
}

} // namespace orbqz::manual
