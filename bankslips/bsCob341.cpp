// Bank 341: Itaú. Its files: bsCob341Cnab400.cpp.
#include "bankslips/bsCob341Cnab400.h"

namespace korva::bankslips {

using namespace regras;

namespace {

bool umaDe(std::string_view carteira, std::initializer_list<std::string_view> lista) {
    for (std::string_view c : lista)
        if (c == carteira) return true;
    return false;
}

// Portfolios whose free field carries the beneficiary's own reference and
// client code instead of agency and account (the bank's manual).
bool carteiraComSeuNumero(std::string_view c) { return umaDe(c, {"107", "122", "142", "143", "196", "198"}); }

// Portfolios whose own-number digit covers portfolio and own number only.
bool carteiraSemAgenciaConta(std::string_view c) { return umaDe(c, {"126", "131", "145", "146", "150", "168"}); }

class TbsBanco341 final : public TbsBancoArquivos341 {
public:
    TbsBanco341() : TbsBancoArquivos341("341") {}

    QString GetNomeBanco() const override { return QStringLiteral("Banco Itaú S.A."); }

    // Modulo10(agency:4 + account:5 + portfolio:3 + own number:8); for the
    // portfolios of carteiraSemAgenciaConta, Modulo10(portfolio:3 + own number:8).
    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        TbsTexto carteira;
        carteira.appendFormatar(t.Carteira, 3);
        TbsTexto b;
        if (!carteiraSemAgenciaConta(carteira.view())) {
            b.appendFormatar(cb.CodigoAgencia, 4);
            b.appendFormatar(cb.NumeroConta, 5);
        }
        b.append(carteira);
        b.appendFormatar(t.NossoNumero, 8);
        dv.appendDigito(digitos::Mod10(b.view()));
    }

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        if (CampoLivreRapido(campo, [&](char* f) {
                // agency:4 + account:5 + portfolio:3 + own number:8, fitted once.
                char b[20];
                if (!Digitos(cb.CodigoAgencia, 4, b) || !Digitos(cb.NumeroConta, 5, b + 4) ||
                    !Digitos(t.Carteira, 3, b + 9) || !Digitos(t.NossoNumero, 8, b + 12))
                    return false;
                const std::string_view carteira(b + 9, 3);
                if (carteiraComSeuNumero(carteira) || carteiraSemAgenciaConta(carteira)) return false;
                std::memcpy(f, b + 9, 11);
                f[11] = static_cast<char>('0' + digitos::Mod10(std::string_view(b, 20)));
                std::memcpy(f + 12, b, 9);
                f[21] = static_cast<char>('0' + digitos::Mod10(std::string_view(b, 9)));
                std::memcpy(f + 22, "000", 3);
                return true;
            }))
            return;
        TbsTexto carteira;
        carteira.appendFormatar(t.Carteira, 3);
        if (carteiraComSeuNumero(carteira.view())) {
            // Portfolio:3 + own number:8 + SeuNumero:7 + client code:5 + Modulo10 of those 23 + "0".
            TbsTexto b;
            b.append(carteira);
            b.appendFormatar(t.NossoNumero, 8);
            b.appendFormatar(t.SeuNumero, 7);
            b.appendFormatar(t.Cedente.CodigoCedente, 5);
            campo.append(b);
            campo.appendDigito(digitos::Mod10(b.view()));
            campo.append('0');
            return;
        }
        campo.appendFormatar(t.Carteira, 3);
        campo.appendFormatar(t.NossoNumero, 8);
        DigitoNossoNumero(t, campo);
        TbsTexto agConta;
        agConta.appendFormatar(cb.CodigoAgencia, 4);
        agConta.appendFormatar(cb.NumeroConta, 5);
        campo.append(agConta);
        campo.appendDigito(digitos::Mod10(agConta.view()));
        campo.append("000");
    }

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        AAgenciaCodigoCedente =
            F(cb.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 5) + "-" + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = F(t.Carteira, 3) + "/" + F(t.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(t);
        ACarteira = F(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = cb.UsoBanco.trimmed();
    }
};

}  // namespace

void RegistrarBanco341() { detail::RegistrarClasse("TbsBanco341", std::make_unique<TbsBanco341>()); }

}  // namespace korva::bankslips
