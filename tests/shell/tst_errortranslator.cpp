/*
 * Tests ErrorTranslator, which turns database error text into user messages that RecordedMessages
 * captures in order. initTestCase creates a year-2012 database in a temporary directory with one
 * CADCLI lock row. The table-driven cases then check each error marker's message against that
 * database. The lock tests switch BLOQBANCO to see whether a lock report names the locking user.
 */
#include "shell/database.h"
#include "shell/databasecreation.h"
#include "shell/errortranslator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace orbqz;

class TestErrorTranslator : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test, so all tests share the one database and config.
    void initTestCase();
    void rules_data();
    void rules();
    void lockReportWithLockedDatabase();
    void lockReportOfUnlockedDatabaseShowsTheText();

private:
    // Holds the database for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    // Points at the temporary database; each test builds its translator from it.
    Config m_config;
};

void TestErrorTranslator::initTestCase()
{
    const QString base = m_dir.path() + "/ZEPHO_8/";
    // Made before the database is created, with the year matching Ano=2012 set just below.
    QVERIFY(QDir().mkpath(base + "ARQ2012"));
    m_config = Config::fromText("[ZEPHO]\nAno=2012\nCaminho_Base_Dados=" + base + "\n");
    const ConnectionSettings settings = ConnectionSettings::fromConfig(m_config);
    createDatabase(settings);
    Database db(settings);
    db.open();
    // One unlocked ('N') row for 2012, with the user JOSÉ and a message that the locked-database
    // test expects in its report.
    runScript(db, "CREATE TABLE CADCLI (MEXER VARCHAR(4), BLOQBANCO VARCHAR(1), BLOQNOME VARCHAR(30), BLOQMSG VARCHAR(100));"
                  "INSERT INTO CADCLI VALUES ('2012', 'N', 'JOSÉ', 'Fechamento do mês');");
}

// Start of the deadlock message; the full error text is appended after it.
static const QString kDeadlock = QStringLiteral(
    "Outro usuário alterou ou está alterando os mesmos registros.\r\rA Operação foi cancelada e nada foi gravado; as suas "
    "alterações continuam na tela. Tente novamente! Se persistir o problema entre em contato com seu representante ou suporte "
    "técnico, informando o problema abaixo.\r\rDescrição do problema: \r");
// Start of the foreign-key message; the constraint detail follows on a new line.
static const QString kForeignKey = QStringLiteral(
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA Operação "
    "será cancelada.\r\r Erro de chave estrangeira:");

void TestErrorTranslator::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");

    const QString fk = "violation of FOREIGN KEY constraint \"FK_DESDIS_1\" on table \"DESPES\"";
    // Both markers in one text give two messages, deadlock first. The foreign-key detail runs from
    // the constraint name through its closing quote, with the rest of the text dropped.
    QTest::newRow("deadlock and foreign key: both, in order")
        << "deadlock; " + fk << QStringList{kDeadlock + "deadlock; " + fk, kForeignKey + "\nFK_DESDIS_1\""};
    // FK_ is found in any case, but the detail keeps the case it had in the received text.
    QTest::newRow("fk_ in lower case, detail cut from the text as received")
        << "violation of constraint \"fk_desdis_2\" x" << QStringList{kForeignKey + "\nfk_desdis_2\""};
    // With no closing quote, the detail runs to the end of the text.
    QTest::newRow("foreign key without a closing quote")
        << "constraint FK_SEM_ASPAS on table" << QStringList{kForeignKey + "\nFK_SEM_ASPAS on table"};
    // The detail runs from the exception name through the first quote after it.
    QTest::newRow("value below the annulled amount")
        << "exception VALOR_MENOR_ANULADO \"x\" rest"
        << QStringList{"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
                       "anulação! \rA Operação será cancelada.\r\r Checagem:\nVALOR_MENOR_ANULADO \""};
    // The whole error text is appended in capitals.
    QTest::newRow("primary key shows the text in capitals")
        << "violation of PRIMARY or UNIQUE KEY constraint \"pk_recdis\""
        << QStringList{"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"
                       "VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_RECDIS\""};
    // The field name and value are not shown; the message is fixed.
    QTest::newRow("required field, in lower case, only its own message")
        << "validation error for column COD_ORB, value \"*** null ***\": field cod_orb must have a value"
        << QStringList{"Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"};
    // The text is appended in capitals after the colon.
    QTest::newRow("unknown column")
        << "Column unknown X"
        << QStringList{"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\r"
                       "Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:COLUMN UNKNOWN X"};
    // Text with no known marker falls back to a generic prefix with the raw text after it.
    QTest::newRow("no marker") << "connection lost" << QStringList{"Ocorreram Problemas...\rconnection lost"};
}

void TestErrorTranslator::rules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    RecordedMessages recorded;
    // The translator is a temporary; all it reports lands in recorded.
    ErrorTranslator(recorded, m_config).translate(text);
    QCOMPARE(recorded.texts(), messages);
}

void TestErrorTranslator::lockReportWithLockedDatabase()
{
    {
        // Sets the lock flag in its own scope, so this connection is closed before the translator
        // reads CADCLI through the config.
        Database db(ConnectionSettings::fromConfig(m_config));
        db.open();
        db.execute("UPDATE CADCLI SET BLOQBANCO = 'S'");
    }
    const QString text = "Operação não permitida, banco de dados bloqueado!";
    RecordedMessages recorded;
    ErrorTranslator(recorded, m_config).translate(text);
    // The report names BLOQNOME and BLOQMSG from CADCLI and ends with the original text after
    // "Erro:".
    QCOMPARE(recorded.texts(),
             QStringList{"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
                         "cancelada.\r\rUsuário responsável pelo bloqueio: JOSÉ\rMensagem do usuário: Fechamento do mês\r\rErro:"
                         + text});
    // The lock message is shown under the caption Erro.
    QCOMPARE(recorded.entries().front().caption, QString("Erro"));

    // A lock report that cannot connect counts as unmatched.
    RecordedMessages unreachable;
    ErrorTranslator(unreachable, Config::fromText("[ZEPHO]\nAno=2012\nCaminho_Base_Dados=/nonexistent/ZEPHO_8/\n")).translate(text);
    QCOMPARE(unreachable.texts(), QStringList{"Ocorreram Problemas...\r" + text});
}

void TestErrorTranslator::lockReportOfUnlockedDatabaseShowsTheText()
{
    {
        Database db(ConnectionSettings::fromConfig(m_config));
        db.open();
        // Clears the lock flag that lockReportWithLockedDatabase left set.
        db.execute("UPDATE CADCLI SET BLOQBANCO = 'N'");
    }
    RecordedMessages recorded;
    // Handled as a lock report: with the database unlocked, the text is shown bare, without the
    // "Ocorreram Problemas" prefix that unmatched text gets.
    ErrorTranslator(recorded, m_config).translate("Falha catastrófica");
    QCOMPARE(recorded.texts(), QStringList{"Falha catastrófica"});
}

QTEST_GUILESS_MAIN(TestErrorTranslator)
#include "tst_errortranslator.moc"
