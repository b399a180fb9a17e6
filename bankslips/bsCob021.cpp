// Bank 021: BANESTES.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

using namespace regras;

namespace {

class TbsBanco021 final : public TbsBancoBiblioteca {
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

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (CampoLivreRapido(campo, [&](char* f) {
                // Account and digit together, their first 11 characters zero-filled on the left.
                char conta[128];
                const qsizetype nc = cb.NumeroConta.size();
                const qsizetype nd = cb.DigitoConta.size();
                if (!Digitos(t.NossoNumero, 8, f) || !Digitos(cb.NumeroConta, static_cast<int>(nc), conta) ||
                    !Digitos(cb.DigitoConta, static_cast<int>(nd), conta + nc))
                    return false;
                const int usar = static_cast<int>(std::min<qsizetype>(nc + nd, 11));
                std::memset(f + 8, '0', static_cast<size_t>(11 - usar));
                std::memcpy(f + 19 - usar, conta, static_cast<size_t>(usar));
                std::memcpy(f + 19, "4021", 4);
                TbsTexto base;
                base.append(std::string_view(f, 23));
                TbsTexto chave;
                ChaveAsbace(base, chave);
                std::memcpy(f + 23, chave.data(), 2);
                return true;
            }))
            return;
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
