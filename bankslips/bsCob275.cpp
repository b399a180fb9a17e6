// Bank 275: Banco Real S.A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Supplies the free field and slip texts for this bank, both built from agency, account and own
// number. The own-number digit is delegated to the shared agency-and-account rule, and the slip
// obtains it through CalcularDigitoNossoNumero. RegistrarBanco275 registers the single instance.
class TbsBanco275 final : public TbsBancoBiblioteca {
public:
    TbsBanco275() : TbsBancoBiblioteca("275", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Real S.A."); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override { DigitoNossoNumeroAgenciaConta(t, dv); }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        // The widths add up to 25: 4 + 7 + 1 + 13. The own-number digit is not part of this field.
        campo.appendFormatar(cb.CodigoAgencia, 4);
        campo.appendFormatar(cb.NumeroConta, 7);
        campo.appendFormatar(cb.DigitoConta, 1);
        campo.appendFormatar(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(cb.NumeroConta, 7) + "-" + cb.DigitoConta;
        // The slip shows the own number at width 15, whereas the free field carries it at 13.
        ANossoNumero = F(t.NossoNumero, 15) + "-" + dv;
        ACarteira = F(t.Carteira, 1);
        // Emptied explicitly so that no earlier text in the caller's variable reaches the slip.
        AEspecieDocumento.clear();
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco275() { detail::RegistrarClasse("TbsBanco275", std::make_unique<TbsBanco275>()); }

}  // namespace korva::bankslips
