#include "hostdb/DemoTotaisOrdens.h"

#include "db/Connection.h"

namespace korva::hostdb {

// Each demo order has items of one species, so one group of rates: the
// reference value summed over the items, then ICMS (reduced by the state's
// discount) and funrural at the property's rate, each rounded once.
void fillDemoTotaisOrdens(db::Connection& c) {
    static const char* const kDoItem =
        " FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = "
        "O.ID_PROPRIEDADE_RURAL LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP LEFT JOIN KORVA_FIN.CIDADE CI ON "
        "CI.CODIGO_CIDADE = CE.CODIGO_CIDADE LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = CI.UF LEFT JOIN "
        "KORVA_PEC.PAUTA_COMPRA_GADO PA ON PA.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND PA.UF = ES.UF WHERE "
        "I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)";
    // Items copied after the reference values were given take theirs too.
    c.execute(
        "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I SET VALOR_PAUTA = (SELECT PA.VALOR FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = "
        "O.ID_PROPRIEDADE_RURAL JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP JOIN KORVA_FIN.CIDADE CI ON "
        "CI.CODIGO_CIDADE = CE.CODIGO_CIDADE JOIN KORVA_PEC.PAUTA_COMPRA_GADO PA ON PA.ID_ESPECIE_GADO = "
        "I.ID_ESPECIE_GADO AND PA.UF = CI.UF WHERE O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO) WHERE "
        "I.VALOR_PAUTA IS NULL");
    const std::string pauta = "I.QUANTIDADE * NVL(PA.VALOR, NVL(I.VALOR_PAUTA, 0))";
    c.execute(std::string("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO O SET TOTAL_PAUTA = (SELECT NVL(SUM(") + pauta + "), 0)" +
              kDoItem + ", VALOR_ICMS = (SELECT NVL(ROUND(SUM(" + pauta +
              " * ES.ALIQUOTA_ICMS_GADO / 100 * DECODE(NVL(PA.DESCONTO_ICMS, 0), 0, 1, PA.DESCONTO_ICMS / 100)), 2), "
              "0)" +
              kDoItem + ", VALOR_FUNRURAL = (SELECT NVL(ROUND(SUM(" + pauta + " * PR.ALIQUOTA_FUNRURAL / 100), 2), 0)" +
              kDoItem);
}

}  // namespace korva::hostdb
