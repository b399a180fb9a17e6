// Bank 341: Itaú. Its files: bsCob341Cnab400.cpp.
#include "bankslips/bsCob341Cnab400.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// Portfolios whose free field carries the beneficiary's own reference and
// client code instead of agency and account (the bank's manual).
constexpr std::string_view kComSeuNumero[] = {"107", "122", "142", "143", "196", "198"};
// Portfolios whose own-number digit covers portfolio and own number only.
constexpr std::string_view kSemAgenciaConta[] = {"126", "131", "145", "146", "150", "168"};

template <size_t n>
bool umaDe(std::string_view carteira, const std::string_view (&lista)[n]) {
    for (std::string_view c : lista)
        if (c == carteira) return true;
    return false;
}
bool carteiraComSeuNumero(std::string_view c) { return umaDe(c, kComSeuNumero); }
bool carteiraSemAgenciaConta(std::string_view c) { return umaDe(c, kSemAgenciaConta); }

// Both lists as one bit per three-digit portfolio, for the fast free field.
struct TbsCarteirasEspeciais {
    bool especial[1000] = {};
    constexpr TbsCarteirasEspeciais() {
        for (const auto* lista : {&kComSeuNumero, &kSemAgenciaConta})
            for (std::string_view c : *lista) especial[(c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0')] = true;
    }
    // c: three ASCII digits (anything else is not special).
    bool tem(const char* c) const {
        const unsigned v = static_cast<unsigned>((c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0'));
        return v < 1000 && especial[v];
    }
};
constexpr TbsCarteirasEspeciais kCarteirasEspeciais;

// The two DACs of the fast free field, over its bytes: portfolio + own number
// (0-10) and agency + account (12-20) as the bank's agency:4 + account:5 +
// portfolio:3 + own number:8; then agency + account alone.
constexpr TbsMod10 kDac = TbsMod10().faixa(0, 11, true).faixa(12, 21, false);
constexpr TbsMod10 kDacAgenciaConta = TbsMod10().faixa(12, 21, true);

class TbsBanco341 final : public TbsBancoArquivos341, public TbsCampoLivreCaminhos {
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

    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria& cb, auto& ler) {
                // portfolio:3 + own number:8 + DAC + agency:4 + account:5 + DAC + "000".
                ler(cb.NumeroConta, f + 21);
                ler(cb.CodigoAgencia, f + 16);
                ler(t.NossoNumero, f + 11);
                ler(t.Carteira, f + 3);
                if (kCarteirasEspeciais.tem(f)) return false;
                const int dac = DigitoMod10<0, 2>(k, f, kDac);
                const int dacAgenciaConta = DigitoMod10<8, 1>(k, f, kDacAgenciaConta);
                f[11] = static_cast<char>('0' + dac);
                f[21] = static_cast<char>('0' + dacAgenciaConta);
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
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
