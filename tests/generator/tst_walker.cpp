// The walk of the template, the engine's outcomes and the checks before a run.
#include "generatorfixture.h"

#include "shell/config.h"
#include "shell/messages.h"

#include <QtTest>

#include <unistd.h>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// Bytes of an output file that exists before a run; failed and cancelled runs must leave them
// unchanged.
const QString kOlder = QStringLiteral("older file: must survive\r\n");

// Sets the cancel request when the walk shows the named cadastro.
class CancelAtCadastro : public ProgressObserver {
public:
    // Keeps a reference to the caller's flag, so the flag must outlive the observer.
    CancelAtCadastro(CancelFlag &flag, QString name) : m_flag(flag), m_name(std::move(name)) {}
    void setLabel(int level, const QString &text) override
    {
        // Level 1 carries cadastro names, so the flag is set as the walk enters the named
        // cadastro. The run then ends as Cancelled, as cancelledRunLeavesTheOlderFile checks.
        if (level == 1 && text == m_name)
            m_flag.store(true);
    }

private:
    CancelFlag &m_flag;
    QString m_name;
};

// Keeps the last label and range of each level and counts the advances.
class RecordingProgress : public ProgressObserver {
public:
    // Levels 1 to 4 carry the cadastro, opcao, tipo and conta names, as progressCoversEveryLevel
    // shows; index 0 is also allocated.
    void setLabel(int level, const QString &text) override { labels[level] = text; }
    // Each call overwrites the level's range, so only the range set last is kept.
    void setRange(int level, int maximum) override { ranges[level] = maximum; }
    void advance(int level) override { ++advances[level]; }
    QString labels[5];
    int ranges[5] = {};
    int advances[5] = {};
};

// WriteOnly truncates an existing file. A failed open records a test failure and returns from this
// helper only, so the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each test runs generate, reportOutcome or checkBeforeRun on its own installation and output
// folder.
class TestWalker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emptyTemplateWritesTheRootOnly();
    void unmatchedAccountsKeepTheirAttributes();
    void exactBytesOfASmallRun();
    void badTemplate_data();
    void badTemplate();
    void cancelledRunLeavesTheOlderFile();
    void progressCoversEveryLevel();
    void namespaceHostIsASetting();
    void checksStopAtTheFirstUnclassifiedRecords();
    void healthAndEducationChecks_data();
    void healthAndEducationChecks();
    void missingOtherModuleFilesWarnInOrder();
    void unusableOutputFolderIsRefused_data();
    void unusableOutputFolderIsRefused();
    void engineAloneRefusesAMissingFolder();

private:
    // Both are replaced in init, which destroys the previous test's installation and folder.
    std::unique_ptr<TestInstallation> m_inst;
    std::unique_ptr<QTemporaryDir> m_out;
};

// QtTest calls init before every test function, so each starts from a new installation and an
// empty temporary output folder.
void TestWalker::init()
{
    m_inst = std::make_unique<TestInstallation>();
    m_out = std::make_unique<QTemporaryDir>();
}

void TestWalker::emptyTemplateWritesTheRootOnly()
{
    // The saved template has no cadastro at all.
    TemplateBuilder().save(m_inst->tabdefDir());
    // With the arguments 0 and 4 the root's value comes out as "4". The namespace uses the default
    // host, the same one courtNamespaceUri returns for an empty Config.
    const Run run = generate(*m_inst, m_out->path(), 0, 4);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    const QByteArray bytes = fileBytes(run.outcome.filePath);
    // The template root's value (9) is never copied: the root's value is the bimester digit.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
        "<sistema name=\"balanxa\" properties=\"Balan\xE7o Bimestral\" value=\"4\" version=\"1.0\" "
        "xmlns=\"http://www.orbqz.gov.br/balanxaSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.orbqz.gov.br/balanxaSchema file:/xmlimports/balanxaSchema.xsd\"/>\r\n";
    QCOMPARE(bytes, expected);
}

void TestWalker::unmatchedAccountsKeepTheirAttributes()
{
    // Neither cadastro's conta ends up with figures, yet both are still written with their
    // attributes.
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Despesas por Função/Subfunção"))
        .opcao(QStringLiteral("Despesa por Função/Subfunção - Orçado"), QStringLiteral("x")) // without its blank
        .tipo(QStringLiteral("Função"), QStringLiteral(" 04 "), QStringLiteral("0"))
        .conta(QStringLiteral("SubFunção"), QStringLiteral("  122  "), QString());
    t.cadastro(QStringLiteral("Receita"))
        .opcao(QStringLiteral("Receita Cancelada"))
        .tipo(QStringLiteral("t"))
        .conta(QStringLiteral("c"), QStringLiteral("1.1"), QStringLiteral("5"));
    t.save(m_inst->tabdefDir());
    Rows rows{m_inst->db()};
    rows.expenseLine(1, QStringLiteral("x"));
    rows.appropriation(1, 10, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("90"));

    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // One written account per conta, in template order.
    QCOMPARE(run.document.accounts.size(), std::size_t(2));
    const WrittenAccount &first = run.document.accounts[0];
    QCOMPARE(first.tipoValue, QStringLiteral(" 04 ")); // a tipo's fields as stored
    QCOMPARE(first.value, QStringLiteral("122"));       // a conta's value trimmed
    QCOMPARE(first.id, QString());                      // a null id gives an empty text
    QVERIFY(first.periods.isEmpty());
    QVERIFY(run.document.accounts[1].periods.isEmpty());
}

// A run with one revenue account, compared byte for byte: declaration, CR LF, indentation,
// accented names in ISO-8859-1, the periodicidade's integer and the amounts.
void TestWalker::exactBytesOfASmallRun()
{
    // The conta's fourth argument "0012" must come out as properties="12": it is read as an
    // integer, so the leading zeros go.
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Receitas"))
        .opcao(QStringLiteral("Receita Cancelada"), QStringLiteral("rc"))
        .tipo(QStringLiteral("Receitas Correntes"), QStringLiteral("1"), QStringLiteral("2"))
        .conta(QStringLiteral("Impostos sobre a Produção"), QStringLiteral(" 1.1.1 "), QStringLiteral("3"), QStringLiteral("0012"));
    t.save(m_inst->tabdefDir());
    Rows rows{m_inst->db()};
    rows.revenueLine(1, QStringLiteral("1.1.1"));
    // One revenue entry of -12.5 on 15 January, the first month of the run.
    rows.revenueEntry(1, QDate(2024, 1, 15), -12.5);

    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    QCOMPARE(run.outcome.filePath, QDir(m_out->path()).filePath(QStringLiteral("balanxacontas.xml")));
    // Under the Receita Cancelada opcao the entry is written as valor_cancelado with its sign
    // reversed, 12.50. One periodicidade is written per month. The second month has no entries and
    // still writes 0.00. The conta's " 1.1.1 " is trimmed.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
        "<sistema name=\"balanxa\" properties=\"Balan\xE7o Bimestral\" value=\"1\" version=\"1.0\" "
        "xmlns=\"http://www.orbqz.gov.br/balanxaSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.orbqz.gov.br/balanxaSchema file:/xmlimports/balanxaSchema.xsd\">\r\n"
        "  <cadastro name=\"Receitas\">\r\n"
        "    <opcao name=\"Receita Cancelada\" id=\"rc\">\r\n"
        "      <tipo name=\"Receitas Correntes\" value=\"1\" id=\"2\">\r\n"
        "        <conta name=\"Impostos sobre a Produ\xE7\xE3o\" value=\"1.1.1\" id=\"3\">\r\n"
        "          <periodicidade properties=\"12\">\r\n"
        "            <dados properties=\"valor_cancelado\" value=\"12.50\"/>\r\n"
        "          </periodicidade>\r\n"
        "          <periodicidade properties=\"12\">\r\n"
        "            <dados properties=\"valor_cancelado\" value=\"0.00\"/>\r\n"
        "          </periodicidade>\r\n"
        "        </conta>\r\n"
        "      </tipo>\r\n"
        "    </opcao>\r\n"
        "  </cadastro>\r\n"
        "</sistema>\r\n";
    QCOMPARE(fileBytes(run.outcome.filePath), expected);
}

// Each row names the fault to plant and the texts the failure message must contain. For the bad
// periodicidade these are the cadastro, opcao and conta names and the offending "1,5".
void TestWalker::badTemplate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("inMessage");
    QTest::newRow("missing") << "missing" << QStringList{QStringLiteral("ID_ORBQZ2008.XML")};
    QTest::newRow("damaged") << "damaged" << QStringList{QStringLiteral("ID_ORBQZ2008.XML")};
    QTest::newRow("periodicidade not an integer")
        << "periodicidade" << QStringList{QStringLiteral("Receitas"), QStringLiteral("Receita Cancelada"),
                                          QStringLiteral("Conta Dois"), QStringLiteral("1,5")};
}

// A missing or damaged template and a periodicidade that is no integer end the run with "ERRO: "
// saying what and where; no file is written and an older one stays as it was.
void TestWalker::badTemplate()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, inMessage);
    // The name is appended directly, so tabdefDir must end with a separator. The "missing" row
    // writes nothing here and relies on the fresh installation having no template.
    const QString templatePath = m_inst->tabdefDir() + QStringLiteral("ID_ORBQZ2008.XML");
    if (kind == QLatin1String("damaged")) {
        // A DATAPACKET cut off inside FIELDS, so the XML is not well formed.
        writeFile(templatePath, "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    } else if (kind == QLatin1String("periodicidade")) {
        TemplateBuilder t;
        t.cadastro(QStringLiteral("Receitas"))
            .opcao(QStringLiteral("Receita Cancelada"))
            .tipo(QStringLiteral("t"))
            .conta(QStringLiteral("Conta Um"), QStringLiteral("1"))
            .conta(QStringLiteral("Conta Dois"), QStringLiteral("2"), QString(), QStringLiteral("1,5"));
        t.save(m_inst->tabdefDir());
    }
    const QString output = QDir(m_out->path()).filePath(QStringLiteral("balanxacontas.xml"));
    // Planted before the run so the test can see it survive.
    writeFile(output, kOlder.toLatin1());

    const Run run = generate(*m_inst, m_out->path(), 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Failed);
    QVERIFY2(run.outcome.message.startsWith(QStringLiteral("ERRO: ")), qPrintable(run.outcome.message));
    for (const QString &part : inMessage)
        QVERIFY2(run.outcome.message.contains(part), qPrintable(run.outcome.message));
    QCOMPARE(fileBytes(output), kOlder.toLatin1());
    // The folder holds only the older file, so no partial or temporary file is left beside it.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("balanxacontas.xml")});

    RecordedMessages messages;
    // A failure becomes one error message captioned Atenção, whose text is the outcome message
    // itself.
    reportOutcome(run.outcome, messages);
    QCOMPARE(messages.entries().size(), std::size_t(1));
    QCOMPARE(messages.entries()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(messages.entries()[0].icon, MessageIcon::Error);
    QCOMPARE(messages.entries()[0].text, run.outcome.message);
}

void TestWalker::cancelledRunLeavesTheOlderFile()
{
    TemplateBuilder t;
    // Three cadastros with one conta each; the cancel is requested when the second one is entered.
    for (const QString &name : {QStringLiteral("Receitas"), QStringLiteral("Despesas"), QStringLiteral("Outros")})
        t.cadastro(name).opcao(QStringLiteral("Receita Cancelada")).tipo(QStringLiteral("t")).conta(QStringLiteral("c"), QStringLiteral("1"));
    t.save(m_inst->tabdefDir());
    const QString output = QDir(m_out->path()).filePath(QStringLiteral("balanxacontas.xml"));
    writeFile(output, kOlder.toLatin1());

    CancelFlag cancel{false};
    CancelAtCadastro observer(cancel, QStringLiteral("Despesas"));
    // The flag and observer are optional; other tests pass nullptr for the flag.
    const Run run = generate(*m_inst, m_out->path(), 0, 1, &cancel, &observer);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Cancelled);
    QVERIFY(!cancel.load()); // the checkpoint clears the request
    QCOMPARE(fileBytes(output), kOlder.toLatin1());
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("balanxacontas.xml")});

    RecordedMessages messages;
    reportOutcome(run.outcome, messages);
    // A cancelled run is reported without any message.
    QVERIFY(messages.entries().empty());
}

void TestWalker::progressCoversEveryLevel()
{
    // Cadastro A has one conta, and cadastro B has one tipo holding two contas, three contas in
    // all.
    TemplateBuilder t;
    t.cadastro(QStringLiteral("A")).opcao(QStringLiteral("o1")).tipo(QStringLiteral("t1")).conta(QStringLiteral("c1"), QStringLiteral("1"));
    t.cadastro(QStringLiteral("B"))
        .opcao(QStringLiteral("o2"))
        .tipo(QStringLiteral("t2"))
        .conta(QStringLiteral("c2"), QStringLiteral("1"))
        .conta(QStringLiteral("c3"), QStringLiteral("1"));
    t.save(m_inst->tabdefDir());
    RecordingProgress progress;
    const Run run = generate(*m_inst, m_out->path(), 0, 1, nullptr, &progress);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // Ranges are set per parent. Level 1 counts the two cadastros, and level 4 the two contas of
    // t2, the last tipo walked.
    QCOMPARE(progress.ranges[1], 2);
    QCOMPARE(progress.ranges[4], 2);
    // Advances add up over the whole walk: two at level 1, and three at level 4, one for each
    // conta.
    QCOMPARE(progress.advances[1], 2);
    QCOMPARE(progress.advances[4], 3);
    // The last labels left are those of the last branch walked.
    QCOMPARE(progress.labels[1], QStringLiteral("B"));
    QCOMPARE(progress.labels[2], QStringLiteral("o2"));
    QCOMPARE(progress.labels[3], QStringLiteral("t2"));
    QCOMPARE(progress.labels[4], QStringLiteral("c3"));
}

void TestWalker::namespaceHostIsASetting()
{
    QCOMPARE(courtNamespaceUri(Config::fromText(QStringLiteral("[ZEPHO]\nHost_ORBQZ=contas.tribunal.example\n"))),
             QStringLiteral("http://contas.tribunal.example/balanxaSchema"));
    QCOMPARE(courtNamespaceUri(Config()), QStringLiteral("http://www.orbqz.gov.br/balanxaSchema"));
}

// One unclassified commitment of an extra-budget 3211 line stops the run at the first check, which
// names it; the later checks are not reached.
void TestWalker::checksStopAtTheFirstUnclassifiedRecords()
{
    Database &db = m_inst->db();
    Rows rows{db};
    // Ficha 7 uses funcao 10, the health funcao of healthAndEducationChecks, so the later health
    // check would also catch this line.
    rows.expenseLine(7, QStringLiteral("x"), 1, 0, QStringLiteral("10"), QStringLiteral("301"), QStringLiteral("90"), QStringLiteral("S"));
    // 321101 begins with 3211. Clearing the line's own GRUPO_ORB and COD_ORB makes it unclassified
    // for the health check too, yet only one message appears.
    db.execute(QStringLiteral("UPDATE DESDIS SET BALCO = '321101', GRUPO_ORB = '', COD_ORB = '' WHERE FICHA = 7"));
    // Three commitments of the line; 41 keeps its codes and is not listed.
    rows.commitment(41, 7, QDate(2024, 1, 2), 10);
    rows.commitment(42, 7, QDate(2024, 1, 3), 10);
    rows.commitment(43, 7, QDate(2024, 1, 4), 10);
    // An empty group on 42 and a NULL code on 43 both make a commitment unclassified.
    db.execute(QStringLiteral("UPDATE DESPES SET GRUPO_ORB = '' WHERE PKEMP = 42"));
    db.execute(QStringLiteral("UPDATE DESPES SET COD_ORB = NULL WHERE PKEMP = 43")); // never classified

    RecordedMessages messages;
    const PathResolver paths(m_inst->config());
    const PreRunResult pre = checkBeforeRun(db, paths, {0, 0, m_out->path()}, messages);
    QCOMPARE(pre.status, PreRunResult::Status::Unclassified);
    // One warning, captioned Atenção, and no message from any later check.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Existem Empenhos de Restos à Pagar sem o Grupo e a Fonte do ORB/QZ!!!")});
    QCOMPARE(messages.entries()[0].icon, MessageIcon::Warning);
    QCOMPARE(messages.entries()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(pre.offenders.keyColumn, QStringLiteral("PKEMP"));
    // The offenders carry the key column, the keys in order and the count.
    QCOMPARE(pre.offenders.firstKeys, (QStringList{QStringLiteral("42"), QStringLiteral("43")}));
    QCOMPARE(pre.offenders.count, 2);
}

void TestWalker::healthAndEducationChecks_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("clearCode"); // a code cleared by hand, or never given
    QTest::addColumn<QString>("message");
    const QString health = QStringLiteral("Existem Fichas de Despesa da Saúde sem o Grupo e a Fonte do ORB/QZ!!!");
    const QString education = QStringLiteral("Existem Fichas de Despesa da Educação sem o Grupo e a Fonte do ORB/QZ!!!");
    // Health is funcao 10 and education funcao 12. An empty COD_ORB, a NULL COD_ORB and a NULL
    // GRUPO_ORB each make a ficha unclassified.
    QTest::newRow("health, empty code") << "10" << "UPDATE DESDIS SET COD_ORB = '' WHERE FICHA > 0" << health;
    QTest::newRow("health, code never given") << "10" << "UPDATE DESDIS SET GRUPO_ORB = NULL WHERE FICHA > 0" << health;
    QTest::newRow("education, empty code") << "12" << "UPDATE DESDIS SET COD_ORB = '' WHERE FICHA > 0" << education;
    QTest::newRow("education, code never given") << "12" << "UPDATE DESDIS SET COD_ORB = NULL WHERE FICHA > 0" << education;
}

// Only the first 20 keys are listed, with the count of all.
void TestWalker::healthAndEducationChecks()
{
    QFETCH(QString, funcao);
    QFETCH(QString, clearCode);
    QFETCH(QString, message);
    Database &db = m_inst->db();
    Rows rows{db};
    // Twenty-three fichas, three more than the twenty keys listed.
    for (int ficha = 1; ficha <= 23; ++ficha)
        rows.expenseLine(ficha, QStringLiteral("x"), 1, 0, funcao, QStringLiteral("301"));
    db.execute(clearCode);

    RecordedMessages messages;
    const PreRunResult pre = checkBeforeRun(db, PathResolver(m_inst->config()), {0, 0, m_out->path()}, messages);
    QCOMPARE(pre.status, PreRunResult::Status::Unclassified);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(pre.offenders.keyColumn, QStringLiteral("FICHA"));
    // The count covers all 23 fichas, while only 20 keys are kept.
    QCOMPARE(pre.offenders.count, 23);
    QCOMPARE(pre.offenders.firstKeys.size(), 20);
}

void TestWalker::missingOtherModuleFilesWarnInOrder()
{
    // Removes the two files of the other modules whatever the case of their names.
    for (const QString &name : {QStringLiteral("ANX13_RPPSS_P441.XML"), QStringLiteral("LDOCOMPARA.XML")})
        if (const QString path = findFileNoCase(m_inst->dataDir(), name); !path.isEmpty())
            QFile::remove(path);
    RecordedMessages messages;
    // Both warnings come, the actuarial projection first and then the LDO target, yet the status
    // stays Ready, because these files only warn.
    const PreRunResult pre = checkBeforeRun(m_inst->db(), PathResolver(m_inst->config()), {3, 3, m_out->path()}, messages);
    QCOMPARE(pre.status, PreRunResult::Status::Ready);
    QCOMPARE(messages.entries().size(), std::size_t(2));
    // Inside a message text a lone CR separates the lines.
    QVERIFY(messages.texts().at(0).startsWith(QStringLiteral("Digitação da Projeção Atuarial não Encontrada!!!\rEntre no Módulo STN")));
    QVERIFY(messages.texts().at(1).startsWith(QStringLiteral("Digitação da Meta Fiscal da LDO não Encontrada!!!\rEntre no Módulo PPA/LDO")));
    // Bimester index 3 covers July and August and writes the digit 4. The fiscal year is the
    // installation's.
    QCOMPARE(pre.run.firstMonth, QStringLiteral("07"));
    QCOMPARE(pre.run.secondMonth, QStringLiteral("08"));
    QCOMPARE(pre.run.bimesterDigit, QStringLiteral("4"));
    QCOMPARE(pre.run.fiscalYear, QString::number(m_inst->year()));
    QCOMPARE(pre.run.entityCode, 3);

    // With the files present (any case) nothing is said.
    writeFile(m_inst->dataDir() + QStringLiteral("anx13_rppss_p441.xml"), "x");
    writeFile(m_inst->dataDir() + QStringLiteral("LDOCOMPARA.XML"), "x");
    // Cleared so that only the second check's messages are counted.
    messages.clear();
    QCOMPARE(checkBeforeRun(m_inst->db(), PathResolver(m_inst->config()), {3, 3, m_out->path()}, messages).status,
             PreRunResult::Status::Ready);
    QVERIFY(messages.entries().empty());
}

void TestWalker::unusableOutputFolderIsRefused_data()
{
    QTest::addColumn<QString>("folder"); // "missing", "file", "read-only" or a path
    // The status is kept as an int, so the column needs no registered enum type.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Local onde o Arquivo será gerado Inexistente!");
    const QString unwritable = QStringLiteral("Não é possível gravar no Local onde o Arquivo será gerado!");
    QTest::newRow("missing") << "missing" << int(PreRunResult::Status::FolderMissing) << missing;
    // A path that names a file gets the same answer as a missing folder.
    QTest::newRow("a file, not a folder") << "file" << int(PreRunResult::Status::FolderMissing) << missing;
    // A folder that exists and takes no file even from an administrator.
    QTest::newRow("folder of a read-only file system") << "/proc" << int(PreRunResult::Status::FolderNotWritable) << unwritable;
    if (geteuid() != 0) // an administrator writes through the permission bits
        QTest::newRow("read-only permissions") << "read-only" << int(PreRunResult::Status::FolderNotWritable) << unwritable;
}

// Found before any statement runs, not after the whole run when the file is written.
void TestWalker::unusableOutputFolderIsRefused()
{
    QFETCH(QString, folder);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The placeholder names become real paths under the temporary folder. Any other text, such as
    // /proc, is used as given.
    if (folder == QLatin1String("missing")) {
        folder = m_out->path() + QStringLiteral("/nao/existe");
    } else if (folder == QLatin1String("file")) {
        folder = m_out->path() + QStringLiteral("/arquivo");
        // A plain file sits where the folder should be.
        writeFile(folder, "x");
    } else if (folder == QLatin1String("read-only")) {
        folder = m_out->path() + QStringLiteral("/somente-leitura");
        QVERIFY(QDir().mkdir(folder));
        // The owner may list and enter the folder but may not write in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    RecordedMessages messages;
    Database &db = m_inst->db();
    // The executed-statement counter must not move while checkBeforeRun works.
    const qint64 statementsBefore = db.stats().statementsExecuted;
    const PreRunResult pre = checkBeforeRun(db, PathResolver(m_inst->config()), {0, 0, folder}, messages);
    QCOMPARE(int(pre.status), status);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(db.stats().statementsExecuted, statementsBefore);
    // Gives the owner back write permission on the read-only folder once the check is done.
    if (folder.endsWith(QLatin1String("somente-leitura")))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestWalker::engineAloneRefusesAMissingFolder()
{
    // Two levels are missing, so writing here would need both folders created.
    const QString missing = m_out->path() + QStringLiteral("/nao/existe");
    // Without the checks before the run, nothing is written either.
    TemplateBuilder().save(m_inst->tabdefDir());
    const Run run = generate(*m_inst, missing, 0, 1);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Failed);
    // The missing folder is not created by the failed run.
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestWalker)
#include "tst_walker.moc"
