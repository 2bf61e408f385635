/*
 * Turns a template dataset tree into a TXMLSistemaType document. walk checks the root's fields,
 * fills the root attributes from the template, the run and the environment, then descends
 * cadastro, opcao, tipo and conta through nested datasets, adding one element per row at each
 * level. eachRow serves all four levels: it checks the level's fields, sets that level's progress
 * range and visits each record between two cancel checkpoints. For each conta it reads the first
 * periodicidade row's properties and passes an AccountContext to dispatchAccount, whose sections
 * may replace the current tipo and conta. Errors raised while handling an account are rethrown
 * with the account's location in front.
 */
#include "generator/walker.h"

#include "generator/sections.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"

namespace orbqz {

namespace {

// These double as the four progress levels reported to the ProgressObserver.
enum Level { CadastroLevel = 1, OpcaoLevel = 2, TipoLevel = 3, ContaLevel = 4 };

// Each level of the template must have the fields the walk reads; a template without them is damaged.
void requireFields(const Dataset &table, const QString &level, const QStringList &names, const QString &templateName)
{
    // The first missing field throws, naming that field and the level.
    for (const QString &name : names) {
        if (!table.hasField(name))
            throw Error(QStringLiteral("O modelo %1 está danificado: falta o campo \"%2\" no nível %3")
                            .arg(templateName, name, level));
    }
}

// The properties of the account's first periodicidade row, as an integer; an account without
// periodicidade rows (or with an empty text) gives 0.
int periodicidadeProperties(Dataset &periodicidade)
{
    // Only the first row is read; any further periodicidade rows are ignored here.
    if (periodicidade.isEmpty())
        return 0;
    periodicidade.first();
    const QString text = periodicidade.asString(QStringLiteral("properties")).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    // For example, " 12 " gives 12, while "1.5" or "x" throws.
    if (!ok)
        throw Error(QStringLiteral("a propriedade \"properties\" da periodicidade não é um número inteiro: \"%1\"").arg(text));
    return value;
}

QString where(const TemplateRow &row)
{
    // This location becomes the prefix of every error raised while an account is handled.
    return QStringLiteral("Cadastro \"%1\", opção \"%2\", conta \"%3\" (valor \"%4\", id \"%5\")")
        .arg(row.cadastroName, row.opcaoName, row.contaName, row.contaValue, row.contaId);
}

} // namespace

void TemplateWalker::checkpoint()
{
    // Throws RunCancelled to unwind the whole walk from whichever level is running.
    if (takeCancelRequest(m_env.cancel))
        throw RunCancelled{};
}

template <typename Visit>
void TemplateWalker::eachRow(Dataset &rows, int level, const QString &levelName, const QStringList &fields, Visit &&visit)
{
    requireFields(rows, levelName, fields, m_env.templateName);
    ProgressObserver &progress = m_env.progress;
    // Each nested call resets its level's range, so deeper bars restart for every parent row.
    progress.setRange(level, rows.recordCount());
    progress.setValue(level, 0);
    // Records are numbered from 1 to recordCount for setRecNo.
    for (int i = 1; i <= rows.recordCount(); ++i) {
        // A checkpoint on each side of visit means a cancel is noticed both before a row starts
        // and right after a long row ends.
        checkpoint();
        rows.setRecNo(i);
        visit(rows);
        checkpoint();
        progress.advance(level);
        progress.breathe();
    }
}

void TemplateWalker::walk(Dataset &root, TXMLSistemaType &document)
{
    ProgressObserver &progress = m_env.progress;
    const QString &templateName = m_env.templateName;
    requireFields(root, QStringLiteral("raiz"),
                  {QStringLiteral("name"), QStringLiteral("properties"), QStringLiteral("version"), QStringLiteral("xsi"),
                   QStringLiteral("cadastro")},
                  templateName);
    if (root.isEmpty())
        throw Error(QStringLiteral("O modelo %1 está vazio").arg(templateName));
    root.first();

    // The template root's value is never copied: the root's value is the bimester digit.
    document.name = root.asString(QStringLiteral("name"));
    document.properties = root.asString(QStringLiteral("properties"));
    // The bimester digit comes from the run, not from the template.
    document.value = m_env.run.bimesterDigit;
    document.version = root.asString(QStringLiteral("version"));
    document.xmlns = m_env.namespaceUri;
    document.xmlnsXsi = root.asString(QStringLiteral("xsi")).trimmed();
    // A blank xsi field falls back to kSchemaInstanceNamespace.
    if (document.xmlnsXsi.isEmpty())
        document.xmlnsXsi = QString::fromLatin1(kSchemaInstanceNamespace);
    // The namespace URI, one blank, then the schema file name.
    document.schemaLocation = m_env.namespaceUri + QLatin1Char(' ') + QString::fromLatin1(kSchemaFile);

    // Holds the names and ids along the current path; each level overwrites its own fields, and
    // where() and the sections read them.
    TemplateRow row;
    eachRow(root.nested(QStringLiteral("cadastro")), CadastroLevel, QStringLiteral("cadastro"),
            {QStringLiteral("name"), QStringLiteral("opcao")}, [&](Dataset &cadastros) {
        TXMLCadastroType &cadastro = document.cadastro.add();
        cadastro.name = row.cadastroName = cadastros.asString(QStringLiteral("name"));
        progress.setLabel(CadastroLevel, cadastro.name);
        progress.breathe();

        eachRow(cadastros.nested(QStringLiteral("opcao")), OpcaoLevel, QStringLiteral("opcao"),
                {QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("tipo")}, [&](Dataset &opcoes) {
            TXMLOpcaoType &opcao = cadastro.opcao.add();
            opcao.name = row.opcaoName = opcoes.asString(QStringLiteral("name"));
            opcao.id = row.opcaoId = opcoes.asString(QStringLiteral("id"));
            progress.setLabel(OpcaoLevel, opcao.name);
            progress.breathe();

            eachRow(opcoes.nested(QStringLiteral("tipo")), TipoLevel, QStringLiteral("tipo"),
                    {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id"), QStringLiteral("conta")},
                    [&](Dataset &tipos) {
                // The function/subfunction sections replace the current tipo and conta with their
                // own; the walk goes on with the ones they filled last.
                TXMLTipoType *tipo = &opcao.tipo.add();
                tipo->name = row.tipoName = tipos.asString(QStringLiteral("name"));
                tipo->value = row.tipoValue = tipos.asString(QStringLiteral("value"));
                tipo->id = row.tipoId = tipos.asString(QStringLiteral("id"));
                progress.setLabel(TipoLevel, tipo->name);
                progress.breathe();

                eachRow(tipos.nested(QStringLiteral("conta")), ContaLevel, QStringLiteral("conta"),
                        {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id"),
                         QStringLiteral("periodicidade")},
                        [&](Dataset &contas) {
                    TXMLContaType *conta = &tipo->conta.add();
                    conta->name = row.contaName = contas.asString(QStringLiteral("name"));
                    // Unlike name and id, the conta value is trimmed.
                    conta->value = row.contaValue = contas.asString(QStringLiteral("value")).trimmed();
                    conta->id = row.contaId = contas.asString(QStringLiteral("id"));
                    progress.setLabel(ContaLevel, conta->name);
                    progress.breathe();
                    try {
                        Dataset &periodicidade = contas.nested(QStringLiteral("periodicidade"));
                        requireFields(periodicidade, QStringLiteral("periodicidade"), {QStringLiteral("properties")},
                                      templateName);
                        row.periodicidadeProperties = periodicidadeProperties(periodicidade);
                        // tipo and conta are passed as pointers so that the sections can replace
                        // them; the lines after the call read them back.
                        AccountContext account{m_env.db, m_env.run, row,      cadastro,     opcao,
                                               tipo,     conta,     progress, m_env.cancel, m_env.dataDirectory,
                                               m_grouped};
                        dispatchAccount(account, m_env.sections);
                        tipo = account.tipo;
                        conta = account.conta;
                    } catch (const Error &e) {
                        throw Error(where(row) + QStringLiteral(": ") + e.text());
                    } catch (const std::bad_alloc &) {
                        throw Error(where(row) + QStringLiteral(": memória insuficiente"));
                    }
                });
            });
        });
    });
    // A final checkpoint so that a cancel requested after the last row still stops the run.
    checkpoint();
}

} // namespace orbqz
