/*
 * Test helpers that fill the suite database, run the engine and read its output back. Rows writes
 * rows through the borrowed Database with positional parameters, so a case inserts its rows first
 * and then calls generate. generate builds the request and run values, calls buildDocument and,
 * only when the outcome is Completed, parses the written file with readWritten. The resulting
 * WrittenDocument flattens the XML into one WrittenAccount per conta element, which of and account
 * then search.
 */
#pragma once
// What the generator tests share: an installation with an empty suite database, the rows a case
// needs, a run of the engine into a temporary folder, and the written file read back.
#include "generator/generator.h"
#include "shell/database.h"
#include "shell/pathresolver.h"
#include "support/testinstallation.h"
#include "templatebuilder.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <vector>

namespace orbqz::testing {

// ---------------------------------------------------------------- rows

struct Rows {
    // Borrowed, not owned; the database must outlive the Rows object.
    Database &db;

    void entity(int empresa, const QString &nome, const QString &adm = QStringLiteral("D"))
    {
        // TIPO is always '1'; only the code, name and ADM vary, ADM defaulting to "D".
        db.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM, TIPO) VALUES (?, ?, ?, '1')"),
                   {empresa, nome, adm});
    }
    void revenueLine(int ficha, const QString &balcoOrb, int empresa = 1)
    {
        // CODRE, the VINGRUPO/VINCODIGO pair and EXTRA 'N' are fixed, so lines differ only by
        // ficha, BALCO_ORB and entity.
        db.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, VINGRUPO, VINCODIGO, EXTRA, BALCO_ORB, EMPRESA) "
                                  "VALUES (?, '1112.02.00', '001', '001', 'N', ?, ?)"),
                   {ficha, balcoOrb, empresa});
    }
    void revenueBudget(int ficha, double totor, int empresa = 1)
    {
        db.execute(QStringLiteral("INSERT INTO RECORC (FICHA, TOTOR, EMPRESA) VALUES (?, ?, ?)"), {ficha, totor, empresa});
    }
    void revenueReestimate(int ficha, const QDate &date, double valor)
    {
        db.execute(QStringLiteral("INSERT INTO RECALT (FICHA, DTLAN, VALOR) VALUES (?, ?, ?)"), {ficha, date, valor});
    }
    void revenueEntry(int ficha, const QDate &date, double varec)
    {
        db.execute(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (?, ?, ?)"), {ficha, date, varec});
    }
    void expenseLine(int ficha, const QString &balcoOrb, int empresa = 1, double dotac = 0,
                     const QString &funcao = QStringLiteral("04"), const QString &subfuncao = QStringLiteral("122"),
                     const QString &modalidade = QStringLiteral("90"), const QString &extra = QStringLiteral("N"),
                     const QString &poder = QStringLiteral("01"), const QString &orgao = QStringLiteral("001"))
    {
        // UNIDADE '01', GRUPO_ORB '101' and COD_ORB '1' are fixed; the parameter list follows the
        // remaining placeholders in order, ending with dotac (default 0).
        db.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, MODALIDADE, "
                                  "VINGRUPO, VINCODIGO, EXTRA, BALCO_ORB, EMPRESA, DOTAC, GRUPO_ORB, COD_ORB) "
                                  "VALUES (?, ?, ?, '01', ?, ?, ?, '001', '001', ?, ?, ?, ?, '101', '1')"),
                   {ficha, poder, orgao, funcao, subfuncao, modalidade, extra, balcoOrb, empresa, dotac});
    }
    void appropriation(int ficha, double dotac, const QString &funcao, const QString &subfuncao,
                       const QString &modalidade, int empresa = 1)
    {
        db.execute(QStringLiteral("INSERT INTO DESORC (FICHA, DOTAC, FUNCAO, SUBFUNCAO, MODALIDADE, EMPRESA) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {ficha, dotac, funcao, subfuncao, modalidade, empresa});
    }
    void commitment(int pkemp, int ficha, const QDate &date, double vadem, const QTime &time = QTime(0, 0))
    {
        // NEMPG repeats pkemp, and TPEM follows the sign of the amount: vadem -50 gives "AN",
        // vadem 0 or 120 gives "OR". The date and time are stored together as one timestamp.
        db.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, VADEM, CODIF, VINGRUPO, VINCODIGO, "
                                  "GRUPO_ORB, COD_ORB) VALUES (?, ?, ?, ?, ?, ?, 1, '001', '001', '101', '1')"),
                   {pkemp, pkemp, vadem < 0 ? QStringLiteral("AN") : QStringLiteral("OR"), QDateTime(date, time),
                    ficha, vadem});
    }
    void liquidation(int pkemp, const QDate &date, double valor)
    {
        // A liquidation refers to its commitment by pkemp only; it carries no ficha.
        db.execute(QStringLiteral("INSERT INTO DESLIQ (PKEMP, VALOR, DATAE) VALUES (?, ?, ?)"), {pkemp, valor, date});
    }
    void payment(int pkemp, int ficha, const QDate &date, double vapag)
    {
        db.execute(QStringLiteral("INSERT INTO DESPAG (PKEMP, FICHA, VAPAG, DTPAG) VALUES (?, ?, ?, ?)"),
                   {pkemp, ficha, vapag, date});
    }
    void decree(const QString &decreto, const QDate &date)
    {
        db.execute(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, DTLAN) VALUES (?, ?)"), {decreto, date});
    }
    void additionalCredit(int ficha, const QString &decreto, double valor)
    {
        db.execute(QStringLiteral("INSERT INTO DESALD (FICHA, DECRETO, VALOR) VALUES (?, ?, ?)"), {ficha, decreto, valor});
    }
    // Twelve monthly amounts of a programming code.
    void programming(const QString &codlo, const QString &poder, const QString &orgao, const std::vector<double> &months)
    {
        // The three keys come first; the statement has fifteen placeholders, so twelve monthly
        // values are needed to fill it.
        QVariantList values{codlo, poder, orgao};
        for (double m : months)
            values << m;
        db.execute(QStringLiteral("INSERT INTO CRODES (CODLO, PODER, ORGAO, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, "
                                  "VJUNHO, VJULHO, VAGOSTO, VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    }
};

// ---------------------------------------------------------------- the written file

struct WrittenAccount {
    // cadastro and opcao are copied from the nearest enclosing elements of those names.
    QString cadastro;
    QString opcao;
    // Taken from the last tipo element read before this conta.
    QString tipoName, tipoValue, tipoId;
    QString name, value, id;
    // Parallel to periods: entry i holds the properties attribute of the i-th periodicidade, as an
    // integer (0 when not a number).
    QList<int> periodProperties;
    // One list of "name=value" per periodicidade, in order.
    QList<QStringList> periods;
};

struct WrittenDocument {
    QString rootValue;
    // In the order the conta elements appear in the file.
    std::vector<WrittenAccount> accounts;

    // The accounts of an opcao, in file order.
    std::vector<WrittenAccount> of(const QString &opcao) const
    {
        std::vector<WrittenAccount> found;
        for (const WrittenAccount &a : accounts)
            if (a.opcao == opcao)
                found.push_back(a);
        return found;
    }
    // The only account named `name` under the opcao.
    WrittenAccount account(const QString &opcao, const QString &name) const
    {
        for (const WrittenAccount &a : accounts)
            if (a.opcao == opcao && a.name == name)
                return a;
        // When nothing matches, a default account with every string empty is returned.
        return {};
    }
};

inline WrittenDocument readWritten(const QString &path)
{
    WrittenDocument doc;
    QFile file(path);
    // A file that cannot be opened yields an empty document, with no accounts and an empty
    // rootValue.
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    QXmlStreamReader reader(&file);
    // Context carried between elements: it is never reset at end tags, so each conta takes the
    // last cadastro, opcao and tipo seen before it.
    QString cadastro, opcao, tipoName, tipoValue, tipoId;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Reads an attribute of the current start element; a missing attribute gives an empty
        // string.
        const auto attr = [&](const char *name) { return reader.attributes().value(QLatin1String(name)).toString(); };
        const QStringView element = reader.name();
        if (element == QLatin1String("sistema")) {
            doc.rootValue = attr("value");
        } else if (element == QLatin1String("cadastro")) {
            cadastro = attr("name");
        } else if (element == QLatin1String("opcao")) {
            opcao = attr("name");
        } else if (element == QLatin1String("tipo")) {
            tipoName = attr("name");
            tipoValue = attr("value");
            tipoId = attr("id");
        } else if (element == QLatin1String("conta")) {
            // Field order matches WrittenAccount; both period lists start empty.
            doc.accounts.push_back({cadastro, opcao, tipoName, tipoValue, tipoId, attr("name"), attr("value"), attr("id"), {}, {}});
        } else if (element == QLatin1String("periodicidade")) {
            // A periodicidade belongs to the most recent conta and opens a new, empty list of
            // dados.
            doc.accounts.back().periodProperties << attr("properties").toInt();
            doc.accounts.back().periods << QStringList();
        } else if (element == QLatin1String("dados")) {
            // Each dados is appended to the last periodicidade of the last conta, as for example
            // "p1=10" for properties "p1" and value "10".
            doc.accounts.back().periods.last() << attr("properties") + QLatin1Char('=') + attr("value");
        }
    }
    return doc;
}

// ---------------------------------------------------------------- a run

struct Run {
    Outcome outcome;
    // Left empty unless the outcome is Completed.
    WrittenDocument document;
};

// Runs the engine for the entity and bimester (1..6) on the installation's database and reads the
// file written into `folder`.
inline Run generate(test::TestInstallation &installation, const QString &folder, int entity, int bimester,
                    CancelFlag *cancel = nullptr, ProgressObserver *observer = nullptr)
{
    const PathResolver paths(installation.config());
    // The request takes a zero-based index: bimester 3 becomes index 2.
    GenerationRequest request{entity, bimester - 1, folder};
    const RunValues run = RunValues::forBimester(request.bimesterIndex, QString::number(installation.year()), entity);
    CancelFlag ownCancel{false};
    ProgressObserver silent;
    Run result;
    result.outcome = buildDocument(installation.db(), paths, request, run, observer ? *observer : silent,
                                   cancel ? *cancel : ownCancel);
    // Other outcomes write no file to read, so the document stays empty.
    if (result.outcome.kind == Outcome::Kind::Completed)
        result.document = readWritten(result.outcome.filePath);
    return result;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace orbqz::testing
