// The remembered password's stored form: never the clear text, readable only
// with the key of the setting, and nothing stored or read without a key.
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
    const auto a = Encrypt(QStringLiteral("Senha Ção 123"));
    const auto b = Encrypt(QStringLiteral("Senha Ção 123"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);  // a fresh nonce every time
    EXPECT_FALSE(a->contains("Senha"));
    EXPECT_LE(a->size(), 255);
    EXPECT_EQ(Decrypt(*a), QStringLiteral("Senha Ção 123"));
    EXPECT_EQ(Decrypt(*Encrypt(QString())), QString());
}

TEST(Senha, WrongKeyTamperedOrForeignTextsGiveNothing) {
    std::optional<QString> guardada;
    {
        Chave k(QStringLiteral("uma"));
        guardada = Encrypt(QStringLiteral("segredo"));
    }
    ASSERT_TRUE(guardada);
    {
        Chave k(QStringLiteral("outra"));
        EXPECT_FALSE(Decrypt(*guardada));
    }
    Chave k(QStringLiteral("uma"));
    QString alterada = *guardada;
    alterada[10] = alterada[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Decrypt(alterada));
    for (const char* t : {"", "segredo", "v1:", "v1:@@@", "v1:AAAA"})
        EXPECT_FALSE(Decrypt(QString::fromLatin1(t))) << t;
}

TEST(Senha, WithoutAKeyNothingIsStoredOrRead) {
    QString guardada;
    {
        Chave k(QStringLiteral("uma"));
        guardada = *Encrypt(QStringLiteral("segredo"));
    }
    qunsetenv("KORVA_MAIL_KEY");
    Chave semChave(std::nullopt);
    EXPECT_FALSE(Encrypt(QStringLiteral("segredo")));
    EXPECT_FALSE(Decrypt(guardada));
}

}  // namespace
}  // namespace korva::mail
