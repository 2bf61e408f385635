// Every file the system writes goes through writeWholeFile: whole and new, or the old one untouched,
// and a failed write said as a failure. The faults are real: a size limit the kernel enforces at
// the write (RLIMIT_FSIZE), and, where the test may mount one, a full or read-only tmpfs. A file small
// enough to stay in the write buffer reaches the disk only when it is committed, which is where a
// full disk used to go unnoticed.
#include "support/fulldisk.h"

#include "shell/error.h"
#include "shell/wholefile.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace orbqz;
using orbqz::test::FullDisk;
using orbqz::test::folderContent;

namespace {

// While alive, the process may not write a file past `bytes`: the write fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }

private:
    rlimit m_previous {};
    void (*m_previousSignal)(int) = nullptr;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void writesTheWholeFile();
    void readStopsAtItsLimit_data();
    void readStopsAtItsLimit();
};

void TestWholeFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");
    // 200 bytes stay in the write buffer until the commit; 100 KB are written before it.
    for (const int size : {200, 100 * 1024}) {
        const QByteArray tag = size < 1024 ? "small file" : "large file";
        QTest::newRow("size limit, " + tag) << "size limit" << size << "o arquivo passa do tamanho máximo";
        QTest::newRow("full disk, " + tag) << "full disk" << size << "não há espaço livre no disco";
        QTest::newRow("read-only disk, " + tag) << "read-only disk" << size << "só permite leitura";
    }
    QTest::newRow("missing folder") << "missing folder" << 200 << "a pasta não existe";
}

void TestWholeFile::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, fault);
    QFETCH(int, size);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString folder = dir.path();
    std::unique_ptr<FullDisk> disk;
    if (fault == QLatin1String("full disk") || fault == QLatin1String("read-only disk")) {
        folder = dir.filePath(QStringLiteral("disco"));
        QVERIFY(QDir().mkdir(folder));
        disk = std::make_unique<FullDisk>(folder, 256 * 1024);
        if (!disk->mounted())
            QSKIP(qPrintable(disk->whyNotMounted()));
    }
    const QString path = fault == QLatin1String("missing folder") ? dir.filePath(QStringLiteral("nenhuma/dados.xml"))
                                                                   : QDir(folder).filePath(QStringLiteral("dados.xml"));
    const QByteArray old = "conteúdo anterior\r\n";
    if (fault != QLatin1String("missing folder")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    if (fault == QLatin1String("full disk"))
        QVERIFY(disk->fill());
    if (fault == QLatin1String("read-only disk"))
        QVERIFY(disk->makeReadOnly());
    const auto before = folderContent(folder);

    const QByteArray bytes(size, 'n');
    QString said;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == QLatin1String("size limit"))
            limit = std::make_unique<FileSizeLimit>(100);
        try {
            writeWholeFile(path, bytes);
        } catch (const Error &e) {
            said = e.text();
        }
    }
    QVERIFY2(said.contains(QDir::toNativeSeparators(path)) && said.contains(reason), qPrintable(said));
    if (fault != QLatin1String("missing folder")) {
        QCOMPARE(bytesOf(path), old);
        QVERIFY2(said.contains(QStringLiteral("O arquivo anterior ficou como estava")), qPrintable(said));
    }
    // No temporary file is left beside it.
    QVERIFY(folderContent(folder) == before);
}

void TestWholeFile::writesTheWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.xml"));
    for (const QByteArray &bytes : {QByteArray("anterior"), QByteArray(100 * 1024, 'n'), QByteArray()}) {
        writeWholeFile(path, bytes);
        QCOMPARE(bytesOf(path), bytes);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dados.xml")});
}

void TestWholeFile::readStopsAtItsLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("device without end") << "/dev/zero" << 0 << true;
    QTest::newRow("one byte past the limit") << "" << 4097 << true;
    QTest::newRow("at the limit") << "" << 4096 << false;
}

void TestWholeFile::readStopsAtItsLimit()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("dados.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    try {
        const QByteArray bytes = readWholeFile(path, 4096);
        QVERIFY(!refused);
        QCOMPARE(bytes.size(), size);
    } catch (const Error &e) {
        QVERIFY2(refused, qPrintable(e.text()));
        QVERIFY2(e.text().contains(path) && e.text().contains(QStringLiteral("não foi lido")), qPrintable(e.text()));
    }
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
