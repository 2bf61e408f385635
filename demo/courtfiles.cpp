/*
 * Builds the court's account template, its two chart tables and its identification record from the
 * demo catalogue, and saves them as four XML data files. accountTemplate assembles a plain tree of
 * cadastro, opção, tipo and conta structs, partly from literals and partly from chart groups read
 * through chartAccountsOf. accountTemplateTable copies that tree level by level into nested
 * Dataset rows, adding one periodicidade row and one dados row under each account.
 * chartGroupsTable and chartAccountsTable flatten the catalogue lists into flat tables,
 * identificationTable builds a single row, and writeCourtFiles calls the four builders and saves
 * each result in turn.
 */
#include "demo/courtfiles.h"

#include "demo/democatalog.h"
#include "shell/error.h"

#include <QDate>

namespace orbqz::demo {

namespace {

// Periodicities of the template: figures per month, one figure per bimester, one for the year.
constexpr int kMonthly = 1;
constexpr int kBimonthly = 2;
constexpr int kYearly = 3;

// Tells summary accounts from posting accounts. A number ending in ".00.00.00", such as
// "1.1.00.00.00", heads a whole class, and the three named numbers head their modalities.
// "1.1.12.00.00" ends in ".12.00.00" and so stays. Only accountsOf filters with it; groupTipo and
// unpaidAccountsOf keep every account.
bool isAggregate(const QString &number)
{
    return number.endsWith(QLatin1String(".00.00.00")) || number == QLatin1String("3.1.90.00.00")
           || number == QLatin1String("3.3.90.00.00") || number == QLatin1String("4.4.90.00.00");
}

// Concatenates the posting accounts of the groups in the order given, numbering ids from 1 across
// all of them rather than per group. For {"201", "208", "203"}, group 201 yields 11 accounts once
// its two summary rows are dropped (ids 1 to 11), 208 gives ids 12 and 13, and 203 gives 14 and
// 15. Reordering the groups renumbers every id after the first group.
std::vector<TemplateConta> accountsOf(const QStringList &groups)
{
    std::vector<TemplateConta> contas;
    int id = 0;
    for (const QString &group : groups)
        for (const ChartAccount &a : chartAccountsOf(group))
            if (!isAggregate(a.number))
                contas.push_back({a.description, a.number, QString::number(++id)});
    return contas;
}

// The unpaid-commitment codes as the template writes them, with dots (1100300 -> 1.100.300).
std::vector<TemplateConta> unpaidAccountsOf(const QString &group)
{
    // Keeps every account of the group, aggregates included, and numbers ids from 1 in chart
    // order. The split assumes a seven-character number, so "6200500" becomes "6.200.500".
    std::vector<TemplateConta> contas;
    int id = 0;
    for (const ChartAccount &a : chartAccountsOf(group))
        contas.push_back({a.description, a.number.left(1) + QLatin1Char('.') + a.number.mid(1, 3) + QLatin1Char('.') + a.number.mid(4),
                          QString::number(++id)});
    return contas;
}

// Builds a new vector on each call, so every option that uses it gets its own copy. The
// intra-budget type lists groups 108, 109 and 103 in that order, which fixes its ids.
std::vector<TemplateTipo> revenueTipos()
{
    return {{"Receitas Correntes", "1", "1", accountsOf({"101"})},
            {"Receitas de Capital", "2", "2", accountsOf({"102"})},
            {"Receitas Intraorçamentárias", "7", "7", accountsOf({"108", "109", "103"})}};
}

// Same shape as revenueTipos, for the expense groups. Group 202's summary account "4.4.90.00.00"
// is dropped by accountsOf, so capital expenses start at "4.4.90.51.00".
std::vector<TemplateTipo> expenseTipos()
{
    return {{"Despesas Correntes", "3", "3", accountsOf({"201", "208", "203"})},
            {"Despesas de Capital", "4", "4", accountsOf({"202", "209"})}};
}

// Wraps one chart group as a single-element list of types whose value is the group code. Unlike
// accountsOf, no account is filtered, and ids run from 1 in chart order. Numbers are written as
// the chart holds them, e.g. "1.10" for group 008.
std::vector<TemplateTipo> groupTipo(const QString &name, const QString &group, const QString &id)
{
    std::vector<TemplateConta> contas;
    int n = 0;
    for (const ChartAccount &a : chartAccountsOf(group))
        contas.push_back({a.description, a.number, QString::number(++n)});
    return {{name, group, id, contas}};
}

// The type values are the group codes, while the ids are the positions 1 and 2. Only groups 01 and
// 10 are listed, so the accounts of groups 06, 07, 15 and 16 never appear in this template.
std::vector<TemplateTipo> unpaidTipos()
{
    return {{"Restos a Pagar - Orçamento Fiscal", "01", "1", unpaidAccountsOf("01")},
            {"Restos a Pagar - Intraorçamentários", "10", "2", unpaidAccountsOf("10")}};
}

// Gives an option one type holding one account, both with an empty value and id "1", for figures
// that are not tied to any chart account.
std::vector<TemplateTipo> singleAccount(const QString &tipoName, const QString &contaName)
{
    return {{tipoName, "", "1", {{contaName, "", "1"}}}};
}

} // namespace

// The push order below is the order of the cadastro rows in the saved file. The year matters only
// to the actuarial projection; every other part comes out the same for any year.
std::vector<TemplateCadastro> accountTemplate(int year)
{
    std::vector<TemplateCadastro> t;

    // Each call to revenueTipos builds its own account list, so the three revenue options that use
    // it do not share vectors.
    t.push_back({"Receitas",
                 {{"Receita Realizada e Atualizada", "1", kMonthly, revenueTipos()},
                  {"Receita Cancelada", "2", kMonthly, revenueTipos()},
                  {"Superávit Financeiro Utilizado", "3", kMonthly,
                   {{"Superávit Financeiro", "1", "1", {{"Superávit Financeiro do Exercício Anterior", "1.9.99.99.10", "1"}}}}},
                  {"Receita Orçamento", "4", kBimonthly, revenueTipos()},
                  {"Superávit Financeiro Verificado", "5", kBimonthly,
                   {{"Superávit Financeiro", "1", "1", {{"Superávit Financeiro do Exercício Anterior", "1.9.99.99.10", "1"}}}}}}});

    t.push_back({"Despesas",
                 {{"Despesa Realizada", "1", kMonthly, expenseTipos()},
                  {"Crédito Adicional da Despesa", "2", kMonthly, expenseTipos()},
                  {"Despesa Anulada", "3", kMonthly, expenseTipos()},
                  {"Despesa Orçamento", "4", kYearly, expenseTipos()},
                  {"Programação Financeira", "5", kYearly, singleAccount("Administração", "Entidade")},
                  {"De Caráter Continuado Derivada das PPP", "6", kYearly,
                   singleAccount("Parcerias Público-Privadas", "Despesas de Caráter Continuado")}}});

    // The two function types differ only in the type id, "0" versus "1"; the annulled option takes
    // the second.
    const std::vector<TemplateTipo> functionTipo0 = {{"Função", "", "0", {{"SubFunção", "", "0"}}}};
    const std::vector<TemplateTipo> functionTipo1 = {{"Função", "", "1", {{"SubFunção", "", "0"}}}};
    t.push_back({"Despesas por Função/Subfunção",
                 {{"Despesa por Função/Subfunção - Realizado", "1", kMonthly, functionTipo0},
                  {"Despesa por Função/Subfunção - Anulada", "2", kMonthly, functionTipo1},
                  {"Despesa por Função/Subfunção - Orçado ", "3", kYearly, functionTipo0},
                  // Without the final blank: matches no handler.
                  {"Despesa por Função/Subfunção - Orçado", "4", kYearly, functionTipo0}}});

    // Group 001 has no summary accounts, so its three deductions keep ids 1 to 3. The option ids
    // in this section are words, not numbers.
    const std::vector<TemplateTipo> deductions = {{"Deduções da Receita", "001", "1", accountsOf({"001"})}};
    t.push_back({"Deduções",
                 {{"Deduções da Receita - Movimento", "movimento", kMonthly, deductions},
                  {"Deduções da Receita - Orçado", "orcado", kYearly, deductions},
                  // An id that is neither: nothing is written.
                  {"Deduções da Receita - Outras", "outras", kYearly, deductions}}});

    // Seven accounts, from the year before to five years after, each carrying the year as both
    // value and id. A year Y gives "Exercício Y-1" through "Exercício Y+5".
    std::vector<TemplateConta> years;
    for (int y = year - 1; y <= year + 5; ++y)
        years.push_back({QStringLiteral("Exercício %1").arg(y), QString::number(y), QString::number(y)});
    t.push_back({"Projeção Atuarial", {{"Projeção Atuarial do RPPS", "1", kYearly, {{"Exercício", "", "1", years}}}}});

    // Takes the single type that groupTipo builds, so one option can combine types from different
    // groups in one list.
    auto tipo = [](const QString &name, const QString &group, const QString &id) { return groupTipo(name, group, id).front(); };
    t.push_back({"Educação",
                 {{"Educação - Despesa Liquidada e Atualizada", "1", kMonthly, {tipo("Aplicação em Educação", "205", "60")}},
                  {"Educação - Despesa Anulada", "2", kMonthly, {tipo("Aplicação em Educação", "205", "60")}},
                  // The second type carries the health id: its accounts get nothing.
                  {"Educação - Despesa Orçada", "3", kYearly,
                   {tipo("Aplicação em Educação", "205", "60"), tipo("Aplicação em Saúde", "206", "61")}},
                  {"Educação - Receita Realizada e Atualizada", "4", kMonthly, {tipo("Receitas Vinculadas à Educação", "105", "56")}},
                  {"Educação - Receita Cancelada", "5", kMonthly, {tipo("Receitas Vinculadas à Educação", "105", "56")}},
                  {"Educação - Receita Orçada", "6", kYearly, {tipo("Receitas Vinculadas à Educação", "105", "56")}}}});

    t.push_back({"Saúde",
                 {{"Saúde - Despesa Liquidada e Atualizada", "1", kMonthly, {tipo("Aplicação em Saúde", "206", "61")}},
                  {"Saúde - Despesa Anulada ", "2", kMonthly, {tipo("Aplicação em Saúde", "206", "61")}},
                  // Without the final blank: matches no handler.
                  {"Saúde - Despesa Anulada", "7", kMonthly, {tipo("Aplicação em Saúde", "206", "61")}},
                  {"Saúde - Despesa Orçada", "3", kYearly, {tipo("Aplicação em Saúde", "206", "61")}},
                  {"Saúde - Receita Realizada e Atualizada", "4", kMonthly, {tipo("Receitas Vinculadas à Saúde", "106", "57")}},
                  {"Saúde - Receita Cancelada", "5", kMonthly, {tipo("Receitas Vinculadas à Saúde", "106", "57")}},
                  {"Saúde - Receita Orçada", "6", kYearly, {tipo("Receitas Vinculadas à Saúde", "106", "57")}}}});

    t.push_back({"Dívidas Realizadas",
                 {{"Dívida Consolidada", "1", kBimonthly,
                   {{"Dívida", "", "1",
                     {{"Dívida Mobiliária", "1.100", "1"},
                      {"Operações de Crédito", "1.200", "2"},
                      {"Precatórios", "1.300", "3"},
                      {"Parcelamentos de Dívidas", "1.400", "4"},
                      {"Dívida Contratual Interna - Tributos", "1.501", "5"},
                      {"Dívida Contratual Interna - Principal", "1.502", "6"},
                      {"Dívida Contratual Interna - Outras", "1.503", "7"},
                      {"Dívida Contratual Interna - Encargos", "1.504", "8"},
                      {"Demais Dívidas", "1.600", "9"},
                      {"Dívida Contratual Externa", "1.700", "10"}}}}}}});

    // Group 009 holds seven accounts, so credit gets ids 1 to 7. The credit-operations section
    // further down builds the same list again through its own groupTipo call.
    const std::vector<TemplateTipo> credit = groupTipo("Operações de Crédito", "009", "1");
    t.push_back({"Dívidas Amortizadas",
                 {{"Dívidas Amortizadas Realizada", "realizado", kBimonthly, credit},
                  {"Dívidas Amortizadas Crédito Adicional", "credito", kBimonthly, credit},
                  {"Dívida Amortizada - Anulada", "anulado", kBimonthly, credit},
                  {"Dívidas Amortizadas Orçada", "orcado", kYearly, credit}}});

    t.push_back({"Restos à Pagar",
                 {{"Restos à Pagar Realizado - Baixa", "1", kMonthly, unpaidTipos()},
                  {"Restos à Pagar Inscritos no Final do Exercício Atual", "2", kYearly, unpaidTipos()},
                  {"Restos à Pagar Realizado - Educação Inscrito", "3", kYearly, unpaidTipos()},
                  {"Restos à Pagar - Educação Cancelado", "4", kMonthly, unpaidTipos()},
                  {"Restos à Pagar Realizado - Saúde Inscrito", "5", kYearly, unpaidTipos()},
                  {"Restos à Pagar - Saúde Cancelado", "6", kMonthly, unpaidTipos()},
                  {"Restos à Pagar Inscritos e Processados em Exercícios Anteriores", "7", kBimonthly, unpaidTipos()}}});

    // Shared by the two obligations sections below, which differ only in the trailing blank of the
    // cadastro name.
    const std::vector<TemplateTipo> obligations = {{"Obrigações Financeiras", "", "1",
                                                    {{"Depósitos", "1.10", "1"},
                                                     {"Do Exercício", "1.21", "2"},
                                                     {"De Exercícios Anteriores", "1.22", "3"},
                                                     {"Outras Obrigações Financeiras", "1.30", "4"},
                                                     {"Depósitos (Intra-Orçamentário)", "3.10", "5"},
                                                     {"Do Exercício (Intra-Orçamentário)", "3.21", "6"},
                                                     {"De Exercícios Anteriores (Intra-Orçamentário)", "3.22", "7"},
                                                     {"Outras Obrigações Financeiras (Intra-Orçamentário)", "3.30", "8"}}}};
    t.push_back({"Obrigações Financeiras ", {{"Obrigações Financeiras Processadas", "1", kBimonthly, obligations}}});
    // Without the final blank: matches no section.
    t.push_back({"Obrigações Financeiras", {{"Obrigações Financeiras Processadas", "1", kBimonthly, obligations}}});

    t.push_back({"Disponibilidades",
                 {{"Disponibilidade de Caixa", "1", kBimonthly,
                   {{"Disponibilidades", "", "1",
                     {{"Caixa", "1.1", "3633"},
                      {"Bancos Conta Movimento", "1.2", "3635"},
                      {"Recursos de Fundos", "1.3", "3637"},
                      {"Aplicações Financeiras", "1.4", "3638"},
                      {"Bancos Conta Arrecadação", "1.5", "3639"},
                      {"Valores em Trânsito", "1.6", "3640"},
                      {"Outras Disponibilidades", "1.7", "3641"},
                      {"Disponibilidades Intraorçamentárias", "1.8", "3642"}}}}}}});

    t.push_back({"Dívida Ativa",
                 {{"Dívida Ativa - Recebimento", "1", kMonthly, groupTipo("Dívida Ativa", "004", "1")},
                  {"Dívida Ativa - Inscrita do Exercício Anterior", "2", kYearly,
                   {{"Dívida Ativa", "", "1", {{"Dívida Ativa Tributária", "1.100", "1"}, {"Dívida Ativa Não Tributária", "1.200", "2"}}}}}}});

    const std::vector<TemplateTipo> incentives = groupTipo("Incentivos Fiscais", "008", "1");
    t.push_back({"Incentivos Fiscais",
                 {{"Incentivos Fiscais - Atualizada e Liquidada", "1", kMonthly, incentives},
                  {"Incetivo Fiscal - Anulado ", "2", kMonthly, incentives},
                  // Spelled right: matches no handler.
                  {"Incentivo Fiscal - Anulado ", "4", kMonthly, incentives},
                  {"Orçamento de Incentivos Fiscais ", "3", kYearly, incentives}}});

    // Scope 1 is external and scope 2 internal, and k indexes kinds from 1. Value and id combine
    // both digits: scope 2 with k 3 gives guarantee "1.23" with id 23 and counter-guarantee "2.23"
    // with id 123, so the two lists never share an id.
    std::vector<TemplateConta> guarantees, counterGuarantees;
    static const char *const kinds[] = {"Aval em operações de crédito", "Fiança em operações de crédito", "Outras garantias nos termos da LRF"};
    for (int scope = 1; scope <= 2; ++scope)
        for (int k = 1; k <= 3; ++k) {
            const QString where = scope == 1 ? QStringLiteral("(Externa)") : QStringLiteral("(Interna)");
            const QString kind = QString::fromUtf8(kinds[k - 1]);
            guarantees.push_back({"Garantia " + where + " - " + kind, QStringLiteral("1.%1%2").arg(scope).arg(k), QString::number(scope * 10 + k)});
            counterGuarantees.push_back({"Contragarantias " + where + " - " + kind, QStringLiteral("2.%1%2").arg(scope).arg(k),
                                         QString::number(100 + scope * 10 + k)});
        }
    t.push_back({"Garantias e Contragarantias",
                 {{"Garantias e Contragarantias", "1", kMonthly,
                   {{"Garantias", "", "1", guarantees}, {"Contragarantias", "", "2", counterGuarantees}}}}});

    t.push_back({"Operação de Crédito", {{"Operações de Crédito Realizadas", "1", kBimonthly, groupTipo("Operações de Crédito", "009", "1")}}});

    t.push_back({"Meta Fiscal da LDO", {{"Metas Fiscais", "1", kYearly, singleAccount("Resultado", "Resultado Nominal e Primário")}}});
    return t;
}

// Copies accountTemplate into the nested layout of the court's data packet. The FieldDefs are
// built from the innermost level outward, so every level is finished before it goes into its
// parent's children list. The index passed to each storedNestedForWrite below is the nested
// field's position in its parent's list: 5 in root, then 1, 2, 3, 3 and 1. Adding or moving a
// field means changing that index.
Dataset accountTemplateTable(int year)
{
    FieldDef dados = FieldDef::of(QStringLiteral("dados"), FieldKind::Nested);
    dados.children = {FieldDef::string(QStringLiteral("properties"), 30), FieldDef::string(QStringLiteral("value"), 20)};
    FieldDef periodicidade = FieldDef::of(QStringLiteral("periodicidade"), FieldKind::Nested);
    periodicidade.children = {FieldDef::string(QStringLiteral("properties"), 20), dados};
    FieldDef conta = FieldDef::of(QStringLiteral("conta"), FieldKind::Nested);
    conta.children = {FieldDef::string(QStringLiteral("name"), 255), FieldDef::string(QStringLiteral("value"), 20),
                      FieldDef::string(QStringLiteral("id"), 25), periodicidade};
    FieldDef tipo = FieldDef::of(QStringLiteral("tipo"), FieldKind::Nested);
    tipo.children = {FieldDef::string(QStringLiteral("name"), 255), FieldDef::string(QStringLiteral("value"), 20),
                     FieldDef::string(QStringLiteral("id"), 25), conta};
    FieldDef opcao = FieldDef::of(QStringLiteral("opcao"), FieldKind::Nested);
    opcao.children = {FieldDef::string(QStringLiteral("name"), 255), FieldDef::string(QStringLiteral("id"), 25), tipo};
    FieldDef cadastro = FieldDef::of(QStringLiteral("cadastro"), FieldKind::Nested);
    cadastro.children = {FieldDef::string(QStringLiteral("name"), 255), opcao};

    Dataset root({FieldDef::string(QStringLiteral("name"), 255), FieldDef::string(QStringLiteral("properties"), 20),
                  FieldDef::string(QStringLiteral("value"), 20), FieldDef::string(QStringLiteral("version"), 3),
                  FieldDef::string(QStringLiteral("xsi"), 41), cadastro});
    // The root row gets the five scalar values only; the cadastro child at position 5 is filled
    // through storedNestedForWrite just after.
    const int r = root.appendStoredRow({QStringLiteral("Sistema de Captação de Dados do ORB/QZ"), QStringLiteral("bimestral"),
                                        QStringLiteral("0"), QStringLiteral("1.0"),
                                        QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")});
    Dataset &cadastros = root.storedNestedForWrite(r, 5);
    for (const TemplateCadastro &c : accountTemplate(year)) {
        const int cr = cadastros.appendStoredRow({c.name});
        Dataset &opcoes = cadastros.storedNestedForWrite(cr, 1);
        for (const TemplateOpcao &o : c.opcoes) {
            const int orow = opcoes.appendStoredRow({o.name, o.id});
            Dataset &tipos = opcoes.storedNestedForWrite(orow, 2);
            for (const TemplateTipo &tp : o.tipos) {
                const int trow = tipos.appendStoredRow({tp.name, tp.value, tp.id});
                Dataset &contas = tipos.storedNestedForWrite(trow, 3);
                for (const TemplateConta &ct : tp.contas) {
                    const int crow = contas.appendStoredRow({ct.name, ct.value, ct.id});
                    Dataset &periods = contas.storedNestedForWrite(crow, 3);
                    // Every account gets one periodicidade row holding its option's periodicity as
                    // text, e.g. "3" for a yearly option. Under it goes one dados row with
                    // properties "valor" and value "0".
                    const int prow = periods.appendStoredRow({QString::number(o.periodicity)});
                    periods.storedNestedForWrite(prow, 1).appendStoredRow({QStringLiteral("valor"), QStringLiteral("0")});
                }
            }
        }
    }
    // Moves to the first row before returning, as each table builder in this file does after
    // filling.
    root.first();
    return root;
}

// One row per chart group, in catalogue order, with widths of 5, 150 and 1 characters.
Dataset chartGroupsTable()
{
    Dataset t({FieldDef::string(QStringLiteral("CODTIPO"), 5), FieldDef::string(QStringLiteral("DESCRICAO"), 150),
               FieldDef::string(QStringLiteral("TIPO"), 1)});
    for (const ChartGroup &g : chartGroups())
        t.appendStoredRow({g.code, g.description, g.type});
    t.first();
    return t;
}

// One row per chart account in catalogue order, including the generated unpaid-commitment
// accounts, plus one extra row at the end.
Dataset chartAccountsTable()
{
    Dataset t({FieldDef::string(QStringLiteral("CODTIPO"), 5), FieldDef::string(QStringLiteral("NUM_CONTABIL"), 18),
               FieldDef::string(QStringLiteral("DESC_CONTABIL"), 150)});
    for (const ChartAccount &a : chartAccounts()) {
        // As the court's files come: one group code written with a blank before it, and one
        // account repeated at the end (the import stores the code trimmed and the pair once).
        const bool padded = a.group == QLatin1String("008") && a.number == QLatin1String("1.20");
        // Only the pair 008/"1.20" is padded, giving " 008". Group 009 also has a "1.20", which
        // stays unpadded because both fields are compared.
        t.appendStoredRow({padded ? QStringLiteral(" ") + a.group : a.group, a.number, a.description});
    }
    // The repeated row takes its description through chartDescription, so it matches the first row
    // for 101/"1.1.12.02.00". If that account left the chart, this call would throw Error.
    t.appendStoredRow({QStringLiteral("101"), QStringLiteral("1.1.12.02.00"), chartDescription(QStringLiteral("101"), QStringLiteral("1.1.12.02.00"))});
    t.first();
    return t;
}

// A single row whose EXERCICIO holds the fiscal year as a 32-bit integer, and whose DATA is built
// from that same year.
Dataset identificationTable(int year)
{
    Dataset t({FieldDef::string(QStringLiteral("ORGAO"), 60), FieldDef::string(QStringLiteral("SISTEMA"), 60),
               FieldDef::string(QStringLiteral("VERSAO"), 10), FieldDef::of(QStringLiteral("DATA"), FieldKind::Date),
               FieldDef::of(QStringLiteral("EXERCICIO"), FieldKind::Int32)});
    t.appendStoredRow({QStringLiteral("Tribunal de Contas - ORB/QZ"), QStringLiteral("Balanço Bimestral da Lei de Responsabilidade Fiscal"),
                       QStringLiteral("2008.4"), QDate(year, 1, 2), year});
    t.first();
    return t;
}

// Each file name is appended to tabdefDir as is, so the directory must end with a separator. The
// files are written one after another; if a save throws, the later files are not written, and the
// earlier ones stay on disk.
void writeCourtFiles(const QString &tabdefDir, int year)
{
    identificationTable(year).saveToFile(tabdefDir + QStringLiteral("ID_ORBQZ.XML"));
    accountTemplateTable(year).saveToFile(tabdefDir + QStringLiteral("ID_ORBQZ2008.XML"));
    chartGroupsTable().saveToFile(tabdefDir + QStringLiteral("ORBQZTIPO2008.XML"));
    chartAccountsTable().saveToFile(tabdefDir + QStringLiteral("ORBQZCONPLA2008.XML"));
}

} // namespace orbqz::demo
