/*
 * Searches by column, operator and value, and closes by itself when a search leaves exactly one
 * row. Open passes the request to AbrePesquisa; AjustaListas records in Tag whether there is a
 * search panel, and showEvent uses Tag to place the focus. Pesquisa applies the condition and then
 * lets ResultadoDaPesquisa act on the row count. ROWID is kept out of the column list and the
 * grid.
 */
#include "dialogs/C_PesquisaGlobal5.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace korva::frame {

bool EhRowId(const QString& nome) { return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0; }

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : PesquisaComOperador(parent, "F_PesquisaGlobal5",
                          {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    B_Localiza = CriaBotaoPesquisa("B_Localiza", [this] { B_LocalizaClick(); });
    // Starts disabled to match the empty search text; Word_SearchChange updates it on every edit.
    B_Localiza->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    Traduz();
    InstalaTeclas();
}

void TF_PesquisaGlobal5::Traduz() {
    PesquisaComOperador::Traduz();
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
}

db::Value TF_PesquisaGlobal5::Open(const QString& SQL, int resultField, int DefaultField, int DefaultOperator,
                                   pgStyle Style, const QString& OrderField) {
    return AbrePesquisa(SQL, resultField, DefaultField, DefaultOperator, Style, OrderField);
}

// Sets Tag before the early return, since showEvent needs it for both styles. The loop runs
// backwards so that removing an item does not shift the ones still to be checked.
void TF_PesquisaGlobal5::AjustaListas(pgStyle Style) {
    Tag = Style == pgWordSearch ? 1 : 0;
    if (Style != pgWordSearch) return;
    // Removed after the selection, so DefaultField still counts ROWID.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (EhRowId(ComboBox1->itemText(i))) ComboBox1->removeItem(i);
}

bool TF_PesquisaGlobal5::CampoVisivel(const db::Field& f) const {
    return !EhRowId(QString::fromStdString(f.FieldName()));
}

void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::showEvent(QShowEvent* e) {
    PesquisaComOperador::showEvent(e);
    if (e->spontaneous()) return;
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->view()->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    Guardado([this] { Pesquisa(); });
}

void TF_PesquisaGlobal5::Pesquisa() {
    {
        // The inner block ends the life of Ampulheta before ResultadoDaPesquisa, which may accept
        // the dialog.
        Ampulheta a;
        AplicaCondicao();
    }
    ResultadoDaPesquisa();
}

// With no rows nothing happens, so the dialog stays open for another try.
void TF_PesquisaGlobal5::ResultadoDaPesquisa() {
    if (!Query->Active()) return;
    const int linhas = Query->RecordCount();
    if (linhas == 1)
        B_OKClick();
    else if (linhas > 1)
        Query->First();
}

bool TF_PesquisaGlobal5::Tecla(QWidget* foco, int key) {
    if (TeclaDeMenu(key)) return true;
    // Tested before the panel, because here the key starts a search, while elsewhere in the panel
    // it accepts the current row.
    if (foco == Word_Search) {
        PesquisaEFocaGrade();
        return true;
    }
    if (ehDoPainel(foco) || ehDaGrade(foco)) {
        B_OKClick();
        return true;
    }
    return false;
}

}  // namespace korva::frame
