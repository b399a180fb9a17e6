#include "hostdb/DemoItensOrdem.h"

#include <string>

#include "db/Connection.h"

namespace korva::hostdb {

void fillItemTaxDemo(db::Connection& c) {
    c.execute(
        "INSERT INTO KORVA_MAT.ESTADO (UF, DESCRICAO, ALIQUOTA_ICMS_GADO) VALUES ('MS', 'Mato Grosso do Sul', 12)");
    c.execute("INSERT INTO KORVA_MAT.ESTADO (UF, DESCRICAO, ALIQUOTA_ICMS_GADO) VALUES ('PA', 'Pará', 7)");
    // MS: bulls not reduced (discount 0), cows and heifers at 41,67%; PA has no row for heifers.
    const char* pautas[] = {
        "(1, 'MS', 4200, 0)", "(2, 'MS', 3300, 41.67)", "(3, 'MS', 2900, 41.67)", "(4, 'MS', 4800, 0)",
        "(1, 'PA', 3800, 0)", "(2, 'PA', 3000, 0)",     "(4, 'PA', 4300, 0)",
    };
    for (const char* p : pautas)
        c.execute(std::string("INSERT INTO KORVA_PEC.PAUTA_COMPRA_GADO (ID_ESPECIE_GADO, UF, VALOR, DESCONTO_ICMS) "
                              "VALUES ") +
                  p);
    c.execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET ALIQUOTA_FUNRURAL = 1.5");
    // Commission rates per species of the demo's percentage type.
    for (const char* r : {"(1, 1, 2)", "(1, 2, 1.5)", "(1, 3, 1.5)", "(1, 4, 2)"})
        c.execute(std::string("INSERT INTO KORVA_PEC.TIPO_COMISSAO_ESPECIE (ID_TIPO_COMISSAO, ID_ESPECIE_GADO, "
                              "ALIQUOTA_COMISSAO) VALUES ") +
                  r);
}

}  // namespace korva::hostdb
