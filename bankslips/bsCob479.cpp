// Bank 479: Bank Boston.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Lays out bank 479's free field as beneficiary code, own number, digit and a closing 8, and
// formats the slip texts. DigitoNossoNumero appends to the text it is given, so CampoLivre has to
// call it right after the own number.
class TbsBanco479 final : public TbsBancoBiblioteca {
public:
    TbsBanco479() : TbsBancoBiblioteca("479", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Bank Boston"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        // The digit is taken over the own number fitted to 8 characters, independently of the 14
        // used in the free field.
        nn.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        // The widths 9 + 14 + 1 + 1 give the field's 25 characters.
        campo.appendFormatar(t.Cedente.CodigoCedente, 9);
        campo.appendFormatar(t.NossoNumero, 14);
        DigitoNossoNumero(t, campo);
        campo.append('8');
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        // Both parts are joined as stored, so their own lengths decide the length of the box.
        AAgenciaCodigoCedente = cb.CodigoAgencia + "/" + ce.CodigoCedente;
        ANossoNumero = FB(t.NossoNumero, 14, false) + "-" + dv;
        ACarteira = FB(t.Carteira, 3, true);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco479() { detail::RegistrarClasse("TbsBanco479", std::make_unique<TbsBanco479>()); }

}  // namespace korva::bankslips
