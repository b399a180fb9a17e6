#pragma once
// The queries of a slaughter lot that the weighing lists print: the header of
// the lot, its carcass list and its totals. The purchase-order detail window
// shows the same datasets; the statements live here so both read one text.
//
// Parameters: :ID_LOTE_ABATE (:LOTE_ABATE in the totals), :ID_ESPECIE_GADO
// (0 = every species), :PRIMEIRA_CABECA and :ULTIMA_CABECA (the head range).

namespace korva::printing::sql {

// One row: the lot's header ("Lote", "Ordem Compra", "Pecuarista", ...).
extern const char* const PesagemCarcaca;
// The carcasses in ascending ID_CARCACA_PESAGEM; :SO_REGISTRADAS = 1 keeps
// only carcasses with a slaughter-register row.
extern const char* const Principal;
// The carcass list of the settlement file.
extern const char* const PrincipalAcerto;
extern const char* const TotalEspecie;
extern const char* const Totalizacao;
extern const char* const CalcTotalClassif;
// Halves count 0.5, the B half under its own typification and quality when set.
extern const char* const TotalTipificacao;
extern const char* const TotalQualidade;
extern const char* const TotalLayout_D;
// The settlement file's tables: each carcass counts 1 under its row's own
// typification and quality.
extern const char* const TotalTipificacaoAcerto;
extern const char* const TotalQualidadeAcerto;
extern const char* const TotalLayout_DAcerto;
// Weight classes of the lot's carcasses with the lot's price per arroba.
extern const char* const ClassificacaoPreco;
// The slaughter lists with discounts (:id_lote_abate): header, carcasses in
// slaughter sequence (unregistered ones last), summary by species, class,
// typification and discount rate with the totals on every row.
extern const char* const CabecalhoAbate;
extern const char* const CarcacasDesconto;
extern const char* const ResumoDesconto;
// The two-column weighing report (:id_lote_abate): header, carcasses in
// report order (normal qualities first, heavier first within a product) and
// the summary by product, normal carcasses before condemned ones.
extern const char* const CabecalhoPesagens;
extern const char* const CarcacasPesagens;
extern const char* const ResumoPesagens;
// The slaughter-list report (:id_lote_abate): one row per registration with
// the lot's weights and yields, the occurrences with a weight discount, the
// lot's dead-weight price rows and the negotiation values.
extern const char* const RelatorioAbate;
extern const char* const OcorrenciasAbate;
extern const char* const ResumoAbate;
extern const char* const NegociacaoAbate;
extern const char* const NomeEmpresa;
extern const char* const QtdeEspecies;
extern const char* const SiglaTipificacao;

}  // namespace korva::printing::sql
