#pragma once
// Codes of a payment modality row. Codes are text with their leading zeros:
// "1" and "01" are different forms of payment.
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "core/Money.h"

namespace korva::payables {

// Whether `codigo` occurs inside `lista` as text ("4" and "5" are inside
// "45", "" is inside everything): the containment test the modality rules use
// where they compare a code against a quoted list.
bool ContemCodigo(const QString& lista, const QString& codigo);
// Exact membership of a code in a list of codes.
bool CodigoEm(const QString& codigo, std::initializer_list<const char*> codigos);

// Whether the text holds only the digits 0-9 (true for "").
bool SomenteDigitos(const QString& texto);

// PIX account type as stored: "1"/"2" widen to "01"/"02"; anything else as is.
QString AlargaTipoContaPix(const QString& tipoConta);

// Amounts compared in cents: rounded to `decimais` with ties to even.
korva::Money ArredondaValor(korva::Money valor, int decimais);

// Standard modulus-11 check digits; punctuation (".", "-", "/", blanks) is
// ignored, any other non-digit makes the document invalid.
bool CpfValido(const QString& cpf);
bool CnpjValido(const QString& cnpj);

// Layout of bank 237 that selects its CNAB 240 tab; anything else is PagFor.
inline const QString kLeiauteCnab240 = QStringLiteral("CNAB 240");

}  // namespace korva::payables
