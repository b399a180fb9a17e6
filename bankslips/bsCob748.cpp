// Bank 748: SICREDI.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Over the free field: the own number's digit (agency:4 + post:2 +
// beneficiary:5 + own number:8, found at 11-21 and 2-9), and the field's own
// digit over its first 24 (the own number's digit, at 10, weighs 7 and is
// added apart).
constexpr TbsPesos kPesosNossoNumero = TbsPesos().ciclicos(11, 22, 9).ciclicos(2, 10, 9);
constexpr TbsPesos kPesosCampo = TbsPesos().ciclicos(0, 24, 9).em(10, 0);

class TbsBanco748 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco748() : TbsBancoBiblioteca("748", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("SICREDI"); }

    // CodigoCedente:5, or NumeroConta:5 when the code is zero.
    static void Beneficiario(const TbsTitulo& t, TbsTexto& out) {
        TbsTexto c;
        c.appendFormatar(t.Cedente.CodigoCedente, 5);
        if (c.view() == "00000") {
            out.appendFormatar(t.Cedente.ContaBancaria->NumeroConta, 5);
        } else {
            out.append(c);
        }
    }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto b;
        b.appendFormatar(cb.CodigoAgencia, 4);
        b.appendFormatar(cb.PostoAgencia, 2);
        Beneficiario(t, b);
        b.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod11(b.view(), 9, false));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // "1" or "3" + portfolio:1 + own number:8 + its digit (the own number and
                // digit fitted to 9) + agency:4 + post:2 + beneficiary:5 + "10" + digit.
                ler(t.Cedente.CodigoCedente, f + 22);
                if (std::memcmp(f + 17, "00000", 5) == 0) ler(cb.NumeroConta, f + 22);
                ler(cb.PostoAgencia, f + 17);
                ler(cb.CodigoAgencia, f + 15);
                ler(t.NossoNumero, f + 10);
                ler(t.Carteira, f + 2);
                f[0] = t.CobrancaRegistrada == 1 ? '1' : '3';
                f[22] = '1';
                // Both sums over the same rows, before the digit is written at 10.
                const int digito = DigitoMod11(SomaPesos<0, 2>(k, f, kPesosNossoNumero));
                const unsigned somaCampo = SomaPesos<0, 2>(k, f, kPesosCampo) + 7 * static_cast<unsigned>(digito);
                f[10] = static_cast<char>('0' + digito);
                f[24] = static_cast<char>('0' + DigitoMod11(somaCampo));
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto b;
        b.append(t.CobrancaRegistrada == 1 ? '1' : '3');
        b.appendFormatar(t.Carteira, 1);
        TbsTexto nn;
        nn.appendBruto(t.NossoNumero);
        DigitoNossoNumero(t, nn);
        b.appendFormatar(nn, 9);
        b.appendFormatar(cb.CodigoAgencia, 4);
        b.appendFormatar(cb.PostoAgencia, 2);
        Beneficiario(t, b);
        b.append("10");
        campo.append(b);
        campo.appendDigito(digitos::Mod11(b.view(), 9, false));
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "." + cb.PostoAgencia + "." + F(ce.CodigoCedente, 5);
        ANossoNumero = F(t.NossoNumero.left(2), 2) + "/" + F(t.NossoNumero.mid(2, 6), 6) + "-" + dv;
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        if (!cb.UsoBanco.trimmed().isEmpty()) AUsoBanco = F(cb.UsoBanco, 7);
    }
};

}  // namespace

void RegistrarBanco748() { detail::RegistrarClasse("TbsBanco748", std::make_unique<TbsBanco748>()); }

}  // namespace korva::bankslips
