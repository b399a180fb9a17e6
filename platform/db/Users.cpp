#include "db/Users.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "db/Connection.h"
#include "db/SqlTokenizer.h"

namespace korva::db {

namespace {

QByteArray derive(std::string_view password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              QByteArray(password.data(), static_cast<qsizetype>(password.size())),
                                              salt, iterations, Users::kHashBytes);
}

Blob toBlob(const QByteArray& a) { return Blob(a.begin(), a.end()); }
QByteArray fromBlob(const Blob& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

QByteArray newSalt() {
    QByteArray salt(Users::kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), Users::kSaltBytes / 4);
    return salt;
}

// Equal-time comparison: a wrong guess takes as long as a near miss.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::int64_t Users::create(Connection& c, std::string_view name, std::string_view password) {
    std::string u = sql::upper(name);
    if (u.empty()) throw DbError(1935, "missing user or role name");
    if (!c.queryValue("SELECT USER_ID FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", u}}).isNull())
        throw DbError(1920, "user name '" + u + "' conflicts with another user or role name");
    QByteArray salt = newSalt();
    c.execute("INSERT INTO KORVA_DB_USER (USERNAME, SALT, HASH, ITERATIONS, CREATED) VALUES (:U, :S, :H, :I, SYSDATE)",
              {{"U", u}, {"S", toBlob(salt)}, {"H", toBlob(derive(password, salt, kIterations))}, {"I", kIterations}});
    return c.queryValue("SELECT USER_ID FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", u}}).toInt();
}

void Users::setPassword(Connection& c, std::string_view name, std::string_view password) {
    QByteArray salt = newSalt();
    auto n = c.execute("UPDATE KORVA_DB_USER SET SALT = :S, HASH = :H, ITERATIONS = :I WHERE USERNAME = :U",
                       {{"U", sql::upper(name)},
                        {"S", toBlob(salt)},
                        {"H", toBlob(derive(password, salt, kIterations))},
                        {"I", kIterations}});
    if (n != 1) throw DbError(1918, "user '" + sql::upper(name) + "' does not exist");
}

void Users::drop(Connection& c, std::string_view name) {
    if (c.execute("DELETE FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", sql::upper(name)}}) != 1)
        throw DbError(1918, "user '" + sql::upper(name) + "' does not exist");
}

std::int64_t Users::verify(Connection& c, std::string_view name, std::string_view password) {
    Cursor cur = c.query("SELECT USER_ID, SALT, HASH, ITERATIONS FROM KORVA_DB_USER WHERE USERNAME = :U",
                         {{"U", sql::upper(name)}});
    if (!cur.next()) return 0;
    Value salt = cur.value(1), hash = cur.value(2), iterations = cur.value(3);
    if (hash.isNull() || salt.isNull() || iterations.isNull() || iterations.toInt() < 1) return 0;
    std::int64_t id = cur.value(0).toInt();
    QByteArray expected = fromBlob(hash.toBlob());
    return sameBytes(derive(password, fromBlob(salt.toBlob()), static_cast<int>(iterations.toInt())), expected) ? id
                                                                                                                : 0;
}

std::vector<UserInfo> Users::list(Connection& c) {
    std::vector<UserInfo> out;
    Cursor cur = c.query("SELECT USER_ID, USERNAME FROM ALL_USERS ORDER BY USER_ID");
    while (cur.next()) out.push_back({cur.value(0).toInt(), cur.value(1).toText()});
    return out;
}

}  // namespace korva::db
