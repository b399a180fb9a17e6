#pragma once
// The cost distribution of a title without its page: the cost rows with
// their proposed value, totals and checks (classic commitment plan or unified
// chart of accounts), the regeneration of a goods-receipt title's costs, the
// check that the distribution adds up to the title's value, and the
// apportionment table.
#include <QObject>
#include <QString>

#include "core/Money.h"
#include "db/Dataset.h"

namespace korva::payables {

class RegistroTituloPagar;

// The ledger account of a commitment (unified chart) as the checks read it.
struct ContaContabil {
    bool existe = false;
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;  // number of objects linked to the account
    korva::db::Value objetoUnico;
    korva::db::Value descricaoObjeto;
    korva::db::Value codigoContaContabil;
};

class CustoTituloPagar : public QObject {
    Q_OBJECT
public:
    explicit CustoTituloPagar(RegistroTituloPagar& registro, QObject* parent = nullptr);

    korva::db::Dataset Q_Custo_Titulo_Pagar;
    korva::db::Dataset Q_Total_Custo;
    // The setting "plano_contas_unificado" (1 = unified chart), read by AbreCustos.
    int plano_contas_unificado = 0;
    // The last account row verifica_conta_contabil read.
    ContaContabil Conta;

    korva::db::Dataset& Titulo();
    // Reopens the cost rows and the totals for the register's current title.
    void AbreCustos();
    void AbreTotais();
    // What is left to distribute: A_DISTRIBUIR, or the title's value without cost rows.
    korva::Money ADistribuir();

    // The distribution must equal the title's value (species that require it).
    void Verifica_Rateio();
    // Called when Verifica_Rateio refuses (the instalment dialog forgets its key).
    std::function<void()> AoRecusarRateio;
    // Goods-receipt titles: the database regenerates the costs.
    void GeraCustoTituloPagar(const korva::db::Value& vencimento);
    // The account row of a commitment, and its object rule on the cost row.
    ContaContabil verifica_conta_contabil(const korva::db::Value& empenho);
    // Deletes the current row ("Deseja excluir registro?") and warns of what is left.
    void ExcluiLinha();
    // The apportionment table's rows as the title's cost rows.
    void IncluiTabelaRateio(double tabela);

    // The checks before a cost row is posted, in their order.
    void VerificaLinha();

private:
    bool regraNotaEntrada();
    RegistroTituloPagar& registro_;
};

}  // namespace korva::payables
