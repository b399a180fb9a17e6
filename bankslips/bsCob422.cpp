// Bank 422: Banco Safra.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The own number's digit, over its 8 digits in the free field.
constexpr TbsPesos kPesos422 = TbsPesos().ciclicos(15, 23, 9);

// Builds bank 422's 25-character free field by two routes that must agree. CampoLivrePor tries to
// fill fixed positions in place, and when CampoLivreRapido returns false, CampoLivreGeral appends
// the same fields one by one. A change of layout or digit rule therefore has to reach the lambda,
// kPesos422, CampoLivreGeral and DigitoNossoNumero.
class TbsBanco422 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco422() : TbsBancoBiblioteca("422", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod11ZeroUm(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // "7" + agency:5 + account:8 + beneficiary digit:1 + own number:8 + its digit + "2".
                ler(t.NossoNumero, f + 23);
                ler(t.Cedente.DigitoCodigoCedente, f + 15);
                ler(cb.NumeroConta, f + 14);
                ler(cb.CodigoAgencia, f + 6);
                f[0] = '7';
                // Modulus 11 with remainders 0 and 1 giving 1 and 0.
                const unsigned r = SomaPesos<7, 1>(k, f, kPesos422) % 11;
                // The result is one digit for any remainder: 2 gives 9, 4 gives 7, 10 gives 1.
                // Remainders 0 and 1 are set apart because 11 - r would give 11 and 10.
                f[23] = static_cast<char>('0' + (r == 0 ? 1 : r == 1 ? 0 : 11 - r));
                f[24] = '2';
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        campo.append('7');
        campo.appendFormatar(cb.CodigoAgencia, 5);
        campo.appendFormatar(cb.NumeroConta, 8);
        campo.appendFormatar(t.Cedente.DigitoCodigoCedente, 1);
        campo.appendFormatar(t.NossoNumero, 8);
        // Worked out again from t, not from the characters already in campo, so both places must
        // fit the own number to 8.
        DigitoNossoNumero(t, campo);
        campo.append('2');
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        // The slip shows the beneficiary code, while the free field carries the account number.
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
