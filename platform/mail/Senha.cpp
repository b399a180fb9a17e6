/*
 * Turns a text into its stored form and back with OpenSSL. Both directions take the setting from
 * segredo(), derive the key with chave() and pass the owner's bytes from dadosDoDono() ahead of
 * the text. Encrypt joins the parts and Decrypt cuts them at the same fixed lengths, so the two
 * must change together.
 */
#include "mail/Senha.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <memory>

namespace korva::mail {

namespace {

// Salt, nonce and tag add 16 + 12 + 16 = 44 bytes to the cipher text. Changing a size or the
// iteration count makes stored values unreadable.
constexpr int kSalt = 16;
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr int kIteracoes = 100000;
const QByteArray kPrefixo = "v2:";

std::optional<QString>& definida() {
    static std::optional<QString> c;
    return c;
}

std::optional<QString> segredo() {
    // An override that is set but empty still hides the environment and then counts as no key.
    const QString texto = definida() ? *definida() : qEnvironmentVariable("KORVA_MAIL_KEY");
    if (texto.isEmpty()) return std::nullopt;
    return texto;
}

std::optional<QByteArray> chave(const QString& segredo, const QByteArray& sal) {
    const QByteArray s = segredo.toUtf8();
    // 32 bytes is the key length of AES-256; the size of k is also the length asked of PBKDF2.
    QByteArray k(32, '\0');
    if (PKCS5_PBKDF2_HMAC(s.constData(), static_cast<int>(s.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), static_cast<int>(sal.size()),
                          kIteracoes, EVP_sha256(), static_cast<int>(k.size()),
                          reinterpret_cast<unsigned char*>(k.data())) != 1)
        return std::nullopt;
    return k;
}

// Trimming and upper case make " ana " and "ANA" the same owner. These bytes must not change
// between saving and reading.
QByteArray dadosDoDono(const QString& dono) { return "korva-mail-v2|" + dono.trimmed().toUpper().toUtf8(); }

struct Contexto {
    // Frees the context on every early return. Creation can fail, hence the null checks before
    // use.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> p{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
};

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

}  // namespace

void DefineChaveSenha(std::optional<QString> c) { definida() = std::move(c); }

std::optional<QString> Encrypt(const QString& plain, const QString& owner) {
    const auto segredoAtual = segredo();
    if (!segredoAtual) return std::nullopt;
    const QByteArray texto = plain.toUtf8(), aad = dadosDoDono(owner);
    QByteArray sal(kSalt, '\0'), nonce(kNonce, '\0'), saida(texto.size() + 16, '\0'), tag(kTag, '\0');
    if (RAND_bytes(u(sal), kSalt) != 1 || RAND_bytes(u(nonce), kNonce) != 1) return std::nullopt;
    const auto k = chave(*segredoAtual, sal);
    if (!k) return std::nullopt;
    Contexto ctx;
    int n = 0, fim = 0, ignorado = 0;
    // The order matters: key and nonce, then the owner with no output buffer, then the text, and
    // the tag only after Final has computed it.
    if (!ctx.p || EVP_EncryptInit_ex(ctx.p.get(), EVP_aes_256_gcm(), nullptr, u(*k), u(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.p.get(), nullptr, &ignorado, u(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.p.get(), u(saida), &n, u(texto), static_cast<int>(texto.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.p.get(), u(saida) + n, &fim) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.p.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) != 1)
        return std::nullopt;
    // Drops the spare bytes. A 13-byte text gives 57 bytes in all, 76 base64 characters and 79
    // with the prefix.
    saida.truncate(n + fim);
    return QString::fromLatin1(kPrefixo + (sal + nonce + saida + tag).toBase64());
}

std::optional<QString> Decrypt(const QString& stored, const QString& owner) {
    const auto segredoAtual = segredo();
    const QByteArray s = stored.toLatin1();
    if (!segredoAtual || !s.startsWith(kPrefixo)) return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(s.mid(kPrefixo.size()), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& b = r.decoded;
    // Exactly 44 bytes is allowed: that is an empty text. "v2:AAAA" decodes to 3 bytes and stops
    // here.
    if (!r || b.size() < kSalt + kNonce + kTag) return std::nullopt;
    const QByteArray sal = b.left(kSalt), nonce = b.mid(kSalt, kNonce),
                     cifra = b.mid(kSalt + kNonce, b.size() - kSalt - kNonce - kTag), aad = dadosDoDono(owner);
    QByteArray tag = b.right(kTag), saida(cifra.size() + 16, '\0');
    const auto k = chave(*segredoAtual, sal);
    if (!k) return std::nullopt;
    Contexto ctx;
    int n = 0, fim = 0, ignorado = 0;
    // The tag is set before Final, which compares it. A wrong key, another owner or a changed byte
    // fails there, and the output already written to saida is dropped.
    if (!ctx.p || EVP_DecryptInit_ex(ctx.p.get(), EVP_aes_256_gcm(), nullptr, u(*k), u(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.p.get(), nullptr, &ignorado, u(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.p.get(), u(saida), &n, u(cifra), static_cast<int>(cifra.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.p.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.p.get(), u(saida) + n, &fim) != 1)
        return std::nullopt;
    saida.truncate(n + fim);
    return QString::fromUtf8(saida);
}

}  // namespace korva::mail
