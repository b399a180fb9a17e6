// Bank 409: UNIBANCO.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Composes bank 409's free field from the due date, the agency and the own number, which is closed
// by two check digits, the second taken over the first as well. FormatarBoleto prints the own
// number with two digits built alike, so its layout and that of CampoLivre must change together.
class TbsBanco409 final : public TbsBancoBiblioteca {
public:
    TbsBanco409() : TbsBancoBiblioteca("409", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("UNIBANCO"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 10);
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    // The 25 characters are "04":2 + due date:6 + agency:4 + its digit:1 + own number:10 + its
    // digit:1 + second digit:1.
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        campo.append("04");
        // A due date that is not set counts as the date zero (1899-12-30).
        const QDate venc = t.DataVencimento.isValid() ? t.DataVencimento : QDate(1899, 12, 30);
        // The year keeps two digits: 2024-03-15 gives "240315", and the date zero gives "991230".
        campo.append(venc.toString(QStringLiteral("yyMMdd")).toLatin1().constData());
        campo.appendFormatar(cb.CodigoAgencia, 4);
        campo.appendFormatar(cb.DigitoAgencia, 1);
        TbsTexto b;
        // The leading 1 counts in the second digit but does not belong in the field, so substr(1)
        // drops it below: of 12 characters, 11 are appended.
        b.append('1');
        b.appendFormatar(t.NossoNumero, 10);
        DigitoNossoNumero(t, b);
        campo.append(b.view().substr(1));
        campo.appendDigito(digitos::Mod11(b.view(), 9, false));
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = FB(cb.CodigoAgencia, 4, false) + "-" + F(cb.DigitoAgencia, 1) + "/" +
                                F(ce.CodigoCedente, 6) + "-" + F(ce.DigitoCodigoCedente, 1);
        // Modulo11 gets the same 12 characters that CampoLivre collects in b.
        ANossoNumero = "1/" + F(t.NossoNumero, 10) + dv + "/" + Modulo11("1" + F(t.NossoNumero, 10) + dv, 9);
        ACarteira = FB(t.Carteira, 3, true);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco409() { detail::RegistrarClasse("TbsBanco409", std::make_unique<TbsBanco409>()); }

}  // namespace korva::bankslips
