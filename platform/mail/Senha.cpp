#include "mail/Senha.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <memory>

namespace korva::mail {

namespace {

constexpr int kNonce = 12;
constexpr int kTag = 16;
const QByteArray kPrefixo = "v1:";

std::optional<QString>& definida() {
    static std::optional<QString> c;
    return c;
}

std::optional<QByteArray> chave() {
    const QString texto = definida() ? *definida() : qEnvironmentVariable("KORVA_MAIL_KEY");
    if (texto.isEmpty()) return std::nullopt;
    return QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256);
}

struct Contexto {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> p{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
};

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

}  // namespace

void DefineChaveSenha(std::optional<QString> c) { definida() = std::move(c); }

std::optional<QString> Encrypt(const QString& plain) {
    const auto k = chave();
    if (!k) return std::nullopt;
    const QByteArray texto = plain.toUtf8();
    QByteArray nonce(kNonce, '\0'), saida(texto.size() + 16, '\0'), tag(kTag, '\0');
    if (RAND_bytes(u(nonce), kNonce) != 1) return std::nullopt;
    Contexto ctx;
    int n = 0, fim = 0;
    if (!ctx.p || EVP_EncryptInit_ex(ctx.p.get(), EVP_aes_256_gcm(), nullptr, u(*k), u(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.p.get(), u(saida), &n, u(texto), static_cast<int>(texto.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.p.get(), u(saida) + n, &fim) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.p.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) != 1)
        return std::nullopt;
    saida.truncate(n + fim);
    return QString::fromLatin1(kPrefixo + (nonce + saida + tag).toBase64());
}

std::optional<QString> Decrypt(const QString& stored) {
    const auto k = chave();
    const QByteArray s = stored.toLatin1();
    if (!k || !s.startsWith(kPrefixo)) return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(s.mid(kPrefixo.size()), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& b = r.decoded;
    if (!r || b.size() < kNonce + kTag) return std::nullopt;
    const QByteArray nonce = b.left(kNonce), cifra = b.mid(kNonce, b.size() - kNonce - kTag);
    QByteArray tag = b.right(kTag), saida(cifra.size() + 16, '\0');
    Contexto ctx;
    int n = 0, fim = 0;
    if (!ctx.p || EVP_DecryptInit_ex(ctx.p.get(), EVP_aes_256_gcm(), nullptr, u(*k), u(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.p.get(), u(saida), &n, u(cifra), static_cast<int>(cifra.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.p.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.p.get(), u(saida) + n, &fim) != 1)
        return std::nullopt;
    saida.truncate(n + fim);
    return QString::fromUtf8(saida);
}

}  // namespace korva::mail
