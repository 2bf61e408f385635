#include "shell/wholefile.h"

#include "shell/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace orbqz {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', bytes % (1 << 20) == 0 ? 0 : 1);
}

const QString kNoSpace = QStringLiteral("não há espaço livre no disco (libere espaço e grave de novo)");
const QString kReadOnly = QStringLiteral("o disco ou a pasta só permite leitura (grave em outra pasta)");
const QString kNoPermission =
    QStringLiteral("não há permissão para gravar na pasta (peça essa permissão ou grave em outra pasta)");
const QString kNoFolder = QStringLiteral("a pasta não existe");

// Why a write failed, in the user's words: from the system's error number when it names a cause,
// else from the state of the folder, else Qt's own text.
QString writeFailureReason(const QString &path, int error, const QString &qtText)
{
    switch (error) {
    case ENOSPC:
        return kNoSpace;
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou (libere espaço e grave de novo)");
#endif
    case EROFS:
        return kReadOnly;
    case EACCES:
    case EPERM:
        return kNoPermission;
    case EFBIG:
        return QStringLiteral("o arquivo passa do tamanho máximo que o sistema permite");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco (verifique o disco ou a conexão com a pasta)");
    case ENOENT:
    case ENOTDIR:
        return kNoFolder;
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome");
    default:
        break;
    }
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return kNoFolder;
    if (info.isDir())
        return QStringLiteral("já existe uma pasta com esse nome");
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(folder);
    struct statvfs fs {};
    if (statvfs(encoded.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY)
            return kReadOnly;
        if (fs.f_bavail == 0)
            return kNoSpace;
    }
    if (access(encoded.constData(), W_OK) != 0)
        return kNoPermission;
#endif
    if (!qtText.isEmpty() && qtText != QLatin1String("Unknown error"))
        return qtText;
    return QStringLiteral("a gravação parou antes do fim (verifique o espaço livre e a conexão com a pasta e grave de novo)");
}

[[noreturn]] void failWrite(const QString &path, bool existed, const QString &reason)
{
    // One arg() call: a "%1" in the file's name is shown as written.
    throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2.%3")
                    .arg(shown(path), reason,
                         existed ? QStringLiteral(" O arquivo anterior ficou como estava.") : QString()));
}

} // namespace

QByteArray readWholeFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("O arquivo %1 não foi encontrado.").arg(shown(path)));
    const auto tooLarge = [&] {
        return Error(QStringLiteral("O arquivo %1 não foi lido: tem mais de %2 MB, o limite para esse tipo de arquivo.")
                         .arg(shown(path), megabytes(maxBytes)));
    };
    if (QFileInfo(path).isFile() && file.size() > maxBytes)
        throw tooLarge();
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(shown(path), file.errorString()));
    // Read in pieces up to one byte past the limit: a device or a growing file has no size to trust.
    QByteArray bytes;
    constexpr qint64 kPiece = 1 << 20;
    for (;;) {
        const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > maxBytes)
            throw tooLarge();
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(shown(path), file.errorString()));
    return bytes;
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    const bool existed = QFileInfo(path).isFile();
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, existed, writeFailureReason(path, errno, file.errorString()));
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const int error = errno;
        if (error == 0 && written >= 0)
            failWrite(path, existed,
                      QStringLiteral("só %1 de %2 bytes chegaram ao disco (verifique o espaço livre e a conexão com a pasta e grave de novo)")
                          .arg(written)
                          .arg(bytes.size()));
        failWrite(path, existed, writeFailureReason(path, error, file.errorString()));
    }
    // A file smaller than the device's buffer reaches the disk only here. Qt's commit() would flush
    // it itself, but rename the temporary file over the old one even when that last write fails.
    errno = 0;
    if (!file.flush())
        failWrite(path, existed, writeFailureReason(path, errno, file.errorString()));
#ifdef Q_OS_UNIX
    // A network folder may report a lost write only now.
    errno = 0;
    if (fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        failWrite(path, existed, writeFailureReason(path, errno, QString()));
#endif
    errno = 0;
    if (!file.commit())
        failWrite(path, existed, writeFailureReason(path, errno, file.errorString()));
}

} // namespace orbqz
