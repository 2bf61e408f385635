#pragma once
#include "shell/dataset.h"

#include <QByteArray>
#include <QString>

namespace orbqz {

// The court's account file ("balanxacontas.xml") as the viewer holds it: a nested table of seven
// levels, one per element, each row the element's attributes and the table of its children:
//
//   root (sistema)        name, properties, value, version, xsi   › cadastro
//   cadastro              name                                    › opcao
//   opcao                 name, id                                › tipo
//   tipo                  name, value, id                         › conta
//   conta                 name, value, id                         › periodicidade
//   periodicidade         properties                              › dados
//   dados                 properties, value
//
// Every value is text, kept whole and in file order; a missing attribute reads as an empty text.
// `xsi` is the namespace declared for the xsi prefix.
namespace accountfile {
inline const QString kFileName = QStringLiteral("balanxacontas.xml");
inline const QString kCadastro = QStringLiteral("cadastro");
inline const QString kOpcao = QStringLiteral("opcao");
inline const QString kTipo = QStringLiteral("tipo");
inline const QString kConta = QStringLiteral("conta");
inline const QString kPeriodicidade = QStringLiteral("periodicidade");
inline const QString kDados = QStringLiteral("dados");
// A court's account file holds a few hundred kilobytes whatever the town's size (the template fixes
// its accounts); a file past this bound is refused before it is read. It keeps the viewer's memory
// under about 200 MB whatever the file's shape.
inline constexpr qint64 kMaxFileBytes = qint64(4) << 20;
} // namespace accountfile

// The fields of the root level, with the levels below as nested fields.
std::vector<FieldDef> accountFileFields();

// The rows of the level below a row of `table`, whose nested field is named after that level
// (accountfile::kCadastro, ...); an empty table of that level when the row has none.
const Dataset &childRows(const Dataset &table, int row, const QString &level);

// Reads an account file. A file that is missing, unreadable, larger than accountfile::kMaxFileBytes,
// not well-formed or not an account file (another root element, an element out of place or with
// more than twenty attributes, a period whose `properties` or an account whose `id` is not a whole
// number) is an Error that names the file, the line and what is wrong.
Dataset readAccountFile(const QString &path);
Dataset parseAccountFile(const QByteArray &bytes, const QString &nameForMessages);

} // namespace orbqz
