/*
 * Keeps one current object per hook for the whole process, each in a function-local static that is
 * filled with its default on first use. The accessors return a reference to that object, and the
 * Instala functions replace it, or put the default back when given null. A replacement destroys
 * the previous object, so callers should fetch the hook at each use and not keep the reference.
 */
#include "purchase/Ganchos.h"

#include "dialogs/U_LoginOrdemCompra.h"
#include "purchase/U_Justificativas.h"
#include "services/U_SEFAZ.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::purchase {

namespace {

// The taxpayer registry through its window, created for the call and not shown.
class ConsultaCadastroSefaz : public ConsultaCadastro {
public:
    // The window must still exist when the reason is read, since XMLCadastro belongs to it. Only a
    // -1 with the not-configured reason warns here; any other result goes back to the caller
    // without a message.
    int ConsultaCNPJ(double empresa, const QString& cnpj, const QString& uf) override {
        korva::services::TF_SEFAZ janela;
        const int r = janela.ConsultaCNPJ(empresa, cnpj, uf);
        // The refusal that follows speaks of a connection problem; an
        // unconfigured registry is named first so the user knows whom to ask.
        if (r == -1 && janela.XMLCadastro.MotivoRetorno == QString::fromUtf8(korva::services::kSefazNaoConfigurado))
            korva::ui::warning(QStringLiteral("Consulta Cadastro (Sefaz) não configurada: ") +
                               janela.XMLCadastro.MotivoRetorno + QStringLiteral(" (KORVA_NFE.PARAMETROS)."));
        return r;
    }
};

class WebhookServicos : public WebhookOrdemCompra {
public:
    QString Posta(qint64 idOrdem, const QString& operacao) override {
        return korva::services::PostaOrdemCompraAnimais(idOrdem, operacao);
    }
};

// Each pair of types gets its own static, so the accessor and the installer of a hook must name
// the same pair. Installing the webhook with another Padrao would fill a slot that
// webhookOrdemCompra() never reads.
template <class Base, class Padrao>
std::unique_ptr<Base>& gancho() {
    static std::unique_ptr<Base> g = std::make_unique<Padrao>();
    return g;
}
// Ownership of novo passes to the slot, and the assignment destroys the object held before.
template <class Base, class Padrao>
void instala(std::unique_ptr<Base> novo) {
    gancho<Base, Padrao>() = novo ? std::move(novo) : std::make_unique<Padrao>();
}

std::unique_ptr<AcoesRegistro>& acoes() {
    static std::unique_ptr<AcoesRegistro> a = std::make_unique<AcoesRegistro>();
    return a;
}
std::unique_ptr<ConsultaCadastro>& cadastro() {
    static std::unique_ptr<ConsultaCadastro> c = std::make_unique<ConsultaCadastroSefaz>();
    return c;
}
}  // namespace

AcoesRegistro& acoesRegistro() { return *acoes(); }
ConsultaCadastro& consultaCadastro() { return *cadastro(); }

WebhookOrdemCompra& webhookOrdemCompra() { return *gancho<WebhookOrdemCompra, WebhookServicos>(); }
Relogin& relogin() { return *gancho<Relogin, Relogin>(); }
Justificativas& justificativas() { return *gancho<Justificativas, Justificativas>(); }
void InstalaWebhookOrdemCompra(std::unique_ptr<WebhookOrdemCompra> w) {
    instala<WebhookOrdemCompra, WebhookServicos>(std::move(w));
}
// Where both types are the same, the base class itself is the default. Here that means no tool is
// available, while for Relogin and Justificativas the base methods open the real windows.
FerramentasLote& ferramentasLote() { return *gancho<FerramentasLote, FerramentasLote>(); }
void InstalaFerramentasLote(std::unique_ptr<FerramentasLote> f) {
    instala<FerramentasLote, FerramentasLote>(std::move(f));
}
void InstalaRelogin(std::unique_ptr<Relogin> r) { instala<Relogin, Relogin>(std::move(r)); }
void InstalaJustificativas(std::unique_ptr<Justificativas> j) { instala<Justificativas, Justificativas>(std::move(j)); }
DadosNegociacao& dadosNegociacao() { return *gancho<DadosNegociacao, DadosNegociacao>(); }
void InstalaDadosNegociacao(std::unique_ptr<DadosNegociacao> d) {
    instala<DadosNegociacao, DadosNegociacao>(std::move(d));
}
ImpressaoAcerto& impressaoAcerto() { return *gancho<ImpressaoAcerto, ImpressaoAcerto>(); }
void InstalaImpressaoAcerto(std::unique_ptr<ImpressaoAcerto> i) {
    instala<ImpressaoAcerto, ImpressaoAcerto>(std::move(i));
}
TabelasDescontoItem& tabelasDescontoItem() { return *gancho<TabelasDescontoItem, TabelasDescontoItem>(); }
void InstalaTabelasDescontoItem(std::unique_ptr<TabelasDescontoItem> t) {
    instala<TabelasDescontoItem, TabelasDescontoItem>(std::move(t));
}

// The outcome is taken from the dialog's own fields once exec returns, not from the result of
// exec.
ResultadoLogin Relogin::Entra(QWidget* dono) {
    korva::frame::TF_LoginOrdemCompra login(dono);
    login.exec();
    return {login.conectou, login.current_user};
}

std::optional<QString> Justificativas::PrecoAcimaTabela() {
    TF_OrdemCompraJustificativaPreco janela;
    janela.exec();
    return janela.MemoJustificativa->toPlainText();
}
// The window works on the caller's dataset row, so linha must stay valid until the dialog closes;
// the text returned is what the memo holds at that point.
std::optional<QString> Justificativas::Cancelamento(korva::db::Dataset& linha) {
    TF_JustificativaOrdemCompraGado janela(linha);
    janela.exec();
    return janela.Memo->toPlainText();
}

void InstalaAcoesRegistro(std::unique_ptr<AcoesRegistro> a) {
    acoes() = a ? std::move(a) : std::make_unique<AcoesRegistro>();
}
// The fallback has to match the initial object in cadastro(): the plain base class would answer 0,
// active, for every rancher.
void InstalaConsultaCadastro(std::unique_ptr<ConsultaCadastro> c) {
    cadastro() = c ? std::move(c) : std::make_unique<ConsultaCadastroSefaz>();
}

}  // namespace korva::purchase
