// A Zepho.ini from which no database or directory can be named is refused by every command that
// opens the database, naming the key, before anything is opened or created.
#include <QtTest>

class TestConfigKeys : public QObject {
    Q_OBJECT
private slots:
    void incompleteConfigurationIsRefused_data();
    void incompleteConfigurationIsRefused();
};

void TestConfigKeys::incompleteConfigurationIsRefused_data()
{
    // Each row writes ini as the whole of Zepho.ini and names the text the refusal must contain.
    // That text is either a bare key or key=value in the form the message suggests.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty file") << QByteArray() << "Ano";
    QTest::newRow("other sections only") << QByteArray("[OUTRA]\nAno=2024\n") << "Ano";
    QTest::newRow("no year") << QByteArray("[ZEPHO]\nCaminho_Base_Dados=/dados/ZEPHO_8/\n") << "Ano";
    QTest::newRow("blank year") << QByteArray("[ZEPHO]\nAno=  \nCaminho_Base_Dados=/dados/ZEPHO_8/\n") << "Ano";
    QTest::newRow("no base path") << QByteArray("[ZEPHO]\nAno=2024\n") << "Caminho_Base_Dados";
    // With Servidor set, Diretorio_Servidor becomes required even though the base path is present.
    QTest::newRow("server mode without the workstation's path")
        << QByteArray("[ZEPHO]\nAno=2024\nServidor=servidor\nCaminho_Base_Dados=/dados/ZEPHO_8/\n") << "Diretorio_Servidor";
    // A two-digit year is refused, and the message gives the four-digit form Ano=2024.
    QTest::newRow("year of two digits") << QByteArray("[ZEPHO]\nAno=24\nCaminho_Base_Dados=/dados/ZEPHO_8/\n") << "Ano=2024";
    // Joined as written, the path would name /dados/ZEPHO_8ARQ2024: the message shows it mended.
    QTest::newRow("base path without its separator")
        << QByteArray("[ZEPHO]\nAno=2024\nCaminho_Base_Dados=/dados/ZEPHO_8\n") << "Caminho_Base_Dados=/dados/ZEPHO_8/";
    QTest::newRow("workstation's path without its separator")
        << QByteArray("[ZEPHO]\nAno=2024\nServidor=servidor\nCaminho_Base_Dados=/dados/ZEPHO_8/\nDiretorio_Servidor=Z:\\ZEPHO_8\n")
        << "Diretorio_Servidor=Z:\\ZEPHO_8\\";
}

void TestConfigKeys::incompleteConfigurationIsRefused()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    // The CLI is looked for one directory above the test binary.
    const QString cli = QCoreApplication::applicationDirPath() + "/../orbqz-cli";
    QVERIFY2(QFileInfo::exists(cli), "orbqz-cli is built with the tests");
    QTemporaryDir dir;
    const QString config = dir.filePath("Zepho.ini");
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    const QString work = dir.filePath("trabalho");
    // An empty working directory, which must still be empty after each command.
    QVERIFY(QDir().mkdir(work));

    // Three commands that open the database, each given the same --config.
    const QList<QStringList> commands{{"generate", "--entity", "0", "--bimester", "1", "--out", work},
                                      {"import-chart", "--yes"},
                                      {"classify", "revenue", "--yes"}};
    for (const QStringList &command : commands) {
        QProcess process;
        process.setWorkingDirectory(work);
        process.start(cli, command + QStringList{"--config", config});
        // Each command has 60 seconds to finish.
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // Every command must exit with 2 and a single-line stderr message containing the key; the
        // command name and message print on failure.
        QVERIFY2(process.exitCode() == 2, qPrintable(command.first() + ": " + said));
        QVERIFY2(said.contains(key) && !said.contains('\n'), qPrintable(command.first() + ": " + said));
        // Nothing was opened or created relative to the working directory.
        QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

QTEST_GUILESS_MAIN(TestConfigKeys)
#include "tst_configkeys.moc"
