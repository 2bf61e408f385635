#include "generator/walker.h"

#include "generator/sections.h"
#include "generator/sections.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"

namespace orbqz {

namespace {

enum Level { CadastroLevel = 1, OpcaoLevel = 2, TipoLevel = 3, ContaLevel = 4 };

// Each level of the template must have the fields the walk reads; a template without them is damaged.
void requireFields(const Dataset &table, const QString &level, const QStringList &names, const QString &templateName)
{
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
    if (periodicidade.isEmpty())
        return 0;
    periodicidade.first();
    const QString text = periodicidade.asString(QStringLiteral("properties")).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("a propriedade \"properties\" da periodicidade não é um número inteiro: \"%1\"").arg(text));
    return value;
}

QString where(const TemplateRow &row)
{
    return QStringLiteral("Cadastro \"%1\", opção \"%2\", conta \"%3\" (valor \"%4\", id \"%5\")")
        .arg(row.cadastroName, row.opcaoName, row.contaName, row.contaValue, row.contaId);
}

} // namespace

void TemplateWalker::checkpoint()
{
    if (takeCancelRequest(m_env.cancel))
        throw RunCancelled{};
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
    document.value = m_env.run.bimesterDigit;
    document.version = root.asString(QStringLiteral("version"));
    document.xmlns = m_env.namespaceUri;
    document.xmlnsXsi = root.asString(QStringLiteral("xsi")).trimmed();
    if (document.xmlnsXsi.isEmpty())
        document.xmlnsXsi = QString::fromLatin1(kSchemaInstanceNamespace);
    document.schemaLocation = m_env.namespaceUri + QLatin1Char(' ') + QString::fromLatin1(kSchemaFile);

    Dataset &cadastros = root.nested(QStringLiteral("cadastro"));
    requireFields(cadastros, QStringLiteral("cadastro"), {QStringLiteral("name"), QStringLiteral("opcao")}, templateName);
    progress.setRange(CadastroLevel, cadastros.recordCount());
    progress.setValue(CadastroLevel, 0);
    checkpoint();

    TemplateRow row;
    for (int c = 1; c <= cadastros.recordCount(); ++c) {
        checkpoint();
        cadastros.setRecNo(c);
        TXMLCadastroType &cadastro = document.cadastro.add();
        cadastro.name = row.cadastroName = cadastros.asString(QStringLiteral("name"));
        Dataset &opcoes = cadastros.nested(QStringLiteral("opcao"));
        requireFields(opcoes, QStringLiteral("opcao"), {QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("tipo")},
                      templateName);
        progress.setRange(OpcaoLevel, opcoes.recordCount());
        progress.setValue(OpcaoLevel, 0);
        progress.setLabel(CadastroLevel, cadastro.name);
        progress.breathe();

        for (int o = 1; o <= opcoes.recordCount(); ++o) {
            checkpoint();
            opcoes.setRecNo(o);
            TXMLOpcaoType &opcao = cadastro.opcao.add();
            opcao.name = row.opcaoName = opcoes.asString(QStringLiteral("name"));
            opcao.id = row.opcaoId = opcoes.asString(QStringLiteral("id"));
            Dataset &tipos = opcoes.nested(QStringLiteral("tipo"));
            requireFields(tipos, QStringLiteral("tipo"),
                          {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id"), QStringLiteral("conta")},
                          templateName);
            progress.setLabel(OpcaoLevel, opcao.name);
            progress.setRange(TipoLevel, tipos.recordCount());
            progress.setValue(TipoLevel, 0);
            progress.breathe();

            for (int t = 1; t <= tipos.recordCount(); ++t) {
                checkpoint();
                tipos.setRecNo(t);
                // The function/subfunction sections replace the current tipo and conta with their
                // own; the walk goes on with the ones they filled last.
                TXMLTipoType *tipo = &opcao.tipo.add();
                tipo->name = row.tipoName = tipos.asString(QStringLiteral("name"));
                tipo->value = row.tipoValue = tipos.asString(QStringLiteral("value"));
                tipo->id = row.tipoId = tipos.asString(QStringLiteral("id"));
                Dataset &contas = tipos.nested(QStringLiteral("conta"));
                requireFields(contas, QStringLiteral("conta"),
                              {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id"),
                               QStringLiteral("periodicidade")},
                              templateName);
                progress.setLabel(TipoLevel, tipo->name);
                progress.setRange(ContaLevel, contas.recordCount());
                progress.setValue(ContaLevel, 0);
                progress.breathe();

                for (int k = 1; k <= contas.recordCount(); ++k) {
                    checkpoint();
                    contas.setRecNo(k);
                    TXMLContaType *conta = &tipo->conta.add();
                    conta->name = row.contaName = contas.asString(QStringLiteral("name"));
                    conta->value = row.contaValue = contas.asString(QStringLiteral("value")).trimmed();
                    conta->id = row.contaId = contas.asString(QStringLiteral("id"));
                    progress.setLabel(ContaLevel, conta->name);
                    progress.breathe();
                    try {
                        Dataset &periodicidade = contas.nested(QStringLiteral("periodicidade"));
                        requireFields(periodicidade, QStringLiteral("periodicidade"), {QStringLiteral("properties")},
                                      templateName);
                        row.periodicidadeProperties = periodicidadeProperties(periodicidade);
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
                    checkpoint();
                    progress.advance(ContaLevel);
                    progress.breathe();
                }
                checkpoint();
                progress.advance(TipoLevel);
                progress.breathe();
            }
            checkpoint();
            progress.advance(OpcaoLevel);
            progress.breathe();
        }
        checkpoint();
        progress.advance(CadastroLevel);
        progress.breathe();
    }
    checkpoint();
}

} // namespace orbqz
