/*
 * Builds and takes down the surroundings each service test runs in. Side tables and stored
 * packages are declared once per suite, before a database is opened; SetUp() then creates the
 * schema and registers the connection by name, which lets the code under test find it without
 * being handed it. A derived fixture calls this SetUp() first and adds its own rows through sql().
 */
#pragma once
// A fresh database with the whole schema and the stored routines for the
// service clients' tests, registered as "Data_Base"; a scripted UI (its clock
// is the log's "now") and short HTTP time-outs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "hostdb/Schema.h"
#include "hostdb/StoredPackages.h"
#include "services/Configuracao.h"
#include "services/tests/ServidorFalso.h"
#include "ui/ScriptedUi.h"

namespace korva::services::teste {

class ServicosTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        korva::hostdb::declareSideTables();
        korva::hostdb::registerStoredPackages();
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("teste.db").toStdString();
        db = korva::db::Connection::openAsOwner(path);
        korva::hostdb::ensureSchema(*db);
        // Registers a bare pointer while `db` keeps ownership, so TearDown() must remove the name
        // before the fixture destroys the connection.
        korva::db::Connection::registerName("Data_Base", db.get());
        ConfiguracaoHttp c;
        c.conexaoMs = 2000;
        c.totalMs = 5000;
        // The first call makes the certificates, so these tests need the openssl command even when
        // they start no TLS server.
        c.arquivoCA = QString::fromStdString(CertificadosTeste::obtem().ca);
        c.httpPermitido << "MorvelanWebhooks"
                        << "SMGEO";
        DefineConfiguracaoHttp(c);
    }
    void TearDown() override {
        korva::db::Connection::unregisterName("Data_Base");
        RestauraConfiguracaoHttp();
    }

    void sql(const std::string& s, const korva::db::Params& p = {}) { db->execute(s, p); }
    korva::db::Value um(const std::string& s, const korva::db::Params& p = {}) { return db->queryValue(s, p); }

    // An API row and one resource under it; returns the resource's id.
    int registra(const std::string& api, const std::string& url, const std::string& recurso, const std::string& caminho,
                 const std::string& usuario = " ana ", const std::string& senha = " s3 ") {
        // Ids come from one counter: the first call stores API 1 with resource 10, the second API
        // 2 with resource 20. An empty url is stored as null.
        ++ultimaApi;
        sql("insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
            "values (:id, :nome, :url, :usuario, :senha)",
            {{"id", ultimaApi},
             {"nome", api},
             {"url", url.empty() ? korva::db::Value() : korva::db::Value(url)},
             {"usuario", usuario},
             {"senha", senha}});
        sql("insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
            "stored_procedure) values (:id, :api, :nome, :caminho)",
            {{"id", ultimaApi * 10}, {"api", ultimaApi}, {"nome", recurso}, {"caminho", caminho}});
        return ultimaApi * 10;
    }

    // Declared before `db`, so it is destroyed after it: the connection closes before its file is
    // deleted.
    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<korva::db::Connection> db;
    korva::ui::ScriptedUi ui;
    int ultimaApi = 0;
};

}  // namespace korva::services::teste
