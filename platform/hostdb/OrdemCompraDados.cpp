/*
 * Guards purchase orders against deletion, supplies two of their stored procedures and seeds demo
 * orders around a given day. registerOrderRoutines makes the procedures callable by their
 * KORVA_PEC names; they share the order's ID_MODIFICA_OC, which the first sets and the second
 * follows. ensureOrderKeys puts the refusal into SQLite triggers, so the database itself enforces
 * it. fillOrderDemoData first completes the master data its orders refer to, then writes each
 * order header before its item, payment term and approval history, because these take the header's
 * id from the sequence.
 */
#include "hostdb/OrdemCompraDados.h"

#include <span>
#include <string>

#include "db/Connection.h"
#include "db/EngineAccess.h"
#include "db/Routines.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Params;
using db::Value;

namespace {

struct Filho {
    // Serves both as the trigger's name and as the constraint named in the ORA-02292 text. It must
    // differ between entries: CREATE TRIGGER IF NOT EXISTS would silently skip a second one of the
    // same name.
    const char* chave;
    // A KORVA_PEC table without its schema; it must have an ID_ORDEM_COMPRA_GADO column, which the
    // trigger looks up.
    const char* tabela;
};

// The order's dependants; a delete must remove them first (no cascade).
const Filho kFilhos[] = {{"FK_ITEM_ORDEM_COMPRA", "ITEM_ORDEM_COMPRA_GADO"},
                         {"FK_FORMA_PAGAMENTO_ORDEM", "FORMA_PAGAMENTO_ORDEM_COMPRA"},
                         {"FK_LOTE_ABATE_ORDEM", "LOTE_ABATE"},
                         {"FK_HISTORICO_APROVACAO_ORDEM", "HISTORICO_APROVACAO_COMPRA"}};

}  // namespace

// Declared ahead because registerOrderRoutines calls it before its definition.
void registerOrderProcedures();

void registerOrderRoutines() {
    registerOrderProcedures();
    // KORVA.DIAS_UTEIS (the company calendar) lives with the release packages.
    // KORVA_FIN.PKG_FINANCEIRO.DIA_UTIL (weekends and holidays) lives with the lot packages.
}

void registerOrderProcedures() {
    using Args = std::span<const Value>;
    // Reopening an approved order: a new modification row, named on the order.
    db::Routines::registerProcedure(
        "KORVA_PEC.PKG_ORDEM_COMPRA_GADO.GERA_LOG_MODIFICAO_OC",
        [](db::CallContext& ctx, Args a) -> Value {
            Connection& c = ctx.connection();
            // Fetched first because both statements need it: the new row is keyed by it and the
            // order then points to it.
            const Value id = c.queryValue("SELECT KORVA_PEC.SQ_MODIFICA_OC.NEXTVAL FROM DUAL");
            c.execute(
                "INSERT INTO KORVA_PEC.MODIFICA_OC (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO, DATA, USUARIO) VALUES "
                "(:M, :ID, SYSDATE, USER)",
                {{"M", id}, {"ID", a[0]}});
            // The order names only its latest modification, while earlier rows stay in
            // MODIFICA_OC. Reopened as modification 7 and later as 8, it ends up pointing to 8.
            c.execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = :M WHERE ID_ORDEM_COMPRA_GADO = :ID",
                      {{"M", id}, {"ID", a[0]}});
            return {};
        },
        1, 1);
    // Recording the modification's approval: counted on its row.
    db::Routines::registerProcedure(
        "KORVA_PEC.PKG_ORDEM_COMPRA_GADO.GERA_APROV_MODIFICACAO_OC",
        [](db::CallContext& ctx, Args a) -> Value {
            // The row is found through the order, so the count goes to the modification
            // GERA_LOG_MODIFICAO_OC set last. NVL turns a null count into 1 on the first approval.
            // While the order's ID_MODIFICA_OC is null the comparison matches nothing and no row
            // changes.
            ctx.connection().execute(
                "UPDATE KORVA_PEC.MODIFICA_OC SET VEZES_APROVADA = NVL(VEZES_APROVADA, 0) + 1 WHERE ID_MODIFICA_OC = "
                "(SELECT ID_MODIFICA_OC FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID)",
                {{"ID", a[0]}});
            return {};
        },
        1, 1);
}

// Creates one trigger per dependant table, so an order with only a lot is refused by
// FK_LOTE_ABATE_ORDEM alone. RAISE(ABORT) undoes the failing delete but leaves the surrounding
// transaction open. IF NOT EXISTS makes repeated calls harmless, but it also means that a changed
// trigger text does not reach a database that already has a trigger of that name.
void ensureOrderKeys(Connection& owner) {
    for (const auto& f : kFilhos) {
        // The layer reads "ORA-nnnnn: text" raised by SQLite as that Oracle error.
        const std::string sql = std::string("CREATE TRIGGER IF NOT EXISTS \"KORVA_PEC$") + f.chave +
                                "\" BEFORE DELETE ON \"KORVA_PEC$ORDEM_COMPRA_GADO\" WHEN EXISTS (SELECT 1 FROM "
                                "\"KORVA_PEC$" +
                                f.tabela +
                                "\" WHERE ID_ORDEM_COMPRA_GADO = OLD.ID_ORDEM_COMPRA_GADO) BEGIN SELECT "
                                "RAISE(ABORT, 'ORA-02292: integrity constraint violated (KORVA_PEC." +
                                f.chave + ") - child record found'); END";
        // The statement is in SQLite's own syntax with quoted "SCHEMA$TABLE" names, unlike the
        // Oracle-style SQL in the rest of this file.
        db::engine::execute(owner, sql);
    }
}

// Expects ranchers 101 to 103, adviser 201 and properties 1 to 4 to be there already; it refers to
// them without inserting them. The master rows carry fixed ids, so a second run would insert the
// same ids again.
void fillOrderDemoData(Connection& c, const DateTime& hoje) {
    auto exec = [&c](const char* sql, const Params& p = {}) { c.execute(sql, p); };

    // A rancher with a futures-market habit, a blocked property and the
    // company 2 rancher's property with its distances.
    exec(
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, CEP, "
        "CODIGO_CIDADE, UF) VALUES (104, 104, 'Sebastião Ferreira de Almeida Neto', 'F', '86288366757', "
        "'79002-000', 1, 'MS')");
    // The rancher row shares the entity's id, 104. It has to exist before the PECUARISTA updates
    // below, which set the person type and the funrural flag.
    exec("INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (104, 'I')");
    exec(
        "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
        "VALUES (5, 104, 'Fazenda Três Irmãos', '79002-000', 'MS-5002704-99887766554433221100FFEEDDCCBBAA')");
    exec(
        "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL_DISTANCIA (ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_TERRA, "
        "DISTANCIA_ASFALTO) VALUES (5, 1, 8.5, 120.25)");
    // Property 4 is the one the company 2 orders below are bought from.
    exec(
        "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL_DISTANCIA (ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_TERRA, "
        "DISTANCIA_ASFALTO) VALUES (4, 2, 30, 15)");
    // The block is on property 2, which none of the demo orders below uses.
    exec(
        "INSERT INTO KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, ID_PROPRIEDADE_RURAL, DATA, "
        "TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES (1, 2, :D, 'B', 'P', 'Embargo ambiental em análise')",
        {{"D", hoje.addDays(-3)}});

    // Entity types and who is what: ranchers are owners, the adviser an adviser.
    exec(
        "INSERT INTO KORVA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (5, 5, "
        "'Proprietário')");
    exec(
        "INSERT INTO KORVA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (6, 6, "
        "'Assessor Pecuário')");
    // Type 5 was inserted just above, and 104 is the rancher added at the start of this function.
    for (int pecuarista : {101, 102, 103, 104})
        exec("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (:E, 5)",
             {{"E", pecuarista}});
    exec("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (201, 6)");
    exec(
        "INSERT INTO KORVA_PEC.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, METODO_CALCULO) VALUES (1, "
        "'Percentual', 'P')");
    // Refers to commission type 1, so it comes after that row.
    exec("INSERT INTO KORVA_PEC.ASSESSOR_PECUARIO (ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (201, 1)");
    exec("UPDATE KORVA_PEC.PECUARISTA SET DESTACA_FUNRURAL = 1, TIPO_PESSOA = 'J' WHERE ID_ENTIDADE = 102");
    // Complements the update before it: between them, 102 becomes the one 'J' rancher and the
    // others become 'F', including 104.
    exec("UPDATE KORVA_PEC.PECUARISTA SET DESTACA_FUNRURAL = 0, TIPO_PESSOA = 'F' WHERE ID_ENTIDADE <> 102");
    exec(
        "UPDATE KORVA_PEC.PARAMETROS SET DESCRICAO_FUNRURAL = 'Funrural', FUNRURAL_PESSOA_FISICA = 1.5, "
        "FUNRURAL_PESSOA_JURIDICA = 2.05, IMPRIME_INSS = 1");

    // Every status on the calendar around today, two orders on some days,
    // one without adviser and one futures-market negotiation.
    struct Ordem {
        const char* situacao;
        int linha, empresa, dias, pecuarista, propriedade, assessor, especie, cabecas;
        double pesoMedio, valorArroba;  // arrobas per head, price per arroba
        int futuro;                     // 1: futures market
        const char* aceite;             // its answer
    };
    // Rows are inserted in this order. fillDemoAdiantamentos picks the lowest order id in 'PE' or
    // 'FE', so changing the first row can move its advances to another order.
    const Ordem ordens[] = {
        {"PE", 1, 1, -12, 104, 5, 201, 1, 22, 18.0, 308.5, 0, nullptr},
        {"AC", 1, 1, -9, 101, 1, 201, 2, 35, 14.0, 289.0, 0, nullptr},
        {"RE", 1, 1, -4, 104, 5, 201, 1, 28, 18.5, 311.0, 0, nullptr},
        {"AP", 1, 1, -2, 101, 1, 0, 3, 16, 13.0, 298.0, 0, nullptr},
        {"FE", 1, 1, 0, 104, 5, 201, 1, 50, 18.0, 312.5, 1, "A"},
        {"PE", 1, 1, 2, 104, 5, 0, 2, 15, 13.5, 292.0, 1, nullptr},
        {"AP", 1, 1, 5, 102, 3, 201, 1, 38, 17.5, 310.0, 0, nullptr},
        {"PE", 1, 1, 8, 101, 1, 201, 4, 10, 20.5, 300.0, 0, nullptr},
        {"FE", 1, 1, 10, 104, 5, 201, 1, 42, 17.5, 309.0, 1, "R"},
        {"CA", 1, 1, 13, 102, 3, 201, 2, 20, 14.0, 288.0, 0, nullptr},
        {"PE", 2, 1, 1, 102, 3, 201, 1, 60, 18.0, 315.0, 0, nullptr},
        {"AP", 2, 1, 3, 104, 5, 201, 1, 45, 18.0, 314.0, 0, nullptr},
        {"PE", 3, 2, 1, 103, 4, 0, 2, 30, 13.5, 280.0, 0, nullptr},
        {"FE", 3, 2, 4, 103, 4, 201, 1, 24, 17.0, 285.0, 0, nullptr},
    };
    for (const auto& o : ordens) {
        // Held as a std::string so that the comparisons below compare text and not pointers.
        const std::string s = o.situacao;
        // Closed covers 'FE' and the states after it, 'AP', 'RE' and 'AC'; pending and cancelled
        // orders get no closing date or user.
        const bool fechada = s != "PE" && s != "CA";
        // A subset of `fechada`, so an approved order also has its closing data, while an 'FE'
        // order is closed but not approved.
        const bool aprovada = s == "AP" || s == "RE" || s == "AC";
        // The other dates count back from the slaughter: purchase 6 days before, futures answer 4,
        // closing 3, approval 2, shipping 1. With `dias` -12 the purchase falls 18 days before
        // `hoje` and the shipping 13.
        const DateTime abate = hoje.addDays(o.dias);
        // Heads times arrobas per head times price: the first row gives 22 * 18.0 * 308.5 =
        // 122166. It stays unrounded here; the order and its payment term both apply ROUND(:TOTAL,
        // 2), so the two amounts agree.
        const double total = o.cabecas * o.pesoMedio * o.valorArroba;
        // A default Value() is bound as null, for what the order's state does not have. Without an
        // answer the negotiation is stored as 'P' with no answer date, whether or not it is a
        // futures order.
        const Params p{{"SITUACAO", s},
                       {"LINHA", o.linha},
                       {"EMPRESA", o.empresa},
                       {"COMPRA", abate.addDays(-6)},
                       {"ABATE", abate},
                       {"EMBARQUE", abate.addDays(-1)},
                       {"PECUARISTA", o.pecuarista},
                       {"PROPRIEDADE", o.propriedade},
                       {"ASSESSOR", o.assessor ? Value(o.assessor) : Value()},
                       {"CABECA", o.cabecas},
                       {"TOTAL", total},
                       {"FECHAMENTO", fechada ? Value(abate.addDays(-3)) : Value()},
                       {"USUARIO_FECHAMENTO", fechada ? Value("ANA") : Value()},
                       {"APROVACAO", aprovada ? Value(abate.addDays(-2)) : Value()},
                       {"USUARIO_APROVACAO", aprovada ? Value("ANA") : Value()},
                       {"FUTURO", o.futuro},
                       {"ACEITE", o.aceite ? Value(o.aceite) : Value("P")},
                       {"RESPOSTA", o.aceite ? Value(abate.addDays(-4)) : Value()},
                       {"JUSTIFICATIVA", s == "CA" ? Value("Preço recusado pelo pecuarista.") : Value()}};
        // NEXTVAL draws the order's id, and the inserts below read it back with CURRVAL. They must
        // therefore run on this connection, before the next order draws its own number.
        exec(
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, DATA_COMPRA, USUARIO, VALOR_TOTAL, "
            "SITUACAO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, ID_PROPRIEDADE_RURAL, ID_ENTIDADE_ACESSOR, "
            "ID_ENTIDADE_PROPRIETARIO, DATA_EMBARQUE, DATA_ABATE, PESAR_BALANCA, PESO_MORTO, FUNRURAL_LIVRE, "
            "ALIQUOTA_ICMS, REDUCAO_ICMS, VALOR_ICMS, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, USUARIO_FECHAMENTO, "
            "DATA_FECHAMENTO, DATA_APROVACAO, USUARIO_APROVACAO, DATA_EMISSAO, QUANTIDADE_CAMINHAO, KM_FRETE, "
            "VALOR_TOTAL_FRETE, TOTAL_PAUTA, CABECA, COMPRA_TRANSFERENCIA, CODIGO_INDICE, TIPO_FRETE, "
            "SEQUENCIAL_TRANSPORTADORA, TIPO_ABATE, PARTICIPA_PROGRAMA_BONUS, CODIGO_FUNCIONARIO, "
            "JUSTIFICATIVA_CANCELAMENTO, ID_DESTINO_ABATE, NEGOCIACAO_MERCADO_FUTURO, SITUACAO_NEGOCIACAO_M_FUTURO, "
            "RESPOSTA_NEGOCIACAO_M_FUTURO) "
            "VALUES (KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL, :COMPRA, 'ANA', ROUND(:TOTAL, 2), :SITUACAO, :EMPRESA, "
            ":LINHA, :PROPRIEDADE, :ASSESSOR, :PECUARISTA, :EMBARQUE, :ABATE, 1, 1, 0, 0, 0, 1, 0, 0, "
            ":USUARIO_FECHAMENTO, :FECHAMENTO, :APROVACAO, :USUARIO_APROVACAO, :COMPRA, 2, 180, 0, 0, :CABECA, 0, 1, "
            "'C', 1, 'P', 0, 1, :JUSTIFICATIVA, 1, :FUTURO, :ACEITE, :RESPOSTA)",
            p);
        // One item carries the whole order: its quantity equals the header's head count, and
        // weight and price are the factors of the total.
        exec(
            "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, FORMA_PAGAMENTO, SITUACAO) VALUES "
            "(KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO.NEXTVAL, KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, :ESPECIE, "
            ":QUANTIDADE, :PESO, :ARROBA, 'À vista', 'OK')",
            {{"ESPECIE", o.especie}, {"QUANTIDADE", o.cabecas}, {"PESO", o.pesoMedio}, {"ARROBA", o.valorArroba}});
        // A single instalment of 100 % of the total, due on the slaughter day.
        exec(
            "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMENTO_ORDEM_COMPRA, "
            "ID_ORDEM_COMPRA_GADO, DATA, PORCENTAGEM, VALOR_PARCELA, CAIXA_DISPONIVEL) VALUES "
            "(KORVA_PEC.SQ_FORMA_PAGAMENTO_ORDEM_COMPRA.NEXTVAL, KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, :DATA, 100, "
            "ROUND(:TOTAL, 2), 0)",
            {{"DATA", abate}, {"TOTAL", total}});
        // Only 'AP', 'RE' and 'AC' orders get a history row, and its type is 'AP' whichever of the
        // three the order is in.
        if (aprovada)
            exec(
                "INSERT INTO KORVA_PEC.HISTORICO_APROVACAO_COMPRA (ID_HISTORICO_APROVACAO_COMPRA, "
                "ID_ORDEM_COMPRA_GADO, TIPO) VALUES (KORVA_PEC.SQ_HISTORICO_APROVACAO_COMPRA.NEXTVAL, "
                "KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, 'AP')");
    }
    // The forecast of the day after tomorrow is closed on the first line.
    exec(
        "INSERT INTO KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO (ID_LINHA_PRODUCAO, DATA_ABATE, SITUACAO) VALUES (1, :D, "
        "'F')",
        {{"D", hoje.addDays(-2)}});
}

}  // namespace korva::hostdb
