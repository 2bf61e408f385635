/*
 * Checks how PathResolver turns a path code into a directory, from a Config built from INI text or
 * read from a file, in local mode and in server mode. Expected strings show how each code picks
 * its root, its folder and its separator, and how the year suffixes count back. Bad numbers throw
 * Error, and resolving creates one missing directory level. Config is checked for case, quotes,
 * duplicate keys, file encodings and the search for the installed file; nativePath and
 * findFileNoCase are checked on real files.
 */
#include "shell/config.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orbqz;

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void conversionErrors_data();
    void conversionErrors();
    void createsDirectoryOneLevel();
    void creationFailureNamesTheDirectory();
    void configReading();
    void configFileAsWindowsEditorsSaveIt_data();
    void configFileAsWindowsEditorsSaveIt();
    void missingConfigFileGivesDefaults();
    void installedConfigSearch_data();
    void installedConfigSearch();
    void nativePathAndCaseInsensitiveFind();
};

// A local configuration: year 2012 and a base root ending in a backslash, with none of the server
// keys that kServerLinux adds.
static const char *kLocal2012 = "[ZEPHO]\nAno=2012\nCaminho_Base_Dados=C:\\ZEPHO_8\\\n";
// In server mode the expected results use three roots: Servidor plus Caminho_Base_Dados (B, BA,
// TB), Diretorio_Servidor alone (D, TD, AP, EXE), and the bare base root (BK, BKT).
static const char *kServerLinux = "[ZEPHO]\nAno=2012\nServidor=H\nCaminho_Base_Dados=/dados/ZEPHO_8/\n"
                                  "Diretorio_Servidor=Z:\\ZEPHO_8\\\nSO_Servidor=LINUX\n";

void TestPaths::resolve_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    const QString local = QString::fromLatin1(kLocal2012);
    const QString server = QString::fromLatin1(kServerLinux);
    // B, D and BK give ARQ plus Ano. An A with an optional count N, on either side of it, goes
    // back N years, one when N is absent: DA gives 2012-1 = 2011, DA2 gives 2010, BA3 gives 2009
    // and B4A gives 2012-4 = 2008.
    QTest::newRow("local B") << local << "B" << "C:\\ZEPHO_8\\ARQ2012\\";
    QTest::newRow("local D") << local << "D" << "C:\\ZEPHO_8\\ARQ2012\\";
    QTest::newRow("local BK") << local << "BK" << "C:\\ZEPHO_8\\ARQ2012\\";
    QTest::newRow("local DA") << local << "DA" << "C:\\ZEPHO_8\\ARQ2011\\";
    QTest::newRow("local DA2") << local << "DA2" << "C:\\ZEPHO_8\\ARQ2010\\";
    QTest::newRow("local BA3") << local << "BA3" << "C:\\ZEPHO_8\\ARQ2009\\";
    QTest::newRow("local B4A") << local << "B4A" << "C:\\ZEPHO_8\\ARQ2008\\";
    // AP and EXE give the root itself. TD, TB, BKT and any unknown code all fall back to TABDEF in
    // local mode.
    QTest::newRow("local AP") << local << "AP" << "C:\\ZEPHO_8\\";
    QTest::newRow("local TD") << local << "TD" << "C:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("local td lower case") << local << "td" << "C:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("local TB") << local << "TB" << "C:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("local BKT") << local << "BKT" << "C:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("local unknown code") << local << "XYZ" << "C:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("local EXE") << local << "EXE" << "C:\\ZEPHO_8\\";
    // The section and key names match in any case. The root is cut after ZEPHO_8, found in any
    // case and written back in upper case: "c:\zepho_8\dados\" keeps "c:\", and its "dados\" part
    // is dropped.
    QTest::newRow("marker in lower case")
        << "[zepho]\nano=2012\ncaminho_base_dados=c:\\zepho_8\\dados\\\n" << "TD" << "c:\\ZEPHO_8\\TABDEF\\";
    // With no ZEPHO_8 in it, the root is used whole.
    QTest::newRow("no marker") << "[ZEPHO]\nAno=2012\nCaminho_Base_Dados=D:\\CONTAB\\\n" << "TD" << "D:\\CONTAB\\TABDEF\\";
    // A separator is added when the root lacks one.
    QTest::newRow("root without trailing separator")
        << "[ZEPHO]\nAno=2012\nCaminho_Base_Dados=D:\\CONTAB\n" << "TD" << "D:\\CONTAB\\TABDEF\\";

    // The host letter and a colon come before the base root: "H:" + "/dados/ZEPHO_8/" +
    // "ARQ2012/". The folder takes a slash because SO_Servidor is LINUX.
    QTest::newRow("server B") << server << "B" << "H:/dados/ZEPHO_8/ARQ2012/";
    // Diretorio_Servidor is used as written, with no host letter and backslash separators.
    QTest::newRow("server D") << server << "D" << "Z:\\ZEPHO_8\\ARQ2012\\";
    QTest::newRow("server DA2") << server << "DA2" << "Z:\\ZEPHO_8\\ARQ2010\\";
    QTest::newRow("server BA") << server << "BA" << "H:/dados/ZEPHO_8/ARQ2011/";
    QTest::newRow("server B2A") << server << "B2A" << "H:/dados/ZEPHO_8/ARQ2010/";
    QTest::newRow("server TD") << server << "TD" << "Z:\\ZEPHO_8\\TABDEF\\";
    QTest::newRow("server TB defaults to Servidor and base root") << server << "TB" << "H:/dados/ZEPHO_8/TABDEF/";
    // BK uses the bare base root without a host. BKT adds TEMP below the year folder.
    QTest::newRow("server BK") << server << "BK" << "/dados/ZEPHO_8/ARQ2012/";
    QTest::newRow("server BKT") << server << "BKT" << "/dados/ZEPHO_8/ARQ2012/TEMP/";
    QTest::newRow("server AP") << server << "AP" << "Z:\\ZEPHO_8\\";
    QTest::newRow("server EXE") << server << "EXE" << "Z:\\ZEPHO_8\\";
    // Unlike local mode, an unknown code in server mode resolves to an empty string.
    QTest::newRow("server unknown code") << server << "XYZ" << "";
    // ServidorTABDEF and Caminho_Base_Dados_TABDEF override both host and root for TB. The root
    // keeps its backslashes; only the separator after TABDEF follows SO_Servidor.
    QTest::newRow("server TABDEF host and path")
        << server + "ServidorTABDEF=T\nCaminho_Base_Dados_TABDEF=C:\\TAB\\\n" << "TB" << "T:C:\\TAB\\TABDEF/";
    // Without SO_Servidor the appended separator is a backslash.
    QTest::newRow("server windows separator")
        << "[ZEPHO]\nAno=2012\nServidor=H\nCaminho_Base_Dados=C:\\ZEPHO_8\\\nDiretorio_Servidor=Z:\\ZEPHO_8\\\n" << "B"
        << "H:C:\\ZEPHO_8\\ARQ2012\\";
    // SO_Servidor is compared with case: "linux" does not switch the separator to a slash.
    QTest::newRow("server linux in lower case keeps backslash")
        << "[ZEPHO]\nAno=2012\nServidor=H\nCaminho_Base_Dados=/d/ZEPHO_8/\nSO_Servidor=linux\n" << "B"
        << "H:/d/ZEPHO_8/ARQ2012\\";
}

void TestPaths::resolve()
{
    QFETCH(QString, ini);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // Config::fromText parses INI text with no file behind it.
    const PathResolver resolver(Config::fromText(ini));
    QCOMPARE(resolver.resolve(code), expected);
}

void TestPaths::conversionErrors_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("code");
    // A non-numeric Ano, a missing Ano and a non-numeric count after A each make resolve throw
    // Error instead of returning a path.
    QTest::newRow("year not a number") << "[ZEPHO]\nAno=20X2\nCaminho_Base_Dados=C:\\ZEPHO_8\\\n" << "DA";
    QTest::newRow("empty year") << "[ZEPHO]\nCaminho_Base_Dados=C:\\ZEPHO_8\\\n" << "BA2";
    QTest::newRow("n not a number") << QString::fromLatin1(kLocal2012) << "DAX";
}

void TestPaths::conversionErrors()
{
    QFETCH(QString, ini);
    QFETCH(QString, code);
    const PathResolver resolver(Config::fromText(ini));
    QVERIFY_THROWS_EXCEPTION(Error, resolver.resolve(code));
}

void TestPaths::createsDirectoryOneLevel()
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/ZEPHO_8/";
    // ARQ2012 is made beforehand, so resolving TPD only has to create TEMP below it.
    QVERIFY(QDir().mkpath(base + "ARQ2012"));
    const PathResolver resolver(Config::fromText("[ZEPHO]\nAno=2012\nCaminho_Base_Dados=" + base + "\n"));
    QCOMPARE(resolver.resolve("TPD"), base + "ARQ2012\\TEMP\\");
    // The check uses forward slashes: the backslashed result names a real directory on this
    // system.
    QVERIFY(QFileInfo(base + "ARQ2012/TEMP").isDir());
    // RTM sits straight under the root and is created there.
    QCOMPARE(resolver.resolve("RTM"), base + "RTM\\");
    QVERIFY(QFileInfo(base + "RTM").isDir());
}

void TestPaths::creationFailureNamesTheDirectory()
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/ZEPHO_8/"; // ARQ2012 is missing: one level only is created
    const PathResolver resolver(Config::fromText("[ZEPHO]\nAno=2012\nCaminho_Base_Dados=" + base + "\n"));
    try {
        resolver.resolve("DE");
        QFAIL("no error");
    } catch (const Error &e) {
        // The message names the whole directory as resolved, backslashes included.
        QCOMPARE(e.text(), "Não é possível criar o diretório: " + base + "ARQ2012\\EXPORTA\\");
    }
}

void TestPaths::configReading()
{
    // The comment line is skipped and Ano from [Outra] is ignored. The section matches [zePho] in
    // any case, and the later "ano=1" is not taken.
    const Config c = Config::fromText("; comment\n[Outra]\nAno=1999\n[zePho]\n  ANO = 2013 \nCaminho_Base_Dados=\"C:\\A B\\\"\nano=1\n");
    QCOMPARE(c.value("Ano"), QString("2013"));          // first occurrence, trimmed, any case
    QCOMPARE(c.value("caminho_base_dados"), QString("C:\\A B\\")); // backslashes kept, quotes dropped
    // A key that is absent returns the given default.
    QCOMPARE(c.value("Servidor", "x"), QString("x"));
    // This overload reads a key from a named section rather than ZEPHO.
    QCOMPARE(c.value("Outra", "ANO", QString()), QString("1999"));
}

void TestPaths::configFileAsWindowsEditorsSaveIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The accented comment and the CRLF endings make each encoding below give different bytes for
    // the same text.
    const QString text = QStringLiteral("; configuração\r\n[ZEPHO]\r\nAno=2024\r\nCaminho_Base_Dados=C:\\ZEPHO_8\\\r\n");
    // Builds UTF-16 by hand: an optional byte-order mark, then each code unit as two bytes in the
    // chosen order.
    const auto utf16 = [](const QString &s, bool bigEndian, bool mark) {
        QByteArray bytes = mark ? (bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) : QByteArray();
        for (const QChar c : s) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{1, high} + low : QByteArray{1, low} + high;
        }
        return bytes;
    };
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // For these characters, Latin-1 bytes equal Windows-1252 bytes.
    QTest::newRow("Windows-1252") << text.toLatin1();
    QTest::newRow("UTF-16, little end first") << utf16(text, false, true);
    QTest::newRow("UTF-16, big end first") << utf16(text, true, true);
    QTest::newRow("UTF-16 without a byte-order mark") << utf16(text, false, false);
    // Removing every '\n' leaves CR alone at each line's end.
    QTest::newRow("lines ended by CR alone") << QString(text).remove(u'\n').toUtf8();
}

void TestPaths::configFileAsWindowsEditorsSaveIt()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir tmp;
    QFile file(tmp.filePath("Zepho.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const Config config(file.fileName());
    QCOMPARE(config.value("Ano"), QString("2024"));
    QCOMPARE(config.value("Caminho_Base_Dados"), QString("C:\\ZEPHO_8\\"));
    // An empty missingKeyMessage shows that no key was reported missing.
    QCOMPARE(config.missingKeyMessage(), QString());
}

void TestPaths::missingConfigFileGivesDefaults()
{
    const Config c(QStringLiteral("/nonexistent/Zepho.ini"));
    QVERIFY(!c.fileExists());
    const PathResolver resolver(c);
    QVERIFY(!resolver.serverMode());
    // With no root and no year, TD gives "\TABDEF\" and B gives "ARQ\".
    QCOMPARE(resolver.resolve("TD"), QString("\\TABDEF\\"));
    QCOMPARE(resolver.resolve("B"), QString("ARQ\\"));
}

void TestPaths::installedConfigSearch_data()
{
    QTest::addColumn<QString>("besideProgram"); // file name written beside the program, or empty
    QTest::addColumn<QString>("system");        // file name written in the system directory, or empty
    QTest::addColumn<QString>("expected");      // "program/NAME" or "system/NAME"

    // The program's directory is searched before the system one, with names matched in any case.
    // When neither directory holds the file, the program-side path under the name "Zepho.ini" is
    // returned.
    QTest::newRow("beside the program only") << "Zepho.ini" << "" << "program/Zepho.ini";
    QTest::newRow("beside the program wins") << "ZEPHO.INI" << "Zepho.ini" << "program/ZEPHO.INI";
    QTest::newRow("system-wide, any case") << "" << "zepho.ini" << "system/zepho.ini";
    QTest::newRow("none: the program's is named") << "" << "" << "program/Zepho.ini";
}

void TestPaths::installedConfigSearch()
{
    QFETCH(QString, besideProgram);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("program") && QDir(tmp.path()).mkpath("system"));
    for (const QString &file : {"program/" + besideProgram, "system/" + system}) {
        // An empty name leaves a path ending in '/', which is skipped, so only the named files are
        // created (empty) by the WriteOnly open.
        if (file.endsWith('/'))
            continue;
        QFile f(tmp.path() + '/' + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Config::findInstalled(tmp.path() + "/program", tmp.path() + "/system"), tmp.path() + '/' + expected);
}

void TestPaths::nativePathAndCaseInsensitiveFind()
{
    // Here every backslash becomes a slash.
    QCOMPARE(nativePath("/x/ZEPHO_8/ARQ2012\\TEMP\\"), QString("/x/ZEPHO_8/ARQ2012/TEMP/"));
    QTemporaryDir tmp;
    QFile f(tmp.path() + "/zepho.INI");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The name on disk, with its own case, is returned.
    QCOMPARE(findFileNoCase(tmp.path(), "Zepho.ini"), tmp.path() + "/zepho.INI");
    // An empty string means no match, or a directory that does not exist.
    QVERIFY(findFileNoCase(tmp.path(), "other.ini").isEmpty());
    QVERIFY(findFileNoCase(tmp.path() + "/missing", "Zepho.ini").isEmpty());
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
