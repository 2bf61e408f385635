/*
 * Inline helpers that write the rows each classification test needs: chart groups and accounts,
 * entities, revenue (RECDIS), expense (DESDIS) and commitment (DESPES) lines, and unpaid
 * registrations. They can also install a server trigger that refuses chosen updates and read
 * single columns back. Each row struct has defaults, so a test sets only the fields its case
 * depends on. Null QStrings become SQL NULL through textOrNull. RecordingProgress keeps the
 * level-0 gauge calls for checks on progress reporting.
 */
#pragma once
// Rows for the classification tests, inserted into an empty suite database with bound values.
#include "shell/database.h"
#include "shell/databasecreation.h"
#include "shell/messages.h"
#include "shell/progress.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orbqz::test {

// Only a null QString binds as SQL NULL; an empty but non-null string binds as empty text.
inline QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// A court group and its accounts.
inline void addChartGroup(Database &db, const QString &group, const QString &type)
{
    // The description is derived from the code; for example, group 101 is described as "Grupo
    // 101".
    db.execute(QStringLiteral("INSERT INTO ORBQZ_TIPO (CODTIPO, DESC_TIPO, TIPO) VALUES (?, ?, ?)"),
               {group, QStringLiteral("Grupo ") + group, type});
}

inline void addChartAccount(Database &db, const QString &group, const QString &account,
                            const QString &description = QString())
{
    // A null description becomes "Conta " followed by the account number; an empty but non-null
    // one is stored as empty.
    db.execute(QStringLiteral("INSERT INTO ORBQZ_CONPLA (CODTIPO, NUM_CONTABIL, DESC_CONTABIL) VALUES (?, ?, ?)"),
               {group, account, description.isNull() ? QStringLiteral("Conta ") + account : description});
}

// Accounts written "group:account", their groups created on first use with the given type.
inline void addChart(Database &db, const QStringList &accounts, const QMap<QString, QString> &groupTypes)
{
    // Tracks the groups already inserted, so no group is inserted twice.
    QStringList made;
    // Every group in groupTypes is created first, with its given type, even when no account uses
    // it.
    for (auto it = groupTypes.cbegin(); it != groupTypes.cend(); ++it) {
        addChartGroup(db, it.key(), it.value());
        made << it.key();
    }
    for (const QString &entry : accounts) {
        // section(':', 0, 0) takes the text before the first colon and section(':', 1) the rest,
        // so "101:1.1.12.00.00" gives group 101 and account 1.1.12.00.00.
        const QString group = entry.section(QLatin1Char(':'), 0, 0);
        if (!made.contains(group)) {
            // A group missing from groupTypes is created with type "R".
            addChartGroup(db, group, QStringLiteral("R"));
            made << group;
        }
        addChartAccount(db, group, entry.section(QLatin1Char(':'), 1));
    }
}

inline void addEntity(Database &db, int entity, const QString &tipo, const QString &adm)
{
    // NOME is built from the entity number; ADM and TIPO go through textOrNull, so null strings
    // insert NULL.
    db.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM, TIPO) VALUES (?, ?, ?, ?)"),
               {entity, QStringLiteral("Entidade %1").arg(entity), textOrNull(adm), textOrNull(tipo)});
}

// Defaults: ficha 1, entity 1, EXTRA "N" and TOTOR 0; the strings left null become NULL columns.
struct RevenueRow {
    int ficha = 1;
    QString codre;
    QString tipo;
    QString extra = QStringLiteral("N");
    double totor = 0;
    int empresa = 1;
    QString balcoOrb;
    QString grupoOrb;
    QString codOrb;
};

inline void addRevenueLine(Database &db, const RevenueRow &r)
{
    // VINGRUPO and VINCODIGO are fixed in the SQL; the other columns come from the row in
    // placeholder order.
    db.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, TIPO, TOTOR, EXTRA, EMPRESA,"
                              " BALCO_ORB, GRUPO_ORB, COD_ORB) VALUES (?, ?, '001', '000', ?, ?, ?, ?, ?, ?, ?)"),
               {r.ficha, r.codre, textOrNull(r.tipo), r.totor, r.extra, r.empresa, textOrNull(r.balcoOrb),
                textOrNull(r.grupoOrb), textOrNull(r.codOrb)});
}

// Defaults: ficha 1, entity 1, EXTRA "N", BALCO "331" and DOTAC 100; the strings left null become
// NULL.
struct ExpenseRow {
    int ficha = 1;
    QString catec;
    QString funcao;
    QString tipo;
    QString extra = QStringLiteral("N");
    QString balco = QStringLiteral("331");
    double dotac = 100;
    int empresa = 1;
    QString cfpro;
    QString balcoOrb;
    QString grupoOrb;
    QString codOrb;
};

inline void addExpenseLine(Database &db, const ExpenseRow &r)
{
    // CATEGORIA is bound to the first character of catec, so "3.1.90.11.00" stores "3"; an empty
    // catec stores an empty CATEGORIA rather than NULL, because left(1) of an empty string is
    // empty. PODER, ORGAO, UNIDADE, VINGRUPO and VINCODIGO are fixed.
    db.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, FUNCAO, CATEGORIA,"
                              " CATEC, TIPO, EXTRA, BALCO, DOTAC, EMPRESA, CFPRO, BALCO_ORB, GRUPO_ORB, COD_ORB)"
                              " VALUES (?, '01', '001', '01', '001', '000', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.ficha, textOrNull(r.funcao), textOrNull(r.catec.left(1)), textOrNull(r.catec), textOrNull(r.tipo),
                r.extra, r.balco, r.dotac, r.empresa, textOrNull(r.cfpro), textOrNull(r.balcoOrb),
                textOrNull(r.grupoOrb), textOrNull(r.codOrb)});
}

struct CommitmentRow {
    int pkemp = 1;
    int ficha = 1;
    QString tpem = QStringLiteral("OR");
    QString catec;
    QString catecAnt;
    QString cfproAnt;
    QString grupoOrb;
    QString codOrb;
    QDateTime datae = QDateTime(QDate(2024, 3, 10), QTime(0, 0));
};

inline void addCommitment(Database &db, const CommitmentRow &r)
{
    // NEMPG receives the same value as PKEMP; CODIF, VINGRUPO, VINCODIGO and VADEM are fixed in
    // the SQL.
    db.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, CODIF, VINGRUPO, VINCODIGO, FICHA, CATEC,"
                              " CATEC_ANT, CFPRO_ANT, GRUPO_ORB, COD_ORB, VADEM) VALUES (?, ?, ?, ?, 1, '001', '000', ?, ?, ?, ?, ?, ?, 10)"),
               {r.pkemp, r.pkemp, r.tpem, r.datae, r.ficha, textOrNull(r.catec), textOrNull(r.catecAnt),
                textOrNull(r.cfproAnt), textOrNull(r.grupoOrb), textOrNull(r.codOrb)});
}

// Registers a commitment as unpaid at the end of the year of `datae`.
inline void registerUnpaid(Database &db, int pkemp, const QDate &datae)
{
    // PKRESPA reuses the commitment key, and INSC is always "S".
    db.execute(QStringLiteral("INSERT INTO FRESPA (PKRESPA, PKEMP, DATAE, INSC) VALUES (?, ?, ?, 'S')"), {pkemp, pkemp, datae});
}

// Makes the server refuse every update of `table` whose row meets `condition` (in NEW./OLD. terms).
inline void refuseUpdatesWhen(Database &db, const QString &table, const QString &condition)
{
    // SET TERM switches the statement terminator to ^ so that the semicolons inside the trigger
    // body do not end the statement, then switches it back; %1 receives the table and %2 the
    // condition.
    runScript(db, QStringLiteral("CREATE EXCEPTION E_RECUSADA 'linha recusada pelo teste';\n"
                                 "SET TERM ^ ;\n"
                                 "CREATE TRIGGER TBU_TESTE FOR %1 ACTIVE BEFORE UPDATE POSITION 0 AS\n"
                                 "BEGIN IF (%2) THEN EXCEPTION E_RECUSADA; END^\n"
                                 "SET TERM ; ^\n")
                      .arg(table, condition));
}

// Reads one text column of one row (NULL reads as a null QString).
inline QString columnOf(Database &db, const QString &sql, const QVariant &key)
{
    const Dataset rows = db.select(sql, {key});
    // Only the first column of the first row is read; an empty result and a NULL both give a null
    // QString.
    if (rows.isEmpty() || rows.value(0).isNull())
        return QString();
    return rows.value(0).toString();
}

// Keeps what the gauge was told.
class RecordingProgress : public ProgressObserver {
public:
    // Only level 0 is recorded; calls for any other level are ignored.
    void setRange(int level, int maximum) override
    {
        if (level == 0)
            maximum0 = maximum;
    }
    void advance(int level) override
    {
        if (level == 0)
            ++advanced0;
    }
    void breathe() override { ++breaths; }
    // -1 shows that setRange was never called for level 0.
    int maximum0 = -1;
    int advanced0 = 0;
    int breaths = 0;
};

} // namespace orbqz::test
