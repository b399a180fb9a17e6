#pragma once
// The lot-price list's rules over the database and plain values: its query,
// the parameters and order fields it depends on, the carcass weighings of a
// row, the per-column edit rights, the checks made before a row is stored and
// the lot's value summary.
#include <QKeySequence>
#include <QString>
#include <optional>
#include <set>
#include <string>

#include "purchase/lotprices/PrecosLote.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// Q_LoteAbatePreco: parameters ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ADIANTAMENTO and TIPO_PESO.
// The columns the engine computes (totals, negotiated and calculated prices,
// percentages) are the window's calculated fields.
std::string SqlLoteAbatePreco();
// Upd_LoteAbatePreco's update (keyed by the old ID_LOTE_ABATE_PRECO).
std::string SqlAtualizaLoteAbatePreco();

// The company's and the user's settings the list follows.
struct ParametrosPrecos {
    bool porArroba = true;  // unidade_compra "@"
    int controleDesconto = 0;
    int validarCotaOc = 0;
    int utilizaLiberacaoPreco = 0;
    int utilizaContratoMp = 0;
    QString validarCotaMetodo;
    int segmentarAcertoVivoDestino = 0;
    int programaBonus = 0;
    int digitaFunruralOrdemCompra = 0;
    int utilizaMotivoReclassificacao = 0;
    int imprimeInss = 0;
    int pesagemItemRecebimento = 0;  // of the order's production line
    // The price is locked by the quota: quotas checked without price releases or contracts.
    bool precoTravadoPorCota() const {
        return validarCotaOc == 1 && utilizaLiberacaoPreco == 0 && utilizaContratoMp == 0;
    }
};
ParametrosPrecos LeParametrosPrecos(db::Connection& c, qint64 empresa, qint64 linhaProducao);
// The connected user's permite_alterar_precos_lote (false for an unknown user).
bool UsuarioAlteraPrecosLote(db::Connection& c, const QString& usuario);

// The order's fields the prices read.
struct OrdemPrecos {
    qint64 id = 0;
    qint64 empresa = 0;
    qint64 linhaProducao = 0;
    int pesoMorto = 1;
    int funruralLivre = 0;
    qint64 idContratoMp = 0;
    int participaProgramaBonus = 0;
    BaseContrato base;
};
OrdemPrecos LeOrdemPrecos(db::Connection& c, qint64 ordem);

// Whether the company settles its lots by the animals' age band (the lot
// prices then show the age column).
bool AgruparPorIdade(db::Connection& c, qint64 empresa);

// Whether the lot has an invoice release date (either of its two).
bool LoteLiberadoFaturamento(db::Connection& c, qint64 lote);

// The shortcut of the hidden "Visualizar Tudo" item from the company's text
// (as "Ctrl+Shift+F12"); empty when the text names no shortcut.
QKeySequence AtalhoVisualizarTudo(const QString& texto);

// Q_TotalLoteAbatePreco: the stored rows of the order's weight type with a
// gross weight (a null settled-heads count is the row's heads).
struct TotaisGravados {
    double quantidadeAcerto = 0;
    double peso = 0;
    double quantidade = 0;
};
TotaisGravados TotalLoteAbatePreco(db::Connection& c, qint64 lote, int pesoMorto);

// A price row's keys, for its weighings.
struct ChaveLinhaPreco {
    qint64 lote = 0;
    std::optional<qint64> classificacao, tipificacao, especie, qualidade;
};
// Sum of both halves of the newest `quantidade` weighings of the lot that
// match the row; empty when none matched. The newest by key are taken, so the
// result never depends on the order the rows are stored in.
std::optional<Money> PesoBalancaCarcacas(db::Connection& c, const ChaveLinhaPreco& k, qint64 quantidade);

// The columns whose edit right the edit mode decides.
enum class ColunaPreco {
    Especie,
    Classificacao,
    DescontoClassificacao,
    Tipificacao,
    DescontoTipificacao,
    Qualidade,
    Quantidade,
    Peso,
    Rastreado,
    EspeciePauta,
    EspecieNota,
    QuantidadeAcerto,
    DescontoEfetuado,
    PesoLiquido,
    ValorUnitario,
    Total,
    Funrural,
    DescontoPeso,
};
// The field a column edits.
const char* CampoDaColuna(ColunaPreco c);

enum class MomentoDireitos { EntradaEdicao, TrocaLinha };
struct SituacaoDireitos {
    MomentoDireitos momento = MomentoDireitos::EntradaEdicao;
    int pesoMorto = 1;                      // the order's
    bool linhaViva = false;                 // the row's TIPO_PESO is "V"
    bool temCondenacao = false;             // the row has a condemnation link
    bool loteLiberado = false;              // invoice release date set
    bool usuarioAlteraPrecos = false;       // the user's right (read on entering)
    bool permiteAlterarPrecosLote = false;  // the window's flag (row changes)
};
struct DireitosColunas {
    std::set<ColunaPreco> abertas;
    bool permiteAlterarPrecosLote = false;  // the window's flag afterwards
    bool aberta(ColunaPreco c) const { return abertas.count(c) > 0; }
};
DireitosColunas PlanoDireitosColunas(const SituacaoDireitos& s, const ParametrosPrecos& p);
// Outside the edit mode only the tax-reference species may be typed.
DireitosColunas DireitosForaDaEdicao();

// Whether the items go back to "awaiting price release" when a row is stored
// with an adjusted price above the calculated one.
bool ExigeLiberacaoPreco(const ParametrosPrecos& p, Money unitarioCalculado, Money valorUnitario,
                         bool temPrecoLiberado);
// Whether a changed unit price asks for its reason.
bool ExigeJustificativa(const OrdemPrecos& o, const ParametrosPrecos& p, Money valorAnterior, Money valorNovo);

// The lot's value summary from its stored rows, bonuses and settlements.
ResumoLote ResumoDoLote(db::Connection& c, qint64 lote, const OrdemPrecos& o, const ParametrosPrecos& p,
                        int propriedadeHabilitadoUe, Money aliquotaFunrural);

}  // namespace korva::purchase
