/*
 * Gives payments, suppliers and company the details that a receipt shows, in one run of SQL on the
 * caller's connection. Most statements update rows inserted elsewhere, and an UPDATE that matches
 * nothing passes silently, so the titles, their payments and suppliers 101, 102 and 301 must come
 * first.
 */
#include "hostdb/DemoRecibos.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;

void fillDemoRecibos(Connection& c, const DateTime& hoje) {
    c.execute(
        "INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (1, 'Transferência', 1, "
        "'B')");
    c.execute(
        "INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (29, 'Débito em conta', "
        "1, 'C')");
    c.execute(
        "INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (40, 'Compensação de "
        "adiantamento', 0, 'A')");
    // Fills only empty kinds, so a payment that already names one keeps it. fillDemoTitulosPagar
    // leaves the kind out of its payments, and they get theirs here.
    c.execute("UPDATE KORVA_FIN.PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = 1 WHERE CODIGO_TIPO_BAIXA IS NULL");
    // Title 1003-1 paid in part through an invoice a day ago.
    c.execute(
        "INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_LIQUIDO, "
        "CODIGO_TIPO_BAIXA, CODIGO_BANCO, ESPECIE, DOCUMENTO) VALUES (1, 4, :D, 1000, 29, 341, 'FAT', '7781')",
        {{"D", hoje.addDays(-1)}});
    c.execute(
        "UPDATE KORVA_MAT.FORNECEDOR SET ENDERECO = 'Rodovia MS-040, km 18', CODIGO_CIDADE = 1, FONE = '(67) "
        "3321-4455' WHERE CODIGO_FORNECEDOR = 101");
    c.execute(
        "UPDATE KORVA_MAT.FORNECEDOR SET ENDERECO = 'Av. Afonso Pena, 2200', CODIGO_CIDADE = 1, FONE = '(67) "
        "3384-1020' WHERE CODIGO_FORNECEDOR = 102");
    c.execute(
        "UPDATE KORVA_MAT.FORNECEDOR SET ENDERECO = 'Rua Elmano Soares, 75', CODIGO_CIDADE = 2, FONE = '(67) "
        "3521-0909', CGC = '04.252.011/0001-10' WHERE CODIGO_FORNECEDOR = 301");
    // NVL keeps what a company already has and fills only the gaps. Without a WHERE this reaches
    // every company row.
    c.execute(
        "UPDATE KORVA_FIS.EMPRESA SET NUMERO = NVL(NUMERO, '1500'), CEP = NVL(CEP, '79002-000'), CODIGO_CIDADE = "
        "NVL(CODIGO_CIDADE, 1), UF = NVL(UF, 'MS')");
    c.execute("UPDATE KORVA.CONFIG_KORVA SET RECIBO_TITULO_PAGAR = 1, IMPRIME_RECIBO_PAGAR = 'LAYOUT_F'");
}

}  // namespace korva::hostdb
