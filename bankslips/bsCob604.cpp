// Bank 604: BANCO INDUSTRIAL DO BRASIL.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Formats the slip texts of bank 604 on top of TbsBancoAgenciaCarteira, which is left to supply
// the digit rule and the free field. The agency with its digit opens both the agency box and the
// own number.
class TbsBanco604 final : public TbsBancoAgenciaCarteira {
public:
    TbsBanco604() : TbsBancoAgenciaCarteira("604", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + F(cb.DigitoAgencia, 1) + "/" + F(ce.CodigoCedente, 8) +
                                F(ce.DigitoCodigoCedente, 1);
        // Agency 1234 with digit 5, portfolio 121 and own number 0000000123 print as
        // "12345/121/0000000123-" followed by the check digit.
        ANossoNumero = F(cb.CodigoAgencia, 4) + F(cb.DigitoAgencia, 1) + "/" + F(t.Carteira, 3) + "/" +
                       F(t.NossoNumero, 10) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco604() { detail::RegistrarClasse("TbsBanco604", std::make_unique<TbsBanco604>()); }

}  // namespace korva::bankslips
