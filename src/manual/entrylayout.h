#pragma once
#include "shell/dataset.h"

#include <QString>
#include <QStringList>

#include <vector>

// The layouts of the manual-entry files: the entry windows write them and the generator reads
// them, both after what is written here.
namespace orbqz::manual {

enum class EntryKind { Guarantees, Ppp, Obligations };

struct EntryItem {
    QString code;
    QString text;
};

// The twelve guarantee items (Codigo, Descricao) and the eight obligation items (Tipo, nome), in
// the order in which each entity's rows are created.
const std::vector<EntryItem> &guaranteeItems();
const std::vector<EntryItem> &obligationItems();

inline constexpr int kPppYears = 11;
inline constexpr int kGuaranteeBimesters = 6;

// The file's name in the data directory and its fields, in the order written.
QString entryFileName(EntryKind kind);
std::vector<FieldDef> entryFields(EntryKind kind);
QStringList entryFieldNames(EntryKind kind);
// The entity field's name as each file spells it ("Entidade" or "ENTIDADE").
QString entityFieldName(EntryKind kind);
// The item's code and text of a guarantee ("Codigo", "Descricao") or an obligation ("Tipo", "nome").
QString itemCodeField(EntryKind kind);
QString itemTextField(EntryKind kind);
// A guarantee's amount of a bimester, 1 to 6 ("Valor3"), and an obligation's amount ("valor").
QString guaranteeAmountField(int bimester);
QString obligationAmountField();
// A PPP year's figure, 1 to 11 ("ANO3").
QString pppYearField(int year);

// The fixed title of a PPP year figure ("ANO1" is 2007): the titles do not follow the fiscal year.
QString pppYearTitle(const QString &fieldName);

} // namespace orbqz::manual
