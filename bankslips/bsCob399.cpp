// Bank 399: HSBC.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The own number's digit (registered), over its 10 digits in the free field.
constexpr TbsPesos kPesos399 = TbsPesos().ciclicos(0, 10, 7);

class TbsBanco399 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco399() : TbsBancoBiblioteca("399", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("HSBC"); }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        if (t.CobrancaRegistrada != 0) {
            nn.appendFormatar(t.NossoNumero, 10);
            dv.appendDigito(digitos::Mod11(nn.view(), 7, false));
        } else {
            nn.appendBruto(t.NossoNumero);
            dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
        }
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // Own number:10 + its digit + agency:4 + account:5 + digit:2 + "001".
                if (t.CobrancaRegistrada == 0 || Codigo3(cb.BancoCorrespondente, "637")) return false;
                ler(cb.DigitoConta, f + 22);
                ler(cb.NumeroConta, f + 20);
                ler(cb.CodigoAgencia, f + 15);
                ler(t.NossoNumero, f + 10);
                f[10] = static_cast<char>('0' + DigitoMod11(SomaPesos<0, 1>(k, f, kPesos399)));
                f[24] = '1';
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (t.CobrancaRegistrada != 0) {
            campo.appendFormatar(t.NossoNumero, 10);
            DigitoNossoNumero(t, campo);
            campo.appendFormatar(cb.CodigoAgencia, 4);
            if (cb.BancoCorrespondente == QLatin1String("637")) {
                // The account digit as stored: one or two characters keep 25.
                campo.appendFormatar(cb.NumeroConta, cb.DigitoConta.size() == 1 ? 6 : 5);
                campo.appendBruto(cb.DigitoConta);
            } else {
                campo.appendFormatar(cb.NumeroConta, 5);
                campo.appendFormatar(cb.DigitoConta, 2);
            }
            campo.append("001");
        } else {
            campo.appendFormatar(t.Cedente.CodigoCedente, 7);
            campo.appendFormatar(QStringView(t.NossoNumero).chopped(std::min<qsizetype>(3, t.NossoNumero.size())), 13);
            campo.appendFormatar(t.DataJuliana, 4);
            campo.append('2');
        }
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        (void)ACarteira;  // this bank leaves the portfolio box as handed in
        AEspecieDocumento.clear();
        if (t.CobrancaRegistrada != 1) return;
        const QString dv = CalcularDigitoNossoNumero(t);
        const QString conta = cb.BancoCorrespondente == QLatin1String("637") && cb.DigitoConta.size() == 1
                                  ? F(cb.NumeroConta, 6) + "-" + cb.DigitoConta
                                  : F(cb.NumeroConta, 5) + "-" + F(cb.DigitoConta, 2);
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + conta;
        ANossoNumero = F(t.NossoNumero, 10) + "-" + dv;
        AUsoBanco = cb.UsoBanco.trimmed();
    }

    // Nothing in the library calls it; kept for callers of the bank class.
    // Returns the day of the year followed by the year's last digit (the
    // form bank 399 prints in unregistered free fields).
    static int DataJuliano(const QDate& dt) { return dt.isValid() ? dt.dayOfYear() * 10 + dt.year() % 10 : 0; }
};

}  // namespace

void RegistrarBanco399() { detail::RegistrarClasse("TbsBanco399", std::make_unique<TbsBanco399>()); }

}  // namespace korva::bankslips
