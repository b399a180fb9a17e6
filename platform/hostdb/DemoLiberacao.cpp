/*
 * Sets up one company with a working-day calendar, price indices, discounts and a supply contract,
 * then prepares the price rows of closed lots. The order of steps matters: the discount table must
 * be filled before orders can take rows from it, and the contract order must be copied before its
 * lot, contract links and hedge use can point to it. That order is a copy of an existing one, so
 * without a model the contract and hedge part is left out. The price rows come last, after the new
 * order's lot has gone through closing.
 */
#include "hostdb/DemoLiberacao.h"

#include <string>
#include <vector>

#include "db/Connection.h"
#include "hostdb/DemoLotes.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Value;

namespace {

// The calendar, discounts, contract and hedge go to this company; the price row update at the end
// is not limited to it.
constexpr int kEmpresaContrato = 2;

// Company 2's calendar: weekdays that are not holidays, from well before the
// oldest order to well after the newest.
void calendario(Connection& c, const DateTime& hoje) {
    // Both ends are included, so this writes 901 rows, one per day, with non-working days stored
    // as 0 instead of left out.
    for (int d = -500; d <= 400; ++d) {
        // The time of day is dropped first, because the holiday query compares this value with
        // TRUNC(DATA) for equality.
        const DateTime dia = hoje.date().addDays(d);
        const bool feriado =
            c.queryValue("SELECT COUNT(*) FROM KORVA_FIN.FERIADO WHERE TRUNC(DATA) = :D", {{"D", dia}}).toInt() > 0;
        // Days 1 to 5 are the weekdays. A holiday on day 3 gets 0, as does any day 6 or 7.
        c.execute("INSERT INTO KORVA.CALENDARIO_DIA_UTIL (CODIGO_EMPRESA, DATA, DIA_UTIL) VALUES (:E, :D, :U)",
                  {{"E", kEmpresaContrato}, {"D", dia}, {"U", dia.dayOfWeek() <= 5 && !feriado ? 1 : 0}});
    }
}

// Two market indices with a value for every business day of the last months.
void indicadores(Connection& c, const DateTime& hoje) {
    // These inserts name no columns, so the values depend on the table's column order and count.
    c.execute("INSERT INTO KORVA_PEC.REGIAO_COMPRA_MATERIA_PRIMA VALUES (1, 'Centro-Oeste')");
    c.execute("INSERT INTO KORVA_PEC.REGIAO_COMPRA_MATERIA_PRIMA VALUES (2, 'Norte')");
    c.execute("INSERT INTO KORVA_PEC.INDICE_PRECO_MP VALUES (1, 'Indicador do Boi Gordo MS')");
    c.execute("INSERT INTO KORVA_PEC.INDICE_PRECO_MP VALUES (2, 'Indicador do Boi Gordo PA')");
    for (int d = -150; d <= 0; ++d) {
        const DateTime dia = hoje.date().addDays(d);
        if (dia.dayOfWeek() > 5) continue;
        // In C++ the remainder of a negative number is negative or zero, so the divisor is added
        // and the remainder taken again. For d = -3 the first price uses (-3 + 7) % 7 = 4, giving
        // 305 + 4 * 1.5 = 311, and its female price uses (-3 + 5) % 5 = 2, giving 290. Prices thus
        // vary from day to day but are the same for the same offset.
        const struct {
            int indice, regiao;
            const char* uf;
            double macho, femea;
        } valores[] = {{1, 1, "MS", 305.0 + (d % 7 + 7) % 7 * 1.5, 288.0 + (d % 5 + 5) % 5},
                       {2, 2, "PA", 292.0 + (d % 4 + 4) % 4 * 2.0, 276.5 + (d % 3 + 3) % 3}};
        for (const auto& v : valores)
            c.execute(
                "INSERT INTO KORVA_PEC.INDICE_PRECO_MP_MOVIMENTO (ID_INDICE_PRECO_MP_MOVIMENTO, ID_INDICE_PRECO_MP, "
                "DATA, ID_REGIAO_COMPRA_MATERIA_PRIMA, UF, VALOR_MACHO, VALOR_FEMEA) VALUES "
                "(KORVA_PEC.SQ_INDICE_PRECO_MP_MOVIMENTO.NEXTVAL, :I, :D, :R, :U, :M, :F)",
                {{"I", v.indice}, {"D", dia}, {"R", v.regiao}, {"U", v.uf}, {"M", v.macho}, {"F", v.femea}});
    }
}

// The company's discount table: every weight class by typification and quality.
void tabelaDesconto(Connection& c) {
    // The three tables are joined without a condition, so each class gets one row for each pair of
    // typification and quality found among ids 1 and 2. The two parts add up: 0 for 1 and 1, 1.5
    // for quality 2 alone, 0.5 for typification 2 alone, 2.0 for both. ROWNUM supplies the keys
    // from 1 up, so those keys must still be free.
    c.execute(
        "INSERT INTO KORVA_PEC.TABELA_DESCONTO (ID_TABELA_DESCONTO, CODIGO_EMPRESA, ID_CLASSIFICACAO_PESAGEM, "
        "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PERCENTUAL_DESCONTO) SELECT ROWNUM, :E, "
        "C.ID_CLASSIFICACAO_PESAGEM, "
        "T.ID_TIPIFICACAO_GADO, Q.ID_QUALIDADE_CARCACA, CASE WHEN Q.ID_QUALIDADE_CARCACA = 1 THEN 0 ELSE 1.5 END + "
        "CASE WHEN T.ID_TIPIFICACAO_GADO = 1 THEN 0 ELSE 0.5 END FROM KORVA_PEC.CLASSIFICACAO_PESAGEM C, "
        "KORVA_PEC.TIPIFICACAO_GADO T, KORVA_PEC.QUALIDADE_CARCACA Q WHERE T.ID_TIPIFICACAO_GADO IN (1, 2) AND "
        "Q.ID_QUALIDADE_CARCACA IN (1, 2)",
        {{"E", kEmpresaContrato}});
}

// Copies the rows of `tabela` whose `chave` is `valor`, with some columns
// replaced: by a value, or by the next value of a sequence (a text naming one).
void copiaLinhas(Connection& c, const char* tabela, const char* chave, const Value& valor,
                 const std::vector<std::pair<std::string, Value>>& trocas) {
    // Table and key names are joined into the SQL text and must come from constants in the code;
    // only `valor` is bound.
    db::Cursor cur =
        c.query(std::string("SELECT * FROM ") + tabela + " WHERE " + chave + " = :V ORDER BY 1", {{"V", valor}});
    // All rows are held in memory before the first insert, since the copies go into the same table
    // that is being read.
    std::vector<std::vector<std::pair<std::string, Value>>> linhas;
    while (cur.next()) {
        std::vector<std::pair<std::string, Value>> linha;
        for (int i = 0; i < cur.columnCount(); ++i) linha.emplace_back(cur.columnName(i), cur.value(i));
        linhas.push_back(std::move(linha));
    }
    cur.close();
    for (auto& linha : linhas) {
        std::string colunas, valores;
        db::Params p;
        for (auto& [nome, v] : linha) {
            // Names must match the cursor's column names exactly. A replacement whose column is
            // not in the table is passed over without an error.
            for (const auto& [troca, novo] : trocas)
                if (troca == nome) {
                    // Any text containing "SQ_" is taken as a sequence name, so such a text cannot
                    // be stored as a plain value. The sequence is asked once per row, giving each
                    // copy its own key, while a plain value is the same in all copies.
                    v = novo.type() == db::ValueType::Text && novo.toText().find("SQ_") != std::string::npos
                            ? c.queryValue("SELECT " + novo.toText() + ".NEXTVAL FROM DUAL")
                            : novo;
                }
            // The column name also serves as the bind name: columns ID and DATA give "ID, DATA"
            // and ":ID, :DATA".
            colunas += (colunas.empty() ? "" : ", ") + nome;
            valores += (valores.empty() ? ":" : ", :") + nome;
            p.set(nome, v);
        }
        c.execute(std::string("INSERT INTO ") + tabela + " (" + colunas + ") VALUES (" + valores + ")", p);
    }
}

// The company's parameters, calendar, indices, discount table and the contract order.
void contratoEDescontos(Connection& c, const DateTime& hoje) {
    // This only changes an existing parameter row; if the company has none, neither switch is set.
    c.execute(
        "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_CONTRATO_MP = 1, CONTROLE_DESCONTO = 1 WHERE "
        "CODIGO_EMPRESA = :E",
        {{"E", kEmpresaContrato}});
    calendario(c, hoje);
    indicadores(c, hoje);
    tabelaDesconto(c);

    // Every order of the company holds the discount rows of its items' species.
    db::Cursor itens = c.query(
        "SELECT DISTINCT I.ID_ORDEM_COMPRA_GADO, I.ID_ESPECIE_GADO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I, "
        "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = "
        ":E ORDER BY 1, 2",
        {{"E", kEmpresaContrato}});
    // DISTINCT gives one pair per order and species, so two items of the same species do not
    // insert the same discount rows twice. The pairs are read out before the inserts begin.
    std::vector<std::pair<Value, Value>> pares;
    while (itens.next()) pares.emplace_back(itens.value(0), itens.value(1));
    itens.close();
    for (const auto& [ordem, especie] : pares)
        c.execute(
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO, "
            "ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO) SELECT "
            "KORVA_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, T.ID_TABELA_DESCONTO, :O, T.PERCENTUAL_DESCONTO, "
            "SYSDATE, 'ANA' FROM KORVA_PEC.TABELA_DESCONTO T, KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE "
            "C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM AND T.CODIGO_EMPRESA = :E AND C.ID_ESPECIE_GADO "
            "= :S",
            {{"O", ordem}, {"E", kEmpresaContrato}, {"S", especie}});

    // The contract order: a copy of the company's first order, received three
    // days ago on carcass weight, its lot weighed and closed.
    const Value modelo =
        c.queryValue("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :E",
                     {{"E", kEmpresaContrato}});
    // MIN gives null when the company has no order. The calendar, indices and discount table stay
    // in place, and the caller still updates the price rows.
    if (modelo.isNull()) return;
    // The number is drawn once here because the header, items, payments, lot and links must all
    // share it.
    const Value ordem = c.queryValue("SELECT KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL FROM DUAL");
    const DateTime abate = hoje.date().addDays(-3);
    // Slaughter is at day -3, which puts shipping at day -4 and purchase at day -13. The null
    // replacement clears ID_MODIFICA_OC in the copy instead of carrying over the model's value.
    copiaLinhas(c, "KORVA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", modelo,
                {{"ID_ORDEM_COMPRA_GADO", ordem},
                 {"SITUACAO", "RE"},
                 {"DATA_ABATE", abate},
                 {"DATA_EMBARQUE", abate.addDays(-1)},
                 {"DATA_COMPRA", abate.addDays(-10)},
                 {"PESO_MORTO", 1},
                 {"ID_CONTRATO_MP", 1},
                 {"ID_MODIFICA_OC", Value()}});
    // The order number is a plain value and so the same for all items, while the item key is drawn
    // anew for each.
    copiaLinhas(
        c, "KORVA_PEC.ITEM_ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", modelo,
        {{"ID_ORDEM_COMPRA_GADO", ordem}, {"ID_ITEM_ORDEM_COMPRA_GADO", "KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO"}});
    // The key is given under two spellings; whichever one the table has is replaced, and the other
    // has no effect.
    copiaLinhas(c, "KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA", "ID_ORDEM_COMPRA_GADO", modelo,
                {{"ID_ORDEM_COMPRA_GADO", ordem},
                 {"ID_FORMA_PAGAMENTO_ORDEM_COMPRA", "KORVA_PEC.SQ_FORMA_PAGAMENTO_ORDEM_COMPRA"},
                 {"ID_FORMA_PAGAMEN_ORDEM_COMPRA", "KORVA_PEC.SQ_FORMA_PAGAMENTO_COMPRA"},
                 {"DATA", abate}});
    const std::int64_t lote = loteRecebido(c, ordem, 1, 90);
    c.execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", lote}});
    // The contract uses the fixed key 1, which the order and the link rows repeat. Its term runs a
    // year either side of `hoje` and so covers the slaughter date.
    c.execute(
        "INSERT INTO KORVA_PEC.CONTRATO_MP (ID_CONTRATO_MP, CODIGO_EMPRESA, DESCRICAO, SITUACAO_APROVACAO, "
        "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL, DIAS_MEDIA_INDICADORES, AJUSTE_PRECO_MACHO_APRAZO, "
        "TP_AJUSTE_PRECO_MACHO_APRAZO, ACRESCIMO_PERCENTUAL_FUNRURAL) VALUES (1, :E, 'Contrato de fornecimento "
        "anual', 'A', :INI, :FIM, 5, 2.5, 'V', 1.5)",
        {{"E", kEmpresaContrato}, {"INI", hoje.date().addDays(-365)}, {"FIM", hoje.date().addDays(365)}});
    // Links contract 1 to indices 1 and 2, the ones filled in by indicadores.
    c.execute("INSERT INTO KORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP VALUES (1, 1)");
    c.execute("INSERT INTO KORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP VALUES (1, 2)");
    // The property is read from the contract order itself, so the contract covers the ranch that
    // the order buys from.
    c.execute(
        "INSERT INTO KORVA_PEC.CONTRATO_MP_PROPRIEDADES (ID_CONTRATO_MP, ID_PROPRIEDADE_RURAL) SELECT 1, "
        "ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_CONTRATO_MP = 1, PESO_MORTO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    // The new order did not exist when the pairs were gathered, so it gets its rows here. Unlike
    // the loop above, this takes the company's whole table whatever the species, and NOT EXISTS
    // keeps out rows the order already has.
    c.execute(
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO, "
        "ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO) SELECT "
        "KORVA_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, T.ID_TABELA_DESCONTO, :O, T.PERCENTUAL_DESCONTO, SYSDATE, "
        "'ANA' FROM KORVA_PEC.TABELA_DESCONTO T WHERE T.CODIGO_EMPRESA = :E AND NOT EXISTS (SELECT 1 FROM "
        "KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO X WHERE X.ID_ORDEM_COMPRA_GADO = :O AND X.ID_TABELA_DESCONTO = "
        "T.ID_TABELA_DESCONTO)",
        {{"O", ordem}, {"E", kEmpresaContrato}});

    // Hedges of the rancher's supplier: one partly taken by the contract order.
    const Value entidade =
        c.queryValue("SELECT ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                     {{"O", ordem}});
    Value fornecedor = c.queryValue("SELECT MIN(CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :I",
                                    {{"I", entidade}});
    if (fornecedor.isNull()) {
        // The demo's ranchers are suppliers under their entity's number.
        fornecedor = entidade;
        // The code inserted is the entity's number, the same value just put in `fornecedor`, so
        // the hedge below points to this supplier.
        c.execute(
            "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, ID_ENTIDADE) SELECT "
            "ID_ENTIDADE, NOME, 'F', ID_ENTIDADE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :I",
            {{"I", entidade}});
    }
    c.execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE (ID_CONTRATO_HEDGE, CODIGO_EMPRESA, CODIGO_HEDGE, SITUACAO_HEDGE, "
        "CODIGO_FORNECEDOR) VALUES (1, :E, 'HDG-2026-01', 'L', :F)",
        {{"E", kEmpresaContrato}, {"F", fornecedor}});
    // The quantity of a hedge is weight per contract times contracts: 100 * 2 = 200 for the first,
    // 50 * 1 = 50 for the second.
    const struct {
        int id;
        double arrobas;
        int contratos;
        double negociado, liberado;
        int dias;
        const char* observacao;
    } hedges[] = {{1, 100, 2, 315.0, 318.5, -40, "Trava de outubro"},
                  {2, 50, 1, 309.0, 311.2, -25, "Trava complementar"}};
    for (const auto& h : hedges)
        c.execute(
            "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO (ID_CONTRATO_HEDGE_NEGOCIADO, ID_CONTRATO_HEDGE, "
            "PESO_ARROBA_POR_CONTRATO, QUANTIDADE_CONTRATOS, VALOR_ARROBA, VALOR_ARROBA_LIBERADO, DATA_TRAVA, "
            "OBSERVACAO) VALUES (:I, 1, :P, :Q, :V, :L, :D, :O)",
            {{"I", h.id},
             {"P", h.arrobas},
             {"Q", h.contratos},
             {"V", h.negociado},
             {"L", h.liberado},
             {"D", hoje.date().addDays(h.dias)},
             {"O", h.observacao}});
    // Takes 20 of the second hedge's 50, leaving 30 open; the first stays unused.
    c.execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC (ID_CONTRATO_HEDGE_NEGOCIADO_OC, "
        "ID_CONTRATO_HEDGE_NEGOCIADO, "
        "ID_ORDEM_COMPRA_GADO, PESO_UTILIZADO) VALUES (KORVA_PEC.SQ_CONTRATO_HEDGE_NEGOCIADO_OC.NEXTVAL, 2, :O, 20)",
        {{"O", ordem}});
}

}  // namespace

void fillDemoLiberacao(Connection& c, const DateTime& hoje) {
    // Runs before the update so that the lot it creates is already there. The update then reaches
    // closed lots of all companies, and NVL keeps a discount that is already set, turning only
    // null into 0.
    contratoEDescontos(c, hoje);
    // Price rows of closed lots carry their note and tax species and no discount yet,
    // so a closed lot can be released for invoicing.
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE_PRECO P SET ESPECIE_PAUTA = (SELECT C.ID_ESPECIE_GADO FROM "
        "KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM), "
        "ID_ESPECIE_GADO_NOTA = (SELECT C.ID_ESPECIE_GADO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE "
        "C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM), DESCONTO = NVL(DESCONTO, 0) WHERE "
        "P.ID_LOTE_ABATE IN (SELECT ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE WHERE DATA_ENCERRAMENTO IS NOT NULL)");
}

}  // namespace korva::hostdb
