#pragma once
// The bar code's own kernels (the value field's ten digits, the free field's
// check, the kept key's comparison), in the two forms of bsKernels.h.
#include <QString>
#include <cstdint>
#include <cstring>

#include "bankslips/bsRotinas.h"
#include "bankslips/fast/bsKernels.h"

namespace korva::bankslips::fast {

// --- Plano -----------------------------------------------------------------

// Ten digits of n < 10^10.
inline void DezDigitos(Plano, std::uint64_t n, char* out) {
    const std::uint64_t alto = n / 100'000'000;
    std::memcpy(out, digitos::detail::kDoisDigitos.data() + 2 * alto, 2);
    auto r = static_cast<std::uint32_t>(n - alto * 100'000'000);
    for (int i = 9; i >= 2; --i) {
        out[i] = static_cast<char>('0' + r % 10);
        r /= 10;
    }
}

// Whether the 25 characters are all ASCII digits.
inline bool VinteCincoDigitos(Plano, const char* p) {
    unsigned fora = 0;
    for (int i = 0; i < 25; ++i) fora |= static_cast<unsigned>(static_cast<unsigned char>(p[i] - '0') > 9);
    return fora == 0;
}

// Whether the text is the 25 characters (Latin-1) as they stand.
inline bool MesmosVinteCinco(Plano, const QString& texto, const char* p) {
    if (texto.size() != 25) return false;
    const auto* q = reinterpret_cast<const char16_t*>(texto.constData());
    for (int i = 0; i < 25; ++i)
        if (q[i] != static_cast<unsigned char>(p[i])) return false;
    return true;
}

// --- Sse2 ------------------------------------------------------------------
#if defined(__SSE2__)

// The first pair by a division, then eight from m = n mod 10^8.
inline void DezDigitos(Sse2, std::uint64_t n, char* out) {
    const std::uint64_t alto = n / 100'000'000;
    std::memcpy(out, digitos::detail::kDoisDigitos.data() + 2 * alto, 2);
    const auto m = static_cast<std::uint32_t>(n - alto * 100'000'000);
    // Each half of four (abcd, efgh) in four 16-bit lanes, times 4 so that
    // the divisions by 1000, 100, 10 and 1 are two high-half products each
    // (exact below 10^4); lane i minus ten times lane i - 1 is digit i.
    const std::uint32_t abcd = m / 10'000;
    const std::uint32_t efgh = m - abcd * 10'000;
    __m128i v = _mm_cvtsi32_si128(static_cast<int>((abcd | efgh << 16) << 2));
    v = _mm_unpacklo_epi16(v, v);
    v = _mm_unpacklo_epi32(v, v);
    v = _mm_mulhi_epu16(v, _mm_setr_epi16(8389, 5243, 3277, -32768, 8389, 5243, 3277, -32768));
    v = _mm_mulhi_epu16(v, _mm_setr_epi16(128, 2048, -32768, -32768, 128, 2048, -32768, -32768));
    const __m128i d = _mm_sub_epi16(v, _mm_slli_epi64(_mm_mullo_epi16(v, _mm_set1_epi16(10)), 16));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2), _mm_add_epi8(_mm_packus_epi16(d, d), _mm_set1_epi8('0')));
}

inline bool VinteCincoDigitos(Sse2, const char* p) {
    // Two rows of 16 that overlap (0-15 and 9-24): nothing past the 25 is read.
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nove = _mm_set1_epi8(9);
    const __m128i a = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i b = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 9)), zero);
    // Above 9 (unsigned) leaves something after subtracting 9 with saturation.
    const __m128i fora = _mm_or_si128(_mm_subs_epu8(a, nove), _mm_subs_epu8(b, nove));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(fora, _mm_setzero_si128())) == 0xFFFF;
}

inline bool MesmosVinteCinco(Sse2, const QString& texto, const char* p) {
    if (texto.size() != 25) return false;
    const auto* q = reinterpret_cast<const char16_t*>(texto.constData());
    // Bytes 0-15 and 9-24 widened to 16 bits against the same characters.
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 9));
    const auto igual = [](__m128i x, const char16_t* y) {
        return _mm_cmpeq_epi16(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    };
    const __m128i tudo = _mm_and_si128(
        _mm_and_si128(igual(_mm_unpacklo_epi8(a, zero), q), igual(_mm_unpackhi_epi8(a, zero), q + 8)),
        _mm_and_si128(igual(_mm_unpacklo_epi8(b, zero), q + 9), igual(_mm_unpackhi_epi8(b, zero), q + 17)));
    return _mm_movemask_epi8(tudo) == 0xFFFF;
}

#endif  // __SSE2__

}  // namespace korva::bankslips::fast
