#include "hostdb/PacoteTituloPagar.h"

#include <span>
#include <vector>

#include "core/Money.h"
#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Connection;
using db::Routines;
using db::Value;
using Args = std::span<const Value>;

// Dates reach SQL functions as day serials.
db::DateTime comoData(const Value& v) {
    return v.type() == db::ValueType::DateTime ? v.dateTimeValue() : db::DateTime::fromSerial(v.toDouble());
}

// The index's value on the day (time ignored); the national currency is worth
// 1 on a day without a row; Null for any other index without one.
Value valorIndice(CallContext& ctx, Args a) {
    if (a[0].isNull() || a[1].isNull()) return {};
    Connection& c = ctx.connection();
    Value v =
        c.queryValue("SELECT VALOR FROM KORVA_FIN.COTACAO_INDICE WHERE CODIGO_INDICE = :INDICE AND DATA = TRUNC(:DIA)",
                     {{"INDICE", a[0].toInt()}, {"DIA", a[1]}});
    if (!v.isNull()) return v;
    const Value nacional = c.queryValue("SELECT MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA");
    if (!nacional.isNull() && nacional.toInt() == a[0].toInt()) return 1;
    return {};
}

// Amount settled on the title up to the day: gross payments less reversals,
// plus the net values of the invoices that paid it. The third argument (the
// index) is accepted and not converted: payments are kept in the title's own
// currency.
korva::Money liquidado(Connection& c, const Value& chave, const Value& dia) {
    const Value v = c.queryValue(
        "SELECT NVL(SUM(DECODE(NVL(ESTORNO, 0), 0, VALOR_BRUTO, -VALOR_BRUTO)), 0) FROM KORVA_FIN.PAGAMENTO_TITULO "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE AND (:DIA IS NULL OR TRUNC(DATA_PAGAMENTO) <= TRUNC(:DIA))",
        {{"CHAVE", chave}, {"DIA", dia}});
    const Value fatura = c.queryValue(
        "SELECT NVL(SUM(VALOR_LIQUIDO), 0) FROM KORVA_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE "
        "AND (:DIA IS NULL OR TRUNC(DATA) <= TRUNC(:DIA))",
        {{"CHAVE", chave}, {"DIA", dia}});
    return v.toMoney() + fatura.toMoney();
}

// Everything settled on the title, whatever the day.
Value valorPago(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return liquidado(ctx.connection(), a[0], Value());
}

// The supplier's situation as purchasing sees it: 'B' while it is blocked,
// else its stored situation.
Value situacaoFornecedor(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return ctx.connection().queryValue(
        "SELECT DECODE(NVL(BLOQUEADO, 0), 0, SITUACAO, 'B') FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F",
        {{"F", a[0]}});
}

// The ledger account number a commitment books to for the company and cost
// object: the row for that object, else the company's row without object,
// else the commitment itself when it is an account number (unified chart);
// Null when none applies.
Value procuraContaEmpenho(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    Connection& c = ctx.connection();
    Value conta = c.queryValue(
        "SELECT MIN(CONTA) FROM KORVA_GER.EMPENHO_CONTA_CONTABIL WHERE CODIGO_EMPENHO = :E AND CODIGO_EMPRESA = :EMP "
        "AND CODIGO_OBJETO_CUSTO = :O",
        {{"E", a[0]}, {"EMP", a[1]}, {"O", a[2]}});
    if (!conta.isNull()) return conta;
    conta = c.queryValue(
        "SELECT MIN(CONTA) FROM KORVA_GER.EMPENHO_CONTA_CONTABIL WHERE CODIGO_EMPENHO = :E AND CODIGO_EMPRESA = :EMP "
        "AND CODIGO_OBJETO_CUSTO IS NULL",
        {{"E", a[0]}, {"EMP", a[1]}});
    if (!conta.isNull()) return conta;
    return c.queryValue("SELECT MIN(CONTA) FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = :E", {{"E", a[0]}});
}

// What is still to be received of a receivable title on the day: value less
// what was received (the day is not kept for receipts here).
Value valorAbertoReceber(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return ctx.connection().queryValue(
        "SELECT NVL(VALOR, 0) - NVL(VALOR_PAGO, 0) FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T",
        {{"T", a[0]}});
}

Value valorLiquidado(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return liquidado(ctx.connection(), a[0], a[1]);
}

struct Titulo {
    bool existe = false;
    bool liquidado = false;
    korva::Money valor, abatimento, multa, mora, juros, taxa;
    Value vencimento;
};

Titulo leTitulo(Connection& c, const Value& chave) {
    Titulo t;
    auto cur = c.query(
        "SELECT DATA_BAIXA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, VALOR_JUROS, TAXA_BOLETO, DATA_VENCIMENTO "
        "FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE",
        {{"CHAVE", chave}});
    if (!cur.next()) return t;
    t.existe = true;
    t.liquidado = !cur.value(0).isNull();
    t.valor = cur.value(1).toMoney();
    t.abatimento = cur.value(2).toMoney();
    t.multa = cur.value(3).toMoney();
    t.mora = cur.value(4).toMoney();
    t.juros = cur.value(5).toMoney();
    t.taxa = cur.value(6).toMoney();
    t.vencimento = cur.value(7);
    return t;
}

// Face value less rebate and what was settled up to the day; 0 for a settled
// title and never below 0.
Value valorAberto(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    const Titulo t = leTitulo(ctx.connection(), a[0]);
    if (!t.existe) return {};
    if (t.liquidado) return korva::Money();
    const korva::Money aberto = t.valor - t.abatimento - liquidado(ctx.connection(), a[0], a[1]);
    return aberto < korva::Money() ? korva::Money() : aberto;
}

// The open value plus, after the due date, the fine and the daily interest
// for each day late, plus fixed interest and the slip fee; 0 once settled.
Value valorAtualizado(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    const Titulo t = leTitulo(ctx.connection(), a[0]);
    if (!t.existe) return {};
    if (t.liquidado) return korva::Money();
    korva::Money v = valorAberto(ctx, a).toMoney() + t.juros + t.taxa;
    if (!a[1].isNull() && !t.vencimento.isNull()) {
        const auto dia = comoData(a[1]).date();
        const auto venc = comoData(t.vencimento).date();
        if (dia > venc) {
            const auto dias = static_cast<long long>((dia.serial() - venc.serial()) + 0.5);
            v = v + t.multa + t.mora * dias;
        }
    }
    return v;
}

// Species code, number and creditor's name of the stored title; Null when the
// title is not stored yet.
Value descricaoTitulo(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return ctx.connection().queryValue(
        "SELECT E.CODIGO_ESPECIE || ' ' || T.NUMERO_TITULO || ' - ' || NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) "
        "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_FIN.ESPECIE_TITULO E "
        "ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
        "LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
        "WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
        {{"CHAVE", a[0]}});
}

// 1 when some ledger account has this one as its parent, else 0.
Value possuiFilhos(CallContext& ctx, Args a) {
    if (a[0].isNull()) return 0;
    return ctx.connection()
                       .queryValue("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_PAI = :C",
                                   {{"C", a[0]}})
                       .toInt() > 0
               ? 1
               : 0;
}

// Writes `total` over rows (commitment, object, share) as cost rows of the
// title: each share of the total rounded to cents, the remainder on the last.
struct Parte {
    Value empenho, objeto;
    korva::Money peso;
};
void gravaPartes(Connection& c, const Value& titulo, const std::vector<Parte>& partes, korva::Money total) {
    korva::Money soma;
    for (const auto& p : partes) soma += p.peso;
    if (partes.empty() || soma <= korva::Money()) return;
    c.execute("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T", {{"T", titulo}});
    korva::Money usado;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const korva::Money v =
            i + 1 == partes.size() ? total - usado : partes[i].peso.mul(total).div(soma).roundHalfAway(2);
        usado += v;
        c.execute(
            "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :T, "
            ":E, :O, :V)",
            {{"T", titulo}, {"E", partes[i].empenho}, {"O", partes[i].objeto}, {"V", v}});
    }
}

korva::Money valorTitulo(Connection& c, const Value& titulo) {
    return c
        .queryValue("SELECT NVL(VALOR, 0) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                    {{"T", titulo}})
        .toMoney();
}

// The note's distribution is not kept here: the title's own rows are spread
// again over its current value (nothing when it has none). No commit.
Value geraCustoTituloPagar(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    std::vector<Parte> partes;
    auto cur = c.query(
        "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE "
        "SEQUENCIAL_TITULO_PAGAR = :T ORDER BY ID_CUSTO_TITULO_PAGAR",
        {{"T", a[1]}});
    while (cur.next()) partes.push_back({cur.value(0), cur.value(1), cur.value(2).toMoney()});
    gravaPartes(c, a[1], partes, valorTitulo(c, a[1]));
    return {};
}

// The table's items (percentages) as the title's cost rows, replacing them. No commit.
Value incluirCustoTituloPagar(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    std::vector<Parte> partes;
    auto cur = c.query(
        "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KORVA_GER.TABELA_RATEIO_ITEM "
        "WHERE ID_TABELA_RATEIO = :R ORDER BY CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO",
        {{"R", a[0]}});
    while (cur.next()) partes.push_back({cur.value(0), cur.value(1), cur.value(2).toMoney()});
    gravaPartes(c, a[1], partes, valorTitulo(c, a[1]));
    return {};
}

}  // namespace

void registerTituloPagarPackage() {
    Routines::registerFunction("KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", possuiFilhos, 1, 1);
    Routines::registerProcedure("KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR", geraCustoTituloPagar, 3, 3);
    Routines::registerProcedure("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR", incluirCustoTituloPagar,
                                2, 2);
    Routines::registerFunction("KORVA_FIN.VALOR_INDICE", valorIndice, 2, 2);
    Routines::registerFunction("KORVA_FIN.DESCRICAO_TITULO", descricaoTitulo, 1, 1);
    Routines::registerFunction("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO", valorLiquidado, 2, 3);
    Routines::registerFunction("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", valorAberto, 2, 2);
    Routines::registerFunction("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO", valorAtualizado, 2, 2);
    Routines::registerFunction("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO", valorPago, 1, 2);
    Routines::registerFunction("KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", valorAbertoReceber, 2, 2);
    Routines::registerFunction("KORVA_MAT.SITUACAO_FORNECEDOR", situacaoFornecedor, 1, 1);
    Routines::registerFunction("KORVA_FIN.PROCURA_CONTA_EMPENHO", procuraContaEmpenho, 3, 3);
}

}  // namespace korva::hostdb
