// The pieces of the banks' fast free fields against plain definitions: a
// text read as a row of digits at every length (each text in a heap block of
// its own size, so the address sanitizer sees any read outside it), the
// weighted and modulus-10 sums, and every field of every fast bank at every
// length against the general path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bankslips/bsBancoBase.h"
#include "bankslips/fast/bsCodigo.h"
#include "bankslips/fast/bsDigitos.h"
#include "bankslips/tests/CaminhosCampoLivre.h"
#include "bankslips/tests/TituloFixture.h"

using namespace korva::bankslips;
using namespace korva::bankslips::regras;

namespace {

// What Digitos must write: the last 16 characters right-aligned, '0' on the
// left; nothing when a character is not an ASCII digit or there are over 64.
bool linhaSimples(const std::u16string& texto, std::string& linha) {
    if (texto.size() > 64) return false;
    for (char16_t c : texto)
        if (c < u'0' || c > u'9') return false;
    linha.assign(16, '0');
    const size_t usar = std::min<size_t>(texto.size(), 16);
    for (size_t i = 0; i < usar; ++i) linha[16 - usar + i] = static_cast<char>(texto[texto.size() - usar + i]);
    return true;
}

// Runs Digitos and Digito17 on a copy of the text in a block of its own size.
template <class K>
void conferir(const std::u16string& texto) {
    SCOPED_TRACE(testing::Message() << "length " << texto.size() << ": "
                                    << QString::fromStdU16String(texto).toStdString());
    std::unique_ptr<char16_t[]> bloco(texto.empty() ? nullptr : new char16_t[texto.size()]);
    std::copy(texto.begin(), texto.end(), bloco.get());
    const QStringView v(bloco.get(), static_cast<qsizetype>(texto.size()));

    std::string esperada;
    const bool ok = linhaSimples(texto, esperada);
    // The row ends at fim; nothing after it, nor more than 32 bytes before it, is written.
    char buf[60];
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(Digitos(v, buf + 40, K{}), ok);
    if (!ok) return;
    EXPECT_EQ(std::string(buf + 24, 16), esperada);
    EXPECT_EQ(std::string(buf, 8), std::string(8, 'x'));
    EXPECT_EQ(std::string(buf + 40, 20), std::string(20, 'x'));
    EXPECT_EQ(Digito17(v), texto.size() > 16 ? static_cast<char>(texto[texto.size() - 17]) : '0');
}

// Ordinary titles of every fast bank take the fast path: one that declined
// them all would still give the right codes, only slowly. A blank in the own
// number is declined, once per title.
TEST(CampoLivreRapido, OrdinaryTitlesTakeItAndOddOnesAreDeclined) {
    for (const char* banco : teste::kBancosRapidos) {
        for (const char* nossoNumero : {"10000007", "1", "12 34"}) {
            TbsTitulo t;
            teste::fixture(t, banco);
            t.NossoNumero = nossoNumero;
            const unsigned antes = detail::CampoLivreRapidoRecusas.load();
            try {
                char codigo[44];
                t.GerarCodigoBarras(codigo);
            } catch (const EbsErro&) {
                // A blank may be refused by the general path too; only the count matters here.
            }
            const bool comBranco = std::string_view(nossoNumero).find(' ') != std::string_view::npos;
            EXPECT_EQ(detail::CampoLivreRapidoRecusas.load() - antes, comBranco ? 1u : 0u)
                << "bank " << banco << ", own number \"" << nossoNumero << "\"";
        }
    }
}

}  // namespace

// The kernels run in both forms: the plain one is what the fast one must do.
template <class K>
class KernelsCampoLivre : public testing::Test {};
#if defined(__SSE2__)
using Formas = testing::Types<fast::Plano, fast::Sse2>;
#else
using Formas = testing::Types<fast::Plano>;
#endif
TYPED_TEST_SUITE(KernelsCampoLivre, Formas);

TYPED_TEST(KernelsCampoLivre, RowOfDigitsAtEveryLength) {
    using K = TypeParam;
    // Characters that are not ASCII digits, some whose low byte is one
    // (0x0130, 0x8030) or that pass a signed test ("-", 0xFFFF).
    static const char16_t kFora[] = {u' ',   u'-',   u'/',   u':',   u'A',   u'\0',          0x00A0,
                                     0x0130, 0x0660, 0xFF10, 0x8030, 0xFFFF, 0x0039 + 0x0100};
    std::mt19937 rng(4646);
    char nulo[32];
    ASSERT_TRUE(Digitos(QStringView(), nulo + 32, K{}));  // a null text has no data at all
    EXPECT_EQ(std::string(nulo + 16, 16), std::string(16, '0'));
    for (size_t n = 0; n <= 70; ++n) {
        std::u16string texto(n, u'0');
        for (int k = 0; k < 4; ++k) {
            for (auto& c : texto) c = static_cast<char16_t>(u'0' + rng() % 10);
            if (k == 1)
                for (auto& c : texto) c = u'9';
            conferir<K>(texto);
            for (size_t i = 0; i < n; ++i) {
                std::u16string errado = texto;
                errado[i] = kFora[(i + static_cast<size_t>(k)) % std::size(kFora)];
                conferir<K>(errado);
            }
        }
    }
}

// A reader of several texts answers for all of them at the end: one bad
// character in any of them (of any length) and the field is not kept.
TYPED_TEST(KernelsCampoLivre, ReaderAnswersForEveryText) {
    std::mt19937 rng(4648);
    for (int k = 0; k < 3000; ++k) {
        const int n = 1 + static_cast<int>(rng() % 5);
        std::vector<std::u16string> textos;
        bool todos = true;
        for (int i = 0; i < n; ++i) {
            std::u16string t(rng() % 3 == 0 ? rng() % 70 : rng() % 17, u'0');
            for (auto& c : t) c = static_cast<char16_t>(u'0' + rng() % 10);
            if (!t.empty() && rng() % 6 == 0) t[rng() % t.size()] = rng() % 2 ? u'/' : u':';
            std::string linha;
            todos = todos && linhaSimples(t, linha);
            textos.push_back(std::move(t));
        }
        alignas(16) char buf[32 + 32 * 5];
        fast::TbsLeitor<TypeParam> ler;
        for (int i = 0; i < n; ++i)
            ler(QStringView(textos[static_cast<size_t>(i)].data(),
                            static_cast<qsizetype>(textos[static_cast<size_t>(i)].size())),
                buf + 32 + 32 * i);
        ASSERT_EQ(ler.ok(), todos) << k;
        if (!todos) continue;
        for (int i = 0; i < n; ++i) {
            std::string linha;
            linhaSimples(textos[static_cast<size_t>(i)], linha);
            ASSERT_EQ(std::string(buf + 16 + 32 * i, 16), linha) << k << " " << i;
        }
    }
}

TYPED_TEST(KernelsCampoLivre, SumsMatchPlainDefinitions) {
    constexpr TypeParam forma{};
    std::mt19937 rng(46);
    for (int k = 0; k < 2000; ++k) {
        alignas(16) char f[32];
        for (char& c : f) c = static_cast<char>('0' + rng() % 10);
        TbsPesos w;
        TbsMod10 m;
        for (int i = 0; i < 32; ++i) {
            w.p[i] = static_cast<std::int16_t>(rng() % 4 == 0 ? 0 : rng() % 10);
            m.manter[i] = rng() % 3 == 0 ? 0 : 0xFF;
            m.dobrar[i] = rng() % 2 == 0 ? 0 : 0xFF;
        }
        const auto soma = [&](int ini, int fim) {
            int s = 0;
            for (int i = ini; i < fim; ++i) s += (f[i] - '0') * w.p[i];
            return s;
        };
        const auto mod10 = [&](int ini, int fim) {
            int s = 0;
            for (int i = ini; i < fim; ++i) {
                if (!m.manter[i]) continue;
                const int v = f[i] - '0';
                s += !m.dobrar[i] ? v : v * 2 > 9 ? v * 2 - 9 : v * 2;
            }
            return (10 - s % 10) % 10;
        };
        ASSERT_EQ((SomaPesos<0, 2>(forma, f, w)), soma(0, 32));
        ASSERT_EQ((SomaPesos<0, 1>(forma, f, w)), soma(0, 16));
        ASSERT_EQ((SomaPesos<7, 1>(forma, f, w)), soma(7, 23));
        ASSERT_EQ((SomaPesos<16, 1>(forma, f, w)), soma(16, 32));
        ASSERT_EQ((DigitoMod10<0, 2>(forma, f, m)), mod10(0, 32));
        ASSERT_EQ((DigitoMod10<8, 1>(forma, f, m)), mod10(8, 24));
        ASSERT_EQ((DigitoMod10<0, 1>(forma, f, m)), mod10(0, 16));
    }
    // The builders: weights 2..base from the right, doubling from the right.
    constexpr TbsPesos w = TbsPesos().ciclicos(3, 13, 4);
    const std::int16_t esperados[] = {0, 0, 0, 2, 4, 3, 2, 4, 3, 2, 4, 3, 2, 0, 0};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(w.p[i], esperados[i]) << i;
    constexpr TbsMod10 m = TbsMod10().faixa(2, 7, false);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m.manter[i], i >= 2 && i < 7 ? 0xFF : 0) << i;
        EXPECT_EQ(m.dobrar[i], i == 3 || i == 5 ? 0xFF : 0) << i;
    }
}

// Every field of every fast bank at lengths 0-20 and around 64, of random
// digits, with the others random too: the fast path must give what the
// general path gives (code, free field, messages), its sums included.
TEST(CampoLivreRapido, EveryFieldAtEveryLengthMatchesGeneralPath) {
    std::mt19937 rng(4647);
    const auto digitos = [&](int n) {
        QString s(n, '0');
        for (auto& c : s) c = QChar(u'0' + static_cast<char16_t>(rng() % 10));
        return s;
    };
    static const int kTamanhos[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 23, 31, 32, 33, 63, 64, 65};
    for (const char* banco : teste::kBancosRapidos) {
        int rapidos = 0;
        for (int campo = 0; campo < 14; ++campo) {
            for (int tam : kTamanhos) {
                for (int k = 0; k < 6; ++k) {
                    TbsTitulo t;
                    t.Cedente.ContaBancaria->Banco.SetCodigo(banco);
                    const auto campos = teste::camposLidos(t);
                    for (QString* c : campos) *c = digitos(static_cast<int>(rng() % 13));
                    // Mostly no correspondent; sometimes one the banks treat apart.
                    static const char* const kCorrespondentes[] = {"", "", "", "422", "229", "707", "637", "320"};
                    *campos[5] = kCorrespondentes[rng() % 8];
                    if (rng() % 4 == 0) *campos[4] = QString();  // no modality: the portfolio
                    if (rng() % 4 == 0) *campos[6] = "0000000";  // 748: the account in place of the code
                    *campos[static_cast<size_t>(campo)] = digitos(tam);
                    t.Cedente.Cedente7posicoes = rng() % 2 == 0;
                    t.CobrancaRegistrada = static_cast<int>(rng() % 3);
                    t.DataDocumento = QDate(2026, 1, 10);
                    t.DataVencimento = QDate(2026, 3, 1).addDays(static_cast<int>(rng() % 400));
                    t.ValorDocumento = korva::Money::fromCents(static_cast<qint64>(rng() % 100000000));
                    const auto [rapido, plano, geral] = teste::pelosCaminhos(t);
                    ASSERT_EQ(rapido, geral) << "bank " << banco << ", field " << campo << ", length " << tam;
                    ASSERT_EQ(plano, geral) << "bank " << banco << ", field " << campo << ", length " << tam;
                    rapidos += !geral.startsWith("erro");
                }
            }
        }
        EXPECT_GT(rapidos, 500) << banco;
    }
}

// The bar code's kernels in both forms, against plain definitions.
template <class K>
class KernelsCodigo : public testing::Test {};
TYPED_TEST_SUITE(KernelsCodigo, Formas);

TYPED_TEST(KernelsCodigo, ValueDigitsFreeFieldCheckAndKeptKey) {
    constexpr TypeParam forma{};
    std::mt19937_64 rng(4649);
    static const std::uint64_t kValores[] = {0, 9, 10, 99'999'999, 100'000'000, 9'999'999'999ULL, 1'234'567'890};
    for (int k = 0; k < 3000; ++k) {
        const std::uint64_t n = k < 7 ? kValores[k] : rng() % 10'000'000'000ULL;
        char out[10];
        fast::DezDigitos(forma, n, out);
        char esperado[11];
        std::snprintf(esperado, sizeof esperado, "%010llu", static_cast<unsigned long long>(n));
        ASSERT_EQ(std::string(out, 10), std::string(esperado, 10)) << n;
    }
    // One character out of the digits at each place, values just outside them.
    for (int i = 0; i < 25; ++i) {
        for (char c : {'/', ':', ' ', '\0', static_cast<char>(0xB0), static_cast<char>('0' + 0x80)}) {
            char campo[25];
            std::memset(campo, '7', sizeof campo);
            ASSERT_TRUE(fast::VinteCincoDigitos(forma, campo));
            campo[i] = c;
            ASSERT_FALSE(fast::VinteCincoDigitos(forma, campo)) << i << " " << int(c);
        }
    }
    // The key kept against the field: equal, one character off at each place
    // (also off only in the high byte), and other lengths.
    const char campo[] = "0123456789012345678901234";
    const QString igual = QString::fromLatin1(campo, 25);
    ASSERT_TRUE(fast::MesmosVinteCinco(forma, igual, campo));
    for (int i = 0; i < 25; ++i) {
        for (char16_t c : {u'x', static_cast<char16_t>(igual[i].unicode() + 0x100)}) {
            QString outro = igual;
            outro[i] = QChar(c);
            ASSERT_FALSE(fast::MesmosVinteCinco(forma, outro, campo)) << i;
        }
    }
    EXPECT_FALSE(fast::MesmosVinteCinco(forma, igual.left(24), campo));
    EXPECT_FALSE(fast::MesmosVinteCinco(forma, QString(), campo));
}

// The check-digit sums in both forms: weighted sums at every length and
// base, modulus 10, and a non-digit anywhere raising as it always did.
TYPED_TEST(KernelsCodigo, CheckDigitSumsMatchPlainDefinitions) {
    constexpr TypeParam forma{};
    std::mt19937 rng(4650);
    const auto soma = [](const std::string& d, int base) {
        int s = 0;
        int peso = 2;
        for (size_t i = d.size(); i-- > 0;) {
            s += (d[i] - '0') * peso;
            peso = peso >= base ? 2 : peso + 1;
        }
        return s;
    };
    const auto mod10 = [](const std::string& d) {
        int s = 0;
        bool dobrar = true;
        for (size_t i = d.size(); i-- > 0; dobrar = !dobrar) {
            const int v = (d[i] - '0') * (dobrar ? 2 : 1);
            s += v > 9 ? v - 9 : v;
        }
        return (10 - s % 10) % 10;
    };
    for (int n = 0; n <= 60; ++n) {
        for (int k = 0; k < 20; ++k) {
            std::string d(static_cast<size_t>(n), '0');
            for (char& c : d) c = static_cast<char>('0' + rng() % 10);
            for (int base = 2; base <= 13; ++base)
                ASSERT_EQ(fast::SomaPesosCiclicos(forma, d, base), soma(d, base)) << d << " base " << base;
            ASSERT_EQ(fast::Mod10(forma, d), mod10(d)) << d;
            if (n == 43) {
                ASSERT_EQ(fast::SomaPesos43(forma, d.data()), soma(d, 9)) << d;
            }
            if (n == 0) continue;
            std::string errado = d;
            errado[rng() % static_cast<size_t>(n)] = rng() % 2 ? ':' : '/';
            EXPECT_THROW(fast::SomaPesosCiclicos(forma, errado, 9), EbsErro) << errado;
            EXPECT_THROW(fast::Mod10(forma, errado), EbsErro) << errado;
            if (n == 43) {
                EXPECT_THROW(fast::SomaPesos43(forma, errado.data()), EbsErro) << errado;
            }
        }
    }
}

// The typeable line's field sums in both forms give each field's modulus-10
// digit over random codes, all 0s and all 9s included.
TYPED_TEST(KernelsCodigo, TypeableLineFieldSums) {
    constexpr TypeParam forma{};
    std::mt19937 rng(4651);
    const auto digito = [](const std::string& d) {
        int s = 0;
        bool dobrar = true;
        for (size_t i = d.size(); i-- > 0; dobrar = !dobrar) {
            const int v = (d[i] - '0') * (dobrar ? 2 : 1);
            s += v > 9 ? v - 9 : v;
        }
        return (10 - s % 10) % 10;
    };
    for (int k = 0; k < 3000; ++k) {
        std::string c(44, k == 0 ? '0' : '9');
        if (k > 1)
            for (char& x : c) x = static_cast<char>('0' + rng() % 10);
        std::size_t s[3];
        fast::SomasCampos(forma, c.data(), s);
        const int esperados[3] = {digito(c.substr(0, 4) + c.substr(19, 5)), digito(c.substr(24, 10)),
                                  digito(c.substr(34, 10))};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(static_cast<int>((10 - s[i] % 10) % 10), esperados[i]) << c << " field " << i + 1;
    }
}
