// Bank 004: BANCO DO NORDESTE.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Brings the own number to the same 7 places for the check digit, the free field and the printed
// slip, so that the digit agrees wherever it appears.
class TbsBanco004 final : public TbsBancoBiblioteca {
public:
    TbsBanco004() : TbsBancoBiblioteca("004", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("BANCO DO NORDESTE"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 7);
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        // The title's bank account must be set beforehand, as it is dereferenced here without a
        // test.
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        campo.appendFormatar(cb.CodigoAgencia, 4);
        campo.appendFormatar(cb.NumeroConta, 7);
        campo.appendFormatar(cb.DigitoConta, 1);
        campo.appendFormatar(t.NossoNumero, 7);
        // The digit is computed from the title into its own text, then takes exactly one place.
        // The whole field is 4 + 7 + 1 + 7 + 1 + 2 + 3 = 25 characters.
        TbsTexto dv;
        DigitoNossoNumero(t, dv);
        campo.appendFormatar(dv, 1);
        campo.appendFormatar(t.Carteira, 2);
        campo.append("000");
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, F(ce.CodigoCedente, 7));
        // The digit is joined on without consulting ImprimirDigitoBoleto.
        ANossoNumero = F(t.NossoNumero, 7) + "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

// Hands over ownership of the instance; the class itself cannot be named outside this unit.
void RegistrarBanco004() { detail::RegistrarClasse("TbsBanco004", std::make_unique<TbsBanco004>()); }

}  // namespace korva::bankslips
