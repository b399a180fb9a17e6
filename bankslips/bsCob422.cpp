// Bank 422: Banco Safra.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco422 final : public TbsBancoBiblioteca {
public:
    TbsBanco422() : TbsBancoBiblioteca("422", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod11ZeroUm(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (CampoLivreRapido(campo, [&](char* f) {
                f[0] = '7';
                if (!Digitos(cb.CodigoAgencia, 5, f + 1) || !Digitos(cb.NumeroConta, 8, f + 6) ||
                    !Digitos(t.Cedente.DigitoCodigoCedente, 1, f + 14) || !Digitos(t.NossoNumero, 8, f + 15))
                    return false;
                f[23] = static_cast<char>('0' + digitos::Mod11ZeroUm(std::string_view(f + 15, 8), 9, false));
                f[24] = '2';
                return true;
            }))
            return;
        campo.append('7');
        campo.appendFormatar(cb.CodigoAgencia, 5);
        campo.appendFormatar(cb.NumeroConta, 8);
        campo.appendFormatar(t.Cedente.DigitoCodigoCedente, 1);
        campo.appendFormatar(t.NossoNumero, 8);
        DigitoNossoNumero(t, campo);
        campo.append('2');
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente =
            F(cb.CodigoAgencia, 5) + "/" + F(ce.CodigoCedente, 8) + "-" + F(ce.DigitoCodigoCedente, 1);
        ANossoNumero = F(t.NossoNumero, 8) + "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco422() { detail::RegistrarClasse("TbsBanco422", std::make_unique<TbsBanco422>()); }

}  // namespace korva::bankslips
