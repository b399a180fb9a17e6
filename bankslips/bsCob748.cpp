// Bank 748: SICREDI.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco748 final : public TbsBancoBiblioteca {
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

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (CampoLivreRapido(campo, [&](char* f) {
                // agency:4 + post:2 + beneficiary:5 + own number:8, for the own number's digit.
                char b[19];
                if (!Digitos(cb.CodigoAgencia, 4, b) || !Digitos(cb.PostoAgencia, 2, b + 4) ||
                    !Digitos(t.Cedente.CodigoCedente, 5, b + 6) || !Digitos(t.NossoNumero, 8, b + 11))
                    return false;
                if (std::memcmp(b + 6, "00000", 5) == 0 && !Digitos(cb.NumeroConta, 5, b + 6)) return false;
                f[0] = t.CobrancaRegistrada == 1 ? '1' : '3';
                if (!Digitos(t.Carteira, 1, f + 1)) return false;
                // Own number and digit fitted to 9: the own number's last 8, then the digit.
                std::memcpy(f + 2, b + 11, 8);
                f[10] = static_cast<char>('0' + digitos::Mod11(std::string_view(b, 19), 9, false));
                std::memcpy(f + 11, b, 11);
                std::memcpy(f + 22, "10", 2);
                f[24] = static_cast<char>('0' + digitos::Mod11(std::string_view(f, 24), 9, false));
                return true;
            }))
            return;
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
