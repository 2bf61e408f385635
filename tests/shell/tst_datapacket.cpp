/*
 * Tests the XML data packet format behind Dataset::loadFromFile and saveToFile, and the
 * lower-level writeDataPacket, readDataPacket, readDataPacketBytes and dataPacketBytes. sample()
 * builds one table with a field of every kind, and rows of awkward, null and extreme values.
 * compareTables checks two tables' definitions and stored values field by field, recursing into
 * nested tables, and is the yardstick for the round trips. Other cases pin the exact bytes
 * written, three levels of nesting, a fixture written by another writer, several text encodings,
 * and damaged or missing input. When a load or save fails, the table in memory and the file
 * already on disk must stay as they were.
 */
#include "shell/datapacket.h"
#include "shell/dataset.h"
#include "shell/error.h"

#include <QtTest>

using namespace orbqz;

namespace {

// ORBQZ_FIXTURES must expand to a string literal, since it is joined to one. The fixture files are
// read from its datapacket subfolder.
const QString kFixtures = QStringLiteral(ORBQZ_FIXTURES "/datapacket/");

// A blob field carrying a subtype. As the written-form test shows, "Binary" is written as
// fieldtype bin.hex with SUBTYPE="Binary".
FieldDef blob(const QString &name, const QString &subtype)
{
    FieldDef f = FieldDef::of(name, FieldKind::Blob);
    f.blobSubtype = subtype;
    return f;
}

// One field of every kind, one nested table, and the flags.
std::vector<FieldDef> everyKind()
{
    FieldDef nested = FieldDef::of(QStringLiteral("NEST"), FieldKind::Nested);
    nested.children = {FieldDef::string(QStringLiteral("C"), 10)};
    FieldDef required = FieldDef::string(QStringLiteral("S"), 200, true);
    required.hidden = true;
    FieldDef readOnly = FieldDef::string(QStringLiteral("E"), 10);
    readOnly.readOnly = true;
    return {required,
            readOnly,
            FieldDef::of(QStringLiteral("I2"), FieldKind::Int16),
            FieldDef::of(QStringLiteral("I4"), FieldKind::Int32),
            FieldDef::of(QStringLiteral("I8"), FieldKind::Int64),
            FieldDef::of(QStringLiteral("F"), FieldKind::Float),
            FieldDef::of(QStringLiteral("B"), FieldKind::Boolean),
            FieldDef::of(QStringLiteral("D"), FieldKind::Date),
            FieldDef::of(QStringLiteral("T"), FieldKind::Time),
            FieldDef::of(QStringLiteral("DT"), FieldKind::DateTime),
            blob(QStringLiteral("BIN"), QStringLiteral("Binary")),
            blob(QStringLiteral("TXT"), QStringLiteral("Text")),
            nested};
}

// Holds quotes, markup characters, CR LF, a tab, a backslash, accented and other non-ASCII
// characters, a four-byte UTF-8 sequence and character 1. The writer must escape each of these and
// the reader must restore it.
const QString kAwkward = QStringLiteral("Aspas \"duplas\" e 'simples' <tag> & amp\r\nlinha\ttab \\ barra ação Ç € ✓ ")
                         + QString::fromUtf8("\xF0\x9F\x98\x80") + QChar(1) + QStringLiteral(" fim");

// Every byte value from 0 to 255, once each, so the binary field round-trips all of them.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Row 0 holds the awkward text and the integer limits. Row 1 is mostly null. Row 2 holds zeros, a
// blank, empty byte arrays and 29 February 2000. Rows 3 and 4 hold the largest double and the
// smallest positive one.
Dataset sample()
{
    Dataset ds(everyKind());
    // 9007199254740993 is 2^53 + 1, which no double can hold exactly. The i8 value therefore
    // round-trips only if it never passes through floating point.
    ds.appendStoredRow({kAwkward, QString(), -32768, 2147483647, qint64(9007199254740993), 0.1, true, QDate(2012, 1, 31),
                        QTime(8, 5, 7, 250), QDateTime(QDate(2012, 12, 31), QTime(23, 59, 59, 999)), allBytes(),
                        QStringLiteral("Texto\nlongo ação").toUtf8(), QVariant()});
    // Creates row 0's nested table for field 12 and gives it one child row. The other rows leave
    // NEST null.
    ds.storedNestedForWrite(0, 12).appendStoredRow({QStringLiteral("filho")});
    ds.appendStoredRow({QStringLiteral("nulos"), QVariant(), QVariant(), QVariant(), QVariant(), 1e-7, false, QVariant(),
                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    ds.appendStoredRow({QStringLiteral("extremos"), QStringLiteral(" "), 0, -1, qint64(-1), -1234.5678901234567, QVariant(),
                        QDate(1900, 1, 1), QTime(0, 0), QDateTime(QDate(2000, 2, 29), QTime(0, 0)), QByteArray(""),
                        QByteArray(""), QVariant()});
    ds.appendStoredRow({QStringLiteral("grandes"), QVariant(), QVariant(), QVariant(), QVariant(), 1.7976931348623157e308,
                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    ds.appendStoredRow({QStringLiteral("pequenos"), QVariant(), QVariant(), QVariant(), QVariant(), 4.9406564584124654e-324,
                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return ds;
}

// Sizes are compared only for strings, and subtypes only for blobs. A nested table is compared by
// its row count, recursing only when it has rows, so a missing nested table equals an empty one.
void compareTables(const Dataset &a, const Dataset &b)
{
    QCOMPARE(b.fields().size(), a.fields().size());
    for (size_t f = 0; f < a.fields().size(); ++f) {
        const FieldDef &fa = a.fields()[f], &fb = b.fields()[f];
        QCOMPARE(fb.name, fa.name);
        QCOMPARE(int(fb.kind), int(fa.kind));
        QCOMPARE(fb.required, fa.required);
        QCOMPARE(fb.readOnly, fa.readOnly);
        QCOMPARE(fb.hidden, fa.hidden);
        if (fa.kind == FieldKind::String)
            QCOMPARE(fb.size, fa.size);
        if (fa.kind == FieldKind::Blob)
            QCOMPARE(fb.blobSubtype, fa.blobSubtype);
    }
    QCOMPARE(b.storedRowCount(), a.storedRowCount());
    for (int r = 0; r < a.storedRowCount(); ++r) {
        for (size_t f = 0; f < a.fields().size(); ++f) {
            if (a.fields()[f].kind == FieldKind::Nested) {
                const Dataset *ca = a.storedNested(r, int(f));
                const Dataset *cb = b.storedNested(r, int(f));
                const int rowsA = ca ? ca->storedRowCount() : 0;
                QCOMPARE(cb ? cb->storedRowCount() : 0, rowsA);
                if (rowsA)
                    compareTables(*ca, *cb);
                continue;
            }
            // Nullness is checked apart from equality, and each message names the row and field
            // that differ.
            const QVariant va = a.storedValue(r, int(f)), vb = b.storedValue(r, int(f));
            QVERIFY2(va.isNull() == vb.isNull(), qPrintable(QStringLiteral("row %1 field %2").arg(r).arg(a.fields()[f].name)));
            QVERIFY2(va == vb, qPrintable(QStringLiteral("row %1 field %2: %3 / %4")
                                              .arg(r)
                                              .arg(a.fields()[f].name, va.toString(), vb.toString())));
        }
    }
}

// cadastro > opcao > conta, as the account template nests them.
Dataset threeLevels()
{
    FieldDef conta = FieldDef::of(QStringLiteral("conta"), FieldKind::Nested);
    conta.children = {FieldDef::string(QStringLiteral("id"), 10), FieldDef::string(QStringLiteral("valor"), 20)};
    FieldDef opcao = FieldDef::of(QStringLiteral("opcao"), FieldKind::Nested);
    opcao.children = {FieldDef::string(QStringLiteral("nome"), 60), conta};
    FieldDef cadastro = FieldDef::of(QStringLiteral("cadastro"), FieldKind::Nested);
    cadastro.children = {FieldDef::string(QStringLiteral("nome"), 60), opcao};
    Dataset ds({FieldDef::string(QStringLiteral("sistema"), 10), cadastro});
    ds.appendStoredRow({QStringLiteral("ORBQZ"), QVariant()});
    // cad is the cadastro table of the single top row. Its rows 0, 1 and 2 are Receitas, Vazio and
    // Despesas.
    Dataset &cad = ds.storedNestedForWrite(0, 1);
    cad.appendStoredRow({QStringLiteral("Receitas"), QVariant()});
    cad.appendStoredRow({QStringLiteral("Vazio"), QVariant()});
    cad.appendStoredRow({QStringLiteral("Despesas"), QVariant()});
    // Only Receitas (row 0) and Despesas (row 2) get an opcao table. Vazio keeps none, and the
    // written form shows it as an empty row.
    Dataset &op = cad.storedNestedForWrite(0, 1);
    op.appendStoredRow({QStringLiteral("Receita Realizada e Atualizada"), QVariant()});
    Dataset &ct = op.storedNestedForWrite(0, 1);
    ct.appendStoredRow({QStringLiteral("1"), QStringLiteral("1.1.1")});
    ct.appendStoredRow({QStringLiteral("2"), QStringLiteral("1.1.2")});
    Dataset &op2 = cad.storedNestedForWrite(2, 1);
    op2.appendStoredRow({QStringLiteral("Despesa Orçamento"), QVariant()});
    op2.storedNestedForWrite(0, 1).appendStoredRow({QStringLiteral("3"), QStringLiteral("3.1")});
    return ds;
}

QByteArray packetHead()
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
           "<FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
           "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";
}

} // namespace

class TestDataPacket : public QObject {
    Q_OBJECT
private slots:
    void roundTripOfEveryKind();
    void writtenFormIsPureAsciiInTheFileLayout();
    void nestedThreeLevels();
    void foreignWriterStyle();
    void fixedFieldsMatchedWithoutCase();
    void fixedFieldMissingFromFile();
    void encodings_data();
    void encodings();
    void utf16WithByteOrderMark();
    void damaged_data();
    void damaged();
    void missingFile();
    void failedSaveKeepsOldFile();
    void loadKeepsFilterAndOrder();
};

void TestDataPacket::roundTripOfEveryKind()
{
    QTemporaryDir dir;
    // Each value in sample() must come back equal after a save and a load, and saving again must
    // give the same bytes.
    const QString path = dir.filePath(QStringLiteral("todos.xml"));
    const Dataset original = sample();
    original.saveToFile(path);
    Dataset loaded;
    loaded.loadFromFile(path);
    compareTables(original, loaded);
    loaded.first();
    QCOMPARE(loaded.asString(QStringLiteral("s")), kAwkward);
    QVERIFY(!loaded.isNull(QStringLiteral("E"))); // an empty text stays an empty text
    QCOMPARE(loaded.asString(QStringLiteral("E")), QString());
    loaded.next();
    QVERIFY(loaded.isNull(QStringLiteral("E"))); // and a null stays a null
    QVERIFY(!loaded.hasPendingChanges());
    // Saving what was loaded gives the same bytes.
    QCOMPARE(dataPacketBytes(loaded), dataPacketBytes(original));
}

void TestDataPacket::writtenFormIsPureAsciiInTheFileLayout()
{
    const QByteArray bytes = dataPacketBytes(sample());
    // Every written byte is below 128, so any non-ASCII or control character must appear as a
    // numeric character reference.
    for (char c : bytes)
        QVERIFY2(uchar(c) < 128, "a byte above 127 was written");
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    // The expected pieces fix the layout. A date is written as 20120131, a time as 08:05:07250
    // with its milliseconds appended, and booleans as TRUE and FALSE. 1e-7 is written as 0.0000001
    // with no exponent, and a nested row as ROWNEST inside <NEST>. In the nulls row only S, F and
    // B appear, because null values are left out.
    const QList<QByteArray> expected = {
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>",
        "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"200\" required=\"true\" hidden=\"true\"/>",
        "<FIELD attrname=\"E\" fieldtype=\"string\" WIDTH=\"10\" readonly=\"true\"/>",
        "<FIELD attrname=\"I2\" fieldtype=\"i2\"/><FIELD attrname=\"I4\" fieldtype=\"i4\"/><FIELD attrname=\"I8\" fieldtype=\"i8\"/>",
        "<FIELD attrname=\"F\" fieldtype=\"r8\"/><FIELD attrname=\"B\" fieldtype=\"boolean\"/>",
        "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"T\" fieldtype=\"time\"/>",
        "<FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>",
        "<FIELD attrname=\"BIN\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>",
        "<FIELD attrname=\"NEST\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"C\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS><PARAMS/></FIELD>",
        "</FIELDS><PARAMS LCID=\"1033\"/></METADATA><ROWDATA>",
        "S=\"Aspas &quot;duplas&quot; e &apos;simples&apos; &lt;tag&gt; &amp; amp&#013;&#010;linha&#009;tab &#092; barra "
        "a&#231;&#227;o &#199; &#8364; &#10003; &#128512;&#001; fim\"",
        " E=\"\" I2=\"-32768\" I4=\"2147483647\" I8=\"9007199254740993\" F=\"0.1\" B=\"TRUE\" D=\"20120131\" T=\"08:05:07250\""
        " DT=\"20121231T23:59:59999\"",
        "<NEST><ROWNEST C=\"filho\"/></NEST></ROW>",
        "<ROW S=\"nulos\" F=\"0.0000001\" B=\"FALSE\"/>",
        "F=\"-1234.5678901234567\"",
        "</ROWDATA></DATAPACKET>"};
    for (const QByteArray &piece : expected)
        QVERIFY2(bytes.contains(piece), piece.constData());
}

void TestDataPacket::nestedThreeLevels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ID_ORBQZ2008.XML"));
    const Dataset original = threeLevels();
    writeDataPacket(original, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each nested row is written as ROW followed by its field's name, with its own nested tables
    // inside it.
    QVERIFY(bytes.contains("<cadastro><ROWcadastro nome=\"Receitas\"><opcao><ROWopcao nome=\"Receita Realizada e Atualizada\">"
                           "<conta><ROWconta id=\"1\" valor=\"1.1.1\"/><ROWconta id=\"2\" valor=\"1.1.2\"/></conta>"));
    QVERIFY(bytes.contains("<ROWcadastro nome=\"Vazio\"/>"));

    Dataset loaded;
    readDataPacket(loaded, path);
    compareTables(original, loaded);
    // Walk it as the generator does: every level through nested().
    QStringList walk;
    for (loaded.first(); !loaded.eof(); loaded.next()) {
        Dataset &cad = loaded.nested(QStringLiteral("cadastro"));
        for (cad.first(); !cad.eof(); cad.next()) {
            // The field is named "opcao", so asking for "OPCAO" shows that nested() matches names
            // without case.
            Dataset &op = cad.nested(QStringLiteral("OPCAO"));
            walk << cad.asString(QStringLiteral("nome")) + QStringLiteral(":") + QString::number(op.recordCount());
            for (op.first(); !op.eof(); op.next()) {
                Dataset &ct = op.nested(QStringLiteral("conta"));
                for (ct.first(); !ct.eof(); ct.next())
                    walk << ct.asString(QStringLiteral("valor"));
            }
        }
    }
    // Receitas has one option with two accounts, Vazio has none, and Despesas has one option with
    // a single account.
    QCOMPARE(walk, (QStringList{"Receitas:1", "1.1.1", "1.1.2", "Vazio:0", "Despesas:1", "3.1"}));
}

void TestDataPacket::foreignWriterStyle()
{
    Dataset ds;
    ds.loadFromFile(kFixtures + QStringLiteral("foreign_writer.xml"));
    // The foreign fixture's field kinds must map onto FieldKind values, and field names are asked
    // for in any case. A kind that is not recognised is read as a string.
    QCOMPARE(int(ds.fieldDef(QStringLiteral("VALOR")).kind), int(FieldKind::Float));
    QCOMPARE(int(ds.fieldDef(QStringLiteral("fator")).kind), int(FieldKind::Float));
    QCOMPARE(int(ds.fieldDef(QStringLiteral("NIVEL")).kind), int(FieldKind::Int16));
    QCOMPARE(int(ds.fieldDef(QStringLiteral("alterado")).kind), int(FieldKind::DateTime));
    QCOMPARE(int(ds.fieldDef(QStringLiteral("Marca")).kind), int(FieldKind::String)); // unknown kind: its text
    QVERIFY(ds.fieldDef(QStringLiteral("entidade")).required);
    // The deleted row is dropped; the modified row's changes are merged over the row before it.
    QCOMPARE(ds.recordCount(), 3);
    // The first visible row is entity 1, with its nested itens table of two rows whose first COD
    // is 5.
    QCOMPARE(ds.asInt(QStringLiteral("ENTIDADE")), 1);
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 1234.56);
    QCOMPARE(ds.asFloat(QStringLiteral("FATOR")), 0.5);
    QCOMPARE(ds.value(QStringLiteral("Alterado")), QVariant(QDateTime(QDate(2012, 1, 31), QTime(10, 30, 15, 500))));
    QCOMPARE(ds.asString(QStringLiteral("descricao")), QStringLiteral("Garantia de operações"));
    QCOMPARE(ds.nested(QStringLiteral("itens")).recordCount(), 2);
    QCOMPARE(ds.nested(QStringLiteral("itens")).asInt(QStringLiteral("COD")), 5);
    ds.next();
    QCOMPARE(ds.asString(QStringLiteral("tipo")), QStringLiteral("GB"));
    QCOMPARE(ds.asFloat(QStringLiteral("valor")), 20.5);
    QCOMPARE(ds.asString(QStringLiteral("descricao")), QStringLiteral("Alteração posterior"));
    QVERIFY(ds.nested(QStringLiteral("itens")).isEmpty());
    ds.next();
    QCOMPARE(ds.asInt(QStringLiteral("entidade")), 4);
    // Entity references and CR LF inside the attribute are decoded back into the text.
    QCOMPARE(ds.asString(QStringLiteral("descricao")), QStringLiteral("Ação & reação\r\nlinha 2"));
    QVERIFY(!ds.isNull(QStringLiteral("marca")));
    QVERIFY(!ds.hasPendingChanges());
}

void TestDataPacket::fixedFieldsMatchedWithoutCase()
{
    // These three definitions stand in for the file's own. Matching is without case, so the file's
    // "TIPO" fills "tipo" and the name keeps the dataset's own spelling.
    Dataset ds({FieldDef::of(QStringLiteral("ENTIDADE"), FieldKind::Int32), FieldDef::string(QStringLiteral("tipo"), 10),
                FieldDef::string(QStringLiteral("VALOR"), 20)});
    ds.setFixedFields(true);
    ds.loadFromFile(kFixtures + QStringLiteral("foreign_writer.xml"));
    QCOMPARE(ds.fields().size(), size_t(3));
    QCOMPARE(ds.fields()[1].name, QStringLiteral("tipo"));
    QCOMPARE(ds.recordCount(), 3);
    ds.next();
    // VALOR is defined here as a string, so 20.5 is read as the text "20.5", not as a number.
    QCOMPARE(ds.value(QStringLiteral("valor")), QVariant(QStringLiteral("20.5"))); // kept in the owner's kind
}

void TestDataPacket::fixedFieldMissingFromFile()
{
    // ANO11 is not in the fixture, so the load must throw with an error naming both the field and
    // the file.
    Dataset ds({FieldDef::of(QStringLiteral("ENTIDADE"), FieldKind::Int32), FieldDef::string(QStringLiteral("ANO11"), 20)});
    ds.setFixedFields(true);
    ds.appendStoredRow({9, QStringLiteral("antes")});
    try {
        ds.loadFromFile(kFixtures + QStringLiteral("foreign_writer.xml"));
        QFAIL("a file without a fixed field was loaded");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("ANO11")) && e.text().contains(QStringLiteral("foreign_writer.xml")),
                 qPrintable(e.text()));
    }
    // The row stored before the failed load is still there, unchanged.
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString(QStringLiteral("ANO11")), QStringLiteral("antes"));
}

void TestDataPacket::encodings_data()
{
    // Each row gives the XML declaration, the raw bytes of the NOME attribute, and the text they
    // must read as.
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");
    const QByteArray cp1252("Jos\xE9 \x80 a\xE7\xE3o");
    const QByteArray utf8("Jos\xC3\xA9 \xE2\x82\xAC a\xC3\xA7\xC3\xA3o");
    const QString text = QStringLiteral("José € ação");
    // With no encoding named, both the Windows-1252 bytes and the UTF-8 bytes must read as the
    // same text, so the reader has to tell the two apart.
    QTest::newRow("Windows-1252 without encoding") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>") << cp1252 << text;
    QTest::newRow("UTF-8 without encoding") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>") << utf8 << text;
    QTest::newRow("UTF-8 named") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>") << utf8 << text;
    // The declaration names UTF-8 but the bytes are not valid UTF-8, and they must still read as
    // the expected text.
    QTest::newRow("UTF-8 named, bytes are not") << QByteArray("<?xml version='1.0' encoding='utf-8'?>") << cp1252 << text;
    QTest::newRow("ISO-8859-1 named") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                      << QByteArray("Jos\xE9 a\xE7\xE3o") << QStringLiteral("José ação");
    QTest::newRow("no declaration") << QByteArray() << cp1252 << text;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>") << utf8 << text;
    // Decimal and hexadecimal character references must both be resolved, whatever the encoding.
    QTest::newRow("character references") << QByteArray("<?xml version=\"1.0\"?>")
                                          << QByteArray("Jos&#233; &#8364; a&#xE7;&#227;o") << text;
}

void TestDataPacket::encodings()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    // The declaration is followed by CR LF and a one-field, one-row packet whose NOME attribute
    // holds the test bytes.
    const QByteArray bytes = declaration + "\r\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                             "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA>"
                             "<ROWDATA><ROW NOME=\"" + name + "\"/></ROWDATA></DATAPACKET>";
    Dataset ds;
    readDataPacketBytes(ds, bytes, QStringLiteral("teste.xml"));
    QCOMPARE(ds.asString(QStringLiteral("NOME")), expected);
}

void TestDataPacket::utf16WithByteOrderMark()
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                        "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS></METADATA>"
                                        "<ROWDATA><ROW NOME=\"Conceição\"/></ROWDATA></DATAPACKET>");
    QByteArray bytes("\xFF\xFE");
    // After the FF FE mark, each UTF-16 unit is written low byte first.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    Dataset ds;
    readDataPacketBytes(ds, bytes, QStringLiteral("utf16.xml"));
    QCOMPARE(ds.asString(QStringLiteral("nome")), QStringLiteral("Conceição"));
}

void TestDataPacket::damaged_data()
{
    // Each case gives the file's content, a text the error must contain, and the line the error
    // must report.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("line");
    const QByteArray head = packetHead(); // two lines; rows start on line 3
    const QByteArray tail = "\n</ROWDATA></DATAPACKET>";
    QTest::newRow("not XML") << QByteArray("isto não é XML\n") << "XML" << 1;
    QTest::newRow("empty file") << QByteArray() << "XML" << 1;
    QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<TABELA/>") << "TABELA" << 2;
    QTest::newRow("row outside ROWDATA") << head + "</ROWDATA>\n<ROW N=\"1\"/></DATAPACKET>" << "ROW" << 4;
    QTest::newRow("row inside METADATA")
        << QByteArray("<DATAPACKET><METADATA><FIELDS>\n<ROW N=\"1\"/></FIELDS></METADATA></DATAPACKET>") << "ROW" << 2;
    QTest::newRow("integer that is no number") << head + "<ROW N=\"1\"/>\n<ROW N=\"abc\"/>" + tail << "\"abc\"" << 4;
    QTest::newRow("date that does not exist") << head + "<ROW D=\"20120231\"/>" + tail << "20120231" << 3;
    QTest::newRow("integer too big") << head + "<ROW N=\"99999999999\"/>" + tail << "99999999999" << 3;
    QTest::newRow("binary that is no base64") << head + "<ROW B=\"@@@\"/>" + tail << "@@@" << 3;
    QTest::newRow("cut short") << head + "<ROW N=\"1\"/>\n<ROW N=" << "XML" << 4;
    QTest::newRow("unknown element inside a row") << head + "<ROW N=\"1\"><X/></ROW>" + tail << "X" << 3;
    QTest::newRow("ROWDATA before METADATA") << QByteArray("<DATAPACKET>\n<ROWDATA/></DATAPACKET>") << "METADATA" << 2;
    QTest::newRow("no METADATA") << QByteArray("<DATAPACKET Version=\"2.0\"/>") << "METADATA" << 1;
    QTest::newRow("field without name")
        << QByteArray("<DATAPACKET><METADATA><FIELDS>\n<FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>") << "attrname" << 2;
    QTest::newRow("field declared twice")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/>\n<FIELD attrname=\"a\"/></FIELDS></METADATA></DATAPACKET>")
        << "declarado duas vezes" << 2;
    QTest::newRow("undefined entity") << head + "<ROW N=\"&foo;\"/>" + tail << "XML" << 3;
    // Qt's reader would compare the attributes pairwise for minutes: refused before it reads.
    QByteArray crowded = "<ROW";
    // 257 attributes on one row, one more than the 256 the error names.
    for (int i = 0; i < 257; ++i)
        crowded += " A" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("row of too many attributes") << head + crowded + "/>" + tail << "mais de 256 atributos" << 3;
    QByteArray bomb = "<DATAPACKET><METADATA><FIELDS>";
    for (int i = 0; i < 200; ++i)
        bomb += "<FIELD attrname=\"N\" fieldtype=\"nested\"><FIELDS>";
    QTest::newRow("nesting too deep") << bomb << "profundidade" << 1;
}

void TestDataPacket::damaged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, what);
    QFETCH(int, line);
    QTemporaryDir dir;
    // A "%1" in the name must come back as written, not replaced by the line number.
    const QString path = dir.filePath(QStringLiteral("bad%1.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // The dataset already holds a definition and one row, so the test can check that a failed load
    // leaves both untouched.
    Dataset ds({FieldDef::string(QStringLiteral("X"), 5)});
    ds.appendStoredRow({QStringLiteral("antes")});
    try {
        ds.loadFromFile(path);
        QFAIL("a damaged file was loaded");
    } catch (const Error &e) {
        // The path is expected in native separators.
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(path)), qPrintable(e.text()));
        QVERIFY2(e.text().contains(what), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("linha %1)").arg(line)), qPrintable(e.text()));
    }
    // Nothing of the table was lost.
    QCOMPARE(ds.fields().size(), size_t(1));
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString(QStringLiteral("X")), QStringLiteral("antes"));
}

void TestDataPacket::missingFile()
{
    Dataset ds;
    QTemporaryDir dir;
    // No file exists at this path. The error must still name it.
    const QString path = dir.filePath(QStringLiteral("ORBQZ_Obrig2008.xml"));
    try {
        ds.loadFromFile(path);
        QFAIL("a missing file was loaded");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(path)), qPrintable(e.text()));
    }
}

void TestDataPacket::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORBQZ_PPP2008.xml"));
    // A valid file is saved first, so the failed saves below can be checked against its bytes.
    threeLevels().saveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A field name that XML cannot carry refuses the save before anything is touched.
    Dataset bad({FieldDef::string(QStringLiteral("NOME RUIM"), 5)});
    QVERIFY_THROWS_EXCEPTION(Error, bad.saveToFile(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // The refused save leaves only the original file in the folder, with nothing written beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ORBQZ_PPP2008.xml")});

    // The folder does not exist, so the save must fail with an error that names the full path.
    const QString nowhere = dir.filePath(QStringLiteral("sem/pasta/arquivo.xml"));
    try {
        threeLevels().saveToFile(nowhere);
        QFAIL("a file was saved into a folder that does not exist");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(nowhere)), qPrintable(e.text()));
    }
}

void TestDataPacket::loadKeepsFilterAndOrder()
{
    Dataset ds;
    // The filter and an empty order are set before the load. Of the fixture's three rows, the
    // filter keeps the two with ENTIDADE above 1, and the first in file order is GB.
    ds.setFilter(QStringLiteral("ENTIDADE > 1"));
    ds.setFiltered(true);
    ds.setOrderBy(QString());
    ds.loadFromFile(kFixtures + QStringLiteral("foreign_writer.xml"));
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.asString(QStringLiteral("TIPO")), QStringLiteral("GB"));
    // Ordering by valor puts GC first, because its valor is null.
    ds.setOrderBy(QStringLiteral("valor"));
    ds.first();
    QCOMPARE(ds.asString(QStringLiteral("TIPO")), QStringLiteral("GC")); // null valor first
}

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
