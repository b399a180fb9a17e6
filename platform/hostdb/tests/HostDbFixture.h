#pragma once
// A copy of one demo database per test: the demo is built once per test
// program (hashing the demo users' passwords is slow on purpose) and its
// files are copied into each test's own folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/Users.h"
#include "hostdb/HostDatabase.h"

namespace korva::hostdb::test {

inline const char* kDemoPassword = "Pasto-Verde-7731";

class HostDbFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The demo users' hashes at the lowest work factor: tests log in often.
        db::Users::setIterationsForTests(db::Users::kMinIterations);
        master_ = new QTemporaryDir();
        createDemoDatabase(masterPath(), kDemoPassword);
    }
    static void TearDownTestSuite() {
        delete master_;
        master_ = nullptr;
    }
    static std::string masterPath() { return master_->filePath("demo.db").toStdString(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("demo.db").toStdString();
        for (const char* suffix : {"", ".side"}) {
            ASSERT_TRUE(
                QFile::copy(QString::fromStdString(masterPath() + suffix), QString::fromStdString(path + suffix)));
        }
        db = login(path, "ANA", kDemoPassword, 1);
        db->setClock([this] { return clock; });
    }

    std::unique_ptr<db::Connection> connect(const std::string& user = "ANA") {
        auto c = login(path, user, kDemoPassword, 1);
        c->setClock([this] { return clock; });
        return c;
    }

    db::Value one(const std::string& sql, const db::Params& p = {}) { return db->queryValue(sql, p); }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<db::Connection> db;
    db::DateTime clock = db::DateTime::fromParts(2025, 6, 10, 14, 45, 0);

private:
    static inline QTemporaryDir* master_ = nullptr;
};

}  // namespace korva::hostdb::test
