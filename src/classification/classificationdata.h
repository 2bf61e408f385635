#pragma once
#include "classification/lines.h"
#include "classification/references.h"
#include "shell/dataset.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orbqz {

class Database;
class Messages;

// The fields of the court chart as the classification windows read it (CODTIPO, NUM_CONTABIL,
// DESC_CONTABIL, TIPO).
std::vector<FieldDef> courtChartFields();

// The fixed datasets of the classification windows, held by the data module for the life of the
// process: the revenue and expense lines, the two sets of unpaid commitments, the expense lines'
// functional codes and the reference tables. Each has its query, its fields and the columns it may
// write back; inserts are refused silently on the lines and on the earlier years' commitments.
class ClassificationData {
public:
    enum class Set {
        Recdis,     // CdsRecdis: RECDIS, writes BALCO_ORB, GRUPO_ORB, COD_ORB
        Desdis,     // CdsDesdis: DESDIS, writes BALCO_ORB, GRUPO_ORB, COD_ORB
        Empenho,    // CdsEmpenho: earlier years' unpaid commitments, writes CFPRO_ANT, CATEC_ANT, GRUPO_ORB, COD_ORB
        RestosEx,   // CdsRestosEx: this year's unpaid commitments, writes GRUPO_ORB, COD_ORB
        CFPRO,      // CdsCFPRO: FICHA and CFPRO of the budget's expense lines
        LCatec,     // CdsLCatec: economic categories
        LFuncao,    // CdsLFuncao
        LSubFuncao, // CdsLSubFuncao
        LPrograma,  // CdsLPrograma
        LAcao,      // CdsLAcao
    };
    static constexpr int kSetCount = 10;

    ClassificationData(Database &db, Messages &messages);
    ClassificationData(const ClassificationData &) = delete;
    ClassificationData &operator=(const ClassificationData &) = delete;

    Database &db() { return m_db; }
    Messages &messages() { return *m_messages; }
    // Where the messages of saves and runs go from now on (a window running behind the wait box
    // routes them so that the box goes away first).
    void setMessages(Messages &messages) { m_messages = &messages; }

    Dataset &dataset(Set set) { return m_sets[index(set)].data; }
    Dataset &CdsRecdis() { return dataset(Set::Recdis); }
    Dataset &CdsDesdis() { return dataset(Set::Desdis); }
    Dataset &CdsEmpenho() { return dataset(Set::Empenho); }
    Dataset &CdsRestosEx() { return dataset(Set::RestosEx); }
    Dataset &CdsCFPRO() { return dataset(Set::CFPRO); }

    static QString query(Set set);
    static QString tableName(Set set); // the table written back ("RECDIS", "DESDIS", "DESPES"), empty for read-only sets

    // Closes and reopens with fresh rows (commitments with their expense line's EMPRESA and BALCO,
    // or EMPRESA and CFPRO); filter and settings are kept. Throws DatabaseError.
    void open(Set set);
    void close(Set set);
    bool isOpen(Set set) const { return m_sets[index(set)].open; }

    // Row errors reported by the server while the revenue lines are written back (the data module
    // routes them to the error translator).
    void setRecdisRowErrorHandler(std::function<void(const QString &serverText)> handler);

    // Writes the pending changes of a set back, all or nothing: when the server refuses any row the
    // dataset is put back as it was before the call (every change still pending, accepted rows
    // included, since the caller rolls the transaction back). Returns the number of refused rows;
    // each is appended to `rowErrors` when given, as "Ficha 12: " (or "Empenho 7: ") and the server's text.
    int applyPending(Set set, QStringList *rowErrors = nullptr);

    // "&Confirmar": posts the current edit, writes every pending change in the shared transaction and
    // commits; on a refusal rolls back, keeps the changes pending and shows "Erro ao Gravar os Dados!!!"
    // with the refused rows named under it.
    // A post refused by its check propagates (PostRefused) with nothing written.
    bool save(Set set);
    // "Cancela&r": drops every pending change (a save's transaction never outlives the save).
    void cancel(Set set);

    // Opening a commitments window: CdsEmpenho closed and set back to its stored query, CFPRO_ANT and
    // CATEC_ANT written back, and the automatic classification's run marker cleared.
    void resetEmpenho();
    // While the automatic classification runs over CdsEmpenho the check before posting is suspended.
    bool empenhoRunActive() const { return m_empenhoRunActive; }
    void setEmpenhoRunActive(bool active) { m_empenhoRunActive = active; }

    // The reference codes of the five reference sets (opened on first need).
    const ReferenceTables &references();

    // The lines of one entity, by EMPRESA (the commitments' is their expense line's): "EMPRESA = '3'";
    // empty for entity 0, the consolidated one, whose list shows every line.
    static QString entityFilter(int entity);
    // Shows the rows of `set` of one entity only; entity 0 (or none, -1) shows every row.
    void filterByEntity(Set set, int entity);

    // The entries of the classification windows' entity list: "0000 - CONSOLIDADO", then one
    // entityEntry() per entity in table order (shown in capitals by the list).
    QStringList entityEntries();
    // The entity number of an entry (0 for "0000 - CONSOLIDADO"); -1 when the entry names none.
    static int entityOfEntry(const QString &entry);

private:
    struct Held {
        Dataset data;
        bool open = false;
    };
    static int index(Set set) { return int(set); }
    static bool isReference(Set set);
    void fillExpenseLineLookups(Dataset &commitments, bool withBalco, bool withCfpro);

    Database &m_db;
    Messages *m_messages;
    std::array<Held, kSetCount> m_sets;
    std::function<void(const QString &)> m_recdisRowError;
    bool m_empenhoRunActive = false;
    std::optional<ReferenceTables> m_references;
};

} // namespace orbqz
