#pragma once
// TF_PesquisaGlobal: the search dialog driven by its caller's query. The
// caller fills Query (using :WordSearch in its condition for a word search),
// sets ResultField and WordSearch, and calls Open.
#include <QString>
#include <vector>

#include "dialogs/PesquisaComum.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace korva::frame {

class TF_PesquisaGlobal : public PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Every column of the row chosen by the last successful Open.
    std::vector<korva::db::Value> Results;
    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QLineEdit* Word_Search;
    QLabel* Label1;
    QRadioButton* RB_Conteudo;
    QRadioButton* RB_IniciadoPor;
    QRadioButton* RB_FinalizadoPor;
    QToolButton* B_Pesquisa;
    QMenu* PopupMenuPainel;
    QAction* LocalizarPainel;

    // Column ResultField of the chosen row; Null when cancelled.
    korva::db::Value Open();
    // Column `index` (1-based) of the row kept by the last successful Open;
    // Null when out of range.
    korva::db::Value GetResults(int index) const;

    void B_PesquisaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void Pesquisa() override;
    void TituloClicado(const QString& campo) override;
    bool Tecla(QWidget* foco, int key) override;
    void Traduz() override;

private:
    void FormShow();
    void VinculaPalavra(const QString& texto);
};

}  // namespace korva::frame
