// Bank 021: BANESTES.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The key's sums over the free field's first 23 digits (weights 2-7 as if d1,
// weighing 2, followed at 23).
constexpr TbsMod10 kMod10Chave = TbsMod10().faixa(0, 23, true);
constexpr TbsPesos kPesosChave = TbsPesos().ciclicos(0, 24, 7).em(23, 0);

class TbsBanco021 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco021() : TbsBancoBiblioteca("021", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("BANESTES"); }

    // The two check digits of the 23-digit key: d1 by modulus 10; while the
    // modulus-11 remainder (weights 2-7) of key + d1 is 1, d1 goes up by one.
    static void ChaveAsbace(const TbsTexto& base, TbsTexto& out) {
        int d1 = digitos::Mod10(base.view());
        for (;;) {
            TbsTexto k = base;
            k.appendDigito(d1);
            const int r = digitos::Mod11(k.view(), 7, true);
            if (r != 1) {
                out.appendDigito(d1);
                out.appendDigito(r == 0 ? 0 : 11 - r);
                return;
            }
            d1 = (d1 + 1) % 10;
        }
    }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 8);
        const int d1 = digitos::Mod11(nn.view(), 9, false);
        nn.appendDigito(d1);
        const int d2 = digitos::Mod11(nn.view(), 10, false);
        dv.appendDigito(d1);
        dv.appendDigito(d2);
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // Own number:8 + the first 11 characters of account and digit
                // together, zero-filled on the left + "4021" + the key's two digits.
                const qsizetype nc = cb.NumeroConta.size();
                const qsizetype nd = cb.DigitoConta.size();
                if (nc > 16 || nd > 16) return false;
                // The account then the digit end at 32 + nd, '0's before them.
                alignas(16) char conta[48];
                ler(cb.DigitoConta, conta + 32 + nd);
                ler(cb.NumeroConta, conta + 32);
                ler(t.NossoNumero, f + 8);
                std::memcpy(f + 8, conta + (nc + nd <= 11 ? 21 + nd : 32 - nc), 11);
                std::memcpy(f + 19, "4021", 4);
                // d1 by modulus 10; while the modulus-11 remainder of the 23 digits
                // and d1 (d1 weighs 2) is 1, d1 goes up by one.
                const unsigned soma = SomaPesos<0, 2>(k, f, kPesosChave);
                unsigned d1 = static_cast<unsigned>(DigitoMod10<0, 2>(k, f, kMod10Chave));
                unsigned r;
                while ((r = (soma + 2 * d1) % 11) == 1) d1 = (d1 + 1) % 10;
                f[23] = static_cast<char>('0' + d1);
                f[24] = static_cast<char>('0' + (r == 0 ? 0 : 11 - r));
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto b;
        b.appendFormatar(t.NossoNumero, 8);
        b.appendFormatar(QString(cb.NumeroConta + cb.DigitoConta).left(11), 11);
        b.append("4021");
        campo.append(b);
        ChaveAsbace(b, campo);
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        const QString dv = CalcularDigitoNossoNumero(t);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoCedente, 11) + "-" + ce.DigitoCodigoCedente;
        ANossoNumero = F(t.NossoNumero, 8) + "-" + dv;
        ACarteira = F(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco021() { detail::RegistrarClasse("TbsBanco021", std::make_unique<TbsBanco021>()); }

}  // namespace korva::bankslips
