#include "hostdb/DemoPesagens.h"

#include "db/Connection.h"

namespace korva::hostdb {

void fillDemoPesagens(db::Connection& c) {
    // Generated weighings are quality 24 and typification 54; part of them
    // take the other qualities.
    c.execute("INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (24, 'PADRÃO')");
    c.execute("INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (25, 'DFD')");
    for (const char* t : {"(54, 'P', 'PADRÃO')", "(60, 'MV', 'MORTO EM VIAGEM')", "(61, 'MS', 'MORTO EM SEQUESTRO')"})
        c.execute(
            std::string("INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO) VALUES ") + t);
    // Every class without a range takes every carcass weight.
    c.execute(
        "UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET PESO_INICIAL = 0, PESO_FINAL = 9999 WHERE PESO_INICIAL IS NULL "
        "AND PESO_FINAL IS NULL");
    c.execute(
        "UPDATE KORVA_PEC.PARAMETROS SET TIPIFICACAO_MORTOS = 60, TIPIFICACAO_SEQUESTRO = 61, "
        "INFORMAR_ANIMAIS_MORTOS = 1 WHERE CODIGO_EMPRESA = 1");
}

}  // namespace korva::hostdb
