/*
 * Works out how much ICMS can still be advanced on a purchase order, and gives the demo two
 * advances, a payee account and a signature card. The demo part hangs on a single order: its id
 * and its owner, looked up first, feed the inserts that follow.
 */
#include "hostdb/PacoteAdiantamento.h"

#include <span>

#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::Value;

// The purchase tax still to advance on an order: its ICMS less the "ICMS
// COMPRA" advances already recorded, never below zero.
Value valorAdiantamentoIcms(db::CallContext& ctx, std::span<const Value> a) {
    if (a[0].isNull()) return {};
    // Only 'ICMS COMPRA' advances reduce the tax: 1200 of ICMS with 500 advanced leaves 700, and
    // with 1500 advanced GREATEST stops at 0. The inner NVL makes an order without such advances
    // count as 0 and not null.
    return ctx.connection().queryValue(
        "SELECT GREATEST(NVL(O.VALOR_ICMS, 0) - NVL((SELECT SUM(A.VALOR) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO A "
        "WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND A.TIPO = 'ICMS COMPRA'), 0), 0) "
        "FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", a[0]}});
}

}  // namespace

void registerAdiantamentoPackage() {
    db::Routines::registerFunction("KORVA_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS",
                                   valorAdiantamentoIcms, 1, 1);
}

void fillDemoAdiantamentos(db::Connection& c, const db::DateTime& hoje) {
    // MIN over no rows yields null, so without a suitable order the function ends before changing
    // anything. The owner must be present because the account, the advances and the card are made
    // out to him.
    const Value ordem = c.queryValue(
        "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO IN ('PE', 'FE') AND "
        "ID_ENTIDADE_PROPRIETARIO IS NOT NULL");
    if (ordem.isNull()) return;
    const Value dono = c.queryValue(
        "SELECT ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    c.execute("UPDATE KORVA.CONFIG_KORVA SET MASCARA_CNPJ = '99.999.999/9999-99', MASCARA_CPF = '999.999.999-99'");
    // Bank, branch and account are the same literals that the advances below carry, so the
    // advances match this registered account.
    c.execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
        "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, NOME, ATIVA, TIPO, TIPO_CONTA, TIPO_PESSOA_FAVORECIDO) "
        "SELECT KORVA_FIN.SQ_CONTA_CORRENTE_ENTIDADE.NEXTVAL, :E, 237, '0456', '1', '123456', '7', NOME, 1, "
        "'FRETE', 1, 'J' FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :E",
        {{"E", dono}});
    struct Adiantamento {
        int dias;
        // Whole cents, turned into an amount by Money::fromCents: 150000 is 1500.00.
        long long centavos;
        const char* tipo;
        int deduz;
    };
    // A purchase advance of 10000.00 three days ago, marked for deduction from the final
    // settlement, and a freight advance of 1500.00 yesterday that is not.
    const Adiantamento lista[] = {{-3, 1000000, "COMPRA", 1}, {-1, 150000, "FRETE", 0}};
    for (const auto& a : lista)
        c.execute(
            "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CODIGO_BANCO, "
            "AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_CONTA, DEDUZ_ACERTO_FINAL, "
            "SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA_LOCAL) "
            "SELECT KORVA_PEC.SQ_ADIANTAMENTO_COMPRA_GADO.NEXTVAL, O.ID_ORDEM_COMPRA_GADO, :D, :V, :T, E.NOME, "
            "E.CPF_CNPJ, 'J', 237, '0456', '1', '123456', '7', 1, :DED, 3, O.CODIGO_EMPRESA "
            "FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
            "O.ID_ENTIDADE_PROPRIETARIO WHERE O.ID_ORDEM_COMPRA_GADO = :O",
            {{"D", hoje.addDays(a.dias)},
             {"V", Money::fromCents(a.centavos)},
             {"T", a.tipo},
             {"DED", a.deduz},
             {"O", ordem}});
    // The rancher's signature card, valid, for destinations that ask for it.
    c.execute("UPDATE KORVA_PEC.PECUARISTA SET ID_PECUARISTA = ID_ENTIDADE WHERE ID_PECUARISTA IS NULL");
    // Selects by ID_PECUARISTA, which the update just above fills where it was null; without that
    // step the card could be stored with no rancher. An owner without a PECUARISTA row gets no
    // card.
    c.execute(
        "INSERT INTO KORVA_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, "
        "CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO, DATA_INCLUSAO) "
        "SELECT 1, ID_PECUARISTA, 'cartao_assinatura.pdf', NULL, :D FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = :E",
        {{"D", hoje.addDays(-30)}, {"E", dono}});
}

}  // namespace korva::hostdb
