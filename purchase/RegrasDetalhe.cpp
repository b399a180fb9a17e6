/*
 * Decides what the order detail offers, as plain values without touching the screen or the
 * database. PlanoBotoesDetalhe maps the order's state and the user's rights to buttons,
 * TravaDeAprovacao works out which areas an approval locks, and VisibilidadeDeAbertura turns
 * settings into visible tabs and labels. The three do not call one another; each starts from its
 * struct's defaults and changes what the case requires.
 */
#include "purchase/RegrasDetalhe.h"

namespace korva::purchase {

namespace {
// The hint is read as UTF-8 because some hints carry accents, such as "Desfazer aprovação".
EstadoBotao botao(bool habilitado, const char* glifo, const char* dica) {
    return {habilitado, QString::fromLatin1(glifo), QString::fromUtf8(dica)};
}
}  // namespace

// Starts with the three main buttons disabled and lets the state open them. An empty result means
// there is no plan for the case: an unknown state, or "FE" with an idModifica of zero or less.
std::optional<PlanoDetalhe> PlanoBotoesDetalhe(const QString& s, std::optional<double> idModifica,
                                               const DireitosDetalhe& d) {
    PlanoDetalhe p;
    p.fechar = botao(false, "ImageFechar", "Fecha Ordem Compra");
    p.cancelar = botao(false, "ImageCancelar", "Cancela Aprovação");
    p.aprovar = botao(false, "ImageAprovar", "Aprova Ordem Compra");
    p.tabelaDesconto = d.desconto;
    if (s == "PE") {
        p.fechar.habilitado = p.cancelar.habilitado = true;
        p.tabelaDesconto = p.mercadoFuturo = true;
        p.incluirItem = p.alteraPreco = p.botoesItens = p.formaPagamento = true;
    } else if (s == "FE") {
        if (idModifica && *idModifica <= 0) return std::nullopt;
        p.cancelar.habilitado = d.cancelar;
        p.aprovar.habilitado = d.aprovar;
        p.modificar = false;
        // An empty idModifica is a plain closed order, whose closing can be undone; a positive one
        // takes the other branch.
        if (!idModifica) {
            p.fechar = botao(true, "ImageRetorna", "Desfazer fechamento");
        } else {
            // An approved order reopened for modification: the negotiation is open again.
            p.fechar = botao(false, "ImageFechar", "Desfazer fechamento");
            p.incluirItem = p.alteraPreco = p.botoesItens = p.formaPagamento = true;
        }
    } else if (s == "AP") {
        p.cancelar.habilitado = d.cancelar;
        // The approve button is reused for undoing, still subject to the approval right.
        p.aprovar = botao(d.aprovar, "ImageRetorna", "Desfazer aprovação");
        p.modificar = true;
    } else if (s == "RE") {
        p.modificar = true;
        p.incluirItem = d.inclui;
        p.alteraPreco = false;
        p.botoesItens = true;
    } else if (s == "AC") {
        p.modificar = false;
        p.tabelaDesconto = true;
    } else if (s == "CA") {
        p.cancelar = botao(true, "ImageRetorna", "Desfazer cancelamento");
        p.modificar = false;
        p.tabelaDesconto = true;
    } else {
        return std::nullopt;
    }
    return p;
}

// Returns the defaults, with aplica not set, unless approval is in use and the state is one that
// locks. "CA" locks only while the order is being opened.
TravaAprovacao TravaDeAprovacao(const QString& s, bool aprovacao, bool bloqNegociacao, bool loteComAcertoFechado,
                                bool naAbertura) {
    TravaAprovacao t;
    const bool situacao = s == "AP" || s == "RE" || s == "FE" || (naAbertura && s == "CA");
    if (!aprovacao || !situacao) return t;
    t.aplica = true;
    t.cabecalho = false;
    // First value, which the branches below may replace: false for "AP" and for "RE" with a closed
    // settlement, true for "FE".
    t.botoesPagamento = !((loteComAcertoFechado && s == "RE") || s == "AP");
    t.gradePagamento = false;
    t.datas = false;
    if (bloqNegociacao) {
        // Negotiation frozen: the dates stay open, the payment terms closed.
        t.negociacao = false;
        t.datas = true;
        t.botoesPagamento = false;
    } else if (!naAbertura) {
        t.botoesPagamento = true;
        t.gradePagamento = true;
    }
    return t;
}

VisibilidadeDetalhe VisibilidadeDeAbertura(const ParametrosAbertura& p) {
    VisibilidadeDetalhe v;
    // The two live-weight tabs exclude each other, as negociacaoPesoVivoLote must be 0 for one and
    // 1 for the other.
    v.tabPesoVivo = p.visualizaNegociacaoPesoVivo == 1 && p.negociacaoPesoVivoLote == 0;
    v.tabPesoVivoLote = p.visualizaNegociacaoPesoVivo == 1 && p.negociacaoPesoVivoLote == 1;
    v.compraTransferencia = p.visualizaCompraTransferencia == 1;
    // Without a stored permission the struct's default stands.
    if (p.permissaoOrdemCompraGado) v.lotesAbate = *p.permissaoOrdemCompraGado == 1;
    v.tabelaDesconto = p.controleDesconto == 1;
    v.contasBancarias = p.contaBancariaFavorecido == 1;
    v.apiIntegracao = p.utilizaIntegApi == 1;
    v.mercadoFuturo = p.aceiteNegociacaoFutura == 1;
    v.guiaRecolhimento = p.informarGuiaRecolhimento == 1;
    v.precosNegociados = p.informarPrecoTabelaOc == 1;
    v.precoContratual = p.utilizaContratoMp == 1 || p.utilizaContratoMp == 2;
    v.pesoVivoLote = p.pesoMorto == 0;
    v.comprador = p.informarCompradorOc == 1;
    v.validade = p.utilizaValidadeOc == 1;
    v.despesaAcessoria = p.imprimeDespesasAcessorias != 0;
    v.etiquetaCouro = p.imprimirEtiquetaCouro == 1;
    v.bonus = p.programaBonus == 1;
    v.rotuloValorTotal = v.bonus ? QStringLiteral("Valor Bruto") : QStringLiteral("Valor Total");
    v.inss = p.imprimeInss == 1;
    // Needs both settings: imprimeInss 1 with funrural 0 shows it, while imprimeInss 0 hides it
    // whatever funrural holds.
    v.funrural = v.inss && p.funrural == 0;
    v.rotuloDescontoLivre =
        p.utilizaAliquotaDesconto != 1 ? QStringLiteral("Desconto Livre") : QStringLiteral("Funrural Livre");
    return v;
}

}  // namespace korva::purchase
