// Bank 001: Banco do Brasil SA.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Holds the bank's rules for the check digit, the free field and the printed slip. All three
// branch on the length of CodigoConvenio: 7 means a 17-place own number without a digit, any other
// length an 11-place one, so a change to that split must be made in each of them.
class TbsBanco001 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco001() : TbsBancoBiblioteca("001", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco do Brasil SA"); }

    // The bank's rule: no digit with a 7-digit agreement; with 4- and 6-digit
    // agreements a result of 10 is printed "X"; other agreements take the plain modulo 11.
    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        // The text's length decides, not its value, so leading zeros count: "0012345" takes the
        // 7-digit rule and leaves dv untouched.
        const qsizetype convenio = t.Cedente.CodigoConvenio.size();
        if (convenio == 7) return;
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 11);
        if (convenio == 4 || convenio == 6) {
            // This form yields the remainder itself, which becomes the digit below: 4 gives 11 - 4
            // = 7, 1 would give 10 and prints X, 0 would give 11 and prints 0.
            const int r = digitos::Mod11(nn.view(), 9, true);
            if (r == 1) {
                dv.append('X');
            } else {
                dv.appendDigito(r == 0 ? 0 : 11 - r);
            }
            return;
        }
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto, char* f, const TbsContaBancaria& cb, auto& ler) {
                // "000000" + own number:17, or own number:11 + agency:4 + beneficiary:8; then portfolio:2.
                ler(t.Carteira, f + 25);
                // ler takes the position just past a field's end, and fields go in from right to
                // left, so the zeros a read puts before its field are overwritten by the next one.
                if (t.Cedente.CodigoConvenio.size() == 7) {
                    ler(t.NossoNumero, f + 23);
                    // The number's 17 places are 6 to 22; the leftmost is written on its own.
                    f[6] = Digito17(t.NossoNumero);
                } else {
                    ler(t.Cedente.CodigoCedente, f + 23);
                    ler(cb.CodigoAgencia, f + 15);
                    ler(t.NossoNumero, f + 11);
                }
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        // Both branches must give 25 characters, 6 + 17 + 2 or 11 + 4 + 8 + 2, and match the fast
        // path place for place.
        if (t.Cedente.CodigoConvenio.size() == 7) {
            campo.append("000000");
            campo.appendFormatar(t.NossoNumero, 17);
        } else {
            campo.appendFormatar(t.NossoNumero, 11);
            campo.appendFormatar(t.Cedente.ContaBancaria->CodigoAgencia, 4);
            campo.appendFormatar(t.Cedente.CodigoCedente, 8);
        }
        campo.appendFormatar(t.Carteira, 2);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, F(ce.CodigoCedente, 8));
        ANossoNumero = F(t.NossoNumero, ce.CodigoConvenio.size() == 7 ? 17 : 11);
        // A 7-digit agreement has no digit; without the empty test its number would end in a bare
        // hyphen.
        if (cb.ImprimirDigitoBoleto == 1 && !dv.isEmpty()) ANossoNumero += "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco001() { detail::RegistrarClasse("TbsBanco001", std::make_unique<TbsBanco001>()); }

}  // namespace korva::bankslips
