#include "hostdb/HostDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

void createDemoDatabase(const std::string& path, const std::string& demoPassword) {
    if (demoPassword.empty())
        throw DbError(db::ora::kBadLogin, "a senha dos usuários de demonstração não pode ser vazia");
    if (databaseExists(path)) throw DbError(955, "o banco de dados já existe: " + path);
    prepare();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    auto owner = Connection::openAsOwner(path);
    ensureSchema(*owner);
    ensureReferenceData(*owner);
    fillDemoData(*owner, demoPassword);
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
