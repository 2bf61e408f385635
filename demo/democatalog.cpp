/*
 * Holds the demo's fixed catalogue: court chart groups and accounts, entities, organs, revenue
 * kinds, expense areas, economic categories, functions, subfunctions and programmes. Each list is
 * a function-local static built on its first call and returned by reference. Lookup helpers scan
 * these lists in order and throw Error when a key is missing. The remaining functions derive chart
 * groups and court codes from an economic category by reading fixed character positions, so they
 * expect codes laid out as "d.d.dd.dd.dd", like "3.3.90.39.00".
 */
#include "demo/democatalog.h"

#include "shell/error.h"

namespace orbqz::demo {

// ---------------------------------------------------------------- court chart

const std::vector<ChartGroup> &chartGroups()
{
    // The row order here is the order chartGroupsTable writes. Groups 01 and 10 are the ones
    // unpaidCommitmentCodes fills, while 06, 07, 15 and 16 hold only the literal accounts below.
    static const std::vector<ChartGroup> groups = {
        {"001", "Deduções da Receita", "R"},
        {"101", "Receitas Correntes", "R"},
        {"102", "Receitas de Capital", "R"},
        {"103", "Receitas Intraorçamentárias - Contas Genéricas", "R"},
        {"108", "Receitas Correntes Intraorçamentárias", "R"},
        {"109", "Receitas de Capital Intraorçamentárias", "R"},
        {"004", "Dívida Ativa", "V"},
        {"008", "Incentivos Fiscais", "V"},
        {"009", "Operações de Crédito", "V"},
        {"105", "Receitas Vinculadas à Educação", "V"},
        {"106", "Receitas Vinculadas à Saúde", "V"},
        {"205", "Aplicação em Educação", "V"},
        {"206", "Aplicação em Saúde", "V"},
        {"201", "Despesas Correntes", "D"},
        {"202", "Despesas de Capital", "D"},
        {"203", "Despesas - Contas Genéricas", "D"},
        {"207", "Créditos Adicionais sem Dotação Inicial", "D"},
        {"208", "Despesas Correntes Intraorçamentárias", "D"},
        {"209", "Despesas de Capital Intraorçamentárias", "D"},
        {"01", "Restos a Pagar - Orçamento Fiscal", "P"},
        {"06", "Restos a Pagar - Educação", "P"},
        {"07", "Restos a Pagar - Saúde", "P"},
        {"10", "Restos a Pagar - Intraorçamentários", "P"},
        {"15", "Restos a Pagar - Convênios", "P"},
        {"16", "Restos a Pagar - Demais", "P"},
    };
    return groups;
}

// Builds the chart once for chartAccounts: a literal list followed by 36 generated
// unpaid-commitment accounts. Numbers repeat across groups, such as "1.10" in 008, 009, 106 and
// 205, or "3.2.90.21.00" in 201 and 207. For that reason chartDescription and mayOpenByCredit
// match the group as well as the number. The order also fixes the ids that the court template
// numbers from it.
static std::vector<ChartAccount> buildChartAccounts()
{
    std::vector<ChartAccount> a = {
        // revenue
        {"101", "1.1.00.00.00", "Receita Tributária"},
        {"101", "1.1.12.00.00", "Impostos sobre o Patrimônio e a Renda"},
        {"101", "1.1.12.02.00", "Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU"},
        {"101", "1.1.12.04.31", "Imposto de Renda Retido nas Fontes sobre os Rendimentos do Trabalho"},
        {"101", "1.1.12.04.34", "Imposto de Renda Retido nas Fontes sobre Outros Rendimentos"},
        {"101", "1.1.12.08.00", "Imposto sobre Transmissão Inter Vivos de Bens Imóveis - ITBI"},
        {"101", "1.1.13.00.00", "Impostos sobre a Produção e a Circulação"},
        {"101", "1.1.13.05.00", "Imposto sobre Serviços de Qualquer Natureza - ISSQN"},
        {"101", "1.1.21.00.00", "Taxas pelo Exercício do Poder de Polícia"},
        {"101", "1.1.21.25.00", "Taxa de Licença para Funcionamento"},
        {"101", "1.2.10.29.00", "Contribuição do Servidor Ativo Civil para o Regime Próprio"},
        {"101", "1.3.00.00.00", "Receita Patrimonial"},
        {"101", "1.3.11.00.00", "Receitas Imobiliárias"},
        {"101", "1.3.25.01.00", "Remuneração de Depósitos Bancários"},
        {"101", "1.6.10.99.00", "Outros Serviços"},
        {"101", "1.7.21.01.02", "Cota-Parte do Fundo de Participação dos Municípios"},
        {"101", "1.7.21.33.00", "Transferências de Recursos do SUS - União"},
        {"101", "1.7.21.34.00", "Transferências do SUS - Vigilância em Saúde"},
        {"101", "1.7.22.01.01", "Cota-Parte do ICMS"},
        {"101", "1.7.22.33.00", "Transferências de Recursos do SUS - Estado"},
        {"101", "1.7.24.01.00", "Transferências de Recursos do FUNDEB"},
        {"101", "1.7.61.01.00", "Transferências de Convênios da União para o SUS"},
        {"101", "1.7.62.01.00", "Transferências de Convênios dos Estados para o SUS"},
        {"101", "1.7.63.01.00", "Transferências de Convênios dos Municípios para o SUS"},
        {"101", "1.9.00.00.00", "Outras Receitas Correntes"},
        {"101", "1.9.31.11.00", "Receita da Dívida Ativa do IPTU"},
        {"101", "1.9.32.99.00", "Receita da Dívida Ativa Não Tributária - Outras"},
        {"101", "1.9.90.00.00", "Receitas Correntes Diversas"},
        {"101", "1.9.99.99.10", "Superávit Financeiro do Exercício Anterior"},
        {"102", "2.1.11.01.00", "Operações de Crédito Internas - Contratuais"},
        {"102", "2.1.14.02.00", "Operações de Crédito Internas para Programas de Saúde"},
        {"102", "2.1.15.00.00", "Operações de Crédito Internas - Refinanciamento da Dívida"},
        {"102", "2.1.16.00.00", "Operações de Crédito Internas - Outras"},
        {"102", "2.1.21.02.00", "Operações de Crédito Externas - Contratuais"},
        {"102", "2.2.10.00.00", "Alienação de Bens Móveis"},
        {"102", "2.4.21.01.00", "Transferências de Convênios da União para o SUS"},
        {"102", "2.4.22.01.00", "Transferências de Convênios dos Estados para o SUS"},
        {"102", "2.4.71.01.00", "Transferências de Convênios da União - Outros"},
        {"103", "7.9.90.00.00", "Outras Receitas Intraorçamentárias Correntes"},
        {"103", "8.9.90.00.00", "Outras Receitas Intraorçamentárias de Capital"},
        {"108", "7.2.10.29.01", "Contribuição Patronal - Servidor Ativo Civil"},
        {"108", "7.2.10.29.02", "Contribuição Patronal - Cobertura de Déficit Atuarial"},
        {"109", "8.1.15.00.00", "Operações de Crédito Intraorçamentárias - Refinanciamento"},
        {"109", "8.1.16.00.00", "Operações de Crédito Intraorçamentárias - Outras"},
        {"001", "9.1.12.02.00", "Dedução - Restituições do IPTU"},
        {"001", "9.1.72.10.11", "Dedução da Receita para Formação do FUNDEB - FPM"},
        {"001", "9.1.72.20.11", "Dedução da Receita para Formação do FUNDEB - ICMS"},
        // sources and destinations
        {"004", "1.100", "Dívida Ativa Tributária"},
        {"004", "1.200", "Dívida Ativa Não Tributária"},
        {"008", "1.10", "Incentivos Fiscais - Indústria"},
        {"008", "1.20", "Incentivos Fiscais - Comércio e Serviços"},
        {"009", "1.10", "Operações de Crédito Internas - Contratuais"},
        {"009", "1.20", "Operações de Crédito Internas - Mobiliárias"},
        {"009", "1.30", "Operações de Crédito Internas - Refinanciamento"},
        {"009", "2.10", "Operações de Crédito Externas - Contratuais"},
        {"009", "2.20", "Operações de Crédito Externas - Mobiliárias"},
        {"009", "2.30", "Operações de Crédito Externas - Outras"},
        {"009", "3.00", "Antecipação da Receita Orçamentária"},
        {"105", "6.00", "Receitas Vinculadas à Educação - Previstas"},
        {"105", "7.00", "Receitas Vinculadas à Educação - Não Previstas"},
        {"106", "1.10", "Transferências do SUS - União"},
        {"106", "1.20", "Transferências do SUS - Estado"},
        {"106", "1.30", "Transferências do SUS - Municípios"},
        {"106", "2.00", "Operações de Crédito Vinculadas à Saúde"},
        {"106", "3.00", "Outras Receitas Vinculadas à Saúde"},
        {"205", "1.10", "Ensino Fundamental - Pessoal e Encargos"},
        {"205", "1.20", "Ensino Fundamental - Outras Despesas Correntes"},
        {"205", "1.30", "Ensino Fundamental - Despesas de Capital"},
        {"205", "2.10", "Educação Infantil - Pessoal e Encargos"},
        {"205", "2.20", "Educação Infantil - Outras Despesas Correntes"},
        {"205", "2.30", "Educação Infantil - Despesas de Capital"},
        {"205", "3.00", "Outras Modalidades de Ensino"},
        {"206", "1.11", "Saúde - Pessoal Ativo"},
        {"206", "1.12", "Saúde - Inativos"},
        {"206", "1.13", "Saúde - Pensionistas"},
        {"206", "1.20", "Saúde - Outras Despesas Correntes"},
        {"206", "1.30", "Saúde - Juros e Encargos da Dívida"},
        {"206", "2.10", "Saúde - Investimentos"},
        {"206", "2.20", "Saúde - Inversões Financeiras"},
        {"206", "2.30", "Saúde - Amortização da Dívida"},
        // expense accounts
        {"201", "3.1.90.00.00", "Aplicações Diretas - Pessoal e Encargos Sociais"},
        {"201", "3.1.90.01.00", "Aposentadorias e Reformas"},
        {"201", "3.1.90.03.00", "Pensões"},
        {"201", "3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil"},
        {"201", "3.1.90.13.00", "Obrigações Patronais"},
        {"201", "3.2.90.21.00", "Juros sobre a Dívida por Contrato"},
        {"201", "3.3.50.43.00", "Subvenções Sociais"},
        {"201", "3.3.90.00.00", "Aplicações Diretas - Outras Despesas Correntes"},
        {"201", "3.3.90.14.00", "Diárias - Civil"},
        {"201", "3.3.90.30.00", "Material de Consumo"},
        {"201", "3.3.90.36.00", "Outros Serviços de Terceiros - Pessoa Física"},
        {"201", "3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica"},
        {"201", "3.3.90.48.00", "Outros Auxílios Financeiros a Pessoas Físicas"},
        {"202", "4.4.90.00.00", "Aplicações Diretas - Investimentos"},
        {"202", "4.4.90.51.00", "Obras e Instalações"},
        {"202", "4.4.90.52.00", "Equipamentos e Material Permanente"},
        {"202", "4.5.90.66.00", "Concessão de Empréstimos e Financiamentos"},
        {"202", "4.6.90.71.00", "Principal da Dívida Contratual Resgatado"},
        {"203", "3.3.90.92.00", "Despesas de Exercícios Anteriores"},
        {"203", "3.3.90.93.00", "Indenizações e Restituições"},
        {"207", "3.2.90.21.00", "Juros sobre a Dívida por Contrato - Crédito Adicional"},
        {"207", "3.3.90.30.00", "Material de Consumo - Crédito Adicional"},
        {"207", "3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica - Crédito Adicional"},
        {"207", "4.4.90.51.00", "Obras e Instalações - Crédito Adicional"},
        {"207", "4.6.90.71.00", "Principal da Dívida Contratual Resgatado - Crédito Adicional"},
        {"208", "3.1.91.13.00", "Obrigações Patronais - Intraorçamentárias"},
        {"208", "3.3.91.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica - Intraorçamentárias"},
        {"209", "4.4.91.51.00", "Obras e Instalações - Intraorçamentárias"},
        {"209", "4.6.91.71.00", "Principal da Dívida Contratual Resgatado - Intraorçamentárias"},
        // unpaid commitments of earlier years
        {"06", "1000000", "Restos a Pagar da Educação - Processados"},
        {"06", "2000000", "Restos a Pagar da Educação - Não Processados"},
        {"07", "1000000", "Restos a Pagar da Saúde - Processados"},
        {"07", "2000000", "Restos a Pagar da Saúde - Não Processados"},
        {"15", "1000000", "Restos a Pagar de Convênios"},
        {"16", "1000000", "Demais Restos a Pagar"},
    };
    // The six kinds follow the chart's own headings for the first two digits of a category: "3.1",
    // "3.2" and "3.3" for the current ones, then "4.4", "4.5" and "4.6" for the capital ones.
    // Index g - 1 picks the name.
    static const char *const kinds[] = {"Pessoal e Encargos Sociais", "Juros e Encargos da Dívida", "Outras Despesas Correntes",
                                        "Investimentos", "Inversões Financeiras", "Amortização da Dívida"};
    // Each g produces six accounts, three per group, with d in the place where
    // unpaidCommitmentCodes puts the category's third character. For g = 3, group 01 gets
    // "1100300", "1200300" and "2300000", and group 10 gets "6100300", "6200300" and "7300000".
    for (int g = 1; g <= 6; ++g) {
        const QString kind = QString::fromUtf8(kinds[g - 1]);
        const QString d = QString::number(g);
        a.push_back({"01", "1100" + d + "00", "Administração Direta - " + kind});
        a.push_back({"01", "1200" + d + "00", "Administração Indireta - " + kind});
        a.push_back({"01", "2" + d + "00000", "Poder Legislativo e Fundações - " + kind});
        a.push_back({"10", "6100" + d + "00", "Intraorçamentários - Administração Direta - " + kind});
        a.push_back({"10", "6200" + d + "00", "Intraorçamentários - Administração Indireta - " + kind});
        a.push_back({"10", "7" + d + "00000", "Intraorçamentários - Poder Legislativo e Fundações - " + kind});
    }
    return a;
}

// Built on its first call through buildChartAccounts; the language initialises a function-local
// static once, even when first calls overlap.
const std::vector<ChartAccount> &chartAccounts()
{
    static const std::vector<ChartAccount> accounts = buildChartAccounts();
    return accounts;
}

// Returns a copy of the matching accounts in chart order, or an empty vector for a group with
// none. Each call scans the whole chart.
std::vector<ChartAccount> chartAccountsOf(const QString &group)
{
    std::vector<ChartAccount> result;
    for (const ChartAccount &a : chartAccounts())
        if (a.group == group)
            result.push_back(a);
    return result;
}

// Returns the first match. A missing pair throws Error naming both group and number, which
// expenseCourtCodes relies on to reject a category with no account in its group.
QString chartDescription(const QString &group, const QString &number)
{
    for (const ChartAccount &a : chartAccounts())
        if (a.group == group && a.number == number)
            return a.description;
    throw Error(QStringLiteral("Conta %1/%2 ausente do plano de demonstração").arg(group, number));
}

// ---------------------------------------------------------------- entities

QString townName()
{
    return QStringLiteral("IPÊ DOURADO");
}

// The entity list is a fixed static; count chooses how many of its real entities follow the
// consolidated entry 0.
std::vector<EntityInfo> entities(int count)
{
    // The character in each entry is one of the letters that organs() opens with and that
    // revenueKinds() lists. Entry 0 has a null QChar, so no organ and no revenue kind carries it.
    static const std::vector<EntityInfo> all = {
        {0, "MUNICÍPIO DE IPÊ DOURADO - CONSOLIDADO", "D", "0", QChar(), "02", "18.374.652/0001-51"},
        {1, "PREFEITURA MUNICIPAL DE IPÊ DOURADO", "D", "1", 'P', "02", "18.374.652/0002-32"},
        {2, "CÂMARA MUNICIPAL DE IPÊ DOURADO", "D", "2", 'C', "01", "18.374.652/0003-13"},
        {3, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES DE IPÊ DOURADO", "I", "1", 'R', "02", "18.374.652/0004-02"},
        {4, "FUNDAÇÃO CULTURAL JOÃO DAS NEVES", "I", "2", 'F', "02", "18.374.652/0005-85"},
        {5, "FUNDO MUNICIPAL DE SAÚDE", "D", "1", 'S', "02", "18.374.652/0006-66"},
        {6, "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO - SAAE", "I", "3", 'A', "02", "18.374.652/0007-47"},
        {7, "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL", "D", "1", 'W', "02", "18.374.652/0008-28"},
        {8, "AUTARQUIA MUNICIPAL DE TRÂNSITO E TRANSPORTES", "I", "1", 'T', "02", "18.374.652/0009-09"},
        {9, "COMPANHIA MUNICIPAL DE URBANIZAÇÃO - COMURB", "I", "3", 'U', "02", "18.374.652/0010-42"},
        {10, "FUNDO MUNICIPAL DE EDUCAÇÃO", "D", "1", 'E', "02", "18.374.652/0011-23"},
    };
    // count is clamped to 1..10, one less than the list size, and the copy takes n + 1 entries.
    // Entry 0 always comes first and at least one other follows: count 0 gives entries 0 and 1,
    // count 3 gives entries 0 to 3, and count 50 gives all eleven.
    const int n = qBound(1, count, int(all.size()) - 1);
    return std::vector<EntityInfo>(all.begin(), all.begin() + n + 1);
}

// Each organ carries an entity letter, a code and the expense-area keys it spends through. Every
// key listed appears in expenseAreas(), so expenseArea() finds each one. Some areas, such as ADM
// and TRANSP, serve several organs.
const std::vector<Organ> &organs()
{
    static const std::vector<Organ> list = {
        {'P', "002", "Gabinete do Prefeito", {"ADM"}},
        {'P', "003", "Secretaria de Administração e Finanças", {"ADM", "FIN", "DEBT", "ENC"}},
        {'P', "004", "Secretaria de Saúde", {"SAUDE_AB", "SAUDE_HOSP", "SAUDE_VIG"}},
        {'P', "005", "Secretaria de Educação", {"EDU_FUND", "EDU_INF", "EDU_EJA"}},
        {'P', "006", "Secretaria de Obras e Urbanismo", {"URB_INFRA", "URB_SERV", "TRANSP"}},
        {'P', "007", "Secretaria de Assistência Social", {"ASSIST"}},
        {'P', "008", "Secretaria de Desenvolvimento Econômico", {"AGRI", "INDUS", "COMER"}},
        {'P', "009", "Secretaria de Esportes e Lazer", {"DESP"}},
        {'C', "001", "Câmara Municipal", {"LEG"}},
        {'R', "010", "Instituto de Previdência", {"PREV", "ADM"}},
        {'F', "011", "Fundação Cultural", {"CULT", "ADM"}},
        {'S', "012", "Fundo Municipal de Saúde", {"SAUDE_AB", "SAUDE_HOSP"}},
        {'A', "013", "Serviço Autônomo de Água e Esgoto", {"SANE", "ADM"}},
        {'W', "014", "Fundo Municipal de Assistência Social", {"ASSIST"}},
        {'T', "015", "Autarquia de Trânsito e Transportes", {"TRANSP", "ADM"}},
        {'U', "016", "Companhia de Urbanização", {"URB_INFRA"}},
        {'E', "017", "Fundo Municipal de Educação", {"EDU_FUND", "EDU_INF"}},
    };
    return list;
}

// ---------------------------------------------------------------- revenue

const std::vector<RevenueKind> &revenueKinds()
{
    // Every non-empty chart number in these rows, such as "1.1.12.02.00", has a matching account
    // in the chart above. So does every group and number pair, such as "105"/"6.00" or
    // "004"/"1.100". The letter strings are made only of entity letters from entities(). The
    // deduction rows carry negative amounts, and the two consignment rows carry zero with the
    // boolean set.
    static const std::vector<RevenueKind> kinds = {
        {"1112.02.00", "Imposto Predial e Territorial Urbano - IPTU", "ED", "P", "1.1.12.02.00", "105", "6.00", 4200000, false, 1},
        {"1112.04.31", "IRRF - Rendimentos do Trabalho", "ED", "P", "1.1.12.04.31", "105", "6.00", 1500000, false, 0},
        {"1112.04.34", "IRRF - Outros Rendimentos", "ED", "P", "1.1.12.04.34", "105", "7.00", 0, false, 0},
        {"1112.08.00", "Imposto sobre Transmissão de Bens Imóveis - ITBI", "ED", "P", "1.1.12.08.00", "105", "6.00", 900000, false, 0},
        {"1113.05.00", "Imposto sobre Serviços de Qualquer Natureza - ISSQN", "ED", "P", "1.1.13.05.00", "105", "6.00", 6500000, false, 0},
        {"1121.25.00", "Taxa de Licença para Funcionamento", "OR", "P", "1.1.21.25.00", "", "", 400000, false, 1},
        {"1311.11.00", "Aluguéis de Imóveis", "OR", "P", "", "", "", 80000, false, 0},
        {"1325.01.00", "Remuneração de Depósitos Bancários", "OR", "PCRS", "1.3.25.01.00", "", "", 600000, false, 0},
        {"1610.99.00", "Serviços Diversos", "OR", "FA", "1.6.10.99.00", "", "", 900000, false, 0},
        {"1721.01.02", "Cota-Parte do Fundo de Participação dos Municípios - FPM", "ED", "P", "1.7.21.01.02", "105", "6.00", 28000000, false, 0},
        {"1721.33.00", "Transferências do SUS - Atenção Básica", "SD", "PS", "1.7.21.33.00", "106", "1.10", 7000000, false, 0},
        {"1721.34.00", "Transferências do SUS - Vigilância em Saúde", "SD", "P", "1.7.21.34.00", "106", "3.00", 500000, false, 0},
        {"1722.01.01", "Cota-Parte do ICMS", "ED", "P", "1.7.22.01.01", "105", "6.00", 22000000, false, 0},
        {"1722.33.00", "Transferências do SUS - Estado", "SD", "PS", "1.7.22.33.00", "106", "1.20", 2500000, false, 0},
        {"1724.01.00", "Transferências do FUNDEB", "FU", "P", "1.7.24.01.00", "105", "6.00", 18000000, false, 0},
        {"1761.01.00", "Convênios da União para o SUS", "SD", "P", "1.7.61.01.00", "106", "1.10", 1200000, false, 0},
        {"1762.01.00", "Convênios do Estado para o SUS", "SD", "P", "1.7.62.01.00", "106", "1.20", 600000, false, 0},
        {"1763.01.00", "Convênios de Municípios para o SUS", "SD", "P", "1.7.63.01.00", "106", "1.30", 300000, false, 0},
        {"1931.11.00", "Receita da Dívida Ativa do IPTU", "OR", "P", "1.9.31.11.00", "004", "1.100", 900000, false, 1},
        {"1932.99.00", "Receita da Dívida Ativa Não Tributária", "OR", "P", "1.9.32.99.00", "004", "1.200", 200000, false, 0},
        {"1990.99.00", "Outras Receitas Correntes", "OR", "P", "", "", "", 100000, false, 0},
        {"1999.99.10", "Superávit Financeiro do Exercício Anterior", "OR", "PR", "1.9.99.99.10", "", "", 1500000, false, 2},
        {"2111.01.00", "Operações de Crédito Internas - Contratuais", "OR", "P", "2.1.11.01.00", "009", "1.10", 5000000, false, 2},
        {"2114.02.00", "Operação de Crédito - Programas de Saúde", "SD", "P", "2.1.14.02.00", "106", "2.00", 1500000, false, 2},
        {"2115.00.00", "Operações de Crédito - Refinanciamento da Dívida", "OR", "P", "2.1.15.00.00", "009", "1.30", 2000000, false, 2},
        {"2121.02.00", "Operações de Crédito Externas - Contratuais", "OR", "P", "2.1.21.02.00", "009", "2.10", 3000000, false, 2},
        {"2210.00.00", "Alienação de Bens Móveis", "OR", "PA", "2.2.10.00.00", "", "", 300000, false, 2},
        {"2421.01.00", "Convênios da União para o SUS - Capital", "SD", "P", "2.4.21.01.00", "106", "1.10", 2000000, false, 2},
        {"2422.01.00", "Convênios do Estado para o SUS - Capital", "SD", "P", "2.4.22.01.00", "106", "1.20", 800000, false, 2},
        {"2471.01.00", "Convênios da União - Outros", "SD", "P", "2.4.71.01.00", "106", "1.10", 500000, false, 2},
        {"7210.29.01", "Contribuição Patronal - Servidor Ativo Civil", "OR", "R", "7.2.10.29.01", "", "", 6000000, false, 0},
        {"7210.29.02", "Contribuição Patronal - Cobertura de Déficit Atuarial", "OR", "R", "7.2.10.29.02", "", "", 2000000, false, 0},
        {"1210.29.00", "Contribuição do Servidor Ativo para o RPPS", "OR", "R", "1.2.10.29.00", "", "", 4000000, false, 0},
        {"7990.00.00", "Outras Receitas Intraorçamentárias", "OR", "F", "7.9.90.00.00", "", "", 200000, false, 0},
        {"9112.02.00", "Dedução - Restituições do IPTU", "RD", "P", "9.1.12.02.00", "", "", -50000, false, 1},
        {"9172.10.11", "Dedução para o FUNDEB - FPM", "RD", "P", "9.1.72.10.11", "", "", -5600000, false, 0},
        {"9172.20.11", "Dedução para o FUNDEB - ICMS", "RD", "P", "9.1.72.20.11", "", "", -4400000, false, 0},
        {"9001.01.00", "Consignações - INSS", "EO", "PCRFSAWTUE", "", "", "", 0, true, 0},
        {"9001.02.00", "Consignações - Imposto de Renda Retido", "EO", "PC", "", "", "", 0, true, 0},
    };
    return kinds;
}

// ---------------------------------------------------------------- expense

const std::vector<ExpenseArea> &expenseAreas()
{
    // Each area has a key, then a function, a subfunction and a programme code that all appear in
    // the lists below, and the economic categories it spends on. Every category listed is in
    // catecs(), and each maps through expenseAccountGroup to an account of the chart. The account
    // check in expenseCourtCodes therefore passes for them when the appropriation is not zero.
    static const std::vector<ExpenseArea> areas = {
        {"ADM", "04", "122", "0002", "2001", "Manutenção dos Serviços Administrativos", "OR",
         {"3.1.90.11.00", "3.1.90.13.00", "3.1.91.13.00", "3.3.90.30.00", "3.3.90.36.00", "3.3.90.39.00", "3.3.91.39.00", "4.4.90.52.00"}},
        {"FIN", "04", "123", "0003", "2002", "Gestão Financeira e Tributária", "OR", {"3.1.90.11.00", "3.3.90.39.00", "3.3.90.93.00"}},
        {"DEBT", "28", "843", "0090", "0001", "Serviço da Dívida Pública Interna", "OR", {"3.2.90.21.00", "4.6.90.71.00", "4.6.91.71.00"}},
        {"ENC", "28", "846", "0099", "0002", "Outros Encargos Especiais", "OR", {"3.3.90.92.00", "3.3.90.93.00"}},
        {"SAUDE_AB", "10", "301", "0010", "2010", "Atenção Básica à Saúde", "SD",
         {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.30.00", "3.3.90.39.00", "4.4.90.52.00"}},
        {"SAUDE_HOSP", "10", "302", "0011", "2011", "Assistência Hospitalar e Ambulatorial", "SD",
         {"3.3.50.43.00", "3.3.90.39.00", "3.2.90.21.00", "4.4.90.51.00", "4.5.90.66.00", "4.6.90.71.00"}},
        {"SAUDE_VIG", "10", "305", "0012", "2012", "Vigilância Epidemiológica", "SD", {"3.1.90.01.00", "3.1.90.03.00", "3.3.90.30.00"}},
        {"EDU_FUND", "12", "361", "0020", "2020", "Manutenção do Ensino Fundamental", "EF",
         {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.30.00", "3.3.90.39.00", "4.4.90.51.00", "4.4.90.52.00"}},
        {"EDU_INF", "12", "365", "0021", "2021", "Manutenção da Educação Infantil", "EI", {"3.1.90.11.00", "3.3.90.30.00", "4.4.90.51.00"}},
        {"EDU_EJA", "12", "366", "0022", "2022", "Educação de Jovens e Adultos", "QE", {"3.3.90.30.00", "3.3.90.39.00"}},
        {"URB_INFRA", "15", "451", "0030", "1030", "Pavimentação e Drenagem Urbana", "OR", {"4.4.90.51.00", "3.3.90.39.00"}},
        {"URB_SERV", "15", "452", "0031", "2031", "Limpeza Pública e Iluminação", "OR", {"3.3.90.39.00", "3.3.90.30.00", "3.1.90.11.00"}},
        {"TRANSP", "26", "782", "0032", "1032", "Conservação de Estradas Vicinais", "OR", {"4.4.90.51.00", "3.3.90.30.00"}},
        {"ASSIST", "08", "244", "0040", "2040", "Proteção Social Básica", "OR", {"3.3.90.48.00", "3.3.50.43.00", "3.3.90.39.00"}},
        {"AGRI", "20", "606", "0050", "2050", "Apoio ao Produtor Rural", "OR", {"3.3.90.30.00", "3.3.90.48.00"}},
        {"INDUS", "22", "661", "0051", "2051", "Incentivo à Instalação de Indústrias", "OR", {"3.3.90.48.00", "3.3.90.39.00"}},
        {"COMER", "23", "691", "0052", "2052", "Incentivo ao Comércio Local", "OR", {"3.3.90.48.00"}},
        {"DESP", "27", "812", "0060", "2060", "Desporto Comunitário", "OR", {"3.3.90.39.00", "4.4.90.51.00"}},
        {"LEG", "01", "031", "0001", "2000", "Manutenção da Câmara Municipal", "OR",
         {"3.1.90.11.00", "3.1.90.13.00", "3.1.91.13.00", "3.3.90.30.00", "3.3.90.36.00", "3.3.90.39.00", "4.4.90.52.00"}},
        {"PREV", "09", "272", "0080", "2080", "Pagamento de Aposentadorias e Pensões", "OR", {"3.1.90.01.00", "3.1.90.03.00", "3.3.90.39.00"}},
        {"CULT", "13", "392", "0070", "2070", "Difusão Cultural", "OR", {"3.1.90.11.00", "3.3.90.39.00", "3.3.50.43.00"}},
        {"SANE", "17", "512", "0033", "2033", "Abastecimento de Água e Esgotamento Sanitário", "OR",
         {"3.1.90.11.00", "3.3.90.30.00", "3.3.90.39.00", "4.4.90.51.00"}},
    };
    return areas;
}

// Linear search by key. The returned reference points into the static list and stays valid for the
// program's life; an unknown key throws Error.
const ExpenseArea &expenseArea(const QString &key)
{
    for (const ExpenseArea &a : expenseAreas())
        if (a.key == key)
            return a;
    throw Error(QStringLiteral("Área de despesa desconhecida: %1").arg(key));
}

// Economic categories with their names, read by catecName; every category an expense area lists is
// here.
const std::vector<Catec> &catecs()
{
    static const std::vector<Catec> list = {
        {"3.1.90.01.00", "Aposentadorias e Reformas"},
        {"3.1.90.03.00", "Pensões"},
        {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil"},
        {"3.1.90.13.00", "Obrigações Patronais"},
        {"3.1.91.13.00", "Obrigações Patronais - Intraorçamentárias"},
        {"3.2.90.21.00", "Juros sobre a Dívida por Contrato"},
        {"3.3.50.43.00", "Subvenções Sociais"},
        {"3.3.90.14.00", "Diárias - Civil"},
        {"3.3.90.30.00", "Material de Consumo"},
        {"3.3.90.33.00", "Passagens e Despesas com Locomoção"},
        {"3.3.90.36.00", "Outros Serviços de Terceiros - Pessoa Física"},
        {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica"},
        {"3.3.90.48.00", "Outros Auxílios Financeiros a Pessoas Físicas"},
        {"3.3.90.92.00", "Despesas de Exercícios Anteriores"},
        {"3.3.90.93.00", "Indenizações e Restituições"},
        {"3.3.91.39.00", "Outros Serviços de Terceiros - PJ - Intraorçamentárias"},
        {"4.4.90.51.00", "Obras e Instalações"},
        {"4.4.90.52.00", "Equipamentos e Material Permanente"},
        {"4.4.91.51.00", "Obras e Instalações - Intraorçamentárias"},
        {"4.5.90.66.00", "Concessão de Empréstimos e Financiamentos"},
        {"4.6.90.71.00", "Principal da Dívida Contratual Resgatado"},
        {"4.6.91.71.00", "Principal da Dívida Contratual - Intraorçamentárias"},
    };
    return list;
}

// Linear search returning the first match; an unknown code throws Error naming it.
QString catecName(const QString &code)
{
    for (const Catec &c : catecs())
        if (c.code == code)
            return c.name;
    throw Error(QStringLiteral("Categoria econômica desconhecida: %1").arg(code));
}

// Two-digit function codes; every function code of the expense areas is listed here.
const std::vector<NamedCode> &functions()
{
    static const std::vector<NamedCode> list = {
        {"01", "Legislativa"}, {"04", "Administração"}, {"08", "Assistência Social"}, {"09", "Previdência Social"},
        {"10", "Saúde"}, {"12", "Educação"}, {"13", "Cultura"}, {"15", "Urbanismo"}, {"17", "Saneamento"},
        {"20", "Agricultura"}, {"22", "Indústria"}, {"23", "Comércio e Serviços"}, {"26", "Transporte"},
        {"27", "Desporto e Lazer"}, {"28", "Encargos Especiais"},
    };
    return list;
}

// Three-digit subfunction codes; every subfunction of the expense areas is listed here.
const std::vector<NamedCode> &subfunctions()
{
    static const std::vector<NamedCode> list = {
        {"031", "Ação Legislativa"}, {"122", "Administração Geral"}, {"123", "Administração Financeira"},
        {"244", "Assistência Comunitária"}, {"272", "Previdência do Regime Estatutário"}, {"301", "Atenção Básica"},
        {"302", "Assistência Hospitalar e Ambulatorial"}, {"305", "Vigilância Epidemiológica"},
        {"361", "Ensino Fundamental"}, {"365", "Educação Infantil"}, {"366", "Educação de Jovens e Adultos"},
        {"392", "Difusão Cultural"}, {"451", "Infraestrutura Urbana"}, {"452", "Serviços Urbanos"},
        {"512", "Saneamento Básico Urbano"}, {"606", "Extensão Rural"}, {"661", "Promoção Industrial"},
        {"691", "Promoção Comercial"}, {"782", "Transporte Rodoviário"}, {"812", "Desporto Comunitário"},
        {"843", "Serviço da Dívida Interna"}, {"846", "Outros Encargos Especiais"},
    };
    return list;
}

// Four-digit programme codes; every programme of the expense areas is listed here.
const std::vector<NamedCode> &programmes()
{
    static const std::vector<NamedCode> list = {
        {"0001", "Ação Legislativa"}, {"0002", "Gestão Administrativa"}, {"0003", "Gestão Fiscal"},
        {"0010", "Saúde para Todos"}, {"0011", "Rede Hospitalar"}, {"0012", "Vigilância em Saúde"},
        {"0020", "Escola de Qualidade"}, {"0021", "Primeira Infância"}, {"0022", "Educação ao Longo da Vida"},
        {"0030", "Cidade Pavimentada"}, {"0031", "Cidade Limpa"}, {"0032", "Estradas do Campo"},
        {"0033", "Água para Todos"}, {"0040", "Assistência à Família"}, {"0050", "Campo Produtivo"},
        {"0051", "Polo Industrial"}, {"0052", "Comércio Forte"}, {"0060", "Esporte na Comunidade"},
        {"0070", "Cultura Viva"}, {"0080", "Previdência Municipal"}, {"0090", "Gestão da Dívida Pública"},
        {"0099", "Operações Especiais"},
    };
    return list;
}

// Picks the chart group a category's account lives in. The zero-appropriation case wins over all
// others, and the intra-budget modality is tested before elements 92 and 93. As a result,
// "3.3.90.93.00" gives 203, "4.4.90.51.00" gives 202 and "3.1.90.11.00" gives 201.
QString expenseAccountGroup(const QString &catec, bool zeroAppropriation)
{
    // Any category goes to 207 here, whether or not 207 holds that number; the account check in
    // expenseCourtCodes then throws for a number 207 lacks.
    if (zeroAppropriation)
        return QStringLiteral("207");
    // The modality is characters 4 and 5, and the element is characters 7 and 8. So "3.3.91.39.00"
    // has modality "91" and element "39", and goes to 208 because it starts with "3".
    const QString modality = catec.mid(4, 2);
    const QString element = catec.mid(7, 2);
    if (modality == QLatin1String("91"))
        return catec.startsWith(QLatin1Char('3')) ? QStringLiteral("208") : QStringLiteral("209");
    if (element == QLatin1String("92") || element == QLatin1String("93"))
        return QStringLiteral("203");
    return catec.startsWith(QLatin1Char('3')) ? QStringLiteral("201") : QStringLiteral("202");
}

// True only for the five numbers listed under group 207, each compared in full: "3.3.90.30.00"
// qualifies, "3.3.90.36.00" does not.
bool mayOpenByCredit(const QString &catec)
{
    for (const ChartAccount &a : chartAccounts())
        if (a.group == QLatin1String("207") && a.number == catec)
            return true;
    return false;
}

// Health lines by the expense classification's health rules; education lines by subfunction and
// category; debt lines by their economic code; tax incentives by area.
CourtCodes expenseCourtCodes(const ExpenseArea &area, const QString &catec, bool zeroAppropriation, int replica)
{
    // balcoOrb always echoes the category. grupoOrb and codOrb are set only for the health and
    // education functions and the DEBT, INDUS and COMER areas; otherwise they keep the values
    // CourtCodes is constructed with.
    CourtCodes codes;
    codes.balcoOrb = catec;
    (void)chartDescription(expenseAccountGroup(catec, zeroAppropriation), catec); // the account must exist
    const QString first3 = catec.left(3);
    const QString first9 = catec.left(9);
    // The function code is tested before the area key, so an area in function 10 or 12 never
    // reaches the key branches. Within health, the exact elements come first and the prefixes
    // after: "3.1.90.13.00" matches none of the three and falls to "1.20", "3.2.90.21.00" gives
    // "1.30", and "4.6.90.71.00" ends in "2.30".
    if (area.funcao == QLatin1String("10")) {
        codes.grupoOrb = QStringLiteral("206");
        if (first9 == QLatin1String("3.1.90.11"))
            codes.codOrb = QStringLiteral("1.11");
        else if (first9 == QLatin1String("3.1.90.01"))
            codes.codOrb = QStringLiteral("1.12");
        else if (first9 == QLatin1String("3.1.90.03"))
            codes.codOrb = QStringLiteral("1.13");
        else if (first3 == QLatin1String("3.2"))
            codes.codOrb = QStringLiteral("1.30");
        else if (catec.startsWith(QLatin1Char('3')))
            codes.codOrb = QStringLiteral("1.20");
        else if (first3 == QLatin1String("4.4"))
            codes.codOrb = QStringLiteral("2.10");
        else if (first3 == QLatin1String("4.5"))
            codes.codOrb = QStringLiteral("2.20");
        else
            codes.codOrb = QStringLiteral("2.30");
    } else if (area.funcao == QLatin1String("12")) {
        codes.grupoOrb = QStringLiteral("205");
        // Subfunction 361 gives level 1 and 365 level 2. Any other, such as 366, puts every
        // category under "3.00". With a level, personnel ("3.1") ends in .10, other current
        // categories in .20 and capital ones in .30, so "4.4.90.51.00" in subfunction 365 gives
        // "2.30".
        const QString level = area.subfuncao == QLatin1String("361") ? QStringLiteral("1")
                              : area.subfuncao == QLatin1String("365") ? QStringLiteral("2")
                                                                         : QString();
        if (level.isEmpty())
            codes.codOrb = QStringLiteral("3.00");
        else if (first3 == QLatin1String("3.1"))
            codes.codOrb = level + QStringLiteral(".10");
        else if (catec.startsWith(QLatin1Char('3')))
            codes.codOrb = level + QStringLiteral(".20");
        else
            codes.codOrb = level + QStringLiteral(".30");
    } else if (area.key == QLatin1String("DEBT")) {
        codes.grupoOrb = QStringLiteral("009");
        // Even replicas take the "1" codes and odd ones the "2" codes, so successive replicas of
        // the same debt line alternate. Interest ("3.2") ends in .10, modality 91 in .30 and the
        // rest in .20. Replica 0 with "4.6.90.71.00" gives "1.20"; replica 1 with "4.6.91.71.00"
        // gives "2.30".
        const QString external = replica % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2");
        if (first3 == QLatin1String("3.2"))
            codes.codOrb = external + QStringLiteral(".10");
        else if (catec.mid(4, 2) == QLatin1String("91"))
            codes.codOrb = external + QStringLiteral(".30");
        else
            codes.codOrb = external + QStringLiteral(".20");
    } else if (area.key == QLatin1String("INDUS")) {
        // Each incentive area maps every category to one fixed account of group 008: INDUS to
        // "1.10" and COMER to "1.20".
        codes.grupoOrb = QStringLiteral("008");
        codes.codOrb = QStringLiteral("1.10");
    } else if (area.key == QLatin1String("COMER")) {
        codes.grupoOrb = QStringLiteral("008");
        codes.codOrb = QStringLiteral("1.20");
    }
    return codes;
}

// The group is 10 for modality 91 and 01 otherwise, in both branches. entityTipo "2" takes the
// code starting with "2" or "7" and ignores entityAdm, so "3.3.90.39.00" gives "2300000". Any
// other type builds the code from entityAdm: "D" takes the heads 1100 or 6100, and every other
// value takes 1200 or 6200. Adm "I" with "4.4.90.51.00" gives "1200400". For kind digits 1 to 6,
// the result is one of the accounts generated in buildChartAccounts.
CourtCodes unpaidCommitmentCodes(const QString &catec, const QString &entityTipo, const QString &entityAdm)
{
    CourtCodes codes;
    // The third character is the kind digit: "3" in "3.3.90.39.00", "4" in "4.4.90.51.00".
    const QString digit = catec.mid(2, 1);
    const bool intra = catec.mid(4, 2) == QLatin1String("91");
    if (entityTipo == QLatin1String("2")) {
        codes.grupoOrb = intra ? QStringLiteral("10") : QStringLiteral("01");
        codes.codOrb = (intra ? QStringLiteral("7") : QStringLiteral("2")) + digit + QStringLiteral("00000");
    } else {
        codes.grupoOrb = intra ? QStringLiteral("10") : QStringLiteral("01");
        const QString head = intra ? (entityAdm == QLatin1String("D") ? QStringLiteral("6100") : QStringLiteral("6200"))
                                   : (entityAdm == QLatin1String("D") ? QStringLiteral("1100") : QStringLiteral("1200"));
        codes.codOrb = head + digit + QStringLiteral("00");
    }
    return codes;
}

// A fixed list of seven codes, built once and returned by reference; none of them is a number of
// the chart above.
const QStringList &debtLedgerAccounts()
{
    static const QStringList accounts = {"341101", "342401", "342101", "342102", "342103", "342199", "342201"};
    return accounts;
}

} // namespace orbqz::demo
