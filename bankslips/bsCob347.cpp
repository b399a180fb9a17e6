// Bank 347: SUDAMERIS.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Works out the own number's check digit, the bar code's free field and the printed slip texts for
// bank 347. The digit and the free field are appended to the caller's TbsTexto, while
// FormatarBoleto assigns to the caller's strings. The class keeps no state of its own, so a result
// depends on the title passed in.
class TbsBanco347 final : public TbsBancoBiblioteca {
public:
    TbsBanco347() : TbsBancoBiblioteca("347", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("SUDAMERIS"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto b;
        b.appendFormatar(t.Carteira, 2);
        b.appendFormatar(t.NossoNumero, 6);
        dv.appendDigito(digitos::Mod11(b.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        // The beneficiary code goes in where bank 356 passes the account number.
        CampoLivreAgenciaContaDigito(t, t.Cedente.CodigoCedente, campo);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        // The digit after the last dot is Modulo10 over own number:13 + agency:4 + beneficiary
        // code:7, 24 characters in another order than printed.
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "." + F(ce.CodigoCedente, 7) + "." +
                                Modulo10(F(t.NossoNumero, 13) + F(cb.CodigoAgencia, 4) + F(ce.CodigoCedente, 7));
        ANossoNumero = F(t.NossoNumero, 13);
        ACarteira = FB(t.Carteira, 2, true);
        switch (t.EspecieDocumento) {
            case edDuplicataMercantil:
            case edDuplicataMercantialIndicacao:
                AEspecieDocumento = QStringLiteral("01");
                break;
            case edDuplicataServico:
            case edDuplicataServicoIndicacao:
                AEspecieDocumento = QStringLiteral("08");
                break;
            case edNotaSeguro:
                AEspecieDocumento = QStringLiteral("03");
                break;
            case edRecibo:
                AEspecieDocumento = QStringLiteral("05");
                break;
            default:
                // A kind without a code here blanks the box, so no text handed in by the caller
                // survives.
                AEspecieDocumento.clear();
                break;
        }
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

// The class has no name outside this unit, so other units reach it through this function.
void RegistrarBanco347() { detail::RegistrarClasse("TbsBanco347", std::make_unique<TbsBanco347>()); }

}  // namespace korva::bankslips
