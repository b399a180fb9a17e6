/*
 * Lets the user search a query given as SQL text through a column, an operator and a value,
 * leaving most of the work to PesquisaComOperador. The button and the panel keys both lead to
 * Pesquisa, which applies the condition, and a key in the grid accepts the row.
 */
#include "dialogs/C_PesquisaGlobal2.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace korva::frame {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : PesquisaComOperador(parent, "F_PesquisaGlobal2",
                          {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
    B_Pesquisa = CriaBotaoPesquisa("B_Pesquisa", [this] { B_PesquisaClick(); });
    Traduz();
    InstalaTeclas();
}

void TF_PesquisaGlobal2::Traduz() {
    PesquisaComOperador::Traduz();
    B_Pesquisa->setText(tr("&Pesquisar"));
}

db::Value TF_PesquisaGlobal2::Open(const QString& SQL, int resultField, int DefaultField, int DefaultOperator,
                                   pgStyle Style) {
    return AbrePesquisa(SQL, resultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* e) {
    PesquisaComOperador::showEvent(e);
    // isVisibleTo asks whether the field would show once the dialog does, so a field in a hidden
    // panel is not given the focus.
    if (!e->spontaneous() && Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    Guardado([this] { Pesquisa(); });
}

void TF_PesquisaGlobal2::Pesquisa() {
    Ampulheta a;
    AplicaCondicao();
}

// Menu keys are tried first; after that the place of the focus alone decides, and the particular
// key no longer matters.
bool TF_PesquisaGlobal2::Tecla(QWidget* foco, int key) {
    if (TeclaDeMenu(key)) return true;
    if (ehDoPainel(foco)) {
        PesquisaEFocaGrade();
        return true;
    }
    if (ehDaGrade(foco)) {
        B_OKClick();
        return true;
    }
    return false;
}

}  // namespace korva::frame
