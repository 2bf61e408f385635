/*
 * Runs the start-up steps in a fixed order: connection, identification file, fiscal year, chart
 * import. The first two end start-up with a fatal status, while a failed fiscal-year read is
 * reported and start-up goes on.
 */
#include "shell/startup.h"

#include "shell/attempt.h"
#include "shell/chartimport.h"
#include "shell/UDataModule.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/pathresolver.h"

namespace orbqz {

static bool identificationFilePresent(const Config &config)
{
    try {
        // TD resolves to the shared-tables directory in both modes, and the file name is matched
        // in any case.
        return fileExistsNoCase(PathResolver(config).resolve(QStringLiteral("TD")), QStringLiteral("ID_ORBQZ.XML"));
    } catch (const Error &) {
        return false; // a shared-tables directory that cannot be had holds no identification file
    }
}

QString connectionFailedLead()
{
    return QStringLiteral("Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!\r\r");
}

StartUpResult runStartUp(TDM &dm, Messages &messages, ProgressObserver *chartProgress,
                         const std::function<void(const QString &fiscalYear)> &onFiscalYear)
{
    StartUpResult result;
    if (!attempt(messages, [&dm] { dm.connect(); }, ErrorBox::leading(connectionFailedLead()))) {
        result.status = StartUpResult::Status::ConnectionFailed;
        return result;
    }

    if (!identificationFilePresent(dm.config())) {
        messages.show(QStringLiteral("Atenção"), MessageIcon::Warning,
                      QStringLiteral("O Arquivo \"ID_ORBQZ.XML\" não foi Encontrado, atualize o Definição de "
                                     "Tabelas!!!\r\rO Aplicativo será Finalizado..."));
        result.status = StartUpResult::Status::IdentificationMissing;
        return result;
    }

    // The result of this attempt is not checked: fiscalYear simply stays empty when it fails.
    attempt(messages, [&] {
        result.fiscalYear = dm.fiscalYear();
        if (onFiscalYear)
            onFiscalYear(result.fiscalYear);
    });

    // Chart import runs whatever happened to the fiscal year, and the status stays Ready.
    ChartImport(dm.db(), dm.config(), messages, chartProgress).run();
    return result;
}

} // namespace orbqz
