// Bank 341: Itaú.
#include "bankslips/bsCob341.h"

namespace korva::bankslips {

using namespace regras;

QString TbsBanco341::GetNomeBanco() const { return QStringLiteral("Banco Itaú S.A."); }

// Modulo10(agency:4 + account:5 + portfolio:3 + own number:8).
void TbsBanco341::DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const {
    const TbsContaBancaria& cb = t.Cedente.ContaBancaria;
    TbsTexto b;
    b.appendFormatar(cb.CodigoAgencia, 4);
    b.appendFormatar(cb.NumeroConta, 5);
    b.appendFormatar(t.Carteira, 3);
    b.appendFormatar(t.NossoNumero, 8);
    dv.appendDigito(digitos::Mod10(b.view()));
}

void TbsBanco341::CampoLivre(const TbsTitulo& t, TbsTexto& campo) const {
    const TbsContaBancaria& cb = t.Cedente.ContaBancaria;
    campo.appendFormatar(t.Carteira, 3);
    campo.appendFormatar(t.NossoNumero, 8);
    DigitoNossoNumero(t, campo);
    TbsTexto agConta;
    agConta.appendFormatar(cb.CodigoAgencia, 4);
    agConta.appendFormatar(cb.NumeroConta, 5);
    campo.append(agConta);
    campo.appendDigito(digitos::Mod10(agConta.view()));
    campo.append("000");
}

void TbsBanco341::FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const {
    const TbsContaBancaria& cb = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente =
        F(cb.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 5) + "-" + t.Cedente.DigitoCodigoCedente;
    ANossoNumero = F(t.Carteira, 3) + "/" + F(t.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(t);
    ACarteira = F(t.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = cb.UsoBanco.trimmed();
}

void RegistrarBanco341() { detail::RegistrarClasse("TbsBanco341", std::make_unique<TbsBanco341>()); }

}  // namespace korva::bankslips
