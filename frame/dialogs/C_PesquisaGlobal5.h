#pragma once
// TF_PesquisaGlobal5: the search most windows use. Like the second dialog,
// with "Iniciado" first among the operators, an optional sort column, ROWID
// kept out of sight, and a search that finds one row choosing it at once.
#include "dialogs/PesquisaComum.h"

namespace korva::frame {

class TF_PesquisaGlobal5 : public PesquisaComOperador {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QToolButton* B_Localiza;
    // 1 with the search panel, 0 without (decides where the focus starts).
    int Tag = 0;

    // Column ResultField (1-based, ROWID counted) of the chosen row; Null when cancelled.
    korva::db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                          const QString& OrderField = QString());
    void B_LocalizaClick();
    void Word_SearchChange();

protected:
    void showEvent(QShowEvent* e) override;
    void Pesquisa() override;
    bool Tecla(QWidget* foco, int key) override;
    bool CampoVisivel(const korva::db::Field& f) const override;
    void AjustaListas(pgStyle Style) override;
    void Traduz() override;
    // After a search: one row chooses it, several go to the first.
    void ResultadoDaPesquisa();
};

// Whether a field is the ROWID column (any letter case).
bool EhRowId(const QString& nome);

}  // namespace korva::frame
