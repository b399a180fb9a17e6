#include "hostdb/DemoServicos.h"

#include "db/Connection.h"

namespace korva::hostdb {

void fillServicesDemo(db::Connection& c) {
    // The order webhook: registered but disabled (no URL) until configured.
    c.execute(
        "INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
        "VALUES (1, 'MorvelanWebhooks', NULL, NULL, NULL)");
    c.execute(
        "INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE, RESOLVE_AUTOMATICO) VALUES (1, 1, 'OrdemCompraAnimais', 'api/OrdemCompraAnimais', 0)");
    // Goods-receipt products of the species, sent with each order item.
    c.execute("UPDATE KORVA_PEC.ESPECIE_GADO SET CODIGO_MATERIAL_RECEBIMENTO = 9000 + ID_ESPECIE_GADO");
    c.execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET CODIGO_FORMA_PAGAMENTO = 1, SEQUENCIAL_ESPECIE_TITULO = 1");
}

}  // namespace korva::hostdb
