#pragma once
// What the two register bases (TF_EntryGrid5, TF_EntryGrid2) share: the tool
// bar and popup menu (New, Change, Delete, Filter, Print, Exit), the write
// rights read when the register opens, the listing of its grid and the audit
// flag. New, Change and Delete are the descendant's: the handlers here are
// empty virtuals that descendants override (calling the inherited one).
#include <QPointer>
#include <QString>

#include "db/Dataset.h"
#include "forms/FormularioBase.h"

class QAction;
class QMenu;
class QToolButton;
namespace korva::grid {
class Grid;
}

namespace korva::frame {

class ListagemRegistro;

class RegistroBase : public FormularioBase {
    Q_OBJECT
public:
    enum class Geracao { G2, G5 };
    ~RegistroBase() override;

    Geracao geracao() const { return geracao_; }

    // The register's query (generation 5: the form's own; generation 2: set by the descendant).
    QPointer<korva::db::Dataset> MainTable;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The grid that Print lists (the first one set wins): a data grid, a table view, a banded view.
    korva::grid::Grid* Grid = nullptr;
    korva::grid::Grid* cxGridTV = nullptr;
    korva::grid::Grid* cxGridBandTV = nullptr;
    // The observation of the next audit entry, filled by descendants.
    QString Log_Korva;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() = 0;
    void B_PrintClick();
    void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

protected:
    // The tool bar's and the menu's captions in the current language.
    void Traduz() override;
    RegistroBase(QWidget* parent, Geracao g);

    // Reads the user's write rights into NO_Insert, NO_Update, NO_Delete.
    void LeDireitos();
    // The listing's title prefix ("Listagem ").
    virtual QString PrefixoListagem() const = 0;
    // Shows a listing (the preview); tests look at the report instead.
    virtual void MostraListagem(ListagemRegistro& listagem);
    // Runs when the register closes (generation 5 drops its stored criteria).
    virtual void FormClose() {}

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    Geracao geracao_;
};

}  // namespace korva::frame
