/*
 * Adds an event history to titles payable 1 and 2, which must already exist, since the rows refer
 * to them by fixed number and the update of title 2 changes nothing if it is missing. Occurrence
 * types go in first because the occurrences name them by id. Title 2 gets the contact and the
 * rebate, title 1 the file, the payments and their cancellation record. Dates are counted back
 * from `hoje`.
 */
#include "hostdb/DemoEventosTitulos.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Value;

void fillDemoEventosTitulos(Connection& c, const DateTime& hoje) {
    // Each text is a whole VALUES row, so NULL can stand in it as a keyword. Ids 1 to 4 are what
    // `tipo` refers to below.
    for (const char* s :
         {"(1, 'Abatimento concedido', 'N', 'A', 'A', 1, 1)", "(2, 'Contato com o fornecedor', 'T', NULL, NULL, 0, 1)",
          "(3, 'Prorrogação de vencimento', 'D', 'V', 'A', 1, 1)", "(4, 'Documento conferido', 'T', NULL, NULL, 0, 0)"})
        c.execute(std::string("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, "
                              "TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO, COMPLEMENTO) "
                              "VALUES ") +
                  s);
    struct Ocorrencia {
        // `dias` is an offset from `hoje`; negative means past, so -4 is four days ago.
        int id, tipo, titulo, dias;
        const char* complemento;
        // An empty text is bound as a null value.
        const char* observacao;
    };
    const Ocorrencia ocorrencias[] = {
        {1, 2, 2, -4, "Telefone", "Fornecedor pediu o pagamento em duas vezes."},
        {2, 1, 2, -2, "230.45", "Abatimento pelo atraso na entrega."},
        {3, 4, 1, -1, ".", ""},
    };
    for (const auto& o : ocorrencias)
        c.execute(
            "INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
            "SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES (KORVA_FIN."
            "SQ_HISTORICO_OCORRENCIA.NEXTVAL, :T, :K, :D, 'ANA', :C, :O, :D)",
            {{"T", o.tipo},
             {"K", o.titulo},
             {"D", hoje.addDays(o.dias)},
             {"C", o.complemento},
             {"O", *o.observacao ? Value(o.observacao) : Value()}});
    // Repeats the 230.45 of the rebate occurrence on title 2; change both together, or title and
    // history disagree.
    c.execute("UPDATE KORVA_FIN.TITULO_PAGAR SET ABATIMENTO = 230.45 WHERE SEQUENCIAL_TITULO_PAGAR = 2");

    const std::string texto = "Nota de compra de gado - demonstração.\n";
    c.execute(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
        "NOME_ARQUIVO, ARQUIVO) VALUES (KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS.NEXTVAL, 1, 'Nota de compra', "
        "'nota_compra.txt', :B)",
        {{"B", Value(db::Blob(texto.begin(), texto.end()))}});

    // Title 1: a payment reversed the next day, then a smaller one.
    struct Pagamento {
        // `estorno` is 1 on a reversal while `valor` stays positive, so a sum must subtract those
        // rows: 2000 - 2000 + 1500 leaves 1500 paid.
        int id, dias, estorno;
        double valor;
    };
    for (const auto& p : {Pagamento{101, -6, 0, 2000.0}, Pagamento{102, -5, 1, 2000.0}, Pagamento{103, -2, 0, 1500.0}})
        c.execute(
            "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
            "VALOR_BRUTO, ESTORNO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, ESPECIE, DOCUMENTO, USUARIO, "
            "DATA_CRIACAO, CONCILIADO) VALUES (:I, 1, :D, :V, :E, 1, '1234', '55555-1', 'TED', :DOC, 'ANA', :D, :C)",
            {{"I", p.id},
             {"D", hoje.addDays(p.dias)},
             {"V", p.valor},
             {"E", p.estorno},
             {"DOC", std::to_string(p.id)},
             {"C", p.estorno ? Value() : Value("C")}});
    // The two dates are those of payment 101 (day -6) and of its reversal 102 (day -5), and the
    // value is theirs; keep the three in step.
    c.execute(
        "INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO_LIQ, TIPO, ID_DOCUMENTO, "
        "DATA, USUARIO, VALOR, DATA_CRIACAO) VALUES (1, 'P', 1, :B, 'ANA', 2000, :C)",
        {{"B", hoje.addDays(-6)}, {"C", hoje.addDays(-5)}});
}

}  // namespace korva::hostdb
