#include "bankslips/bsCodigoBarras.h"

#include <QPainter>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bankslips/bsCobranca.h"

namespace korva::bankslips {

namespace {

bool soDigitos(QStringView s) {
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void latin1(QStringView s, char* out) {
    for (qsizetype i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i].unicode());
}

// Modulus 10 of a digit run, already known to be digits.
int mod10(const char* d, int n) { return digitos::Mod10(std::string_view(d, static_cast<size_t>(n))); }

// The same for the first n (at most 16) of 16 readable bytes, all at once:
// a doubled digit (the rightmost and every other one) adds 2v, less 9 when
// v >= 5.
int mod10Linha(const char* d16, int n) {
#if defined(__SSE2__)
    static constexpr unsigned char kUm[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const __m128i um = _mm_set1_epi8(1);
    const __m128i noCampo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kUm + 16 - n));  // 1 at 0..n-1
    const __m128i impares = _mm_set1_epi16(0x0100);                                           // 1 at odd bytes
    const __m128i paridade = (n & 1) ? _mm_xor_si128(impares, um) : impares;
    const __m128i dobrado = _mm_cmpeq_epi8(_mm_and_si128(noCampo, paridade), um);
    const __m128i v =
        _mm_and_si128(_mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d16)), _mm_set1_epi8('0')),
                      _mm_cmpeq_epi8(noCampo, um));
    const __m128i mais = _mm_add_epi8(v, _mm_and_si128(v, dobrado));
    const __m128i menos = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(4)), dobrado), _mm_set1_epi8(9));
    const __m128i s = _mm_sub_epi64(_mm_sad_epu8(mais, _mm_setzero_si128()), _mm_sad_epu8(menos, _mm_setzero_si128()));
    const int soma = _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s));
    return (10 - soma % 10) % 10;
#else
    return mod10(d16, n);
#endif
}

}  // namespace

void MontarLinhaDigitavel(const char* codigo, char* l) {
    // Copies with room to read a whole row of 16 from each field.
    char c[64] = {};
    std::memcpy(c, codigo, 44);
    char f1[16] = {};
    std::memcpy(f1, c, 4);
    std::memcpy(f1 + 4, c + 19, 5);
    char* p = l;
    const auto put = [&p](const char* s, int n) {
        std::memcpy(p, s, static_cast<size_t>(n));
        p += n;
    };
    // Field 1: bank, currency and free field 1-5, with their digit.
    put(f1, 5);
    *p++ = '.';
    put(f1 + 5, 4);
    *p++ = static_cast<char>('0' + mod10Linha(f1, 9));
    *p++ = ' ';
    // Fields 2 and 3: free field 6-15 and 16-25, each with its digit.
    for (const char* f : {c + 24, c + 34}) {
        put(f, 5);
        *p++ = '.';
        put(f + 5, 5);
        *p++ = static_cast<char>('0' + mod10Linha(f, 10));
        *p++ = ' ';
    }
    // Field 4: the general digit; field 5: factor and value.
    *p++ = c[4];
    *p++ = ' ';
    put(c + 5, 14);
}

int DigitoGeralCodigoBarras(const char* codigo43) {
    const int dv = digitos::Mod11(std::string_view(codigo43, 43), 9, false);
    return dv == 0 ? 1 : dv;
}

QString MontarCodigoBarras(const QString& codigoBanco, const QDate& vencimento, korva::Money valor,
                           const QString& campoLivre) {
    const QString banco = Formatar(codigoBanco, 3, false, QChar('0'));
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
    for (int i = 17; i >= 8; --i) {
        c43[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    latin1(campoLivre, c43 + 18);
    char c[44];
    std::memcpy(c, c43, 4);
    c[4] = static_cast<char>('0' + DigitoGeralCodigoBarras(c43));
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

std::optional<QString> CodigoBarrasDaLinhaDigitavel(QStringView linha) {
    char d[47];
    int n = 0;
    for (QChar ch : linha) {
        if (ch == '.' || ch == ' ') continue;
        if (ch < '0' || ch > '9' || n == 47) return std::nullopt;
        d[n++] = static_cast<char>(ch.unicode());
    }
    if (n != 47) return std::nullopt;
    if (mod10(d, 9) != d[9] - '0' || mod10(d + 10, 10) != d[20] - '0' || mod10(d + 21, 10) != d[31] - '0')
        return std::nullopt;
    char c[44];
    std::memcpy(c, d, 4);
    c[4] = d[32];
    std::memcpy(c + 5, d + 33, 14);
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
    for (QChar e : padrao) largura += e == '1' ? 3 : 1;
    QImage img(largura, kAltura, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Odd elements (counted from 1) are bars, even ones spaces.
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int w = padrao[i] == '1' ? 3 : 1;
        if (i % 2 == 0) {
            for (int y = 0; y < kAltura; ++y) {
                auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int k = 0; k < w; ++k) linha[x + k] = qRgb(0, 0, 0);
            }
        }
        x += w;
    }
    return img;
}

}  // namespace korva::bankslips
