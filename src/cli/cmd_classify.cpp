/*
 * Runs the automatic classification from the command line. It checks the kind, the entity and the
 * configuration before touching the database. It then opens the connection, loads the chosen set
 * filtered by entity and classifies it with a progress line. Finally it prints either the count of
 * changed lines or the refused rows. Exit is Ok on success, Refused for rejected input, a missing
 * configuration or an unknown entity, and Failure when the database refuses rows or an Error is
 * thrown.
 */
#include "classification/autoclassify.h"
#include "classification/classificationdata.h"
#include "cli/cliutil.h"
#include "cli/commands.h"
#include "cli/terminalprogress.h"
#include "shell/database.h"
#include "shell/entities.h"
#include "shell/error.h"
#include "shell/errortranslator.h"
#include "shell/messages.h"

using namespace orbqz;
using namespace orbqz::cli;

namespace {

enum class Kind { Revenue, Expense, CommitmentsPrevious, CommitmentsCurrent };

// Names match exactly and case-sensitively: "Revenue" is refused.
std::optional<Kind> kindNamed(const QString &name)
{
    if (name == QLatin1String("revenue"))
        return Kind::Revenue;
    if (name == QLatin1String("expense"))
        return Kind::Expense;
    if (name == QLatin1String("commitments-previous"))
        return Kind::CommitmentsPrevious;
    if (name == QLatin1String("commitments-current"))
        return Kind::CommitmentsCurrent;
    return std::nullopt;
}

ClassificationData::Set setOf(Kind kind)
{
    switch (kind) {
    case Kind::Revenue: return ClassificationData::Set::Recdis;
    case Kind::Expense: return ClassificationData::Set::Desdis;
    case Kind::CommitmentsPrevious: return ClassificationData::Set::Empenho;
    case Kind::CommitmentsCurrent: return ClassificationData::Set::RestosEx;
    }
    // Reached only for a value outside the enum, which then maps to the revenue set.
    return ClassificationData::Set::Recdis;
}

QString usageText()
{
    return QStringLiteral(
        "uso: orbqz-cli classify revenue|expense|commitments-previous|commitments-current [--entity N] [--yes] [--config ARQUIVO]\n"
        "Executa a Classificação Automática: fichas de receita, fichas de despesa, restos a pagar de exercícios\n"
        "anteriores ou restos a pagar do exercício atual. --entity N limita a classificação às linhas da entidade N\n"
        "(0: todas; os restos do exercício atual não têm filtro de entidade). A classificação não faz pergunta:\n"
        "--yes é aceito e não muda nada.");
}

} // namespace

int runClassifyCommand(const QStringList &args)
{
    const Options options(args, {QStringLiteral("--config"), QStringLiteral("--entity")},
                          {QStringLiteral("--help"), QStringLiteral("--yes")});
    // Help is checked before ok(), but parsing stops at the first bad option: "--help --bad"
    // prints the usage, while "--bad --help" is refused.
    if (options.flag(QStringLiteral("--help"))) {
        out(usageText());
        return Ok;
    }
    if (!options.ok()) {
        say(options.error());
        return Refused;
    }
    // Exactly one positional argument is required: none, two, or an unknown kind name all give the
    // same refusal.
    if (options.positional().size() != 1 || !kindNamed(options.positional().first())) {
        say(QStringLiteral("informe o que classificar: revenue, expense, commitments-previous ou commitments-current"));
        return Refused;
    }
    const Kind kind = *kindNamed(options.positional().first());
    int entity = 0;
    if (const auto text = options.value(QStringLiteral("--entity"))) {
        bool ok = false;
        entity = text->toInt(&ok);
        // Text such as "abc" fails toInt, and "-1" is refused by the sign check; "0" is kept and
        // means every entity.
        if (!ok || entity < 0) {
            say(QStringLiteral("--entity deve ser o número de uma entidade (0: todas): %1").arg(*text));
            return Refused;
        }
    }
    // This refusal comes before the configuration is even located, so no connection is opened for
    // it.
    if (kind == Kind::CommitmentsCurrent && entity != 0) {
        say(QStringLiteral("a classificação dos restos a pagar do exercício atual não tem filtro de entidade"));
        return Refused;
    }
    const std::optional<Config> found = existingConfig(options);
    if (!found)
        return Refused;
    const Config &config = *found;

    try {
        Database db(ConnectionSettings::fromConfig(config));
        db.open();
        // --yes only reaches the message sink; the classification asks nothing, as the usage text
        // says.
        StderrMessages messages(options.flag(QStringLiteral("--yes")));
        ClassificationData data(db, messages);
        ErrorTranslator translator(messages, config);
        // Server text for a rejected row of the revenue set is passed to the translator as it
        // arrives.
        data.setRecdisRowErrorHandler([&](const QString &serverText) { translator.translate(serverText); });

        // The entity can only be checked once the database is open; 0 skips the check.
        if (entity != 0 && !entityExists(db, entity)) {
            say(QStringLiteral("entidade %1 não encontrada em TABEMPRESA").arg(entity));
            return Refused;
        }
        // An empty chart is only a warning; classification still runs and will find no codes for
        // revenue or expense lines.
        if ((kind == Kind::Revenue || kind == Kind::Expense)
            && db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_CONPLA")) == 0)
            say(QStringLiteral("aviso: o Plano de Contas do ORB/QZ está vazio (orbqz-cli import-chart); nenhum código será encontrado"));

        const ClassificationData::Set set = setOf(kind);
        data.open(set);
        // The set is filtered after opening; entity 0 keeps every line, matching the usage text.
        data.filterByEntity(set, entity);

        TerminalProgress progress(QStringLiteral("Classificação Automática"));
        ClassificationOutcome outcome;
        switch (kind) {
        case Kind::Revenue: outcome = classifyRevenue(data, &progress); break;
        case Kind::Expense: outcome = classifyExpense(data, &progress); break;
        // Nothing is shown afterwards: the commitments are not read again.
        case Kind::CommitmentsPrevious:
            outcome = classifyCommitments(data, CommitmentKind::PreviousYears, &progress, AfterRun::Close);
            break;
        case Kind::CommitmentsCurrent:
            outcome = classifyCommitments(data, CommitmentKind::CurrentYear, &progress, AfterRun::Close);
            break;
        }
        progress.finish();

        if (outcome.succeeded) {
            out(QStringLiteral("%1 de %2 linhas alteradas").arg(outcome.changed).arg(outcome.lines));
            return Ok;
        }
        say(QStringLiteral("%1 linha(s) recusada(s) pela base de dados; nada foi gravado").arg(outcome.refused));
        // At most five row errors are listed, each collapsed to one line. Example: with 8 refused
        // rows the user sees the count line and the first 5 errors.
        for (int i = 0; i < outcome.rowErrors.size() && i < 5; ++i)
            say(QStringLiteral("  ") + outcome.rowErrors.at(i).simplified());
        return Failure;
    } catch (const Error &e) {
        say(e.text());
        return Failure;
    }
}
