/*
 * Exercises the account-file viewer on small XML fixtures. parseAccountFile and readAccountFile
 * turn bytes into a nested Dataset, and childRows walks its levels. buildAccountMenu numbers
 * registers, options and types, typeAccounts picks one type's accounts, and buildFlatTable spreads
 * their periods into columns. compareAccountFiles with describeDifference reports what two parsed
 * files disagree on. Refusals are checked through the Error text, which carries the path, the
 * reason and the line; the last test runs the generator on a demo installation and checks that the
 * viewer accounts for every account and figure of its output.
 */
#include "accountfixtures.h"
#include "generator/generator.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/pathresolver.h"
#include "support/testinstallation.h"
#include "viewer/accountdiff.h"
#include "viewer/accountfile.h"
#include "viewer/accountview.h"
#include "viewer/flatcsv.h"

#include <QtTest>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// Lets a whole flat-table layout be compared as one list in field order.
QStringList fieldNames(const Dataset &table)
{
    QStringList names;
    for (const FieldDef &f : table.fields())
        names << f.name;
    return names;
}

// Two periods numbered 1 and 2, each with data a, b and c; a flat table built from them gets
// columns a_1 to c_1 and a_2 to c_2.
const QString kThreeData1 = period(1, {QStringLiteral("a=1.00"), QStringLiteral("b=2.00"), QStringLiteral("c=3.00")});
const QString kThreeData2 = period(2, {QStringLiteral("a=4.00"), QStringLiteral("b=5.00"), QStringLiteral("c=6.00")});

} // namespace

// Each _data slot feeds rows to the slot of the same name, which reads them with QFETCH.
class TestAccountFile : public QObject {
    Q_OBJECT
private slots:
    void readsEveryLevelInOrder();
    void refusesWhatIsNoAccountFile_data();
    void refusesWhatIsNoAccountFile();
    void refusesAFileBeyondItsBound_data();
    void refusesAFileBeyondItsBound();
    void refusesATableTooLargeToShow_data();
    void refusesATableTooLargeToShow();
    void namelessDataAreFiguresOfTheirOwn();
    void menuCaptions();
    void flatTableOfTwoPeriods();
    void flatTableTakesEveryAccountsColumns();
    void reportTitleDropsAmpersands();
    void csvForSpreadsheets();
    void comparesFiguresAsNumbers();
    void listsAccountsInOneFileOnly();
    void generatedFileShowsEveryType();
};

// The root's attributes, the namespace prefix xsi among them, are fields of the file's single row;
// each deeper level is reached through childRows with row 0 of its parent and that level's
// constant.
void TestAccountFile::readsEveryLevelInOrder()
{
    const Dataset file = parseAccountFile(
        oneType(account(QStringLiteral("IPTU"), QStringLiteral("1.1.12"), QStringLiteral("2"), kThreeData1)), QStringLiteral("x.xml"));
    QCOMPARE(file.storedRowCount(), 1);
    QCOMPARE(file.storedValue(0, file.fieldIndex(QStringLiteral("properties"))).toString(), QStringLiteral("bimestral"));
    QCOMPARE(file.storedValue(0, file.fieldIndex(QStringLiteral("xsi"))).toString(),
             QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    const Dataset &registers = childRows(file, 0, accountfile::kCadastro);
    const Dataset &options = childRows(registers, 0, accountfile::kOpcao);
    const Dataset &types = childRows(options, 0, accountfile::kTipo);
    const Dataset &accounts = childRows(types, 0, accountfile::kConta);
    const Dataset &periods = childRows(accounts, 0, accountfile::kPeriodicidade);
    const Dataset &data = childRows(periods, 0, accountfile::kDados);
    QCOMPARE(accounts.storedValue(0, accounts.fieldIndex(QStringLiteral("name"))).toString(), QStringLiteral("IPTU"));
    // The data of the first period keep document order: index 2 is the pair c=3.00.
    QCOMPARE(data.storedRowCount(), 3);
    QCOMPARE(data.storedValue(2, data.fieldIndex(QStringLiteral("properties"))).toString(), QStringLiteral("c"));
    QCOMPARE(data.storedValue(2, data.fieldIndex(QStringLiteral("value"))).toString(), QStringLiteral("3.00"));
}

// Each row gives the bytes, the line the message must end with, and a fragment it must contain.
void TestAccountFile::refusesWhatIsNoAccountFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("what");
    QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("termina antes do fim");
    // left(300) cuts inside the third line, past the declaration and the root's opening tag, so
    // the reader runs out of input there.
    QTest::newRow("cut short") << oneType(account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"))).left(300)
                               << 3 << QStringLiteral("termina antes do fim");
    // Semicolon-separated text is not XML and fails on its first line.
    QTest::newRow("not xml") << QByteArray("Name;Value\r\nA;1\r\n") << 1 << QStringLiteral("XML malformado");
    QTest::newRow("data packet") << QByteArray("<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\"><METADATA/></DATAPACKET>")
                                 << 2 << QStringLiteral("<DATAPACKET>, e não <sistema>");
    QTest::newRow("account outside a type")
        << accountFile(QStringLiteral("<cadastro name=\"R\">\n<opcao name=\"O\" id=\"1\">\n<conta name=\"A\"/></opcao></cadastro>"))
        << 5 << QStringLiteral("<conta> fora de lugar dentro de <opcao>");
    QTest::newRow("period not a number")
        << oneType(account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("\n<periodicidade properties=\"mensal\"/>")))
        << 4 << QStringLiteral("properties de <periodicidade> vale \"mensal\"");
    QTest::newRow("account id not a number")
        << oneType(QStringLiteral("\n") + account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("x1")))
        << 4 << QStringLiteral("id de <conta> vale \"x1\"");
    // Qt's reader would compare each attribute with every other one: refused before it reads.
    const QString crowded = [] {
        QString attributes;
        // 21 extra attributes, a0 to a20, on top of name, value and id, so the element carries 24
        // and goes past the bound of 20 the message names.
        for (int a = 0; a < 21; ++a)
            attributes += QStringLiteral(" a%1=\"1\"").arg(a);
        return QStringLiteral("\n<conta name=\"A\" value=\"1\" id=\"1\"%1/>").arg(attributes);
    }();
    QTest::newRow("element with too many attributes") << oneType(crowded) << 4 << QStringLiteral("mais de 20 atributos");
    // The same crowded document sent as UTF-16, its declaration rewritten to match, so the bound
    // must also hold on text that had to be decoded first.
    QByteArray utf16("\xFF\xFE");
    const QString crowdedText = QString::fromLatin1(oneType(crowded)).replace(QStringLiteral("iso-8859-1"), QStringLiteral("UTF-16"));
    // utf16() gives the 16-bit units in host byte order, and size() * 2 is their length in bytes.
    utf16.append(reinterpret_cast<const char *>(crowdedText.utf16()), crowdedText.size() * 2);
    QTest::newRow("the same in UTF-16") << utf16 << 4 << QStringLiteral("mais de 20 atributos");
    QTest::newRow("child of a datum")
        << oneType(account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("<periodicidade properties=\"1\"><dados properties=\"v\" value=\"1\">\n<dados/></dados></periodicidade>")))
        << 4 << QStringLiteral("<dados> fora de lugar dentro de <dados>");
}

void TestAccountFile::refusesWhatIsNoAccountFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, what);
    try {
        // QFAIL is reached only if parsing returns instead of throwing.
        parseAccountFile(bytes, QStringLiteral("/pasta/balanxacontas.xml"));
        QFAIL("read without error");
    } catch (const Error &e) {
        // The message must start with the fixed prefix naming the path given to parseAccountFile,
        // contain the row's reason and end with the line in parentheses.
        QVERIFY2(e.text().startsWith(QStringLiteral("O arquivo /pasta/balanxacontas.xml não é um arquivo de contas válido: ")),
                 qPrintable(e.text()));
        QVERIFY2(e.text().contains(what), qPrintable(e.text()));
        QVERIFY2(e.text().endsWith(QStringLiteral("(linha %1).").arg(line)), qPrintable(e.text()));
    }
}

// Two ways past the size bound: a device that never ends, and a regular file one byte longer than
// kMaxFileBytes.
void TestAccountFile::refusesAFileBeyondItsBound_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("size");
    QTest::newRow("device without end") << "/dev/zero" << qint64(0);
    // An empty path tells the test to create the oversized file itself; the size of the device row
    // is not used.
    QTest::newRow("one byte past the bound") << "" << accountfile::kMaxFileBytes + 1;
}

// Refused before it is read whole, and said so.
void TestAccountFile::refusesAFileBeyondItsBound()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    // resize sets the new file to exactly the wanted length without the test writing its bytes.
    if (path.isEmpty()) {
        path = dir.filePath(accountfile::kFileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    try {
        readAccountFile(path);
        QFAIL("read");
    } catch (const Error &e) {
        // The message must name the path and the 4 MB bound.
        QVERIFY2(e.text().contains(path) && e.text().contains(QStringLiteral("tem mais de 4 MB")), qPrintable(e.text()));
    }
}

// Rows give the number of accounts, the number of distinct data names in the first account's
// period, and the message fragment expected.
void TestAccountFile::refusesATableTooLargeToShow_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("names"); // data of distinct names in the first account's one period
    QTest::addColumn<QString>("what");
    // One account with kMaxFlatColumns distinct names: together with Name, Value, Id and
    // Periodicidade_1 the table goes past the column bound.
    QTest::newRow("columns") << 1 << kMaxFlatColumns << QStringLiteral("mais de 50000 colunas");
    // 10001 rows by 10004 columns (10000 names plus the four fixed ones) is 100,050,004 cells,
    // just past 100 million, while the columns stay under their own bound.
    QTest::newRow("cells") << 10001 << 10000 << QStringLiteral("10001 linhas e 10004 colunas, mais de 100 milhões de células");
}

// Accounts whose data carry ever other names would make a table no workstation holds (and a CSV of
// gigabytes): the type is refused with a message, before the table is built.
void TestAccountFile::refusesATableTooLargeToShow()
{
    QFETCH(int, accounts);
    QFETCH(int, names);
    QFETCH(QString, what);
    QStringList data;
    // Names d0, d1 and on are all distinct, so each datum needs a column of its own.
    for (int n = 0; n < names; ++n)
        data << QStringLiteral("d%1=1").arg(n);
    QString body = account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), period(1, data));
    // The remaining accounts have no periods: they only add rows.
    for (int a = 1; a < accounts; ++a)
        body += account(QStringLiteral("B"), QString::number(a), QStringLiteral("1"));
    const Dataset file = parseAccountFile(oneType(body), QStringLiteral("x.xml"));
    try {
        // Parsing above must succeed; only buildFlatTable is expected to throw.
        buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0)));
        QFAIL("built");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(what), qPrintable(e.text()));
    }
}

// A datum without a name is a figure of its own, beside the period's value: its own column, and a
// file compared with itself shows no difference.
void TestAccountFile::namelessDataAreFiguresOfTheirOwn()
{
    // Both data of period 2 have no name; only the second value changes between the files built
    // here.
    const auto fileWith = [](const QString &second) {
        return parseAccountFile(oneType(account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"),
                                                QStringLiteral("<periodicidade properties=\"2\"><dados value=\"5.00\"/>"
                                                               "<dados value=\"%1\"/></periodicidade>")
                                                    .arg(second))),
                                QStringLiteral("x.xml"));
    };
    const Dataset file = fileWith(QStringLiteral("6.00"));
    Dataset flat = buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0)));
    // A nameless datum's column is its empty name plus the suffix "_1"; the second gets " (2)" to
    // stay distinct. The suffix is the period's position, 1, while its number, 2, goes into
    // Periodicidade_1.
    QCOMPARE(fieldNames(flat), QStringList({"Name", "Value", "Id", "Periodicidade_1", "_1", "_1 (2)"}));
    QCOMPARE(flat.asInt(QStringLiteral("Periodicidade_1")), 2);
    QCOMPARE(flat.asString(QStringLiteral("_1 (2)")), QStringLiteral("6.00"));
    // Self-comparison finds nothing, and changing only the second nameless value gives one
    // difference labelled "(sem nome) (2)".
    QVERIFY(compareAccountFiles(file, file).empty());
    const auto differences = compareAccountFiles(file, fileWith(QStringLiteral("7.00")));
    QCOMPARE(differences.size(), size_t(1));
    QVERIFY2(describeDifference(differences[0]).endsWith(QStringLiteral("Periodicidade_1 › (sem nome) (2): 6.00 → 7.00")),
             qPrintable(describeDifference(differences[0])));
}

void TestAccountFile::menuCaptions()
{
    // Eleven options show the two-digit numbering past 9; the function register has its own type caption.
    QString options;
    // Option ids are ten times their position, so captions show both apart: "01 - Opção 1(10)" and
    // "11 - Opção 11(110)".
    for (int o = 1; o <= 11; ++o)
        options += option(QStringLiteral("Opção %1").arg(o), QString::number(o * 10),
                          type(QStringLiteral("Tipo"), QString::number(o), QStringLiteral("1"), QString()));
    const QString function = QStringLiteral("Despesas por Função/Subfunção");
    // Type value 10 joined with first-account value 301 gives the code 10301, and that account's
    // id, 0 or 1, picks Admin. Direta or Admin. Indireta in the caption.
    const QString functionTypes =
        type(QStringLiteral("Administração"), QStringLiteral("10"), QStringLiteral("1"),
             account(QStringLiteral("Planejamento"), QStringLiteral("301"), QStringLiteral("0"))
                 + account(QStringLiteral("Outra"), QStringLiteral("302"), QStringLiteral("1")))
        + type(QStringLiteral("Saúde"), QStringLiteral("10"), QStringLiteral("2"),
               account(QStringLiteral("Atenção Básica"), QStringLiteral("301"), QStringLiteral("1")))
        + type(QStringLiteral("Vazio"), QStringLiteral("12"), QStringLiteral("3"), QString());
    const Dataset file = parseAccountFile(
        accountFile(cadastro(QStringLiteral("Receitas"), options)
                    + cadastro(function, option(QStringLiteral("Realizado"), QStringLiteral("1"), functionTypes))),
        QStringLiteral("x.xml"));

    // menu.entries lists the types of all registers in one sequence: entries 0 to 10 are the
    // eleven Receitas types, 11 to 13 those of the function register.
    const AccountMenu menu = buildAccountMenu(file);
    QCOMPARE(menu.registers.size(), size_t(2));
    QCOMPARE(menu.registers[0].caption, QStringLiteral("01 - Receitas"));
    QCOMPARE(menu.registers[1].caption, QStringLiteral("02 - Despesas por Função/Subfunção"));
    QCOMPARE(menu.registers[0].options[0].caption, QStringLiteral("01 - Opção 1(10)"));
    QCOMPARE(menu.registers[0].options[10].caption, QStringLiteral("11 - Opção 11(110)"));
    QCOMPARE(menu.entries[10].caption, QStringLiteral("11 - Tipo"));

    const std::vector<int> &functionEntries = menu.registers[1].options[0].entries;
    QCOMPARE(functionEntries, (std::vector<int>{11, 12, 13}));
    QCOMPARE(menu.entries[11].caption, QStringLiteral("10301 - Admin. Direta - Administração/Subfunção"));
    QCOMPARE(menu.entries[12].caption, QStringLiteral("10301 - Admin. Indireta - Saúde/Subfunção"));
    QCOMPARE(menu.entries[13].caption, QStringLiteral("12 - Vazio")); // no account to name
    const AccountMenuEntry &saude = menu.entries[12];
    // Record numbers count from 1: second register, first option, second type.
    QCOMPARE(saude.cadastroRecNo, 2);
    QCOMPARE(saude.opcaoRecNo, 1);
    QCOMPARE(saude.tipoRecNo, 2);
    const Dataset &accounts = typeAccounts(file, saude);
    QCOMPARE(accounts.storedValue(0, accounts.fieldIndex(QStringLiteral("name"))).toString(), QStringLiteral("Atenção Básica"));
    // A type without accounts gives an empty dataset rather than an error.
    QCOMPARE(typeAccounts(file, menu.entries[13]).storedRowCount(), 0);
}

void TestAccountFile::flatTableOfTwoPeriods()
{
    // Three periods of three data: the report takes Periodicidade and the data in order, eight at most.
    const QString third = period(3, {QStringLiteral("a=7.00"), QStringLiteral("b=8.00"), QStringLiteral("c=9.00")});
    // Conta Dois has an empty id, which becomes a null Int32 cell, not 0.
    const Dataset file = parseAccountFile(
        oneType(account(QStringLiteral("Conta Um"), QStringLiteral("1.1"), QStringLiteral("7"), kThreeData1 + kThreeData2)
                + account(QStringLiteral("Conta Dois"), QStringLiteral("1.2"), QStringLiteral(""), kThreeData1 + kThreeData2)),
        QStringLiteral("x.xml"));
    Dataset flat = buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0)));
    // Three fixed columns, then for each period its Periodicidade_n followed by its data suffixed
    // _n.
    QCOMPARE(fieldNames(flat), QStringList({"Name", "Value", "Id", "Periodicidade_1", "a_1", "b_1", "c_1",
                                            "Periodicidade_2", "a_2", "b_2", "c_2"}));
    // Id and Periodicidade columns are typed Int32, while data cells stay text, as asString giving
    // "6.00" shows.
    QCOMPARE(flat.fieldDef(QStringLiteral("Id")).kind, FieldKind::Int32);
    QCOMPARE(flat.fieldDef(QStringLiteral("Periodicidade_2")).kind, FieldKind::Int32);
    QCOMPARE(flat.recordCount(), 2);
    QCOMPARE(flat.value(QStringLiteral("Id")), QVariant(7));
    QCOMPARE(flat.value(QStringLiteral("Periodicidade_2")), QVariant(2));
    QCOMPARE(flat.asString(QStringLiteral("c_2")), QStringLiteral("6.00"));
    // The cursor starts on the first record; next moves it to Conta Dois.
    flat.next();
    QVERIFY(flat.isNull(QStringLiteral("Id")));

    QStringList labels;
    // optionalReportColumns gives a single Periodicidade label and then data columns, eight labels
    // at most: with three periods the list stops at a_3.
    for (const ReportColumn &c : optionalReportColumns(flat))
        labels << c.label;
    QCOMPARE(labels, QStringList({"Periodicidade", "a_1", "b_1", "c_1", "a_2", "b_2", "c_2"}));

    const Dataset three = parseAccountFile(
        oneType(account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), kThreeData1 + kThreeData2 + third)),
        QStringLiteral("x.xml"));
    labels.clear();
    for (const ReportColumn &c : optionalReportColumns(buildFlatTable(typeAccounts(three, buildAccountMenu(three).entries.at(0)))))
        labels << c.label;
    QCOMPARE(labels, QStringList({"Periodicidade", "a_1", "b_1", "c_1", "a_2", "b_2", "c_2", "a_3"}));
}

void TestAccountFile::flatTableTakesEveryAccountsColumns()
{
    // A later account with another datum and one more period: its figures get columns after the
    // first account's, and the first account's cells there stay empty.
    const Dataset file = parseAccountFile(
        oneType(account(QStringLiteral("Primeira"), QStringLiteral("1"), QStringLiteral("1"),
                        period(1, {QStringLiteral("valor_realizado=10.00")}))
                + account(QStringLiteral("Segunda"), QStringLiteral("2"), QStringLiteral("2"),
                          period(1, {QStringLiteral("valor_realizado=20.00"), QStringLiteral("valor_anulado=-1.50")})
                              + period(1, {QStringLiteral("valor_realizado=30.00")}))),
        QStringLiteral("x.xml"));
    std::vector<FigureKey> keys;
    // keys gets one FigureKey per column after the three fixed ones, five here, in column order;
    // index 2 is valor_anulado_1.
    Dataset flat = buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0)), &keys);
    QCOMPARE(fieldNames(flat), QStringList({"Name", "Value", "Id", "Periodicidade_1", "valor_realizado_1",
                                            "valor_anulado_1", "Periodicidade_2", "valor_realizado_2"}));
    QCOMPARE(keys.size(), size_t(5));
    QCOMPARE(keys[2], FigureKey(1, QStringLiteral("valor_anulado"), 0));
    // Primeira has neither valor_anulado nor a second period, so those cells are null.
    QVERIFY(flat.isNull(QStringLiteral("valor_anulado_1")));
    QVERIFY(flat.isNull(QStringLiteral("Periodicidade_2")));
    flat.next();
    QCOMPARE(flat.asString(QStringLiteral("valor_anulado_1")), QStringLiteral("-1.50"));
    QCOMPARE(flat.asString(QStringLiteral("valor_realizado_2")), QStringLiteral("30.00"));
}

void TestAccountFile::reportTitleDropsAmpersands()
{
    // Each '&' is dropped on its own and the spaces around it stay, so "&&" vanishes and two
    // spaces remain.
    QCOMPARE(reportTitle(QStringLiteral("3 - Água & Esgoto && Outros")), QStringLiteral("3 - Água  Esgoto  Outros"));
}

void TestAccountFile::csvForSpreadsheets()
{
    const Dataset file = parseAccountFile(
        oneType(account(QStringLiteral("Juros; Encargos &quot;da&quot; Dívida"), QStringLiteral("3.2.90"), QStringLiteral("5"),
                        period(1, {QStringLiteral("valor=1234.50"), QStringLiteral("nota=1.5 mil")}))),
        QStringLiteral("x.xml"));
    // The CSV starts with a three-byte prefix and uses semicolons and CRLF. A field holding a
    // semicolon or quote is quoted with inner quotes doubled, the number 1234.50 gets a decimal
    // comma, and "1.5 mil", no plain number, is left as written.
    const QByteArray csv = flatTableCsv(buildFlatTable(typeAccounts(file, buildAccountMenu(file).entries.at(0))));
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF"
                             "Name;Value;Id;Periodicidade_1;valor_1;nota_1\r\n"
                             "\"Juros; Encargos \"\"da\"\" D\xC3\xADvida\";3.2.90;5;1;1234,50;1.5 mil\r\n"));
}

void TestAccountFile::comparesFiguresAsNumbers()
{
    const auto fileWith = [](const QString &realized, const QString &annulled) {
        return parseAccountFile(
            oneType(account(QStringLiteral("IPTU"), QStringLiteral("1.1"), QStringLiteral("2"),
                            period(1, {QStringLiteral("valor_realizado=") + realized, QStringLiteral("valor_anulado=") + annulled}))),
            QStringLiteral("x.xml"));
    };
    // Figures compare as numbers: 1234.50 equals 1234.5 and 0.00 equals 0, so there is no
    // difference.
    QVERIFY(compareAccountFiles(fileWith(QStringLiteral("1234.50"), QStringLiteral("0.00")),
                                fileWith(QStringLiteral("1234.5"), QStringLiteral("0"))).empty());

    // A one-cent change is one Figure difference. Its path runs register, option(id), type value -
    // name, account value - name, period column, and the datum's name without a suffix.
    const auto differences = compareAccountFiles(fileWith(QStringLiteral("1234.50"), QStringLiteral("0.00")),
                                                 fileWith(QStringLiteral("1234.51"), QStringLiteral("0.00")));
    QCOMPARE(differences.size(), size_t(1));
    const AccountDifference &d = differences[0];
    QCOMPARE(d.kind, AccountDifference::Kind::Figure);
    QCOMPARE(describeDifference(d), QStringLiteral("Receitas › Receita Realizada(1) › 1 - Receitas Correntes › 1.1 - IPTU › "
                                                   "Periodicidade_1 › valor_realizado: 1234.50 → 1234.51"));
    // Entry and row are counted from 0: the first menu entry and its first account.
    QCOMPARE(d.oldEntry, 0);
    QCOMPARE(d.oldAccountRow, 0);
    QCOMPARE(d.figure, FigureKey(1, QStringLiteral("valor_realizado"), 0));
}

void TestAccountFile::listsAccountsInOneFileOnly()
{
    // A is only in the old file, C only in the new one, and B gains datum w; the expected lines
    // are old-only, changed, new-only, and the datum missing from one side shows as "(ausente)".
    const QString a = account(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), period(1, {QStringLiteral("v=1.00")}));
    const QString b = account(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2"), period(1, {QStringLiteral("v=2.00")}));
    const QString bMore = account(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2"),
                                  period(1, {QStringLiteral("v=2.00"), QStringLiteral("w=3.00")}));
    const QString c = account(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("3"));
    const Dataset oldFile = parseAccountFile(oneType(a + b), QStringLiteral("old.xml"));
    const Dataset newFile = parseAccountFile(oneType(bMore + c), QStringLiteral("new.xml"));
    QStringList lines;
    for (const AccountDifference &d : compareAccountFiles(oldFile, newFile))
        lines << describeDifference(d);
    // Path prefix shared by all three expected lines.
    const QString type = QStringLiteral("Receitas › Receita Realizada(1) › 1 - Receitas Correntes › ");
    QCOMPARE(lines, QStringList({QStringLiteral("só no arquivo antigo: ") + type + QStringLiteral("1 - A"),
                                 type + QStringLiteral("2 - B › Periodicidade_1 › w: (ausente) → 3.00"),
                                 QStringLiteral("só no arquivo novo: ") + type + QStringLiteral("3 - C")}));
}

void TestAccountFile::generatedFileShowsEveryType()
{
    // The demo installation supplies the database the generator reads.
    TestInstallation installation(TestInstallation::Content::SmallDemo);
    QTemporaryDir out;
    GenerationRequest request;
    request.bimesterIndex = 2;
    request.outputFolder = out.path();
    RecordedMessages messages;
    const PathResolver paths(installation.config());
    // checkBeforeRun must report Ready before buildDocument runs with its pre.run.
    const PreRunResult pre = checkBeforeRun(installation.db(), paths, request, messages);
    QCOMPARE(pre.status, PreRunResult::Status::Ready);
    ProgressObserver none;
    // cancel stays false, so the build runs to the end.
    CancelFlag cancel{false};
    const Outcome outcome = buildDocument(installation.db(), paths, request, pre.run, none, cancel);
    QCOMPARE(outcome.kind, Outcome::Kind::Completed);

    const Dataset file = readAccountFile(outcome.filePath);
    const AccountMenu menu = buildAccountMenu(file);
    // More than 50 types proves the menu covers a real file, not a token one.
    QVERIFY(menu.entries.size() > 50);
    int accounts = 0;
    int figures = 0;
    for (const AccountMenuEntry &entry : menu.entries) {
        const Dataset &rows = typeAccounts(file, entry);
        const Dataset flat = buildFlatTable(rows);
        QCOMPARE(flat.recordCount(), rows.storedRowCount());
        accounts += flat.recordCount();
        // f starts at 3 to skip Name, Value and Id, so every non-null cell counted is a period
        // number or a datum.
        for (int r = 0; r < flat.storedRowCount(); ++r)
            for (int f = 3; f < int(flat.fields().size()); ++f)
                figures += flat.storedValue(r, f).isNull() ? 0 : 1;
    }
    // Every account and every figure of the file is in some flat table.
    QFile raw(outcome.filePath);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Each account is one row and each period and datum one cell, so the totals must match the
    // opening-tag counts in the raw bytes.
    QCOMPARE(accounts, int(bytes.count("<conta ")));
    QCOMPARE(figures, int(bytes.count("<dados ") + bytes.count("<periodicidade ")));
    // Reading the same file again and comparing gives no difference.
    QVERIFY(compareAccountFiles(file, readAccountFile(outcome.filePath)).empty());
}

QTEST_MAIN(TestAccountFile)
#include "tst_accountfile.moc"
