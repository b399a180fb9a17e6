#pragma once
// The titles-payable register without its window: the title dataset
// Q_TituloPagar with every rule a title obeys (criteria before opening,
// defaults of a new title, checks before posting, after posting and editing,
// refusals before deleting), the company list, the audit writer and the new,
// change and delete entry points. The register window and the title editor
// are views over it; the purchase orders use it hidden to turn an advance
// into a title (AdiantamentoTitulo.h).
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "db/Dataset.h"

namespace korva::payables {

// What the dataset rules ask of the title editor. The defaults do what a
// hidden register needs: no cost lines, no controls to focus, and entry
// points that work on the dataset without a window.
class EditorTitulo {
public:
    virtual ~EditorTitulo() = default;

    // 1 = editing mode (fields enabled by the settings; the cost check on close).
    bool AtivaOuDesativa = false;

    virtual int LinhasCusto() const { return 0; }
    virtual void FocaDataDesconto() {}
    virtual void FocaEspecie() {}
    // The emission date passed its window check: the control is locked.
    virtual void BloqueiaDataEmissao() {}
    virtual void HabilitaParcela(bool) {}
    // After a post: the cost generation of the title.
    virtual void GeraCustoTituloPagar() {}
    // After a post with data replication: the company edit is locked.
    virtual void BloqueiaEmpresa() {}
    // After a post or entering edit state: the origin items are narrowed.
    virtual void AjustaItensOrigem() {}
    // Entry points on the dataset's current row. Without a window: a new row
    // is inserted, a change puts the row into edit state, a view does nothing.
    virtual void NovoRegistro(korva::db::Dataset& t) { t.Insert(); }
    virtual void AlteraRegistro(korva::db::Dataset& t) { t.Edit(); }
    virtual void ConsultaRegistro(korva::db::Dataset&) {}
    // Asks "Deseja excluir registro?" and deletes the row in a transaction.
    virtual void ExcluiRegistro(korva::db::Dataset& t);
};

// How the search text is cased before it is compared.
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

class RegistroTituloPagar : public QObject {
    Q_OBJECT
public:
    // FormCreate: the datasets on "Data_Base", the change-lock query opened
    // for the session company, v_origem "O".
    explicit RegistroTituloPagar(QObject* parent = nullptr);
    ~RegistroTituloPagar() override;

    korva::db::Dataset Q_TituloPagar;
    korva::db::Dataset Q_Empresa;
    korva::db::Dataset Q_BloqueiaAlteracaoTitulo;

    bool titulo = false;
    QString v_origem = "O";
    QString sql_titulo_pagar;
    QString Log_Korva;
    int utiliza_devolucao = 0;
    bool v_CadastroContrato = false;
    bool vCapitalGiro = false;
    // Raised while opening the modality rows saves the title's portfolio value.
    bool v_atualiza_modalidade = false;

    // The register's search (block "CRITERIO-" + the field's index).
    QString Word_Search;
    int CampoPesquisa = 0;
    QString OperadorPesquisa = "=";
    CaixaPesquisa Caixa = CaixaPesquisa::Maiusculas;

    // The editor the entry points and rules talk to (a windowless one until
    // the title editor installs itself; not owned).
    EditorTitulo& Editor() { return *editor_; }
    void InstalaEditor(EditorTitulo* editor);

    // Sets a query parameter by name (any case), whichever blocks the last
    // opening switched off.
    void Parametro(const QString& nome, const korva::db::Value& valor);
    // Closes and reopens the title list with these parameters.
    void AbreTitulos(double chave, double empresa, const QString& aberto = "S", const QString& liquidado = "N",
                     const QString& vencido = "S");

    void B_NovoClick();
    void B_AlteraClick();
    void B_ExcluiClick();

    // Writes log to KORVA.LOG_KORVA when auditing is active and empties it.
    void Registra_Log_Korva(QString& log, const QString& action, const QString& form);
    // Whether the dataset is inserting a row of origin "D" while the window
    // for the emission date applies.
    static bool habilitarDataEmissao(korva::db::Dataset& dataset);
    // The "p$dias_emissao_titulo_avulso" parameter (0 when missing).
    static int DiasEmissaoTituloAvulso();

    // Re-reads the current title from the database into the row (nothing is
    // written); the row ends in browse state.
    void RecarregaTitulo();

    // Post, apply and commit in a transaction (joined when the caller holds
    // one). On error: rolled back, the row back in edit state, the error raised.
    void Grava();

private:
    void beforeOpen();
    void afterOpen();
    void afterInsert();
    void beforePost();
    void afterPost();
    void afterEdit();
    void beforeDelete();

    bool recarregando_ = false;
    bool gravou_ = false;
    EditorTitulo defaultEditor_;
    EditorTitulo* editor_ = &defaultEditor_;
};

// Texts of the audit trail, from the dataset's current row.
QString TextoLogAlteracao(const korva::db::Dataset& t);
QString TextoLogExclusao(const korva::db::Dataset& t);
// The state blocks for the three "S"/"N" flags (open, settled, overdue).
QStringList BlocosSituacao(const QString& aberto, const QString& liquidado, const QString& vencido);
// Rewrites each "=" of the lines holding the block into the operator (LIKE
// for "Contendo", "Iniciado", "Finalizado").
void AjustaOperadorPesquisa(QString& sql, const QString& bloco, const QString& operador);
// The search text as the parameter receives it.
QString TextoPesquisa(const QString& texto, const QString& operador, CaixaPesquisa caixa);

}  // namespace korva::payables
