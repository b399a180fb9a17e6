// Bank 653: Indusval. Its files are those of bank 341 with its own code and name.
#include "bankslips/bsCob341Cnab400.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Defines bank 653's digit, free field and slip texts, while the base class shared with bank 341
// gets the code 653. The free field is fixed text around the own number and the company code, and
// neither it nor the slip carries the own number's digit.
class TbsBanco653 final : public TbsBancoArquivos341 {
public:
    TbsBanco653() : TbsBancoArquivos341("653") {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod10(nn.view()));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        // The widths 5 + 8 + 8 + 4 make up the field's 25 characters, so a change to one part has
        // to be balanced in another.
        campo.append("30000");
        campo.appendFormatar(t.NossoNumero, 8);
        campo.appendFormatar(t.Cedente.CodigoEmpresaBanco, 8);
        campo.append("0000");
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        // The beneficiary digit is added as stored; when it is empty the box ends in the hyphen.
        AAgenciaCodigoCedente =
            F(cb.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + "-" + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = F(t.NossoNumero, 8);
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco653() { detail::RegistrarClasse("TbsBanco653", std::make_unique<TbsBanco653>()); }

}  // namespace korva::bankslips
