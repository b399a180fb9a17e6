#pragma once
// The purchase-order session: what the register and the detail window share
// without being windows. It holds the register's row (MainTable, owned by
// the register), the production lines and the parameter queries of the
// line's company, the approval right, and the detail window's flags; it
// gives new orders their defaults, runs the save checks before every post,
// cleans up before a delete and answers the edit guard.
#include <QDate>
#include <QObject>
#include <QString>

#include "db/Value.h"
#include "purchase/Ganchos.h"

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

class SessaoOrdemCompra : public QObject {
    Q_OBJECT
public:
    // Binds the row's events (after-insert, before-post, before-delete) and
    // puts the browse query and its update statements on `mainTable`.
    explicit SessaoOrdemCompra(korva::db::Dataset* mainTable, QObject* parent = nullptr);

    korva::db::Dataset* MainTable;
    korva::db::Dataset* Q_Empresa;
    korva::db::Dataset* Q_Parametros;
    korva::db::Dataset* Q_Parametro_Compra;
    korva::db::Dataset* Q_Permissao;

    // Mode of the register ("O": orders).
    QString form = QStringLiteral("O");
    // Detail flags: status being re-read (checks skipped), approved order
    // under modification, the open modification's id.
    bool v_atualizando_situacao = false;
    bool v_modifica = false;
    double v_id_modifica_oc = 0;
    // The detail window while an action of the register runs; none between actions.
    DetalheAberto* detalhe = nullptr;

    // The lines: opens Q_Empresa on its first row; chooses a line by id.
    void AbreLinhas();
    bool SelecionaLinha(qint64 idLinha);
    qint64 LinhaAtual() const;
    qint64 EmpresaLinha() const;

    // Reopens Q_Parametros and Q_Parametro_Compra for the line's company.
    void AbreParametros();
    // Re-reads the connected user's approval right for the line's company.
    void AbrePermissao();
    // Approval parameter on and the user holds the right for the line's company.
    bool AprovadorPermitido() const;
    // The user's right read from the database for a given company (the order's own).
    bool TemPermissaoAprovacao(double empresa) const;

    // The register's search: default criteria, the line, and the slaughter
    // dates from `inicio` to `fim`.
    void Busca(const QDate& inicio, const QDate& fim);

    // Moves the current order to another slaughter day (post and store). A
    // refused check (korva::Abort) or a failure cancels the edit so the
    // stored date comes back; the exception goes on.
    void MoveParaData(const QDate& data);

    // The row's events.
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    void MainTableAfterOpen();

    // The edit guard the detail window asks before changing the order.
    bool VerificaSituacao(bool validar_recebimento);
    // A lot of the order is in a closed slaughter schedule.
    bool VerificaExisteEscalaAbate() const;
    // A carcass of the order was weighed and released for entry.
    bool VerificaExisteAbate() const;
    bool ValidaPropriedade(double id_propriedade, double id_proprietario);
    bool validarOCTerceiro() const;
    bool ValidaSeExistenciaAcerto() const;
    bool ValidaNecessidadeAtualizaRecebimento() const;
    bool ValidaNecessidadeAtualizaNotaFiscal() const;
    bool ValidaProcedenciaAssinatura(korva::db::Dataset& row);

private:
    korva::db::Value campo(const char* nome) const;
    korva::db::Value antigo(const char* nome) const;
    bool mudou(const char* nome) const;
    [[noreturn]] void recusa(const QString& texto, int foco = -1, bool erro = false, bool caixaAtencao = false);
    void verificaBloqueio(const korva::db::Value& propriedade);
};

// The session of the register on screen (set by the register), for the detail window and satellites.
SessaoOrdemCompra* sessaoAtual();
void DefineSessaoAtual(SessaoOrdemCompra* s);

}  // namespace korva::purchase
