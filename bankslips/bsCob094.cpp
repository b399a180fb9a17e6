// Bank 094: Banco FINAXIS.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Lays out bank 094's free field and fills the texts printed on its slip. CampoLivre joins four
// fixed-width pieces, while FormatarBoleto prints the own number with the digit from
// CalcularDigitoNossoNumero. The class keeps no state of its own, so both work from the title
// alone.
class TbsBanco094 final : public TbsBancoBiblioteca {
public:
    TbsBanco094() : TbsBancoBiblioteca("094", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco FINAXIS"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override { DigitoCarteiraNossoNumero(t, 10, dv); }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        campo.appendFormatar(t.Cedente.CodigoCedente, 12);
        campo.appendFormatar(t.NossoNumero, 10);
        campo.appendFormatar(t.Carteira, 2);
        // The closing '3' is a constant that completes the 25 positions: 12 + 10 + 2 + 1.
        campo.append('3');
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, CodigoCedenteLargo(t));
        ANossoNumero = F(t.NossoNumero.left(10), 10) + "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        // Written only when there is text, so with a blank UsoBanco the caller's AUsoBanco stays
        // as it came in.
        if (!cb.UsoBanco.trimmed().isEmpty()) AUsoBanco = F(cb.UsoBanco, 7);
    }
};

}  // namespace

void RegistrarBanco094() { detail::RegistrarClasse("TbsBanco094", std::make_unique<TbsBanco094>()); }

}  // namespace korva::bankslips
