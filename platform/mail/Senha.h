#pragma once
// The stored form of a remembered e-mail password: AES-256-GCM under a key
// taken from a setting (KORVA_MAIL_KEY, any text; its SHA-256 is the key),
// written "v1:" + base64(nonce, cipher text, tag). Without the setting no
// password can be stored or read back, so nothing is ever kept in the clear.
#include <QString>
#include <optional>

namespace korva::mail {

// nullopt when no key is set.
std::optional<QString> Encrypt(const QString& plain);
// nullopt when no key is set or the stored text was not made with this key.
std::optional<QString> Decrypt(const QString& stored);

// The key's setting; tests replace it (nullopt reads the environment again).
void DefineChaveSenha(std::optional<QString> chave);

}  // namespace korva::mail
