// Check-digit sums and the typeable line against their plain definitions:
// the fast routines read rows of 8 or 16 digits, fold rows together and mask
// overlaps, so every length, every position and the largest sums are covered.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRotinas.h"

using namespace korva::bankslips;

namespace {

int somaPlana(const std::string& d, int base) {
    int soma = 0;
    int peso = 2;
    for (size_t i = d.size(); i-- > 0;) {
        soma += (d[i] - '0') * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    return soma;
}

int mod10Plano(const std::string& d) {
    int soma = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const int v = d[d.size() - 1 - i] - '0';
        soma += i % 2 == 0 ? (2 * v > 9 ? 2 * v - 9 : 2 * v) : v;
    }
    return (10 - soma % 10) % 10;
}

// Random digit strings of one length, then all zeros and all nines (the
// largest sums).
std::vector<std::string> amostras(size_t n, std::uint32_t& x) {
    std::vector<std::string> r;
    for (int k = 0; k < 30; ++k) {
        std::string d;
        for (size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            d += static_cast<char>('0' + (x >> 16) % 10);
        }
        r.push_back(d);
    }
    r.emplace_back(n, '0');
    r.emplace_back(n, '9');
    return r;
}

std::string mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const EbsErro& e) {
        return e.mensagem().toStdString();
    }
    return "(no error)";
}

}  // namespace

TEST(Digitos, SumsMatchPlainDefinitions) {
    std::uint32_t x = 2024;
    for (size_t n = 0; n <= 60; ++n) {
        for (const std::string& d : amostras(n, x)) {
            SCOPED_TRACE(d);
            EXPECT_EQ(digitos::Mod10(d), mod10Plano(d));
            for (int base = 2; base <= 13; ++base) {
                const int soma = somaPlana(d, base);
                ASSERT_EQ(digitos::SomaPesosCiclicos(d, base), soma) << "base " << base;
                EXPECT_EQ(digitos::Mod11(d, base, true), soma % 11);
                EXPECT_EQ(digitos::Mod11(d, base, false), 11 - soma % 11 >= 10 ? 0 : 11 - soma % 11);
            }
            if (n == 43) {
                EXPECT_EQ(digitos::SomaPesos43(d.data()), somaPlana(d, 9));
                const int r = 11 - somaPlana(d, 9) % 11;
                EXPECT_EQ(DigitoGeralCodigoBarras(d.data()), r >= 10 ? 1 : r);
            }
        }
    }
}

// A non-digit at any position (including the bytes two rows share) raises
// for the first one, as the plain loops did.
TEST(Digitos, FirstNonDigitAnywhereRaises) {
    for (size_t n = 1; n <= 48; ++n) {
        for (size_t onde = 0; onde < n; ++onde) {
            for (const char c : {'/', ':', ' ', '\xC7'}) {
                std::string d(n, '7');
                d[onde] = c;
                if (onde + 1 < n) d[n - 1] = 'x';  // a later one is not the one reported
                SCOPED_TRACE(d);
                const std::string esperado =
                    QStringLiteral("'%1' não é um valor inteiro válido").arg(QChar::fromLatin1(c)).toStdString();
                EXPECT_EQ(mensagem([&] { digitos::Mod10(d); }), esperado);
                EXPECT_EQ(mensagem([&] { digitos::SomaPesosCiclicos(d, 9); }), esperado);
                EXPECT_EQ(mensagem([&] { digitos::SomaPesosCiclicos(d, 7); }), esperado);
                if (n == 43) {
                    EXPECT_EQ(mensagem([&] { digitos::SomaPesos43(d.data()); }), esperado);
                }
            }
        }
    }
}

TEST(Digitos, TypeableLineMatchesPlainLayout) {
    const auto plana = [](const std::string& c) {
        const std::string f1 = c.substr(0, 4) + c.substr(19, 5);
        const std::string f2 = c.substr(24, 10);
        const std::string f3 = c.substr(34, 10);
        const auto dv = [](const std::string& f) { return std::string(1, static_cast<char>('0' + mod10Plano(f))); };
        return f1.substr(0, 5) + "." + f1.substr(5) + dv(f1) + " " + f2.substr(0, 5) + "." + f2.substr(5) + dv(f2) +
               " " + f3.substr(0, 5) + "." + f3.substr(5) + dv(f3) + " " + c.substr(4, 1) + " " + c.substr(5, 14);
    };
    std::uint32_t x = 7;
    std::vector<std::string> codigos = amostras(44, x);
    for (int k = 0; k < 10; ++k) {  // one position differs from the rest: each digit lands in its own place
        std::string c(44, '0');
        c[static_cast<size_t>(k * 4 + 3)] = '9';
        codigos.push_back(c);
    }
    for (const std::string& c : codigos) {
        char l[54];
        MontarLinhaDigitavel(c.data(), l);
        EXPECT_EQ(std::string(l, 54), plana(c)) << c;
    }
}

// Every day from the base to 2060 (the inline part covers up to 2049, the
// rest goes the general way), against the rule in one line.
TEST(Digitos, DueDateFactorEveryDay) {
    const QDate base(1997, 10, 7);
    char f[4];
    for (qint64 dias = 1; dias <= 23'000; ++dias) {
        const qint64 esperado = dias < 10'000 ? dias : (dias - 1'000) % 9'000 + 1'000;
        digitos::Fator(base.addDays(dias), f);
        ASSERT_EQ(std::string(f, 4), QString::number(esperado).rightJustified(4, '0').toStdString()) << dias;
    }
    digitos::Fator(QDate(), f);
    EXPECT_EQ(std::string(f, 4), "0000");
    for (const QDate& cedo : {base, QDate(1900, 1, 1), QDate(-4713, 1, 2)})
        EXPECT_NE(mensagem([&] { digitos::Fator(cedo, f); }), "(no error)") << cedo.toString().toStdString();
}
