/*
 * Builds, checks and converts the 44-digit bar code and its 54-character typeable line, and draws
 * the code as bars. Text is checked for digits first, then copied into fixed char buffers without
 * terminators, where the digits are moved by position. The general check digit is computed over
 * the other 43 digits, so building inserts it at index 4 and validating takes it out and compares.
 * Both optional-returning conversions rely on ValidarCodigoBarras, while TbsCobCodBar checks only
 * length and digits.
 */
#include "bankslips/bsCodigoBarras.h"

#include <QPainter>
#include <array>
#include <cstdint>
#include <cstring>

#include "bankslips/fast/bsCodigo.h"

namespace korva::bankslips {

namespace {

// Accepts ASCII 0 to 9 only, which the later arithmetic with '0' depends on. Empty text passes, so
// callers that need a length test it themselves.
bool soDigitos(QStringView s) {
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Writes s.size() characters and no terminator. The cast keeps only the low byte, so s must have
// passed soDigitos.
void latin1(QStringView s, char* out) {
    for (qsizetype i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i].unicode());
}

// Modulus 10 of a digit run.
int mod10(const char* d, int n) { return digitos::Mod10(std::string_view(d, static_cast<size_t>(n))); }

template <size_t N>
inline void copiar(char* para, const char* de) {
    std::memcpy(para, de, N);
}

// A field's check digit from the sum of its terms (at most 90), as a
// character followed by the blank that ends the field.
constexpr std::array<std::array<char, 2>, 96> kDigitoCampo = [] {
    std::array<std::array<char, 2>, 96> t{};
    // A sum of 47 gives 3. A sum of 40 gives 10, which the outer remainder turns into 0.
    for (size_t s = 0; s < t.size(); ++s) t[s] = {static_cast<char>('0' + (10 - s % 10) % 10), ' '};
    return t;
}();

}  // namespace

void MontarLinhaDigitavel(const char* c, char* l) {
    // The fields' sums (or any numbers with the same last digit).
    std::size_t somas[3];
    fast::SomasCampos(fast::Nativo{}, c, somas);
    const std::size_t s1 = somas[0], s2 = somas[1], s3 = somas[2];
    // "BBBMC.CCCCD CCCCC.CCCCCD CCCCC.CCCCCD G FFFFVVVVVVVVVV": fixed-size
    // copies left to right, each overwriting the previous one's spill, then
    // the separators and digits.
    copiar<4>(l, c);            // bank and currency
    l[4] = c[19];               // free field, 1
    copiar<8>(l + 6, c + 20);   // 2-5 (l[6..9])
    copiar<8>(l + 12, c + 24);  // 6-10 (l[12..16])
    copiar<8>(l + 18, c + 29);  // 11-15 (l[18..22])
    // Starts three places early, since eight bytes from c + 39 would run past the 44 digits. The
    // spill in l[28..30] is replaced by the next two lines and the dot, so this copy must precede
    // them.
    copiar<8>(l + 28, c + 36);  // 21-25 (l[31..35])
    copiar<4>(l + 25, c + 34);  // 16-19 (l[25..28])
    l[29] = c[38];              // 20
    // Also starts early, so that the 16 bytes end exactly at l[53]; l[38] and l[39] are rewritten
    // below.
    copiar<16>(l + 38, c + 3);  // factor and value (l[40..53])
    l[38] = c[4];               // general digit
    l[5] = '.';
    copiar<2>(l + 10, kDigitoCampo[s1].data());
    l[17] = '.';
    copiar<2>(l + 23, kDigitoCampo[s2].data());
    l[30] = '.';
    copiar<2>(l + 36, kDigitoCampo[s3].data());
    l[39] = ' ';
}

QString MontarCodigoBarras(const QString& codigoBanco, const QDate& vencimento, korva::Money valor,
                           const QString& campoLivre) {
    const QString banco = Formatar(codigoBanco, 3, false, QChar('0'));
    // Rounded to cents before the range check, because the rounded figure must fit in ten digits.
    const std::int64_t centavos = valor.roundHalfAway(2).cents();
    if (centavos < 0 || centavos >= 10'000'000'000LL)
        throw EbsErro(QStringLiteral("O valor do documento %1 não cabe no código de barras do banco %2 "
                                     "(de 0,00 a 99.999.999,99)")
                          .arg(QString::fromStdString(valor.format(2, true)), banco));
    if (campoLivre.size() != 25 || !soDigitos(campoLivre) || !soDigitos(banco))
        throw EbsErro(QStringLiteral("O campo livre do código de barras do banco %1 não tem 25 dígitos: \"%2\"")
                          .arg(banco, campoLivre));
    char c43[43];
    latin1(banco, c43);
    c43[3] = '9';
    digitos::Fator(vencimento, c43 + 4);
    std::int64_t v = centavos;
    // Fills indexes 8 to 17 from the right, padding with zeros: 1.234,56 is 123456 cents and
    // becomes "0000123456".
    for (int i = 17; i >= 8; --i) {
        c43[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    latin1(campoLivre, c43 + 18);
    char c[44];
    std::memcpy(c, c43, 4);
    c[4] = static_cast<char>('0' + DigitoGeralCodigoBarras(c43));
    // The digits after the general one move one place right: 4 + 1 + 39 = 44.
    std::memcpy(c + 5, c43 + 4, 39);
    return QString::fromLatin1(c, 44);
}

bool ValidarCodigoBarras(QStringView codigo) {
    if (codigo.size() != 44 || !soDigitos(codigo)) return false;
    char c[44];
    latin1(codigo, c);
    char c43[43];
    std::memcpy(c43, c, 4);
    std::memcpy(c43 + 4, c + 5, 39);
    return c[4] - '0' == DigitoGeralCodigoBarras(c43);
}

// Strips dots and blanks, checks the three field digits, reorders the rest into a bar code and
// leaves the general digit to ValidarCodigoBarras.
std::optional<QString> CodigoBarrasDaLinhaDigitavel(QStringView linha) {
    char d[47];
    int n = 0;
    for (QChar ch : linha) {
        if (ch == '.' || ch == ' ') continue;
        // The test for 47 comes before the store, so a longer line is refused without writing past
        // d.
        if (ch < '0' || ch > '9' || n == 47) return std::nullopt;
        d[n++] = static_cast<char>(ch.unicode());
    }
    if (n != 47) return std::nullopt;
    // The fields hold 9, 10 and 10 digits, each followed by its check digit at 9, 20 and 31.
    if (mod10(d, 9) != d[9] - '0' || mod10(d + 10, 10) != d[20] - '0' || mod10(d + 21, 10) != d[31] - '0')
        return std::nullopt;
    char c[44];
    std::memcpy(c, d, 4);
    c[4] = d[32];
    std::memcpy(c + 5, d + 33, 14);
    // The free field comes from three runs, 5 + 10 + 10 = 25 digits, skipping the check digits
    // between them.
    std::memcpy(c + 19, d + 4, 5);
    std::memcpy(c + 24, d + 10, 10);
    std::memcpy(c + 34, d + 21, 10);
    const QString codigo = QString::fromLatin1(c, 44);
    if (!ValidarCodigoBarras(codigo)) return std::nullopt;
    return codigo;
}

bool ValidarLinhaDigitavel(QStringView linha) { return CodigoBarrasDaLinhaDigitavel(linha).has_value(); }

std::optional<QString> LinhaDigitavelDoCodigoBarras(QStringView codigo) {
    if (!ValidarCodigoBarras(codigo)) return std::nullopt;
    char c[44];
    latin1(codigo, c);
    char l[54];
    MontarLinhaDigitavel(c, l);
    return QString::fromLatin1(l, 54);
}

// --- TbsCobCodBar --------------------------------------------------------------

QString TbsCobCodBar::LinhaDigitavel() const {
    // A wrong general digit is not refused here, unlike in LinhaDigitavelDoCodigoBarras.
    if (Codigo.size() != 44 || !soDigitos(Codigo))
        throw EbsErro(QStringLiteral("O código de barras \"%1\" não tem 44 dígitos").arg(Codigo));
    char c[44];
    latin1(Codigo, c);
    char l[54];
    MontarLinhaDigitavel(c, l);
    return QString::fromLatin1(l, 54);
}

QString TbsCobCodBar::GerarBarras(const QString& codigo) {
    static const char* const kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    if (!soDigitos(codigo)) return QStringLiteral("Erro");
    QString digitosPar = codigo;
    if (digitosPar.size() % 2 != 0) digitosPar.prepend('0');
    QString r = QStringLiteral("0000");
    r.reserve(4 + digitosPar.size() * 5 + 3);
    for (qsizetype i = 0; i < digitosPar.size(); i += 2) {
        const char* barras = kPadroes[digitosPar[i].unicode() - '0'];
        const char* espacos = kPadroes[digitosPar[i + 1].unicode() - '0'];
        // Bars carry the pair's first digit and spaces the second: "12" interleaves 10001 and
        // 01001 into 1001000011.
        for (int k = 0; k < 5; ++k) {
            r += QChar::fromLatin1(barras[k]);
            r += QChar::fromLatin1(espacos[k]);
        }
    }
    r += QStringLiteral("100");
    return r;
}

QImage TbsCobCodBar::Imagem() const {
    constexpr int kAltura = 50;
    const QString padrao = GerarBarras(Codigo);
    if (padrao == QLatin1String("Erro")) {
        QImage img(60, kAltura, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, img.width(), img.height()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Erro"));
        return img;
    }
    int largura = 0;
    // Each digit has two wide and three narrow elements, 9 pixels, so 44 digits take 396 + 4 + 5 =
    // 405.
    for (QChar e : padrao) largura += e == '1' ? 3 : 1;
    QImage img(largura, kAltura, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Odd elements (counted from 1) are bars, even ones spaces.
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int w = padrao[i] == '1' ? 3 : 1;
        if (i % 2 == 0) {
            for (int y = 0; y < kAltura; ++y) {
                // Format_RGB32 stores 32 bits per pixel, which makes the QRgb view of a row valid.
                auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int k = 0; k < w; ++k) linha[x + k] = qRgb(0, 0, 0);
            }
        }
        x += w;
    }
    return img;
}

}  // namespace korva::bankslips
