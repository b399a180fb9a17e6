// Bank 246: ABC do Brasil.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco246 final : public TbsBancoBiblioteca {
public:
    TbsBanco246() : TbsBancoBiblioteca("246", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("ABC do Brasil"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override { DigitoAgenciaCarteira(t, dv); }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivreAgenciaCarteira(t, campo); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        FormatarBoletoAgencia5(t, CalcularDigitoNossoNumero(t), AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                               AEspecieDocumento, AUsoBanco);
    }
};

}  // namespace

void RegistrarBanco246() { detail::RegistrarClasse("TbsBanco246", std::make_unique<TbsBanco246>()); }

}  // namespace korva::bankslips
