/*
 * Works out which lots a settlement statement covers, stores that list and then runs the statement
 * window for the order. The list is stored before the window opens, and the hook class only
 * forwards to the same plain function that direct callers use.
 */
#include "purchase/statement/ImpressaoAcerto.h"

#include <set>

#include "frame/shared/RotinasBanco.h"
#include "purchase/statement/ConsultasAcerto.h"
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"

namespace korva::purchase::acerto {

namespace {

class ImpressaoAcertoJanela : public ImpressaoAcerto {
public:
    void Imprime(const PedidoImpressaoAcerto& pedido) override { ImprimeAcerto(pedido); }
};

}  // namespace

std::vector<double> LotesParaImprimir(const PedidoImpressaoAcerto& pedido) {
    auto& c = frame::ConexaoDataBase();
    std::vector<double> base;
    if (!pedido.reciboUnico) {
        base.push_back(pedido.idLoteAtual);
    } else if (pedido.lotesSelecionados.size() >= 2) {
        base = pedido.lotesSelecionados;
    } else {
        auto q = c.query(
            "SELECT ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O ORDER BY ID_LOTE_ABATE",
            {{"O", pedido.idOrdemCompra}});
        while (q.next()) base.push_back(q.value(0).toDouble());
    }
    // The set drops repeats and sorts: if lots 12 and 10 both expand to 10 and 12, the result is
    // 10, 12. A zero lot is skipped, so a current lot of 0 gives an empty list.
    std::set<double> lotes;
    for (double l : base)
        if (l != 0)
            for (double x : LotesDoAcerto(c, l)) lotes.insert(x);
    return {lotes.begin(), lotes.end()};
}

void ImprimeAcerto(const PedidoImpressaoAcerto& pedido) {
    ListaLotes(LotesParaImprimir(pedido));
    TF_OrdemCompraDetalheRelAdiantamento janela(pedido.dono);
    janela.vORDEM_COMPRA = pedido.idOrdemCompra;
    janela.vFILTRA_LOTE_ABATE = 1;
    janela.vPOSSUI_CONTRATO = pedido.possuiContrato;
    janela.vIMPRIME_RECIBO_UNICO = pedido.reciboUnico ? 1 : 0;
    janela.vALIQUOTA_FUNRURAL = pedido.aliquotaFunrural;
    janela.vALIQUOTA_FUNRURAL_ROTULO = pedido.aliquotaFunruralRotulo;
    janela.exec();
}

void InicializaImpressaoAcerto() { InstalaImpressaoAcerto(std::make_unique<ImpressaoAcertoJanela>()); }

}  // namespace korva::purchase::acerto
