#pragma once
#include "generator/runvalues.h"
#include "generator/uxml.h"
#include "shell/progress.h"

#include <QString>

namespace orbqz {

class Database;

// Thrown at a checkpoint that finds the cancel request set; the walker ends the run as cancelled.
struct RunCancelled {};

// The template rows of the account being computed (names exactly as in the template).
struct TemplateRow {
    QString cadastroName;
    QString opcaoName;
    QString opcaoId;
    QString tipoName;
    QString tipoValue;  // as stored
    QString tipoId;
    QString contaName;
    QString contaValue; // trimmed: the account value
    QString contaId;    // a null id reads as an empty text
    int periodicidadeProperties = 0;
    QString groupValue() const { return tipoValue.trimmed(); }
};

// What a section handler receives for one template account. The function/subfunction handlers add
// their own `tipo` and `conta` elements and leave the last ones as the current ones.
struct AccountContext {
    Database &db;
    const RunValues &run;
    const TemplateRow &row;
    TXMLCadastroType &cadastro;
    TXMLOpcaoType &opcao;
    TXMLTipoType *tipo;
    TXMLContaType *conta;
    ProgressObserver &progress;
    CancelFlag &cancel;
    QString dataDirectory; // native path of the year's data directory (code "D"), with a trailing "/"

    // A cancel checkpoint: throws RunCancelled (clearing the request) when the user asked to cancel.
    void checkpoint() const
    {
        if (takeCancelRequest(cancel))
            throw RunCancelled{};
    }
    // Adds a `periodicidade` to the current `conta` with the template's properties.
    TXMLPeriodicidadeType &addPeriodicidade() const
    {
        TXMLPeriodicidadeType &p = conta->periodicidade.add();
        p.properties = row.periodicidadeProperties;
        return p;
    }
};

} // namespace orbqz
