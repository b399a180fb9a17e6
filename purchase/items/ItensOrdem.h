#pragma once
// The items of the order on the session's register row: the item dataset
// Q_Item_Ordem_Compra_Gado with its update statements and events (defaults
// after an insert; before a post the checks, the tax reference value, the
// price situation, the discount tables and the commission rate), the order
// totals with the instalments recomputed, and the checks the tab asks before
// an item changes. No window is needed; refusals go through the UI service
// and end in korva::Abort.
#include <QObject>
#include <QString>
#include <optional>

#include "core/Money.h"
#include "db/Dataset.h"
#include "purchase/ItensOrdemCompra.h"

namespace korva::purchase {

class SessaoOrdemCompra;

// What the items read of the company's parameters.
struct ParametrosItens {
    int validarCotaOc = 0, informarPrecoTabelaOc = 0, controleDesconto = 0, cotaAbateDataDigitacao = 0;
    int validarEspecieNegociadaOc = 0;
    QString validarCotaMetodo;
    QString unidadeCompra;  // "@" for the arroba
};

// A species' row of the order's negotiated prices.
struct PrecoNegociado {
    Money tabela, margem, negociado;
};

class ItensOrdem : public QObject {
    Q_OBJECT
public:
    explicit ItensOrdem(SessaoOrdemCompra& sessao, QObject* parent = nullptr);

    SessaoOrdemCompra& Sessao;
    korva::db::Dataset Q_Item_Ordem_Compra_Gado;
    // The adviser's commission settings, read again before every post.
    ComissaoEspecieDados comissao;
    // The item editor is open with its justification memo shown.
    bool exigeJustificativa = false;
    // An invoice release is running (its posts skip the justification).
    bool vLiberandoFaturamento = false;

    // Reopens the items of the row's order.
    void Abre();
    ParametrosItens Parametros() const;
    bool habilitaBotaoInclui() const;
    // False (after its warning) when a lot of the order was closed under the negotiated-species control.
    bool validarLoteEncerradoComNegociacaoOC() const;
    // The order's negotiated price of a species; nullopt when the species is not there.
    std::optional<PrecoNegociado> NegociacaoEspecie(int especie) const;
    bool TemPrecosNegociados() const;
    // Writes the totals of the stored items into the register row and the
    // instalments of the order's payment terms from the new total.
    TotaisOrdem CalculaTotais();
    // The items' commission rates for the row's adviser: reads the settings
    // (the grid shows the rate column when `comissao.utiliza` is 1) and, when
    // the order may have its rates changed and the adviser is not
    // `assessorAnterior`, stores every item with the adviser's rate (0 for a
    // type not per species). `assessorAnterior` becomes the adviser.
    void AtualizaComissaoItens(int& assessorAnterior);

    void AfterInsert();
    void BeforePost();
    void BeforeDelete();

private:
    korva::db::Value ordem() const;
    korva::db::Value empresa() const;
    void situacaoDoPreco(const ParametrosItens& p, int especie);
};

// The live-weight figures from the carcass weighings of the order's lots,
// written into the register row (put into edit when needed).
TotaisPesoVivo AtualizaPesoVivo(korva::db::Dataset& row);

}  // namespace korva::purchase
