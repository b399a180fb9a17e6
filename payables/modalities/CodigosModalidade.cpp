/*
 * Small helpers for code comparison, rounding and document check digits, none of which keeps
 * state. CpfValido and CnpjValido share one path: strip the punctuation, reject a wrong length or
 * a single repeated digit, then recompute both check digits.
 */
#include "modalities/CodigosModalidade.h"

#include <QRegularExpression>

namespace korva::payables {

bool ContemCodigo(const QString& lista, const QString& codigo) { return lista.contains(codigo); }

bool CodigoEm(const QString& codigo, std::initializer_list<const char*> codigos) {
    for (const char* c : codigos)
        if (codigo == QLatin1String(c)) return true;
    return false;
}

// Empty text passes, and only 0 to 9 count as digits.
bool SomenteDigitos(const QString& texto) {
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString AlargaTipoContaPix(const QString& tipoConta) {
    if (tipoConta == QLatin1String("1")) return QStringLiteral("01");
    if (tipoConta == QLatin1String("2")) return QStringLiteral("02");
    return tipoConta;
}

// Ties go to the even digit: at two decimals 2.345 becomes 2.34 and 2.355 becomes 2.36.
korva::Money ArredondaValor(korva::Money valor, int decimais) { return valor.roundHalfEven(decimais); }

namespace {

// The digits of a document, or empty when it holds anything but digits and
// the usual punctuation.
QString digitosDocumento(const QString& doc) {
    QString d;
    for (QChar c : doc) {
        if (c.isDigit())
            d += c;
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return {};
    }
    return d;
}

// Weights start at 2 on the rightmost digit. Base "12" gives 2*2 + 1*3 = 7, so the digit is 11 - 7
// = 4.
int digitoMod11(const QString& base, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Reads d[0], so callers test the length first.
bool todosIguais(const QString& d) { return d.count(d[0]) == d.size(); }

}  // namespace

bool CpfValido(const QString& cpf) {
    const QString d = digitosDocumento(cpf);
    if (d.size() != 11 || todosIguais(d)) return false;
    const int d1 = digitoMod11(d.left(9), 11);
    const int d2 = digitoMod11(d.left(9) + QString::number(d1), 11);
    return d[9].digitValue() == d1 && d[10].digitValue() == d2;
}

bool CnpjValido(const QString& cnpj) {
    const QString d = digitosDocumento(cnpj);
    if (d.size() != 14 || todosIguais(d)) return false;
    // Weights restart at 2 after 9, which twelve digits reach; a CPF's ten digits never pass 11.
    const int d1 = digitoMod11(d.left(12), 9);
    const int d2 = digitoMod11(d.left(12) + QString::number(d1), 9);
    return d[12].digitValue() == d1 && d[13].digitValue() == d2;
}

}  // namespace korva::payables
