#include "shared/RotinasTexto.h"

#include <algorithm>

namespace korva::frame {

namespace {

const QChar kEspaco(u' ');

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// The class library's text for a character that is not an integer.
[[noreturn]] void erroConversao(const QString& valor) {
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(valor));
}

// Every character must be a digit; the first that is not raises the error.
void exigeDigitos(const QString& texto) {
    for (QChar c : texto)
        if (!ehDigito(c)) erroConversao(QString(c));
}

int digito(const QString& texto, int posicao) { return texto.at(posicao - 1).unicode() - u'0'; }

int somaDosAlgarismos(int produto) { return produto / 10 + produto % 10; }

// Modulus 10 of one field of a typeable line: weights 2,1,2,1... from the right.
int modulo10Campo(const QString& linha, int primeira, int ultima) {
    int soma = 0;
    int peso = 2;
    for (int p = ultima; p >= primeira; --p) {
        soma += somaDosAlgarismos(digito(linha, p) * peso);
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

}  // namespace

ConversionError::ConversionError(const QString& text) : std::runtime_error(text.toStdString()) {}

QString SomenteNumeros(const QString& Texto) {
    QString r;
    for (QChar c : Texto)
        if (ehDigito(c)) r += c;
    return r;
}

QString RepeteCaractere(QChar Caractere, int Quantidade) {
    return Quantidade > 0 ? QString(Quantidade, Caractere) : QString();
}

QString TrimDireita(const QString& Texto) {
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == kEspaco) --n;
    return Texto.left(n);
}

QString TrimEsquerda(const QString& Texto) {
    qsizetype i = 0;
    while (i < Texto.size() && Texto.at(i) == kEspaco) ++i;
    return Texto.mid(i);
}

QString TrimTexto(const QString& Texto) { return TrimEsquerda(TrimDireita(Texto)); }

namespace {

// Padding counted from the untrimmed length; nothing when it is 0 or less.
int preenchimento(const QString& Texto, int Largura) { return std::max<int>(0, Largura - int(Texto.size())); }

QString corta(const QString& t, int Largura) { return t.left(std::max(0, Largura)); }

}  // namespace

QString AlinhaDireita(const QString& Texto, int Largura) {
    const QString t = TrimTexto(Texto);
    if (t.size() > Largura) return corta(t, Largura);
    return RepeteCaractere(kEspaco, preenchimento(Texto, Largura)) + t;
}

QString AlinhaEsquerda(const QString& Texto, int Largura) {
    const QString t = TrimTexto(Texto);
    if (t.size() > Largura) return corta(t, Largura);
    return t + RepeteCaractere(kEspaco, preenchimento(Texto, Largura));
}

QString CompletaEspacos(const QString& Texto, int Largura) {
    return TrimTexto(Texto) + RepeteCaractere(kEspaco, preenchimento(Texto, Largura));
}

QString Centraliza(const QString& Texto, int Largura) {
    return RepeteCaractere(kEspaco, preenchimento(Texto, Largura) / 2) + TrimTexto(Texto);
}

QString ZerosEsquerda(const QString& Texto, int Largura) {
    return RepeteCaractere(u'0', preenchimento(Texto, Largura)) + TrimTexto(Texto);
}

bool ValidaCodigoBarras(const QString& CodigoBarras) {
    exigeDigitos(CodigoBarras);
    // A code of another length has no general check digit where we look for
    // it; the callers reject such codes before, and nothing past the text is read.
    if (CodigoBarras.size() != 44) return false;
    int soma = 0;
    int peso = 2;
    for (int p = 44; p >= 1; --p) {
        if (p == 5) continue;
        soma += digito(CodigoBarras, p) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return digito(CodigoBarras, 5) == esperado;
}

bool ValidaLinhaDigitavel(const QString& LinhaDigitavel) {
    exigeDigitos(LinhaDigitavel);
    // A short line would otherwise pass with zeros in place of the missing
    // fields and their digits (an empty line is all zeros).
    if (LinhaDigitavel.size() != 47) return false;
    return modulo10Campo(LinhaDigitavel, 1, 9) == digito(LinhaDigitavel, 10) &&
           modulo10Campo(LinhaDigitavel, 11, 20) == digito(LinhaDigitavel, 21) &&
           modulo10Campo(LinhaDigitavel, 22, 31) == digito(LinhaDigitavel, 32);
}

int DigitoModulo(const QString& Numero, int Modulo) {
    if (Modulo != 10 && Modulo != 11) return 0;
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Numero.size() - 1; i >= 0; --i) {
        const QChar c = Numero.at(i);
        if (!ehDigito(c)) continue;  // skipped characters do not advance the weight
        const int produto = (c.unicode() - u'0') * peso;
        if (Modulo == 10) {
            soma += somaDosAlgarismos(produto);
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    const int r = soma % Modulo;
    if (r == 0) return 0;
    if (Modulo == 10) return 10 - r;
    return r == 1 ? 0 : 11 - r;
}

QString DigitoModulo11(const QString& Numero) {
    QString n = ZerosEsquerda(Numero, 7);
    exigeDigitos(n);
    // ZerosEsquerda pads from the untrimmed length: surrounding spaces leave
    // the text short of seven places.
    if (n.size() < 7) n.prepend(QString(7 - n.size(), u'0'));
    // Leading zeros beyond seven places do not change the number; more
    // significant digits than seven have no weight and would give a wrong digit.
    while (n.size() > 7 && n.at(0) == u'0') n.remove(0, 1);
    if (n.size() > 7) erroConversao(Numero);
    static const int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int p = 1; p <= 7; ++p) soma += digito(n, p) * pesos[p - 1];
    const int r = soma % 11;
    return r <= 1 ? QStringLiteral("0") : QString::number(11 - r);
}

}  // namespace korva::frame
