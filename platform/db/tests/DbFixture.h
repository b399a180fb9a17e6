/*
 * Gives each test its own connection as db; a derived fixture that overrides SetUp calls this one
 * before using it.
 */
#pragma once
// A fresh database in a temporary folder, opened as the schema owner.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "db/Connection.h"
#include "db/Users.h"

namespace korva::db::test {

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Users::setIterationsForTests(Users::kMinIterations);
        path = dir.filePath("test.db").toStdString();
        db = Connection::openAsOwner(path);
        // Reads the member at each call, so assigning clock moves the database's time.
        db->setClock([this] { return clock; });
    }

    Value one(const std::string& sql, const Params& p = {}) { return db->queryValue(sql, p); }

    QTemporaryDir dir;
    std::string path;
    // Declared after dir, so it is destroyed before the folder is removed.
    std::unique_ptr<Connection> db;
    DateTime clock = DateTime::fromParts(2024, 3, 15, 10, 30, 0);
};

}  // namespace korva::db::test
