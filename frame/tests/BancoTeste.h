#pragma once
// A fresh database for the frame's tests: opened as the owner, registered as
// "Data_Base", its clock fixed. Tests create the tables they need with Oracle
// DDL and register the stored routines they rely on as small doubles.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Users.h"

namespace korva::frame::teste {

class BancoTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("teste.db").toStdString();
        dono = korva::db::Connection::openAsOwner(path);
        dono->setClock([this] { return relogio; });
        usar(*dono);
    }

    // Makes `c` the module's connection.
    void usar(korva::db::Connection& c) { korva::db::Connection::registerName("Data_Base", &c); }

    // Opens a second connection as a new non-owner user.
    std::unique_ptr<korva::db::Connection> conectaComo(const std::string& usuario) {
        korva::db::Users::create(*dono, usuario, "senha-teste");
        auto c = korva::db::Connection::open(path, usuario, "senha-teste");
        c->setClock([this] { return relogio; });
        return c;
    }

    void sql(const std::string& s, const korva::db::Params& p = {}) { dono->execute(s, p); }
    korva::db::Value um(const std::string& s, const korva::db::Params& p = {}) { return dono->queryValue(s, p); }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<korva::db::Connection> dono;
    korva::db::DateTime relogio = korva::db::DateTime::fromParts(2025, 3, 31, 14, 5, 0);
};

}  // namespace korva::frame::teste
