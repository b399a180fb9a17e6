// Bank 643: Banco Pine S/A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Formats the slip texts of bank 643; like bank 604 it takes the digit rule and the free field
// from TbsBancoAgenciaCarteira, but it prints no agency digit.
class TbsBanco643 final : public TbsBancoAgenciaCarteira {
public:
    TbsBanco643() : TbsBancoAgenciaCarteira("643", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Pine S/A"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoCedente, 7);
        // No hyphen parts the number from its digit: agency 1234, portfolio 121 and own number
        // 0000000123 give "1234/121/0000000123" with the digit right behind.
        ANossoNumero = F(cb.CodigoAgencia, 4) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        // Kept as stored, outer spaces included.
        AUsoBanco = cb.UsoBanco;
    }
};

}  // namespace

void RegistrarBanco643() { detail::RegistrarClasse("TbsBanco643", std::make_unique<TbsBanco643>()); }

}  // namespace korva::bankslips
