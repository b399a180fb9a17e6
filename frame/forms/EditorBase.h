#pragma once
// What the two editor bases (TF_DetailGrid5, TF_DetailGrid2) share: the tool
// bar and menus, the write rights, the read-only view, the entry operations
// and the save, delete and close protocol on the caller's dataset. The
// generation decides the few differences; the public classes are in
// C_DetailGrid5.h and C_DetailGrid2.h.
//
// An editor never owns its data: it works on the caller's dataset (cached
// updates) and stores it in a transaction on that dataset's connection.
#include <QAbstractItemView>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "forms/FormularioBase.h"

class QAction;
class QMenu;
class QToolButton;

namespace korva::db {
class Dataset;
}

namespace korva::frame {

// One entry of the read-only view's saved states.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;  // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    bool OnShow = false;                       // entry 0: whether the form's show handler was attached
    QAbstractItemView::EditTriggers Gatilhos;  // a grid's edit triggers behind ReadOnly
};

class EditorBase : public FormularioBase {
    Q_OBJECT
public:
    enum class Geracao { G2, G5 };

    ~EditorBase() override;

    Geracao geracao() const { return geracao_; }

    // The edited dataset, set by the entry operations.
    korva::db::Dataset* MainTable = nullptr;
    // The control focused when the editor is shown (set by the descendant).
    QPointer<QWidget> FirstTabField;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool SaveObjectsNow = false;
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    // Runs inside the save's or delete's transaction, after the cached updates
    // were applied and before the commit (true for a delete). May throw.
    std::function<void(bool)> OnCommit;
    // Part of the shape; no step of the base calls it.
    std::function<void()> OnCancel;

    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* N1;
    QAction* Sair1;
    QMenu* PopupMenu2;  // for descendants' grids; no handlers here
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    // Entry operations. The first three show the editor modally and return
    // when it closes, with any edit or insert state left open cancelled.
    void NovoRegistro(korva::db::Dataset& MTable);
    void AlteraRegistro(korva::db::Dataset& MTable);
    void ConsultaRegistro(korva::db::Dataset& MTable);

    // Operations on MainTable.
    virtual void Novo();
    void Altera();
    void Cancela();
    // Post, apply and commit in a transaction (joined when the caller has
    // one, and then committed too). On error: rolled back, the row back in
    // edit state with the user's input, the error re-raised.
    virtual void Grava();
    // Writes the active control's pending input and runs its exit handler
    // exactly once before a save.
    void ExecutaOnExit();

    // Handlers of the tool bar and menu.
    void B_NovoClick();
    void B_GravaClick();
    void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // Whether the form currently runs its show handler (a read-only view detaches it).
    bool OnShowLigado() const { return onShowLigado_; }

protected:
    EditorBase(QWidget* parent, Geracao g);

    // Focuses FirstTabField (descendants redeclare and call inherited).
    void FormShow() override;
    // Turns the form into a read-only view when SaveObjectsNow is set.
    void FormActivate();
    // The close question; false keeps the form open.
    bool FormClose();

    // Both generations' delete, with the answer already taken (6 = Yes).
    void excluiRegistro(korva::db::Dataset& MTable, int resposta);
    // The texts of the message keys in the active language (generation 2: Portuguese).
    QString IDS_0() const;
    QString IDS_1() const;

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void leDireitos();
    void aplicaDireitoInsercao();
    void restauraVisualizacao();
    void cancelaEdicaoPendente();
    void executaModal();

    Geracao geracao_;
    bool onShowLigado_ = true;
    bool visualizacao_ = false;    // opened by AlteraRegistro without the update right
    bool novoSemDireito_ = false;  // B_Novo/Novo1 disabled for the insert right
};

}  // namespace korva::frame
