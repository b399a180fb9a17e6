#pragma once
// Text and check-digit routines: column padding for the matrix-printer lists,
// digit extraction, and the FEBRABAN check digits of bank-slip codes.
// Pure functions: no state, no database, no windows. "Spaces" are U+0020 only.
#include <QChar>
#include <QString>
#include <stdexcept>

namespace korva::frame {

// The conversion error of a text that should hold only digits; nobody catches
// it on the way, so it ends in the error dialog.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

QString SomenteNumeros(const QString& Texto);
QString RepeteCaractere(QChar Caractere, int Quantidade);
QString TrimDireita(const QString& Texto);
QString TrimEsquerda(const QString& Texto);
QString TrimTexto(const QString& Texto);

// The alignment family trims the text but counts the padding from the length
// of the text as passed in, so surrounding spaces make the result shorter.
QString AlinhaDireita(const QString& Texto, int Largura);
QString AlinhaEsquerda(const QString& Texto, int Largura);
QString CompletaEspacos(const QString& Texto, int Largura);
QString Centraliza(const QString& Texto, int Largura);
QString ZerosEsquerda(const QString& Texto, int Largura);

// 44-digit barcode: true when digit 5 is the modulus-11 general check digit.
// Throws ConversionError for a non-digit; any length but 44 is not valid.
bool ValidaCodigoBarras(const QString& CodigoBarras);
// 47-digit typeable line: true when the modulus-10 digits of the first three
// fields are right. Throws ConversionError for a non-digit; any length but 47
// is not valid.
bool ValidaLinhaDigitavel(const QString& LinhaDigitavel);
// Check digit with modulus 10 or 11 (any other modulus gives 0); non-digits
// are skipped. Never throws.
int DigitoModulo(const QString& Numero, int Modulo);
// Modulus-11 digit of a number of up to 7 digits (weights 2,7,6,5,4,3,2).
// Throws ConversionError for a non-digit or more than 7 significant digits.
QString DigitoModulo11(const QString& Numero);

}  // namespace korva::frame
