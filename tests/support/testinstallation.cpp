/*
 * Builds one master installation per content kind and year in the process, and copies its files
 * into each fixture's own temporary directory. masterInstallation keeps masters in a static map
 * and builds one only on its first request. The TestInstallation constructor copies the master's
 * tree and re-creates the layout over the copy, so its configuration names the copy. db() creates
 * a Database over the copy's settings on first use and opens it; closeDb() closes it.
 */
#include "support/testinstallation.h"

#include "demo/demoinstallation.h"
#include "demo/suiteschema.h"
#include "shell/error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <utility>

namespace orbqz::test {

namespace {

// Copies every file under `from` to the same place under `to`.
void copyTree(const QString &from, const QString &to)
{
    // Hidden files are included, and subfolders are walked; folders themselves are not listed, so
    // mkpath below creates each parent.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The part after from is kept: from "/a" and source "/a/D/x" give to + "/D/x".
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // Throws on the first file that fails; files already copied stay in place.
        if (!QFile::copy(source, target))
            throw Error(QStringLiteral("Não foi possível copiar %1 para %2").arg(source, target));
    }
}

void build(TestInstallation::Content content, const LocalInstallation &layout)
{
    // The layout's folders and configuration exist before the database or demo is built into them.
    layout.create();
    switch (content) {
    case TestInstallation::Content::EmptyTables:
        createEmptySuiteDatabase(layout.settings(), layout.year());
        break;
    case TestInstallation::Content::SmallDemo:
        // The fixed kDemoSeed makes every build of a given size and year the same.
        demo::buildDemoInstallation(layout.root(), demo::DemoOptions{demo::DemoSize::Small, layout.year(), TestInstallation::kDemoSeed});
        break;
    case TestInstallation::Content::MediumDemo:
        demo::buildDemoInstallation(layout.root(), demo::DemoOptions{demo::DemoSize::Medium, layout.year(), TestInstallation::kDemoSeed});
        break;
    }
}

// One build per kind and year for the life of the process; every fixture copies it.
const LocalInstallation &masterInstallation(TestInstallation::Content content, int year)
{
    struct Master {
        QTemporaryDir dir;
        std::unique_ptr<LocalInstallation> layout;
    };
    // Static, so masters and their temporary folders last until the process ends; the key is the
    // enum's int value and the year.
    static std::map<std::pair<int, int>, std::unique_ptr<Master>> masters;
    auto &slot = masters[{int(content), year}];
    // The slot is filled only after a build succeeds, so a throw leaves it empty and the next call
    // tries again.
    if (!slot) {
        auto master = std::make_unique<Master>();
        if (!master->dir.isValid())
            throw Error(QStringLiteral("Não foi possível criar um diretório temporário"));
        master->layout = std::make_unique<LocalInstallation>(master->dir.path(), year);
        build(content, *master->layout);
        slot = std::move(master);
    }
    return *slot->layout;
}

} // namespace

TestInstallation::TestInstallation(Content content, int year)
{
    if (!m_dir.isValid())
        throw Error(QStringLiteral("Não foi possível criar um diretório temporário"));
    const LocalInstallation &master = masterInstallation(content, year);
    copyTree(master.root(), m_dir.path());
    m_layout = std::make_unique<LocalInstallation>(m_dir.path(), year);
    m_layout->create(); // Zepho.ini names this directory, not the master's
}

TestInstallation::~TestInstallation()
{
    // Closes the connection before m_dir removes the folder that holds the database file.
    closeDb();
}

Database &TestInstallation::db()
{
    // Created on first use; later calls reuse the same object and open it again after closeDb().
    if (!m_db)
        m_db = std::make_unique<Database>(settings());
    m_db->open();
    return *m_db;
}

void TestInstallation::closeDb()
{
    if (m_db)
        m_db->close();
}

} // namespace orbqz::test
