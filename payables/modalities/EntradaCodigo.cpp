/*
 * Checks codes typed by the user, answering with a refusal, or with nothing when the code passes.
 * Slip codes are tested whole for length, digits and check digits; a collection line is tested
 * block by block, each against a modulus that comes from the first block. ValidaSobModalidade
 * answers a separate question: whether the code in a given edit is to be checked at all under a
 * form of payment.
 */
#include "modalities/EntradaCodigo.h"

#include "modalities/CodigosModalidade.h"
#include "modalities/ConversoesCodigo.h"
#include "shared/RotinasTexto.h"

namespace korva::payables {

std::optional<Recusa> ValidaCodigoBoleto(const QString& codigo, TipoLayout tipo) {
    // The check-digit routines are defined for full-length digit strings only;
    // anything else is answered as a wrong check digit instead of a conversion
    // error.
    if (tipo == TipoLayout::CodigoBarra) {
        // The two refusals differ by length: 45 characters get the wrong-count message, while 43
        // fall through to the check-digit message below.
        if (codigo.size() > 44)
            return Recusa{Recusa::Icone::Erro,
                          QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")};
        if (codigo.size() != 44 || !SomenteDigitos(codigo) || !korva::frame::ValidaCodigoBarras(codigo))
            return Recusa{Recusa::Icone::Erro, QStringLiteral("Atenção! Código de Barra Incorreto!\nDígito "
                                                              "verificador do Código de Barras não confere!")};
        return std::nullopt;
    }
    if (codigo.size() > 47)
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!")};
    if (codigo.size() != 47 || !SomenteDigitos(codigo) || !korva::frame::ValidaLinhaDigitavel(codigo))
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!")};
    return std::nullopt;
}

bool ValidaSobModalidade(const QString& membro, const QString& m) {
    if (membro == QLatin1String("edtCodBarBB") || membro == QLatin1String("edtCodBarReal") ||
        membro == QLatin1String("edtCodBarUnb"))
        return CodigoEm(m, {"30", "31"});
    if (membro == QLatin1String("edtCodBarHSBC") || membro == QLatin1String("ed_Codigo_Barra"))
        return m == QLatin1String("31");
    if (membro == QLatin1String("edtCodBarCtb")) return m == QLatin1String("081");
    if (membro == QLatin1String("edtCodBarItau")) return CodigoEm(m, {"13", "19", "28", "30", "31"});
    if (membro == QLatin1String("edtCodBarBradesco")) return CodigoEm(m, {"19", "30", "31"});
    if (membro == QLatin1String("edtCodBarSantander")) return CodigoEm(m, {"11", "30", "31"});
    // This compares by containment, so an empty `m` matches too, while the lists above need the
    // exact code. An edit name found in none of these tests gives false.
    if (membro == QLatin1String("edtBanrisulCodBarraTT") || membro == QLatin1String("EdtCodBarraSicoob") ||
        membro == QLatin1String("edtSofisaCodBarraTT"))
        return ContemCodigo(QStringLiteral("30, 31"), m);
    if (membro == QLatin1String("edtSafraCodBarraTT")) return ContemCodigo(QStringLiteral("CAB, COB"), m);
    return false;
}

std::optional<Recusa> ValidaBlocoCobranca(const QString& bloco, const QString& bloco1) {
    if (bloco.size() != 12)
        return Recusa{Recusa::Icone::Aviso, QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 "
                                                           "dígitos. Por favor verifique.")};
    // The modulus depends on the third character of the whole code, which only block 1 carries, so
    // block 1 must be complete before a block can be computed. A block 1 starting with "846" gives
    // modulus 10, one starting with "848" gives 11.
    if (bloco1.size() < 12)
        return Recusa{Recusa::Icone::Aviso, QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de "
                                                           "preencher os demais blocos. Por favor verifique.")};
    if (!BlocoCobrancaValido(bloco, ModuloCobranca(bloco1)))
        return Recusa{Recusa::Icone::Erro, QStringLiteral("Atenção! Dígito Verificardo não confere!")};
    return std::nullopt;
}

}  // namespace korva::payables
