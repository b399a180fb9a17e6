// Bank 356: Banco Real ABN AMRO.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Gives bank 356 its digit, free field and slip texts. The first two come from shared helpers that
// append to the caller's text; only the slip layout is spelled out here.
class TbsBanco356 final : public TbsBancoBiblioteca {
public:
    TbsBanco356() : TbsBancoBiblioteca("356", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Real ABN AMRO"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override { DigitoNossoNumeroAgenciaConta(t, dv); }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        CampoLivreAgenciaContaDigito(t, t.Cedente.ContaBancaria->NumeroConta, campo);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        // The digit after the hyphen covers own number:7 + agency:4 + account:7, 18 characters, so
        // changing one of these widths can change the digit too.
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(cb.NumeroConta, 7) + "-" +
                                Modulo10(F(t.NossoNumero, 7) + F(cb.CodigoAgencia, 4) + F(cb.NumeroConta, 7));
        // Printed without a digit of its own; the digit that covers it stands in the agency box.
        ANossoNumero = F(t.NossoNumero, 7);
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco356() { detail::RegistrarClasse("TbsBanco356", std::make_unique<TbsBanco356>()); }

}  // namespace korva::bankslips
