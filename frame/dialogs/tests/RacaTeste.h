#pragma once
// The breeds table the search dialogs' tests search: NELORE (1), ANGUS (2),
// the test's own third row, NELORE PO (4), then the test's further rows.
#include <initializer_list>
#include <string>

#include "frame/tests/BancoTeste.h"

namespace korva::frame::teste {

class RacaTeste : public BancoTeste {
protected:
    // Call from SetUp after BancoTeste::SetUp. `terceira` is row 3's
    // "(3, ...)" values; `outras` are INSERTs after row 4.
    void criaRacas(const char* terceira, std::initializer_list<const char*> outras = {}) {
        sql("CREATE TABLE KORVA_PEC.RACA (ID_RACA NUMBER(10), DESCRICAO VARCHAR2(40), ATIVO NUMBER(1))");
        sql("INSERT INTO KORVA_PEC.RACA VALUES (1, 'NELORE', 1)");
        sql("INSERT INTO KORVA_PEC.RACA VALUES (2, 'ANGUS', 1)");
        sql(std::string("INSERT INTO KORVA_PEC.RACA VALUES ") + terceira);
        sql("INSERT INTO KORVA_PEC.RACA VALUES (4, 'NELORE PO', 1)");
        for (const char* s : outras) sql(s);
    }
};

}  // namespace korva::frame::teste
