// Bank 653: Indusval.
#include "bankslips/bsCob653.h"

namespace korva::bankslips {

using namespace regras;

QString TbsBanco653::GetNomeBanco() const { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

void TbsBanco653::DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const {
    TbsTexto nn;
    nn.appendFormatar(t.NossoNumero, 8);
    dv.appendDigito(digitos::Mod10(nn.view()));
}

void TbsBanco653::CampoLivre(const TbsTitulo& t, TbsTexto& campo) const {
    campo.append("30000");
    campo.appendFormatar(t.NossoNumero, 8);
    campo.appendFormatar(t.Cedente.CodigoEmpresaBanco, 8);
    campo.append("0000");
}

void TbsBanco653::FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const {
    const TbsContaBancaria& cb = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente =
        F(cb.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + "-" + t.Cedente.DigitoCodigoCedente;
    ANossoNumero = F(t.NossoNumero, 8);
    ACarteira = F(t.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = cb.UsoBanco.trimmed();
}

void RegistrarBanco653() { detail::RegistrarClasse("TbsBanco653", std::make_unique<TbsBanco653>()); }

}  // namespace korva::bankslips
