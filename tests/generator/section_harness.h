#pragma once
// Runs one template account through the program's sections against a real test
// database, and turns what it wrote into short texts that a test compares.
#include "generator/sections.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/transaction.h"
#include "support/testinstallation.h"

#include <QStringList>
#include <QVariantMap>

namespace orbqz::test {

// One template account: the names the dispatch compares and the values the queries use.
struct Account {
    QString cadastro;
    QString opcao;
    QString opcaoId;
    QString tipoId;
    QString group;   // the tipo's value
    QString value;   // the conta's value
    QString contaId;
};

// The periodicidade elements of an account, each as "name=value name=value".
inline QStringList figuresOf(const TXMLContaType &conta)
{
    QStringList result;
    for (int i = 0; i < conta.periodicidade.count(); ++i) {
        const TXMLPeriodicidadeType &p = conta.periodicidade.item(i);
        QStringList pairs;
        for (int j = 0; j < p.dados.count(); ++j)
            pairs << p.dados.item(j).properties + QLatin1Char('=') + p.dados.item(j).value;
        result << pairs.join(QLatin1Char(' '));
    }
    return result;
}

class SectionHarness {
public:
    explicit SectionHarness(TestInstallation &installation) : m_installation(installation) {}

    // Offers the account to the sections for the bimester (1 to 6) and entity (0: all entities);
    // returns the figures written. Errors of the sections propagate.
    QStringList run(const Account &account, int bimester, int entity, int periodicidadeProperties = 1)
    {
        m_row = TemplateRow();
        m_row.cadastroName = account.cadastro;
        m_row.opcaoName = account.opcao;
        m_row.opcaoId = account.opcaoId;
        m_row.tipoValue = account.group;
        m_row.tipoId = account.tipoId;
        m_row.contaValue = account.value;
        m_row.contaId = account.contaId;
        m_row.periodicidadeProperties = periodicidadeProperties;
        m_run = RunValues::forBimester(bimester - 1, QString::number(m_installation.year()), entity);
        m_cadastro = TXMLCadastroType();
        m_opcao = TXMLOpcaoType();
        m_tipo = TXMLTipoType();
        m_conta = TXMLContaType();
        Database &db = m_installation.db();
        sections::GroupedFigures grouped;
        AccountContext context{db, m_run, m_row, m_cadastro, m_opcao, &m_tipo, &m_conta,
                               m_progress, m_cancel, m_installation.dataDir(), grouped};
        // As in a generation run: the sections read in one transaction, which writes nothing.
        {
            TransactionScope transaction(db);
            dispatchAccount(context, programSections());
        }
        return figuresOf(m_conta);
    }

    const TXMLContaType &conta() const { return m_conta; }
    CancelFlag &cancelFlag() { return m_cancel; }

private:
    TestInstallation &m_installation;
    TemplateRow m_row;
    RunValues m_run;
    TXMLCadastroType m_cadastro;
    TXMLOpcaoType m_opcao;
    TXMLTipoType m_tipo;
    TXMLContaType m_conta;
    ProgressObserver m_progress;
    CancelFlag m_cancel{false};
};

// The columns a row of these tables must have, so that a test names only what its case needs.
inline QVariantMap requiredColumns(const QString &table)
{
    if (table == QLatin1String("DESDIS"))
        return {{QStringLiteral("PODER"), QStringLiteral("01")}, {QStringLiteral("ORGAO"), QStringLiteral("001")},
                {QStringLiteral("UNIDADE"), QStringLiteral("01")}, {QStringLiteral("VINGRUPO"), QStringLiteral("001")},
                {QStringLiteral("VINCODIGO"), QStringLiteral("001")}, {QStringLiteral("EXTRA"), QStringLiteral("N")}};
    if (table == QLatin1String("DESPES"))
        return {{QStringLiteral("NEMPG"), 1}, {QStringLiteral("TPEM"), QStringLiteral("OR")},
                {QStringLiteral("CODIF"), 1}, {QStringLiteral("VINGRUPO"), QStringLiteral("001")},
                {QStringLiteral("VINCODIGO"), QStringLiteral("001")}};
    if (table == QLatin1String("RECDIS"))
        return {{QStringLiteral("CODRE"), QStringLiteral("1000.00.00")}, {QStringLiteral("VINGRUPO"), QStringLiteral("001")},
                {QStringLiteral("VINCODIGO"), QStringLiteral("001")}, {QStringLiteral("EXTRA"), QStringLiteral("N")}};
    if (table == QLatin1String("TABEMPRESA"))
        return {{QStringLiteral("NOME"), QStringLiteral("Entidade")}};
    return {};
}

// Inserts one row; `columns` wins over the required defaults.
inline void insertRow(Database &db, const QString &table, const QVariantMap &columns)
{
    QVariantMap all = requiredColumns(table);
    all.insert(columns);
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

} // namespace orbqz::test
