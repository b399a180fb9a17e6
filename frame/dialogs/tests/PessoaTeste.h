#pragma once
// The table the filter dialogs' tests filter: rows 01 JOAO and 02 JOSE, then
// each test's own, and `tabela` open on all of it.
#include <QStringList>
#include <initializer_list>

#include "db/Dataset.h"
#include "frame/tests/BancoTeste.h"
#include "ui/ScriptedUi.h"

namespace korva::frame::teste {

inline const QString kBase = "SELECT CODIGO, NOME, VALOR, NASCIMENTO FROM KORVA_PEC.PESSOA";

class PessoaTeste : public BancoTeste {
protected:
    // Call from SetUp after BancoTeste::SetUp: `outras` are further INSERTs.
    void criaPessoas(std::initializer_list<const char*> outras) {
        sql("CREATE TABLE KORVA_PEC.PESSOA (CODIGO VARCHAR2(5), NOME VARCHAR2(40), VALOR NUMBER(12,2), "
            "NASCIMENTO DATE)");
        sql("INSERT INTO KORVA_PEC.PESSOA VALUES ('01', 'JOAO', 5, TO_DATE('01/02/2024','DD/MM/YYYY'))");
        sql("INSERT INTO KORVA_PEC.PESSOA VALUES ('02', 'JOSE', 20, TO_DATE('15/03/2024','DD/MM/YYYY'))");
        for (const char* s : outras) sql(s);
        tabela.SetDatabaseName("Data_Base");
        tabela.SQL().setText(kBase.toStdString());
        tabela.Open();
    }
    // NOME of every row of `tabela`, in order.
    QStringList nomes() {
        QStringList n;
        for (tabela.First(); !tabela.Eof(); tabela.Next()) n << tabela.FieldByName("NOME").Value().toQString();
        return n;
    }

    korva::ui::ScriptedUi ui;
    korva::db::Dataset tabela;
};

}  // namespace korva::frame::teste
