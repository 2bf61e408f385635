#include "shell/chartimport.h"

#include "shell/attempt.h"
#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/transaction.h"

#include <QSet>

namespace orbqz {

static const QString kVersionFile = QStringLiteral("Vrs_plano_orbqz.xml");
static const QString kGroupsFile = QStringLiteral("ORBQZTIPO2008.XML");
static const QString kAccountsFile = QStringLiteral("ORBQZCONPLA2008.XML");

namespace {

Dataset loadChartFile(const QString &dir, const QString &name)
{
    const QString path = findFileNoCase(dir, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Arquivo %1 não encontrado em %2").arg(name, dir));
    Dataset table;
    table.loadFromFile(path);
    return table;
}

} // namespace

QString ChartImport::tabdefDirectory() const
{
    return nativePath(PathResolver(m_config).resolve(QStringLiteral("TD")));
}

// Written whole through a temporary file over the existing file (whatever the case of its name).
void ChartImport::writeVersion(int version) const
{
    const QString dir = tabdefDirectory();
    const QString existing = findFileNoCase(dir, kVersionFile);
    Dataset table({FieldDef::of(QStringLiteral("versao"), FieldKind::Int32)});
    table.appendStoredRow({QVariant(version)});
    table.saveToFile(existing.isEmpty() ? dir + QLatin1Char('/') + kVersionFile : existing);
}

int ChartImport::installedVersion() const
{
    const QString existing = findFileNoCase(tabdefDirectory(), kVersionFile);
    if (existing.isEmpty()) {
        writeVersion(0);
        return 0;
    }
    // A damaged version file (an older build could leave it empty on a full disk) records no
    // version: the import is offered, and a successful one writes the file again.
    Dataset table;
    try {
        table.loadFromFile(existing);
        table.first();
        return table.isEmpty() ? 0 : int(table.asInt(QStringLiteral("versao")));
    } catch (const Error &) {
        return 0;
    }
}

bool ChartImport::tablesEmpty()
{
    return m_db.select(QStringLiteral("SELECT * FROM ORBQZ_TIPO")).isEmpty();
}

void ChartImport::emptyTables()
{
    TransactionScope transaction(m_db);
    m_db.execute(QStringLiteral("DELETE FROM ORBQZ_CONPLA"));
    m_db.execute(QStringLiteral("DELETE FROM ORBQZ_TIPO"));
    transaction.commit();
}

ChartImport::Result ChartImport::run()
{
    bool otherVersion = false;
    bool upToDate = false;
    if (!attempt(m_messages, [&] {
            otherVersion = installedVersion() != kExpectedVersion;
            upToDate = !otherVersion && !tablesEmpty();
        }))
        return Result::Failed;
    if (upToDate)
        return Result::UpToDate;
    if (!m_messages.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja atualizar o Plano de Contas do ORB/QZ?"))) {
        // A chart of another version is not kept for the classifications to use.
        if (otherVersion && !attempt(m_messages, [this] { emptyTables(); }))
            return Result::Failed;
        return Result::Declined;
    }
    return import();
}

ChartImport::Result ChartImport::import()
{
    const bool imported = attempt(m_messages, [this] {
        const QString dir = tabdefDirectory();
        Dataset groups = loadChartFile(dir, kGroupsFile);
        Dataset accounts = loadChartFile(dir, kAccountsFile);
        if (m_progress) {
            m_progress->setValue(0, 0);
            m_progress->setRange(0, groups.recordCount() + accounts.recordCount());
        }
        TransactionScope transaction(m_db);
        m_db.execute(QStringLiteral("DELETE FROM ORBQZ_CONPLA"));
        m_db.execute(QStringLiteral("DELETE FROM ORBQZ_TIPO"));
        // The first refused row ends the import: after a full disk or a lost server every later row
        // would fail the same way. Leaving the scope rolls the deletes back.
        const auto insert = [&](const QString &file, int row, const QString &sql, const QVariantList &values) {
            try {
                m_db.execute(sql, values);
            } catch (const DatabaseError &e) {
                throw Error(QStringLiteral("%1, linha %2: %3").arg(file, QString::number(row), e.text()));
            }
            if (m_progress) {
                m_progress->advance(0);
                m_progress->breathe();
            }
        };
        int row = 0;
        for (groups.first(); !groups.eof(); groups.next()) {
            insert(kGroupsFile, ++row, QStringLiteral("INSERT INTO ORBQZ_TIPO (CODTIPO, DESC_TIPO, TIPO) VALUES (?, ?, ?)"),
                   {groups.asString(QStringLiteral("CODTIPO")).trimmed(), groups.value(QStringLiteral("DESCRICAO")),
                    groups.value(QStringLiteral("TIPO"))});
        }
        // A pair already loaded is skipped. The pair is compared as stored (group code trimmed), so a
        // repeated pair whose group is written with blanks is not loaded twice.
        QSet<QPair<QString, QString>> loaded;
        row = 0;
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            ++row;
            const QString group = accounts.asString(QStringLiteral("CODTIPO")).trimmed();
            const QString number = accounts.asString(QStringLiteral("NUM_CONTABIL"));
            if (loaded.contains({group, number}))
                continue;
            loaded.insert({group, number});
            insert(kAccountsFile, row,
                   QStringLiteral("INSERT INTO ORBQZ_CONPLA (CODTIPO, NUM_CONTABIL, DESC_CONTABIL) VALUES (?, ?, ?)"),
                   {group, accounts.value(QStringLiteral("NUM_CONTABIL")), accounts.value(QStringLiteral("DESC_CONTABIL"))});
        }
        transaction.commit();
    }, ErrorBox::leading(QStringLiteral("Erro ao Importar o Plano de Contas!!!\r"),
                         QStringLiteral("\rNada foi gravado: o plano de contas anterior continua em uso.")));
    if (!imported)
        return Result::Failed;
    // Only a committed chart is recorded as installed; a kill before this line leaves the old
    // version in the file, and the next start offers the import again.
    const bool recorded = attempt(m_messages, [this] { writeVersion(kExpectedVersion); },
                                  ErrorBox::warning(QStringLiteral("O Plano de Contas foi importado, mas a versão não pôde ser registrada:\r"),
                                                    QStringLiteral("\rNa próxima abertura a importação será oferecida de novo.")));
    if (!recorded)
        return Result::ImportedVersionNotRecorded;
    m_messages.show(QStringLiteral("OK"), MessageIcon::Information, QStringLiteral("Importação Efetuada com Sucesso!!!"));
    return Result::Imported;
}

} // namespace orbqz
