#pragma once
// What the library's own bank classes share: their base class, the registry
// entry points they use, and the one registration function per bank unit.
// Not for callers of the library (they use bsCobranca.h and bsRegistro.h).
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

}  // namespace detail

// Rules that several banks share.
namespace regras {

// --- the fast free fields -------------------------------------------------
// A bank's fast free field is built in a row of 32 bytes: its 25 digits, then
// room its check-digit sums may use. Each field of the title is read once,
// as a row of 16 digits right-aligned and zero-filled on the left (what
// appendFormatar(texto, n) writes, for n <= 16, is the row's last n bytes),
// and written as a whole row that ends where the field ends. A row spills
// '0's and cut digits over the 16 bytes before its end, so a bank writes its
// rows from the right to the left, then its single characters and digits;
// the 16 bytes before the field take the first row's spill. Texts that are
// not ASCII digits only (or longer than 64) leave the fast path: the bank
// then takes its general path, which fits, checks and raises as it always did.

#if defined(__SSE2__)
using TbsLinha = __m128i;
#else
struct TbsLinha {
    char b[16];
};
#endif

namespace interno {
#if defined(__SSE2__)
// Eight UTF-16 characters less '0': zero where a character is a digit (anything
// below '0' is above 9 unsigned too).
inline __m128i fora(__m128i v) { return _mm_subs_epu16(v, _mm_set1_epi16(9)); }
// A bit pair per character that fora() left at zero.
inline unsigned digitos(__m128i f) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(f, _mm_setzero_si128())));
}
inline __m128i carregar32(const char16_t* d) {
    std::uint32_t x;
    std::memcpy(&x, d, sizeof x);
    return _mm_cvtsi32_si128(static_cast<int>(x));
}
#endif
}  // namespace interno

// The text's last 16 characters as a row (see above); false unless every
// character of the text is an ASCII digit and there are at most 64. Nothing
// outside the text is read: a text of 1-16 characters is read as two
// overlapping pieces of 8, 4, 2 or 1 characters, its first and its last.
inline bool Linha(QStringView texto, TbsLinha& r) {
    qsizetype tam = texto.size();
    const char16_t* d = texto.utf16();
    if (tam > 16) {
        if (tam > 64) return false;
        for (qsizetype i = 0; i < tam - 16; ++i)
            if (static_cast<char16_t>(d[i] - u'0') > 9) return false;
        d += tam - 16;
        tam = 16;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi16(u'0');
    const __m128i ascii = _mm_set1_epi8('0');
    const int t = static_cast<int>(tam);
    if (t >= 8) {
        const __m128i a = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), zero);
        const __m128i b = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + t - 8)), zero);
        if (interno::digitos(_mm_or_si128(interno::fora(a), interno::fora(b))) != 0xFFFF) return false;
        // Bytes 8-15: the last eight; bytes 0-7: the first eight moved up to meet them.
        const __m128i p = _mm_packus_epi16(a, b);
        const __m128i primeiros = _mm_sll_epi64(p, _mm_cvtsi32_si128(8 * (16 - t)));
        r = _mm_or_si128(_mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(p), _mm_castsi128_pd(primeiros))), ascii);
    } else if (t >= 4) {
        const __m128i v =
            _mm_sub_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + t - 4))),
                          zero);
        if (interno::digitos(interno::fora(v)) != 0xFFFF) return false;
        // Dwords: first four, last four, first four, last four. Dword 3 stays;
        // dword 2 moves up to meet it (where they overlap, the bytes are the same).
        const __m128i p = _mm_packus_epi16(v, v);
        const __m128i primeiros =
            _mm_sll_epi64(_mm_and_si128(p, _mm_set_epi32(0, -1, 0, 0)), _mm_cvtsi32_si128(8 * (8 - t)));
        r = _mm_or_si128(_mm_or_si128(primeiros, _mm_and_si128(p, _mm_set_epi32(-1, 0, 0, 0))), ascii);
    } else if (t >= 2) {
        const __m128i v =
            _mm_sub_epi16(_mm_unpacklo_epi32(interno::carregar32(d), interno::carregar32(d + t - 2)), zero);
        if ((interno::digitos(interno::fora(v)) & 0xFF) != 0xFF) return false;
        // Words 4 and 5: first two, last two; word 5 goes to word 7, word 4 up to meet it.
        const __m128i p = _mm_packus_epi16(v, v);
        const __m128i primeiros =
            _mm_sll_epi64(_mm_and_si128(p, _mm_set_epi32(0, 0xFFFF, 0, 0)), _mm_cvtsi32_si128(8 * (8 - t)));
        const __m128i ultimos = _mm_slli_epi64(_mm_and_si128(p, _mm_set_epi32(0, 0xFFFF0000, 0, 0)), 32);
        r = _mm_or_si128(_mm_or_si128(primeiros, ultimos), ascii);
    } else if (t == 1) {
        const char16_t c = static_cast<char16_t>(d[0] - u'0');
        if (c > 9) return false;
        r = _mm_insert_epi16(ascii, '0' | ('0' + c) << 8, 7);
    } else {
        r = ascii;  // a null text has no data to read
    }
#else
    std::memset(r.b, '0', 16);
    for (qsizetype i = 0; i < tam; ++i) {
        const char16_t c = d[i];
        if (static_cast<char16_t>(c - u'0') > 9) return false;
        r.b[16 - tam + i] = static_cast<char>(c);
    }
#endif
    return true;
}

// Writes a row so that it ends at `fim` (over the 16 bytes before it).
inline void Gravar(char* fim, const TbsLinha& r) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fim - 16), r);
#else
    std::memcpy(fim - 16, r.b, 16);
#endif
}

// The text as a row written to end at `fim`; false as Linha.
inline bool Digitos(QStringView texto, char* fim) {
    TbsLinha r;
    if (!Linha(texto, r)) return false;
    Gravar(fim, r);
    return true;
}

// The 17th digit from the right of a text Linha accepted ('0' when shorter).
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

// Sum of digit times weight over f[ini, ini + 16 * linhas) (f: ASCII digits).
template <int ini, int linhas>
inline int SomaPesos(const char* f, const TbsPesos& w) {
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
    return _mm_cvtsi128_si32(s);
#else
    int s = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k) s += (f[k] - '0') * w.p[k];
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
    const int total = _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s));
#else
    int total = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k) {
        if (!m.manter[k]) continue;
        const int v = f[k] - '0';
        total += m.dobrar[k] ? (v >= 5 ? 2 * v - 9 : 2 * v) : v;
    }
#endif
    const int r = total % 10;
    return r == 0 ? 0 : 10 - r;
}

// The usual modulus-11 digit of a sum: 11 - remainder, 0 for 10 and 11.
inline int DigitoMod11(int soma) {
    const int r = 11 - soma % 11;
    return r >= 10 ? 0 : r;
}

// Whether a text is the three-character code c (a correspondent bank).
inline bool Codigo3(const QString& texto, const char (&c)[4]) {
    if (texto.size() != 3) return false;
    const auto* d = texto.utf16();
    return d[0] == static_cast<unsigned char>(c[0]) && d[1] == static_cast<unsigned char>(c[1]) &&
           d[2] == static_cast<unsigned char>(c[2]);
}

// Appends the 25 digits a bank's fast free field writes, or returns false
// (fast path off, or the title needs the general path). `montar` builds the
// field in f[0, 25); f[25, 32) is room for its sums, and the 16 bytes before
// f take the spill of its first row. f starts as '0's.
template <class Montar>
bool CampoLivreRapido(TbsTexto& campo, Montar&& montar) {
    if (!bankslips::detail::CampoLivreRapidoLigado) return false;
    alignas(16) char linha[48];
    char* f = linha + 16;
#if defined(__SSE2__)
    _mm_store_si128(reinterpret_cast<__m128i*>(f), _mm_set1_epi8('0'));
    _mm_store_si128(reinterpret_cast<__m128i*>(f + 16), _mm_set1_epi8('0'));
#else
    std::memset(f, '0', 32);
#endif
    if (!montar(f)) return false;
    campo.append(std::string_view(f, 25));
    return true;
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
