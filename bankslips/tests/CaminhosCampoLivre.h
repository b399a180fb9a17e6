#pragma once
// Runs a title through the banks' fast free field and through the general
// path, for the bank tests and the codes fuzz target.
#include <QStringList>
#include <array>

#include "bankslips/bsBancoBase.h"
#include "bankslips/bsCobranca.h"

namespace korva::bankslips::teste {

// The banks whose free field has a fast path.
inline constexpr const char* kBancosRapidos[] = {"341", "237", "001", "104", "033", "756", "748", "021", "399", "422"};

// The text fields those banks read.
inline std::array<QString*, 14> camposLidos(TbsTitulo& t) {
    auto& cb = *t.Cedente.ContaBancaria;
    return {&cb.CodigoAgencia,
            &cb.NumeroConta,
            &cb.DigitoConta,
            &cb.PostoAgencia,
            &cb.ModalidadeCobranca,
            &cb.BancoCorrespondente,
            &t.Cedente.CodigoCedente,
            &t.Cedente.DigitoCodigoCedente,
            &t.Cedente.CodigoConvenio,
            &t.Carteira,
            &t.NossoNumero,
            &t.SeuNumero,
            &t.Parcela,
            &t.DataJuliana};
}

// The title's free field and bar code (with the key it keeps), or the messages raised.
inline QString resultado(TbsTitulo& t) {
    QString r;
    try {
        r = ClasseBancoPorCodigo(QString::fromLatin1(t.Cedente.ContaBancaria->Banco.Codigo3(), 3))
                ->GetCampoLivreCodigoBarra(t);
    } catch (const EbsErro& e) {
        r = "erro: " + e.mensagem();
    }
    try {
        r += " / " + t.CodigoBarra().Codigo + " " + t.ChaveASBACE;
    } catch (const EbsErro& e) {
        r += " / erro: " + e.mensagem();
    }
    return r;
}

// The outcome by the fast path, then by the general path.
inline std::pair<QString, QString> pelosDoisCaminhos(TbsTitulo& t) {
    t.ChaveASBACE.clear();
    const QString rapido = resultado(t);
    detail::CampoLivreRapidoLigado = false;
    t.ChaveASBACE.clear();
    const QString geral = resultado(t);
    detail::CampoLivreRapidoLigado = true;
    return {rapido, geral};
}

}  // namespace korva::bankslips::teste
