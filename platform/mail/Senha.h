#pragma once
// The stored form of a remembered e-mail password: AES-256-GCM under a key
// derived from a setting (KORVA_MAIL_KEY, any text) by PBKDF2-HMAC-SHA256
// with a fresh salt per value, bound to the user who saved it (the user
// name is authenticated data: another user cannot read it back), written
// "v2:" + base64(salt, nonce, cipher text, tag). Without the setting no
// password can be stored or read back, so nothing is ever kept in the clear.
#include <QString>
#include <optional>

namespace korva::mail {

// nullopt when no key is set.
std::optional<QString> Encrypt(const QString& plain, const QString& owner);
// nullopt when no key is set or the stored text was not made with this key
// for this owner (user names compare without case).
std::optional<QString> Decrypt(const QString& stored, const QString& owner);

// The key's setting; tests replace it (nullopt reads the environment again).
void DefineChaveSenha(std::optional<QString> chave);

}  // namespace korva::mail
