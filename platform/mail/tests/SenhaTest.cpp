// The remembered password's stored form: never the clear text, readable only
// with the key of the setting by the user who saved it, and nothing stored or
// read without a key.
#include <gtest/gtest.h>

#include "mail/Senha.h"

namespace korva::mail {
namespace {

struct Chave {
    explicit Chave(std::optional<QString> k) { DefineChaveSenha(std::move(k)); }
    ~Chave() { DefineChaveSenha(std::nullopt); }
};

TEST(Senha, RoundTripsUnderTheKeyAndNeverShowsTheText) {
    Chave k(QStringLiteral("chave-do-ambiente"));
    const auto a = Encrypt(QStringLiteral("Senha Ção 123"), "ANA");
    const auto b = Encrypt(QStringLiteral("Senha Ção 123"), "ANA");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);  // a fresh nonce every time
    EXPECT_FALSE(a->contains("Senha"));
    EXPECT_LE(a->size(), 255);
    EXPECT_EQ(Decrypt(*a, "ana"), QStringLiteral("Senha Ção 123"));
    EXPECT_EQ(Decrypt(*Encrypt(QString(), "ANA"), "ANA"), QString());
}

TEST(Senha, WrongKeyTamperedOrForeignTextsGiveNothing) {
    std::optional<QString> guardada;
    {
        Chave k(QStringLiteral("uma"));
        guardada = Encrypt(QStringLiteral("segredo"), "ANA");
    }
    ASSERT_TRUE(guardada);
    {
        Chave k(QStringLiteral("outra"));
        EXPECT_FALSE(Decrypt(*guardada, "ANA"));
    }
    Chave k(QStringLiteral("uma"));
    QString alterada = *guardada;
    alterada[10] = alterada[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Decrypt(alterada, "ANA"));
    // Another user of the same company cannot read it back.
    EXPECT_FALSE(Decrypt(*guardada, "BRUNO"));
    EXPECT_TRUE(Decrypt(*guardada, "ANA"));
    // A value made the old way (bare hash of the setting, no salt, no owner) is not read.
    for (const char* t : {"", "segredo", "v1:", "v1:@@@", "v1:AAAA", "v2:AAAA",
                          "v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})
        EXPECT_FALSE(Decrypt(QString::fromLatin1(t), "ANA")) << t;
}

TEST(Senha, WithoutAKeyNothingIsStoredOrRead) {
    QString guardada;
    {
        Chave k(QStringLiteral("uma"));
        guardada = *Encrypt(QStringLiteral("segredo"), "ANA");
    }
    qunsetenv("KORVA_MAIL_KEY");
    Chave semChave(std::nullopt);
    EXPECT_FALSE(Encrypt(QStringLiteral("segredo"), "ANA"));
    EXPECT_FALSE(Decrypt(guardada, "ANA"));
}

}  // namespace
}  // namespace korva::mail
