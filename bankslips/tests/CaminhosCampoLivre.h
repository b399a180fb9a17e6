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

// The title's free field on the path asked for, then its bar code (with the
// key it keeps), or the messages raised.
inline QString resultado(TbsTitulo& t, TbsCaminho caminho) {
    const TbsBancoClasse* classe =
        ClasseBancoPorCodigo(QString::fromLatin1(t.Cedente.ContaBancaria->Banco.Codigo3(), 3));
    const auto* caminhos = dynamic_cast<const TbsCampoLivreCaminhos*>(classe);
    if (!caminhos) return QStringLiteral("banco sem caminho rápido");
    QString r;
    try {
        TbsTexto campo;
        caminhos->CampoLivrePor(caminho, t, campo);
        r = campo.toQString();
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

struct TbsCaminhos {
    QString rapido, plano, geral;
};

// The outcome by the fast path on the target's kernels, on the plain
// kernels, and by the general path.
inline TbsCaminhos pelosCaminhos(TbsTitulo& t) {
    TbsCaminhos r;
    t.ChaveASBACE.clear();
    r.rapido = resultado(t, TbsCaminho::Rapido);
    t.ChaveASBACE.clear();
    r.plano = resultado(t, TbsCaminho::RapidoPlano);
    t.ChaveASBACE.clear();
    r.geral = resultado(t, TbsCaminho::Geral);
    return r;
}

}  // namespace korva::bankslips::teste
