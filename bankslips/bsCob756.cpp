// Bank 756: SICOOB.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco756 final : public TbsBancoBiblioteca {
public:
    TbsBanco756() : TbsBancoBiblioteca("756", TbsArquivoBanco::Ignora) {}

    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }

    // Agency:4 + beneficiary code and digit:10 + own number:7, weights
    // 3,1,9,7 from the left; 11 - (sum mod 11), 0 for remainders 0 and 1.
    static int DigitoSicoob(std::string_view d) {
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i] < '0' || d[i] > '9') (void)digitos::Mod10(d.substr(i, 1));  // raises the usual error
        return DigitoSicoobDeDigitos(d);
    }
    // The same over text already known to be digits.
    static int DigitoSicoobDeDigitos(std::string_view d) {
        static constexpr int kPesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (size_t i = 0; i < d.size(); ++i) soma += (d[i] - '0') * kPesos[i % 4];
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

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (CampoLivreRapido(campo, [&](char* f) {
                // agency:4 + beneficiary:9 + its digit:1 + own number:7, for the digit.
                char b[21];
                if (!Digitos(cb.CodigoAgencia, 4, b) || !Digitos(t.Cedente.CodigoCedente, 9, b + 4) ||
                    !Digitos(t.Cedente.DigitoCodigoCedente, 1, b + 13) || !Digitos(t.NossoNumero, 7, b + 14))
                    return false;
                const QString& modalidade = cb.ModalidadeCobranca.isEmpty() ? t.Carteira : cb.ModalidadeCobranca;
                // Leading zeros dropped from a digit-only code change nothing once it is zero-filled.
                if (!Digitos(t.Carteira, 1, f) || !Digitos(modalidade, 2, f + 5) ||
                    !Digitos(t.Cedente.CodigoCedente, 6, f + 7))
                    return false;
                if (t.Parcela.isEmpty()) {
                    std::memcpy(f + 22, "001", 3);
                } else if (!Digitos(t.Parcela, 3, f + 22)) {
                    return false;
                }
                std::memcpy(f + 1, b, 4);
                f[13] = b[13];
                std::memcpy(f + 14, b + 14, 7);
                f[21] = static_cast<char>('0' + DigitoSicoobDeDigitos(std::string_view(b, 21)));
                return true;
            }))
            return;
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
