// Bank 453: BANCO RURAL.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Derives bank 453's own number digit and free field from the contract data of the bank account,
// while the slip's agency box shows the account type and number instead. CampoLivre has
// DigitoNossoNumero append the digit straight after the own number.
class TbsBanco453 final : public TbsBancoBiblioteca {
public:
    TbsBanco453() : TbsBancoBiblioteca("453", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("BANCO RURAL"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto b;
        // The digit covers agency:4 + contract type:2 + contract number:7 + contract digit:1 + own
        // number:7, 21 characters.
        b.appendFormatar(cb.CodigoAgencia, 4);
        b.appendFormatar(cb.TipoContrato, 2);
        b.appendFormatar(cb.NumeroContrato, 7);
        b.appendFormatar(cb.DigitoContrato, 1);
        b.appendFormatar(t.NossoNumero, 7);
        const int s = digitos::Mod10Pesos1973(b.view());
        // Takes the complement to 10: a result of 3 gives 7. Zero stays 0, since 10 would not fit
        // one digit.
        dv.appendDigito(s == 0 ? 0 : 10 - s);
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        campo.append('0');
        // The agency takes 3 characters here but 4 in the digit's input. The field adds up to 1 +
        // 3 + 2 + 7 + 1 + 7 + 1 + 3 = 25.
        campo.appendFormatar(cb.CodigoAgencia, 3);
        campo.appendFormatar(cb.TipoContrato, 2);
        campo.appendFormatar(cb.NumeroContrato, 7);
        campo.appendFormatar(cb.DigitoContrato, 1);
        campo.appendFormatar(t.NossoNumero, 7);
        DigitoNossoNumero(t, campo);
        campo.append("000");
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente =
            F(cb.CodigoAgencia, 4) + " " + F(cb.TipoConta, 2) + "." + F(cb.NumeroConta, 7) + "-" + cb.DigitoConta;
        ANossoNumero = F(t.NossoNumero, 7) + "-" + dv;
        ACarteira = QStringLiteral("CV");
        AEspecieDocumento = QStringLiteral("DM");
        // Fitted to 10 characters instead of trimmed.
        AUsoBanco = F(cb.UsoBanco, 10);
    }
};

}  // namespace

void RegistrarBanco453() { detail::RegistrarClasse("TbsBanco453", std::make_unique<TbsBanco453>()); }

}  // namespace korva::bankslips
