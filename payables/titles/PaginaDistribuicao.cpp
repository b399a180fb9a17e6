/*
 * Builds and drives the page that spreads a title's amount over cost rows. Monta creates the
 * CustoTituloPagar, the row dialog and the widgets, so it has to run before the page is shown or a
 * button is used. AoMostrar then opens the rows and chooses the grid's columns. The add, modify
 * and delete handlers check permission first, change the rows through the dialog or custos_, and
 * finish by refreshing the totals. The title's dataset belongs to the editor; its state and a
 * changed VALOR decide whether a handler stores the title before touching the rows.
 */
#include "titles/PaginaDistribuicao.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "titles/CalculosTitulo.h"
#include "titles/CustoTituloPagar.h"
#include "titles/U_Titulo_Pagar_Detalhe_Custo.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;

namespace {

// The cost rows by their labels; hidden fields hidden in the view.
class ModeloCustos : public korva::db::DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // A horizontal header asked for its display text answers with the field's display label
    // instead, which is how the titles set in AoMostrar reach the grid. Other roles and the
    // vertical header pass through unchanged.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) role = DisplayLabelRole;
        return DatasetModel::headerData(section, o, role);
    }
};

// Takes visibility from the model's header data, not from the grid, so it has to run again
// whenever the fields' flags change.
void ocultaColunas(QTableView* grade) {
    auto* m = grade->model();
    for (int i = 0; i < m->columnCount(); ++i)
        grade->setColumnHidden(i,
                               !m->headerData(i, Qt::Horizontal, korva::db::DatasetModel::FieldVisibleRole).toBool());
}

// Compares nullness before amounts, so toMoney is called only when both values are present. Null
// to 0,00 counts as a change, null to null does not, and 100,00 to 100,00 does not.
bool valorMudou(const Dataset& t) {
    const auto& f = t.FieldByName("VALOR");
    const Value a = f.OldValue(), b = f.Value();
    return a.isNull() != b.isNull() || (!a.isNull() && a.toMoney() != b.toMoney());
}

}  // namespace

PaginaDistribuicao::PaginaDistribuicao() = default;
// The dialog is created without a parent, so the page must delete it. The destructor's body runs
// before the members are destroyed, so custos_, which the dialog was built on, is still alive at
// that moment.
PaginaDistribuicao::~PaginaDistribuicao() { delete dialogo_; }

void PaginaDistribuicao::Monta(TF_Titulo_Pagar_Detalhe& editor, TabSheet* p) {
    editor_ = &editor;
    custos_ = std::make_unique<CustoTituloPagar>(editor.Registro());
    custos_->AoRecusarRateio = [this] { editor_->NovaParcelaEsquecida(); };
    dialogo_ = new TF_Titulo_Pagar_Detalhe_Custo(*custos_);
    auto* l = new QVBoxLayout(p);
    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QToolButton(p);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        botoes->addWidget(b);
        return b;
    };
    b_adiciona = botao("b_adiciona", QStringLiteral("A&diciona"));
    b_modifica = botao("b_modifica", QStringLiteral("M&odifica"));
    b_exclui = botao("b_exclui", QStringLiteral("E&xclui"));
    botoes->addStretch(1);
    l->addLayout(botoes);
    auto* grade = new DBGrid(p);
    grade->setObjectName(QStringLiteral("DBGrid2"));
    auto* modelo = new ModeloCustos(&custos_->Q_Custo_Titulo_Pagar, grade);
    grade->setModel(modelo);
    // A reset makes the view rebuild its columns, so the hidden ones are worked out again each
    // time from the current field flags.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, [grade] { ocultaColunas(grade); });
    // The pop-up menu mirrors the three buttons.
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto item = [&](const char* nome, const QString& texto, QToolButton* b) {
        auto* a = new QAction(texto, grade);
        a->setObjectName(QString::fromLatin1(nome));
        grade->addAction(a);
        // The menu item clicks the button instead of calling the handler, so both share one path
        // and a disabled button also blocks its menu item. Passing the button as context ends the
        // connection when the button is destroyed.
        QObject::connect(a, &QAction::triggered, b, [b] {
            if (b->isEnabled()) b->click();
        });
        return a;
    };
    Adiciona1 = item("Adiciona1", QStringLiteral("A&diciona"), b_adiciona);
    Modifica1 = item("Modifica1", QStringLiteral("M&odifica"), b_modifica);
    Exclui1 = item("Exclui1", QStringLiteral("E&xclui"), b_exclui);
    l->addWidget(grade, 1);
    auto* totais = new QHBoxLayout;
    DBText9 = new QLabel(p);
    DBText9->setMinimumWidth(120);
    DBText9->setObjectName(QStringLiteral("DBText9"));
    totais->addWidget(new QLabel(QStringLiteral("Valor Título"), p));
    totais->addWidget(DBText9);
    LabelDistribuido = new QLabel(p);
    LabelDistribuido->setMinimumWidth(120);
    LabelDistribuido->setObjectName(QStringLiteral("DBText11"));
    DBText12 = new QLabel(p);
    DBText12->setMinimumWidth(120);
    DBText12->setObjectName(QStringLiteral("DBText12"));
    totais->addWidget(new QLabel(QStringLiteral("Distribuído"), p));
    totais->addWidget(LabelDistribuido);
    totais->addWidget(new QLabel(QStringLiteral("A Distribuir"), p));
    totais->addWidget(DBText12);
    totais->addStretch(1);
    l->addLayout(totais);
    Panel12 = new QWidget(p);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    auto* h = new QHBoxLayout(Panel12);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Tabela de Rateio"), Panel12));
    Edit2 = new QLineEdit(Panel12);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    h->addWidget(Edit2);
    SpeedButton4 = new QToolButton(Panel12);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("..."));
    h->addWidget(SpeedButton4);
    Label44 = new QLabel(Panel12);
    Label44->setObjectName(QStringLiteral("Label44"));
    h->addWidget(Label44, 1);
    SpeedButton5 = new QToolButton(Panel12);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setText(QStringLiteral("Aplicar"));
    h->addWidget(SpeedButton5);
    l->addWidget(Panel12);

    QObject::connect(b_adiciona, &QToolButton::clicked, this, Protegido([this] { b_adicionaClick(); }));
    QObject::connect(b_modifica, &QToolButton::clicked, this, Protegido([this] { b_modificaClick(); }));
    QObject::connect(b_exclui, &QToolButton::clicked, this, Protegido([this] { b_excluiClick(); }));
    QObject::connect(grade, &QAbstractItemView::doubleClicked, this, Protegido([this] { b_modificaClick(); }));
    QObject::connect(SpeedButton5, &QToolButton::clicked, this, Protegido([this] { SpeedButton5Click(); }));
    // Turns the typed table code into its description. SpeedButton5Click later quotes Label44 in
    // its question, so the label has to follow each change of code.
    auto saiTabela = [this] {
        Label44->setText(
            BuscaValor("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "", Edit2->text().trimmed())
                .toQString());
    };
    QObject::connect(Edit2, &QLineEdit::editingFinished, this, Protegido(saiTabela));
    LigaBusca(
        Edit2, SpeedButton4,
        [] {
            Pesquisa b;
            b.sql = QStringLiteral(
                "SELECT t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM "
                "korva_ger.tabela_rateio t");
            return std::optional(b);
        },
        [this, saiTabela](const Value& v) {
            // Setting the text from code does not emit editingFinished, so the description is
            // looked up by hand.
            Edit2->setText(v.toQString());
            saiTabela();
        });
    // Hangs on the dataset, not on a button, so a post made from the dialog also passes through
    // here.
    custos_->Q_Custo_Titulo_Pagar.AfterPost = [this](Dataset&) { GeraCustoTituloPagar(*editor_); };
}

void PaginaDistribuicao::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    custos_->AbreCustos();
    Panel12->setVisible(editor.plano_contas_unificado == 1);
    // Hides the whole field list first, so a field that is not named in the table below stays out
    // of the grid. The list is complete only once the rows are open, hence the opening above.
    auto& q = custos_->Q_Custo_Titulo_Pagar;
    // The grid shows the destinations by their descriptions.
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i).SetVisible(false);
    struct Coluna {
        const char* campo;
        std::string titulo;
        int largura;
    };
    // The third title depends on the chart in use: the same DESCRICAO_EMPENHO field reads "Conta
    // Contábil" when plano_contas_unificado is 1 and "Empenho" otherwise.
    const Coluna colunas[] = {
        {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 30},
        {"VALOR", "Valor", 14},
        {"DESCRICAO_EMPENHO", editor.plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho", 30},
        {"DESCRICAO_HISTORICO", "Histórico", 20},
        {"OBSERVACAO", "Observação", 30}};
    for (const auto& c : colunas) {
        auto& f = q.FieldByName(c.campo);
        f.SetVisible(true);
        f.SetDisplayLabel(c.titulo);
        f.SetDisplayWidth(c.largura);
    }
    // Opened again after the flags are set, so that a model reset caused by it finds the new
    // labels and visibility.
    custos_->AbreCustos();
    atualizaTotais();
}

void PaginaDistribuicao::atualizaTotais() {
    // The totals are reopened before they are read; the labels are plain text and do not follow
    // the datasets by themselves.
    custos_->AbreTotais();
    DBText9->setText(QString::fromStdString(editor_->Titulo().FieldByName("VALOR").AsMoney().format(2, true)));
    const auto& tot = custos_->Q_Total_Custo;
    // A title without cost rows may bring no total row, and then the label shows zero instead of
    // reading a field of an empty dataset.
    LabelDistribuido->setText(
        tot.IsEmpty() ? QStringLiteral("0,00")
                      : QString::fromStdString(tot.FieldByName("VALOR_DISTRIBUIDO").AsMoney().format(2, true)));
    DBText12->setText(QString::fromStdString(custos_->ADistribuir().format(2, true)));
}

int PaginaDistribuicao::LinhasCusto() const {
    const auto& q = custos_->Q_Custo_Titulo_Pagar;
    // A closed dataset counts as no rows, so the editor may ask before the page has been shown,
    // provided Monta has run.
    return q.Active() ? q.RecordCount() : 0;
}

void PaginaDistribuicao::GeraCustoTituloPagar(TF_Titulo_Pagar_Detalhe& editor) {
    // Moves the focus off DBEdit7 before the due date is read, so that whatever leaving the field
    // sets off comes first.
    if (editor.DBEdit7->hasFocus()) editor.dbMultaPerc->setFocus(Qt::OtherFocusReason);
    custos_->GeraCustoTituloPagar(editor.Titulo().FieldByName("DATA_VENCIMENTO").Value());
}

void PaginaDistribuicao::Verifica_Rateio(TF_Titulo_Pagar_Detalhe&) { custos_->Verifica_Rateio(); }

// Stores through the editor's record and puts the title straight back into Edit, so the user can
// go on typing. If Grava throws, Edit is not reached and the calling handler stops before it
// changes a cost row.
void PaginaDistribuicao::gravaTitulo() {
    Dataset& t = editor_->Titulo();
    editor_->Registro().Grava();
    t.Edit();
}

void PaginaDistribuicao::b_adicionaClick() {
    Dataset& t = editor_->Titulo();
    // The first argument tells the actions apart: 0 to add, 1 to modify, 2 to delete. The result
    // is not used, so a refusal can stop the handler only by throwing.
    VerificaPermissaoDistribuicao(0, t);
    // A title that is merely being browsed, with VALOR unchanged, is put into Edit and this click
    // adds no row. A click made while the title is in Insert or Edit goes on to store it and open
    // the dialog.
    if (t.State() != DatasetState::Insert && !valorMudou(t) && t.State() != DatasetState::Edit) {
        t.Edit();
        editor_->AjustaItensOrigem();
        return;
    }
    gravaTitulo();
    custos_->AbreCustos();
    dialogo_->NovoRegistro(custos_->Q_Custo_Titulo_Pagar);
    custos_->AbreCustos();  // the stored rows with their descriptions
    // Edit is called only when the title is in neither editing state, so an edit already under way
    // is not started twice.
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    editor_->AjustaItensOrigem();
    atualizaTotais();
}

void PaginaDistribuicao::b_modificaClick() {
    Dataset& t = editor_->Titulo();
    VerificaPermissaoDistribuicao(1, t);
    // Double-clicking the grid arrives here without passing through the button, so its enabled
    // state is tested again. An empty grid has no row to modify.
    if (!b_modifica->isEnabled() || custos_->Q_Custo_Titulo_Pagar.IsEmpty()) return;
    // Unlike adding, a title that is just in Edit is not stored here; it must be new or have a
    // changed VALOR.
    if (t.State() == DatasetState::Insert || valorMudou(t)) gravaTitulo();
    dialogo_->AlteraRegistro(custos_->Q_Custo_Titulo_Pagar);
    custos_->AbreCustos();
    atualizaTotais();
}

void PaginaDistribuicao::b_excluiClick() {
    VerificaPermissaoDistribuicao(2, editor_->Titulo());
    custos_->ExcluiLinha();
    atualizaTotais();
}

void PaginaDistribuicao::SpeedButton5Click() {
    Dataset& t = editor_->Titulo();
    // Decides on storing by three cases: a new title, a changed VALOR, or an edit of a title whose
    // DATA_BAIXA is null. An edit with DATA_BAIXA filled in and the same VALOR goes on without
    // storing.
    const bool salva = t.State() == DatasetState::Insert || valorMudou(t) ||
                       (t.State() == DatasetState::Edit && t.FieldByName("DATA_BAIXA").IsNull());
    if (salva) gravaTitulo();
    // Comes after the storing, so with no table code the button still stores the title and then
    // stops. Answering no to the question below likewise leaves the title stored.
    if (Edit2->text().trimmed().isEmpty()) return;
    if (!korva::ui::confirm(
            QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela %1?").arg(Label44->text())))
        return;
    custos_->IncluiTabelaRateio(Edit2->text().trimmed().toDouble());
    atualizaTotais();
}

void RegistraPaginaDistribuicao() {
    if (PaginaTituloRegistrada(QStringLiteral("TabSheet2"))) return;
    // The factory builds a new page at each call, so editors do not share rows or dialogs.
    RegistraPaginaTitulo(QStringLiteral("TabSheet2"), [] { return std::make_unique<PaginaDistribuicao>(); });
}

}  // namespace korva::payables
