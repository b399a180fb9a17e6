#pragma once
// Code-level routines of the slip's bar code and typeable line, for callers
// that hold a code rather than a title (entry screens, readers, tests).
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

#include "bankslips/bsRotinas.h"
#include "core/Money.h"

namespace korva::bankslips {

// The bar code of a slip: 44 digits, the typeable line and the bar image.
class TbsCobCodBar {
public:
    QString Codigo;

    // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE" (54 characters).
    // Raises EbsErro when Codigo is not 44 digits.
    QString LinhaDigitavel() const;
    // Bars of Codigo: 50 pixels high, 1 pixel per narrow and 3 per wide
    // element, no quiet zone. A code with a non-digit gives an image with
    // the text "Erro".
    QImage Imagem() const;

    // Interleaved 2 of 5 pattern: "0000" start, the digit pairs as narrow
    // ("0") and wide ("1") elements, "100" stop; an odd count gets a leading
    // zero digit; any non-digit gives "Erro".
    static QString GerarBarras(const QString& codigo);
};

// Writes the 54-character typeable line of a 44-digit code (no checks: the
// caller guarantees 44 digits).
void MontarLinhaDigitavel(const char* codigo44, char* linha54);

// General check digit of the 43 digits of a code without it (positions 1-4
// and 6-44): modulus 11, weights 2-9, remainders 0 and 1 giving 1. A
// non-digit raises EbsErro as digitos::Mod11 does.
inline int DigitoGeralCodigoBarras(const char* codigo43) {
    const int r = 11 - static_cast<int>(static_cast<unsigned>(digitos::SomaPesos43(codigo43)) % 11);
    return r >= 10 ? 1 : r;
}

// Builds a 44-digit code from its parts, with the same checks as a title's
// bar code (value in ten digits of cents, free field of 25 digits).
QString MontarCodigoBarras(const QString& codigoBanco, const QDate& vencimento, korva::Money valor,
                           const QString& campoLivre);

// 44 digits with a correct general check digit.
bool ValidarCodigoBarras(QStringView codigo);
// 47 digits (dots and blanks between them are ignored) whose three field
// digits and general digit are correct.
bool ValidarLinhaDigitavel(QStringView linha);
// The bar code of a valid typeable line; nullopt when the line is not valid.
std::optional<QString> CodigoBarrasDaLinhaDigitavel(QStringView linha);
// The typeable line of a valid bar code; nullopt when the code is not valid.
std::optional<QString> LinhaDigitavelDoCodigoBarras(QStringView codigo);

}  // namespace korva::bankslips
