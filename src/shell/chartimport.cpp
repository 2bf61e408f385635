#include "shell/chartimport.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QFile>
#include <QSet>

namespace orbqz {

static const QString kVersionFile = QStringLiteral("Vrs_plano_orbqz.xml");
static const QString kGroupsFile = QStringLiteral("ORBQZTIPO2008.XML");
static const QString kAccountsFile = QStringLiteral("ORBQZCONPLA2008.XML");

QString ChartImport::tabdefDirectory() const
{
    return nativePath(PathResolver(m_config).resolve(QStringLiteral("TD")));
}

static void writeVersionFile(const QString &path, int version)
{
    Dataset table({FieldDef::of(QStringLiteral("versao"), FieldKind::Int32)});
    table.appendStoredRow({QVariant(version)});
    table.saveToFile(path);
}

int ChartImport::installedVersion() const
{
    const QString dir = tabdefDirectory();
    const QString existing = findFileNoCase(dir, kVersionFile);
    if (existing.isEmpty()) {
        writeVersionFile(dir + QLatin1Char('/') + kVersionFile, 0);
        return 0;
    }
    Dataset table;
    table.loadFromFile(existing);
    table.first();
    return table.isEmpty() ? 0 : int(table.asInt(QStringLiteral("versao")));
}

void ChartImport::ensureExpectedVersion()
{
    if (installedVersion() == kExpectedVersion)
        return;
    m_db.execute(QStringLiteral("DELETE FROM ORBQZ_CONPLA"));
    m_db.execute(QStringLiteral("DELETE FROM ORBQZ_TIPO"));
    const QString dir = tabdefDirectory();
    const QString existing = findFileNoCase(dir, kVersionFile);
    if (!existing.isEmpty())
        QFile::remove(existing);
    writeVersionFile(dir + QLatin1Char('/') + kVersionFile, kExpectedVersion);
}

bool ChartImport::tablesEmpty()
{
    return m_db.select(QStringLiteral("SELECT * FROM ORBQZ_TIPO")).isEmpty();
}

ChartImport::Result ChartImport::run()
{
    try {
        ensureExpectedVersion();
        if (!tablesEmpty())
            return Result::UpToDate;
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
        return Result::Failed;
    }
    if (!m_messages.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja atualizar o Plano de Contas do ORB/QZ?")))
        return Result::Declined;
    return import();
}

static Dataset loadChartFile(const QString &dir, const QString &name)
{
    const QString path = findFileNoCase(dir, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Arquivo %1 não encontrado em %2").arg(name, dir));
    Dataset table;
    table.loadFromFile(path);
    return table;
}

ChartImport::Result ChartImport::import()
{
    const auto failed = [this]() {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, QStringLiteral("Erro ao Importar o Plano de Contas!!!"));
        return Result::Failed;
    };
    try {
        m_db.execute(QStringLiteral("DELETE FROM ORBQZ_CONPLA"));
        m_db.execute(QStringLiteral("DELETE FROM ORBQZ_TIPO"));
    } catch (const Error &) {
        return failed();
    }
    try {
        const QString dir = tabdefDirectory();
        Dataset groups = loadChartFile(dir, kGroupsFile);
        Dataset accounts = loadChartFile(dir, kAccountsFile);
        m_db.startTransaction();
        if (m_progress) {
            m_progress->setValue(0, 0);
            m_progress->setRange(0, groups.recordCount() + accounts.recordCount());
        }
        int refused = 0;
        const auto insert = [&](const QString &sql, const QVariantList &values) {
            try {
                m_db.execute(sql, values);
            } catch (const DatabaseError &) {
                ++refused;
            }
        };
        for (groups.first(); !groups.eof(); groups.next()) {
            insert(QStringLiteral("INSERT INTO ORBQZ_TIPO (CODTIPO, DESC_TIPO, TIPO) VALUES (?, ?, ?)"),
                   {groups.asString(QStringLiteral("CODTIPO")).trimmed(), groups.value(QStringLiteral("DESCRICAO")),
                    groups.value(QStringLiteral("TIPO"))});
            if (m_progress) {
                m_progress->advance(0);
                m_progress->breathe();
            }
        }
        // A pair already loaded is skipped. The pair is compared as stored (group code trimmed), so a
        // repeated pair whose group is written with blanks is not loaded twice.
        QSet<QPair<QString, QString>> loaded;
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            const QString group = accounts.asString(QStringLiteral("CODTIPO")).trimmed();
            const QString number = accounts.asString(QStringLiteral("NUM_CONTABIL"));
            if (loaded.contains({group, number}))
                continue;
            loaded.insert({group, number});
            insert(QStringLiteral("INSERT INTO ORBQZ_CONPLA (CODTIPO, NUM_CONTABIL, DESC_CONTABIL) VALUES (?, ?, ?)"),
                   {group, accounts.value(QStringLiteral("NUM_CONTABIL")), accounts.value(QStringLiteral("DESC_CONTABIL"))});
            if (m_progress) {
                m_progress->advance(0);
                m_progress->breathe();
            }
        }
        if (refused != 0) {
            m_db.rollback();
            return failed();
        }
        m_db.commit();
    } catch (const Error &) {
        try {
            m_db.rollback();
        } catch (const Error &) {
        }
        return failed();
    }
    m_messages.show(QStringLiteral("OK"), MessageIcon::Information, QStringLiteral("Importação Efetuada com Sucesso!!!"));
    return Result::Imported;
}

} // namespace orbqz
