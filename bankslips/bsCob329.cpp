// Bank 329: QI SCD.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Defines the slip texts for this bank on top of TbsBancoCarteiraConta, which supplies the other
// rules. RegistrarBanco329 stores one instance, and FormatarBoleto changes nothing in it.
class TbsBanco329 final : public TbsBancoCarteiraConta {
public:
    TbsBanco329() : TbsBancoCarteiraConta("329", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("QI SCD"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + CodigoCedenteLargo(t) + "-" + ce.DigitoCodigoCedente;
        // Only the first eleven characters of the own number are printed; anything after them is
        // dropped before formatting.
        ANossoNumero = F(t.NossoNumero.left(11), 11) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        // When UsoBanco is blank, AUsoBanco keeps whatever the caller passed in.
        if (!cb.UsoBanco.trimmed().isEmpty()) AUsoBanco = F(cb.UsoBanco, 7);
    }
};

}  // namespace

void RegistrarBanco329() { detail::RegistrarClasse("TbsBanco329", std::make_unique<TbsBanco329>()); }

}  // namespace korva::bankslips
