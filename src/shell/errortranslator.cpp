/*
 * Turns a database server's error text into one or more user messages. The text is put in ASCII
 * capitals once, and each marker rule is then checked in turn; every rule that matches shows its
 * own message through m_messages. The lock markers open a second connection through lockReport to
 * add who locked the database and why. When no rule shows anything, a generic message with the raw
 * text is shown, so each call shows at least one message.
 */
#include "shell/errortranslator.h"

#include "shell/database.h"
#include "shell/error.h"

namespace orbqz {

// Only a to z are put in capitals: accented letters keep their case, as the markers expect.
static QString asciiUpper(const QString &text)
{
    // Raises only code points a to z and changes nothing else, so "Falha catastrófica" becomes
    // "FALHA CATASTRóFICA". The length and every position stay the same, which lets an index found
    // in the result be used on the original text.
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// A line feed, then the text as received from the marker up to and including the next double quote
// (or to the end when none follows).
static QString markerDetail(const QString &text, int markerAt)
{
    // Example: for the text `violates "FK_ITEM" on "X"` with markerAt on the F, the next quote is
    // the one right after ITEM, so the result is a line feed followed by `FK_ITEM"`.
    const int quote = text.indexOf(QLatin1Char('"'), markerAt);
    const int end = quote < 0 ? text.size() : quote + 1;
    return QStringLiteral("\n") + text.mid(markerAt, end - markerAt);
}

void ErrorTranslator::translate(const QString &serverText)
{
    // Every rule searches upper, so markers match in whatever case the server wrote them. The
    // detail shown is mostly serverText as received; the key and column rules append upper
    // instead.
    const QString upper = asciiUpper(serverText);
    const QString error = QStringLiteral("Erro");
    // Set by each rule that shows a message; only when it stays false is the generic message
    // shown.
    bool matched = false;

    // Shown with a warning icon rather than an error, with the full server text appended; the
    // wording says nothing was written and the user's edits stay on screen.
    if (upper.contains(QLatin1String("DEADLOCK"))) {
        matched = true;
        m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning,
                        QStringLiteral("Outro usuário alterou ou está alterando os mesmos registros.\r\rA Operação foi cancelada e "
                                       "nada foi gravado; as suas alterações continuam na tela. Tente novamente! Se persistir o "
                                       "problema entre em contato com seu representante ou suporte técnico, informando o problema "
                                       "abaixo.\r\rDescrição do problema: \r")
                            + serverText);
    }
    // at indexes upper but is passed with serverText to markerDetail; this works because
    // asciiUpper keeps every position.
    if (const int at = upper.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); at >= 0) {
        matched = true;
        m_messages.show(error, MessageIcon::Error,
                        QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
                                       "existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                            + markerDetail(serverText, at));
    }
    // Any "FK_" anywhere in the text counts, and the detail shown starts at that marker.
    if (const int at = upper.indexOf(QLatin1String("FK_")); at >= 0) {
        matched = true;
        m_messages.show(error, MessageIcon::Error,
                        QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                                       "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                            + markerDetail(serverText, at));
    }
    // Either marker triggers the same single message, with the whole text in capitals as detail.
    if (upper.contains(QLatin1String("UNIQUE INDEX")) || upper.contains(QLatin1String("PK_"))) {
        matched = true;
        m_messages.show(error, MessageIcon::Error,
                        QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r")
                            + upper);
    }
    // No server text is appended to this message.
    if (upper.contains(QLatin1String("MUST HAVE A VALUE"))) {
        matched = true;
        m_messages.show(error, MessageIcon::Error,
                        QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"));
    }
    if (upper.contains(QLatin1String("COLUMN UNKNOWN"))) {
        matched = true;
        m_messages.show(error, MessageIcon::Error,
                        QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                                       "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                                       "Encontrado:")
                            + upper);
    }
    // The markers keep ç and ã in lower case because upper leaves accented letters as they were
    // received.
    if (upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || upper.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        // An empty report means reading the lock failed; this rule then shows nothing, and unless
        // another rule matched, the generic message follows.
        const QString report = lockReport(serverText);
        if (!report.isEmpty()) {
            matched = true;
            m_messages.show(error, MessageIcon::Error, report);
        }
    }
    if (!matched)
        m_messages.show(error, MessageIcon::Error, QStringLiteral("Ocorreram Problemas...\r") + serverText);
}

// Returns serverText unchanged when CADCLI yields an empty dataset or BLOQBANCO is not "S", and
// translate still shows that text as a matched message. Only an Error thrown while connecting or
// reading gives the empty text.
QString ErrorTranslator::lockReport(const QString &serverText) const
{
    // A second, short-lived connection with the data module's settings; released on every path.
    try {
        // Built from m_config on every call, so each report uses a fresh connection.
        Database second(ConnectionSettings::fromConfig(m_config));
        second.open();
        const Dataset row = second.select(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        if (row.isEmpty())
            return serverText;
        // Only exactly "S" counts as locked; any other value, lower-case "s" included, returns the
        // server text as it came.
        if (row.asString(QStringLiteral("BLOQBANCO")) != QLatin1String("S"))
            return serverText;
        return QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                              "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
               + row.asString(QStringLiteral("BLOQNOME")) + QStringLiteral("\r") + QStringLiteral("Mensagem do usuário: ")
               + row.asString(QStringLiteral("BLOQMSG")) + QStringLiteral("\r") + QStringLiteral("\r") + QStringLiteral("Erro:")
               + serverText;
    } catch (const Error &) {
        // An Error from opening or querying becomes the empty report; exceptions of other types
        // are not caught here.
        return QString();
    }
}

} // namespace orbqz
