/*
 * Gives a test a folder whose file system runs out of space on demand. The constructor snapshots
 * the folder's files with folderContent, mounts a small tmpfs over the folder, and writes the
 * snapshot back onto it. fill() then uses up every free byte, or makeReadOnly() remounts it
 * read-only. The destructor detaches the mount, which uncovers the folder's own files again. The
 * filler file is left out of every snapshot, so before and after comparisons see only the test's
 * files.
 */
#include "support/fulldisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace orbqz::test {

namespace {

// folderContent skips this name, so a filled folder still compares equal to its content before
// filling.
const QString kFiller = QStringLiteral(".enchimento");

} // namespace

std::map<QString, QByteArray> folderContent(const QString &folder)
{
    std::map<QString, QByteArray> content;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == kFiller)
            continue;
        QFile file(dir.filePath(name));
        // A file that cannot be opened is recorded with a fixed marker instead of its bytes, so it
        // still counts as present.
        content[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ilegível)");
    }
    return content;
}

FullDisk::FullDisk(const QString &folder, qint64 sizeBytes) : m_folder(folder)
{
    // The snapshot must be taken before mounting, because the mount hides the folder's own files.
    const std::map<QString, QByteArray> before = folderContent(folder);
    const QByteArray target = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
    // The size option caps the tmpfs; the default 1 << 20 allows 1048576 bytes. If the mount
    // fails, for example without root, m_mounted stays false and m_problem holds the errno text.
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_problem = QStringLiteral("mount tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
    // A file that does not fit sets m_problem, but m_mounted stays true because the tmpfs is
    // already in place.
    for (const auto &[name, bytes] : before) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            m_problem = QStringLiteral("a tmpfs of %1 bytes does not hold %2").arg(sizeBytes).arg(name);
    }
}

FullDisk::~FullDisk()
{
    // MNT_DETACH unmounts lazily, so files still open under the folder do not block the
    // destructor.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    QFile filler(QDir(m_folder).filePath(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // Whole 4096-byte blocks are written until one comes back short; after that, single bytes take
    // whatever room is left.
    while (filler.write(block) == block.size()) {
    }
    // Whatever room a partial block left goes too.
    while (filler.write("x", 1) == 1) {
    }
    filler.close();
    QFile probe(QDir(m_folder).filePath(QStringLiteral(".sonda")));
    // Full means the probe opened and its one-byte write failed; a probe that cannot even open
    // makes fill() return false.
    const bool full = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && probe.write("x", 1) != 1;
    probe.remove();
    return full;
}

bool FullDisk::makeReadOnly()
{
    // Remounting keeps the tmpfs contents and only forbids further writes.
    return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace orbqz::test
