/*
 * Lets the user add, change, delete and open the files attached to a title. The page lists the
 * rows and hands each change to the dialog; choosing a file there only notes its path in the
 * shared AnexosTitulo and its name in the row, and the content is written when the dialog's save
 * commits. A title still being inserted is saved before the dialog opens on it. Monta has to run
 * first, since it creates the objects and buttons the other page methods use.
 */
#include "titles/PaginaAnexos.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "titles/GradeTitulo.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using namespace korva::frame;
using namespace korva::widgets;

// Works on the AnexosTitulo it is given and does not own it, so that object must outlive the
// dialog.
TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(AnexosTitulo& anexos, QWidget* parent)
    : TF_DetailGrid5(parent), anexos_(anexos) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
    resize(520, 260);
    Dataset& q = anexos_.Q_TituloPagarAnexos;
    MainTable = &q;
    auto* area = areaCliente();
    auto* form = new QFormLayout(area);
    auto* linha = new QHBoxLayout;
    edtNomeArquivo = new DBEdit(area);
    edtNomeArquivo->setObjectName(QStringLiteral("edtNomeArquivo"));
    edtNomeArquivo->setBinding(new DatasetFieldBinding(q, QStringLiteral("NOME_ARQUIVO"), edtNomeArquivo));
    // The name changes through B_Anexo alone, which keeps it in step with the path in
    // arquivoAnexado.
    edtNomeArquivo->setReadOnly(true);
    B_Anexo = new QToolButton(area);
    B_Anexo->setObjectName(QStringLiteral("B_Anexo"));
    B_Anexo->setText(QStringLiteral("..."));
    linha->addWidget(edtNomeArquivo, 1);
    linha->addWidget(B_Anexo);
    form->addRow(QStringLiteral("Arquivo"), linha);
    edtDescricao = new DBMemo(area);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setBinding(new DatasetFieldBinding(q, QStringLiteral("DESCRICAO"), edtDescricao));
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    connect(B_Anexo, &QToolButton::clicked, this, Protegido([this] { B_AnexoClick(); }));
    // The bytes go in the save's own transaction, after the row was applied:
    // a file that cannot be read takes the row back with it.
    OnCommit = [this](bool exclusao) {
        // A deletion has no content to write.
        if (!exclusao) anexos_.GravaArquivo();
    };
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow() {
    // The same dialog object serves every row, so a path chosen in an earlier, cancelled run must
    // be forgotten or its file could be stored under this row.
    anexos_.arquivoAnexado.clear();
    FirstTabField = edtNomeArquivo;
    TF_DetailGrid5::FormShow();
}

// Cancelling the file dialog returns before anything is touched, so the row keeps its name and its
// state.
void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick() {
    const auto escolhido = korva::ui::service().openFileName(QStringLiteral("Abrir"), {}, QStringLiteral("*.*"));
    if (!escolhido || escolhido->isEmpty()) return;
    Dataset& q = anexos_.Q_TituloPagarAnexos;
    // A row being inserted or edited is already writable; one merely shown must enter edit before
    // its name can be set.
    if (q.State() == DatasetState::Browse) q.Edit();
    anexos_.arquivoAnexado = *escolhido;
    edtDescricao->setFocus();
    // Stores the bare name: "/docs/nota.pdf" gives "nota.pdf", while the full path stays in
    // arquivoAnexado for the save.
    q.FieldByName("NOME_ARQUIVO").SetValue(QFileInfo(*escolhido).fileName().toStdString());
}

// Anexos is created before Dialogo because the dialog's constructor takes a reference to it and
// binds its fields to that dataset.
void PaginaAnexos::Monta(TF_Titulo_Pagar_Detalhe& editor, TabSheet* pagina) {
    editor_ = &editor;
    Anexos = std::make_unique<AnexosTitulo>(editor.Titulo());
    Dialogo = std::make_unique<TF_Titulo_Pagar_Detalhe_Anexos>(*Anexos);
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, const char* texto, const QKeySequence& atalho) {
        auto* b = new QToolButton(pagina);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setShortcut(atalho);
        barra->addWidget(b);
        return b;
    };
    B_AdicionaAnexos = botao("B_AdicionaAnexos", "&Adiciona", QKeySequence(Qt::Key_Insert));
    B_ModificaAnexos = botao("B_ModificaAnexos", "&Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    B_ExcluiAnexos = botao("B_ExcluiAnexos", "E&xclui   ", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    barra->addStretch(1);
    l->addLayout(barra);
    auto* grade = CriaGrade(pagina, QStringLiteral("DBGridAnexos"), Anexos->Q_TituloPagarAnexos,
                            {{"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});
    l->addWidget(grade, 1);
    QObject::connect(B_AdicionaAnexos, &QToolButton::clicked, pagina, Protegido([this] { B_AdicionaAnexosClick(); }));
    QObject::connect(B_ModificaAnexos, &QToolButton::clicked, pagina, Protegido([this] { B_ModificaAnexosClick(); }));
    QObject::connect(B_ExcluiAnexos, &QToolButton::clicked, pagina, Protegido([this] { B_ExcluiAnexosClick(); }));
    QObject::connect(grade, &QAbstractItemView::doubleClicked, pagina, Protegido([this] { B_ModificaAnexosClick(); }));
    QObject::connect(grade, &QAbstractItemView::clicked, pagina, Protegido([this, grade](const QModelIndex& i) {
                         // CriaGrade places the columns in the order of the list above, so visual
                         // position 1 is the file name. The logical column follows the query's
                         // field order and could not be compared with 1. Clicks on the description
                         // just select.
                         if (grade->horizontalHeader()->visualIndex(i.column()) == 1) AbreAnexo();
                     }));
    // Each reopening may change whether there are rows, so the buttons are set again from here
    // without the callers having to do it.
    Anexos->Q_TituloPagarAnexos.AfterOpen = [this](Dataset&) { habilita(); };
}

// Adding is possible on an empty list, but changing and deleting need a row. Active is tested
// first because the page can be entered with the dataset closed.
void PaginaAnexos::habilita() {
    const bool tem = Anexos->Q_TituloPagarAnexos.Active() && !Anexos->Q_TituloPagarAnexos.IsEmpty();
    B_AdicionaAnexos->setEnabled(true);
    B_ModificaAnexos->setEnabled(tem);
    B_ExcluiAnexos->setEnabled(tem);
}

// Opening also sets the buttons, through AfterOpen; entering the page just sets them again without
// a query.
void PaginaAnexos::AoMostrar(TF_Titulo_Pagar_Detalhe&) { Anexos->Abre(); }
void PaginaAnexos::AoEntrar(TF_Titulo_Pagar_Detalhe&) { habilita(); }

// An attachment needs its title's row in the database, so a title being inserted is saved first
// and then put back into edit, letting the user carry on. In other states nothing happens. If
// Grava throws, neither the edit nor the caller's dialog follows.
void PaginaAnexos::gravaTituloNovo() {
    Dataset& t = editor_->Titulo();
    if (t.State() != DatasetState::Insert) return;
    editor_->Grava();
    t.Edit();
}

void PaginaAnexos::B_AdicionaAnexosClick() {
    Dataset& t = editor_->Titulo();
    if (t.State() == DatasetState::Insert || t.State() == DatasetState::Edit) {
        gravaTituloNovo();
        Dialogo->NovoRegistro(Anexos->Q_TituloPagarAnexos);
    }
    if (t.State() == DatasetState::Browse) t.Edit();
    Anexos->Abre();
}

void PaginaAnexos::B_ModificaAnexosClick() {
    // Double-clicking the grid also leads here, past the button, so its enabled state has to be
    // checked by hand.
    if (!B_ModificaAnexos->isEnabled()) return;
    if (!Anexos->Q_TituloPagarAnexos.Active() || Anexos->Q_TituloPagarAnexos.IsEmpty()) return;
    gravaTituloNovo();
    Dialogo->AlteraRegistro(Anexos->Q_TituloPagarAnexos);
}

void PaginaAnexos::B_ExcluiAnexosClick() {
    if (!B_ExcluiAnexos->isEnabled()) return;
    if (!Anexos->Q_TituloPagarAnexos.Active() || Anexos->Q_TituloPagarAnexos.IsEmpty()) return;
    Dialogo->ExcluiRegistro(Anexos->Q_TituloPagarAnexos, true, 0);
    // Rereads the list and, through AfterOpen, disables change and delete when the last row is
    // gone.
    Anexos->Abre();
}

// Fetches name and content by the current row's key at the moment of opening, so what is shown is
// what the database holds.
void PaginaAnexos::AbreAnexo() {
    Dataset& q = Anexos->Q_TituloPagarAnexos;
    if (!q.Active() || q.IsEmpty()) return;
    AbreArquivoAnexo(
        "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = "
        ":ID_TITULO_PAGAR_ANEXOS",
        {{"ID_TITULO_PAGAR_ANEXOS", q.FieldByName("ID_TITULO_PAGAR_ANEXOS").Value()}});
}

}  // namespace korva::payables
