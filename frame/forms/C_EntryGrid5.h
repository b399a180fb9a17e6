#pragma once
// TF_EntryGrid5: the register base of the purchase-order windows. It owns the
// register's query (MainTable, cached updates on "Data_Base", statements in
// UPD_MainTable filled by the descendant), opens it when shown, enables the
// buttons by the user's rights and the rows present, sorts by a clicked title,
// runs the criteria filter and lists the grid.
#include "forms/RegistroBase.h"

namespace korva::db {
class DatasetModel;
class UpdateSQL;
}  // namespace korva::db

namespace korva::frame {

class DialogoFiltroCriterios;

class TF_EntryGrid5 : public RegistroBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);

    korva::db::DatasetModel* DS_MainTable;
    korva::db::UpdateSQL& UPD_MainTable;
    // The last filter criteria, kept in memory only (its statements are comments).
    korva::db::Dataset* Q_Criterio_Filtro2;
    // The filter dialog while it is open.
    DialogoFiltroCriterios* F_FiltroGlobal2 = nullptr;

    QToolButton* B_Localiza;
    QToolButton* B_Pesquisa_Principal;

    // Enables New by the insert right, Change/Delete/Print by the rows present
    // (a hidden button is never touched), the menu items like their buttons.
    void Ativa_Desativa_Botoes();

    void B_FiltroClick() override;
    // Writes a pending edit of the focused control into its field; descendants add their search.
    virtual void B_LocalizaClick();

    // Title-click sort (ascending; replaces the previous order).
    void CliqueTitulo(korva::grid::Grid* grade, int coluna);
    void CliqueTitulo(korva::db::Dataset& ds, const QString& campo);

    // Bound to MainTable's events; descendants override and call inherited.
    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();

protected:
    void FormShow() override;
    void FormClose() override;
    QString PrefixoListagem() const override;
};

// Copies every row of `origem` into `destino` field by position (the target
// is reopened first, which empties it).
void CopiaCriterios(korva::db::Dataset& origem, korva::db::Dataset& destino);

}  // namespace korva::frame
