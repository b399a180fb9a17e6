#pragma once
// Where the register and the order's record call into windows and services
// built apart from them. Each hook has a default that does nothing or
// allows; the window or service that provides the real behaviour installs
// its own (InstalaGanchos...), and tests install doubles.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

class TF_OrdemCompra;
class TF_OrdemCompraDetalhe;

// Controls of the detail window that a refused save check focuses.
enum class CampoDetalhe { Pecuarista, Propriedade, DataAbate, Procedencia, Assessor, Comprador, ResponsavelAbate };

// The detail window as the order's checks see it while one is open.
class DetalheAberto {
public:
    virtual ~DetalheAberto() = default;
    virtual bool Mostrando() const { return false; }
    // Focuses a control when it can take the focus; failures are ignored.
    virtual void Foca(CampoDetalhe) {}
    // The items' include rule: changes allowed on an approved or received order.
    virtual bool habilitaBotaoInclui() const { return false; }
};

// What the register's buttons open. By default new, change and delete open the
// detail window; the other actions do nothing until their windows exist.
enum class AcaoDetalhe { Novo, Altera, Exclui };

class AcoesRegistro {
public:
    virtual ~AcoesRegistro() = default;
    // True when handled; false lets the register's own default run.
    virtual bool AbreDetalhe(TF_OrdemCompra&, AcaoDetalhe) { return false; }
    virtual void Imprimir(TF_OrdemCompra&) {}
    virtual void Enviar(TF_OrdemCompra&) {}
};

// The taxpayer-registry query of a legal-entity rancher: 0 active, 1 not
// active, -1 could not be checked. Installed by default: the registry window
// (services/U_SEFAZ); this base answers "active" for doubles.
class ConsultaCadastro {
public:
    virtual ~ConsultaCadastro() = default;
    virtual int ConsultaCNPJ(double /*empresa*/, const QString& /*cnpj*/, const QString& /*uf*/) { return 0; }
};

// The approved order posted to the webhook ("I" approval, "D" undo): "OK" or
// the failure text. Installed by default: the webhook client of services.
class WebhookOrdemCompra {
public:
    virtual ~WebhookOrdemCompra() = default;
    virtual QString Posta(qint64 /*idOrdem*/, const QString& /*operacao*/) { return QStringLiteral("OK"); }
};

// The re-login before an approval: whether it connected and who logged in.
struct ResultadoLogin {
    bool conectou = false;
    QString usuario;
};
class Relogin {
public:
    virtual ~Relogin() = default;
    virtual ResultadoLogin Entra(QWidget* dono);
};

// The justifications the transitions ask for (default: their windows); nullopt when the user gave up.
class Justificativas {
public:
    virtual ~Justificativas() = default;
    // The reason of prices above the price table.
    virtual std::optional<QString> PrecoAcimaTabela();
    // The reason of a cancellation, typed into the order's row (`linha`).
    virtual std::optional<QString> Cancelamento(korva::db::Dataset& linha);
};

// The order's copy of the discount tables follows its items' species (when the
// purchase parameter CONTROLE_DESCONTO is 1): the tables of a species added,
// and removed when no other item of the order has it. Default: nothing.
class TabelasDescontoItem {
public:
    virtual ~TabelasDescontoItem() = default;
    virtual void Inclui(double /*empresa*/, double /*especie*/, double /*ordem*/) {}
    virtual void Exclui(double /*empresa*/, double /*especie*/, double /*ordem*/, double /*item*/) {}
};

// The tools of the lot-price tool bar that other windows provide: the
// carcass-weighing generator (SpeedButton2) and the weighing reclassification
// (SpeedButton4). None by default; a button shows only while its tool exists.
enum class FerramentaLote { GeraPesagens, Reclassifica };
class FerramentasLote {
public:
    virtual ~FerramentasLote() = default;
    virtual bool Disponivel(FerramentaLote) const { return false; }
    // Runs the tool on the lot; the caller reopens the lot prices afterwards.
    virtual void Executa(FerramentaLote, QWidget* /*dono*/, qint64 /*ordem*/, qint64 /*lote*/) {}
};
// Opens (true) or closes the detail window's negotiation controls: on a new
// order, and as the current lot is released for invoicing or the release is
// undone. Default: nothing; the items install the real one.
class DadosNegociacao {
public:
    virtual ~DadosNegociacao() = default;
    virtual void Libera(TF_OrdemCompraDetalhe&, bool /*libera*/) {}
};
DadosNegociacao& dadosNegociacao();
void InstalaDadosNegociacao(std::unique_ptr<DadosNegociacao> d);

FerramentasLote& ferramentasLote();
void InstalaFerramentasLote(std::unique_ptr<FerramentasLote> f);

AcoesRegistro& acoesRegistro();
// The settlement statement of an order (default: nothing until the statement
// window installs itself). Without a settlement the lots to print follow
// from the current lot, or from the chosen lots with one statement for all.
struct PedidoImpressaoAcerto {
    double idOrdemCompra = 0;
    double idLoteAtual = 0;
    std::vector<double> lotesSelecionados;
    bool reciboUnico = false;
    bool possuiContrato = false;
    double aliquotaFunrural = 0;        // the detail window's rate
    double aliquotaFunruralRotulo = 0;  // the number its funrural label shows (0 when none)
    QWidget* dono = nullptr;
};
class ImpressaoAcerto {
public:
    virtual ~ImpressaoAcerto() = default;
    virtual void Imprime(const PedidoImpressaoAcerto&) {}
};

ImpressaoAcerto& impressaoAcerto();
void InstalaImpressaoAcerto(std::unique_ptr<ImpressaoAcerto> i);
WebhookOrdemCompra& webhookOrdemCompra();
Relogin& relogin();
Justificativas& justificativas();
void InstalaWebhookOrdemCompra(std::unique_ptr<WebhookOrdemCompra> w);
void InstalaRelogin(std::unique_ptr<Relogin> r);
void InstalaJustificativas(std::unique_ptr<Justificativas> j);
TabelasDescontoItem& tabelasDescontoItem();
void InstalaTabelasDescontoItem(std::unique_ptr<TabelasDescontoItem> t);
ConsultaCadastro& consultaCadastro();
// Installs a hook (nullptr restores the default: nothing for the actions, the registry window for the registry).
void InstalaAcoesRegistro(std::unique_ptr<AcoesRegistro> a);
void InstalaConsultaCadastro(std::unique_ptr<ConsultaCadastro> c);

}  // namespace korva::purchase
