#pragma once
// Releasing a slaughter lot for invoicing and undoing it, over query
// results: the state of the release button for the current lot, the checks
// in their order with their messages, and the calls of the lot package.
// Messages and questions go through the UI service; the window applies the
// states these functions return.
#include <QString>
#include <functional>
#include <optional>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// The current lot as the release reads it.
struct LoteLiberacao {
    qint64 id = 0;
    bool encerrado = false;    // DATA_ENCERRAMENTO set
    bool liberado = false;     // DATA_LIBERACAO_FAT set
    bool acertoAtivo = false;  // a settlement that is not cancelled uses it
};
std::optional<LoteLiberacao> LeLoteLiberacao(db::Connection& c, qint64 lote);

// What the release button and its neighbours show for the current lot.
struct EstadoLiberacaoLote {
    bool alteraPrecos = false;              // SpeedButton1
    bool liberaHabilitado = false;          // b_LiberaFaturamento
    QString glifo{};                        // "ImageAvanca" (release) / "ImageRetorna" (undo); empty: unchanged
    QString dica{};                         // hint; empty: unchanged
    std::optional<bool> liberado{};         // the window's liberado_faturamento; empty: unchanged
    std::optional<bool> dadosNegociacao{};  // unlock (true) or lock the negotiation data; empty: unchanged
    bool comissaoHabilitada = false;
    bool operator==(const EstadoLiberacaoLote&) const = default;
};
// `pesoMorto`: the order's "Peso Morto" (1 carcass weight).
EstadoLiberacaoLote EstadoLiberacao(const LoteLiberacao& lote, int pesoMorto);
// The state right after a release (`liberou` true) or an undo.
EstadoLiberacaoLote EstadoAposLiberacao(bool liberou);

inline const char* kDicaLibera = "Libera Ordem de Compra para o Faturamento.";
inline const char* kDicaDesfaz = "Desfaz Liberação da Ordem de Compra para o Faturamento.";

// Pens of the order's receipts not allocated to a lot; true (after the
// warning listing them) refuses the release.
bool VerificaCurralNaoAlocado(db::Connection& c, double ordem, double empresa, const db::DateTime& dataAbate);
// False (after its warning) when the lot was not closed at the slaughter.
bool VerificaLoteEncerradoAbate(db::Connection& c, double lote);

// The checks on the lot's prices and discounts, each giving the refusal's text.
// The first price combination of the order's lots without a row in the order's discount table.
std::optional<QString> VerificaTabelaDesconto(db::Connection& c, qint64 ordem);
// Unit price, note species (cancelled lots), tax species, discount and net weight of the
// rows of the order's weight type; rendering-plant typifications are left out.
std::optional<QString> VerificaPrecos(db::Connection& c, qint64 lote, int pesoMorto);
// Tax species equal to the class's species and a typification on every row.
std::optional<QString> VerificaLinhasPreco(db::Connection& c, qint64 lote, int pesoMorto);
// Live-weight orders: no note species with more carcass heads than live heads.
std::optional<QString> VerificaQuantidadesVivoMorto(db::Connection& c, qint64 lote);

// What the release reads of the order and the window.
struct ContextoLiberacao {
    qint64 ordem = 0;
    qint64 lote = 0;
    qint64 empresa = 0;
    db::DateTime dataAbate{};
    std::optional<db::DateTime> data{};  // the order's date
    QString uf{};                        // the order's state
    int pesoMorto = 1;
    bool abaPrecoContratualVisivel = false;
    int liberadoParaAcerto = 0;
    int controleDesconto = 0;
    bool comissaoVisivel = false;
    bool comissaoInformada = true;
};

enum class ResultadoLiberacao { Liberado, Desfeito, Recusado, Desistiu };

// The release with every check in its order; the lot package is called only
// when all pass. The price-release check of the payment terms runs last.
ResultadoLiberacao LiberaFaturamento(db::Connection& c, const ContextoLiberacao& ctx);
// Asks, then undoes the lot's release.
ResultadoLiberacao DesfazLiberacaoFaturamento(db::Connection& c, qint64 lote);

}  // namespace korva::purchase
