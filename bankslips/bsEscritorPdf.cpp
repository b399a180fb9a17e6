/*
 * Writes pages of laid-out form bands as a PDF 1.4 file, byte by byte, with its own text measuring
 * so that lines break and align as on screen. AdicionarPagina sorts a page's items into a fixed
 * and a variable layer through Pintor, stores a repeated fixed layer or image once, and appends
 * the objects to a buffered file. Byte offsets are noted as objects start, and Finalizar writes
 * the catalogue, fonts, resources and cross-reference table from them. It must be called last,
 * since no page can follow it. Coordinates are form units of 1/96 inch growing downwards; text
 * widths are counted in 1/64 of a unit.
 */
#include "bankslips/bsEscritorPdf.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "bankslips/bsRotinas.h"

namespace korva::bankslips {

namespace {

// Objects of fixed numbers; pages, contents, forms and images follow.
constexpr int kCatalogo = 1, kArvorePaginas = 2, kInformacao = 3, kRecursos = 4, kFonteNormal = 5, kFonteNegrito = 6,
              kPrimeiroLivre = 7;
// Beyond this many different fixed layers, a page carries its own.
constexpr int kMaxMolduras = 256;

// Unicode of WinAnsi codes 0x80-0x9F (0: unused code).
constexpr char16_t kWinAnsi80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Advances of WinAnsi codes 32-255 in units of 1/2048 em, measured from the
// metric-compatible faces the painter uses (Liberation Sans regular and bold);
// 0 where the code is unused.
constexpr unsigned short kLarguras[2][224] = {
    {569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,  1139, 1139, 1139,
     1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366,
     1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366,
     1366, 1251, 569,  569,  569,  961,  1139, 682,  1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024,
     455,  1706, 1139, 1139, 1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196,
     0,    1139, 0,    455,  1139, 682,  2048, 1139, 1139, 682,  2048, 1366, 682,  2048, 0,    1251, 0,    0,    455,
     455,  682,  682,  717,  1139, 2048, 682,  2048, 1024, 682,  1933, 0,    1024, 1366, 569,  682,  1139, 1139, 1139,
     1139, 532,  1139, 682,  1509, 758,  1139, 1196, 682,  1509, 1131, 819,  1124, 682,  682,  682,  1180, 1100, 569,
     682,  682,  748,  1139, 1708, 1708, 1708, 1251, 1366, 1366, 1366, 1366, 1366, 1366, 2048, 1479, 1366, 1366, 1366,
     1366, 569,  569,  569,  569,  1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479, 1479, 1479, 1366,
     1366, 1251, 1139, 1139, 1139, 1139, 1139, 1139, 1821, 1024, 1139, 1139, 1139, 1139, 569,  569,  569,  569,  1139,
     1139, 1139, 1139, 1139, 1139, 1139, 1124, 1251, 1139, 1139, 1139, 1139, 1024, 1139, 1024},
    {569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,  569,  569,  1139, 1139, 1139,
     1139, 1139, 1139, 1139, 1139, 1139, 1139, 682,  682,  1196, 1196, 1196, 1251, 1997, 1479, 1479, 1479, 1479, 1366,
     1251, 1593, 1479, 569,  1139, 1479, 1251, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366,
     1366, 1251, 682,  569,  682,  1196, 1139, 682,  1139, 1251, 1139, 1251, 1139, 682,  1251, 1251, 569,  569,  1139,
     569,  1821, 1251, 1251, 1251, 1251, 797,  1139, 682,  1251, 1139, 1593, 1139, 1139, 1024, 797,  573,  797,  1196,
     0,    1139, 0,    569,  1139, 1024, 2048, 1139, 1139, 682,  2048, 1366, 682,  2048, 0,    1251, 0,    0,    569,
     569,  1024, 1024, 717,  1139, 2048, 682,  2048, 1139, 682,  1933, 0,    1024, 1366, 569,  682,  1139, 1139, 1139,
     1139, 573,  1139, 682,  1509, 758,  1139, 1196, 682,  1509, 1131, 819,  1124, 682,  682,  682,  1180, 1139, 569,
     682,  682,  748,  1139, 1708, 1708, 1708, 1251, 1479, 1479, 1479, 1479, 1479, 1479, 2048, 1479, 1366, 1366, 1366,
     1366, 569,  569,  569,  569,  1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479, 1479, 1479, 1366,
     1366, 1251, 1139, 1139, 1139, 1139, 1139, 1139, 1821, 1139, 1139, 1139, 1139, 1139, 569,  569,  569,  569,  1251,
     1251, 1251, 1251, 1251, 1251, 1251, 1124, 1251, 1251, 1251, 1251, 1251, 1139, 1251, 1139}};
// Pairs of WinAnsi codes (first << 8 | second) the faces move closer, and by
// how much (1/2048 em), measured from the same faces as the painter lays them
// out; sorted by pair.
struct Par {
    // First code in the high byte, second in the low: "AV" is 0x41 and 0x56, hence 0x4156.
    // ajuste64 searches by this value, so a new entry has to go in its sorted place.
    unsigned short par;
    // Negative values draw the pair together; a few, such as 37 for 0x6692, push it apart, so the
    // sign has to be kept throughout.
    short ajuste;
};
constexpr Par kPares[] = {
    {0x2041, -113}, {0x2054, -37},  {0x2059, -37},  {0x4120, -113}, {0x4154, -152}, {0x4156, -152}, {0x4157, -76},
    {0x4159, -152}, {0x4176, -37},  {0x4177, -37},  {0x4179, -37},  {0x4192, -152}, {0x462C, -227}, {0x462E, -227},
    {0x4641, -113}, {0x4C20, -76},  {0x4C54, -152}, {0x4C56, -152}, {0x4C57, -152}, {0x4C59, -152}, {0x4C79, -76},
    {0x4C92, -113}, {0x5020, -37},  {0x502C, -264}, {0x502E, -264}, {0x5041, -152}, {0x5254, -37},  {0x5256, -37},
    {0x5257, -37},  {0x5259, -37},  {0x5420, -37},  {0x542C, -227}, {0x542D, -113}, {0x542E, -227}, {0x543A, -227},
    {0x543B, -227}, {0x5441, -152}, {0x544F, -37},  {0x5461, -227}, {0x5463, -227}, {0x5465, -227}, {0x5469, -76},
    {0x546F, -227}, {0x5472, -76},  {0x5473, -227}, {0x5475, -76},  {0x5477, -113}, {0x5479, -113}, {0x562C, -188},
    {0x562D, -113}, {0x562E, -188}, {0x563A, -76},  {0x563B, -76},  {0x5641, -152}, {0x5661, -152}, {0x5665, -113},
    {0x5669, -37},  {0x566F, -113}, {0x5672, -76},  {0x5675, -76},  {0x5679, -76},  {0x572C, -113}, {0x572D, -37},
    {0x572E, -113}, {0x573A, -37},  {0x573B, -37},  {0x5741, -76},  {0x5761, -76},  {0x5765, -37},  {0x576F, -37},
    {0x5772, -37},  {0x5775, -37},  {0x5779, -18},  {0x5920, -37},  {0x592C, -264}, {0x592D, -188}, {0x592E, -264},
    {0x593A, -113}, {0x593B, -133}, {0x5941, -152}, {0x5961, -152}, {0x5965, -188}, {0x5969, -76},  {0x596F, -188},
    {0x5970, -152}, {0x5971, -188}, {0x5975, -113}, {0x5976, -113}, {0x6666, -37},  {0x6692, 37},   {0x722C, -113},
    {0x722E, -113}, {0x7292, 76},   {0x762C, -152}, {0x762E, -152}, {0x772C, -113}, {0x772E, -113}, {0x792C, -152},
    {0x792E, -152}, {0x9191, -37},  {0x9220, -76},  {0x9273, -37},  {0x9292, -37}};
constexpr Par kParesNegrito[] = {
    {0x2041, -76},  {0x2059, -37},  {0x4120, -76},  {0x4154, -152}, {0x4156, -152}, {0x4157, -113}, {0x4159, -188},
    {0x4176, -76},  {0x4177, -37},  {0x4179, -76},  {0x4192, -113}, {0x462C, -227}, {0x462E, -227}, {0x4641, -113},
    {0x4C20, -37},  {0x4C54, -152}, {0x4C56, -152}, {0x4C57, -113}, {0x4C59, -188}, {0x4C79, -76},  {0x4C92, -113},
    {0x5020, -37},  {0x502C, -264}, {0x502E, -264}, {0x5041, -152}, {0x5256, -37},  {0x5257, -37},  {0x5259, -76},
    {0x542C, -227}, {0x542D, -113}, {0x542E, -227}, {0x543A, -227}, {0x543B, -227}, {0x5441, -152}, {0x544F, -37},
    {0x5461, -152}, {0x5463, -152}, {0x5465, -152}, {0x5469, -37},  {0x546F, -152}, {0x5472, -113}, {0x5473, -152},
    {0x5475, -152}, {0x5477, -152}, {0x5479, -152}, {0x562C, -188}, {0x562D, -113}, {0x562E, -188}, {0x563A, -113},
    {0x563B, -113}, {0x5641, -152}, {0x5661, -113}, {0x5665, -113}, {0x5669, -37},  {0x566F, -152}, {0x5672, -113},
    {0x5675, -76},  {0x5679, -76},  {0x572C, -113}, {0x572D, -41},  {0x572E, -113}, {0x573A, -37},  {0x573B, -37},
    {0x5741, -113}, {0x5761, -76},  {0x5765, -37},  {0x5769, -18},  {0x576F, -37},  {0x5772, -37},  {0x5775, -37},
    {0x5779, -37},  {0x5920, -37},  {0x592C, -227}, {0x592D, -113}, {0x592E, -227}, {0x593A, -152}, {0x593B, -152},
    {0x5941, -188}, {0x5961, -113}, {0x5965, -113}, {0x5969, -76},  {0x596F, -152}, {0x5970, -113}, {0x5971, -152},
    {0x5975, -113}, {0x5976, -113}, {0x6692, 37},   {0x722C, -113}, {0x722E, -113}, {0x7292, 76},   {0x762C, -152},
    {0x762E, -152}, {0x772C, -76},  {0x772E, -76},  {0x792C, -152}, {0x792E, -152}, {0x9191, -76},  {0x9220, -113},
    {0x9273, -76},  {0x9292, -76}};
// Vertical metrics of the same faces, 1/2048 em.
constexpr int kAscendente = 1854, kDescendente = 434, kEntrelinha = 67;

// Returns 0 for a character without a code, which is unambiguous because code 0 is not produced
// otherwise. Codes from 0x80 up may be negative as char, so callers convert to unsigned char
// before using one as an index.
char winAnsi(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return static_cast<char>(u);
    if (u >= 0xA0 && u <= 0xFF) return static_cast<char>(u);
    // Table position gives the code: the euro sign 0x20AC is entry 0 and becomes 0x80. The test
    // for 0 keeps unused entries from matching.
    for (int k = 0; k < 32; ++k)
        if (kWinAnsi80[k] != 0 && kWinAnsi80[k] == u) return static_cast<char>(0x80 + k);
    return 0;
}

// The nearest WinAnsi character of one outside it: its letter without the
// accent, a plain dash or quote, else "?".
char aproximado(char32_t u) {
    switch (u) {
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2212:
            return '-';
        case 0x2032:
        case 0x201B:
            return '\'';
        case 0x2033:
        case 0x201F:
            return '"';
        case 0x2007:
        case 0x2009:
        case 0x200A:
        case 0x202F:
        case 0x3000:
            return ' ';
        default:
            break;
    }
    // Compatibility decomposition puts the base letter first and its accents after it, and only
    // the first character is used: U+0101, an a with a macron, gives "a". A ligature likewise
    // keeps just its first letter, so one character stays one byte.
    const QString decomposto = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
    if (!decomposto.isEmpty() && !decomposto.front().isSurrogate()) {
        const char c = winAnsi(decomposto.front().unicode());
        if (c != 0 && decomposto.front().unicode() != u) return c;
    }
    return '?';
}

// Points to whole units of 1/96 inch, at least 1: 8 points are 10.67 and become 11, 6 points
// become 8. Measuring and drawing both use this rounded size, so the two agree.
int pixels(double pontos) { return std::max(1, static_cast<int>(std::lround(pontos * 96 / 72))); }
// A metric of 1/2048 em at px units, times 64, reduces to unidades * px / 32; the 16 rounds to
// nearest for positive values. The ascent at 11 is (20394 + 16) / 32 = 637, almost 10 units.
int metrica64(int unidades, int px) { return (unidades * px + 16) / 32; }  // rounded to 1/64

// An "A" of 1366 at size 11 gives 15026 / 32 = 469, just over 7.3 units. Codes below 32 have no
// table entry and count as zero width, which also keeps the index from going negative.
int avanco64(unsigned char c, int px, bool negrito) {
    return c < 32 ? 0 : kLarguras[negrito ? 1 : 0][c - 32] * px / 32;  // cut, as the painter's layout does
}

// First letters of some pair, to skip the search for all others.
constexpr auto kComecaPar = [] {
    // Computed at compile time from the two pair tables, so a pair added there is picked up here
    // by itself.
    std::array<std::array<bool, 256>, 2> t{};
    for (const Par& p : kPares) t[0][p.par >> 8] = true;
    for (const Par& p : kParesNegrito) t[1][p.par >> 8] = true;
    return t;
}();

// Looks the pair up by binary search, which depends on the tables being sorted. "AV" at size 11 in
// the regular face gives -152 * 11 / 32 = -52, cut towards zero; a pair not listed gives 0.
int ajuste64(unsigned char a, unsigned char b, int px, bool negrito) {
    if (!kComecaPar[negrito ? 1 : 0][a]) return 0;
    const Par* inicio = negrito ? std::begin(kParesNegrito) : std::begin(kPares);
    const Par* fim = negrito ? std::end(kParesNegrito) : std::end(kPares);
    const unsigned short par = static_cast<unsigned short>(a << 8 | b);
    const Par* p = std::lower_bound(inicio, fim, par, [](const Par& x, unsigned short v) { return x.par < v; });
    return p != fim && p->par == par ? p->ajuste * px / 32 : 0;
}

// Advance of bytes, the pairs' adjustments included, in 1/64 unit.
int largura64(const char* t, qsizetype n, int px, bool negrito) {
    int w = 0;
    for (qsizetype k = 0; k < n; ++k) {
        w += avanco64(static_cast<unsigned char>(t[k]), px, negrito);
        // The adjustment belongs between two characters, so the first has none. A stretch measured
        // alone thus leaves out the adjustment against the character before it.
        if (k > 0) w += ajuste64(static_cast<unsigned char>(t[k - 1]), static_cast<unsigned char>(t[k]), px, negrito);
    }
    return w;
}

// Decimal numbers as short as they can be, to 1/10000 of a unit.
void numero(QByteArray& s, double v) {
    // Working on a rounded integer avoids exponents and a locale's decimal comma, neither of which
    // PDF accepts. A tiny negative value rounds to 0 before the sign is taken, so "-0" can't
    // appear.
    long long n = std::llround(v * 10000);
    char buf[32];
    char* fim = buf + sizeof buf;
    char* p = fim;
    const bool negativo = n < 0;
    if (negativo) n = -n;
    int fracao = static_cast<int>(n % 10000);
    long long inteiro = n / 10000;
    // Digits are written backwards from the buffer's end. For 12.5 the fraction 5000 is cut to 5
    // with one place left; for 0.05 it is 500, cut to 5 with two places left, and the second pass
    // writes the zero after the point.
    if (fracao != 0) {
        int casas = 4;
        while (fracao % 10 == 0) fracao /= 10, --casas;
        while (casas-- > 0) *--p = static_cast<char>('0' + fracao % 10), fracao /= 10;
        *--p = '.';
    }
    // A do loop, so that a whole part of 0 still yields its digit, as in "0.05".
    do {
        *--p = static_cast<char>('0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro > 0);
    if (negativo) *--p = '-';
    s.append(p, fim - p);
}

void numeros(QByteArray& s, std::initializer_list<double> vs) {
    for (double v : vs) {
        numero(s, v);
        s += ' ';
    }
}

void textoLiteral(QByteArray& s, const char* b, qsizetype n) {
    s += '(';
    qsizetype de = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char c = b[k];
        // These three characters delimit or escape a PDF string. The unescaped run is copied up to
        // the character, and the next run starts at the character itself, so it follows its
        // backslash without a separate append.
        if (c == '(' || c == ')' || c == '\\') {
            s.append(b + de, k - de);
            s += '\\';
            de = k;
        }
    }
    s.append(b + de, n - de);
    s += ')';
}

// Shows bytes; where a pair moves closer, the array form carries the
// adjustment in thousandths of the font size.
void mostrar(QByteArray& s, const char* t, qsizetype n, int px, bool negrito) {
    qsizetype de = 0;
    bool arranjo = false;
    for (qsizetype k = 1; k < n; ++k) {
        const int a = ajuste64(static_cast<unsigned char>(t[k - 1]), static_cast<unsigned char>(t[k]), px, negrito);
        if (a == 0) continue;
        if (!arranjo) s += '[';
        arranjo = true;
        textoLiteral(s, t + de, k - de);
        s += ' ';
        // A number in the array form is subtracted from the position, hence the changed sign: for
        // "AV" at size 11, a = -52 becomes 52 * 1000 / 64 / 11 = 73.8636, a move to the left.
        numero(s, -a * 1000.0 / 64 / px);
        s += ' ';
        de = k;
    }
    textoLiteral(s, t + de, n - de);
    s += arranjo ? "] TJ\n" : " Tj\n";
}

QByteArray comprimir(const QByteArray& dados) {
    uLongf tamanho = compressBound(static_cast<uLong>(dados.size()));
    QByteArray saida(static_cast<qsizetype>(tamanho), Qt::Uninitialized);
    // An empty result signals failure and can't be mistaken for success, since zlib writes a
    // header even for empty input. gravarFluxo then stores the data uncompressed.
    if (compress2(reinterpret_cast<Bytef*>(saida.data()), &tamanho, reinterpret_cast<const Bytef*>(dados.constData()),
                  static_cast<uLong>(dados.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    saida.truncate(static_cast<qsizetype>(tamanho));
    return saida;
}

QByteArray textoPdfUnicode(const QString& t) {
    QByteArray s = "<FEFF";
    // Adding 0x10000 forces five hex digits, and mid(1) drops the leading 1, which leaves four
    // with their zeros: "A" is 10041 and becomes 0041. Surrogate halves pass through one by one,
    // as UTF-16 wants them.
    for (QChar c : t) s += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    s += '>';
    return s;
}

// One text item laid out: its lines as WinAnsi bytes with their left ends.
struct Fonte {
    // Size in whole form units, as pixels() returns it; the methods ending in 64 give 1/64 of a
    // unit.
    int px;
    bool negrito;
    int ascendente64() const { return metrica64(kAscendente, px); }
    int altura64() const { return ascendente64() + metrica64(kDescendente, px); }
    // Ascent, descent and gap summed and rounded up to whole units. At size 9, which 7 points
    // give, that is (521 + 122 + 19 + 63) / 64 = 11, so an instructions box 105 high holds nine
    // full lines.
    int entrelinha() const { return (altura64() + metrica64(kEntrelinha, px) + 63) / 64; }
};

int larguraSemEspacosFinais(const QByteArray& t, qsizetype de, qsizetype ate, const Fonte& f) {
    while (ate > de && t[ate - 1] == ' ') --ate;
    return largura64(t.constData() + de, ate - de, f.px, f.negrito);
}

// Text wider than its box sticks out on the left when right-aligned and on both sides when
// centred; the caller decides on clipping. Any other alignment counts as left.
double esquerdaAlinhada(const QRectF& r, Qt::Alignment al, int largura64) {
    const double w = largura64 / 64.0;
    if (al & Qt::AlignRight) return r.right() - w;
    if (al & Qt::AlignHCenter) return r.left() + (r.width() - w) / 2;
    return r.left();
}

struct Linha {
    // Offsets into the bytes of the whole item, not of one paragraph; Pintor::texto shifts them
    // after each call of quebrar.
    qsizetype de, ate;  // bytes of the line, trailing spaces included
    int largura64;      // without them
};

// Greedy word wrap at spaces, as the painter's word wrap does; a word wider
// than the box stays whole on its own line.
void quebrar(const QByteArray& t, const Fonte& f, double largura, std::vector<Linha>& linhas) {
    const int limite = static_cast<int>(std::floor(largura * 64));
    const qsizetype n = t.size();
    qsizetype inicio = 0;
    while (true) {
        // k walks word by word, while fimLinha marks the end of what was accepted, including the
        // spaces after it. These spaces stay with the line they end and so don't indent the next
        // one.
        qsizetype k = inicio, fimLinha = inicio;
        int larguraLinha = 0;
        while (k < n) {
            qsizetype fimPalavra = k;
            while (fimPalavra < n && t[fimPalavra] != ' ') ++fimPalavra;
            // Measured again from the line's start rather than added up, so that adjustments
            // between letters and spaces are counted as they will be drawn.
            const int w = largura64(t.constData() + inicio, fimPalavra - inicio, f.px, f.negrito);
            // The first test accepts the first word whatever its width. Without it a word wider
            // than the box would leave the line empty and the outer loop would never advance.
            if (fimLinha > inicio && w > limite) break;
            larguraLinha = w;
            k = fimPalavra;
            while (k < n && t[k] == ' ') ++k;
            fimLinha = k;
        }
        // An empty text also gets here once and yields one empty line, which keeps blank lines in
        // a memo.
        linhas.push_back({inicio, fimLinha, larguraLinha});
        if (fimLinha >= n) return;
        inicio = fimLinha;
    }
}

class Pintor {
public:
    explicit Pintor(QByteArray& s) : s_(s) {}

    // Only adds the rectangle to the current path. It shows nothing until preencher() fills it or
    // a clip uses it, which allows many rectangles to be painted by one operator.
    void retangulo(const QRectF& r) {
        numeros(s_, {r.left(), r.top(), r.width(), r.height()});
        s_ += "re\n";
    }
    void preencher() { s_ += "f\n"; }

    // Lays the item out into bytes_ and linhas_ and leaves the drawing to escrever. A memo is
    // split at line breaks, wrapped and clipped to its box if it is too wide or too high; a label
    // stays on one line. Both buffers are reused between items and hold the last item only.
    void texto(const TbsItemFormulario& i, const QRectF& r) {
        const Fonte f{pixels(i.TamanhoFonte), i.Negrito};
        if (i.Tipo == TbsTipoItem::Memo) {
            linhas_.clear();
            bytes_.clear();
            for (const QString& l : i.Linhas) {
                for (const QString& parte : l.split(QLatin1Char('\n'))) {
                    const QByteArray b = TextoWinAnsi(parte);
                    const qsizetype antes = linhas_.size();
                    quebrar(b, f, r.width(), linhas_);
                    // quebrar counts from the start of its paragraph, so its new lines are moved
                    // by the bytes already gathered. This must happen before the paragraph is
                    // appended, while bytes_.size() is still its start.
                    for (qsizetype k = antes; k < static_cast<qsizetype>(linhas_.size()); ++k) {
                        linhas_[k].de += bytes_.size();
                        linhas_[k].ate += bytes_.size();
                    }
                    bytes_ += b;
                }
            }
            int maior = 0;
            for (const Linha& l : linhas_) maior = std::max(maior, l.largura64);
            const double altura = static_cast<double>(linhas_.size()) * f.entrelinha();
            escrever(f, r, maior / 64.0 > r.width() || altura > r.height(), i.Alinhamento, f.entrelinha());
            return;
        }
        // Cut at the box's sides; a box lower than the font's line keeps the line.
        QRectF caixa = r;
        // The least height is 1.2 times the font size in units. The address line of 5.5 points
        // needs 5.5 * 96 / 72 * 1.2 = 8.8, so its box of 8 is raised and the text isn't clipped.
        const double linha = i.TamanhoFonte * 96 / 72 * 1.2;
        if (caixa.height() < linha) caixa.setHeight(linha);
        bytes_ = TextoWinAnsi(i.Texto);
        // Alignment uses the width without trailing spaces, so that they don't push right-aligned
        // text inwards; the clipping test below counts them.
        linhas_.assign(1, Linha{0, bytes_.size(), larguraSemEspacosFinais(bytes_, 0, bytes_.size(), f)});
        const int larguraTotal = largura64(bytes_.constData(), bytes_.size(), f.px, f.negrito);
        escrever(f, caixa, larguraTotal / 64.0 > caixa.width() || f.altura64() / 64.0 > caixa.height(), i.Alinhamento,
                 0);
    }

private:
    // Draws the lines held in linhas_, clipping only when asked to, which keeps the stream short
    // for text that fits. The clip is enclosed in q and Q, as otherwise it would stay in force for
    // the rest of the layer.
    void escrever(const Fonte& f, const QRectF& r, bool cortar, Qt::Alignment al, int entrelinha) {
        if (cortar) {
            s_ += "q ";
            retangulo(r);
            s_ += "W n\n";
        }
        s_ += f.negrito ? "BT /F2 " : "BT /F1 ";
        numero(s_, f.px);
        s_ += " Tf\n";
        // PDF places text by its baseline, so the first line starts one ascent below the box's
        // top.
        double y = r.top() + f.ascendente64() / 64.0;
        for (const Linha& l : linhas_) {
            if (l.ate > l.de) {
                // The page is turned upside down by its matrix, and the -1 turns the letters
                // upright again. Tm sets an absolute position, so a line doesn't depend on the one
                // before.
                s_ += "1 0 0 -1 ";
                numeros(s_, {esquerdaAlinhada(r, al, l.largura64), y});
                s_ += "Tm ";
                mostrar(s_, bytes_.constData() + l.de, l.ate - l.de, f.px, f.negrito);
            }
            // Also done for empty lines, which draw nothing but take up their height.
            y += entrelinha;
        }
        s_ += "ET\n";
        if (cortar) s_ += "Q\n";
    }

    QByteArray& s_;
    QByteArray bytes_;
    std::vector<Linha> linhas_;
};

}  // namespace

// Turns text into the one-byte codes that the width tables and the PDF fonts share, so the result
// has no byte below 0x20. A character becomes one byte or is dropped, never more.
QByteArray TextoWinAnsi(const QString& texto) {
    QByteArray s;
    s.reserve(texto.size());
    // Decoding to whole code points first makes a character outside the basic plane count once,
    // giving one "?" and not two.
    const QList<uint> ucs = texto.toUcs4();
    for (uint u : ucs) {
        if (u == '\n' || u == '\r' || u == '\t') {
            // Memos are split at line breaks before they get here, so this matters for labels,
            // which have one line.
            s += ' ';
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || (u >= 0x200B && u <= 0x200F) || u == 0xFEFF) {
            continue;  // controls, soft hyphen and zero-width marks show nothing
        } else if (const char c = winAnsi(u); c != 0) {
            s += c;
        } else {
            s += aproximado(u);
        }
    }
    return s;
}

// The result is in 1/64 of a unit. The text has to be in WinAnsi bytes already, as TextoWinAnsi
// returns it; UTF-8 would be measured byte by byte.
int LarguraWinAnsi(const QByteArray& texto, int tamanhoPixels, bool negrito) {
    return largura64(texto.constData(), texto.size(), tamanhoPixels, negrito);
}

TbsEscritorPDF::TbsEscritorPDF(const QString& caminho) : caminho_(caminho), arquivo_(caminho) {
    // Owner-only when created, and never through a symbolic link planted at the path.
    const int fd =
        ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !arquivo_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        // QFile takes over the descriptor only if its open succeeds; otherwise it is still ours to
        // close before the exception leaves the constructor.
        if (fd >= 0) ::close(fd);
        throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo PDF %1").arg(caminho_));
    }
    // Reserves entry 0 and the fixed numbers 1 to 6, so the first number novoObjeto hands out is
    // 7. The value -1 stands for an object not written yet.
    deslocamentos_.assign(kPrimeiroLivre, -1);
    buffer_.reserve(1 << 20);
    // The four bytes above 127 in the comment line tell programs that copy the file to treat it as
    // binary.
    gravar("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Doesn't finish the file: without a call to Finalizar the buffered bytes are dropped and the
// cross-reference table is missing.
TbsEscritorPDF::~TbsEscritorPDF() = default;

// Only hands out a number. An object has to be started under it before Finalizar, or the
// cross-reference table would list the offset -1.
int TbsEscritorPDF::novoObjeto() {
    deslocamentos_.push_back(-1);
    return static_cast<int>(deslocamentos_.size()) - 1;
}

void TbsEscritorPDF::iniciarObjeto(int numero) {
    // The offset must point at the first digit of the object's number, so it is taken before
    // anything is written. Objects can't be nested: finish one before starting the next.
    deslocamentos_[static_cast<size_t>(numero)] = posicao_;
    gravar(QByteArray::number(numero) + " 0 obj\n");
}

void TbsEscritorPDF::gravar(const QByteArray& bytes) {
    buffer_ += bytes;
    // Counts the bytes handed in, written or still buffered, so offsets don't depend on when the
    // buffer is flushed.
    posicao_ += bytes.size();
    if (buffer_.size() >= (1 << 20)) descarregar();
}

void TbsEscritorPDF::descarregar() {
    // A failed write is only noted here, and Finalizar throws for it. The buffer is emptied all
    // the same, so it doesn't grow on a full disk.
    if (!buffer_.isEmpty() && arquivo_.write(buffer_) != buffer_.size()) falhou_ = true;
    buffer_.clear();
}

void TbsEscritorPDF::gravarFluxo(int numero, const QByteArray& dicionario, const QByteArray& dados, bool compactar) {
    QByteArray corpo;
    // Compression comes before the dictionary is written because /Length needs the final size. The
    // line break before "endstream" isn't part of that length.
    if (compactar) corpo = comprimir(dados);
    const bool comprimido = !corpo.isEmpty();
    if (!comprimido) corpo = dados;
    iniciarObjeto(numero);
    gravar("<< " + dicionario + (comprimido ? " /Filter /FlateDecode" : "") + " /Length " +
           QByteArray::number(corpo.size()) + " >>\nstream\n");
    gravar(corpo);
    gravar("\nendstream\nendobj\n");
}

int TbsEscritorPDF::imagem(const QImage& img) {
    // Copies of a QImage that share their data share the cache key, so a logo repeated on many
    // pages is stored once. A changed image gets a new key and is stored anew.
    if (const auto it = imagens_.constFind(img.cacheKey()); it != imagens_.cend()) return *it;
    const bool alfa = img.hasAlphaChannel();
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    QByteArray cores, transparencia;
    const qsizetype largura = rgb.width();
    cores.reserve(largura * 3 * rgb.height());
    // Copied row by row because QImage pads rows to a multiple of four bytes and PDF expects none:
    // 133 pixels take 399 bytes in a row of 400.
    for (int y = 0; y < rgb.height(); ++y)
        cores.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), largura * 3);
    const QByteArray dimensoes =
        " /Width " + QByteArray::number(rgb.width()) + " /Height " + QByteArray::number(rgb.height());
    int mascara = 0;
    if (alfa) {
        const QImage a = img.convertToFormat(QImage::Format_Alpha8);
        transparencia.reserve(largura * a.height());
        for (int y = 0; y < a.height(); ++y)
            transparencia.append(reinterpret_cast<const char*>(a.constScanLine(y)), largura);
        // The mask is written out in full before the image's own object starts, which then refers
        // to it by number. Zero can stand for "no mask" since numbers from novoObjeto begin at 7.
        mascara = novoObjeto();
        gravarFluxo(mascara,
                    "/Type /XObject /Subtype /Image" + dimensoes + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                    transparencia);
    }
    const int numero = novoObjeto();
    gravarFluxo(numero,
                "/Type /XObject /Subtype /Image" + dimensoes + " /ColorSpace /DeviceRGB /BitsPerComponent 8" +
                    (mascara ? " /SMask " + QByteArray::number(mascara) + " 0 R" : QByteArray()),
                cores);
    imagens_.insert(img.cacheKey(), numero);
    // Listed for the resource dictionary as /X plus the number. The mask isn't listed, as it is
    // reached through the image and not drawn by name.
    xobjetos_.push_back(numero);
    return numero;
}

// Builds both layers in memory, then writes the content stream and the page object. Fixed items
// are painted before variable ones whatever their order in the bands, so data lies over the frame.
// Throws once the file is finished.
void TbsEscritorPDF::AdicionarPagina(const TbsPagina& pagina) {
    if (finalizado_) throw EbsErro(QStringLiteral("O arquivo PDF %1 já foi fechado").arg(caminho_));
    fixo_.clear();
    variavel_.clear();
    Pintor fixo(fixo_), variavel(variavel_);
    bool regras = false;  // rules gathered into one path of the fixed layer
    for (const TbsBandaNaPagina& b : pagina) {
        const QPointF origem(TbsFormularioBoleto::kMargemEsquerda, b.Topo);
        for (const auto& item : b.Banda->Itens) {
            const TbsItemFormulario& i = *item;
            if (!i.Visivel) continue;
            const QRectF r = i.Retangulo.translated(origem);
            if (i.Tipo == TbsTipoItem::Linha) {
                fixo.retangulo(r);
                regras = true;
                continue;
            }
            // A path has to be painted before other operators follow, so the gathered rules are
            // filled as soon as a different visible item comes. Rules in a row share one fill,
            // even across bands.
            if (regras) {
                fixo.preencher();
                regras = false;
            }
            switch (i.Tipo) {
                case TbsTipoItem::Rotulo:
                case TbsTipoItem::Memo:
                    if (i.Tipo == TbsTipoItem::Rotulo ? i.Texto.isEmpty() : i.Linhas.isEmpty()) break;
                    (i.Fixo ? fixo : variavel).texto(i, r);
                    break;
                case TbsTipoItem::Tracejado:
                    // Square caps lengthen a dash by half the line width at both ends, so 3.2 on
                    // and 1.6 off shows as 4.0 and 0.8. q and Q keep width and dashes from
                    // affecting what follows.
                    fixo_ += "q 0.8 w 2 J 2 j [3.2 1.6] 0 d ";
                    numeros(fixo_, {r.left(), r.center().y()});
                    fixo_ += "m ";
                    numeros(fixo_, {r.right(), r.center().y()});
                    fixo_ += "l S Q\n";
                    break;
                case TbsTipoItem::Imagem: {
                    if (i.Imagem.isNull()) break;
                    const QRectF alvo = AreaDaImagem(i.Imagem.size(), r);
                    // May write the image's objects to the file at once. That can happen in the
                    // middle of a page because the page's own content is still held in memory.
                    const int numero = imagem(i.Imagem);
                    variavel_ += "q ";
                    // A PDF image fills a unit square with its top at 1. The negative height and
                    // the origin at the bottom edge set it upright on a page whose y grows
                    // downwards.
                    numeros(variavel_, {alvo.width(), 0, 0, -alvo.height(), alvo.left(), alvo.bottom()});
                    variavel_ += "cm /X" + QByteArray::number(numero) + " Do Q\n";
                    break;
                }
                case TbsTipoItem::CodigoBarras:
                    if (i.Barras.isEmpty()) break;
                    // "Erro" in place of a bar pattern is shown as text in the bars' box, with the
                    // default font of a new item.
                    if (i.Barras == QLatin1String("Erro")) {
                        TbsItemFormulario erro;
                        erro.Texto = i.Barras;
                        variavel.texto(erro, r);
                    } else {
                        // The bars form one path and are filled together.
                        for (const QRectF& barra : RetangulosDasBarras(i.Barras, r)) variavel.retangulo(barra);
                        variavel.preencher();
                    }
                    break;
                case TbsTipoItem::Linha:
                    break;
            }
        }
    }
    // Closes the path when the page ends with rules; unfilled, they wouldn't appear.
    if (regras) fixo.preencher();

    // Form units, top down, on the A4 page of 595 x 842 points.
    // Stroke adjustment keeps rules of one unit sharp on screen.
    QByteArray conteudo = "/G1 gs 0.75 0 0 -0.75 0 842 cm\n";
    if (!fixo_.isEmpty()) {
        // The layer's own bytes are the key, so pages share it only if their fixed parts match
        // exactly. A varying text marked fixed would give each page its own entry.
        auto it = molduras_.constFind(fixo_);
        // The limit stops new entries but not lookups, so layers stored earlier are still shared.
        // A layer left out is written into the page between q and Q.
        if (it == molduras_.cend() && molduras_.size() < kMaxMolduras) {
            const int numero = novoObjeto();
            gravarFluxo(numero,
                        "/Type /XObject /Subtype /Form /BBox [0 0 794 1123] /Resources " +
                            QByteArray::number(kRecursos) + " 0 R",
                        fixo_);
            xobjetos_.push_back(numero);
            it = molduras_.insert(fixo_, numero);
        }
        if (it != molduras_.cend())
            conteudo += "/X" + QByteArray::number(*it) + " Do\n";
        else
            conteudo += "q\n" + fixo_ + "Q\n";
    }
    conteudo += variavel_;
    const int fluxo = novoObjeto();
    gravarFluxo(fluxo, QByteArray(), conteudo);
    // The content stream is finished before the page object begins, and the page refers to it by
    // number. The order in paginas_ becomes the page order.
    const int numero = novoObjeto();
    iniciarObjeto(numero);
    gravar("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources 4 0 R /Contents " +
           QByteArray::number(fluxo) + " 0 R >>\nendobj\n");
    paginas_.push_back(numero);
}

void TbsEscritorPDF::Finalizar() {
    if (finalizado_) return;
    // Gives an empty document one blank page. It has to come before finalizado_ is set, since
    // AdicionarPagina throws after that.
    if (paginas_.empty()) AdicionarPagina({});
    finalizado_ = true;

    QByteArray kids;
    for (int p : paginas_) kids += QByteArray::number(p) + " 0 R ";
    // The objects with fixed numbers come last because the page list and the picture list are
    // complete only now. The pages already refer to them by literal numbers, such as "4 0 R",
    // which must match the constants at the top.
    iniciarObjeto(kArvorePaginas);
    gravar("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(Paginas()) + " >>\nendobj\n");
    iniciarObjeto(kCatalogo);
    gravar("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    iniciarObjeto(kInformacao);
    // Titulo is read here, so it can be set at any time before this call.
    gravar("<< /Title " + textoPdfUnicode(Titulo) + " /Creator (Korva - boletos) /Producer (Korva) >>\nendobj\n");
    QByteArray xobjetos;
    for (int x : xobjetos_) xobjetos += "/X" + QByteArray::number(x) + ' ' + QByteArray::number(x) + " 0 R ";
    iniciarObjeto(kRecursos);
    gravar(
        "<< /ProcSet [/PDF /Text /ImageC] /ExtGState << /G1 << /Type /ExtGState /SA true >> >> /Font << /F1 5 0 R /F2 "
        "6 0 R >> /XObject << " +
        xobjetos + ">> >>\nendobj\n");
    iniciarObjeto(kFonteNormal);
    gravar("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n");
    iniciarObjeto(kFonteNegrito);
    gravar("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>\nendobj\n");

    // Taken before the table is written: startxref has to give the position of the word "xref".
    const qint64 xref = posicao_;
    QByteArray tabela = "xref\n0 " + QByteArray::number(deslocamentos_.size()) + "\n0000000000 65535 f \n";
    char linha[24];
    for (size_t k = 1; k < deslocamentos_.size(); ++k) {
        // An entry must be exactly 20 bytes, as readers find entries by multiplication: ten
        // digits, a space, five digits, a space, the letter, a space and a line feed. The buffer
        // of 24 leaves room for the end mark.
        std::snprintf(linha, sizeof linha, "%010lld 00000 n \n", static_cast<long long>(deslocamentos_[k]));
        tabela += linha;
    }
    gravar(tabela);
    gravar("trailer\n<< /Size " + QByteArray::number(deslocamentos_.size()) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    descarregar();
    arquivo_.close();
    // Covers failed flushes noted earlier as well as errors that show up on closing. The error is
    // thrown once, since a repeated call returns at the top, and the incomplete file stays on disk
    // for the caller to deal with.
    if (falhou_ || arquivo_.error() != QFileDevice::NoError)
        throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo PDF %1").arg(caminho_));
}

}  // namespace korva::bankslips
