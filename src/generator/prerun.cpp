// The steps of "Gerar XML" before the build: output folder, consistency checks, files of other
// modules, run values.
#include "generator/generator.h"
#include "generator/sections.h"

#include "shell/database.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/pathresolver.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace orbqz {

namespace {

struct ConsistencyCheck {
    QString sql;
    QString keyColumn;
    QString message;
};

// The classification the generator relies on; each check stops the run when its query has rows.
// A code never given is NULL, and SUBSTRING of NULL is no empty text: the codes are read through
// COALESCE so that an unclassified record stops the run as one cleared by hand does.
const ConsistencyCheck kChecks[] = {
    {QStringLiteral("SELECT DESPES.* FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                    "WHERE SUBSTRING(DESDIS.BALCO FROM 1 FOR 4) = '3211' AND (SUBSTRING(COALESCE(DESPES.GRUPO_ORB, '') FROM 1 FOR 1) = '' "
                    "OR SUBSTRING(COALESCE(DESPES.COD_ORB, '') FROM 1 FOR 1) = '') AND DESDIS.EXTRA = 'S' "),
     QStringLiteral("PKEMP"), QStringLiteral("Existem Empenhos de Restos à Pagar sem o Grupo e a Fonte do ORB/QZ!!!")},
    {QStringLiteral("SELECT * FROM DESDIS WHERE FUNCAO = 10 AND (SUBSTRING(COALESCE(GRUPO_ORB, '') FROM 1 FOR 1) = '' "
                    "OR SUBSTRING(COALESCE(COD_ORB, '') FROM 1 FOR 1) = '') "),
     QStringLiteral("FICHA"), QStringLiteral("Existem Fichas de Despesa da Saúde sem o Grupo e a Fonte do ORB/QZ!!!")},
    {QStringLiteral("SELECT * FROM DESDIS WHERE FUNCAO = 12 AND (SUBSTRING(COALESCE(GRUPO_ORB, '') FROM 1 FOR 1) = '' "
                    "OR SUBSTRING(COALESCE(COD_ORB, '') FROM 1 FOR 1) = '') "),
     QStringLiteral("FICHA"), QStringLiteral("Existem Fichas de Despesa da Educação sem o Grupo e a Fonte do ORB/QZ!!!")},
};

struct OtherModuleFile {
    QString name;
    QString message;
};

const OtherModuleFile kOtherModuleFiles[] = {
    {QStringLiteral("ANX13_RPPSS_P441.XML"),
     QStringLiteral("Digitação da Projeção Atuarial não Encontrada!!!\rEntre no Módulo STN > Anexos 633(RREO) > "
                    "Anexo XIII e digite as informações necessárias!!!")},
    {QStringLiteral("LDOCOMPARA.XML"),
     QStringLiteral("Digitação da Meta Fiscal da LDO não Encontrada!!!\rEntre no Módulo PPA/LDO > Menu LDO > "
                    "Digitação da LDO e digite as informações necessárias!!!")},
};

// Counts the rows of a check and keeps the first keys, reading nothing else of them.
Offenders offendersOf(Database &db, const ConsistencyCheck &check)
{
    Offenders offenders;
    offenders.keyColumn = check.keyColumn;
    int key = -2;
    sections::forEachRow(db, sections::Statement(check.sql), [&](const QSqlQuery &query) {
        if (key == -2)
            key = query.record().indexOf(check.keyColumn);
        if (offenders.count < Offenders::kListed)
            offenders.firstKeys << (key >= 0 ? query.value(key).toString() : QString());
        ++offenders.count;
    });
    return offenders;
}

QString fiscalYear(Database &db)
{
    QString year;
    sections::forEachRow(db, sections::Statement(QStringLiteral("SELECT MEXER FROM CADCLI")), [&](const QSqlQuery &query) {
        if (year.isNull())
            year = query.value(0).toString().trimmed();
    });
    return year;
}

// The permission bits do not tell (an administrator ignores them; a read-only medium or a full
// share refuses anyway): a file is created there and removed.
bool folderTakesNewFiles(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orbqz-XXXXXX.tmp")));
    return probe.open();
}

} // namespace

PreRunResult checkBeforeRun(Database &db, const PathResolver &paths, const GenerationRequest &request, Messages &messages)
{
    const QString caption = QStringLiteral("Atenção");
    PreRunResult result;

    if (request.outputFolder.isEmpty() || !QDir(request.outputFolder).exists()) {
        result.status = PreRunResult::Status::FolderMissing;
        result.message = QStringLiteral("Local onde o Arquivo será gerado Inexistente!");
        messages.show(caption, MessageIcon::Warning, result.message);
        return result;
    }
    // Found now rather than when the finished document is written, after the whole run.
    if (!folderTakesNewFiles(request.outputFolder)) {
        result.status = PreRunResult::Status::FolderNotWritable;
        result.message = QStringLiteral("Não é possível gravar no Local onde o Arquivo será gerado!");
        messages.show(caption, MessageIcon::Warning, result.message);
        return result;
    }

    for (const ConsistencyCheck &check : kChecks) {
        Offenders offenders = offendersOf(db, check);
        if (offenders.count > 0) {
            result.status = PreRunResult::Status::Unclassified;
            result.message = check.message;
            result.offenders = std::move(offenders);
            messages.show(caption, MessageIcon::Warning, result.message);
            return result;
        }
    }

    const QString dataDirectory = nativePath(paths.resolve(QStringLiteral("D")));
    for (const OtherModuleFile &file : kOtherModuleFiles) {
        if (!fileExistsNoCase(dataDirectory, file.name))
            messages.show(caption, MessageIcon::Warning, file.message);
    }

    result.run = RunValues::forBimester(request.bimesterIndex, fiscalYear(db), request.entityCode);
    result.run.year(); // a fiscal year that is no number stops here, before anything is locked
    result.status = PreRunResult::Status::Ready;
    return result;
}

} // namespace orbqz
