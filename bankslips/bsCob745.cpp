// Bank 745: CITIBANK.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Builds bank 745's free field around the agreement code and the own number, and formats the slip
// texts. The agreement code also stands in for the beneficiary code in the agency box. The own
// number's digit is the last character of the free field, so DigitoNossoNumero must be the last
// call in CampoLivre.
class TbsBanco745 final : public TbsBancoBiblioteca {
public:
    TbsBanco745() : TbsBancoBiblioteca("745", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("CITIBANK"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 11);
        dv.appendDigito(digitos::Mod11Pesos2a9(nn.view()));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        // The 25 characters are "3":1 + portfolio:3 + agreement code:9 + own number:11 + digit:1.
        campo.append('3');
        campo.appendFormatar(t.Carteira, 3);
        // Trimmed before it is fitted, so that outer spaces do not count towards the 9 characters;
        // FormatarBoleto does the same.
        campo.appendFormatar(QStringView(t.Cedente.CodigoConvenio).trimmed(), 9);
        campo.appendFormatar(t.NossoNumero, 11);
        DigitoNossoNumero(t, campo);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        (void)ACarteira;  // this bank leaves the portfolio box as handed in
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoConvenio.trimmed(), 9);
        ANossoNumero = F(t.NossoNumero, 10) + "-" + dv;
        // Other kinds leave the box as handed in, since it is not cleared first.
        if (t.EspecieDocumento == edDuplicataMercantil)
            AEspecieDocumento = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            AEspecieDocumento = QStringLiteral("DMI");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco745() { detail::RegistrarClasse("TbsBanco745", std::make_unique<TbsBanco745>()); }

}  // namespace korva::bankslips
