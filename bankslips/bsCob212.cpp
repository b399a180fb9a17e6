// Bank 212:  Banco Original S/A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco212 final : public TbsBancoBiblioteca {
public:
    TbsBanco212() : TbsBancoBiblioteca("212", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral(" Banco Original S/A"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        DigitoAgenciaCarteira(t, dv);
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        CampoLivreAgenciaCarteira(t, campo);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        [[maybe_unused]] const TbsContaBancaria& cb = t.Cedente.ContaBancaria;
        [[maybe_unused]] const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 5) + "/" + F(ce.CodigoCedente, 8) + ce.DigitoCodigoCedente;
        ANossoNumero = F(cb.CodigoAgencia, 4) + F(cb.DigitoAgencia, 1) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco212() { detail::RegistrarClasse("TbsBanco212", std::make_unique<TbsBanco212>()); }

}  // namespace korva::bankslips
