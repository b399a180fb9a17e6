#pragma once
// The check-digit sums of bsRotinas.h (weighted sums, the 43 digits of a bar
// code, modulus 10), in the two forms of bsKernels.h. Only bsRotinas.cpp and
// the tests include this.
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "bankslips/fast/bsKernels.h"

namespace korva::bankslips::digitos {
// Raise for a non-digit as the sums always did (bsRotinas.cpp).
[[noreturn]] void NaoInteiroDe(char c);
[[noreturn]] void PrimeiroNaoDigitoDe(std::string_view d);
}  // namespace korva::bankslips::digitos

namespace korva::bankslips::fast {

namespace interno {

inline int valor(char c) {
    if (c < '0' || c > '9') digitos::NaoInteiroDe(c);
    return c - '0';
}
[[noreturn]] inline void primeiroNaoDigito(std::string_view d) { digitos::PrimeiroNaoDigitoDe(d); }

// Weights 2, 3, ..., base, 2, ... from the rightmost digit, for the usual
// bases and lengths (a bar code has 43 digits). Kept right-aligned, so that a
// sum runs left to right over the digits and their weights alike.
inline constexpr int kMaxPesos = 48;
struct TabelaPesos {
    alignas(16) std::int16_t peso[11][kMaxPesos];  // [base - 2][kMaxPesos - 1 - position from the right]
    alignas(16) std::uint8_t byte[11][kMaxPesos];  // the same as bytes
    constexpr TabelaPesos() : peso{}, byte{} {
        for (int b = 2; b <= 12; ++b) {
            for (int i = 0; i < kMaxPesos; ++i) {
                peso[b - 2][kMaxPesos - 1 - i] = static_cast<std::int16_t>(2 + i % (b - 1));
                byte[b - 2][kMaxPesos - 1 - i] = static_cast<std::uint8_t>(2 + i % (b - 1));
            }
        }
    }
};
inline constexpr TabelaPesos kPesos;

#if defined(__SSE2__)
// Sixteen 0xFF bytes then sixteen zeros: from kPrimeiros + 16 - k, a mask of
// the first k bytes of a row.
alignas(16) inline constexpr unsigned char kPrimeiros[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The four 32-bit lanes added up.
inline int somar4(__m128i s) {
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(s);
}

// Digits times weights for a row of 16 (weights as 16-bit numbers, eight per
// half), summed in pairs (pmaddwd); the digit test accumulates in `fora`.
inline __m128i somaLinha(__m128i bytes, __m128i pesosBaixos, __m128i pesosAltos, __m128i& fora) {
    const __m128i v = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    fora = _mm_or_si128(fora, _mm_subs_epu8(v, _mm_set1_epi8(9)));
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), pesosBaixos),
                         _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), pesosAltos));
}

inline __m128i somaLinha(__m128i bytes, const std::int16_t* pesos, __m128i& fora) {
    const auto* w = reinterpret_cast<const __m128i*>(pesos);
    return somaLinha(bytes, _mm_loadu_si128(w), _mm_loadu_si128(w + 1), fora);
}

// A row whose bytes outside `manter` read as '0' (which adds nothing).
inline __m128i comZeros(__m128i bytes, __m128i manter) {
    return _mm_or_si128(_mm_and_si128(bytes, manter), _mm_andnot_si128(manter, _mm_set1_epi8('0')));
}

inline bool temNaoDigito(__m128i fora) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(fora, _mm_setzero_si128())) != 0xFFFF;
}

// Digits (0-9) times byte weights (at most 12) as bytes: the even bytes'
// products from one 16-bit multiplication, the odd bytes' from another
// (no product reaches 256, so none spills into its neighbour).
inline __m128i produtos(__m128i v, __m128i pesos) {
    const __m128i baixo = _mm_set1_epi16(0x00FF);
    return _mm_or_si128(_mm_and_si128(_mm_mullo_epi16(v, pesos), baixo),
                        _mm_andnot_si128(baixo, _mm_mullo_epi16(_mm_srli_epi16(v, 8), pesos)));
}

// Digits of a row as 0-9, the bytes outside `manter` as 0.
inline __m128i valores(__m128i bytes, __m128i manter) {
    return _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), manter);
}

// Sums the bytes of up to two rows of products (at most 216 a byte).
inline int somarBytes(__m128i p) {
    const __m128i s = _mm_sad_epu8(p, _mm_setzero_si128());
    return _mm_cvtsi128_si32(_mm_add_epi32(s, _mm_unpackhi_epi64(s, s)));
}

// Any byte of a row of values above 9 (unsigned): its sign bit set.
inline bool foraDe0a9(__m128i v) { return _mm_movemask_epi8(_mm_adds_epu8(v, _mm_set1_epi8(0x76))) != 0; }

// The digits of 16 to 32 characters as values: `a` the last 16, `b` the
// first n - 16 with the rest 0. Raises for a non-digit.
inline void linhasDe16a32(std::string_view d, __m128i& a, __m128i& b) {
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
    const size_t n = d.size();
    const __m128i manter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrimeiros + 32 - n));
    a = valores(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + n - 16)), _mm_set1_epi8(-1));
    b = valores(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), manter);
    if (foraDe0a9(_mm_max_epu8(a, b))) primeiroNaoDigito(d);
}

// The digits of 8 to 15 characters as values in one row: the first 8 and
// the last 8 (they overlap), the overlap 0 in the first half. Raises for a
// non-digit.
inline __m128i linhaDe8a15(std::string_view d) {
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
    const size_t n = d.size();
    const __m128i manter =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPrimeiros + 24 - n)), _mm_set1_epi8(-1));
    const __m128i v = valores(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + n - 8))),
                              manter);
    if (foraDe0a9(v)) primeiroNaoDigito(d);
    return v;
}
#endif

template <class K>
inline int SomaPesos43(K, const char* d) {
#if defined(__SSE2__)
    if constexpr (std::is_same_v<K, Sse2>) {
        // Weights repeat every 8 digits, so digits i and i + 16 share one, and
        // the last 11 (32-42) take those of 0-10: the three rows add up into one
        // (at most 27 a byte) before a single multiplication. Lane j: weight of
        // digit j, 2 + (42 - j) % 8.
        alignas(16) static constexpr std::int16_t kPares[8] = {4, 2, 8, 6, 4, 2, 8, 6};
        alignas(16) static constexpr std::int16_t kImpares[8] = {3, 9, 7, 5, 3, 9, 7, 5};
        const __m128i zero = _mm_set1_epi8('0');
        const __m128i a = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), zero);
        const __m128i b = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16)), zero);
        const __m128i c = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 27)), zero);
        // Any byte above 9 (unsigned) sets a sign bit.
        const __m128i maior = _mm_max_epu8(_mm_max_epu8(a, b), c);
        if (_mm_movemask_epi8(_mm_adds_epu8(maior, _mm_set1_epi8(0x76))) != 0)
            primeiroNaoDigito(std::string_view(d, 43));
        const __m128i v = _mm_add_epi8(_mm_add_epi8(a, b), _mm_srli_si128(c, 5));
        const __m128i soma = _mm_add_epi32(
            _mm_madd_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)),
                           _mm_load_si128(reinterpret_cast<const __m128i*>(kPares))),
            _mm_madd_epi16(_mm_srli_epi16(v, 8), _mm_load_si128(reinterpret_cast<const __m128i*>(kImpares))));
        return somar4(soma);
    } else
#endif
    {
        const std::int16_t* pesos = kPesos.peso[9 - 2] + (kMaxPesos - 43);
        int soma = 0;
        for (int i = 0; i < 43; ++i) soma += valor(d[i]) * pesos[i];
        return soma;
    }
}

template <class K>
inline int SomaPesosCiclicos(K, std::string_view d, int base) {
    const size_t n = d.size();
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
#if defined(__SSE2__)
    if constexpr (std::is_same_v<K, Sse2>) {
        // 8 to 32 digits with the usual bases (the banks' own numbers): at most
        // two rows, their products summed as bytes.
        if (n - 8 <= 32 - 8 && static_cast<unsigned>(base - 2) <= 12 - 2) {
            const std::uint8_t* linhaPesos = kPesos.byte[base - 2];
            if (n >= 16) {
                __m128i a;
                __m128i b;
                linhasDe16a32(d, a, b);
                return somarBytes(_mm_add_epi8(
                    produtos(a, _mm_load_si128(reinterpret_cast<const __m128i*>(linhaPesos + kMaxPesos - 16))),
                    produtos(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(linhaPesos + kMaxPesos - n)))));
            }
            const __m128i pesosLinha =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(linhaPesos + kMaxPesos - n)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(linhaPesos + kMaxPesos - 8)));
            return somarBytes(produtos(linhaDe8a15(d), pesosLinha));
        }
    }
#endif
    // A bar code's general digit is by far the most frequent sum.
    if (n == 43 && base == 9) return SomaPesos43(K{}, d.data());
    if (base < 2 || base > 12 || n > kMaxPesos) {
        int soma = 0;
        int peso = 2;
        for (size_t i = n; i-- > 0;) {
            soma += valor(d[i]) * peso;
            peso = peso >= base ? 2 : peso + 1;
        }
        return soma;
    }
    // Weight of d[i]: pesos[i].
    const std::int16_t* pesos = kPesos.peso[base - 2] + (kMaxPesos - n);
#if defined(__SSE2__)
    if constexpr (std::is_same_v<K, Sse2>) {
        if (n > 32) {
            // Rows of 16 from the right, read where the digits are; the first
            // n % 16 digits as a row from the start with the rest masked out.
            __m128i fora = _mm_setzero_si128();
            __m128i soma = _mm_setzero_si128();
            size_t o = n;
            while (o >= 16) {
                o -= 16;
                soma = _mm_add_epi32(
                    soma, somaLinha(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + o)), pesos + o, fora));
            }
            if (o > 0) {
                const __m128i manter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrimeiros + 16 - o));
                const __m128i linha = comZeros(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), manter);
                soma = _mm_add_epi32(soma, somaLinha(linha, pesos, fora));
            }
            if (temNaoDigito(fora)) primeiroNaoDigito(d);
            return somar4(soma);
        }
    }
#endif
    int soma = 0;
    unsigned fora = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned v = c[i] - unsigned('0');
        fora |= v > 9 ? 1u : 0u;
        soma += static_cast<int>(v) * pesos[i];
    }
    if (fora) primeiroNaoDigito(d);
    return soma;
}

#if defined(__SSE2__)
// Each digit's term of a modulus-10 sum: a doubled digit's 2v (even, at most
// 18) less 9 when above 9, which is the smaller of 2v and 2v - 9 as unsigned
// bytes (2v - 9 wraps below 10). Bytes of value 0 stay 0.
inline __m128i termosMod10(__m128i v, __m128i dobrar) {
    const __m128i t = _mm_add_epi8(v, _mm_and_si128(v, dobrar));
    return _mm_min_epu8(t, _mm_sub_epi8(t, _mm_and_si128(dobrar, _mm_set1_epi8(9))));
}
#endif

template <class K>
inline int Mod10(K, std::string_view d) {
    // Digit sums of the doubled digits (the rightmost and every other one).
    static constexpr unsigned char kDobro[16] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
    size_t n = d.size();
#if defined(__SSE2__)
    if constexpr (std::is_same_v<K, Sse2>) {
        if (n - 8 <= 32 - 8) {
            // Rows read inside the text as in SomaPesosCiclicos; the last digit
            // sits in an odd byte, so the odd bytes of the last 16 are doubled.
            const __m128i impares = _mm_set1_epi16(static_cast<short>(0xFF00));
            const __m128i paridade = n % 2 == 0 ? impares : _mm_set1_epi16(0x00FF);  // of the first digits
            __m128i termos;
            if (n >= 16) {
                __m128i a;
                __m128i b;
                linhasDe16a32(d, a, b);
                termos = _mm_add_epi8(termosMod10(a, impares), termosMod10(b, paridade));
            } else {
                termos = termosMod10(linhaDe8a15(d), _mm_unpacklo_epi64(paridade, impares));
            }
            const unsigned r = 10 - static_cast<unsigned>(somarBytes(termos)) % 10;
            return r == 10 ? 0 : static_cast<int>(r);
        }
    }
#endif
    unsigned soma = 0;
    unsigned fora = 0;
    for (; n >= 2; n -= 2) {
        const unsigned dobrado = c[n - 1] - unsigned('0');
        const unsigned simples = c[n - 2] - unsigned('0');
        fora |= static_cast<unsigned>(dobrado > 9) | static_cast<unsigned>(simples > 9);
        soma += kDobro[dobrado & 15] + simples;
    }
    if (n == 1) {
        const unsigned dobrado = c[0] - unsigned('0');
        fora |= static_cast<unsigned>(dobrado > 9);
        soma += kDobro[dobrado & 15];
    }
    if (fora) primeiroNaoDigito(d);
    const unsigned r = 10 - soma % 10;
    return r == 10 ? 0 : static_cast<int>(r);
}

}  // namespace interno

using interno::Mod10;
using interno::SomaPesos43;
using interno::SomaPesosCiclicos;

}  // namespace korva::bankslips::fast
