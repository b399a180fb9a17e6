#pragma once
// Fixture of the base-form tests: a temp database with one table and its
// cached-update statements, the rights functions as doubles, a scripted UI
// and a recording error handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "db/Dataset.h"
#include "db/Routines.h"
#include "frame/Guarda.h"
#include "frame/tests/BancoTeste.h"
#include "ui/ScriptedUi.h"

namespace korva::frame::teste {

class BasesTeste : public BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        sql("CREATE TABLE KORVA.T_BASE (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20) NOT NULL, VALOR NUMBER(12,2), "
            "ALTERADO NUMBER(1))");
        sql("INSERT INTO KORVA.T_BASE (ID, NOME, VALOR) VALUES (1, 'ALFA', 10)");
        sql("INSERT INTO KORVA.T_BASE (ID, NOME, VALOR) VALUES (2, 'BETA', 20)");
        for (const char* f : {"GET_NO_INSERT", "GET_NO_UPDATE", "GET_NO_DELETE"}) {
            const std::string nome = std::string("KORVA.PKG_KORVA.") + f;
            direitos[f] = 0;
            korva::db::Routines::registerFunction(
                nome, [this, k = std::string(f)](korva::db::CallContext&, auto) { return direitos[k]; }, 0, 0);
        }
        DefineTratadorExcecao([this](std::exception_ptr e) { erros << MensagemExcecao(e); });
        q.SetDatabaseName("Data_Base");
        q.SetCachedUpdates(true);
        q.SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE ORDER BY ID");
        q.UpdateObject().InsertSQL().add("INSERT INTO KORVA.T_BASE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
        q.UpdateObject().ModifySQL().add(
            "UPDATE KORVA.T_BASE SET ID = :ID, NOME = :NOME, VALOR = :VALOR, ALTERADO = 1 WHERE ID = :OLD_ID");
        q.UpdateObject().DeleteSQL().add("DELETE FROM KORVA.T_BASE WHERE ID = :OLD_ID");
    }

    void TearDown() override {
        DefineTratadorExcecao({});
        for (const char* f : {"GET_NO_INSERT", "GET_NO_UPDATE", "GET_NO_DELETE"})
            korva::db::Routines::unregister(std::string("KORVA.PKG_KORVA.") + f);
        q.Close();
    }

    // Runs `fn` once the modal loop about to start is running; a dialog still
    // open after `limite` ms is closed, so a failing test cannot hang.
    static void durante(QDialog& janela, std::function<void()> fn, int limite = 5000) {
        QTimer::singleShot(0, &janela, std::move(fn));
        QTimer::singleShot(limite, &janela, [&janela] {
            if (janela.isVisible()) {
                ADD_FAILURE() << "window left open";
                janela.done(0);
            }
        });
    }

    int linhas(const std::string& onde = "1 = 1") {
        return static_cast<int>(um("SELECT COUNT(*) FROM KORVA.T_BASE WHERE " + onde).toInt());
    }
    QString nomeNoBanco(int id) { return um("SELECT NOME FROM KORVA.T_BASE WHERE ID = :1", {{"1", id}}).toQString(); }

    std::map<std::string, korva::db::Value> direitos;
    QStringList erros;
    korva::ui::ScriptedUi ui;
    korva::db::Dataset q;
};

}  // namespace korva::frame::teste
