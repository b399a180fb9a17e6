/*
 * Stores and checks database passwords as salted PBKDF2 hashes in KORVA_DB_USER, one row per
 * upper-cased name. A row keeps the salt, the hash and the iteration count together, because
 * verify must feed the same salt and count back into the derivation to get the same hash. Creating
 * a user and changing a password both draw a fresh salt; a successful verify may call setPassword
 * to raise an old count. The current count is one process-wide atomic shared by these paths.
 */
#include "db/Users.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>

#include "db/Connection.h"
#include "db/ConnectionImpl.h"
#include "db/SqlTokenizer.h"

namespace korva::db {

namespace {

// Process-wide and atomic, so a test can change the count while another thread derives a key.
std::atomic<int> g_iterations{Users::kIterations};

// The same password, salt and count give the same 32 bytes, which is what lets verify compare
// hashes. A failed derivation throws, so the uninitialized buffer is never returned.
QByteArray derive(std::string_view password, const QByteArray& salt, int iterations) {
    QByteArray key(Users::kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), Users::kHashBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw DbError(ora::kInternal, "password key derivation failed");
    return key;
}

Blob toBlob(const QByteArray& a) { return Blob(a.begin(), a.end()); }
QByteArray fromBlob(const Blob& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

QByteArray newSalt() {
    QByteArray salt(Users::kSaltBytes, Qt::Uninitialized);
    // Fills the salt as four 32-bit words (16 / 4) from the system generator. kSaltBytes has to
    // stay a multiple of 4, or the last bytes would keep uninitialized memory.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), Users::kSaltBytes / 4);
    return salt;
}

// Equal-time comparison: a wrong guess takes as long as a near miss.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // Differing bits are gathered with OR and tested after the loop: 0x41 against 0x43 leaves 0x02
    // in diff whatever follows. Returning at the first difference would make the time depend on
    // its position.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::int64_t Users::create(Connection& c, std::string_view name, std::string_view password) {
    const Connection::Impl::Trusted loginPath(c.impl());  // the one reader and writer of the hashes
    std::string u = sql::upper(name);
    if (u.empty()) throw DbError(1935, "missing user or role name");
    if (!c.queryValue("SELECT USER_ID FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", u}}).isNull())
        throw DbError(1920, "user name '" + u + "' conflicts with another user or role name");
    QByteArray salt = newSalt();
    c.execute(
        "INSERT INTO KORVA_DB_USER (USERNAME, SALT, HASH, ITERATIONS, CREATED) VALUES (:U, :S, :H, :I, SYSDATE)",
        {{"U", u}, {"S", toBlob(salt)}, {"H", toBlob(derive(password, salt, iterations()))}, {"I", iterations()}});
    // Reads the row back by name to learn the id, which the INSERT does not supply here.
    return c.queryValue("SELECT USER_ID FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", u}}).toInt();
}

void Users::setPassword(Connection& c, std::string_view name, std::string_view password) {
    const Connection::Impl::Trusted loginPath(c.impl());  // the one reader and writer of the hashes
    QByteArray salt = newSalt();
    // The row count doubles as the existence check: a name that matches no row updates 0 rows and
    // ends in error 1918.
    auto n = c.execute("UPDATE KORVA_DB_USER SET SALT = :S, HASH = :H, ITERATIONS = :I WHERE USERNAME = :U",
                       {{"U", sql::upper(name)},
                        {"S", toBlob(salt)},
                        {"H", toBlob(derive(password, salt, iterations()))},
                        {"I", iterations()}});
    if (n != 1) throw DbError(1918, "user '" + sql::upper(name) + "' does not exist");
}

void Users::drop(Connection& c, std::string_view name) {
    const Connection::Impl::Trusted loginPath(c.impl());  // the one reader and writer of the hashes
    if (c.execute("DELETE FROM KORVA_DB_USER WHERE USERNAME = :U", {{"U", sql::upper(name)}}) != 1)
        throw DbError(1918, "user '" + sql::upper(name) + "' does not exist");
}

// A request for 10 becomes 1000, and one for 1,000,000 becomes 600,000.
void Users::setIterationsForTests(int n) { g_iterations = std::clamp(n, kMinIterations, kIterations); }
int Users::iterations() { return g_iterations; }

std::int64_t Users::verify(Connection& c, std::string_view name, std::string_view password) {
    const Connection::Impl::Trusted loginPath(c.impl());  // the one reader and writer of the hashes
    Cursor cur = c.query("SELECT USER_ID, SALT, HASH, ITERATIONS FROM KORVA_DB_USER WHERE USERNAME = :U",
                         {{"U", sql::upper(name)}});
    // An id of 0 marks "no usable row" until the checks below accept one.
    std::int64_t id = 0, stored = 0;
    QByteArray salt, expected;
    if (cur.next()) {
        Value s = cur.value(1), h = cur.value(2), n = cur.value(3);
        // Both limits are inclusive, so 1000 passes and 999 does not. The upper limit also keeps
        // the later cast of the count to int in range.
        if (!s.isNull() && !h.isNull() && !n.isNull() && n.toInt() >= kMinIterations && n.toInt() <= kMaxIterations) {
            id = cur.value(0).toInt();
            salt = fromBlob(s.toBlob());
            expected = fromBlob(h.toBlob());
            stored = n.toInt();
        }
    }
    // The cursor is finished before the slow derivation and before a possible UPDATE of the same
    // table.
    cur.close();
    if (id == 0) {
        // An unknown user (or an unusable row) costs what a wrong password
        // does: the answer's time tells nothing about which names exist.
        derive(password, QByteArray(kSaltBytes, '\0'), iterations());
        return 0;
    }
    if (!sameBytes(derive(password, salt, static_cast<int>(stored)), expected)) return 0;
    // With a current count of 600,000, a row stored at 1000 is rewritten, while one stored at
    // 5,000,000 is left alone.
    if (stored < iterations()) {
        // Older, cheaper hash: rewrite it now that the password is known.
        // Without waiting: a login never waits on another workstation's writes.
        const int espera = c.busyTimeout();
        c.setBusyTimeout(0);
        try {
            // Uses the plain password that has just been proved right. A DbError here is
            // swallowed, so a failed rewrite does not turn a good login into a refusal.
            setPassword(c, name, password);
        } catch (const DbError&) {
            // Busy or read-only: the next login tries again.
        }
        c.setBusyTimeout(espera);
    }
    return id;
}

std::vector<UserInfo> Users::list(Connection& c) {
    std::vector<UserInfo> out;
    // Reads the ALL_USERS view, not the table with the hashes, and so takes no loginPath object.
    Cursor cur = c.query("SELECT USER_ID, USERNAME FROM ALL_USERS ORDER BY USER_ID");
    while (cur.next()) out.push_back({cur.value(0).toInt(), cur.value(1).toText()});
    return out;
}

}  // namespace korva::db
