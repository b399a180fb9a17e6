#pragma once
// Rules of the detail window over plain values: the status buttons and
// editing locks by status and rights, the approval lock, and the tabs and
// controls that the company's parameters show or hide.
#include <QString>
#include <optional>

#include "purchase/RegrasOrdemCompra.h"

namespace korva::purchase {

struct DireitosDetalhe {
    bool aprovar = false;   // approval parameter on and the user's right for the company
    bool cancelar = false;  // CANCELAR_ORDEM_COMPRA_GADO
    bool desconto = false;  // ALTERA_TAB_DESCONTO_GADO
    bool inclui = false;    // the items' include rule
};

// What a status sets; an empty optional leaves that control as it is.
struct PlanoDetalhe {
    EstadoBotao fechar, cancelar, aprovar;
    std::optional<bool> modificar;
    bool tabelaDesconto = false;
    bool mercadoFuturo = false;
    std::optional<bool> incluirItem;     // SpeedButton6
    std::optional<bool> alteraPreco;     // cxButtonAlteraPrecoNegociado and the negotiated-value column
    std::optional<bool> botoesItens;     // SpeedButton11, SpeedButton13
    std::optional<bool> formaPagamento;  // SpeedButton15, SpeedButton16 and the payment grid
};

// nullopt: the status (or "FE" with a modification id of 0 or less) changes nothing.
std::optional<PlanoDetalhe> PlanoBotoesDetalhe(const QString& situacao, std::optional<double> idModifica,
                                               const DireitosDetalhe& d);

// The approval lock of an approved, received, closed (and, at opening,
// cancelled) order under the approval parameter.
struct TravaAprovacao {
    bool aplica = false;
    bool cabecalho = true;        // adviser, rancher, property, responsible, carrier and their buttons
    bool botoesPagamento = true;  // SpeedButton15, SpeedButton16
    bool gradePagamento = true;   // the payment grid editable
    bool datas = true;            // embark and slaughter dates
    bool negociacao = true;       // slaughter type, negotiation type, DBCheckBox2, currency
};
TravaAprovacao TravaDeAprovacao(const QString& situacao, bool aprovacaoOrdemCompra, bool bloqNegociacaoAprovada,
                                bool loteComAcertoFechado, bool naAbertura);

// Parameters the opening reads (1 = on).
struct ParametrosAbertura {
    int visualizaNegociacaoPesoVivo = 0, negociacaoPesoVivoLote = 0, visualizaCompraTransferencia = 0;
    int controleDesconto = 0, contaBancariaFavorecido = 0, aceiteNegociacaoFutura = 0;
    int informarGuiaRecolhimento = 0, informarPrecoTabelaOc = 0, utilizaContratoMp = 0, programaBonus = 0;
    int informarCompradorOc = 0, imprimeInss = 0, imprimeDespesasAcessorias = 0, imprimirEtiquetaCouro = 0;
    int utilizaAliquotaDesconto = 0, utilizaValidadeOc = 0, utilizaIntegApi = 0;
    std::optional<int> permissaoOrdemCompraGado;  // the user's employee row, when there is one
    int pesoMorto = 1, funrural = 0;
};

struct VisibilidadeDetalhe {
    bool tabPesoVivo = false, tabPesoVivoLote = false, lotesAbate = true, tabelaDesconto = false;
    bool contasBancarias = false, apiIntegracao = false, guiaRecolhimento = false, precosNegociados = false;
    bool precoContratual = false, pesoVivoLote = false;
    bool compraTransferencia = false, mercadoFuturo = false, comprador = false, validade = false;
    bool despesaAcessoria = false, etiquetaCouro = false, bonus = false, inss = false, funrural = false;
    QString rotuloValorTotal = QStringLiteral("Valor Total"), rotuloDescontoLivre;
};
VisibilidadeDetalhe VisibilidadeDeAbertura(const ParametrosAbertura& p);

}  // namespace korva::purchase
