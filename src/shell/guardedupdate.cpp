#include "shell/guardedupdate.h"

#include "shell/dataset.h"
#include "shell/writesession.h"

#include <optional>

namespace orbqz {

namespace {

// "K1 = ? AND K2 IS NULL": the key, with its values appended to `params`.
QString keyCondition(const QStringList &keyColumns, const QVariantList &key, QVariantList &params)
{
    QStringList parts;
    for (qsizetype k = 0; k < keyColumns.size(); ++k) {
        if (key.at(k).isNull()) {
            parts << keyColumns.at(k) + QStringLiteral(" IS NULL");
        } else {
            parts << keyColumns.at(k) + QStringLiteral(" = ?");
            params << key.at(k);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

// "C1 IS NOT DISTINCT FROM ? AND ...": the line's columns still hold the loaded values.
QString unchangedCondition(const LineUpdate &update, QVariantList &params)
{
    QStringList parts;
    for (qsizetype c = 0; c < update.columns.size(); ++c) {
        parts << update.columns.at(c) + QStringLiteral(" IS NOT DISTINCT FROM ?");
        params << update.loaded.at(c);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Writes the line when it still holds the loaded values; false when it does not (nothing written).
bool updateIfUnchanged(WriteSession &session, const QString &table, const QStringList &keyColumns, const LineUpdate &update)
{
    QStringList sets;
    QVariantList params;
    for (qsizetype c = 0; c < update.columns.size(); ++c) {
        sets << update.columns.at(c) + QStringLiteral(" = ?");
        params << update.wanted.at(c);
    }
    const QString key = keyCondition(keyColumns, update.key, params);
    const QString unchanged = unchangedCondition(update, params);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4").arg(table, sets.join(QStringLiteral(", ")), key, unchanged);
    return session.execute(sql, params) > 0;
}

// The line as it is now and whether it still holds the loaded values; nothing when it is gone. A
// read takes no lock, so it never waits on another workstation.
std::optional<std::pair<QVariantList, bool>> readLine(WriteSession &session, const QString &table, const QStringList &keyColumns,
                                                      const LineUpdate &update)
{
    QVariantList params;
    const QString unchanged = unchangedCondition(update, params);
    const QString key = keyCondition(keyColumns, update.key, params);
    const QString sql = QStringLiteral("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM %3 WHERE %4")
                            .arg(update.columns.join(QStringLiteral(", ")), unchanged, table, key);
    std::vector<QVariantList> rows = session.select(sql, params);
    if (rows.empty())
        return std::nullopt;
    QVariantList current = std::move(rows.front());
    const bool same = current.takeLast().toInt() == 1;
    return std::make_pair(std::move(current), same);
}

// Writes the line when it still holds the loaded values; false when it does not (nothing written).
// A statement that met another workstation's lock fails with the same codes whether that
// workstation committed the line meanwhile or kept it (see WriteSession), so the line is read
// again: changed, it is reported; unchanged after a time-out, it is still held; unchanged after a
// conflict, the other transaction changed other columns or waits on this one, and the statement
// runs once more on the line as committed now. A second conflict means two writers waiting on each
// other.
bool writeLine(WriteSession &session, const QString &table, const QStringList &keyColumns, const LineUpdate &update)
{
    for (int attempt = 0;; ++attempt) {
        try {
            return updateIfUnchanged(session, table, keyColumns, update);
        } catch (const DatabaseError &e) {
            if (e.failure() != DatabaseFailure::UpdateConflict && e.failure() != DatabaseFailure::LockTimeout)
                throw;
            const auto now = readLine(session, table, keyColumns, update);
            if (!now || !now->second)
                return false;
            if (e.failure() == DatabaseFailure::LockTimeout)
                throw;
            if (attempt > 0)
                throw DatabaseError(QStringLiteral("Erro ao gravar"), e.serverText(), e.statement(), DatabaseFailure::Deadlock);
        }
    }
}

void checkShape(const QStringList &keyColumns, const std::vector<LineUpdate> &updates)
{
    if (keyColumns.isEmpty())
        throw Error(QStringLiteral("Gravação sem colunas-chave: as linhas não podem ser localizadas"));
    for (const LineUpdate &u : updates) {
        if (u.key.size() != keyColumns.size() || u.columns.isEmpty() || u.loaded.size() != u.columns.size()
            || u.wanted.size() != u.columns.size())
            throw Error(QStringLiteral("Gravação com valores que não correspondem às colunas"));
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

std::vector<ChangedLine> writeGuarded(WriteSession &session, const QString &table, const QStringList &keyColumns,
                                      const std::vector<LineUpdate> &updates, const LineNamer &lineName,
                                      const std::function<void(int index)> &onLine)
{
    checkShape(keyColumns, updates);
    std::vector<ChangedLine> changed;
    int at = -1; // the line being written; -1 before the first and at the commit
    bool committing = false;
    try {
        session.begin();
        for (int i = 0; i < int(updates.size()); ++i) {
            at = i;
            const LineUpdate &update = updates[std::size_t(i)];
            if (onLine)
                onLine(i);
            // Once one line is found changed nothing will be written: the rest are only read, so
            // that every such line is reported at once and no lock is waited for in vain.
            const bool checkOnly = !changed.empty();
            if (!checkOnly && writeLine(session, table, keyColumns, update))
                continue;
            const auto now = readLine(session, table, keyColumns, update);
            if (!now)
                changed.push_back({i, true, {}});
            else if (!checkOnly || !now->second)
                changed.push_back({i, false, now->first});
        }
        at = -1;
        if (!changed.empty()) {
            session.rollback();
            return changed;
        }
        committing = true;
        session.commit();
        return {};
    } catch (const DatabaseError &e) {
        session.rollback();
        const QString line = at >= 0 ? (lineName ? lineName(at) : QStringLiteral("linha %1").arg(at + 1)) : QString();
        QString message = saveFailureMessage(e.failure(), line, session.lockWait());
        // The server may have carried the commit out before the connection went.
        if (committing && e.failure() == DatabaseFailure::ConnectionLost)
            message = QStringLiteral("A conexão com o servidor de banco de dados foi perdida ao confirmar a gravação: não é possível "
                                     "saber se ela foi concluída; recarregue os dados para conferir");
        throw DatabaseError(message, e.serverText(), e.statement(), e.failure());
    } catch (...) {
        session.rollback();
        throw;
    }
}

std::vector<LineUpdate> lineUpdatesOf(const Dataset &data, QStringList *keyColumns)
{
    const auto &fields = data.fields();
    std::vector<int> keys;
    QStringList keyNames;
    for (int f = 0; f < int(fields.size()); ++f) {
        if (fields[f].key && !fields[f].lookup && fields[f].kind != FieldKind::Nested) {
            keys.push_back(f);
            keyNames << fields[f].name;
        }
    }
    if (keys.empty())
        throw Error(QStringLiteral("A tabela não indica o campo-chave que localiza as linhas na gravação"));
    std::vector<LineUpdate> updates;
    for (int row = 0; row < data.storedRowCount(); ++row) {
        const Dataset::RowStatus status = data.storedRowStatus(row);
        if (status == Dataset::RowStatus::Unmodified)
            continue;
        if (status != Dataset::RowStatus::Modified)
            throw Error(QStringLiteral("Linhas incluídas ou excluídas não são gravadas por este caminho"));
        LineUpdate update;
        update.sourceRow = row;
        for (int f : keys)
            update.key << data.storedOriginalValue(row, f);
        for (int f = 0; f < int(fields.size()); ++f) {
            const FieldDef &def = fields[f];
            if (def.lookup || !def.writeBack || def.kind == FieldKind::Nested || def.kind == FieldKind::Blob)
                continue;
            const QVariant original = data.storedOriginalValue(row, f);
            const QVariant value = data.storedValue(row, f);
            if (sameValue(value, original))
                continue;
            update.columns << def.name;
            update.loaded << original;
            update.wanted << value;
        }
        if (!update.columns.isEmpty())
            updates.push_back(std::move(update));
    }
    if (keyColumns)
        *keyColumns = keyNames;
    return updates;
}

QString saveFailureMessage(DatabaseFailure failure, const QString &line, std::chrono::seconds lockWait)
{
    const QString what = line.isEmpty() ? QStringLiteral("os dados") : line;
    const QString kept = QStringLiteral("nada foi gravado e as alterações continuam na tela");
    switch (failure) {
    case DatabaseFailure::LockTimeout:
        return QStringLiteral("Outro usuário está alterando %1 e não terminou em %2 segundos; %3. Tente novamente em instantes")
            .arg(what)
            .arg(lockWait.count())
            .arg(kept);
    case DatabaseFailure::LockConflict:
        return QStringLiteral("Outro usuário está alterando %1; %2. Tente novamente em instantes").arg(what, kept);
    case DatabaseFailure::UpdateConflict:
        return QStringLiteral("Outro usuário gravou %1 enquanto esta gravação aguardava; %2. Recarregue os dados para ver os "
                              "valores atuais")
            .arg(what, kept);
    case DatabaseFailure::Deadlock:
        return QStringLiteral("Outro usuário está gravando os mesmos registros ao mesmo tempo (%1); %2. Tente novamente")
            .arg(what, kept);
    case DatabaseFailure::ConnectionLost:
        return QStringLiteral("A conexão com o servidor de banco de dados foi perdida; %1. Verifique a rede e o servidor e "
                              "tente novamente")
            .arg(kept);
    case DatabaseFailure::Cancelled:
        return QStringLiteral("Gravação cancelada; %1").arg(kept);
    case DatabaseFailure::Other:
        break;
    }
    return QStringLiteral("Erro ao gravar %1; %2").arg(what, kept);
}

QString changedLinesMessage(const QStringList &lines)
{
    return QStringLiteral("Outro usuário alterou %1 depois que os dados foram carregados; nada foi gravado e as alterações "
                          "continuam na tela. Recarregue essas linhas para ver os valores atuais e decidir")
        .arg(lines.join(QStringLiteral(", ")));
}

} // namespace orbqz
