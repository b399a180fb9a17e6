#pragma once
// Entry of slip codes and of collection codes typed as four blocks: the checks
// the code edits make when they are left.
#include <QString>
#include <optional>

#include "modalities/Recusa.h"

namespace korva::payables {

// Layout kind of a slip code edit: item 0 of its radio group or item 1.
enum class TipoLayout { CodigoBarra = 0, LinhaDigitavel = 1 };

// Checks a typed slip code: a barcode of 44 digits or a typeable line of 47,
// by its check digits. A code shorter than the full length or holding other
// characters fails the check-digit test.
std::optional<Recusa> ValidaCodigoBoleto(const QString& codigo, TipoLayout tipo);

// Whether the slip code of a bank tab is validated under this form of payment.
// `membro` is the objectName of the tab's code edit.
bool ValidaSobModalidade(const QString& membro, const QString& modalidade);

// Checks a block typed into one of the four block edits of a collection line.
// Nothing is refused for an empty block (the caller skips it).
std::optional<Recusa> ValidaBlocoCobranca(const QString& bloco, const QString& bloco1);

}  // namespace korva::payables
