#pragma once
// What the library's own bank classes share: their base class, the registry
// entry points they use, and the one registration function per bank unit.
// Not for callers of the library (they use bsCobranca.h and bsRegistro.h).
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "bankslips/bsRegistro.h"

namespace korva::bankslips {

// How a library bank answers GerarRemessa / LerRetorno when it has no file
// format of its own.
enum class TbsArquivoBanco {
    Ignora,        // does nothing and returns false
    Recusa,        // raises "... não está disponível para o banco NNN - Nome"
    NaoPublicado,  // the methods are not offered (the core raises its own message)
    Proprio        // the class writes and reads files of its own (overrides both methods)
};

class TbsBancoBiblioteca : public TbsBancoClasse {
public:
    TbsBancoBiblioteca(const char* codigo, TbsArquivoBanco arquivo) : codigo_(codigo), arquivo_(arquivo) {}

    bool Publica(TbsMetodo metodo) const override;
    bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const override;
    bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const override;
    bool LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const override;

    QString Codigo() const { return QString::fromLatin1(codigo_); }

private:
    const char* codigo_;
    TbsArquivoBanco arquivo_;
};

// Banks 707, 246, 212, 643, 224, 604: own number digit and free field by
// agency and portfolio (regras::DigitoAgenciaCarteira, CampoLivreAgenciaCarteira).
class TbsBancoAgenciaCarteira : public TbsBancoBiblioteca {
public:
    using TbsBancoBiblioteca::TbsBancoBiblioteca;

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override;
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override;
};

// Banks 246 and 212: the above with the five-digit agency slip boxes
// (regras::FormatarBoletoAgencia5).
class TbsBancoAgencia5 : public TbsBancoAgenciaCarteira {
public:
    using TbsBancoAgenciaCarteira::TbsBancoAgenciaCarteira;

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override;
};

// Banks 329 and 457: digit of Carteira:2 + NossoNumero:11 and the free field
// regras::CampoLivreAgenciaCarteiraConta.
class TbsBancoCarteiraConta : public TbsBancoBiblioteca {
public:
    using TbsBancoBiblioteca::TbsBancoBiblioteca;

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override;
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override;
};

namespace detail {

// Registers one library class (used by the bank units' registration functions).
void RegistrarClasse(const char* nomeClasse, std::unique_ptr<TbsBancoClasse> classe);
// The class of a three-character code without building a QString.
const TbsBancoClasse* ClassePorCodigo(std::string_view codigo3);
// Registers every bank of the library, in link order (called once, from the
// registry's first use, so a static link cannot drop a bank).
void RegistrarBancosDaBiblioteca();
// Whether the banks' free fields may take their fast path (on by default;
// the tests and the fuzz target turn it off to compare with the general path).
extern bool CampoLivreRapidoLigado;
// Titles a fast free field turned over to the general path (counted only on
// that path): a fast path that declines every title gives the right codes,
// slowly, and only this shows it.
extern std::atomic<unsigned> CampoLivreRapidoRecusas;

}  // namespace detail

// Rules that several banks share.
namespace regras {

// --- the fast free fields -------------------------------------------------
// A bank's fast free field is built in a row of 32 bytes: its 25 digits, then
// room its check-digit sums may use. Each text of the title is read once, as
// a row of 16 digits right-aligned and zero-filled on the left (what
// appendFormatar(texto, n) writes, for n <= 16, is the row's last n bytes),
// written whole so that it ends where its field ends. A row spills '0's and
// cut digits over up to 32 bytes before its end, so a bank writes its rows
// from the right to the left, then its single characters and digits; the 32
// bytes before the field take the spill of its first row. The check digits are
// sums over the row with fixed weights per byte. Texts that are not ASCII
// digits only (or longer than 64) leave the fast path: the bank then takes
// its general path, which fits, checks and raises as it always did.

namespace interno {
#if defined(__SSE2__)
// Bytes of characters narrowed to bytes: the top bit set where one is not a
// digit (less '0', 0-9 stay below 0x80 after adding 0x76, the rest reach it).
inline __m128i fora(__m128i p) { return _mm_adds_epu8(_mm_sub_epi8(p, _mm_set1_epi8('0')), _mm_set1_epi8(0x76)); }
inline __m128i carregar32(const char16_t* d) {
    std::uint32_t x;
    std::memcpy(&x, d, sizeof x);
    return _mm_cvtsi32_si128(static_cast<int>(x));
}
#endif
}  // namespace interno

// Reads the texts of one fast free field. Each text is written as a row that
// ends at `fim`: the 16 bytes before it take '0's, then the text's last 16
// characters (the 16 bytes before those may take '0's too). Whether every
// character of every text was an ASCII digit, and no text longer than 64, is
// asked once at the end (ok()): a bad text leaves a row of no use, which the
// bank then drops for its general path. Nothing outside a text is read: 1-16
// characters are read as two overlapping pieces of 8, 4, 2 or 1 characters,
// the first and the last, narrowed to bytes (which turns anything beyond a
// byte into 0 or 255, no digit, so the bytes are what is checked) and stored
// over the row of '0's where they go.
class TbsLeitor {
public:
    void operator()(QStringView texto, char* fim) {
        qsizetype tam = texto.size();
        const char16_t* d = texto.utf16();
#if defined(__SSE2__)
        const __m128i zeros = _mm_set1_epi8('0');
        if (tam >= 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(fim - 16), zeros);
            if (tam > 16) {
                if (!prefixo(d, tam)) return;
                d += tam - 16;
                tam = 16;
            }
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + tam - 8));
            // The first eight and the last eight.
            const __m128i p = _mm_packus_epi16(a, b);
            fora_ = _mm_or_si128(fora_, interno::fora(p));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(fim - tam), p);
            _mm_storeh_pi(reinterpret_cast<__m64*>(fim - 8), _mm_castsi128_ps(p));
        } else if (tam >= 4) {
            const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + tam - 4)));
            // The first four and the last four, the last in place; then '0's up
            // to where the text starts, and the first four there.
            const __m128i p = _mm_packus_epi16(v, v);
            fora_ = _mm_or_si128(fora_, interno::fora(p));
            char* const inicio = fim - tam;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(fim - 8), p);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(inicio - 16), zeros);
            const std::uint32_t primeiros = static_cast<std::uint32_t>(_mm_cvtsi128_si32(p));
            std::memcpy(inicio, &primeiros, 4);
        } else if (tam >= 2) {
            // The first two and the last two; the other four lanes read as '0'.
            const __m128i v = _mm_unpacklo_epi64(
                _mm_unpacklo_epi32(interno::carregar32(d), interno::carregar32(d + tam - 2)), _mm_set1_epi16(u'0'));
            // The same with two and two.
            const __m128i p = _mm_packus_epi16(v, v);
            fora_ = _mm_or_si128(fora_, interno::fora(p));
            const std::uint32_t x = static_cast<std::uint32_t>(_mm_cvtsi128_si32(p));
            char* const inicio = fim - tam;
            std::memcpy(fim - 4, &x, 4);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(inicio - 16), zeros);
            const std::uint16_t primeiros = static_cast<std::uint16_t>(x);  // little-endian, as x86 is
            std::memcpy(inicio, &primeiros, 2);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(fim - 16), zeros);
            if (tam == 1) {
                // The character narrowed as the others, in a row of '0's.
                const char16_t c = d[0];
                const __m128i v = _mm_insert_epi16(_mm_set1_epi16(u'0'), c, 0);
                fora_ = _mm_or_si128(fora_, interno::fora(_mm_packus_epi16(v, v)));
                fim[-1] = static_cast<char>(c);
            }
        }
#else
        std::memset(fim - 16, '0', 16);
        if (tam > 16) {
            if (!prefixo(d, tam)) return;
            d += tam - 16;
            tam = 16;
        }
        for (qsizetype i = 0; i < tam; ++i) {
            const char16_t c = d[i];
            fora_ |= static_cast<unsigned>(static_cast<char16_t>(c - u'0') > 9);
            fim[i - tam] = static_cast<char>(c);
        }
#endif
    }

    // Whether every text read was digits only (at most 64).
    bool ok() const {
#if defined(__SSE2__)
        return _mm_movemask_epi8(fora_) == 0;
#else
        return fora_ == 0;
#endif
    }

private:
    // The characters before a long text's last 16 (at most 64 in all).
    bool prefixo(const char16_t* d, qsizetype tam) {
        bool ok = tam <= 64;
        for (qsizetype i = 0; ok && i < tam - 16; ++i) ok = static_cast<char16_t>(d[i] - u'0') <= 9;
        if (!ok) {
#if defined(__SSE2__)
            fora_ = _mm_set1_epi16(-1);
#else
            fora_ = 1;
#endif
        }
        return ok;
    }

    // The top bit of a byte is set once a character read was not a digit.
#if defined(__SSE2__)
    __m128i fora_ = _mm_setzero_si128();
#else
    unsigned fora_ = 0;
#endif
};

// One text read on its own: false unless it is digits only (see TbsLeitor).
inline bool Digitos(QStringView texto, char* fim) {
    TbsLeitor ler;
    ler(texto, fim);
    return ler.ok();
}

// The 17th digit from the right of a text TbsLeitor accepted ('0' when shorter).
inline char Digito17(QStringView texto) {
    const qsizetype tam = texto.size();
    return tam > 16 ? static_cast<char>(texto[tam - 17].unicode()) : '0';
}

// Weights of a free field's check-digit sum, one per byte of the row (0 for
// the bytes the sum leaves out).
struct TbsPesos {
    alignas(16) std::int16_t p[32] = {};
    // Weights 2, 3, ..., base, 2, ... from position fim - 1 leftwards over [ini, fim).
    constexpr TbsPesos& ciclicos(int ini, int fim, int base) {
        int w = 2;
        for (int i = fim; i-- > ini;) {
            p[i] = static_cast<std::int16_t>(w);
            w = w >= base ? 2 : w + 1;
        }
        return *this;
    }
    constexpr TbsPesos& em(int i, int peso) {
        p[i] = static_cast<std::int16_t>(peso);
        return *this;
    }
};

// Sum of digit times weight over f[ini, ini + 16 * linhas) (f: ASCII digits;
// unsigned, so that a row of no use sums to something harmless too).
template <int ini, int linhas>
inline unsigned SomaPesos(const char* f, const TbsPesos& w) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i s = zero;
    for (int k = ini; k < ini + 16 * linhas; k += 16) {
        const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k)), _mm_set1_epi8('0'));
        const auto* p = reinterpret_cast<const __m128i*>(w.p + k);
        s = _mm_add_epi32(s, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), _mm_loadu_si128(p)),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), _mm_loadu_si128(p + 1))));
    }
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<unsigned>(_mm_cvtsi128_si32(s));
#else
    unsigned s = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k)
        s += static_cast<unsigned char>(f[k] - '0') * static_cast<unsigned>(w.p[k]);
    return s;
#endif
}

// The digits of a modulus-10 sum (each kept digit as is, or doubled with
// the digits of the product summed), one flag per byte of the row.
struct TbsMod10 {
    alignas(16) std::uint8_t manter[32] = {};
    alignas(16) std::uint8_t dobrar[32] = {};
    // Keeps [ini, fim), doubling every other digit leftwards from fim - 1
    // (from fim - 2 when the last one is not doubled).
    constexpr TbsMod10& faixa(int ini, int fim, bool dobrarUltimo) {
        bool d = dobrarUltimo;
        for (int i = fim; i-- > ini;) {
            manter[i] = 0xFF;
            dobrar[i] = d ? 0xFF : 0;
            d = !d;
        }
        return *this;
    }
};

// The modulus-10 digit over the kept bytes of f[ini, ini + 16 * linhas).
template <int ini, int linhas>
inline int DigitoMod10(const char* f, const TbsMod10& m) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i s = zero;
    for (int k = ini; k < ini + 16 * linhas; k += 16) {
        const __m128i dobrar = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.dobrar + k));
        const __m128i v =
            _mm_and_si128(_mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k)), _mm_set1_epi8('0')),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.manter + k)));
        // A doubled digit from 5 up gives 2v - 9.
        const __m128i mais = _mm_add_epi8(v, _mm_and_si128(v, dobrar));
        const __m128i menos =
            _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(4)), dobrar), _mm_set1_epi8(9));
        s = _mm_add_epi64(s, _mm_sub_epi64(_mm_sad_epu8(mais, zero), _mm_sad_epu8(menos, zero)));
    }
    const unsigned total = static_cast<unsigned>(_mm_cvtsi128_si32(s)) +
                           static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s)));
#else
    unsigned total = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k) {
        if (!m.manter[k]) continue;
        const unsigned v = static_cast<unsigned char>(f[k] - '0');
        total += m.dobrar[k] ? (v >= 5 ? 2 * v - 9 : 2 * v) : v;
    }
#endif
    const unsigned r = total % 10;
    return r == 0 ? 0 : static_cast<int>(10 - r);
}

// The usual modulus-11 digit of a sum: 11 - remainder, 0 for 10 and 11.
inline int DigitoMod11(unsigned soma) {
    const unsigned r = 11 - soma % 11;
    return r >= 10 ? 0 : static_cast<int>(r);
}

// Whether a text is the three-character code c (a correspondent bank).
inline bool Codigo3(QStringView texto, const char (&c)[4]) {
    if (texto.size() != 3) return false;
    const char16_t* d = texto.utf16();
    return d[0] == static_cast<unsigned char>(c[0]) && d[1] == static_cast<unsigned char>(c[1]) &&
           d[2] == static_cast<unsigned char>(c[2]);
}

// Appends the 25 digits a bank's fast free field writes, or returns false
// (fast path off, or the title needs the general path). `montar(f, conta,
// ler)` builds the field in f[0, 25), reading its texts with `ler`, and
// returns false for a title its rules send to the general path; f[25, 32) is
// room for its sums, and the 32 bytes before f take the spill of its first
// row. f starts as '0's. The field is kept when every text read was digits
// only (until then its digits may be anything but are only summed). The
// beneficiary's account is handed in when it is there (it always is: it is
// kept in the title), so that the fast path has no call to make for it.
template <class Montar>
bool CampoLivreRapido(const TbsTitulo& t, TbsTexto& campo, Montar&& montar) {
    if (!bankslips::detail::CampoLivreRapidoLigado) return false;
    if (t.Cedente.ContaBancaria.Definida()) {
        alignas(16) char linha[64];
        char* f = linha + 32;
#if defined(__SSE2__)
        _mm_store_si128(reinterpret_cast<__m128i*>(f), _mm_set1_epi8('0'));
        _mm_store_si128(reinterpret_cast<__m128i*>(f + 16), _mm_set1_epi8('0'));
#else
        std::memset(f, '0', 32);
#endif
        TbsLeitor ler;
        if (montar(f, *t.Cedente.ContaBancaria, ler) && ler.ok()) {
            campo.append(std::string_view(f, 25));
            return true;
        }
    }
    bankslips::detail::CampoLivreRapidoRecusas.fetch_add(1, std::memory_order_relaxed);
    return false;
}
// X:n in QString form: Formatar(x, n, right-aligned, '0').
QString F(const QString& x, int n);
// Formatar with blanks: right-aligned (esquerda false) or left-aligned.
QString FB(const QString& x, int n, bool esquerda);
// Check digit of a modulus-11 remainder (weights 2-7): 0 -> "0", 1 -> "P", else 11 - r.
void DigitoModulo11P(std::string_view base, TbsTexto& dv);
// Banks 707, 246, 212, 643, 224, 604: Modulo10(Ag:4 + Carteira:3 + NossoNumero:10).
void DigitoAgenciaCarteira(const TbsTitulo& t, TbsTexto& dv);
// ... and their free field Ag:4 + Carteira:3 + Convenio:7 + NossoNumero:10 + DV.
void CampoLivreAgenciaCarteira(const TbsTitulo& t, TbsTexto& campo);
// Banks 329, 457 (nn = 11) and 094 (nn = 10): DigitoModulo11P(Carteira:2 + NossoNumero:nn).
void DigitoCarteiraNossoNumero(const TbsTitulo& t, int nn, TbsTexto& dv);
// Banks 275, 356: Modulo10(NossoNumero:15 + Ag:4 + NumeroConta:7).
void DigitoNossoNumeroAgenciaConta(const TbsTitulo& t, TbsTexto& dv);
// Banks 347 (conta = CodigoCedente) and 356 (conta = NumeroConta): Ag:4 +
// conta:7 + Modulo10(NossoNumero:13 + Ag:4 + conta:7) + NossoNumero:13.
void CampoLivreAgenciaContaDigito(const TbsTitulo& t, const QString& conta, TbsTexto& campo);
// Ag:4 + Carteira:2 + NossoNumero:11 + NumeroConta:7 + "0" (banks 329, 457; 237 without correspondent).
void CampoLivreAgenciaCarteiraConta(const TbsTitulo& t, TbsTexto& campo);
// The slip boxes of banks 246 and 212.
void FormatarBoletoAgencia5(const TbsTitulo& t, const QString& dv, QString& AAgenciaCodigoCedente,
                            QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco);
// CodigoCedente:w, w = 7 or the code's length when longer (banks 237, 329, 457, 094).
QString CodigoCedenteLargo(const TbsTitulo& t);
// The slip's "Ag:4-DigitoAgencia/cedente-DigitoCodigoCedente" box (banks 001, 004, 094, 237, 457, 707).
QString AgenciaDigitoCedente(const TbsTitulo& t, const QString& cedente);
// The year "yy" that bank 237 with correspondent 422 prints in its own number.
QString AnoNossoNumero(const TbsTitulo& t);
}  // namespace regras

// One per bank unit (bsCobNNN.cpp).
#define KORVA_BANCO(codigo) void RegistrarBanco##codigo();
#include "bankslips/bsListaBancos.h"
#undef KORVA_BANCO

}  // namespace korva::bankslips
