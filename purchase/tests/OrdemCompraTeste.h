#pragma once
// A copy of the demo database per test, as the module sees it: "Data_Base"
// for user ANA, the clock on the day the demo was made, a scripted UI.
#include <QDate>
#include <memory>

#include "db/Dataset.h"
#include "hostdb/tests/HostDbFixture.h"
#include "purchase/SessaoOrdemCompra.h"
#include "ui/ScriptedUi.h"

namespace korva::purchase::teste {

class OrdemCompraTeste : public korva::hostdb::test::HostDbFixture {
protected:
    void SetUp() override {
        HostDbFixture::SetUp();
        hoje = QDate::currentDate();  // the demo is relative to the day it was made
        clock = db::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day(), 10, 0, 0);
        ui.clock = QDateTime(hoje, QTime(10, 0));
        db::Connection::registerName("Data_Base", db.get());
        tabela = std::make_unique<db::Dataset>();
        tabela->SetDatabaseName("Data_Base");
        tabela->SetCachedUpdates(true);
        sessao = std::make_unique<SessaoOrdemCompra>(tabela.get());
        sessao->AbreLinhas();
    }
    void TearDown() override {
        sessao.reset();
        tabela.reset();
    }

    // The register's search for a line around today.
    void busca(qint64 linha = 1) {
        ASSERT_TRUE(sessao->SelecionaLinha(linha));
        sessao->Busca(hoje.addDays(-14), hoje.addDays(14));
    }
    // Makes the order with this key the current row.
    void vaiPara(qint64 id) {
        ASSERT_TRUE(tabela->Locate("Número Ordem Compra", {db::Value(static_cast<long long>(id))})) << id;
    }
    // The first (or last) order of the line with this status and days from today.
    qint64 ordem(const char* situacao, int dias, qint64 linha = 1, bool ultima = false) {
        return one(std::string("SELECT ") + (ultima ? "MAX" : "MIN") +
                       "(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S AND "
                       "ID_LINHA_PRODUCAO = :L AND DATA_ABATE = :D",
                   {{"S", situacao},
                    {"L", static_cast<long long>(linha)},
                    {"D", db::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day()).addDays(dias)}})
            .toInt();
    }
    db::Value dia(int dias) const {
        return db::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day()).addDays(dias);
    }

    QDate hoje;
    korva::ui::ScriptedUi ui;
    std::unique_ptr<db::Dataset> tabela;
    std::unique_ptr<SessaoOrdemCompra> sessao;
};

}  // namespace korva::purchase::teste
