#pragma once
// The bar code's own kernels (the value field's ten digits, the free field's
// check, the kept key's comparison, the typeable line's field sums), in the two forms of bsKernels.h.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bankslips/bsRotinas.h"
#include "bankslips/fast/bsDigitos.h"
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

// The sums of the typeable line's three fields over a 44-digit code (or
// numbers with the same last digit): field 1 is c[0..3] and c[19..23], field
// 2 c[24..33], field 3 c[34..43].
inline void SomasCampos(Plano, const char* c, std::size_t s[3]) {
    char f1[9];
    std::memcpy(f1, c, 4);
    std::memcpy(f1 + 4, c + 19, 5);
    const auto soma = [](int digito) { return static_cast<std::size_t>((10 - digito) % 10); };
    s[0] = soma(Mod10(Plano{}, std::string_view(f1, 9)));
    s[1] = soma(Mod10(Plano{}, std::string_view(c + 24, 10)));
    s[2] = soma(Mod10(Plano{}, std::string_view(c + 34, 10)));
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

// Each digit's term of a modulus-10 sum: a doubled digit's 2v (even, at most
// 18) less 9 when above 9, which is the smaller of 2v and 2v - 9 as unsigned
// bytes (2v - 9 wraps below 10).
inline __m128i termosCampo(__m128i v, __m128i dobrar) {
    const __m128i t = _mm_add_epi8(v, _mm_and_si128(v, dobrar));
    return _mm_min_epu8(t, _mm_sub_epi8(t, _mm_and_si128(dobrar, _mm_set1_epi8(9))));
}

inline void SomasCampos(Sse2, const char* c, std::size_t s[3]) {
    // Field 1 is c[0..3] and c[19..23], field 2 c[24..33], field 3 c[34..43];
    // the rightmost digit of each and every other one are doubled. Two rows
    // hold them: b = c[16..31] (its first three, part of the value, saturate
    // to 0) and r = c[28..43] with c[0..3] over its first four (c[28..31] are
    // in b).
    const __m128i b =
        _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16)),
                      _mm_setr_epi8(-1, -1, -1, '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'));
    std::uint16_t c01;
    std::uint16_t c23;
    std::memcpy(&c01, c, 2);
    std::memcpy(&c23, c + 2, 2);
    __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 28));
    r = _mm_insert_epi16(_mm_insert_epi16(r, c01, 0), c23, 1);
    r = _mm_sub_epi8(r, _mm_set1_epi8('0'));
    const __m128i tb = termosCampo(b, _mm_set1_epi16(static_cast<short>(0xFF00)));  // c19, c21, ..., c31
    const __m128i tr = termosCampo(r, _mm_setr_epi8(-1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1));
    // Sums by halves of 8: p's low half is field 1 (b's 3-7 and r's 0-3), its
    // high half field 2 (b's 8-15 and r's 4-5 moved up by 8); q is field 3.
    const __m128i p = _mm_add_epi8(
        _mm_add_epi8(tb, _mm_and_si128(tr, _mm_setr_epi8(-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))),
        _mm_slli_si128(_mm_and_si128(tr, _mm_setr_epi8(0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)), 8));
    const __m128i zero = _mm_setzero_si128();
    const __m128i sp = _mm_sad_epu8(p, zero);
    const __m128i sq =
        _mm_sad_epu8(_mm_and_si128(tr, _mm_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)), zero);
    s[0] = static_cast<size_t>(_mm_cvtsi128_si64(sp));
    s[1] = static_cast<size_t>(_mm_extract_epi16(sp, 4));
    s[2] = static_cast<size_t>(_mm_cvtsi128_si64(sq)) + static_cast<size_t>(_mm_extract_epi16(sq, 4));
}

#endif  // __SSE2__

}  // namespace korva::bankslips::fast
