#pragma once
// The advances of a purchase order without their window: the browse and
// totals queries, the defaults of a new advance, the checks before a post,
// the payee-account step after it, the refusals before a delete and the
// state of the tab's buttons. The advances tab and the advance editor are
// views over it.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/Money.h"
#include "db/Dataset.h"
#include "db/Value.h"

namespace korva::purchase {

// The order as its advances see it (read from the register's row).
struct OrdemAdiantamentos {
    korva::db::Value numero;
    korva::db::Value empresa;
    QString situacao;
    korva::db::Value pecuarista;        // the rancher's name
    korva::db::Value codigoPecuarista;  // CODIGO_ENTIDADE of the rancher
    korva::db::Value idEntidadeProprietario;
};
OrdemAdiantamentos OrdemDaLinha(const korva::db::Dataset& ordem);

// Add / change / delete (SpeedButton18-20) and title / receipt (SpeedButton7-8).
struct BotoesAdiantamento {
    bool edicao = false;
    bool tituloRecibo = false;
};
BotoesAdiantamento EstadoBotoesAdiantamento(const QString& situacao, int aprovacaoOrdemCompra, int adiantamentos);

// The kinds of advance, in the editor's order.
const QStringList& TiposAdiantamento();

class Adiantamentos : public QObject {
    Q_OBJECT
public:
    explicit Adiantamentos(QObject* parent = nullptr);

    korva::db::Dataset Q_Adiantamento;
    korva::db::Dataset Q_Total_Adiantamento;
    OrdemAdiantamentos ordem;

    // Set by the advance editor while it is open: the species chosen in its
    // list and its deduction box, copied onto the row before a post.
    std::optional<korva::db::Value> especieEditor;
    std::optional<bool> deduzirEditor;
    // The unified chart of accounts is in use (the cost-account check).
    bool plano_contas_unificado = false;

    // Ativa_Adiantamento's data part: both queries reopened for the order.
    void Abre(const OrdemAdiantamentos& o);
    korva::Money ValorTotal() const;
    korva::Money TotalSim() const;

    // The stored checks of the current row (steps 2 to 6 of a post); shows
    // the refusal and throws korva::Abort.
    void Verifica();

    // Posts and stores the current row in one transaction (what the
    // editor's save does); `antesDeConfirmar` runs inside it after the row
    // was applied. On a refusal or failure nothing stays and the row is back
    // in edit.
    void Grava(const std::function<void()>& antesDeConfirmar = {});
    // Asks "Deseja excluir registro?" and deletes the current row in a transaction.
    void Exclui();

    void AfterInsert();
    void BeforePost();
    void AfterPost();
    void BeforeDelete();
};

// Runs `passos` in a transaction of the module's connection (joined when the
// caller holds one, and then left for the caller to end); on a failure rolls
// back its own transaction, runs `desfaz` and raises the failure again.
void EmTransacao(const std::function<void()>& passos, const std::function<void()>& desfaz = {});

// With the unified chart of accounts, whether a cost account is an active financial one backed by a
// leaf ledger account of the company or of a company whose branch it is.
bool ContaContabilValida(const korva::db::Value& empenho, const korva::db::Value& empresa);

// The advance editor's cost-account search: description and code of the
// active financial cost accounts; with the unified chart those backed by a
// leaf ledger account of the company or of a company whose branch it is,
// otherwise those of the database user's cost objects for the company.
QString SqlPesquisaEmpenho(bool unificado, const korva::db::Value& empresa, const QString& usuario);
// The company search: code and name of every company.
QString SqlPesquisaEmpresa();
// The configured taxpayer mask as an input mask ("99.999.999/9999-99"
// keeps its digits and literals; what follows a ';' is dropped).
QString MascaraEdicao(const QString& mascara);

// False when a registered account of the entity with this bank, agency and
// account is inactive; true otherwise, also when there is none.
bool ValidaContaFavorecido(const korva::db::Value& codEntidade, const korva::db::Value& banco, const QString& agencia,
                           const QString& conta);

}  // namespace korva::purchase
