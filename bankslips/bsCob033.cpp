// Bank 033: Santander.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The own number's digit, over its 12 digits in the free field.
constexpr TbsPesos kPesos033 = TbsPesos().ciclicos(8, 20, 9);

class TbsBanco033 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco033() : TbsBancoBiblioteca("033", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Santander"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, t.NossoNumero.size() > 7 ? 12 : 7);
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria&, auto& ler) {
                // "9" + beneficiary:7 + own number:12 + its digit + "0" + portfolio:3.
                ler(t.Carteira, f + 25);
                ler(t.NossoNumero, f + 20);
                ler(t.Cedente.CodigoCedente, f + 8);
                f[0] = '9';
                // The digit covers the own number as the slip prints it (7 or 12):
                // the same sum, since a shorter one is zero-filled to 12.
                f[20] = static_cast<char>('0' + DigitoMod11(SomaPesos<4, 1>(k, f, kPesos033)));
                f[21] = '0';
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        campo.append('9');
        campo.appendFormatar(t.Cedente.CodigoCedente, 7);
        if (t.NossoNumero.size() > 7) {
            campo.appendFormatar(t.NossoNumero, 12);
        } else {
            campo.append("00000");
            campo.appendFormatar(t.NossoNumero, 7);
        }
        DigitoNossoNumero(t, campo);
        campo.append('0');
        campo.appendFormatar(t.Carteira, 3);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoCedente, ce.CodigoCedente.size() > 7 ? 9 : 7);
        ANossoNumero = F(t.NossoNumero, t.NossoNumero.size() > 7 ? 12 : 7) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco033() { detail::RegistrarClasse("TbsBanco033", std::make_unique<TbsBanco033>()); }

}  // namespace korva::bankslips
