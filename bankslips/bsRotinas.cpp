#include "bankslips/bsRotinas.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korva::bankslips {

EbsErro::EbsErro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

// --- text routines -------------------------------------------------------

namespace {

bool ehAlfanumericoAscii(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Accent folding of Formatar: printable ASCII stays (except "?"), Latin-1
// capitals lose their accent, everything else becomes a blank.
char16_t dobrar(char16_t u) {
    if (u >= 32 && u <= 126 && u != '?') return u;
    if (u >= 192 && u <= 196) return 'A';
    if (u == 199) return 'C';
    if (u >= 200 && u <= 203) return 'E';
    if (u >= 204 && u <= 207) return 'I';
    if (u == 209) return 'N';
    if (u >= 210 && u <= 214) return 'O';
    if (u >= 217 && u <= 220) return 'U';
    return ' ';
}

bool espacoAscii(char16_t u) { return u == ' ' || (u >= 9 && u <= 13); }

char preenchimentoValido(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
    return ' ';
}

}  // namespace

QString Formatar(const QString& texto, int tamanho, bool alinharEsquerda, QChar preenchimento) {
    const QChar fill = ehAlfanumericoAscii(preenchimento) ? preenchimento : QChar(' ');
    QString s = texto.toUpper().trimmed();
    for (QChar& c : s) c = QChar(dobrar(c.unicode()));
    if (tamanho < 0) tamanho = 0;
    const int faltam = std::max(0, tamanho - static_cast<int>(s.size()));
    QString r = alinharEsquerda ? s.left(tamanho) + QString(faltam, fill) : QString(faltam, fill) + s.right(tamanho);
    return r.toUpper();
}

QString FormatarComMascara(const QString& mascara, const QString& texto) {
    QString corpo = mascara;
    QChar branco(' ');
    // ";0; " suffix: the text carries no literals; the last field is the blank.
    const qsizetype p = corpo.indexOf(';');
    if (p >= 0) {
        const QStringList partes = corpo.mid(p + 1).split(';');
        if (partes.size() >= 2 && !partes[1].isEmpty()) branco = partes[1][0];
        corpo = corpo.left(p);
    }
    const bool aDireita = corpo.startsWith('!');
    if (aDireita) corpo.remove(0, 1);

    // Split the mask into data slots and literals.
    struct Elemento {
        QChar c;
        bool literal;
    };
    std::vector<Elemento> elementos;
    int vagas = 0;
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        if (corpo[i] == '\\' && i + 1 < corpo.size()) {
            elementos.push_back({corpo[++i], true});
        } else if (corpo[i] == '0' || corpo[i] == '#' || corpo[i] == '9') {
            elementos.push_back({corpo[i], false});
            ++vagas;
        } else {
            elementos.push_back({corpo[i], true});
        }
    }
    QString dados = texto;
    if (dados.size() > vagas) dados = aDireita ? dados.right(vagas) : dados.left(vagas);
    const int vazias = vagas - static_cast<int>(dados.size());
    QString r;
    int vaga = 0;
    int k = 0;
    for (const auto& e : elementos) {
        if (e.literal) {
            r += e.c;
            continue;
        }
        const bool preenchida = aDireita ? vaga >= vazias : vaga < dados.size();
        r += preenchida ? dados[k++] : branco;
        ++vaga;
    }
    return r;
}

QString RemoverZerosEsquerda(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == '-' || (c >= '1' && c <= '9')) return texto.mid(i);
    }
    return QString();
}

// --- TbsTexto ------------------------------------------------------------

void TbsTexto::appendBruto(QStringView texto) {
    for (QChar c : texto) append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
}

namespace {

// Formatar's per-character step for ASCII: upper-case, then printable
// characters other than "?" stay and the rest become blanks.
constexpr std::array<char, 128> kMapaAscii = [] {
    std::array<char, 128> m{};
    for (int c = 0; c < 128; ++c) {
        int u = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        m[static_cast<size_t>(c)] = u >= 32 && u <= 126 && u != '?' ? static_cast<char>(u) : ' ';
    }
    return m;
}();

// Formatar's steps over ASCII text written at `p` (room for `tamanho`
// characters); false, with nothing decided, when the text is not all ASCII.
template <class C>
bool formatarAscii(const C* d, qsizetype fim, int tamanho, bool alinharEsquerda, char preenchimento, char* p) {
    qsizetype ini = 0;
    if (fim > 0 && (espacoAscii(d[0]) || espacoAscii(d[fim - 1]))) {
        while (ini < fim && espacoAscii(d[ini])) ++ini;
        while (fim > ini && espacoAscii(d[fim - 1])) --fim;
    }
    const char fill = preenchimentoValido(preenchimento);
    const qsizetype n = fim - ini;
    const int usar = static_cast<int>(std::min<qsizetype>(n, tamanho));
    const int faltam = tamanho - usar;
    // The characters kept are mapped in one pass that also notes whether
    // any is not ASCII.
    const C* de = alinharEsquerda ? d + ini : d + fim - usar;
    char* para = alinharEsquerda ? p : p + faltam;
    unsigned todos = 0;
    for (int i = 0; i < usar; ++i) {
        const unsigned u = de[i];
        todos |= u;
        para[i] = kMapaAscii[u & 127];
    }
    // A cut text is checked whole: a character beyond ASCII anywhere (say a
    // no-break space) changes how the QString form trims it.
    if (n > usar) {
        const C* resto = alinharEsquerda ? d + ini + usar : d + ini;
        for (qsizetype i = 0; i < n - usar; ++i) todos |= resto[i];
    }
    if (todos >= 128) return false;
    char* preencher = alinharEsquerda ? p + usar : p;
    for (int i = 0; i < faltam; ++i) preencher[i] = fill;  // a few bytes: no call
    return true;
}

}  // namespace

void TbsTexto::appendFormatar(QStringView texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    if (tamanho <= 0) return;
    // Same steps as Formatar, without building a QString; other than ASCII
    // text takes the QString form.
    if (len_ + tamanho <= kCapacidade &&
        formatarAscii(texto.utf16(), texto.size(), tamanho, alinharEsquerda, preenchimento, buf_ + len_)) {
        len_ += tamanho;
        return;
    }
    appendFormatarQString(texto.toString(), tamanho, alinharEsquerda, preenchimento);
}

void TbsTexto::appendFormatar(const TbsTexto& texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    if (tamanho <= 0) return;
    const auto* d = reinterpret_cast<const unsigned char*>(texto.data());
    if (len_ + tamanho <= kCapacidade &&
        formatarAscii(d, texto.size(), tamanho, alinharEsquerda, preenchimento, buf_ + len_)) {
        len_ += tamanho;
        return;
    }
    appendFormatarQString(texto.toQString(), tamanho, alinharEsquerda, preenchimento);
}

void TbsTexto::appendFormatarQString(const QString& texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    const QString r = Formatar(texto, tamanho, alinharEsquerda, QChar(preenchimento));
    for (QChar c : r) append(static_cast<char>(c.unicode()));
}

// --- check digits --------------------------------------------------------

namespace digitos {
namespace {

[[noreturn]] void naoInteiro(char c) {
    throw EbsErro(QStringLiteral("'%1' não é um valor inteiro válido").arg(QChar::fromLatin1(c)));
}

inline int valor(char c) {
    if (c < '0' || c > '9') naoInteiro(c);
    return c - '0';
}

// Raises for the first character of `d` that is not a digit; called only
// once a sum has seen one, so the sums below test each digit without a branch.
[[noreturn]] void primeiroNaoDigito(std::string_view d) {
    for (char c : d) (void)valor(c);
    naoInteiro('?');  // not reached
}

// Weights 2, 3, ..., base, 2, ... from the rightmost digit, for the usual
// bases and lengths (a bar code has 43 digits). Kept right-aligned, so that a
// sum runs left to right over the digits and their weights alike.
constexpr int kMaxPesos = 48;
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
constexpr TabelaPesos kPesos;

#if defined(__SSE2__)
// Sixteen 0xFF bytes then sixteen zeros: from kPrimeiros + 16 - k, a mask of
// the first k bytes of a row.
alignas(16) constexpr unsigned char kPrimeiros[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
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

}  // namespace

int SomaPesosCiclicos(std::string_view d, int base) {
    const size_t n = d.size();
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
#if defined(__SSE2__)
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
#endif
    // A bar code's general digit is by far the most frequent sum.
    if (n == 43 && base == 9) return SomaPesos43(d.data());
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
    if (n > 32) {
        // Rows of 16 from the right, read where the digits are; the first
        // n % 16 digits as a row from the start with the rest masked out.
        __m128i fora = _mm_setzero_si128();
        __m128i soma = _mm_setzero_si128();
        size_t o = n;
        while (o >= 16) {
            o -= 16;
            soma = _mm_add_epi32(soma,
                                 somaLinha(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + o)), pesos + o, fora));
        }
        if (o > 0) {
            const __m128i manter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrimeiros + 16 - o));
            const __m128i linha = comZeros(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), manter);
            soma = _mm_add_epi32(soma, somaLinha(linha, pesos, fora));
        }
        if (temNaoDigito(fora)) primeiroNaoDigito(d);
        return somar4(soma);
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

int SomaPesos43(const char* d) {
#if defined(__SSE2__)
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
    if (_mm_movemask_epi8(_mm_adds_epu8(maior, _mm_set1_epi8(0x76))) != 0) primeiroNaoDigito(std::string_view(d, 43));
    const __m128i v = _mm_add_epi8(_mm_add_epi8(a, b), _mm_srli_si128(c, 5));
    const __m128i soma =
        _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(kPares))),
                      _mm_madd_epi16(_mm_srli_epi16(v, 8), _mm_load_si128(reinterpret_cast<const __m128i*>(kImpares))));
    return somar4(soma);
#else
    const std::int16_t* pesos = kPesos.peso[9 - 2] + (kMaxPesos - 43);
    int soma = 0;
    for (int i = 0; i < 43; ++i) soma += valor(d[i]) * pesos[i];
    return soma;
#endif
}

#if defined(__SSE2__)
namespace {
// Each digit's term of a modulus-10 sum: a doubled digit's 2v (even, at most
// 18) less 9 when above 9, which is the smaller of 2v and 2v - 9 as unsigned
// bytes (2v - 9 wraps below 10). Bytes of value 0 stay 0.
inline __m128i termosMod10(__m128i v, __m128i dobrar) {
    const __m128i t = _mm_add_epi8(v, _mm_and_si128(v, dobrar));
    return _mm_min_epu8(t, _mm_sub_epi8(t, _mm_and_si128(dobrar, _mm_set1_epi8(9))));
}
}  // namespace
#endif

int Mod10(std::string_view d) {
    // Digit sums of the doubled digits (the rightmost and every other one).
    static constexpr unsigned char kDobro[16] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    const auto* c = reinterpret_cast<const unsigned char*>(d.data());
    size_t n = d.size();
#if defined(__SSE2__)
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

int Mod10Pesos1973(std::string_view d) {
    static constexpr char kPesos[] = "019731973197319731973";
    if (d.size() > sizeof(kPesos) - 1)
        throw EbsErro(QStringLiteral("O módulo 10 com pesos 1973 aceita no máximo 21 dígitos"));
    int soma = 0;
    for (size_t i = 0; i < d.size(); ++i) soma += valor(d[i]) * (kPesos[i] - '0');
    return soma % 10;
}

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void antesDoFator(const QDate& data) {
    throw EbsErro(QStringLiteral("A data de vencimento %1 é anterior ao início do fator de vencimento (08/10/1997)")
                      .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
}

}  // namespace

void detail::FatorGeral(const QDate& data, char* out) {
    if (!data.isValid()) {
        std::memcpy(out, "0000", 4);
        return;
    }
    constexpr qint64 kBase = 2450729;  // 1997-10-07 as a Julian day
    const qint64 dias = data.toJulianDay() - kBase;
    if (dias <= 0) antesDoFator(data);
    // Up to 9999 the factor is the day count; from 2025-02-22 it restarts
    // at 1000 and repeats every 9,000 days.
    const auto fator = static_cast<unsigned>(dias < 10000 ? dias : (dias - 1000) % 9000 + 1000);
    const unsigned alto = fator / 100;
    std::memcpy(out, kDoisDigitos.data() + 2 * alto, 2);
    std::memcpy(out + 2, kDoisDigitos.data() + 2 * (fator - 100 * alto), 2);
}

}  // namespace digitos

namespace {
std::string ascii(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

QString Modulo10(const QString& d) { return QString::number(digitos::Mod10(ascii(d))); }
QString Modulo11(const QString& d, int base, bool resto) {
    return QString::number(digitos::Mod11(ascii(d), base, resto));
}
QString Modulo11Pesos2a9(const QString& d) { return QString::number(digitos::Mod11Pesos2a9(ascii(d))); }
QString Modulo11ZeroUm(const QString& d, int base, bool resto) {
    return QString::number(digitos::Mod11ZeroUm(ascii(d), base, resto));
}
QString Modulo10Pesos1973(const QString& d) { return QString::number(digitos::Mod10Pesos1973(ascii(d))); }

QString CalcularFatorVencimento(const QDate& data) {
    static const QDate kBase(1997, 10, 7);
    const QDate d = data.isValid() ? data : QDate(1899, 12, 30);
    return QString::number(kBase.daysTo(d));
}

QString FatorVencimento(const QDate& data) {
    char f[4];
    digitos::Fator(data, f);
    return QString::fromLatin1(f, 4);
}

// --- clock ----------------------------------------------------------------

namespace {
TbsRelogio& relogio() {
    static TbsRelogio r;
    return r;
}
}  // namespace

void DefinirRelogio(TbsRelogio r) { relogio() = std::move(r); }

QDate Hoje() {
    const auto& r = relogio();
    return r ? r() : QDate::currentDate();
}

}  // namespace korva::bankslips
