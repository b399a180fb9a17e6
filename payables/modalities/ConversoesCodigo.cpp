/*
 * Converts collection and slip codes between barcode and typeable line by slicing text and
 * computing check digits, with no state kept between calls. For a collection barcode, length and
 * digits are tested first, then the general check digit, and the record is filled after both pass.
 * The modulus found from the code's third character serves the general digit and the four block
 * digits alike.
 */
#include "modalities/ConversoesCodigo.h"

#include "modalities/CodigosModalidade.h"
#include "shared/RotinasTexto.h"

namespace korva::payables {

namespace {

QString bloco(const QString& codigo, int inicio, int modulo) {
    const QString b = codigo.mid(inicio, 11);
    return b + QString::number(korva::frame::DigitoModulo(b, modulo));
}

}  // namespace

int ModuloCobranca(const QString& codigo) {
    const QChar c = codigo.size() >= 3 ? codigo[2] : QChar();
    return c == u'6' || c == u'7' ? 10 : 11;
}

QDate VencimentoCodBar(const QString& codigo, const QDate& dataEmissao) {
    if (codigo.size() < 2) return {};
    const int inicio = codigo[1] == u'6' ? 23 : 19;
    const QString t = codigo.mid(inicio, 8);
    if (t.size() != 8 || !SomenteDigitos(t)) return {};
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    if (!d.isValid()) return {};
    // An invalid emission date skips this comparison, and a due date equal to the emission date is
    // kept.
    if (dataEmissao.isValid() && dataEmissao > d) return {};
    return d;
}

std::optional<Recusa> PreencheCodBarFEBRABAN(const QString& codigo, const QDate& dataEmissao, TCodBarFEBRABAN& r) {
    r = TCodBarFEBRABAN{};
    // Every position below needs the whole code: a shorter or longer code, or
    // one with other characters, is never computed on.
    if (codigo.size() != 44 || !SomenteDigitos(codigo))
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")};
    const int modulo = ModuloCobranca(codigo);
    // The fourth digit is the general check digit itself, so it is cut out and the modulus runs
    // over the other 43.
    const QString sequencia = codigo.left(3) + codigo.mid(4);
    if (korva::frame::DigitoModulo(sequencia, modulo) != codigo[3].digitValue())
        return Recusa{Recusa::Icone::Erro, QStringLiteral("Atenção! Dígito Verificador não confere!")};
    r.codigoBarra = codigo;
    r.linhaDigitavelBloco1 = bloco(codigo, 0, modulo);
    r.linhaDigitavelBloco2 = bloco(codigo, 11, modulo);
    r.linhaDigitavelBloco3 = bloco(codigo, 22, modulo);
    r.linhaDigitavelBloco4 = bloco(codigo, 33, modulo);
    // Eleven digits from index 4 are the amount in cents: "00000012345" becomes 123.45.
    r.Valor = korva::Money::fromCents(codigo.mid(4, 11).toLongLong());
    r.DataVencimento = VencimentoCodBar(codigo, dataEmissao);
    return std::nullopt;
}

bool CodBarPossuiVencimento(const QString& codigo, const QDate& dataEmissao) {
    return codigo.size() == 44 && VencimentoCodBar(codigo, dataEmissao).isValid();
}

QString LinhaDigitavelParaCodigoBarras(const QString& L) {
    // Indexes 9, 20 and 31 are left out because they hold the check digits of the line's first
    // three fields; the other 44 characters make the barcode.
    return L.mid(0, 3) + L.mid(3, 1) + L.mid(32, 1) + L.mid(33, 14) + L.mid(4, 5) + L.mid(10, 10) + L.mid(21, 10);
}

bool BlocoCobrancaValido(const QString& bloco, int modulo) {
    if (bloco.size() != 12 || !SomenteDigitos(bloco)) return false;
    return korva::frame::DigitoModulo(bloco.left(11), modulo) == bloco[11].digitValue();
}

QString CodigoBarrasDosBlocos(const QString& b1, const QString& b2, const QString& b3, const QString& b4) {
    if ((b1 + b2 + b3 + b4).size() != 48) return {};
    return b1.left(11) + b2.left(11) + b3.left(11) + b4.left(11);
}

}  // namespace korva::payables
