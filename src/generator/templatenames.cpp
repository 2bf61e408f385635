/*
 * Builds each earmarked section's description once, on first call, as a function-local static, and
 * hands out a reference, so every caller shares that instance. Education and health differ in tipo
 * ids, template names and the last flag, which only health sets.
 */
#include "generator/templatenames.h"

namespace orbqz::templatenames {

const EarmarkedSection &educationSection()
{
    static const EarmarkedSection s{
        QStringLiteral("60"),
        QStringLiteral("56"),
        QStringLiteral("Educação - Despesa Liquidada e Atualizada"),
        QStringLiteral("Educação - Despesa Anulada"),
        QStringLiteral("Educação - Despesa Orçada"),
        QStringLiteral("Educação - Receita Realizada e Atualizada"),
        QStringLiteral("Educação - Receita Cancelada"),
        QStringLiteral("Educação - Receita Orçada"),
        false,
    };
    return s;
}

const EarmarkedSection &healthSection()
{
    // The annulled name keeps its trailing blank as the template spells it; trimmed, it would
    // match no account.
    static const EarmarkedSection s{
        QStringLiteral("61"),
        QStringLiteral("57"),
        QStringLiteral("Saúde - Despesa Liquidada e Atualizada"),
        QStringLiteral("Saúde - Despesa Anulada "),
        QStringLiteral("Saúde - Despesa Orçada"),
        QStringLiteral("Saúde - Receita Realizada e Atualizada"),
        QStringLiteral("Saúde - Receita Cancelada"),
        QStringLiteral("Saúde - Receita Orçada"),
        true,
    };
    return s;
}

} // namespace orbqz::templatenames
