#pragma once
#include "generator/runvalues.h"
#include "generator/sections.h"
#include "generator/uxml.h"
#include "shell/progress.h"

#include <QString>
#include <QStringList>

namespace orbqz {

class Database;
class Dataset;

// Walks the court's account template (root, cadastro, opcao, tipo, conta, periodicidade) into the
// output document and offers every account to the sections. Progress goes to the four levels of
// the observer (1 cadastro ... 4 conta); the cancel flag is tested at the walk's checkpoints.
class TemplateWalker {
public:
    struct Environment {
        Database &db;
        const RunValues &run;
        ProgressObserver &progress;
        CancelFlag &cancel;
        QString dataDirectory; // the year's data directory ("D"), native, with a trailing "/"
        QString namespaceUri;  // the court's namespace URI
        QString templateName;  // the template's file name, for messages
        const SectionTable &sections; // the handler of each cadastro
    };

    explicit TemplateWalker(Environment environment) : m_env(std::move(environment)) {}

    // Fills `document` from the first root row of `templateRoot`. Throws RunCancelled at a
    // checkpoint that finds a cancel request, and Error for a damaged template or a failing
    // section; an error inside an account names the cadastro, opcao and account.
    void walk(Dataset &templateRoot, TXMLSistemaType &document);

private:
    void checkpoint();
    // One level of the walk, the same at each of the four: checks that `rows` has `fields`, then
    // positions each row between cancel checkpoints, hands it to `visit` and counts it on the
    // level's progress.
    template <typename Visit>
    void eachRow(Dataset &rows, int level, const QString &levelName, const QStringList &fields, Visit &&visit);
    Environment m_env;
    sections::GroupedFigures m_grouped;
};

// The namespace of the xsi prefix when the template leaves it empty.
inline constexpr const char *kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// The court's schema file named after the namespace URI in xsi:schemaLocation.
inline constexpr const char *kSchemaFile = "file:/xmlimports/balanxaSchema.xsd";

} // namespace orbqz
