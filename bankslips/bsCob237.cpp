// Bank 237: BRADESCO S.A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Builds the free field, the own-number digit and the slip texts, all of which vary with the
// account's correspondent bank. CampoLivre goes through CampoLivrePor, which tries to write the
// digits straight into place and falls back to CampoLivreGeral when that attempt reports false.
// Both routes must give the same text, so a change to one layout has to be made in both.
// NossoNumero422 serves the digit, the free field and the slip, which keeps the three in
// agreement.
class TbsBanco237 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco237() : TbsBancoBiblioteca("237", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("BRADESCO S.A."); }

    // Correspondent 422: year "yy" + own number:8 + its Safra digit (11 digits).
    static void NossoNumero422(const TbsTitulo& t, TbsTexto& out) {
        out.append(AnoNossoNumero(t).toLatin1().constData());
        // Held apart from out so that the check digit covers just the eight-digit own number and
        // not the year already appended.
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 8);
        out.append(nn);
        out.appendDigito(digitos::Mod11ZeroUm(nn.view(), 9, false));
    }

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        // The base text depends on the correspondent that collects for the account.
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        // With fields at their stated widths, each branch gives 13 characters: portfolio 2,
        // followed by 2 + 9 for bank 320, 2 + 8 + 1 for 422, or 11 otherwise.
        TbsTexto b;
        b.appendFormatar(t.Carteira, 2);
        // Bank 320 is singled out only for this digit; the free field and the slip treat it like
        // an account without a special correspondent.
        if (cb.BancoCorrespondente == QLatin1String("320")) {
            b.appendFormatar(cb.CodigoAgenciaCorrespondente, 2);
            b.appendFormatar(t.NossoNumero, 9);
        } else if (cb.BancoCorrespondente == QLatin1String("422")) {
            NossoNumero422(t, b);
        } else {
            b.appendFormatar(t.NossoNumero, 11);
        }
        DigitoModulo11P(b.view(), dv);
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto, char* f, const TbsContaBancaria& cb, auto& ler) {
                // agency:4 + portfolio:2 + own number:11 + account:7 + "0".
                const QString& corr = cb.BancoCorrespondente;
                // This correspondent needs a year and an extra check digit inside the own number,
                // which plain field copying does not produce; false hands the title to
                // CampoLivreGeral.
                if (Codigo3(corr, "422")) return false;
                // For 229 and 707 the beneficiary code takes the seven positions of the account
                // number, as in the general rules.
                const QString& conta =
                    Codigo3(corr, "229") || Codigo3(corr, "707") ? t.Cedente.CodigoCedente : cb.NumeroConta;
                // Each pointer marks the position just after its field: the account fills 17-23,
                // the own number 6-16, the portfolio 4-5 and the agency 0-3.
                ler(conta, f + 24);
                ler(t.NossoNumero, f + 17);
                ler(t.Carteira, f + 6);
                ler(cb.CodigoAgencia, f + 4);
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString& corr = cb.BancoCorrespondente;
        campo.appendFormatar(cb.CodigoAgencia, 4);
        campo.appendFormatar(t.Carteira, 2);
        if (corr == QLatin1String("422")) {
            NossoNumero422(t, campo);
            campo.appendFormatar(cb.NumeroConta, 7);
        } else if (corr == QLatin1String("229") || corr == QLatin1String("707")) {
            campo.appendFormatar(t.NossoNumero, 11);
            campo.appendFormatar(t.Cedente.CodigoCedente, 7);
        } else {
            campo.appendFormatar(t.NossoNumero, 11);
            campo.appendFormatar(cb.NumeroConta, 7);
        }
        // Completes 25 characters in every branch: 4 + 2 + 11 + 7 + 1. For 422 the eleven are the
        // year, eight digits and their check digit.
        campo.append('0');
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const QString dv = CalcularDigitoNossoNumero(t);
        const QString& corr = cb.BancoCorrespondente;
        AAgenciaCodigoCedente = AgenciaDigitoCedente(t, CodigoCedenteLargo(t));
        AEspecieDocumento = QStringLiteral("DM");
        if (corr.isEmpty() && cb.NossoNumeroRegraPadrao == 1) {
            ANossoNumero = F(t.Carteira, 3) + "/" + F(t.NossoNumero.left(4), 4) + "/" + F(t.NossoNumero, 7) + "-" + dv;
            ACarteira = F(t.Carteira, 3);
            // A blank UsoBanco leaves the caller's AUsoBanco untouched here, while the other two
            // branches always assign it.
            if (!cb.UsoBanco.trimmed().isEmpty()) AUsoBanco = F(cb.UsoBanco, 7);
        } else if (corr != QLatin1String("422")) {
            ANossoNumero = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + dv;
            ACarteira = F(t.Carteira, 2);
            AUsoBanco = cb.UsoBanco;
        } else {
            TbsTexto nn;
            // The printed number therefore ends in two check digits: the one inside nn covers
            // eight digits, and dv after the hyphen covers the portfolio plus all of nn.
            NossoNumero422(t, nn);
            ANossoNumero = F(t.Carteira, 2) + "/" + nn.toQString() + "-" + dv;
            ACarteira = F(t.Carteira, 2);
            // Blank or space-only text counts as absent and gets the fixed code.
            AUsoBanco = cb.UsoBanco.trimmed().isEmpty() ? QStringLiteral("CIP130") : cb.UsoBanco.trimmed();
        }
    }
};

}  // namespace

void RegistrarBanco237() { detail::RegistrarClasse("TbsBanco237", std::make_unique<TbsBanco237>()); }

}  // namespace korva::bankslips
