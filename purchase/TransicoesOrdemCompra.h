#pragma once
// The status transitions of an order on the session's register row: close,
// cancel, calculate and approve (each also undoes itself), the status read
// back, the approval posted to the webhook inside the approval's
// transaction, the approval history, and the register's status actions with
// their checks and follow-up. No window is needed; questions and messages go
// through the UI service, the re-login, justifications and webhook through
// their hooks.
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/Value.h"

class QWidget;

namespace korva::purchase {

class SessaoOrdemCompra;

class TransicoesOrdemCompra {
public:
    explicit TransicoesOrdemCompra(SessaoOrdemCompra& sessao, QWidget* dono = nullptr) : s_(sessao), dono_(dono) {}

    // The stored status of an order; "PE" when there is none.
    QString situacao_ordem_compra(const korva::db::Value& id);
    // Reads the stored status into the row and stores the row (checks off).
    void AtualizaSituacaoOrdemCompra();

    // True when the user confirmed and the procedure ran; false on No. A
    // refused check shows its message and throws korva::Abort.
    bool Fechar();
    bool Cancelar();
    bool Calcular();
    bool Aprovar();
    void IntegrarOrdemCompraAnimais(const QString& id, const QString& operacao);
    // The right to change the negotiated value and term (re-login and the employee's right); aborts when refused.
    bool LiberaAlteracaoNegociacao();
    // Reopens an approved or received order for modification; false when refused.
    bool Modificar(const QString& titulo);

    void InsereLog(const korva::db::Value& ordem, const QString& tipo);
    // Aborts unless the payment terms reach 100 % and, with the daily purchase
    // limit on, no instalment exceeds the cash stored with it.
    void validaFormaPagamento(const korva::db::Value& id);
    bool ValidaPlanejamentos();
    bool validarParametrizacaoAprovacaoPrecoAcimaTabela();
    // Whether the order has an item above the margin or a negotiated price above the table's tolerance.
    bool PrecoAcimaTabela();

    // The register's actions on its current row.
    void AcaoFechar();
    void AcaoCancelar();
    void AcaoAprovar();

private:
    // Writes follow-up fields to the row and stores them at once, checks off.
    void gravaSeguimento(const std::function<void()>& campos);
    // Fechar and what follows a close, inside AcaoFechar's transaction.
    void fecha(const std::optional<QString>& justificativa);
    // The row shows the stored status and close fields again after a rollback.
    void restauraGuardado();
    void executa(const char* procedimento, bool comEmpresa = false);
    korva::db::Value id() const;
    // The order's stored row and its last approval history before an
    // approval, put back when the webhook after it fails.
    struct FotografiaOrdem {
        std::vector<std::pair<std::string, korva::db::Value>> colunas;
        korva::db::Value ultimoHistorico;
    };
    FotografiaOrdem fotografaOrdem();
    void restauraOrdem(const FotografiaOrdem& f);

    SessaoOrdemCompra& s_;
    QWidget* dono_;
};

}  // namespace korva::purchase
