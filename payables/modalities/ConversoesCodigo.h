#pragma once
// Bank-slip and collection (bill/tax) codes: the 44-digit collection barcode
// broken into its 48-digit typeable line with value and due date, the four
// typed blocks joined back into the barcode, and the 47-digit slip line turned
// into its barcode. Free functions: the title's emission date is an argument.
#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"
#include "modalities/Recusa.h"

namespace korva::payables {

struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    QDate DataVencimento;  // null: no usable due date
    korva::Money Valor;

    QString linhaDigitavel() const {
        return linhaDigitavelBloco1 + linhaDigitavelBloco2 + linhaDigitavelBloco3 + linhaDigitavelBloco4;
    }
};

// Modulus of a collection code by its value identifier (third character):
// 6 or 7 give 10, anything else 11.
int ModuloCobranca(const QString& codigo);

// Due date carried by a collection barcode (segment "6": characters 24-31,
// else 20-27, as yyyymmdd); null when it does not parse or falls before the
// emission date.
QDate VencimentoCodBar(const QString& codigo, const QDate& dataEmissao);

// Fills the record from a 44-digit collection barcode. Anything but exactly 44
// digits, or a wrong general check digit, is refused (the record is then left
// empty and the caller writes nothing).
std::optional<Recusa> PreencheCodBarFEBRABAN(const QString& codigo, const QDate& dataEmissao, TCodBarFEBRABAN& r);

// True when a 44-character collection barcode carries a due date that is not
// earlier than the emission date.
bool CodBarPossuiVencimento(const QString& codigo, const QDate& dataEmissao);

// 47-digit slip typeable line to its 44-digit barcode; nothing is checked.
// A shorter line gives what its characters allow, never reading beyond them.
QString LinhaDigitavelParaCodigoBarras(const QString& linha);

// A typed block of a collection line: its first 11 characters with the
// modulus's check digit must give its 12th.
bool BlocoCobrancaValido(const QString& bloco, int modulo);

// The four blocks joined back into the barcode, when together they hold the
// 48 characters of a full line; empty otherwise.
QString CodigoBarrasDosBlocos(const QString& b1, const QString& b2, const QString& b3, const QString& b4);

}  // namespace korva::payables
