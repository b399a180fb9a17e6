// Bank 756: SICOOB.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The own number's digit over the free field: agency:4 + beneficiary:9 + its
// digit:1 + own number:7 weighted 3, 1, 9, 7 from the left, with the
// beneficiary's first three digits kept at 25-27.
constexpr TbsPesos kPesos756 = [] {
    TbsPesos w;
    constexpr int kCiclo[4] = {3, 1, 9, 7};
    // Position in the free field of each of the 21 digits.
    constexpr int kPosicao[21] = {1, 2, 3, 4, 25, 26, 27, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int i = 0; i < 21; ++i) w.em(kPosicao[i], kCiclo[i % 4]);
    return w;
}();

class TbsBanco756 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco756() : TbsBancoBiblioteca("756", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }

    // Agency:4 + beneficiary code and digit:10 + own number:7, weights
    // 3,1,9,7 from the left; 11 - (sum mod 11), 0 for remainders 0 and 1.
    static int DigitoSicoob(std::string_view d) {
        static constexpr int kPesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i] < '0' || d[i] > '9') (void)digitos::Mod10(d.substr(i, 1));  // raises the usual error
            soma += (d[i] - '0') * kPesos[i % 4];
        }
        const int r = soma % 11;
        return r <= 1 ? 0 : 11 - r;
    }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto b;
        b.appendFormatar(cb.CodigoAgencia, 4);
        b.appendFormatar(t.Cedente.CodigoCedente, 9);
        b.appendFormatar(t.Cedente.DigitoCodigoCedente, 1);
        b.appendFormatar(t.NossoNumero, 7);
        dv.appendDigito(DigitoSicoob(b.view()));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // Portfolio:1 + agency:4 + modality:2 + beneficiary:6 + its digit:1 +
                // own number:7 + digit + instalment:3. Leading zeros dropped from a
                // digit-only code change nothing once it is zero-filled.
                if (t.Parcela.isEmpty()) {
                    f[24] = '1';
                } else {
                    ler(t.Parcela, f + 25);
                }
                ler(t.NossoNumero, f + 21);
                ler(t.Cedente.DigitoCodigoCedente, f + 14);
                ler(t.Cedente.CodigoCedente, f + 13);
                // The digit's sum takes the beneficiary as 9 digits: its first three,
                // now at 4-6, are kept at 25-27 before the fields on the left cover them.
                std::memcpy(f + 25, f + 4, 3);
                if (cb.ModalidadeCobranca.isEmpty()) {
                    // The modality is the portfolio, whose last digit is the portfolio:1.
                    ler(t.Carteira, f + 7);
                    ler(cb.CodigoAgencia, f + 5);
                    f[0] = f[6];
                } else {
                    ler(cb.ModalidadeCobranca, f + 7);
                    ler(cb.CodigoAgencia, f + 5);
                    ler(t.Carteira, f + 1);
                }
                const unsigned r = SomaPesos<0, 2>(k, f, kPesos756) % 11;
                f[21] = static_cast<char>('0' + (r <= 1 ? 0 : 11 - r));
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        campo.appendFormatar(t.Carteira, 1);
        campo.appendFormatar(cb.CodigoAgencia, 4);
        // The modality is its own input; without it, the portfolio.
        campo.appendFormatar(
            QStringView(cb.ModalidadeCobranca).trimmed().isEmpty() ? t.Carteira : cb.ModalidadeCobranca, 2);
        campo.appendFormatar(RemoverZerosEsquerda(t.Cedente.CodigoCedente), 6);
        campo.appendFormatar(t.Cedente.DigitoCodigoCedente, 1);
        campo.appendFormatar(t.NossoNumero, 7);
        TbsTexto dv;
        DigitoNossoNumero(t, dv);
        campo.appendFormatar(dv, 1);
        // The instalment is a number, zero-filled on the left ("1" is
        // "001", not "100"); a single or unnumbered instalment is "001".
        if (QStringView(t.Parcela).trimmed().isEmpty()) {
            campo.append("001");
        } else {
            campo.appendFormatar(t.Parcela, 3);
        }
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente =
            F(cb.CodigoAgencia, 4) + "/" + F(RemoverZerosEsquerda(ce.CodigoCedente), 6) + ce.DigitoCodigoCedente;
        ANossoNumero = F(t.NossoNumero, 7);
        if (cb.ImprimirDigitoBoleto == 1) ANossoNumero += "-" + dv;
        ACarteira = F(t.Carteira, 1);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco756() { detail::RegistrarClasse("TbsBanco756", std::make_unique<TbsBanco756>()); }

}  // namespace korva::bankslips
