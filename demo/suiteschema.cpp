/*
 * Supplies the suite's DDL from compiled-in Qt resources and builds empty demonstration databases
 * from it. createEmptySuiteDatabase creates the file and turns synchronous writes off through a
 * short attach of its own. It then opens a working connection, runs the Tables, Keys and Code
 * scripts in that order and adds the CADCLI row. The Config overload only validates Ano and
 * derives the connection settings from the same configuration.
 */
#include "demo/suiteschema.h"

#include "shell/databasecreation.h"
#include "shell/error.h"

#include <QFile>

#include "shell/firebirdclient.h"

// The resource lives in the static demo library: it must be registered by name before use.
static void registerSchemaResource()
{
    // The function-local static runs Q_INIT_RESOURCE once per process, before the first script is
    // read.
    static const bool registered = [] {
        Q_INIT_RESOURCE(schema);
        return true;
    }();
    (void)registered;
}

namespace orbqz {

QString suiteScriptText(SuiteScript which)
{
    registerSchemaResource();
    QString name;
    switch (which) {
    case SuiteScript::Tables: name = QStringLiteral(":/db/10_tables.sql"); break;
    case SuiteScript::Keys: name = QStringLiteral(":/db/20_keys.sql"); break;
    case SuiteScript::Code: name = QStringLiteral(":/db/30_code.sql"); break;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Script da base de dados ausente do programa: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

void runSuiteScript(Database &db, SuiteScript which)
{
    runScript(db, suiteScriptText(which));
}

void insertCadcliRow(Database &db, int fiscalYear, const SuiteClient &client)
{
    db.execute(QStringLiteral("INSERT INTO CADCLI (MEXER, CLNT1, ENDERE, BAIRRO, CIDADE, UF, CEP, CGC, FONE, BLOQBANCO) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
               {QString::number(fiscalYear), client.name, client.address, client.district, client.city, client.state,
                client.postalCode, client.taxNumber, client.phone});
}

void setForcedWrites(const ConnectionSettings &settings, bool on)
{
    // The parameter buffer starts with its version byte, and each item is a tag, a one-byte length
    // and the value. The password item is left out when the password is empty.
    QByteArray dpb(1, char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, settings.user.toUtf8());
    if (!settings.password.isEmpty())
        add(isc_dpb_password, settings.password.toUtf8());
    add(isc_dpb_force_write, QByteArray(1, on ? 1 : 0));
    const QByteArray name = settings.database.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    // The attach itself applies the force-write item to the database header, so the connection is
    // detached straight away.
    if (isc_attach_database(status, short(name.size()), name.constData(), &handle, short(dpb.size()), dpb.constData()))
        throw DatabaseError(QStringLiteral("Não foi possível ajustar a base de dados %1").arg(settings.database),
                            firebirdStatusText(status), QString());
    isc_detach_database(status, &handle);
}

void createEmptySuiteDatabase(const ConnectionSettings &settings, int fiscalYear)
{
    createDatabase(settings);
    // Writes are switched off before the working connection opens, so all the DDL and the CADCLI
    // insert run with them off.
    setForcedWrites(settings, false);
    Database db(settings);
    db.open();
    runSuiteScript(db, SuiteScript::Tables);
    runSuiteScript(db, SuiteScript::Keys);
    runSuiteScript(db, SuiteScript::Code);
    insertCadcliRow(db, fiscalYear);
    db.close();
}

void createEmptySuiteDatabase(const Config &config)
{
    bool ok = false;
    const int year = config.value(QStringLiteral("Ano")).toInt(&ok);
    // "2024" passes; "abc" fails the parse and "24" fails the range, and both throw with the raw
    // text quoted.
    if (!ok || year < 1900 || year > 9999)
        throw Error(QStringLiteral("Ano inválido na configuração: \"%1\"").arg(config.value(QStringLiteral("Ano"))));
    createEmptySuiteDatabase(ConnectionSettings::fromConfig(config), year);
}

} // namespace orbqz
