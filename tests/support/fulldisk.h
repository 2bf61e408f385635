#pragma once
#include <QByteArray>
#include <QString>

#include <map>

namespace orbqz::test {

// A folder on a file system that is really full: a small tmpfs mounted over the folder, holding the
// folder's files as they were, then filled up to its last block, so that any write there fails with
// "no space left" as on a full disk. Mounting needs root; mounted() tells whether it worked (a test
// skips its full-disk case otherwise). The folder is uncovered again, as it was, on destruction.
class FullDisk {
public:
    explicit FullDisk(const QString &folder, qint64 sizeBytes = 1 << 20);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNotMounted() const { return m_problem; }
    // Takes every free block (call after placing the files the case needs); false if the folder
    // still takes a byte afterwards.
    bool fill();
    // Makes the file system read-only instead.
    bool makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_problem;
};

// The files of a folder (names and bytes), to check that nothing was added, removed or changed.
std::map<QString, QByteArray> folderContent(const QString &folder);

} // namespace orbqz::test
