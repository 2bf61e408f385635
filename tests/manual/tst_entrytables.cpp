// The manual-entry files: rows created per entity, the entity filter, saving that loses nothing,
// unreadable files, the PPP number check, and the generator reading what was typed.
#include "generator/section_harness.h"
#include "manual/entrytables.h"
#include "support/fulldisk.h"
#include "shell/datapacket.h"
#include "shell/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace orbqz;
using namespace orbqz::manual;
using namespace orbqz::test;

// Lets EntryKind be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(orbqz::manual::EntryKind)

namespace {

// Two entities, codes 1 and 2. Most tests create rows for both.
const QList<Entity> kTwoEntities{{1, QStringLiteral("Prefeitura")}, {2, QStringLiteral("Câmara")}};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so a comparison fails instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper on failure. The failure is recorded, but the calling
    // test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets the filter text from entityFilter on the field "ENTIDADE", then turns filtering on, so only
// that entity's rows are visible.
void filterOn(Dataset &table, int entity)
{
    table.setFilter(entityFilter(QStringLiteral("ENTIDADE"), entity));
    table.setFiltered(true);
}

} // namespace

class TestEntryTables : public QObject {
    Q_OBJECT
private slots:
    void fileLayout_data();
    void fileLayout();
    void firstOpening_data();
    void firstOpening();
    void entityEntryAndFilter();
    void confirmedEditReachesEveryEntity();
    void fileForFewerEntitiesLoadsUnchanged();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void directoryInTheWay();
    void unreadableFileKeptAsBak_data();
    void unreadableFileKeptAsBak();
    void pppFigures_data();
    void pppFigures();
    void amountFormat_data();
    void amountFormat();
    void generatorReadsWhatWasTyped();
};

void TestEntryTables::fileLayout_data()
{
    // Each field is written as "name:type:size", with the size given only for string fields and 0
    // otherwise.
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<QStringList>("fields");
    QStringList years;
    // PPP has one entity column and eleven year columns, ANO1 to ANO11, each a string of width 20.
    for (int y = 1; y <= 11; ++y)
        years << QStringLiteral("ANO%1:string:20").arg(y);
    QTest::newRow("guarantees") << EntryKind::Guarantees
                                << QStringList{"Entidade:i4:0", "Codigo:string:10", "Descricao:string:100", "Valor1:r8:0",
                                               "Valor2:r8:0", "Valor3:r8:0", "Valor4:r8:0", "Valor5:r8:0", "Valor6:r8:0"};
    QTest::newRow("PPP") << EntryKind::Ppp << QStringList{"ENTIDADE:i4:0"} + years;
    QTest::newRow("obligations") << EntryKind::Obligations
                                 << QStringList{"Entidade:i4:0", "Tipo:string:15", "nome:string:50", "valor:r8:0"};
}

// What is written is what other readers of the suite expect: names, kinds and widths, read back as such.
void TestEntryTables::fileLayout()
{
    QFETCH(EntryKind, kind);
    QFETCH(QStringList, fields);
    QTemporaryDir dir;
    // open creates the rows for both entities and save writes them. A separate Dataset then reads
    // the file, so the check sees the stored metadata and not the EntryFile's own table.
    EntryFile file(kind, dir.path());
    file.open(kTwoEntities);
    file.save();
    Dataset free;
    free.loadFromFile(file.path());
    QStringList written;
    for (const FieldDef &f : free.fields())
        written << QStringLiteral("%1:%2:%3").arg(f.name, dataPacketFieldType(f.kind)).arg(f.kind == FieldKind::String ? f.size : 0);
    QCOMPARE(written, fields);
    QCOMPARE(QFileInfo(file.path()).fileName(), entryFileName(kind));
}

void TestEntryTables::firstOpening_data()
{
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fileAtOnce");
    QTest::addColumn<QStringList>("firstRows"); // entity 1's first two rows as shown
    // Guarantees have 24 rows (12 per entity) and obligations 16 (8 per entity). Neither file is
    // written until a save.
    QTest::newRow("guarantees") << EntryKind::Guarantees << 24 << false
                                << QStringList{"1|1.11|Garantia (Externa) - Aval em operações de crédito|0|0|0|0|0|0",
                                               "1|1.12|Garantia (Externa) - Fiança em operações de crédito|0|0|0|0|0|0"};
    // PPP has one row per entity and is written to disk at once. Both rows are shown because this
    // kind is not filtered.
    QTest::newRow("PPP") << EntryKind::Ppp << 2 << true
                         << QStringList{"1|0|0|0|0|0|0|0|0|0|0|0", "2|0|0|0|0|0|0|0|0|0|0|0"};
    QTest::newRow("obligations") << EntryKind::Obligations << 16 << false
                                 << QStringList{"1|1.10|Depósitos|0", "1|1.21|Do Exercício|0"};
}

void TestEntryTables::firstOpening()
{
    QFETCH(EntryKind, kind);
    QFETCH(int, rows);
    QFETCH(bool, fileAtOnce);
    QFETCH(QStringList, firstRows);
    QTemporaryDir dir;
    EntryFile file(kind, dir.path());
    QCOMPARE(file.open(kTwoEntities), EntryFile::Opening::Created);
    QCOMPARE(file.table().recordCount(), rows);
    QCOMPARE(QFile::exists(dir.filePath(entryFileName(kind))), fileAtOnce);
    // PPP rows are listed unfiltered, so its two rows are entity 1 and entity 2.
    if (kind != EntryKind::Ppp)
        filterOn(file.table(), 1);
    QStringList shown;
    // Reads at most the first two visible rows. Each row's cells are joined with '|'.
    for (file.table().first(); !file.table().eof() && shown.size() < 2; file.table().next()) {
        QStringList cells;
        for (size_t f = 0; f < file.table().fields().size(); ++f)
            cells << file.table().value(int(f)).toString();
        shown << cells.join(u'|');
    }
    QCOMPARE(shown, firstRows);
    // Rows are never added: the next row past the last is refused silently.
    file.table().last();
    // An append past the last row is refused silently: the state stays Browse and the stored count
    // is unchanged.
    file.table().append();
    QCOMPARE(file.table().state(), Dataset::State::Browse);
    QCOMPARE(file.table().storedRowCount(), rows);
}

void TestEntryTables::entityEntryAndFilter()
{
    QTemporaryDir dir;
    EntryFile file(EntryKind::Guarantees, dir.path());
    // The code 12000 is wider than the four-digit padding and is still accepted as an entity.
    file.open({{7, QStringLiteral("Autarquia")}, {12000, QStringLiteral("Fundo")}});
    const QString entry = entityEntry(7, QStringLiteral("Autarquia"));
    // Codes are zero-padded to four digits before the name.
    QCOMPARE(entry, QStringLiteral("0007 - Autarquia"));
    QCOMPARE(entityFilter(entityFieldName(EntryKind::Guarantees), entityOfEntry(entry)), QStringLiteral("Entidade = '7'"));
    filterOn(file.table(), 7);
    // Entity 7 gets the same 12 guarantee rows as any other entity.
    QCOMPARE(file.table().recordCount(), 12);
    QCOMPARE(file.table().asInt(QStringLiteral("Entidade")), 7);
}

// An edit of entity 2 posted while another entity is shown reaches the file with every other row.
void TestEntryTables::confirmedEditReachesEveryEntity()
{
    QTemporaryDir dir;
    EntryFile file(EntryKind::Guarantees, dir.path());
    file.open(kTwoEntities);
    Dataset &table = file.table();
    filterOn(table, 2);
    QVERIFY(table.locate(QStringLiteral("Codigo"), QStringLiteral("1.21")));
    // The edit stays pending on the row of entity 2 with code 1.21.
    table.setValue(QStringLiteral("Valor2"), 1234.56);
    // Changing the filter while an edit is pending posts it before the view changes.
    filterOn(table, 1); // posts the edit
    table.setValue(QStringLiteral("Valor6"), 7.5); // pending edit of entity 1's first row
    // save must also post the edit still pending on entity 1, or Valor6 would be lost.
    file.save();

    EntryFile reread(EntryKind::Guarantees, dir.path());
    // Opened with no entities, the existing file is still loaded as it is: all 24 rows are kept.
    QCOMPARE(reread.open({}), EntryFile::Opening::Loaded);
    QCOMPARE(reread.table().recordCount(), 24);
    QVERIFY(reread.table().locate({QStringLiteral("Entidade"), QStringLiteral("Codigo")}, {2, QStringLiteral("1.21")}));
    QCOMPARE(reread.table().asFloat(QStringLiteral("Valor2")), 1234.56);
    QVERIFY(reread.table().locate({QStringLiteral("Entidade"), QStringLiteral("Codigo")}, {1, QStringLiteral("1.11")}));
    QCOMPARE(reread.table().asFloat(QStringLiteral("Valor6")), 7.5);
}

void TestEntryTables::fileForFewerEntitiesLoadsUnchanged()
{
    QTemporaryDir dir;
    EntryFile first(EntryKind::Obligations, dir.path());
    // The file is saved with entity 1's 8 rows only.
    first.open({kTwoEntities[0]});
    first.save();
    const QByteArray before = bytesOf(first.path());
    EntryFile later(EntryKind::Obligations, dir.path());
    // Opening with more entities loads the file as it is, adds no rows for entity 2, and does not
    // rewrite the file.
    QCOMPARE(later.open(kTwoEntities), EntryFile::Opening::Loaded);
    QCOMPARE(later.table().recordCount(), 8);
    filterOn(later.table(), 2);
    QCOMPARE(later.table().recordCount(), 0);
    QCOMPARE(bytesOf(later.path()), before);
}

void TestEntryTables::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only directory") << "read-only";
    // A small file is written only when committed: a full disk must fail the save there too.
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("read-only disk") << "read-only disk";
    QTest::newRow("figure that is no number") << "not a number";
    QTest::newRow("copy of an unreadable file blocked") << "bak blocked";
}

// On any failure the old file stays byte for byte and the table keeps the user's edits.
void TestEntryTables::failedSaveKeepsOldFile()
{
    QFETCH(QString, cause);
    // The superuser ignores the directory's permissions, so that row could not fail.
    if (cause == QLatin1String("read-only") && geteuid() == 0)
        QSKIP("the superuser writes into read-only directories");
    QTemporaryDir dir;
    EntryFile file(EntryKind::Ppp, dir.path());
    file.open(kTwoEntities);
    if (cause == QLatin1String("bak blocked")) {
        // Broken content, plus a directory taking the .bak name, so the unreadable file cannot be
        // copied aside on save.
        writeBytes(file.path(), "<DATAPACKET><broken");
        QVERIFY(QDir(dir.path()).mkdir(entryFileName(EntryKind::Ppp) + QStringLiteral(".bak")));
        QCOMPARE(file.open(kTwoEntities), EntryFile::Opening::Unreadable);
    }
    const QByteArray before = bytesOf(file.path());
    const QString typed = cause == QLatin1String("not a number") ? QStringLiteral("doze") : QStringLiteral("12,5");
    // The unreadable case leaves the table empty, so a stored row is added to have something to
    // edit.
    if (file.table().isEmpty())
        file.table().appendStoredRow({9, QStringLiteral("1")});
    file.table().first();
    file.table().setValue(QStringLiteral("ANO3"), typed);
    if (cause == QLatin1String("read-only"))
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    std::unique_ptr<FullDisk> disk;
    // The two disk causes mount a FullDisk on the directory and are skipped where it cannot be
    // mounted.
    if (cause.endsWith(QLatin1String("disk"))) {
        disk = std::make_unique<FullDisk>(dir.path());
        if (!disk->mounted())
            QSKIP(qPrintable(disk->whyNotMounted()));
        QVERIFY(cause == QLatin1String("full disk") ? disk->fill() : disk->makeReadOnly());
    }
    QVERIFY_THROWS_EXCEPTION(Error, file.save());
    // Write permission comes back before the checks, so the directory can be listed and later
    // removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(bytesOf(file.path()), before);
    QCOMPARE(file.table().asString(QStringLiteral("ANO3")), typed);
    // No temporary or .bak file is left behind. The .bak directory of one row is not counted,
    // because QDir::Files lists files only.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{entryFileName(EntryKind::Ppp)});
}

// The file's name taken by a directory: the save fails and the directory's content stays.
void TestEntryTables::directoryInTheWay()
{
    QTemporaryDir dir;
    EntryFile file(EntryKind::Guarantees, dir.path());
    file.open(kTwoEntities);
    // A directory with the file's name, holding a subdirectory, so the content that must survive
    // is visible.
    QVERIFY(QDir(dir.path()).mkpath(entryFileName(EntryKind::Guarantees) + QStringLiteral("/keep")));
    try {
        file.save();
        QFAIL("saved over a directory");
    } catch (const Error &e) {
        // The error text names the file that could not be written.
        QVERIFY2(e.text().contains(entryFileName(EntryKind::Guarantees)), qPrintable(e.text()));
    }
    QVERIFY(QFileInfo(dir.filePath(entryFileName(EntryKind::Guarantees) + QStringLiteral("/keep"))).isDir());
    // The table keeps its 24 rows after the failed save.
    QCOMPARE(file.table().storedRowCount(), 24);
}

void TestEntryTables::unreadableFileKeptAsBak_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named"); // part of the message besides the file's name
    // "damaged" is cut off inside METADATA. "foreign table" is complete but lacks the entity
    // field, which the message must name.
    QTest::newRow("damaged") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>") << QString();
    QTest::newRow("foreign table") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                                                 "<FIELDS><FIELD attrname=\"COD\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
                                                 "<ROWDATA><ROW COD=\"5\"/></ROWDATA></DATAPACKET>")
                                   << "Entidade";
}

// An unreadable file gives no rows and a message naming it; only a save replaces it, keeping it as .bak.
void TestEntryTables::unreadableFileKeptAsBak()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORBQZ_OBRIG2008.XML")); // another case: found all the same
    writeBytes(path, content);
    EntryFile file(EntryKind::Obligations, dir.path());
    QCOMPARE(file.open(kTwoEntities), EntryFile::Opening::Unreadable);
    QVERIFY2(file.readProblem().contains(path), qPrintable(file.readProblem()));
    QVERIFY2(file.readProblem().contains(named), qPrintable(file.readProblem()));
    // The file is left untouched at opening, and the table holds no rows.
    QCOMPARE(file.table().recordCount(), 0);
    QCOMPARE(bytesOf(path), content);

    // Saving copies the old bytes to the same path plus ".bak" and writes the new table under the
    // name that was found.
    file.save();
    QCOMPARE(bytesOf(path + QStringLiteral(".bak")), content);
    EntryFile reread(EntryKind::Obligations, dir.path());
    QCOMPARE(reread.open(kTwoEntities), EntryFile::Opening::Loaded);
    QCOMPARE(reread.path(), path);
}

void TestEntryTables::pppFigures_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("grouped with comma") << "1.234,56" << true;
    QTest::newRow("comma") << "1234,56" << true;
    QTest::newRow("point") << "1234.56" << true;
    QTest::newRow("negative") << "-0,50" << true;
    // 20 characters is the longest accepted figure. The 21-character one is refused even though it
    // is a valid number.
    QTest::newRow("twenty characters") << "12345678901234567,89" << true;
    QTest::newRow("twenty-one characters") << "123456789012345678,90" << false;
    QTest::newRow("word") << "doze" << false;
    QTest::newRow("empty") << "" << false;
    // Two decimal separators are refused, while "1.234,56" with thousands grouping is accepted.
    QTest::newRow("two separators") << "1,2,3" << false;
}

// The row is refused with a message naming the entity and the year; the figure stays typed.
void TestEntryTables::pppFigures()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // An empty problem text means the figure is accepted.
    QCOMPARE(pppFigureProblem(typed).isEmpty(), accepted);
    QTemporaryDir dir;
    EntryFile file(EntryKind::Ppp, dir.path());
    file.open(kTwoEntities);
    // Record 2 is entity 2's row, so a refusal names entity 2 and, for ANO3, the year 2009.
    file.table().setRecNo(2);
    file.table().setValue(QStringLiteral("ANO3"), typed);
    try {
        file.table().post();
        QVERIFY(accepted);
    } catch (const Error &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("Entidade 2, ano 2009")), qPrintable(e.text()));
        // After a refused post the row stays in Edit, so the typed figure is not lost.
        QCOMPARE(file.table().state(), Dataset::State::Edit);
    }
}

void TestEntryTables::amountFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Rounded to two decimals, with '.' between thousands and ',' before decimals: 1234567.891
    // becomes "1.234.567,89".
    QTest::newRow("thousands") << 1234567.891 << "1.234.567,89";
    QTest::newRow("negative") << -0.5 << "-0,50";
    // Values that round to zero show no sign: -0.001 gives "0,00".
    QTest::newRow("tiny negative") << -0.001 << "0,00";
    QTest::newRow("zero") << 0.0 << "0,00";
}

void TestEntryTables::amountFormat()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(displayAmount(value), shown);
}

// Figures typed for entity 2 come out of the generator's sections as typed.
void TestEntryTables::generatorReadsWhatWasTyped()
{
    TestInstallation installation;
    insertRow(installation.db(), QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}});
    insertRow(installation.db(), QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}});
    // Only the two inserted entity rows are listed.
    const QList<Entity> entities = listEntities(installation.db());
    QCOMPARE(entities.size(), 2);

    // The files are saved in the installation's data folder, where the generator's sections read
    // them.
    EntryFile guarantees(EntryKind::Guarantees, installation.dataDir());
    guarantees.open(entities);
    filterOn(guarantees.table(), 2);
    QVERIFY(guarantees.table().locate(QStringLiteral("Codigo"), QStringLiteral("2.21")));
    guarantees.table().setValue(QStringLiteral("Valor3"), 1000.50);
    guarantees.save();

    EntryFile obligations(EntryKind::Obligations, installation.dataDir());
    obligations.open(entities);
    filterOn(obligations.table(), 2);
    QVERIFY(obligations.table().locate(QStringLiteral("Tipo"), QStringLiteral("1.30")));
    obligations.table().setValue(QStringLiteral("valor"), 95000.25);
    obligations.save();

    SectionHarness harness(installation);
    // The last argument picks the entity. For entity 2, the guarantees section gives this output
    // twice.
    QCOMPARE(harness.run({QStringLiteral("Garantias e Contragarantias"), "Garantias", "", "", "", "2.21", "1"}, 3, 2),
             (QStringList{"valor_realizado=500.25", "valor_realizado=500.25"}));
    QCOMPARE(harness.run({QStringLiteral("Obrigações Financeiras "), "Obrigações", "", "", "", "1.30", "1"}, 1, 2),
             QStringList{"valor_processado=95000.25"});
    // Entity 1's obligation row was left untouched, so it gives 0.00.
    QCOMPARE(harness.run({QStringLiteral("Obrigações Financeiras "), "Obrigações", "", "", "", "1.30", "1"}, 1, 1),
             QStringList{"valor_processado=0.00"});
}

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestEntryTables)
#include "tst_entrytables.moc"
