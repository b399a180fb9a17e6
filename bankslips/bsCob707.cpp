// Bank 707: DAYCOVAL.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Formats the slip texts of bank 707, with the digit rule and the free field left to
// TbsBancoAgenciaCarteira. The agency box goes through the helper that bank 457 uses too, here
// with the beneficiary code fitted to 7.
class TbsBanco707 final : public TbsBancoAgenciaCarteira {
public:
    TbsBanco707() : TbsBancoAgenciaCarteira("707", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("DAYCOVAL"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, F(ce.CodigoCedente, 7));
        // The agency digit goes in unfitted: with an empty one, the slash follows the 4 characters
        // of the agency directly.
        ANossoNumero =
            F(cb.CodigoAgencia, 4) + cb.DigitoAgencia + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco;
    }
};

}  // namespace

void RegistrarBanco707() { detail::RegistrarClasse("TbsBanco707", std::make_unique<TbsBanco707>()); }

}  // namespace korva::bankslips
