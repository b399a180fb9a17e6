// Bank 457: UY3.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Supplies the name and the slip texts of bank 457 and leaves the digit and the free field to
// TbsBancoCarteiraConta.
class TbsBanco457 final : public TbsBancoCarteiraConta {
public:
    TbsBanco457() : TbsBancoCarteiraConta("457", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("UY3"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, CodigoCedenteLargo(t));
        // Portfolio 09 and own number 00000000123 print as "09/00000000123-" followed by the
        // digit.
        ANossoNumero = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        // Copied as stored, so outer spaces stay.
        AUsoBanco = cb.UsoBanco;
    }
};

}  // namespace

void RegistrarBanco457() { detail::RegistrarClasse("TbsBanco457", std::make_unique<TbsBanco457>()); }

}  // namespace korva::bankslips
