/*
 * Holds the datasets the classification windows work on: revenue and expense lines, commitments of
 * earlier and current years, the budget lines' functional codes and five reference tables. It also
 * defines their fields and queries, opens and closes them, and writes their pending changes. Only
 * the court-code columns, plus two earlier-years code columns, are editable and written back, each
 * row being located by FICHA or PKEMP. After loading, commitments get EMPRESA, BALCO and CFPRO
 * filled in memory from their expense lines. save() posts, applies in one transaction and commits
 * only when no row is refused. The reference tables are cached lazily and dropped whenever one of
 * them opens or closes.
 */
#include "classification/classificationdata.h"

#include "classification/commitmentcheck.h"
#include "shell/applyupdates.h"
#include "shell/database.h"
#include "shell/entities.h"
#include "shell/error.h"
#include "shell/fieldvalue.h"
#include "shell/messages.h"
#include "shell/transaction.h"

#include <QHash>

namespace orbqz {

// ---------------------------------------------------------------- field lists

namespace {

FieldDef text(const char *name, int size, bool required = false)
{
    return FieldDef::string(QString::fromLatin1(name), size, required);
}

FieldDef of(const char *name, FieldKind kind, bool required = false)
{
    return FieldDef::of(QString::fromLatin1(name), kind, required);
}

FieldDef integer(const char *name, bool required = false) { return of(name, FieldKind::Int32, required); }
FieldDef real(const char *name) { return of(name, FieldKind::Float); }
FieldDef stamp(const char *name, bool required = false) { return of(name, FieldKind::DateTime, required); }
FieldDef date(const char *name) { return of(name, FieldKind::Date); }

// Looked-up fields are filled in memory after the select, so they are neither edited nor written,
// and finish() leaves them as set here.
FieldDef lookedUp(FieldDef f)
{
    f.lookup = true;
    f.readOnly = true;
    f.writeBack = false;
    return f;
}

// Every field read-only and kept out of the UPDATE except `editable`; `key` locates the row.
std::vector<FieldDef> finish(std::vector<FieldDef> fields, const QStringList &editable, const QString &key = QString())
{
    for (FieldDef &f : fields) {
        if (f.lookup)
            continue;
        // Names match regardless of case, and an empty key marks no field as key, which is how the
        // read-only sets are built.
        const bool canEdit = editable.contains(f.name, Qt::CaseInsensitive);
        f.readOnly = !canEdit;
        f.writeBack = canEdit;
        f.key = !key.isEmpty() && f.name.compare(key, Qt::CaseInsensitive) == 0;
    }
    return fields;
}

// These three columns are the only editable and written ones of RECDIS and DESDIS.
const QStringList kCourtCodes = {QStringLiteral("BALCO_ORB"), QStringLiteral("GRUPO_ORB"), QStringLiteral("COD_ORB")};

std::vector<FieldDef> recdisFields()
{
    return finish({integer("FICHA", true), text("CODRE", 13, true), text("LEGIS", 60), text("VINGRUPO", 3, true),
                   text("VINCODIGO", 3, true), stamp("DTREC"), text("BALCO", 6), text("TIPO", 2), real("TOTOR"),
                   real("ALTDO"), real("TOTLA"), real("DIFOA"), real("PERCE"), text("EXTRA", 1, true),
                   text("FONGRUPO", 3), text("FONCODIGO", 4), integer("FONINDUSO"), text("BALCO_ORB", 18),
                   integer("EMPRESA"), integer("CODFOR"), date("DT_INSERIR"), date("DT_ALTERAR"), text("EXP_ORB", 1),
                   text("GRUPO_ORB", 5), text("COD_ORB", 18)},
                  kCourtCodes, QStringLiteral("FICHA"));
}

std::vector<FieldDef> desdisFields()
{
    return finish({integer("FICHA", true), text("PODER", 2, true), text("ORGAO", 3, true), text("UNIDADE", 2, true),
                   text("FUNCAO", 2), text("SUBFUNCAO", 3), text("PROGRAMA", 4), text("PROJATIV", 4), text("ACAO", 4),
                   text("CATEGORIA", 1), text("GRUPO", 1), text("MODALIDADE", 2), text("ELEMENTO", 2),
                   text("DESDOBRO", 2), text("TIPO", 2), text("VINGRUPO", 3, true), text("VINCODIGO", 3, true),
                   text("BALCO", 6), text("INCI", 8), real("DOTAC"), real("EMAED"), real("ALTDO"), real("SATUA"),
                   text("TIPOORC", 1), text("CODLO", 9), text("CFPRO", 21), text("CATEC", 12), integer("FORIGEM"),
                   text("EXTRA", 1, true), text("ESPECIAL", 1), text("FONGRUPO", 3), text("FONCODIGO", 4),
                   integer("FONINDUSO"), real("TOTRESERVA"), real("SALDO_RESERVA"), text("BALCO_ORB", 18),
                   text("RESTOS", 1), integer("EMPRESA"), integer("CODFOR"), text("CREDITO", 2), date("DT_INSERIR"),
                   date("DT_ALTERAR"), text("EXP_ORB", 1), text("GRUPO_ORB", 5), text("COD_ORB", 18)},
                  kCourtCodes, QStringLiteral("FICHA"));
}

std::vector<FieldDef> empenhoFields()
{
    // EMPRESA and BALCO are not selected by the query; fillExpenseLineLookups fills them from
    // DESDIS after loading.
    return finish({integer("PKEMP", true), integer("NEMPG", true), stamp("DATAE", true), text("TIPO", 2),
                   integer("FICHA"), integer("CODIF", true), text("VINGRUPO", 3, true), text("VINCODIGO", 3, true),
                   text("CFPRO_ANT", 21), text("CATEC_ANT", 12), text("GRUPO_ORB", 5), text("COD_ORB", 18),
                   lookedUp(integer("EMPRESA")), lookedUp(text("BALCO", 18))},
                  {QStringLiteral("CFPRO_ANT"), QStringLiteral("CATEC_ANT"), QStringLiteral("GRUPO_ORB"),
                   QStringLiteral("COD_ORB")},
                  QStringLiteral("PKEMP"));
}

// The columns of this year's commitments that the window shows, checks, classifies or writes.
// DESPES has some seventy; reading them all would cost most of an opening on a large year.
std::vector<FieldDef> restosExFields()
{
    // EMPRESA and CFPRO are not selected either; they come from DESDIS and from the CFPRO set,
    // which open() loads first.
    return finish({integer("PKEMP", true), integer("NEMPG", true), stamp("DATAE", true), text("TIPO", 2),
                   integer("FICHA"), integer("CODIF", true), text("VINGRUPO", 3, true), text("VINCODIGO", 3, true),
                   text("CATEC", 12), text("GRUPO_ORB", 5), text("COD_ORB", 18), lookedUp(integer("EMPRESA")),
                   lookedUp(text("CFPRO", 30))},
                  {QStringLiteral("GRUPO_ORB"), QStringLiteral("COD_ORB")}, QStringLiteral("PKEMP"));
}

std::vector<FieldDef> readOnly(std::vector<FieldDef> fields)
{
    return finish(std::move(fields), {});
}

std::vector<FieldDef> fieldsOf(ClassificationData::Set set)
{
    using Set = ClassificationData::Set;
    switch (set) {
    case Set::Recdis: return recdisFields();
    case Set::Desdis: return desdisFields();
    case Set::Empenho: return empenhoFields();
    case Set::RestosEx: return restosExFields();
    case Set::CFPRO: return readOnly({integer("FICHA", true), text("CFPRO", 21)});
    case Set::LCatec:
        return readOnly({text("CATEGORIA", 1, true), text("GRUPO", 1, true), text("MODALIDADE", 2, true),
                         text("ELEMENTO", 2, true), text("DESDOBRO", 2, true), text("NOME", 60, true), text("CATEC", 12),
                         text("COD_ORB", 20)});
    case Set::LFuncao: return readOnly({text("FUNCAO", 2, true), text("NOME", 60)});
    case Set::LSubFuncao: return readOnly({text("SUBFUNCAO", 3, true), text("NOME", 60)});
    case Set::LPrograma: return readOnly({text("PROGRAMA", 4, true), text("NOME", 60)});
    case Set::LAcao: return readOnly({text("PROJATIV", 4, true), text("ACAO", 4, true), text("NOME", 60)});
    }
    // Only a value outside the enumeration gets here, and it gets no fields.
    return {};
}

} // namespace

std::vector<FieldDef> courtChartFields()
{
    // These are the columns the CourtChart constructor requires (CODTIPO, NUM_CONTABIL, TIPO) plus
    // the description.
    return readOnly({text("CODTIPO", 5, true), text("NUM_CONTABIL", 18, true), text("DESC_CONTABIL", 150),
                     text("TIPO", 1, true)});
}

// ---------------------------------------------------------------- the datasets

QString ClassificationData::query(Set set)
{
    switch (set) {
    case Set::Recdis: return QStringLiteral("SELECT * FROM RECDIS ORDER BY FICHA ASCENDING");
    case Set::Desdis: return QStringLiteral("SELECT * FROM DESDIS ORDER BY FICHA ASCENDING");
    // These are the earlier-years commitments: rows not of TPEM 'AN' whose expense line is
    // extra-budget with a ledger account starting "3211", ordered by number and then line.
    case Set::Empenho:
        return QStringLiteral(
            "SELECT A.PKEMP,A.NEMPG,A.ficha, A.datae, A.TIPO, A.CODIF,A.VINGRUPO,A.VINCODIGO, A.cfpro_ant, "
            "A.catec_ant, A.GRUPO_ORB,A.COD_ORB FROM DESPES A WHERE A.TPEM <> 'AN' AND A.FICHA IN (SELECT B.FICHA "
            "FROM DESDIS B                 WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211'                 AND "
            "B.EXTRA = 'S') ORDER BY A.NEMPG,A.FICHA ASCENDING");
    case Set::RestosEx:
        // These are this year's commitments: those whose PKEMP appears in FRESPA with a DATAE in
        // the year held by CADCLI's MEXER.
        return QStringLiteral("SELECT A.PKEMP,A.NEMPG,A.DATAE,A.TIPO,A.FICHA,A.CODIF,A.VINGRUPO,A.VINCODIGO,A.CATEC,"
                              "A.GRUPO_ORB,A.COD_ORB FROM DESPES A\n"
                              "WHERE PKEMP IN (SELECT A.PKEMP FROM FRESPA A\n"
                              "WHERE EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI))");
    case Set::CFPRO: return QStringLiteral("SELECT FICHA,CFPRO FROM DESDIS WHERE EXTRA = 'N'");
    case Set::LCatec: return QStringLiteral("SELECT * FROM TABCATEC ORDER BY CATEC ASCENDING");
    case Set::LFuncao: return QStringLiteral("SELECT * FROM TABFUNCAO ORDER BY FUNCAO ASCENDING");
    case Set::LSubFuncao: return QStringLiteral("SELECT * FROM TABSUBFUNCAO ORDER BY SUBFUNCAO ASCENDING");
    case Set::LPrograma: return QStringLiteral("SELECT * FROM TABPROGRAMA ORDER BY PROGRAMA ASCENDING");
    case Set::LAcao: return QStringLiteral("SELECT * FROM TABACAO ORDER BY PROJATIV,ACAO ASCENDING");
    }
    return QString();
}

QString ClassificationData::tableName(Set set)
{
    switch (set) {
    case Set::Recdis: return QStringLiteral("RECDIS");
    case Set::Desdis: return QStringLiteral("DESDIS");
    case Set::Empenho:
    // Both commitment sets write to DESPES; every other set gives an empty table name.
    case Set::RestosEx: return QStringLiteral("DESPES");
    default: return QString();
    }
}

ClassificationData::ClassificationData(Database &db, Messages &messages) : m_db(db), m_messages(&messages)
{
    for (int i = 0; i < kSetCount; ++i) {
        Dataset &data = m_sets[i].data;
        data.setFields(fieldsOf(Set(i)));
        data.setFixedFields(true);
    }
    // Revenue lines, expense lines and earlier-years commitments refuse inserts, so their rows
    // only ever come from the database.
    CdsRecdis().setRefuseInserts(true);
    CdsDesdis().setRefuseInserts(true);
    CdsEmpenho().setRefuseInserts(true);
    // A hand-edited earlier-years commitment is checked against the reference tables before
    // posting, which may open those tables on first use. The check is skipped while
    // m_empenhoRunActive, the automatic run's marker, is set; resetEmpenho clears it.
    CdsEmpenho().setBeforePost([this](Dataset &row) {
        if (!m_empenhoRunActive)
            checkPreviousYearsCommitment(row, references(), *m_messages);
    });
}

bool ClassificationData::isReference(Set set)
{
    return set == Set::LCatec || set == Set::LFuncao || set == Set::LSubFuncao || set == Set::LPrograma || set == Set::LAcao;
}

void ClassificationData::open(Set set)
{
    Held &held = m_sets[index(set)];
    m_db.selectInto(held.data, query(set));
    // The CFPRO set must be loaded before the lookups read it, so opening RestosEx always reloads
    // it.
    if (set == Set::RestosEx) {
        open(Set::CFPRO);
        fillExpenseLineLookups(held.data, false, true);
    } else if (set == Set::Empenho) {
        fillExpenseLineLookups(held.data, true, false);
    }
    held.data.first();
    held.open = true;
    // Reopening a reference table drops the cached ReferenceTables; references() rebuilds them on
    // demand.
    if (isReference(set))
        m_references.reset();
}

void ClassificationData::close(Set set)
{
    Held &held = m_sets[index(set)];
    held.data.clear();
    held.open = false;
    if (isReference(set))
        m_references.reset();
}

// A commitment's entity and ledger account are those of its own expense line; its functional code
// (current year) is that of the budget line in CdsCFPRO.
void ClassificationData::fillExpenseLineLookups(Dataset &commitments, bool withBalco, bool withCfpro)
{
    struct ExpenseLineValues {
        QVariant empresa;
        QVariant balco;
        QVariant cfpro;
    };
    QHash<qint64, ExpenseLineValues> byFicha;
    Dataset lines({FieldDef::of(QStringLiteral("FICHA"), FieldKind::Int32), FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Int32),
                   FieldDef::string(QStringLiteral("BALCO"), 18)});
    m_db.selectInto(lines, QStringLiteral("SELECT FICHA, EMPRESA, BALCO FROM DESDIS"));
    for (int r = 0; r < lines.storedRowCount(); ++r) {
        // A duplicate FICHA keeps the values of the last row read.
        ExpenseLineValues &v = byFicha[lines.storedValue(r, 0).toLongLong()];
        v.empresa = lines.storedValue(r, 1);
        v.balco = lines.storedValue(r, 2);
    }
    // Only lines present in the CFPRO set get a code; the others keep a null CFPRO.
    if (withCfpro) {
        const Dataset &cfpro = CdsCFPRO();
        const int ficha = cfpro.fieldIndex(QStringLiteral("FICHA"));
        const int code = cfpro.fieldIndex(QStringLiteral("CFPRO"));
        for (int r = 0; r < cfpro.storedRowCount(); ++r) {
            auto found = byFicha.find(cfpro.storedValue(r, ficha).toLongLong());
            if (found != byFicha.end())
                found->cfpro = cfpro.storedValue(r, code);
        }
    }
    const int ficha = commitments.requireField(QStringLiteral("FICHA"));
    const int empresa = commitments.requireField(QStringLiteral("EMPRESA"));
    const int balco = withBalco ? commitments.requireField(QStringLiteral("BALCO")) : -1;
    const int cfproField = withCfpro ? commitments.requireField(QStringLiteral("CFPRO")) : -1;
    const auto &fields = commitments.fields();
    for (int r = 0; r < commitments.storedRowCount(); ++r) {
        const QVariant key = commitments.storedValue(r, ficha);
        // A commitment without FICHA, or with one DESDIS lacks, keeps whatever the select left in
        // these columns.
        if (key.isNull())
            continue;
        const auto found = byFicha.constFind(key.toLongLong());
        if (found == byFicha.constEnd())
            continue;
        // Each value is converted to the commitment field's type before being stored.
        commitments.setStoredValue(r, empresa, fieldvalue::convert(fields[empresa], found->empresa));
        if (balco >= 0)
            commitments.setStoredValue(r, balco, fieldvalue::convert(fields[balco], found->balco));
        if (cfproField >= 0)
            commitments.setStoredValue(r, cfproField, fieldvalue::convert(fields[cfproField], found->cfpro));
    }
}

void ClassificationData::setRecdisRowErrorHandler(std::function<void(const QString &)> handler)
{
    m_recdisRowError = std::move(handler);
}

// How a refused row is named to the user: its budget line, or its commitment number.
static QString rowName(ClassificationData::Set set, const Dataset &data, int storedRow)
{
    const bool lines = set == ClassificationData::Set::Recdis || set == ClassificationData::Set::Desdis;
    const int field = data.fieldIndex(lines ? QStringLiteral("FICHA") : QStringLiteral("NEMPG"));
    const QString key = field >= 0 ? data.storedValue(storedRow, field).toString() : QString();
    // Example: a refused DESDIS row with FICHA 120 reads "Ficha 120", while a commitment is named
    // by its NEMPG.
    return (lines ? QStringLiteral("Ficha ") : QStringLiteral("Empenho ")) + key;
}

int ClassificationData::applyPending(Set set, QStringList *rowErrors)
{
    Dataset &data = dataset(set);
    if (!data.hasPendingChanges())
        return 0;
    // The whole dataset and cursor are copied so that any failure can restore exactly what was
    // there before applying.
    const Dataset before = data;
    const int recNo = data.recNo();
    QStringList serverTexts;
    // Every server text is collected, and the revenue handler also hears each one as it comes.
    const auto onRowError = [&](const QString &serverText) {
        serverTexts.append(serverText);
        if (set == Set::Recdis && m_recdisRowError)
            m_recdisRowError(serverText);
    };
    int refused = 0;
    try {
        refused = orbqz::applyUpdates(m_db, data, tableName(set), onRowError);
    } catch (...) {
        data = before; // the caller rolls back: nothing of it was written
        data.setRecNo(recNo);
        throw;
    }
    if (refused > 0) {
        // The rows still pending are the refused ones, met in the same order as their texts.
        if (rowErrors) {
            int next = 0;
            // Texts are paired with the still-pending rows in order, stopping at whichever runs
            // out first; simplified() collapses the server's line breaks. Example: rows 7 and 9
            // refused with texts A and B give "Ficha 7: A" and "Ficha 9: B".
            for (int r = 0; r < data.storedRowCount() && next < serverTexts.size(); ++r) {
                if (data.storedRowStatus(r) == Dataset::RowStatus::Unmodified || data.storedRowRemoved(r))
                    continue;
                rowErrors->append(rowName(set, data, r) + QStringLiteral(": ") + serverTexts.at(next++).simplified());
            }
        }
        // The pre-apply copy returns, so rows the server accepted before the caller's rollback are
        // pending again rather than marked as written.
        data = before;
        data.setRecNo(recNo);
    }
    return refused;
}

bool ClassificationData::save(Set set)
{
    Dataset &data = dataset(set);
    if (data.state() != Dataset::State::Browse)
        data.post(); // a refused post leaves nothing started
    QStringList rowErrors;
    {
        TransactionScope transaction(m_db);
        // Zero refusals also covers a set with nothing pending, which commits an empty transaction
        // and reports success.
        if (applyPending(set, &rowErrors) == 0) {
            transaction.commit();
            return true;
        }
    } // rolled back: nothing of the save stays
    // The refused rows are named under the message, so that the user knows which to correct.
    m_messages->show(QStringLiteral("Erro"), MessageIcon::Error,
                     QStringLiteral("Erro ao Gravar os Dados!!!\r\r") + rowErrors.join(QLatin1Char('\r')));
    return false;
}

void ClassificationData::cancel(Set set)
{
    Dataset &data = dataset(set);
    if (data.state() != Dataset::State::Browse)
        data.cancel();
    // An open edit is cancelled first, then every pending change is dropped.
    data.revertAll();
}

void ClassificationData::resetEmpenho()
{
    // Closing empties the rows; the two earlier-years code columns are then made editable and
    // written back, and the run marker is cleared so the before-post check runs on later edits.
    close(Set::Empenho);
    Dataset &data = CdsEmpenho();
    const CommitmentKind kind = CommitmentKind::PreviousYears;
    for (const QString &name : {CommitmentLine::functionalColumn(kind), CommitmentLine::categoryColumn(kind)}) {
        FieldDef &f = data.fieldDef(name);
        f.writeBack = true;
        f.readOnly = false;
    }
    m_empenhoRunActive = false;
}

const ReferenceTables &ClassificationData::references()
{
    if (!m_references) {
        // Any closed reference table is opened; each open resets m_references, which does no harm
        // because it is emplaced only after the loop.
        for (Set set : {Set::LFuncao, Set::LSubFuncao, Set::LPrograma, Set::LAcao, Set::LCatec}) {
            if (!isOpen(set))
                open(set);
        }
        m_references.emplace(dataset(Set::LFuncao), dataset(Set::LSubFuncao), dataset(Set::LPrograma),
                             dataset(Set::LAcao), dataset(Set::LCatec));
    }
    return *m_references;
}

QString ClassificationData::entityFilter(int entity)
{
    // Entity 0 or below means consolidated, so there is no filter.
    return entity > 0 ? orbqz::entityFilter(QStringLiteral("EMPRESA"), entity) : QString();
}

void ClassificationData::filterByEntity(Set set, int entity)
{
    Dataset &rows = dataset(set);
    const QString filter = entityFilter(entity);
    rows.setFilter(filter);
    // Filtering is switched off for an empty filter, so entity 0 shows every row.
    rows.setFiltered(!filter.isEmpty());
}

QStringList ClassificationData::entityEntries()
{
    // The first entry, code 0 "CONSOLIDADO", is the one entityFilter turns into no filter.
    QStringList entries{entityEntry(0, QStringLiteral("CONSOLIDADO"))};
    for (const Entity &entity : listEntities(m_db))
        entries << entityEntry(entity.code, entity.name);
    return entries;
}

int ClassificationData::entityOfEntry(const QString &entry)
{
    return orbqz::entityOfEntry(entry);
}

} // namespace orbqz
