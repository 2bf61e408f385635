#include "shell/wholefile.h"

#include "shell/error.h"

#include <QDir>
#include <QFile>

namespace orbqz {

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("O arquivo %1 não foi encontrado.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

} // namespace orbqz
