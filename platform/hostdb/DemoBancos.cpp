/*
 * Adds two bank agencies and three current accounts from a fixed table, inserting a row only when
 * its key is absent, so repeated runs change nothing already there. An account row carries its
 * agency's key, so the loop sees to the agency first and then the account.
 */
#include "hostdb/DemoBancos.h"

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;

namespace {

struct Conta {
    int sequencial, agencia, banco;
    const char *codigoAgencia, *numero, *nome;
};
const Conta kContas[] = {
    {1, 1, 1, "1234", "45001-2", "Movimento BB"},
    {2, 1, 1, "1234", "45002-0", "Garantida BB"},
    {3, 2, 341, "0350", "12345-6", "Movimento Itaú"},
};

}  // namespace

void ensureBancoReferenceData(Connection& c) {
    c.execute(
        "UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 1 WHERE LEIAUTE_PAGFOR IS NOT NULL AND "
        "REMESSA_PAGAMENTO_ELETRONICO IS NULL");
    // Two accounts share agency 1: the first pass inserts the agency, the second counts 1 and adds
    // only account 2.
    for (const auto& k : kContas) {
        if (c.queryValue("SELECT COUNT(*) FROM KORVA_FIN.AGENCIA WHERE SEQUENCIAL_AGENCIA = :A", {{"A", k.agencia}})
                .toInt() == 0)
            c.execute(
                "INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) VALUES (:A, "
                ":B, :C, 'Agência ' || :C)",
                {{"A", k.agencia}, {"B", k.banco}, {"C", k.codigoAgencia}});
        if (c.queryValue("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :S",
                         {{"S", k.sequencial}})
                .toInt() == 0)
            c.execute(
                "INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, "
                "NOME) VALUES (:S, :A, :N, :M)",
                {{"S", k.sequencial}, {"A", k.agencia}, {"N", k.numero}, {"M", k.nome}});
    }
    // Runs after the loop so that account 1 exists by then; the null test keeps a default already
    // chosen for the bank.
    c.execute(
        "UPDATE KORVA_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 1 WHERE CODIGO_BANCO = 1 AND SEQUENCIAL_CONTA_CORRENTE "
        "IS NULL");
}

}  // namespace korva::hostdb
