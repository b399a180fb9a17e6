/*
 * Seeds the reference lists for bank payments: banks with a barcode type and its field layout,
 * payment modalities, purposes and complements for some of the banks, and social-security codes.
 * The data sits in constant tables, and ensureModalidadeReferenceData walks them in order, passing
 * each row to insereSeFalta, which inserts only what is absent. Repeated runs therefore leave
 * stored rows as they are. Barcode types and layout fields get their keys by counting, so the
 * order of those tables is part of the data.
 */
#include "hostdb/DemoModalidades.h"

#include "db/Connection.h"

namespace korva::hostdb {

namespace {

using db::Connection;
using db::Params;

// Inserts one row unless the condition in chave already finds one: DUAL supplies a single row, and
// NOT EXISTS drops it when there is a match. A stored row is never updated, so a text changed in
// the lists below reaches only databases that lack the row. Binds are named, so :B may serve both
// the values and the condition.
void insereSeFalta(Connection& c, const char* tabela, const char* colunas, const char* valores, const char* chave,
                   const Params& p) {
    c.execute(std::string("INSERT INTO ") + tabela + " (" + colunas + ") SELECT " + valores +
                  " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM " + tabela + " WHERE " + chave + ")",
              p);
}

struct Banco {
    int codigo;
    const char* nome;
    const char* leiaute;
};

// Position matters: the first bank gets barcode type 1, the second type 2, and so on. Append new
// banks at the end; one put in the middle would shift the numbers of those after it onto keys that
// existing databases already hold.
const Banco kBancos[] = {
    {1, "Banco do Brasil S.A.", "CNAB 240"},
    {33, "Banco Santander (Brasil) S.A.", "CNAB 240"},
    {41, "Banrisul", "CNAB 240"},
    {104, "Caixa Econômica Federal", "CNAB 240"},
    {237, "Banco Bradesco S.A.", "CNAB 240"},
    {341, "Itaú Unibanco S.A.", "CNAB 240"},
    {356, "Banco Real S.A.", "CNAB 240"},
    {399, "HSBC Bank Brasil S.A.", "CNAB 240"},
    {409, "Unibanco", "CNAB 240"},
    {422, "Banco Safra S.A.", "CNAB 240"},
    {637, "Banco Sofisa S.A.", "CNAB 240"},
    {745, "Banco Citibank S.A.", "CNAB 240"},
    {756, "Sicoob", "CNAB 240"},
};

// The FEBRABAN slip barcode: bank, currency, due-date factor, amount, free field.
struct CampoLeiaute {
    // posicao counts from 1. tipo 0 describes the 44-digit barcode and tipo 1 the 47-digit typed
    // line of the same slip.
    int tipo, ordem, posicao, tamanho;
    const char* campo;
    const char* descricao;
};
// The fields of tipo 0 follow without gaps: the free field starts at 20 and its 25 digits end at
// 44. In tipo 1 the free field is cut into 5, 10 and 10 digits at 5, 11 and 22. Positions 10, 21
// and 32 are left out, as the typed line keeps the check digits of its blocks there. Adding or
// removing an entry shifts the layout keys of all later banks.
const CampoLeiaute kLeiautePadrao[] = {
    {0, 1, 1, 3, "CODIGO_BANCO", "Banco"},          {0, 2, 4, 1, "MOEDA", "Moeda"},
    {0, 3, 5, 1, "DIGITO_CODIGO_BARRA", "Dígito"},  {0, 4, 6, 4, "FATOR_VENCIMENTO", "Fator de vencimento"},
    {0, 5, 10, 10, "VALOR_DOCUMENTO", "Valor"},     {0, 6, 20, 25, "CAMPO_LIVRE", "Campo livre"},
    {1, 1, 1, 3, "CODIGO_BANCO", "Banco"},          {1, 2, 4, 1, "MOEDA", "Moeda"},
    {1, 3, 33, 1, "DIGITO_CODIGO_BARRA", "Dígito"}, {1, 4, 34, 4, "FATOR_VENCIMENTO", "Fator de vencimento"},
    {1, 5, 38, 10, "VALOR_DOCUMENTO", "Valor"},     {1, 6, 5, 5, "CAMPO_LIVRE", "Campo livre"},
    {1, 7, 11, 10, "CAMPO_LIVRE", "Campo livre"},   {1, 8, 22, 10, "CAMPO_LIVRE", "Campo livre"},
};

// The code is text because leading zeros and letters count, as in "01" and "CC".
struct Item {
    int banco;
    const char* codigo;
    const char* descricao;
};

// Bank and code together form the key, so "01" may appear under several banks. If a pair were
// listed twice, the first entry would win.
const Item kModalidades[] = {
    {41, "01", "Crédito em Conta Corrente"},
    {41, "03", "DOC/TED"},
    {41, "10", "OP à Disposição"},
    {41, "11", "Pagamento de Contas e Tributos com Código de Barras"},
    {41, "16", "Tributo - DARF Normal"},
    {41, "17", "Tributo - GPS (Guia da Previdência Social)"},
    {41, "18", "Tributo - DARF Simples"},
    {41, "30", "Liquidação de Títulos do Próprio Banco"},
    {41, "31", "Pagamento de Títulos de Outros Bancos"},
    {41, "41", "TED - Outra Titularidade"},
    {41, "43", "TED - Mesma Titularidade"},
    {41, "45", "Transferências via PIX"},
    {422, "CC", "Crédito em Conta Corrente"},
    {422, "DOC", "DOC"},
    {422, "TED", "TED"},
    {422, "CHQ", "Cheque Administrativo"},
    {422, "CAB", "Liquidação de Cobrança Safra"},
    {422, "COB", "Liquidação de Cobrança Outros Bancos"},
    {637, "01", "Crédito em Conta Corrente"},
    {637, "03", "DOC/TED"},
    {637, "05", "Crédito em Conta Poupança"},
    {637, "11", "Pagamento de Contas e Tributos com Código de Barras"},
    {637, "16", "Tributo - DARF Normal"},
    {637, "30", "Liquidação de Títulos do Próprio Banco"},
    {637, "31", "Pagamento de Títulos de Outros Bancos"},
    {637, "41", "TED - Outra Titularidade"},
    {637, "45", "PIX Transferência"},
    {637, "47", "PIX QR-CODE"},
    {756, "01", "Crédito em Conta Corrente"},
    {756, "03", "DOC/TED"},
    {756, "05", "Crédito em Conta Poupança"},
    {756, "11", "Pagamento de Contas e Tributos com Código de Barras"},
    {756, "16", "Tributo - DARF Normal"},
    {756, "17", "Tributo - GPS (Guia da Previdência Social)"},
    {756, "30", "Liquidação de Títulos do Próprio Banco"},
    {756, "31", "Pagamento de Títulos de Outros Bancos"},
    {756, "41", "TED - Outra Titularidade"},
};

// Codes are stored exactly as written here, so "3" and "03" would be two different purposes.
const Item kFinalidades[] = {
    {41, "20", "Pagamento a Fornecedores"},  {41, "3", "Pagamento de Duplicatas/Títulos"},
    {41, "98", "Pagamentos Diversos"},       {422, "20", "Pagamento a Fornecedores"},
    {637, "01", "Crédito em Conta"},         {637, "20", "Pagamento a Fornecedores"},
    {756, "20", "Pagamento a Fornecedores"}, {756, "3", "Pagamento de Duplicatas/Títulos"},
};

// Bank 422 has no entry in this list or the next.
const Item kComplementos[] = {
    {41, "01", "Crédito em Conta"}, {637, "01", "Crédito em Conta"}, {756, "01", "Crédito em Conta"}};
const Item kFinalidadesTed[] = {{41, "5", "Pagamento a Fornecedores"},
                                {637, "5", "Pagamento a Fornecedores"},
                                {756, "5", "Pagamento a Fornecedores"}};

struct Inss {
    int codigo;
    const char* descricao;
};
// Rows are recognised by the code, not by the number that follows from their place in the list.
const Inss kInss[] = {
    {1007, "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {2003, "Empresas Optantes pelo Simples CNPJ"},
    {2100, "Empresas em Geral CNPJ"},
    {2208, "Empresas em Geral CEI"},
};

}  // namespace

// Each bank goes in before its barcode type, and the type before its layout fields, because the
// later rows carry the key of the earlier ones.
void ensureModalidadeReferenceData(Connection& c) {
    int tipo = 1;
    // Runs on across all banks and does not restart. With 14 fields per bank, the third bank has
    // type 3 and layout keys 29 to 42.
    int layout = 1;
    for (const auto& b : kBancos) {
        insereSeFalta(c, "KORVA_FIN.BANCO", "CODIGO_BANCO, NOME, LEIAUTE_PAGFOR", ":B, :N, :L", "CODIGO_BANCO = :B",
                      {{"B", b.codigo}, {"N", b.nome}, {"L", b.leiaute}});
        // Only the type number decides whether the row exists; the bank stored with it is not
        // compared.
        insereSeFalta(c, "KORVA_FIN.TIPO_CODBAR", "ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO",
                      ":T, :B, 'Boleto padrão FEBRABAN', 1", "ID_TIPO_CODBAR = :T", {{"T", tipo}, {"B", b.codigo}});
        // layout++ advances even when the row is already there, so each field meets the same key
        // on every run.
        for (const auto& l : kLeiautePadrao)
            insereSeFalta(c, "KORVA_FIN.CONFIG_BOLETO",
                          "ID_CONFIG_BOLETO, ID_TIPO_CODBAR, TIPO, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO",
                          ":I, :T, :K, :O, :C, :P, :S, :D", "ID_CONFIG_BOLETO = :I",
                          {{"I", layout++},
                           {"T", tipo},
                           {"K", l.tipo},
                           {"O", l.ordem},
                           {"C", l.campo},
                           {"P", l.posicao},
                           {"S", l.tamanho},
                           {"D", l.descricao}});
        ++tipo;
    }
    // These modalities are stored without a TIPO and with the observation flag set.
    for (const auto& m : kModalidades)
        insereSeFalta(c, "KORVA_FIN.MODALIDADE_PAGTO_BANCO",
                      "CODIGO_BANCO, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, TIPO, EVIAR_OBSERVACAO",
                      ":B, :C, :D, NULL, 1", "CODIGO_BANCO = :B AND MODALIDADE_PAGAMENTO = :C",
                      {{"B", m.banco}, {"C", m.codigo}, {"D", m.descricao}});
    for (const auto& f : kFinalidades)
        insereSeFalta(c, "KORVA_FIN.FINALIDADE_DOC_BANCO", "CODIGO_BANCO, FINALIDADE_DOC, DESCRICAO_FINALIDADE_DOC",
                      ":B, :C, :D", "CODIGO_BANCO = :B AND FINALIDADE_DOC = :C",
                      {{"B", f.banco}, {"C", f.codigo}, {"D", f.descricao}});
    for (const auto& f : kComplementos)
        insereSeFalta(c, "KORVA_FIN.COMP_TIPO_SERVICO_BANCO",
                      "CODIGO_BANCO, COMP_TIPO_SERVICO, DESCRICAO_COMP_TIPO_SERVICO", ":B, :C, :D",
                      "CODIGO_BANCO = :B AND COMP_TIPO_SERVICO = :C",
                      {{"B", f.banco}, {"C", f.codigo}, {"D", f.descricao}});
    for (const auto& f : kFinalidadesTed)
        insereSeFalta(c, "KORVA_FIN.FINALIDADE_TED_BANCO", "CODIGO_BANCO, FINALIDADE_TED, DESCRICAO_FINALIDADE_TED",
                      ":B, :C, :D", "CODIGO_BANCO = :B AND FINALIDADE_TED = :C",
                      {{"B", f.banco}, {"C", f.codigo}, {"D", f.descricao}});
    // Counts every entry, inserted or not, so a code keeps its number as long as its place in the
    // list stays the same.
    int id = 1;
    for (const auto& i : kInss)
        insereSeFalta(c, "KORVA_RH.PARAMETRO_PAGAMENTO_INSS", "ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO",
                      ":I, :C, :D", "CODIGO = :C", {{"I", id++}, {"C", i.codigo}, {"D", i.descricao}});
}

}  // namespace korva::hostdb
