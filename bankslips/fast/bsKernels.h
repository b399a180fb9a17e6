#pragma once
// The kernels of the banks' fast free fields, in two forms with one
// interface: Plano (portable, always built) and Sse2 (where the target has
// it). A caller names its form by a tag argument, `Nativo` being the best the
// target offers; the tests run both against each other.
//
// A fast free field is built in a row of 32 bytes: its 25 digits, then room
// its check-digit sums may use. Each text of the title is read once, as a row
// of 16 digits right-aligned and zero-filled on the left (what
// appendFormatar(texto, n) writes, for n <= 16, is the row's last n bytes),
// written whole so that it ends where its field ends. A row spills '0's and
// cut digits over up to 32 bytes before its end, so a bank writes its rows
// from the right to the left, then its single characters and digits; the 32
// bytes before the field take the spill of its first row. The check digits
// are sums over the row with fixed weights per byte. Texts that are not ASCII
// digits only (or longer than 64) leave the fast path: the bank then takes
// its general path, which fits, checks and raises as it always did.
#include <QStringView>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korva::bankslips::fast {

struct Plano {};
#if defined(__SSE2__)
struct Sse2 {};
using Nativo = Sse2;
#else
using Nativo = Plano;
#endif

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

inline int restoMod10(unsigned total) {
    const unsigned r = total % 10;
    return r == 0 ? 0 : static_cast<int>(10 - r);
}

// --- Plano -----------------------------------------------------------------

// 32 bytes of '0' at f.
inline void Zeros32(Plano, char* f) { std::memset(f, '0', 32); }

// Sum of digit times weight over f[ini, ini + 16 * linhas) (f: ASCII digits;
// unsigned, so that a row of no use sums to something harmless too).
template <int ini, int linhas>
inline unsigned SomaPesos(Plano, const char* f, const TbsPesos& w) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
    unsigned s = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k)
        s += static_cast<unsigned char>(f[k] - '0') * static_cast<unsigned>(w.p[k]);
    return s;
}

// The modulus-10 digit over the kept bytes of f[ini, ini + 16 * linhas).
template <int ini, int linhas>
inline int DigitoMod10(Plano, const char* f, const TbsMod10& m) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
    unsigned total = 0;
    for (int k = ini; k < ini + 16 * linhas; ++k) {
        if (!m.manter[k]) continue;
        const unsigned v = static_cast<unsigned char>(f[k] - '0');
        total += m.dobrar[k] ? (v >= 5 ? 2 * v - 9 : 2 * v) : v;
    }
    return restoMod10(total);
}

// Reads the texts of one fast free field. Each text is written as a row that
// ends at `fim`: the 16 bytes before it take '0's, then the text's last 16
// characters (the 16 bytes before those may take '0's too). Whether every
// character of every text was an ASCII digit, and no text longer than 64, is
// asked once at the end (ok()): a bad text leaves a row of no use, which the
// bank then drops for its general path. Nothing outside a text is read.
template <class K>
class TbsLeitor;

namespace interno {
// The characters before a long text's last 16 (at most 64 in all).
inline bool prefixo(const char16_t* d, qsizetype tam) {
    bool ok = tam <= 64;
    for (qsizetype i = 0; ok && i < tam - 16; ++i) ok = static_cast<char16_t>(d[i] - u'0') <= 9;
    return ok;
}
}  // namespace interno

template <>
class TbsLeitor<Plano> {
public:
    void operator()(QStringView texto, char* fim) {
        qsizetype tam = texto.size();
        const char16_t* d = texto.utf16();
        std::memset(fim - 16, '0', 16);
        if (tam > 16) {
            if (!interno::prefixo(d, tam)) {
                fora_ = 1;
                return;
            }
            d += tam - 16;
            tam = 16;
        }
        for (qsizetype i = 0; i < tam; ++i) {
            const char16_t c = d[i];
            fora_ |= static_cast<unsigned>(static_cast<char16_t>(c - u'0') > 9);
            fim[i - tam] = static_cast<char>(c);
        }
    }
    bool ok() const { return fora_ == 0; }

private:
    unsigned fora_ = 0;
};

// --- Sse2 ------------------------------------------------------------------
#if defined(__SSE2__)

namespace interno {
// Bytes of characters narrowed to bytes: the top bit set where one is not a
// digit (less '0', 0-9 stay below 0x80 after adding 0x76, the rest reach it).
inline __m128i fora(__m128i p) { return _mm_adds_epu8(_mm_sub_epi8(p, _mm_set1_epi8('0')), _mm_set1_epi8(0x76)); }
inline __m128i carregar32(const char16_t* d) {
    std::uint32_t x;
    std::memcpy(&x, d, sizeof x);
    return _mm_cvtsi32_si128(static_cast<int>(x));
}
}  // namespace interno

inline void Zeros32(Sse2, char* f) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(f), _mm_set1_epi8('0'));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(f + 16), _mm_set1_epi8('0'));
}

template <int ini, int linhas>
inline unsigned SomaPesos(Sse2, const char* f, const TbsPesos& w) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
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
}

template <int ini, int linhas>
inline int DigitoMod10(Sse2, const char* f, const TbsMod10& m) {
    static_assert(linhas >= 1 && ini >= 0 && ini + 16 * linhas <= 32);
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
    return restoMod10(static_cast<unsigned>(_mm_cvtsi128_si32(s)) +
                      static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s))));
}

// As TbsLeitor<Plano>: 1-16 characters are read as two overlapping pieces of
// 8, 4, 2 or 1 characters, the first and the last, narrowed to bytes (which
// turns anything beyond a byte into 0 or 255, no digit, so the bytes are what
// is checked) and stored over the row of '0's where they go.
template <>
class TbsLeitor<Sse2> {
public:
    void operator()(QStringView texto, char* fim) {
        qsizetype tam = texto.size();
        const char16_t* d = texto.utf16();
        const __m128i zeros = _mm_set1_epi8('0');
        if (tam >= 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(fim - 16), zeros);
            if (tam > 16) {
                if (!interno::prefixo(d, tam)) {
                    fora_ = _mm_set1_epi16(-1);
                    return;
                }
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
    }

    // Whether every text read was digits only (at most 64).
    bool ok() const { return _mm_movemask_epi8(fora_) == 0; }

private:
    // The top bit of a byte is set once a character read was not a digit.
    __m128i fora_ = _mm_setzero_si128();
};

#endif  // __SSE2__

// One text read on its own: false unless it is digits only (see TbsLeitor).
template <class K = Nativo>
inline bool Digitos(QStringView texto, char* fim, K = {}) {
    TbsLeitor<K> ler;
    ler(texto, fim);
    return ler.ok();
}

}  // namespace korva::bankslips::fast
