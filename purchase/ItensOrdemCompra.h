#pragma once
// Rules of an order's items over plain values: the checks before an item is
// posted, its price situation against the slaughter quota, the origination
// table or the negotiated prices, the order totals per tax group, and the
// negotiation terms (commission, funrural rate, futures answer, live weight).
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/Money.h"

namespace korva::purchase {

// "O", "L", "A", "PO", "DM", "AM" to the texts the grid shows.
QString DescricaoSituacaoItem(const QString& situacao);

// Include rule: an approved or received order takes new items only under the
// quota or the negotiated-species control.
bool HabilitaBotaoInclui(const QString& situacao, int validarCotaOc, int validarEspecieNegociadaOc);

struct ResultadoPreco {
    bool aceito = true;
    QString situacao;  // empty: nothing decided (unknown method)
    QString descricao;
    QString mensagem;  // the refusal, when not accepted
};

struct Cota {
    Money avista, aprazo;  // PRECO_AVISTA, PRECO_APRAZO of the latest quota
};
struct Liberacao {
    QString formaPagamento;  // form the release was given for
    Money valor;             // VALOR_ARROBA_LIBERADO
};

// The quota method: "G" refuses an item above the allowed price; any other
// method flags it "A" and lets it through.
ResultadoPreco SituacaoPorCota(const QString& metodo, const QString& formaPagamento, Money preco,
                               const std::optional<Cota>& cota, const std::optional<Liberacao>& liberacao);

// Origination or negotiated prices: up to the base "PO", up to base plus
// margin "DM", above "AM".
ResultadoPreco SituacaoPorFaixa(Money base, Money margem, Money preco);

// One item joined with its order's property, state and tax reference row.
struct LinhaTotais {
    Money quantidade, pesoMedio, valorArroba;
    std::optional<Money> pautaItem;                  // item VALOR_PAUTA
    std::optional<Money> pautaTabela, descontoIcms;  // PAUTA_COMPRA_GADO of the species and state
    std::optional<Money> aliquotaIcms, aliquotaFunrural;
};
struct TotaisOrdem {
    Money valorTotal, valorPauta, cabecas, valorIcms, valorFunrural;
};
// Per group of (ICMS rate, funrural rate, ICMS discount), then summed.
TotaisOrdem CalculaTotaisItens(const std::vector<LinhaTotais>& linhas);

// An item as the checks before posting see it.
struct ItemEmEdicao {
    bool inserindo = false;
    QString codigoRaca, especie, quantidade, pesoMedio, valorArroba;  // field texts
    std::optional<int> especieAnterior;                               // species before editing
    qint64 idItem = 0;
    QString justificativa;
    bool exigeJustificativa = false;  // editor open, not releasing invoices, memo visible
};
// What the checks read from the database.
struct ConsultasItem {
    std::function<bool(const QString& codigoRaca)> racaExiste;
    std::function<bool(int especie)> especieExiste;
    std::function<bool(int especie, qint64 idItem)> especieRepetida;  // another item of the order
    std::function<bool(int especie)> temClassificacaoPesagem;         // for the order's company
};
// The first refusal (message and whether it is an error rather than a
// warning), in the order the checks run; nullopt when the item may go on.
struct Recusa {
    QString mensagem;
    bool erro = false;
};
std::optional<Recusa> VerificaCamposItem(const ItemEmEdicao& item, const ConsultasItem& c);
// The justification and weighing-class checks, which run after the price.
std::optional<Recusa> VerificaFinalItem(const ItemEmEdicao& item, const ConsultasItem& c);

// Commission settings of an adviser's type.
struct ComissaoEspecieDados {
    int idEspecieComissao = 0;
    int utiliza = 0;
    int permiteAlterarAliquota = 0;
};
bool UtilizaAliquotaPorEspecie(const QString& metodoCalculo, const QString& tipoValorPercentual);
QString MensagemAliquotaNaoCadastrada(int idTipoComissao);

// The order's funrural rate; nullopt leaves the shown rate as it is.
struct PecuaristaFunrural {
    int destacaFunrural = 0;
    QString tipoPessoa, incidencia;  // incidence "R" by default
    Money aliquota;
};
std::optional<Money> AliquotaFunrural(const std::optional<PecuaristaFunrural>& p, Money pessoaJuridica,
                                      Money pessoaFisica, bool funruralLivre);

// Futures answer fields of the order row.
struct NegociacaoFutura {
    QString situacao, descricao, resposta, justificativa;
};
// Applies the check box to the fields (only while the row is edited) and
// returns the status label's colour, or nullopt when the label is hidden.
std::optional<unsigned> HabilitaNegociacaoFutura(bool habilitar, bool emEdicao, NegociacaoFutura& n);

// Live-weight figures from the carcass weighings (PESO1 + PESO2 each).
struct TotaisPesoVivo {
    Money rendimentoReal, pesoLiquidoBalancao, quebraPesoViagemCb, quebraSobraCb;
};
TotaisPesoVivo CalculaTotaisPesoVivo(Money pesoOrigem, Money rendimentoNegociado, Money pesoLiquidoBalancao,
                                     const std::vector<Money>& pesagens);

// The item editor's locks and size.
struct EstadoEditorItem {
    bool especieERaca = true, pesoMedio = true, quantidade = true, novo = true;
    bool comissaoVisivel = false, comissaoHabilitada = false;
    bool justificativa = false;
    int altura = 256;
    bool valorUnitario = true;
};
struct ContextoEditorItem {
    bool editando = false, inserindo = false;
    QString situacao;
    double idModificaOc = 0;
    bool regraInclui = false;
    int validarEspecieNegociadaOc = 0, validarCotaOc = 0, informarPrecoTabelaOc = 0;
    ComissaoEspecieDados comissao;
    QString justificativa;
};
EstadoEditorItem EstadoDoEditorItem(const ContextoEditorItem& c);

// The audit text of a change or delete of an item.
QString ObservacaoAuditoriaItem(const QString& especie, const QString& quantidade, const QString& peso,
                                const QString& valor);

}  // namespace korva::purchase
