#include "hostdb/HostDatabase.h"

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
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

// A creation's files carry the creating process's id: ".criando-p<pid>-<random>".
const char kCreating[] = ".criando-";

// What earlier creations of `path` left when they were killed (their process
// is gone); a creation still running in another process keeps its files.
void removeAbandonedCreations(const std::string& path) {
    const QFileInfo target(QString::fromStdString(path));
    const QString prefix = target.fileName() + QLatin1String(kCreating);
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        const QString resto = name.mid(prefix.size());
        const qint64 pid =
            resto.startsWith(QLatin1Char('p')) ? resto.mid(1).section(QLatin1Char('-'), 0, 0).toLongLong(&ok) : 0;
        const bool alive = ok && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (ok && !alive) QFile::remove(folder.filePath(name));
        // Older names without a process id: gone once an hour has passed.
        if (!ok && QFileInfo(folder.filePath(name)).lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(folder.filePath(name));
    }
}

}  // namespace

namespace {

// The user's rights (KORVA.PERMISSAO_USUARIO, a withdrawn right is 1) hold
// on the connection itself, under every window; no row keeps every right.
void applyRights(Connection& c) {
    db::Cursor r = c.query("SELECT NO_INSERT, NO_UPDATE, NO_DELETE FROM KORVA.PERMISSAO_USUARIO WHERE USUARIO = :U",
                           {{"U", c.user()}});
    if (!r.next()) return;
    auto withdrawn = [&](const char* col) { return !r.value(col).isNull() && r.value(col).toInt() == 1; };
    c.restrictWrites(withdrawn("NO_INSERT"), withdrawn("NO_UPDATE"), withdrawn("NO_DELETE"));
}

}  // namespace

void setCreationHookForTests(std::function<void(const std::string&)> hook) { creationHook() = std::move(hook); }

void createDemoDatabase(const std::string& path, const std::string& demoPassword) {
    if (demoPassword.empty())
        throw DbError(db::ora::kBadLogin, "a senha dos usuários de demonstração não pode ser vazia");
    if (databaseExists(path)) throw DbError(955, "o banco de dados já existe: " + path);
    prepare();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    removeAbandonedCreations(path);
    const std::string temporary = path + kCreating + "p" + std::to_string(::getpid()) + "-" +
                                  QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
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
    applyRights(*c);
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
