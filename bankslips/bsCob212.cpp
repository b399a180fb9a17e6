// Bank 212: Banco Original S/A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco212 final : public TbsBancoBiblioteca {
public:
    TbsBanco212() : TbsBancoBiblioteca("212", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral(" Banco Original S/A"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override { DigitoAgenciaCarteira(t, dv); }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivreAgenciaCarteira(t, campo); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        FormatarBoletoAgencia5(t, CalcularDigitoNossoNumero(t), AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                               AEspecieDocumento, AUsoBanco);
    }
};

}  // namespace

void RegistrarBanco212() { detail::RegistrarClasse("TbsBanco212", std::make_unique<TbsBanco212>()); }

}  // namespace korva::bankslips
