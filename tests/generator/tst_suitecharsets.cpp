#include "demo/demoinstallation.h"
#include "generator/generator.h"
#include "shell/database.h"
#include "shell/pathresolver.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orbqz;

// The same municipality in a database of character set NONE (Windows-1252 bytes, as older suite
// databases hold them), WIN1252 (the demo's default) and UTF8, with the stand-in's CHAR and VARCHAR
// columns: the generator writes the same file, byte for byte.
class TestSuiteCharsets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameFile_data();
    void sameFile();

private:
    QByteArray generated(const QString &charset, int entity, int bimester);
    QTemporaryDir m_dir;
    std::map<QString, demo::DemoResult> m_demos;
};

void TestSuiteCharsets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const QString charset : {"NONE", "WIN1252", "UTF8"}) {
        demo::DemoOptions options;
        options.charset = charset;
        m_demos.emplace(charset, demo::buildDemoInstallation(m_dir.filePath(charset), options));
    }
}

QByteArray TestSuiteCharsets::generated(const QString &charset, int entity, int bimester)
{
    const LocalInstallation &layout = m_demos.at(charset).layout;
    const QString folder = m_dir.filePath(QStringLiteral("out-%1-%2-%3").arg(charset).arg(entity).arg(bimester));
    if (!QDir().mkpath(folder))
        return {};
    Database db(layout.settings());
    db.open();
    const PathResolver paths(layout.config());
    const GenerationRequest request{entity, bimester - 1, folder};
    const RunValues run = RunValues::forBimester(request.bimesterIndex, QString::number(layout.year()), entity);
    ProgressObserver silent;
    CancelFlag cancel{false};
    const Outcome outcome = buildDocument(db, paths, request, run, silent, cancel);
    if (outcome.kind != Outcome::Kind::Completed)
        return outcome.message.toUtf8();
    QFile file(outcome.filePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSuiteCharsets::sameFile_data()
{
    QTest::addColumn<int>("entity");
    QTest::addColumn<int>("bimester");
    QTest::newRow("entity 0, 1st bimester") << 0 << 1;
    QTest::newRow("entity 1, 6th bimester") << 1 << 6;
}

void TestSuiteCharsets::sameFile()
{
    QFETCH(int, entity);
    QFETCH(int, bimester);
    const QByteArray reference = generated(QStringLiteral("WIN1252"), entity, bimester);
    // The entity's CHAR(1) administration code and its accented name reach the file as they are.
    static const QRegularExpression named(QStringLiteral(
        "<tipo name=\"Administração\" value=\"[DI]\" id=\"1\">\\s*<conta name=\"Entidade\" value=\"[^\"]*[ÂÃÇÉÊÍÓÔÕÚ][^\"]*\""));
    QVERIFY2(named.match(QString::fromLatin1(reference)).hasMatch(), reference.left(300).constData());
    QCOMPARE(generated(QStringLiteral("NONE"), entity, bimester), reference);
    QCOMPARE(generated(QStringLiteral("UTF8"), entity, bimester), reference);
}

QTEST_GUILESS_MAIN(TestSuiteCharsets)
#include "tst_suitecharsets.moc"
