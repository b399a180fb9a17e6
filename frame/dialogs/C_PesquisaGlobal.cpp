/*
 * Runs a modal search over a query prepared by the caller and hands back a value from the row the
 * user picks. Open shows the dialog; the show event prepares the panel and reopens Query, and each
 * later search binds a new pattern and reopens it again. On acceptance Open copies the current row
 * into Results, and GetResults reads from that copy, so it still works after Query is closed.
 */
#include "dialogs/C_PesquisaGlobal.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::frame {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : PesquisaBase(parent, "F_PesquisaGlobal", 426, 336) {
    auto* painel = new QVBoxLayout(areaPainel);
    painel->setContentsMargins(0, 0, 0, 0);
    auto* linha1 = new QHBoxLayout;
    Word_Search = new QLineEdit(QStringLiteral("%"), areaPainel);
    Word_Search->setObjectName("Word_Search");
    B_Pesquisa = new QToolButton(areaPainel);
    B_Pesquisa->setObjectName("B_Pesquisa");
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    linha1->addWidget(Word_Search, 1);
    linha1->addWidget(B_Pesquisa);
    painel->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    Label1 = new QLabel(areaPainel);
    Label1->setObjectName("Label1");
    RB_Conteudo = new QRadioButton(areaPainel);
    RB_Conteudo->setObjectName("RB_Conteudo");
    RB_Conteudo->setChecked(true);
    RB_IniciadoPor = new QRadioButton(areaPainel);
    RB_IniciadoPor->setObjectName("RB_IniciadoPor");
    RB_FinalizadoPor = new QRadioButton(areaPainel);
    RB_FinalizadoPor->setObjectName("RB_FinalizadoPor");
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(RB_Conteudo),
                       static_cast<QWidget*>(RB_IniciadoPor), static_cast<QWidget*>(RB_FinalizadoPor)})
        linha2->addWidget(w);
    linha2->addStretch(1);
    painel->addLayout(linha2);

    PopupMenuPainel = new QMenu(this);
    PopupMenuPainel->setObjectName("PopupMenuPainel");
    LocalizarPainel = PopupMenuPainel->addAction(QString());
    LocalizarPainel->setObjectName("LocalizarPainel");
    LocalizarPainel->setShortcut(Qt::Key_Return);
    // Limits Return to widget context, where Qt's default would cover the whole window. Return
    // pressed in the panel or the grid is routed by Tecla instead.
    LocalizarPainel->setShortcutContext(Qt::WidgetShortcut);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in Panel1's own coordinates, while popup needs a screen position.
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuPainel->popup(Panel1->mapToGlobal(p)); });
    connect(LocalizarPainel, &QAction::triggered, this, [this] { PesquisaEFocaGrade(); });
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });

    // Must follow the creation of the widgets and the action, since Traduz writes to each of them.
    // A base constructor's virtual call could not reach this override either.
    Traduz();
    InstalaTeclas();
}

void TF_PesquisaGlobal::Traduz() {
    PesquisaBase::Traduz();
    Label1->setText(tr("Modo de Pesquisa:"));
    RB_Conteudo->setText(tr("Conteúdo"));
    RB_Conteudo->setToolTip(tr("Considera o conteúdo do campo para executar a pesquisa"));
    RB_IniciadoPor->setText(tr("Iniciado por"));
    RB_IniciadoPor->setToolTip(tr("Considera o início do campo para executar a pesquisa"));
    RB_FinalizadoPor->setText(tr("Finalizado por"));
    RB_FinalizadoPor->setToolTip(tr("Considera o final do campo para executar a pesquisa"));
    B_Pesquisa->setText(tr("&Pesquisar"));
    LocalizarPainel->setText(tr("&Localizar"));
}

// Builds the LIKE-style pattern from the selected radio button and binds it to the query. Typing "
// abc " gives ABC% for a start match, %ABC for an end match and %ABC% for content. The text is
// upper-cased, so the query has to compare it with upper-case data. A query without the WordSearch
// parameter is left untouched.
void TF_PesquisaGlobal::VinculaPalavra(const QString& texto) {
    db::Param* p = Query->FindParam("WordSearch");
    if (!p) return;
    const QString t = texto.toUpper().trimmed();
    QString padrao;
    if (RB_IniciadoPor->isChecked())
        padrao = t + '%';
    else if (RB_FinalizadoPor->isChecked())
        padrao = '%' + t;
    else
        padrao = '%' + t + '%';
    // A bound value: what the user types never becomes SQL text.
    p->SetValue(db::Value(padrao));
}

void TF_PesquisaGlobal::showEvent(QShowEvent* e) {
    PesquisaBase::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; reacting to them would clear the text and rerun the query.
    if (!e->spontaneous()) Guardado([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow() {
    Localizar1->setEnabled(WordSearch);
    // Cleared before the binding below, so the first run in content mode uses the pattern %% and
    // not the previous search text.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        VinculaPalavra(Word_Search->text());
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Pesquisa() { B_PesquisaClick(); }

void TF_PesquisaGlobal::B_PesquisaClick() {
    Guardado([this] {
        // The pattern is bound before Query is reopened, so the new run uses the current text and
        // radio button.
        VinculaPalavra(Word_Search->text());
        Query->Close();
        Query->Open();
    });
}

void TF_PesquisaGlobal::TituloClicado(const QString& campo) { OrdenaGradeTitulo(*Query, campo); }

bool TF_PesquisaGlobal::Tecla(QWidget* foco, int key) {
    if (ehDoPainel(foco)) {
        if (key != Qt::Key_Return) return false;
        PesquisaEFocaGrade();
        return true;
    }
    // In the grid, a key that reaches this point counts as handled even if it did nothing, such as
    // F3 without a word search. In the panel only Return is taken.
    if (ehDaGrade(foco)) {
        if (key == Qt::Key_Return) B_OKClick();
        if (key == Qt::Key_Escape) B_CancelaClick();
        if (key == Qt::Key_F3 && Localizar1->isEnabled()) Guardado([this] { Pesquisa(); });
        return true;
    }
    return false;
}

db::Value TF_PesquisaGlobal::Open() {
    const int resultado = exec();
    db::Value valor;
    if (resultado == QDialog::Accepted && Query->Active() && !Query->IsEmpty()) {
        Query->CheckBrowseMode();
        // Replaced only when a row was accepted, so cancelling keeps the values of the previous
        // choice. The copy has to be made before Query->Close below.
        Results.clear();
        for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields(i).Value());
        valor = GetResults(ResultField);
    }
    Query->Close();
    return valor;
}

db::Value TF_PesquisaGlobal::GetResults(int index) const {
    // Checked before the subtraction and the cast, because index 0 would otherwise wrap to a huge
    // position. With three columns, 1 to 3 map to Results[0] to Results[2].
    if (index < 1 || index > static_cast<int>(Results.size())) return {};
    return Results[static_cast<std::size_t>(index - 1)];
}

}  // namespace korva::frame
