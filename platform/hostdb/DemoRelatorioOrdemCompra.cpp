/*
 * Completes company, rancher and parameter rows already in the database and then derives one
 * advance from the orders, so all of these must exist before it runs.
 */
#include "hostdb/DemoRelatorioOrdemCompra.h"

#include "db/Connection.h"

namespace korva::hostdb {

void fillOrderPrintDemo(db::Connection& c) {
    c.execute(
        "UPDATE KORVA_FIS.EMPRESA SET SMTP = 'smtp.frigorifico.example', PORTA = 587, POSSUI_CONEXAO_SEGURA_SSL = 1, "
        "POP3 = 995, E_MAIL_COMPRADOR = 'compras@frigorifico.example', UTILIZA_AUTENTICACAO_SERVIDOR = 1, "
        "GRAVAR_SENHA_AUTENTICACAO = 0, NUMERO = '1500' WHERE CODIGO_EMPRESA = 1");
    // The entity's number goes into the text, so ranchers with different numbers get different
    // mailboxes.
    c.execute("UPDATE KORVA_PEC.PECUARISTA SET E_MAIL_PECUARISTA = 'pecuarista' || ID_ENTIDADE || '@fazenda.example'");
    c.execute(
        "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET TERMO_DE_ACEITE = 'Declaro estar de acordo com as "
        "condições de compra, pesagem e pagamento desta Ordem de Compra.'");
    // MIN picks one order and yields a row even when none is pending; the order number would then
    // be null, so a pending order is a precondition.
    c.execute(
        "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "DATA_PAGAMENTO, TIPO, FAVORECIDO, CODIGO_BANCO, AGENCIA, CONTA_CORRENTE, VALOR, DEDUZ_ACERTO_FINAL) "
        "SELECT KORVA_PEC.SQ_ADIANTAMENTO_COMPRA_GADO.NEXTVAL, MIN(ID_ORDEM_COMPRA_GADO), TRUNC(SYSDATE), 'COMPRA', "
        "'João Batista Moreira', 1, '3344', "
        "'12345-6', 15000, 1 FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = 'PE'");
}

}  // namespace korva::hostdb
