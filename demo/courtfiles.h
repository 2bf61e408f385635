#pragma once
#include "shell/dataset.h"

#include <QString>

#include <vector>

// The court's files of the demo installation, in the shared-tables directory ("TD"): the
// identification file, the account template and the two chart files. Written from the demo's
// catalogue, so that the template's accounts are the codes the demo data carries.
namespace orbqz::demo {

struct TemplateConta {
    QString name;
    QString value;
    QString id;
};
struct TemplateTipo {
    QString name;
    QString value;
    QString id;
    std::vector<TemplateConta> contas;
};
struct TemplateOpcao {
    QString name;
    QString id;
    int periodicity; // the `properties` of every periodicidade of its accounts
    std::vector<TemplateTipo> tipos;
};
struct TemplateCadastro {
    QString name;
    std::vector<TemplateOpcao> opcoes;
};

// The template's groups, options, types and accounts for a fiscal year (the actuarial projection
// lists accounts by year).
std::vector<TemplateCadastro> accountTemplate(int year);
// The same as the data packet table the court distributes: root -> cadastro -> opcao -> tipo ->
// conta -> periodicidade -> dados.
Dataset accountTemplateTable(int year);

Dataset chartGroupsTable();   // ORBQZTIPO2008.XML: CODTIPO, DESCRICAO, TIPO
Dataset chartAccountsTable(); // ORBQZCONPLA2008.XML: CODTIPO, NUM_CONTABIL, DESC_CONTABIL
Dataset identificationTable(int year); // ID_ORBQZ.XML

// Writes the four files into the directory (a native path ending with "/"). Throws Error.
void writeCourtFiles(const QString &tabdefDir, int year);

} // namespace orbqz::demo
