/*
 * Loads the items of one order into a dataset with cached updates and puts the purchase rules into
 * that dataset's events. AfterInsert fills the key and defaults of a new row, BeforePost checks
 * and completes a row, and BeforeDelete removes its discount tables. A refusal shows its message
 * and throws Abort, which cuts the running step short. Order number, company, state and dates come
 * from the session's MainTable, so that table must stand on the right order before these methods
 * are called. The company's parameters are read from the database on each use rather than kept.
 */
#include "purchase/items/ItensOrdem.h"

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "purchase/ComissaoOrdemCompra.h"
#include "purchase/CondicoesPagamento.h"
#include "purchase/ConsultasItemOrdemCompra.h"
#include "purchase/Ganchos.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/TotaisOrdemCompra.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

namespace {

// The quoted aliases become the field names used throughout this code, accents included, so
// renaming one breaks the lookups and the update statements. The species join is an inner one and
// drops an item whose species is missing; the breed join is a left one and keeps an item without a
// breed. A null SITUACAO reads as 'O' and shows as 'Ok'.
const char* const kSelect =
    "SELECT /*PRG# 3362*/ I.ID_ESPECIE_GADO \"Código\", E.DESCRICAO \"Espécie do Gado\",\n"
    "       I.QUANTIDADE \"Quantidade\", I.PESO_MEDIO \"Média de Peso\", I.VALOR_PAUTA \"Valor Pauta\",\n"
    "       I.VALOR_ARROBA \"Valor Arroba\", I.ID_ITEM_ORDEM_COMPRA_GADO, I.ID_ORDEM_COMPRA_GADO, I.OBSERVACAO,\n"
    "       I.FORMA_PAGAMENTO, I.ID_RACA, R.CODIGO_RACA, R.DESCRICAO DESCRICAO_RACA, I.JUSTIFICATIVA,\n"
    "       I.USUARIO_CRIACAO, I.DATA_CRIACAO, NVL(I.SITUACAO, 'O') SITUACAO,\n"
    "       DECODE(NVL(I.SITUACAO, 'O'), 'O', 'Ok', 'L', 'Liberado', 'A', 'Ag. Liberação', 'PO', 'Preço Ok',\n"
    "              'DM', 'Preço Dentro da Margem', 'AM', 'Preço Acima da Margem') DESCRICAO_SITUACAO,\n"
    "       I.ALIQUOTA_COMISSAO\n"
    "  FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
    "  LEFT JOIN KORVA_PEC.RACA R ON R.ID_RACA = I.ID_RACA\n"
    " WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
    " ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO";

// Parameters carry the names of the select's fields. CODIGO_RACA and the descriptions come from
// joins or DECODE and are left out, so the breed is stored through ID_RACA, which BeforePost
// fills.
const char* const kInsert =
    "INSERT /*PRG# 3362*/ INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO,\n"
    "  ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, OBSERVACAO, FORMA_PAGAMENTO, VALOR_PAUTA, ID_RACA,\n"
    "  SITUACAO, ALIQUOTA_COMISSAO, JUSTIFICATIVA, USUARIO_CRIACAO, DATA_CRIACAO)\n"
    "VALUES (:ID_ITEM_ORDEM_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :\"Código\", :\"Quantidade\", :\"Média de Peso\",\n"
    "  :\"Valor Arroba\", :OBSERVACAO, :FORMA_PAGAMENTO, :\"Valor Pauta\", :ID_RACA, :SITUACAO, :ALIQUOTA_COMISSAO,\n"
    "  :JUSTIFICATIVA, :USUARIO_CRIACAO, :DATA_CRIACAO)";

// The OLD_ parameter finds the row by the key it was read with. The order number, creation user
// and creation date are not rewritten by an update.
const char* const kModify =
    "UPDATE /*PRG# 3362*/ KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET ID_ESPECIE_GADO = :\"Código\",\n"
    "  QUANTIDADE = :\"Quantidade\", PESO_MEDIO = :\"Média de Peso\", VALOR_ARROBA = :\"Valor Arroba\",\n"
    "  OBSERVACAO = :OBSERVACAO, FORMA_PAGAMENTO = :FORMA_PAGAMENTO, VALOR_PAUTA = :\"Valor Pauta\",\n"
    "  ID_RACA = :ID_RACA, SITUACAO = :SITUACAO, ALIQUOTA_COMISSAO = :ALIQUOTA_COMISSAO,\n"
    "  JUSTIFICATIVA = :JUSTIFICATIVA\n"
    " WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO";

const char* const kDelete =
    "DELETE /*PRG# 3362*/ FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO\n"
    " WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO";

// Reads a field as trimmed text, so a value of blanks counts as empty in the checks.
QString texto(const Dataset& t, const char* campo) {
    return QString::fromStdString(t.FieldByName(campo).AsString()).trimmed();
}

int inteiro(const Value& v) { return v.isNull() ? 0 : static_cast<int>(v.toInt()); }

// Being noreturn, it lets callers use a value right after the test that refuses its absence, as
// situacaoDoPreco does with the negotiated price.
[[noreturn]] void recusa(const Recusa& r) {
    if (r.erro)
        korva::ui::error(r.mensagem);
    else
        korva::ui::warning(r.mensagem);
    throw korva::Abort();
}

}  // namespace

ItensOrdem::ItensOrdem(SessaoOrdemCompra& sessao, QObject* parent) : QObject(parent), Sessao(sessao) {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    i.setObjectName(QStringLiteral("Q_Item_Ordem_Compra_Gado"));
    i.SetDatabaseName("Data_Base");
    // Post leaves a change in the cache; the three statements below reach the database when the
    // updates are applied.
    i.SetCachedUpdates(true);
    i.SQL().setText(kSelect);
    i.UpdateObject().InsertSQL().setText(kInsert);
    i.UpdateObject().ModifySQL().setText(kModify);
    i.UpdateObject().DeleteSQL().setText(kDelete);
    i.AfterOpen = [](Dataset& t) {
        t.FieldByName("Média de Peso").SetDisplayFormat(QStringLiteral("##,###,##0.0000"));
        t.FieldByName("Valor Arroba").SetDisplayFormat(QStringLiteral("##,###,##0.0000"));
        t.FieldByName("Valor Pauta").SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        t.FieldByName("ALIQUOTA_COMISSAO").SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
    i.AfterInsert = [this](Dataset&) { AfterInsert(); };
    i.BeforePost = [this](Dataset&) { BeforePost(); };
    i.BeforeDelete = [this](Dataset&) { BeforeDelete(); };
}

Value ItensOrdem::ordem() const { return Sessao.MainTable->FieldByName("Número Ordem Compra").Value(); }
Value ItensOrdem::empresa() const { return Sessao.MainTable->FieldByName("Empresa").Value(); }

// Closed first so that Open runs the query again with the order number MainTable has now, instead
// of keeping the rows of an earlier order.
void ItensOrdem::Abre() {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    i.Close();
    i.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(ordem());
    i.Open();
}

// Merges two parameter tables: VALIDAR_ESPECIE_NEGOCIADA_OC comes from PARAMETROS, the rest from
// PARAMETRO_ORDEM_COMPRA_GADO. Null flags become 0, and a missing row in the second table leaves
// the defaults of ParametrosItens. The purchase unit 'A' is returned as '@'.
ParametrosItens ItensOrdem::Parametros() const {
    auto& c = Q_Item_Ordem_Compra_Gado.Database();
    ParametrosItens p;
    auto q = c.query(
        "SELECT /*PRG# 3362*/ VALIDAR_COTA_OC, INFORMAR_PRECO_TABELA_OC, CONTROLE_DESCONTO, "
        "COTA_ABATE_DATA_DIGITACAO, VALIDAR_COTA_METODO, DECODE(UNIDADE_COMPRA, 'A', '@', UNIDADE_COMPRA) "
        "UNIDADE_COMPRA FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", empresa()}});
    if (q.next()) {
        p.validarCotaOc = inteiro(q.value(0));
        p.informarPrecoTabelaOc = inteiro(q.value(1));
        p.controleDesconto = inteiro(q.value(2));
        p.cotaAbateDataDigitacao = inteiro(q.value(3));
        p.validarCotaMetodo = q.value(4).toQString().trimmed();
        p.unidadeCompra = q.value(5).toQString();
    }
    p.validarEspecieNegociadaOc =
        inteiro(c.queryValue("SELECT /*PRG# 3362*/ VALIDAR_ESPECIE_NEGOCIADA_OC FROM KORVA_PEC.PARAMETROS WHERE "
                             "CODIGO_EMPRESA = :CODIGO_EMPRESA",
                             {{"CODIGO_EMPRESA", empresa()}}));
    return p;
}

bool ItensOrdem::habilitaBotaoInclui() const {
    return HabilitaBotaoIncluiNaBase(Q_Item_Ordem_Compra_Gado.Database(),
                                     Sessao.MainTable->FieldByName("Situação").Value().toQString(), empresa());
}

// True means the caller may go on; on false the warning has already been shown. The check applies
// only when the company's parameter is 1.
bool ItensOrdem::validarLoteEncerradoComNegociacaoOC() const {
    if (Parametros().validarEspecieNegociadaOc != 1) return true;
    // max(1) returns one row even when no lot matches. Without a closed lot it is null, which
    // inteiro turns into 0, and the method returns true; with one or more closed lots it is 1. A
    // lot counts as closed when both the closing date and the closing user are filled.
    const Value encerrado = Q_Item_Ordem_Compra_Gado.Database().queryValue(
        " SELECT max(1) encerrado   from korva_pec.lote_abate l  where l.id_ordem_compra_gado = "
        ":id_ordem_compra_gado    and l.data_encerramento is not null    and l.usuario_encerramento is not null",
        {{"id_ordem_compra_gado", ordem()}});
    if (inteiro(encerrado) != 1) return true;
    korva::ui::warning(QStringLiteral("Atenção!! O Lote já foi encerrado."), QStringLiteral("Atenção"));
    return false;
}

// Empty when the order has no negotiated price for the species. The three values are passed in the
// order table price, margin, negotiated price, the same order as the query's columns.
std::optional<PrecoNegociado> ItensOrdem::NegociacaoEspecie(int especie) const {
    auto q = Q_Item_Ordem_Compra_Gado.Database().query(
        "SELECT /*PRG# 3362*/ N.VALOR_TABELA, PI.VALOR_MARGEM_NEGOCIACAO, N.VALOR_NEGOCIADO\n"
        "  FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N\n"
        "  JOIN KORVA_PEC.PRECO_ORIGINACAO_ITEM PI ON PI.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM\n"
        " WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND PI.ID_ESPECIE_GADO = :ID_ESPECIE_GADO",
        {{"ID_ORDEM_COMPRA_GADO", ordem()}, {"ID_ESPECIE_GADO", especie}});
    if (!q.next()) return std::nullopt;
    return PrecoNegociado{q.value(0).toMoney(), q.value(1).toMoney(), q.value(2).toMoney()};
}

bool ItensOrdem::TemPrecosNegociados() const {
    return !Q_Item_Ordem_Compra_Gado.Database()
                .queryValue(
                    "SELECT /*PRG# 3362*/ 1 FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC WHERE "
                    "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
                    {{"ID_ORDEM_COMPRA_GADO", ordem()}})
                .isNull();
}

TotaisOrdem ItensOrdem::CalculaTotais() {
    // The qualified name is needed: a plain CalculaTotais would find this method and call itself.
    const TotaisOrdem t = purchase::CalculaTotais(*Sessao.MainTable);
    auto& c = Q_Item_Ordem_Compra_Gado.Database();
    // The instalments are recalculated from the fresh total, so the totals must come first. An
    // order for which no payment condition is read gets its totals and nothing more.
    if (auto o = LeOrdemDaCondicao(c, ordem().toInt())) {
        o->valorTotal = t.valorTotal.toDouble();
        AtualizaParcelas(c, *o);
    }
    return t;
}

// Gives the items the commission rate of the order's present adviser. assessorAnterior belongs to
// the caller and remembers the last adviser handled, so calling again with the same adviser
// changes nothing.
void ItensOrdem::AtualizaComissaoItens(int& assessorAnterior) {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    const Dataset& o = *Sessao.MainTable;
    auto& c = i.Database();
    // Refreshed before the early returns, so comissao matches the current adviser even when no
    // item is touched.
    comissao = ComissaoEspecie(c, texto(o, "Código Assessor"));
    // An order in state FE that modifies another one (ID_MODIFICA_OC above 0) skips the two
    // conditions below. Other orders need the include button to be enabled and
    // VALIDAR_ESPECIE_NEGOCIADA_OC to be 0.
    const bool modificacao = o.FieldByName("Situação").Value().toQString() == QLatin1String("FE") &&
                             o.FieldByName("ID_MODIFICA_OC").Value().toDouble() > 0;
    if (!modificacao && !(habilitaBotaoInclui() && Parametros().validarEspecieNegociadaOc == 0)) return;
    const int assessor = static_cast<int>(o.FieldByName("Código Assessor").Value().toDouble());
    // With the items closed or empty it leaves before assessorAnterior is updated, so a later call
    // for the same adviser still does the work.
    if (assessor == assessorAnterior || !i.Active() || i.IsEmpty()) return;
    assessorAnterior = assessor;
    for (i.First(); !i.Eof(); i.Next()) {
        i.Edit();
        try {
            const int especie = static_cast<int>(i.FieldByName("Código").Value().toInt());
            // An adviser whose type does not use the species commission gets a rate of zero, which
            // replaces the one stored before.
            i.FieldByName("ALIQUOTA_COMISSAO")
                .SetValue(comissao.utiliza == 1 ? aliquotaComissaoEspecie(c, comissao.idEspecieComissao, especie)
                                                : Money());
            // Post fires BeforePost, so the item passes through all the item checks again, and a
            // refusal there ends up in the catch below.
            i.Post();
        } catch (...) {
            // The item stays as stored; the items before it keep their new rate.
            if (i.State() == DatasetState::Edit) i.Cancel();
            throw;
        }
        // Applied item by item, so a failure at the third item leaves the first two already sent
        // to the database.
        i.ApplyUpdates();
        i.CommitUpdates();
    }
}

// Writes the results into the order's row and leaves it in edit; posting is up to the caller.
TotaisPesoVivo AtualizaPesoVivo(Dataset& o) {
    if (o.State() != DatasetState::Edit && o.State() != DatasetState::Insert) o.Edit();
    std::vector<Money> pesagens;
    // One weight per carcass, the sum of its two weighings. With 120 and 118.5 it gives 238.5;
    // with the second one null it gives 120.
    auto q = o.Database().query(
        "SELECT /*PRG# 3362*/ C.PESO1 + NVL(C.PESO2, 0) FROM KORVA_PEC.CARCACA_PESAGEM C\n"
        "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
        " WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
        {{"ID_ORDEM_COMPRA_GADO", o.FieldByName("Número Ordem Compra").Value()}});
    while (q.next()) pesagens.push_back(q.value(0).toMoney());
    // PESO_LIQUIDO_BALANCAO is both an input here and one of the fields overwritten below, so it
    // has to be read before the writes.
    const TotaisPesoVivo t =
        CalculaTotaisPesoVivo(o.FieldByName("PESO_ORIGEM").AsMoney(), o.FieldByName("RENDIMENTO_NEGOCIADO").AsMoney(),
                              o.FieldByName("PESO_LIQUIDO_BALANCAO").AsMoney(), pesagens);
    o.FieldByName("RENDIMENTO_REAL").SetValue(t.rendimentoReal);
    o.FieldByName("PESO_LIQUIDO_BALANCAO").SetValue(t.pesoLiquidoBalancao);
    o.FieldByName("QUEBRA_PESO_VIAGEM_CB").SetValue(t.quebraPesoViagemCb);
    o.FieldByName("QUEBRA_SOBRA_CB").SetValue(t.quebraSobraCb);
    return t;
}

// The key is drawn when the row is created, not when it is saved, so BeforePost can already use
// it; a cancelled row leaves its number unused. The status starts at "O" and stays so when no
// price rule applies.
void ItensOrdem::AfterInsert() {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    i.FieldByName("ID_ITEM_ORDEM_COMPRA_GADO")
        .SetValue(static_cast<long long>(korva::frame::ProximoSequencial("KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO")));
    i.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(ordem());
    i.FieldByName("FORMA_PAGAMENTO").SetValue("VI");
    i.FieldByName("USUARIO_CRIACAO").SetValue(korva::frame::UsuarioBanco());
    i.FieldByName("DATA_CRIACAO").SetValue(korva::frame::DataHoraServidor());
    i.FieldByName("SITUACAO").SetValue("O");
}

// Picks the price rule by validarCotaOc. Value 1 compares with the day's quota and a possible
// release. Value 2 compares with the order's price table when informarPrecoTabelaOc is 0, or with
// the price negotiated for the order otherwise. Any other value sets no result, and SITUACAO keeps
// what it had.
void ItensOrdem::situacaoDoPreco(const ParametrosItens& p, int especie) {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    const Dataset& o = *Sessao.MainTable;
    auto& c = i.Database();
    const Money preco = i.FieldByName("Valor Arroba").AsMoney();
    std::optional<ResultadoPreco> r;
    if (p.validarCotaOc == 1) {
        // The quota is looked up by the entry date or by the slaughter date, as the company's
        // parameter says.
        const Value dia = o.FieldByName(p.cotaAbateDataDigitacao != 0 ? "Data" : "Data Abate").Value();
        // The time is dropped because both queries compare against TRUNC of their date column;
        // with 14:30 still attached, nothing would match. A null date matches no row either, so
        // neither quota nor release is found.
        const Value data = dia.isNull() ? Value() : Value(dia.toDateTime().date());
        const QString forma = texto(i, "FORMA_PAGAMENTO");
        std::optional<Cota> cota;
        // Sorted by descending key and read once, so when a day has several quotas the one with
        // the highest key counts. The release query below works the same way.
        auto qc = c.query(
            "SELECT /*PRG# 3362*/ I.PRECO_AVISTA, I.PRECO_APRAZO FROM KORVA_PEC.COTA_COMPRA_GADO C, "
            "KORVA_PEC.ITEM_COTA_COMPRA_GADO I WHERE I.ID_COTA_COMPRA_GADO = C.ID_COTA_COMPRA_GADO AND "
            "C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.UF = :UF AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND "
            "TRUNC(C.DATA) = :DATA_EMISSAO ORDER BY C.ID_COTA_COMPRA_GADO DESC",
            {{"CODIGO_EMPRESA", empresa()},
             {"UF", o.FieldByName("UF").Value()},
             {"ID_ESPECIE_GADO", especie},
             {"DATA_EMISSAO", data}});
        if (qc.next()) cota = Cota{qc.value(0).toMoney(), qc.value(1).toMoney()};
        std::optional<Liberacao> liberacao;
        // A release must match the order, species, payment form and date, so changing the item's
        // payment form can lose it.
        auto ql = c.query(
            "SELECT /*PRG# 3362*/ FORMA_PAGAMENTO, VALOR_ARROBA_LIBERADO FROM KORVA_PEC.LIBERACAO_COTA WHERE "
            "CODIGO_EMPRESA = :CODIGO_EMPRESA AND ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND ID_ESPECIE_GADO = "
            ":ID_ESPECIE_GADO AND FORMA_PAGAMENTO = :FORMA_PAGAMENTO AND TRUNC(DATA_VENCIMENTO) = :DATA_VENCIMENTO "
            "ORDER BY ID_LIBERACAO_COTA DESC",
            {{"CODIGO_EMPRESA", empresa()},
             {"ID_ORDEM_COMPRA_GADO", ordem()},
             {"ID_ESPECIE_GADO", especie},
             {"FORMA_PAGAMENTO", forma},
             {"DATA_VENCIMENTO", data}});
        if (ql.next()) liberacao = Liberacao{ql.value(0).toQString(), ql.value(1).toMoney()};
        r = SituacaoPorCota(p.validarCotaMetodo, forma, preco, cota, liberacao);
        if (!r->aceito) recusa({r->mensagem});
    } else if (p.validarCotaOc == 2 && p.informarPrecoTabelaOc == 0) {
        const Value tabela = o.FieldByName("ID_PRECO_ORIGINACAO").Value();
        auto q = c.query(
            "SELECT /*PRG# 3362*/ PI.VALOR_BASE, PI.VALOR_MARGEM_NEGOCIACAO FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM PI "
            "WHERE PI.ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO AND PI.ID_ESPECIE_GADO = :ID_ESPECIE_GADO",
            {{"ID_PRECO_ORIGINACAO", tabela}, {"ID_ESPECIE_GADO", especie}});
        // A species missing from the price table is refused, with a message naming both the
        // species and the table.
        if (!q.next()) {
            const QString descricao = c.queryValue(
                                           "SELECT /*PRG# 3362*/ DESCRICAO FROM KORVA_PEC.PRECO_ORIGINACAO WHERE "
                                           "ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO",
                                           {{"ID_PRECO_ORIGINACAO", tabela}})
                                          .toQString();
            recusa({QStringLiteral("Atenção! Espécie ") + QString::number(especie) + "-" + texto(i, "Espécie do Gado") +
                    QStringLiteral(" não localizada na Tabela de Preço Originação ") + tabela.toQString() + " - " +
                    descricao});
        }
        r = SituacaoPorFaixa(q.value(0).toMoney(), q.value(1).toMoney(), preco);
    } else if (p.validarCotaOc == 2) {
        const auto n = NegociacaoEspecie(especie);
        // recusa does not return, so n holds a value on the next line.
        if (!n) recusa({QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\"")});
        r = SituacaoPorFaixa(n->tabela, n->margem, preco);
    }
    if (r) i.FieldByName("SITUACAO").SetValue(r->situacao);
    // DESCRICAO_SITUACAO is computed by the select, so the row in memory would keep its old text
    // until reopened. It is set here to follow the new status; for validarCotaOc 2 the text comes
    // from the price result.
    if (p.validarCotaOc != 2) {
        const QString s = texto(i, "SITUACAO");
        i.FieldByName("DESCRICAO_SITUACAO")
            .SetValue(s == "O"   ? QStringLiteral("Ok")
                      : s == "L" ? QStringLiteral("Liberado")
                                 : QStringLiteral("Ag. Liberação"));
    } else if (r) {
        i.FieldByName("DESCRICAO_SITUACAO").SetValue(r->descricao);
    }
}

// The order of steps matters. The typed fields are checked first, then breed, base value and price
// status are filled in, then the final check runs, and the discount tables change last. Any
// refusal throws and skips the steps after it.
void ItensOrdem::BeforePost() {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    const Dataset& o = *Sessao.MainTable;
    auto& c = i.Database();
    const bool inserindo = i.State() == DatasetState::Insert;
    comissao = ComissaoEspecie(c, texto(o, "Código Assessor"));

    ItemEmEdicao item;
    item.inserindo = inserindo;
    item.codigoRaca = texto(i, "CODIGO_RACA");
    item.especie = texto(i, "Código");
    item.quantidade = texto(i, "Quantidade");
    item.pesoMedio = texto(i, "Média de Peso");
    item.valorArroba = texto(i, "Valor Arroba");
    // Only an existing row has an earlier species; it is compared at the end to see whether the
    // discount tables must move.
    if (!inserindo) {
        const Value antes = i.FieldByName("Código").OldValue();
        if (!antes.isNull()) item.especieAnterior = static_cast<int>(antes.toInt());
    }
    item.idItem = i.FieldByName("ID_ITEM_ORDEM_COMPRA_GADO").Value().toInt();
    item.justificativa = texto(i, "JUSTIFICATIVA");
    // The justification is not demanded while vLiberandoFaturamento is set, even if
    // exigeJustificativa is on.
    item.exigeJustificativa = exigeJustificativa && !vLiberandoFaturamento;
    const ConsultasItem consultas = ConsultasItemNaBase(c, ordem().toInt(), static_cast<int>(empresa().toInt()));
    if (auto r = VerificaCamposItem(item, consultas)) recusa(*r);
    const int especie = item.especie.toInt();

    // The checks work with the breed's code, but the table stores its id, so the id is looked up
    // from the code here.
    i.FieldByName("ID_RACA").SetValue(
        korva::frame::BuscaValor("korva_pec.raca", "id_raca", "codigo_raca", {}, Value(item.codigoRaca)));
    auto pauta = c.query(
        "SELECT /*PRG# 3362*/ VALOR FROM KORVA_PEC.PAUTA_COMPRA_GADO WHERE UF = :UF AND ID_ESPECIE_GADO = "
        ":ID_ESPECIE_GADO",
        {{"UF", o.FieldByName("UF").Value()}, {"ID_ESPECIE_GADO", especie}});
    // Without a base value for the state and species, the item keeps the one it already has.
    if (pauta.next()) i.FieldByName("Valor Pauta").SetValue(pauta.value(0));

    const ParametrosItens p = Parametros();
    situacaoDoPreco(p, especie);
    // The item was copied before the price status was set, so this check sees the values as
    // entered together with the same queries.
    if (auto r = VerificaFinalItem(item, consultas)) recusa(*r);
    // Fills a missing rate only. A rate already there stays, including 0, so the one set by
    // AtualizaComissaoItens is kept.
    if (comissao.utiliza == 1 && i.FieldByName("ALIQUOTA_COMISSAO").IsNull())
        i.FieldByName("ALIQUOTA_COMISSAO").SetValue(aliquotaComissaoEspecie(c, comissao.idEspecieComissao, especie));

    // The discount tables follow the species once every check has passed, so
    // a refused item leaves the order's tables as they were.
    if (p.controleDesconto == 1) {
        const double e = empresa().toDouble(), id = ordem().toDouble();
        if (inserindo) {
            tabelasDescontoItem().Inclui(e, especie, id);
        } else if (item.especieAnterior && *item.especieAnterior != especie) {
            // Changing species 3 to 5 removes the tables of 3 for this item and then adds those of
            // 5. If the species stays 3, neither call is made.
            tabelasDescontoItem().Exclui(e, *item.especieAnterior, id, static_cast<double>(item.idItem));
            tabelasDescontoItem().Inclui(e, especie, id);
        }
    }
}

// Does nothing unless the company controls discounts (controleDesconto of 1), the same condition
// under which BeforePost added the tables.
void ItensOrdem::BeforeDelete() {
    Dataset& i = Q_Item_Ordem_Compra_Gado;
    if (Parametros().controleDesconto != 1) return;
    // The species as stored (a row not stored yet has only its current one).
    const korva::db::Field& especie = i.FieldByName("Código");
    // If an item stored with species 3 was changed to 5 and is then deleted, the tables of 3 are
    // the ones removed.
    const Value antes = especie.OldValue().isNull() ? especie.Value() : especie.OldValue();
    tabelasDescontoItem().Exclui(empresa().toDouble(), antes.toDouble(), ordem().toDouble(),
                                 i.FieldByName("ID_ITEM_ORDEM_COMPRA_GADO").Value().toDouble());
}

}  // namespace korva::purchase
