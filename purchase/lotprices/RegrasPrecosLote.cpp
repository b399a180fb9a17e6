/*
 * Reads, writes and judges the price rows of a slaughter lot: it holds the list's SQL, loads the
 * settings behind it, and decides which columns may be typed and which price changes need a
 * release or a reason. The database readers fill plain structs, and the rule functions work on
 * those structs alone, so they can be called without a connection. LeOrdemPrecos can supply the
 * company and production line that LeParametrosPrecos takes, and both results feed ResumoDoLote,
 * which gathers rows and bonuses and leaves the arithmetic to CalculaResumoLote. Nothing is cached
 * here, so a struct read earlier does not follow later changes in its table.
 */
#include "purchase/lotprices/RegrasPrecosLote.h"

#include <vector>

#include "db/Connection.h"

namespace korva::purchase {

using db::Connection;
using db::Value;

namespace {

// A null column reads as zero here and in the helpers below. The totals rely on this, because a
// SUM over no rows is null.
double num(const Value& v) { return v.isNull() ? 0 : v.toDouble(); }
Money dinheiro(const Value& v) { return v.isNull() ? Money() : v.toMoney(); }
// Narrows to int, which suits flags and small codes. Row ids are read with toInt directly so that
// they keep their full width.
int inteiro(const Value& v) { return v.isNull() ? 0 : static_cast<int>(v.toInt()); }
QString texto(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }
// An empty key is bound as NULL, and in SQL an equality test against NULL matches no row.
Value opcional(const std::optional<qint64>& v) { return v ? Value(static_cast<long long>(*v)) : Value(); }

// The lot's settlements still standing.
const char* kAcertosDoLote =
    " FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = "
    "P.ID_LOTE_ABATE AND A.CANCELADO = 0";

// Returns a scalar subquery that only works inside a statement where P is the price row. It sums
// the credited tax of one type over the invoices of the lot's settlements that are not cancelled.
// Invoices of type 'C' are left out, while a null type becomes 'X' and is kept; without that NVL
// the comparison would drop it. The outer NVL turns "no invoices" into 0.
std::string imposto(int tipo) {
    return "NVL((SELECT SUM(TE.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA TE, KORVA_PEC.ACERTO_NOTA_FISCAL "
           "AN, KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL WHERE TE.SEQUENCIAL_NOTA_ENTRADA = "
           "AN.SEQUENCIAL_NOTA_ENTRADA AND "
           "AN.ID_ACERTO = A.ID_ACERTO AND AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND "
           "A.CANCELADO = 0 AND NVL(AN.TIPO_NOTA, 'X') <> 'C' AND TE.CODIGO_TIPO_TRIBUTACAO = 1 AND "
           "TE.CODIGO_TIPO_IMPOSTO = " +
           std::to_string(tipo) + "), 0)";
}

// Builds the unit shown beside an amount: null when the amount is null or zero, the currency
// symbol when its type is 'V', and '%' for other types, a null type included. An amount of 5 with
// type 'P' gives '%', and an amount of 0 gives null whatever its type. The text needs the aliases
// P and O in the statement around it.
std::string unidadeQuantia(const char* quantia, const char* tipo) {
    return std::string("CASE WHEN NVL(P.") + quantia + ", 0) = 0 THEN NULL WHEN P." + tipo +
           " = 'V' THEN KORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE) ELSE '%' END";
}

}  // namespace

// The order is joined by its parameter and not through the lot, so an unknown order id yields no
// rows at all, while the LEFT JOINs keep rows whose lookups are missing. A live-weight order
// (PESO_MORTO 0) admits both 'V' and 'M' rows and other orders only 'M', so asking for 'V' on a
// dead-weight order returns nothing. Expenses, funrural and taxes are computed per lot and repeat
// on each row, so they must not be added up over the list. QUANTIDADE_TOTAL counts just the rows
// that pass the WHERE.
std::string SqlLoteAbatePreco() {
    return std::string(
               "SELECT /*PRG# 3362*/ P.ID_LOTE_ABATE_PRECO, P.ID_LOTE_ABATE, P.ID_CLASSIFICACAO_PESAGEM, "
               "P.VALOR_DESCONTO_FUNRURAL, P.PERCENTUAL_APROVEITAMENTO, P.DESCONTO_PESO, P.ID_TIPIFICACAO_GADO, "
               "P.QUANTIDADE, P.PESO, P.PESO_LIQUIDO, P.VALOR_UNITARIO, P.VALOR_UNITARIO_ORIGINAL, "
               "P.ID_ESPECIE_GADO_NOTA, P.ESPECIE_PAUTA, P.ID_QUALIDADE_CARCACA, P.ID_LOTE_ABATE_PRECO_CONDENACAO, "
               "P.JUSTIFICATIVA_ALTERACAO_VALOR, P.SITUACAO_APROVACAO, P.TIPO_BONUS, P.VALOR_BONUS, "
               "P.VALOR_BONUS_DESCONTO, P.TIPO_VALOR, P.ACRESCIMO_HABILITACAO, P.TP_ACRESCIMO_HABILITACAO,\n"
               "       I.CODIGO FAIXA_IDADE, I.DESCRICAO DESC_IDADE, C.DESCRICAO CLASSIFICACAO, C.ID_ESPECIE_GADO, "
               "E.DESCRICAO \"ESPECIE PESAGEM\", SUBSTR(T.DESCRICAO, 1, 3) TIPIFICACAO, T.DESCRICAO "
               "TIPIFICACAO_NORMAL,\n"
               "       DECODE(C.TIPO_DESCONTO, 'P', '%', SUBSTR(KORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE), 1, "
               "5)) UNIDADE_DESCONTO,\n"
               "       DECODE(C.TIPO_DESCONTO, 'P', C.PERCENTUAL_DESCONTO, "
               "KORVA_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE(C.ID_CLASSIFICACAO_PESAGEM, "
               "O.CODIGO_INDICE)) DESCONTO_CLASSIFICACAO,\n"
               "       DECODE(P.TIPO_PESO, 'V', 0, NVL(T.DESCONTO, 0)) DESCONTO, NVL(P.DESCONTO, 0) \"DESCONTO "
               "EFETUADO\",\n"
               "       SUM(P.QUANTIDADE) OVER () QUANTIDADE_TOTAL, NVL(P.QUANTIDADE_ACERTO, P.QUANTIDADE) "
               "QUANTIDADE_ACERTO,\n"
               "       EN.DESCRICAO ESPECIE_NOTA, EP.DESCRICAO DESC_ESPECIE_PAUTA,\n"
               "       NVL((SELECT SUM(A.VALOR_DESPESAS)") +
           kAcertosDoLote +
           "), 0) DESPESAS, :ADIANTAMENTO VALOR_ADIANTAMENTO,\n"
           "       NVL((SELECT SUM(A.VALOR_FUNRURAL)" +
           kAcertosDoLote +
           " AND O.FUNRURAL_LIVRE = 0), 0) FUNRURAL,\n"
           "       Q.DESCRICAO, DECODE(NVL(P.RASTREADO, 0), 0, 'N', 'S') RASTREADO, " +
           imposto(5) + " VALOR_IRRF, " + imposto(11) +
           " VALOR_CSLL,\n"
           "       DECODE(P.TIPO_PESO, 'M', 'Morto', 'Vivo') TIPO_PESO, DECODE(P.TIPO_BONUS, 'P', '%', "
           "KORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE)) UNIDADE_BONUS, O.ID_CONTRATO_MP,\n"
           "       " +
           unidadeQuantia("VALOR_BONUS_DESCONTO", "TIPO_VALOR") + " UNIDADE_BONUS_DESCONTO, " +
           unidadeQuantia("ACRESCIMO_HABILITACAO", "TP_ACRESCIMO_HABILITACAO") +
           " UNIDADE_ACRESCIMO_HABILITACAO,\n"
           "       LA.DESCRICAO LINHA_ABATE, D.SIGLA HABILITACAO, "
           "KORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA) UNIDADE_COMPRA\n"
           "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
           "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
           "  LEFT JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE\n"
           "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM\n"
           "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
           "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO\n"
           "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA\n"
           "  LEFT JOIN KORVA_PEC.ESPECIE_GADO EN ON EN.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA\n"
           "  LEFT JOIN KORVA_PEC.ESPECIE_GADO EP ON EP.ID_ESPECIE_GADO = P.ESPECIE_PAUTA\n"
           "  LEFT JOIN KORVA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = P.ID_LINHA_ABATE\n"
           "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = P.ID_DESTINO_ABATE\n"
           " WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE AND P.TIPO_PESO = :TIPO_PESO\n"
           "   AND (P.TIPO_PESO = DECODE(O.PESO_MORTO, 0, 'V', 'M') OR (NVL(O.PESO_MORTO, 1) = 0 AND P.TIPO_PESO = "
           "'M'))\n"
           "   AND P.QUANTIDADE > 0\n"
           " ORDER BY P.TIPO_PESO, E.DESCRICAO, P.ID_LOTE_ABATE_PRECO";
}

// Bind names follow the field names of SqlLoteAbatePreco, which is why one of them is quoted and
// contains a space. That query replaces a null QUANTIDADE_ACERTO by QUANTIDADE, so a row of 12
// heads with no settled count reads as 12 and, bound back unchanged, is stored as 12. The discount
// goes from null to 0 in the same way.
std::string SqlAtualizaLoteAbatePreco() {
    return "UPDATE /*PRG# 3362*/ KORVA_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = :QUANTIDADE, DESCONTO = :\"DESCONTO "
           "EFETUADO\", PESO_LIQUIDO = :PESO_LIQUIDO, ID_ESPECIE_GADO_NOTA = :ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA = "
           ":ESPECIE_PAUTA, VALOR_UNITARIO = :VALOR_UNITARIO, QUANTIDADE_ACERTO = :QUANTIDADE_ACERTO, PESO = :PESO, "
           "VALOR_DESCONTO_FUNRURAL = NVL(:VALOR_DESCONTO_FUNRURAL, 0), PERCENTUAL_APROVEITAMENTO = "
           ":PERCENTUAL_APROVEITAMENTO, ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO = "
           ":ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA, VALOR_UNITARIO_ORIGINAL = "
           ":VALOR_UNITARIO_ORIGINAL, JUSTIFICATIVA_ALTERACAO_VALOR = :JUSTIFICATIVA_ALTERACAO_VALOR WHERE "
           "ID_LOTE_ABATE_PRECO = :OLD_ID_LOTE_ABATE_PRECO";
}

// A company without a row in one of the tables keeps the struct's defaults for that group of
// settings.
ParametrosPrecos LeParametrosPrecos(Connection& c, qint64 empresa, qint64 linhaProducao) {
    ParametrosPrecos p;
    const db::Params e{{"E", static_cast<long long>(empresa)}};
    db::Cursor compra = c.query(
        "SELECT DECODE(UNIDADE_COMPRA, 'A', '@', UNIDADE_COMPRA), NVL(CONTROLE_DESCONTO, 0), NVL(VALIDAR_COTA_OC, 0), "
        "NVL(UTILIZA_LIBERACAO_PRECO, 0), NVL(UTILIZA_CONTRATO_MP, 0), VALIDAR_COTA_METODO, "
        "NVL(SEGMENTAR_ACERTO_VIVO_DESTINO, 0), NVL(PROGRAMA_BONUS, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO "
        "WHERE CODIGO_EMPRESA = :E",
        e);
    // Values are read by position, so a column added to the SELECT must go at the end or the
    // indexes below shift.
    if (compra.next()) {
        // The DECODE makes 'A' and '@' the same unit. A row with a null unit gives false here,
        // whereas a company with no row keeps the default of true.
        p.porArroba = texto(compra.value(0)) == QLatin1String("@");
        p.controleDesconto = inteiro(compra.value(1));
        p.validarCotaOc = inteiro(compra.value(2));
        p.utilizaLiberacaoPreco = inteiro(compra.value(3));
        p.utilizaContratoMp = inteiro(compra.value(4));
        p.validarCotaMetodo = texto(compra.value(5));
        p.segmentarAcertoVivoDestino = inteiro(compra.value(6));
        p.programaBonus = inteiro(compra.value(7));
    }
    compra.close();
    db::Cursor pec = c.query(
        "SELECT NVL(DIGITA_FUNRURAL_ORDEM_COMPRA, 0), NVL(UTILIZA_MOTIVO_RECLASSIFICACAO, 0), NVL(IMPRIME_INSS, 0) "
        "FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E",
        e);
    if (pec.next()) {
        p.digitaFunruralOrdemCompra = inteiro(pec.value(0));
        p.utilizaMotivoReclassificacao = inteiro(pec.value(1));
        p.imprimeInss = inteiro(pec.value(2));
    }
    pec.close();
    p.pesagemItemRecebimento =
        inteiro(c.queryValue("SELECT NVL(PESAGEM_ITEM_RECEBIMENTO, 0) FROM KORVA_PCP.LINHA_PRODUCAO WHERE "
                             "ID_LINHA_PRODUCAO = :L",
                             {{"L", static_cast<long long>(linhaProducao)}}));
    return p;
}

// MAX returns one row even when no employee matches; its null becomes 0 and the answer is false.
// When several employees share a user name apart from case, the highest flag decides.
bool UsuarioAlteraPrecosLote(Connection& c, const QString& usuario) {
    return inteiro(c.queryValue("SELECT MAX(NVL(PERMITE_ALTERAR_PRECOS_LOTE, 0)) FROM KORVA_RH.FUNCIONARIO WHERE "
                                "UPPER(USERNAME) = UPPER(:U)",
                                {{"U", Value(usuario)}})) == 1;
}

OrdemPrecos LeOrdemPrecos(Connection& c, qint64 ordem) {
    OrdemPrecos o;
    o.id = ordem;
    db::Cursor cur = c.query(
        "SELECT CODIGO_EMPRESA, ID_LINHA_PRODUCAO, NVL(PESO_MORTO, 1), NVL(FUNRURAL_LIVRE, 0), NVL(ID_CONTRATO_MP, 0), "
        "NVL(PARTICIPA_PROGRAMA_BONUS, 0), VALOR_BASE_MACHO, PERCENTUAL_ACRESCIMO_FUNRURAL, AJUSTE_MACHO_PRAZO, "
        "TIPO_AJUSTE_MACHO_PRAZO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", static_cast<long long>(ordem)}});
    // For an order that is not found the result still carries the requested id, with company 0 and
    // pesoMorto 1. The id alone therefore does not prove that the order exists.
    if (!cur.next()) return o;
    o.empresa = cur.value(0).isNull() ? 0 : cur.value(0).toInt();
    o.linhaProducao = cur.value(1).isNull() ? 0 : cur.value(1).toInt();
    o.pesoMorto = inteiro(cur.value(2));
    o.funruralLivre = inteiro(cur.value(3));
    // No null test is needed, since the NVL in the query already gives 0 for an order without a
    // contract.
    o.idContratoMp = cur.value(4).toInt();
    o.participaProgramaBonus = inteiro(cur.value(5));
    // BaseContrato is filled by position, so these four values must stay in the order of its
    // members.
    o.base = {dinheiro(cur.value(6)), dinheiro(cur.value(7)), dinheiro(cur.value(8)), texto(cur.value(9))};
    return o;
}

bool AgruparPorIdade(Connection& c, qint64 empresa) {
    const Value v = c.queryValue(
        "SELECT ACERTO_POR_IDADE_ANIMAL FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO "
        "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", static_cast<long long>(empresa)}});
    // Only an exact 1 turns the grouping on; null and other numbers leave it off.
    return !v.isNull() && v.toInt() == 1;
}

// Only the presence of a date counts. It is not compared with today, so a date in the future
// already marks the lot as released.
bool LoteLiberadoFaturamento(Connection& c, qint64 lote) {
    return !c.queryValue(
                 "SELECT NVL(DATA_LIBERACAO_FAT, DATA_LIBERACAO_FAT_WF) FROM KORVA_PEC.LOTE_ABATE WHERE "
                 "ID_LOTE_ABATE = :L",
                 {{"L", static_cast<long long>(lote)}})
                .isNull();
}

// Rows without gross weight are left out together with their heads: rows of 10 heads weighing 2500
// and 5 heads with no weight total 10 heads and 2500. A pesoMorto of 0 selects the 'V' rows, any
// other value the 'M' rows.
TotaisGravados TotalLoteAbatePreco(Connection& c, qint64 lote, int pesoMorto) {
    TotaisGravados t;
    db::Cursor cur = c.query(
        "SELECT /*PRG# 3362*/ SUM(NVL(QUANTIDADE_ACERTO, QUANTIDADE)), SUM(PESO), SUM(QUANTIDADE) FROM "
        "KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L AND NVL(PESO, 0) <> 0 AND TIPO_PESO = :T",
        {{"L", static_cast<long long>(lote)}, {"T", pesoMorto == 0 ? "V" : "M"}});
    // The aggregate query yields a row even for an empty lot, with null sums that num turns into
    // zeros.
    if (cur.next()) t = {num(cur.value(0)), num(cur.value(1)), num(cur.value(2))};
    return t;
}

// A row that lacks any of its four optional keys finds no weighings, because the missing key is
// bound as NULL. The result is then empty and not zero.
std::optional<Money> PesoBalancaCarcacas(Connection& c, const ChaveLinhaPreco& k, qint64 quantidade) {
    if (quantidade <= 0) return std::nullopt;
    db::Cursor cur = c.query(
        "SELECT /*PRG# 3362*/ NVL(PESO1, 0) + NVL(PESO2, 0) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L "
        "AND ID_CLASSIFICACAO_PESAGEM = :C AND ID_TIPIFICACAO_GADO = :T AND ID_ESPECIE_GADO = :E AND "
        "ID_QUALIDADE_CARCACA = :Q ORDER BY ID_CARCACA_PESAGEM DESC",
        {{"L", static_cast<long long>(k.lote)},
         {"C", opcional(k.classificacao)},
         {"T", opcional(k.tipificacao)},
         {"E", opcional(k.especie)},
         {"Q", opcional(k.qualidade)}});
    std::optional<Money> soma;
    // With weighings of 130, 128 and 125 from newest to oldest and quantidade 2, the sum is 258.
    // If fewer weighings match than asked for, those found are summed and the caller gets no sign
    // of the shortfall. The optional is set by the first match, so a weighing of zero gives 0 and
    // stays distinct from "none matched".
    for (qint64 n = 0; n < quantidade && cur.next(); ++n) soma = soma.value_or(Money()) + dinheiro(cur.value(0));
    return soma;
}

// These names must equal the field names of SqlLoteAbatePreco, including the two aliases that
// contain a space. Renaming an alias there means changing it here and in the update's binds.
const char* CampoDaColuna(ColunaPreco c) {
    switch (c) {
        case ColunaPreco::Especie:
            return "ESPECIE PESAGEM";
        case ColunaPreco::Classificacao:
            return "CLASSIFICACAO";
        case ColunaPreco::DescontoClassificacao:
            return "DESCONTO_CLASSIFICACAO";
        case ColunaPreco::Tipificacao:
            return "TIPIFICACAO";
        case ColunaPreco::DescontoTipificacao:
            // This is the discount that comes from the classification type (T.DESCONTO, 0 on 'V'
            // rows). The discount stored on the price row travels as "DESCONTO EFETUADO".
            return "DESCONTO";
        case ColunaPreco::Qualidade:
            // The query selects the carcass quality's description without an alias, so it keeps
            // this general name.
            return "DESCRICAO";
        case ColunaPreco::Quantidade:
            return "QUANTIDADE";
        case ColunaPreco::Peso:
            return "PESO";
        case ColunaPreco::Rastreado:
            return "RASTREADO";
        case ColunaPreco::EspeciePauta:
            return "ESPECIE_PAUTA";
        case ColunaPreco::EspecieNota:
            return "ID_ESPECIE_GADO_NOTA";
        case ColunaPreco::QuantidadeAcerto:
            return "QUANTIDADE_ACERTO";
        case ColunaPreco::DescontoEfetuado:
            return "DESCONTO EFETUADO";
        case ColunaPreco::PesoLiquido:
            return "PESO_LIQUIDO";
        case ColunaPreco::ValorUnitario:
            return "VALOR_UNITARIO";
        case ColunaPreco::Total:
            // The query has no such column; the total is one of the calculated fields.
            return "TOTAL";
        case ColunaPreco::Funrural:
            return "VALOR_DESCONTO_FUNRURAL";
        case ColunaPreco::DescontoPeso:
            return "DESCONTO_PESO";
    }
    // Reached only by a value outside the enumerators, since each of them has its case above.
    return "";
}

// The returned permiteAlterarPrecosLote stays false, so copying it into the window's flag clears
// the right found on entering the edit mode.
DireitosColunas DireitosForaDaEdicao() {
    DireitosColunas d;
    d.abertas.insert(ColunaPreco::EspeciePauta);
    return d;
}

// Starts with all columns closed and opens them one rule at a time, so a column not named here,
// such as Total or PesoLiquido, stays read-only. The segmentation step at the end takes columns
// away again and has to remain last.
DireitosColunas PlanoDireitosColunas(const SituacaoDireitos& s, const ParametrosPrecos& p) {
    using C = ColunaPreco;
    DireitosColunas d;
    // The flag passes through unchanged except when editing starts on a dead-weight order, where
    // it is worked out anew.
    d.permiteAlterarPrecosLote = s.permiteAlterarPrecosLote;
    const bool entrada = s.momento == MomentoDireitos::EntradaEdicao;
    const bool ordemViva = s.pesoMorto == 0;
    // Both tests are needed because a live-weight order can also list 'M' rows.
    const bool vivaDeOrdemViva = ordemViva && s.linhaViva;
    // A false condition adds nothing but does not close a column that an earlier call opened.
    auto abre = [&d](C c, bool sim = true) {
        if (sim) d.abertas.insert(c);
    };
    // A condemned carcass's row keeps what the condemnation set.
    const bool travaCondenacao = vivaDeOrdemViva && s.temCondenacao;
    abre(C::QuantidadeAcerto, !travaCondenacao);
    abre(C::Funrural);
    abre(C::DescontoEfetuado, p.controleDesconto == 0 && !travaCondenacao);
    // On entry the release date is ignored. On a row change in a released lot, a live-weight order
    // keeps the invoice species open on all its rows but the tax-reference species only on its 'V'
    // rows, and a dead-weight order closes both.
    if (entrada) {
        abre(C::EspeciePauta);
        abre(C::EspecieNota);
    } else {
        abre(C::EspeciePauta, !s.loteLiberado || (ordemViva && s.linhaViva));
        abre(C::EspecieNota, !s.loteLiberado || ordemViva);
    }
    // A quota lock closes the unit price in all four branches below, whatever the user's right.
    const bool travadoCota = p.precoTravadoPorCota();
    // For live-weight orders a validarCotaOc of 2 closes the price, except on entry for a user who
    // holds the price right.
    if (ordemViva) {
        if (entrada)
            abre(C::ValorUnitario,
                 !travadoCota && p.controleDesconto == 0 && (p.validarCotaOc != 2 || s.usuarioAlteraPrecos));
        else
            abre(C::ValorUnitario, !travadoCota && p.validarCotaOc != 2 && p.controleDesconto == 0);
    } else if (entrada) {
        // The user's right is consulted at this moment only; later row changes of a dead-weight
        // order rely on the flag. The caller must therefore keep the returned value and pass it in
        // the next SituacaoDireitos. With the right granted but controleDesconto 1 the flag
        // becomes false, and the price stays closed on the following rows too.
        d.permiteAlterarPrecosLote = s.usuarioAlteraPrecos && p.controleDesconto == 0;
        abre(C::ValorUnitario, d.permiteAlterarPrecosLote && !travadoCota);
    } else {
        abre(C::ValorUnitario, s.permiteAlterarPrecosLote && !travadoCota && p.validarCotaOc != 2);
    }
    if (vivaDeOrdemViva) {
        abre(C::Classificacao, !s.temCondenacao);
        abre(C::Tipificacao, !s.temCondenacao);
        abre(C::Qualidade, !s.temCondenacao);
        // With pesagemItemRecebimento set, the heads are open on entry but closed on a row change,
        // while the weight is closed at both moments. The weight does not depend on the
        // condemnation.
        abre(C::Quantidade, !s.temCondenacao && (entrada || p.pesagemItemRecebimento == 0));
        abre(C::Peso, p.pesagemItemRecebimento == 0);
    }
    // Runs after the openings above, because erasing first would let them reopen these three
    // columns.
    if (ordemViva && p.segmentarAcertoVivoDestino == 1) {
        d.abertas.erase(C::Tipificacao);
        d.abertas.erase(C::Quantidade);
        d.abertas.erase(C::Peso);
    }
    return d;
}

// With validarCotaOc 1, price releases in use, a calculated price of 300 and an adjusted one of
// 305, the answer is true unless a release exists. An adjusted price of 300 or less never asks for
// one.
bool ExigeLiberacaoPreco(const ParametrosPrecos& p, Money unitarioCalculado, Money valorUnitario,
                         bool temPrecoLiberado) {
    // Contracts in use are enough by themselves; the quota path needs validarCotaOc 1 plus either
    // price releases or method "F".
    const bool controla =
        (p.validarCotaOc == 1 && (p.utilizaLiberacaoPreco == 1 || p.validarCotaMetodo == QLatin1String("F"))) ||
        p.utilizaContratoMp > 0;
    return controla && unitarioCalculado < valorUnitario && !temPrecoLiberado;
}

// Increases and reductions both count, while storing the same value again asks nothing. A linked
// contract is enough whatever the weight type; without one, the order must be dead-weight and the
// company must use reclassification reasons.
bool ExigeJustificativa(const OrdemPrecos& o, const ParametrosPrecos& p, Money valorAnterior, Money valorNovo) {
    const bool pede = o.idContratoMp > 0 || (o.pesoMorto == 1 && p.utilizaMotivoReclassificacao == 1);
    return pede && valorAnterior != valorNovo;
}

ResumoLote ResumoDoLote(Connection& c, qint64 lote, const OrdemPrecos& o, const ParametrosPrecos& p,
                        int propriedadeHabilitadoUe, Money aliquotaFunrural) {
    const db::Params l{{"L", static_cast<long long>(lote)}, {"O", static_cast<long long>(o.id)}};
    std::vector<LinhaResumo> linhas;
    // Takes the order's weight type as TotalLoteAbatePreco does, but keeps rows without gross
    // weight, so the heads of the two results can differ.
    db::Cursor cur = c.query(
        "SELECT NVL(ID_ESPECIE_GADO_NOTA, 0), PESO_LIQUIDO, VALOR_UNITARIO, NVL(QUANTIDADE_ACERTO, QUANTIDADE) FROM "
        "KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L AND TIPO_PESO = :T",
        {{"L", static_cast<long long>(lote)}, {"T", o.pesoMorto == 0 ? "V" : "M"}});
    while (cur.next())
        linhas.push_back(
            {cur.value(0).toInt(), dinheiro(cur.value(1)), dinheiro(cur.value(2)), dinheiro(cur.value(3))});
    cur.close();
    ParametrosResumo r;
    r.porArroba = p.porArroba;
    r.aliquotaFunrural = aliquotaFunrural;
    r.funruralLivre = o.funruralLivre;
    r.programaBonus = p.programaBonus;
    r.participaProgramaBonus = o.participaProgramaBonus;
    r.propriedadeHabilitadoUe = propriedadeHabilitadoUe;
    // Several bonus rows of the same owner add up, and an owner with none gives 0.
    r.percentualFidelidade = dinheiro(c.queryValue(
        "SELECT SUM(NVL(B.BONUS_FIDELIDADE, 0)) FROM KORVA_PEC.BONUS_PECUARISTA B, KORVA_PEC.ORDEM_COMPRA_GADO O WHERE "
        "B.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO AND O.ID_ORDEM_COMPRA_GADO = :O",
        l));
    // Each part has its own NVL because in Oracle adding a null makes the whole sum null. Parts of
    // 2, null and 1 count as 3 and are not lost.
    db::Cursor bonus = c.query(
        "SELECT SUM(NVL(BONUS_UE, 0)), SUM(NVL(BONUS_PESO, 0) + NVL(BONUS_ACABAMENTO, 0) + NVL(BONUS_IDADE, 0)) FROM "
        "KORVA_PEC.BONUS_PECUARISTA_LOTE WHERE ID_LOTE_ABATE = :L",
        l);
    if (bonus.next()) {
        r.percentualUe = dinheiro(bonus.value(0));
        r.percentualQualidade = dinheiro(bonus.value(1));
    }
    bonus.close();
    // A settlement of several lots shares its funrural among them.
    if (p.imprimeInss == 1)
        r.funruralAcertos = dinheiro(c.queryValue(
            "SELECT SUM(NVL(A.VALOR_FUNRURAL, 0) / (SELECT COUNT(*) FROM KORVA_PEC.ACERTO_LOTE X WHERE X.ID_ACERTO = "
            "A.ID_ACERTO)) FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL, KORVA_PEC.ORDEM_COMPRA_GADO OC WHERE "
            "AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = :L AND A.CANCELADO = 0 AND OC.ID_ORDEM_COMPRA_GADO = "
            "A.ID_ORDEM_COMPRA_GADO AND NVL(OC.FUNRURAL_LIVRE, 0) = 0",
            l));
    // The settlements' funrural is filled in only when imprimeInss is 1; otherwise the field keeps
    // its initial value. A settlement of 900 covering three lots brings 300 to this one.
    return CalculaResumoLote(linhas, r);
}

// The portable format reads "Ctrl+Shift+F12" the same way under any locale. A text with two
// combinations, such as "F5, F6", gives an empty shortcut.
QKeySequence AtalhoVisualizarTudo(const QString& texto) {
    const QKeySequence k = QKeySequence::fromString(texto.trimmed(), QKeySequence::PortableText);
    // One key combination, and a real key in it (a modifier alone names nothing).
    if (k.count() != 1 || k[0].key() == Qt::Key_unknown || k[0].key() == 0) return {};
    const Qt::Key tecla = k[0].key();
    // A lone modifier arrives as a key of its own, so it has to be turned down by name.
    if (tecla == Qt::Key_Control || tecla == Qt::Key_Shift || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta) return {};
    return k;
}

}  // namespace korva::purchase
