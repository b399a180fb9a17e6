#include "hostdb/HostDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <filesystem>

#include "hostdb/DemoData.h"
#include "hostdb/Schema.h"
#include "hostdb/StoredPackages.h"

namespace korva::hostdb {

using db::Connection;
using db::DbError;

std::string defaultDatabasePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("korva-demo.db")).toStdString();
}

bool databaseExists(const std::string& path) {
    // An empty file holds no database: it may become one, never a schema without users.
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.size() > 0;
}

namespace {

void prepare() {
    declareSideTables();
    registerStoredPackages();
}

}  // namespace

namespace {

std::function<void(const std::string&)>& creationHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// A database's files: the main one, the side file, and SQLite's companions.
void removeDatabaseFiles(const std::string& base) {
    std::error_code ignored;
    for (const char* file : {"", ".side"})
        for (const char* companion : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(base + file + companion, ignored);
}

}  // namespace

void setCreationHookForTests(std::function<void(const std::string&)> hook) { creationHook() = std::move(hook); }

void createDemoDatabase(const std::string& path, const std::string& demoPassword) {
    if (demoPassword.empty())
        throw DbError(db::ora::kBadLogin, "a senha dos usuários de demonstração não pode ser vazia");
    if (databaseExists(path)) throw DbError(955, "o banco de dados já existe: " + path);
    prepare();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    const std::string temporary =
        path + ".criando-" + QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
    try {
        {
            auto owner = Connection::openAsOwner(temporary);
            ensureSchema(*owner);
            ensureReferenceData(*owner);
            fillDemoData(*owner, demoPassword);
        }  // closed: SQLite folds the -wal files into the two files
        if (creationHook()) creationHook()(temporary);
        for (const char* file : {"", ".side"})
            if (QFileInfo(QString::fromStdString(temporary + file + "-wal")).size() > 0)
                throw DbError(db::ora::kInternal,
                              "o banco novo não pôde ser fechado por completo: " + temporary + file);
        // Another start may have finished meanwhile; else what an earlier,
        // interrupted attempt left under the final name goes.
        if (databaseExists(path)) throw DbError(955, "o banco de dados já existe: " + path);
        removeDatabaseFiles(path);
        std::filesystem::rename(temporary + ".side", path + ".side");
        std::filesystem::rename(temporary, path);  // last: the main file means "made"
    } catch (const std::filesystem::filesystem_error& e) {
        removeDatabaseFiles(temporary);
        throw DbError(db::ora::kInternal, std::string("o banco novo não pôde ser posto no lugar: ") + e.what());
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
}

void upgradeDatabase(const std::string& path) {
    if (!databaseExists(path)) throw DbError(12154, "banco de dados inexistente: " + path);
    prepare();
    auto owner = Connection::openAsOwner(path);
    ensureSchema(*owner);
    ensureReferenceData(*owner);
}

std::unique_ptr<Connection> login(const std::string& path, const std::string& user, const std::string& password,
                                  std::int64_t company) {
    // Opening would create an empty file: a missing database is no login.
    if (!databaseExists(path)) throw DbError(12154, "banco de dados inexistente: " + path);
    prepare();
    auto c = Connection::open(path, user, password);
    openSession(*c);
    c->execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    c->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", static_cast<double>(company)}});
    return c;
}

void writeHandOver(Connection& c, const std::vector<SessionParameter>& parameters) {
    c.execute("DELETE FROM korva.korva_session WHERE name LIKE '*BDE*%'");
    int order = 0;
    for (const auto& p : parameters)
        c.execute("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (:name, :valor, :ordem)",
                  {{"name", "*BDE*" + p.name}, {"valor", p.value}, {"ordem", ++order}});
}

}  // namespace korva::hostdb
