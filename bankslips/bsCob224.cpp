// Bank 224: BANCO FIBRA.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Defines the texts printed on this bank's slips and leaves the remaining rules to
// TbsBancoAgenciaCarteira. RegistrarBanco224 hands a single instance to the registry;
// FormatarBoleto is const and works only from the title it is given.
class TbsBanco224 final : public TbsBancoAgenciaCarteira {
public:
    TbsBanco224() : TbsBancoAgenciaCarteira("224", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("BANCO FIBRA"); }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        // The beneficiary's digit follows its code directly, with no hyphen, unlike the own-number
        // digit on the next line.
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoCedente, 9) + ce.DigitoCodigoCedente;
        ANossoNumero = F(cb.CodigoAgencia, 4) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco;
    }
};

}  // namespace

void RegistrarBanco224() { detail::RegistrarClasse("TbsBanco224", std::make_unique<TbsBanco224>()); }

}  // namespace korva::bankslips
