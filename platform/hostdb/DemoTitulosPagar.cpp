/*
 * Fills the payable side of the demo in two passes, one before and one after the orders. The first
 * inserts species, banks and suppliers, then five titles with a payment where one is settled. The
 * second makes suppliers of the order owners, completes the invoice payments and adds a note in
 * two instalments. Dates are offsets from `hoje`, so overdue, paid and open titles exist whatever
 * the day. Keys are fixed numbers that other demo code also uses, such as title 4 and supplier 301
 * in fillDemoRecibos.
 */
#include "hostdb/DemoTitulosPagar.h"

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Params;
using db::Value;

void fillDemoTitulosPagar(Connection& c, const DateTime& hoje) {
    c.execute("UPDATE KORVA_FIN.INDICE SET CIFRA = 'R$', MASCARA = ',0.00' WHERE CODIGO_INDICE = 1");
    c.execute("UPDATE KORVA_FIN.INDICE SET CIFRA = 'US$', MASCARA = ',0.00' WHERE CODIGO_INDICE = 2");
    c.execute("UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 1");
    // Only index 2 gets a quotation, and only for today; the titles below are all in index 1.
    c.execute("INSERT INTO KORVA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5.4321)",
              {{"D", hoje}});

    // The number is held as text so that it fits the same array as the names, and std::stoi
    // converts it when it is bound.
    const char* especies[][3] = {
        {"1", "DUP", "Duplicata"}, {"2", "TIT", "Título"}, {"3", "ADT", "Adiantamento"}, {"4", "REC", "Recibo"}};
    for (const auto& e : especies)
        c.execute(
            "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
            "VALUES (:S, :C, :D)",
            {{"S", std::stoi(e[0])}, {"C", e[1]}, {"D", e[2]}});
    // Gives each of the three users all four species, 12 rows in all. A species added above needs
    // its number in this list too.
    for (const char* u : {"ANA", "BRUNO", "CARLA"})
        for (int s : {1, 2, 3, 4})
            c.execute("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (:S, :U)",
                      {{"S", s}, {"U", u}});

    // This bank and the two below may already be there; NOT EXISTS then makes the insert do
    // nothing and the existing name stays.
    c.execute(
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) SELECT 1, 'Banco do Brasil' FROM DUAL WHERE NOT EXISTS "
        "(SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1)");
    c.execute(
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) SELECT 237, 'Bradesco' FROM DUAL WHERE NOT EXISTS "
        "(SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237)");
    c.execute(
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) SELECT 341, 'Itaú Unibanco' FROM DUAL WHERE NOT EXISTS "
        "(SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341)");

    // Suppliers 101, 102 and 301 have the same number as their entity, the rule that
    // fillDemoTitulosPagarFim follows for the other ranchers.
    c.execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, "
        "ID_ENTIDADE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, "
        "DIGITO_CONTA_CORRENTE, TIPO_CONTA) VALUES (101, 'João Batista Moreira', 'Fazenda Santa Helena', "
        "'529.982.247-25', 'F', 101, 237, '0456', '1', '123456', '7', '1')");
    c.execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, "
        "ID_ENTIDADE, CODIGO_BANCO, CODIGO_AGENCIA, CONTA_CORRENTE_FORNECEDOR) VALUES (102, "
        "'Agropecuária Boa Vista Ltda', 'Boa Vista', '11.222.333/0001-81', 'J', 102, 237, '0456', '123456')");
    // Entered without a tax number or bank account; fillDemoRecibos adds the CGC later.
    c.execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_PESSOA, "
        "ID_ENTIDADE) VALUES (301, 'Transportes Rodoboi Ltda', 'Rodoboi', 'J', 301)");
    // Has no entity and is in situation 'I'. None of the titles inserted here refers to it.
    c.execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_PESSOA, "
        "SITUACAO) VALUES (900, 'Fornecedor Antigo S.A.', 'Antigo', 'J', 'I')");

    // emissao and vencimento are days relative to `hoje`, negative for the past, not dates.
    struct Titulo {
        int chave, empresa, fornecedor, especie;
        const char* numero;
        const char* origem;
        int emissao, vencimento;
        double valor;
        bool pago;
    };
    // Title 2 fell due five days ago and is unpaid, title 3 is paid, and titles 1, 4 and 5 are not
    // due yet. Title 5 alone belongs to company 2.
    const Titulo titulos[] = {
        {1, 1, 101, 1, "1001", "D", -20, 10, 12500.00, false},  {2, 1, 102, 1, "1002", "D", -40, -5, 8730.45, false},
        {3, 1, 301, 4, "FR-77", "D", -30, -10, 3200.00, true},  {4, 1, 101, 2, "1003-1", "P", -3, 30, 4000.00, false},
        {5, 2, 102, 1, "N-501", "D", -10, 20, 21000.00, false},
    };
    for (const auto& t : titulos) {
        // Also the payment date of a paid title, so title 3 is settled exactly on its due date,
        // ten days ago.
        const DateTime venc = hoje.addDays(t.vencimento);
        // The original and the current due date start out equal. An open title has a null
        // DATA_BAIXA but a VALOR_PAGO of 0, not null.
        c.execute(
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, MULTA, JUROS_MULTA, MORA_DIARIA, "
            "JUROS_MORA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO, ABATIMENTO, DESPESAS, TAXA_BOLETO, "
            "VALOR_CARTEIRA, CODIGO_USUARIO, USUARIO_CRIACAO, MODALIDADE_PAGAMENTO, SITUACAO_APROVACAO, DATA_BAIXA, "
            "VALOR_PAGO, DATA_CRIACAO, OBSERVACAO) VALUES (:K, :E, :E, :F, :S, :N, '.', :O, :EMI, :V, :V, :VALOR, 1, "
            "25, 2, 1.5, 1, 0, 0, 'P', 0, 0, 0, 0, 0, 0, 'ANA', '00', 'N', :BAIXA, :PAGO, :EMI, :OBS)",
            {{"K", t.chave},
             {"E", t.empresa},
             {"F", t.fornecedor},
             {"S", t.especie},
             {"N", t.numero},
             {"O", t.origem},
             {"EMI", hoje.addDays(t.emissao)},
             {"V", venc},
             {"VALOR", t.valor},
             {"BAIXA", t.pago ? Value(venc) : Value()},
             {"PAGO", t.pago ? Value(t.valor) : Value(0)},
             {"OBS", Value("Título de demonstração.")}});
        // The payment reuses the title's key as its own id. It names no write-off kind;
        // fillDemoRecibos fills that in afterwards.
        if (t.pago)
            c.execute(
                "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                "DATA_PAGAMENTO, VALOR_BRUTO, ESTORNO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, ESPECIE, "
                "DOCUMENTO, USUARIO) VALUES (:K, :K, :D, :VALOR, 0, 1, '1234', '55555-1', 'TED', '000123', "
                "'ANA')",
                {{"K", t.chave}, {"D", venc}, {"VALOR", t.valor}});
    }
    // An approval is held in two places, this row and the title's SITUACAO_APROVACAO, which the
    // next statement sets.
    c.execute(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, "
        "TIPO, USUARIO, DATA) VALUES (1, 2, 'V', 'ANA', :D)",
        {{"D", hoje.addDays(-2)}});
    // Title 2 was inserted with 'N' like the rest; without this it would have an approval row and
    // still count as 'N'.
    c.execute("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V' WHERE SEQUENCIAL_TITULO_PAGAR = 2");
}

// Has to follow fillDemoRecibos as well as the orders: it completes the invoice payment inserted
// there and uses write-off kinds 1 and 29. The NOT EXISTS test looks at the entity and at the
// supplier number, so a rancher whose number another supplier already holds gets no row.
void fillDemoTitulosPagarFim(Connection& c, const DateTime& hoje) {
    // Every rancher of an order is a supplier under the entity's number, so
    // an advance can become a title payable to them.
    c.execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ID_ENTIDADE) "
        "SELECT E.ID_ENTIDADE, E.NOME, E.CPF_CNPJ, E.TIPO_ENTIDADE, E.ID_ENTIDADE FROM KORVA_VEN.ENTIDADE E "
        "WHERE E.ID_ENTIDADE IN (SELECT ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO) "
        "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE = E.ID_ENTIDADE "
        "OR F.CODIGO_FORNECEDOR = E.ID_ENTIDADE)");

    // The invoice that paid part of title 1003-1, and a second one waiting
    // for approval.
    c.execute("UPDATE KORVA_FIN.PAGAMENTO_FATURA SET USUARIO = 'ANA', DATA_CRIACAO = DATA WHERE USUARIO IS NULL");
    // Of title 4's 4000, the earlier invoice covers 1000 and this one would cover 500, leaving
    // 2500. It goes to the WF table, apart from the payments made.
    c.execute(
        "INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, DATA, "
        "VALOR_LIQUIDO, CODIGO_TIPO_BAIXA, SITUACAO, USUARIO, DATA_CRIACAO) VALUES (1, 4, :D, 500, 29, 'P', 'BRUNO', "
        ":D)",
        {{"D", hoje}});

    // A goods-receipt note paid in two instalments, each a title with its
    // due-date row.
    c.execute(
        "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (NUMERO_CATEGORIA, DESCRICAO) VALUES (12, 'Insumos pecuários')");
    // The total of 12000 must stay equal to the sum of the two instalments of 6000 below.
    c.execute(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_NOTA, "
        "ESPECIE, SERIE, NUMERO_CATEGORIA, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, ORIGEM, SITUACAO) VALUES (901, 1, "
        "101, '4512', 'NFE', '1', 12, :EMI, :ENT, 12000, 'M', 'N')",
        {{"EMI", hoje.addDays(-12)}, {"ENT", hoje.addDays(-11)}});
    // Here pago is an amount, not a flag as in Titulo: 6000 marks the first instalment as settled,
    // 0 leaves the second open. They fall due yesterday and in 29 days, 30 days apart.
    const struct {
        int chave;
        const char* numero;
        int dias;
        double valor, pago;
    } parcelas[] = {{901, "4512/1", -1, 6000, 6000}, {902, "4512/2", 29, 6000, 0}};
    for (const auto& p : parcelas) {
        // Both titles carry note number 901 and are issued on its entry date, 11 days ago, not on
        // its issue date. Key 901 is also the first title's, but in another table.
        c.execute(
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, MULTA, JUROS_MULTA, MORA_DIARIA, "
            "JUROS_MORA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO, ABATIMENTO, DESPESAS, TAXA_BOLETO, "
            "VALOR_CARTEIRA, CODIGO_USUARIO, USUARIO_CRIACAO, MODALIDADE_PAGAMENTO, SITUACAO_APROVACAO, DATA_BAIXA, "
            "VALOR_PAGO, DATA_CRIACAO, SEQUENCIAL_NOTA_ENTRADA) VALUES (:K, 1, 1, 101, 1, :N, '.', 'M', :EMI, :V, "
            ":V, :VALOR, 1, 0, 0, 0, 0, 0, 0, 'P', 0, 0, 0, 0, 0, 0, 'ANA', '00', 'N', :BAIXA, :PAGO, :EMI, 901)",
            {{"K", p.chave},
             {"N", p.numero},
             {"EMI", hoje.addDays(-11)},
             {"V", hoje.addDays(p.dias)},
             {"VALOR", p.valor},
             {"BAIXA", p.pago > 0 ? Value(hoje.addDays(p.dias)) : Value()},
             {"PAGO", p.pago}});
        // Written for the open instalment too, with 0 paid, so that the note leads to both of its
        // titles.
        c.execute(
            "INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (:K, 901, :K, :PAGO)",
            {{"K", p.chave}, {"PAGO", p.pago}});
        // Names kind 1 itself, because the update in fillDemoRecibos that fills empty kinds has
        // already run by now.
        if (p.pago > 0)
            c.execute(
                "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                "DATA_PAGAMENTO, VALOR_BRUTO, ESTORNO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, ESPECIE, "
                "DOCUMENTO, USUARIO, CODIGO_TIPO_BAIXA) VALUES (:K, :K, :D, :VALOR, 0, 1, '1234', '55555-1', 'TED', "
                "'000456', 'ANA', 1)",
                {{"K", p.chave}, {"D", hoje.addDays(p.dias)}, {"VALOR", p.pago}});
    }
}

}  // namespace korva::hostdb
