/*
 * Defines the fixed layouts of the three manual-entry files: each kind's file name, its fields in
 * written order, the item lists that seed new rows, and the field names that windows and checks
 * look up. entryFields is the one source of field order. EntryFile::createRows builds rows by
 * position to match it, and the grid setups and pppYearTitle build their column names from the
 * same name helpers. A renamed or reordered field must therefore change here and in those users
 * together.
 */
#include "manual/entrylayout.h"

namespace orbqz::manual {

namespace {

constexpr int kPppFirstYearTitle = 2007; // the grid's fixed year titles start here

FieldDef intField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Int32);
}

FieldDef floatField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Float);
}

} // namespace

// Built once on the first call and returned by reference; this order is the order of each entity's
// twelve rows.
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
    // Reached only for a value outside the three kinds, and then gives an empty name.
    return QString();
}

QString entityFieldName(EntryKind kind)
{
    return kind == EntryKind::Ppp ? QStringLiteral("ENTIDADE") : QStringLiteral("Entidade");
}

// The entity field comes first in every kind, as a 32-bit integer. Row widths: guarantees have 1 +
// 2 + 6 = 9 fields, PPP has 1 + 11 = 12 (the eleven figures are texts of width 20), and
// obligations have 1 + 2 + 1 = 4.
std::vector<FieldDef> entryFields(EntryKind kind)
{
    std::vector<FieldDef> fields{intField(entityFieldName(kind))};
    switch (kind) {
    case EntryKind::Guarantees:
        fields.push_back(FieldDef::string(itemCodeField(kind), 10));
        fields.push_back(FieldDef::string(itemTextField(kind), 100));
        for (int b = 1; b <= kGuaranteeBimesters; ++b)
            fields.push_back(floatField(guaranteeAmountField(b)));
        break;
    case EntryKind::Ppp:
        for (int y = 1; y <= kPppYears; ++y)
            fields.push_back(FieldDef::string(pppYearField(y), 20));
        break;
    case EntryKind::Obligations:
        fields.push_back(FieldDef::string(itemCodeField(kind), 15));
        fields.push_back(FieldDef::string(itemTextField(kind), 50));
        fields.push_back(floatField(obligationAmountField()));
        break;
    }
    return fields;
}

// Follows entryFields, so the names come in written order with the entity first.
QStringList entryFieldNames(EntryKind kind)
{
    QStringList names;
    for (const FieldDef &field : entryFields(kind))
        names << field.name;
    return names;
}

// Any kind but Guarantees gets the obligation name; only guarantees and obligations have an item
// code field.
QString itemCodeField(EntryKind kind)
{
    return kind == EntryKind::Guarantees ? QStringLiteral("Codigo") : QStringLiteral("Tipo");
}

QString itemTextField(EntryKind kind)
{
    return kind == EntryKind::Guarantees ? QStringLiteral("Descricao") : QStringLiteral("nome");
}

QString guaranteeAmountField(int bimester)
{
    // Bimester 1 gives "Valor1"; the number is not range-checked here.
    return QStringLiteral("Valor%1").arg(bimester);
}

QString obligationAmountField()
{
    return QStringLiteral("valor");
}

QString pppYearField(int year)
{
    return QStringLiteral("ANO%1").arg(year);
}

QString pppYearTitle(const QString &fieldName)
{
    // Reads the digits after the three-letter prefix: "ANO3" gives 2007 - 1 + 3 = 2009 and "ANO11"
    // gives 2017. A name with no number there reads as 0 and gives 2006.
    return QString::number(kPppFirstYearTitle - 1 + fieldName.mid(3).toInt());
}

} // namespace orbqz::manual
