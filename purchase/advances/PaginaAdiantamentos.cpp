/*
 * Fills the advances tab with a read-only list, its totals and its buttons, and routes clicks,
 * keys and menu entries to the advance rules, the editor, the title step and the receipt. Adding,
 * changing and deleting go through Executa, which tests the order's situation, stores an order
 * still being inserted and reloads the list on its way out. Ativa_Adiantamento reopens the data
 * and brings columns, totals and button states in line with it; the list shows no order until it
 * has run. The grid hands its current row to the model, so that the actions work on the row the
 * user selected.
 */
#include "purchase/advances/PaginaAdiantamentos.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "db/DatasetModel.h"
#include "dialogs/U_Preview.h"
#include "forms/OrdenacaoTitulo.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/advances/U_OrdemCompraAdiantamento.h"
#include "purchase/advances/U_RAdiantamentoRecibo.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::Value;
using korva::frame::Protegido;

namespace {

// The hint serves as the button's text too. aposMover later changes the hint of SpeedButton7
// alone, so its text stays "Gera Título".
QToolButton* botao(QWidget* pai, const char* nome, const QString& dica) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setText(dica);
    return b;
}

// Field name and title of the visible columns, in display order: "Data Pagamento" is shown as
// "Data". The names must match the aliases of the advances' select, accents included; a name the
// model lacks is skipped, and a field left out here stays in the dataset but hidden.
const char* const kColunas[][2] = {
    {"Data Pagamento", "Data"}, {"Tipo", "Tipo"},       {"Favorecido", "Favorecido"},
    {"Banco", "Banco"},         {"Agência", "Agência"}, {"Conta Corrente", "Conta Corrente"},
    {"Valor", "Valor"},         {"Deduzir", "Deduzir"}, {"SEQUENCIAL_TITULO_PAGAR", "Chave"}};

// Column titles from the fields' display labels ("Data", "Chave").
class TitulosPorRotulo : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Row headers and other roles pass through unchanged. OrdenaPor asks the inner model instead,
    // because it needs a field name and not the title shown.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return sourceModel()->headerData(section, o, korva::db::DatasetModel::DisplayLabelRole);
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

}  // namespace

PaginaAdiantamentos::PaginaAdiantamentos(SessaoOrdemCompra& sessao, QWidget* pagina)
    : QObject(pagina), sessao_(sessao) {
    // Adiantamentos is a QObject and cannot be copied, so the editor works on the same datasets
    // the list shows.
    editor = new TF_OrdemCompraAdiantamento(adiantamentos, pagina);
    edicaoTitulo = &edicaoPadrao_;
    // A replacement must be done with the report when it returns, since SpeedButton8Click keeps
    // the report's owner on the stack.
    mostraRelatorio = [pagina](korva::report::Report& r) {
        korva::frame::TF_Preview preview(pagina);
        preview.Execute(r);
    };
    auto* grade = new QGridLayout(pagina);
    SpeedButton18 = botao(pagina, "SpeedButton18", QStringLiteral("Adiciona"));
    SpeedButton19 = botao(pagina, "SpeedButton19", QStringLiteral("Modifica"));
    SpeedButton20 = botao(pagina, "SpeedButton20", QStringLiteral("Exclui"));
    SpeedButton7 = botao(pagina, "SpeedButton7", QStringLiteral("Gera Título"));
    SpeedButton8 = botao(pagina, "SpeedButton8", QStringLiteral("Recibo"));
    int col = 0;
    for (auto* b : {SpeedButton18, SpeedButton19, SpeedButton20, SpeedButton7, SpeedButton8})
        grade->addWidget(b, 0, col++);
    DBGrid15 = new QTableView(pagina);
    DBGrid15->setObjectName(QStringLiteral("DBGrid15"));
    DBGrid15->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid15->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new korva::db::DatasetModel(&adiantamentos.Q_Adiantamento, DBGrid15);
    modelo->setReadOnly(true);
    // The proxy changes titles and keeps rows and columns in place. That is why a row of the view
    // can go to setCurrentRow, and a header section to OrdenaPor, without mapping.
    auto* titulos = new TitulosPorRotulo(DBGrid15);
    titulos->setSourceModel(modelo);
    DBGrid15->setModel(titulos);
    modelo_ = modelo;
    grade->addWidget(DBGrid15, 1, 0, 1, 6);
    lblValorTotal = new QLabel(pagina);
    lblValorTotal->setObjectName(QStringLiteral("lblValorTotal"));
    lblTotalSim = new QLabel(pagina);
    lblTotalSim->setObjectName(QStringLiteral("lblTotalSim"));
    grade->addWidget(lblValorTotal, 2, 4);
    grade->addWidget(lblTotalSim, 2, 5);

    // The list's pop-up menu, with its keys while the list has the focus.
    auto* menu = new QMenu(DBGrid15);
    menu->setObjectName(QStringLiteral("PopupMenuAdiantamentos"));
    // A widget shortcut answers for the focused widget its action was added to, so without the
    // addAction on the grid the keys would not work while the menu is closed.
    auto item = [&](const char* nome, const QString& texto, QList<QKeySequence> teclas, Acao acao) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcuts(teclas);
        a->setShortcutContext(Qt::WidgetShortcut);
        DBGrid15->addAction(a);
        connect(a, &QAction::triggered, this, Protegido([this, acao] { Executa(acao); }));
        return a;
    };
    Adiciona1 = item("Adiciona1", QStringLiteral("&Adiciona"), {QKeySequence(Qt::Key_Insert)}, Acao::Adiciona);
    // Qt has separate codes for the main Return key and the Enter key of the keypad.
    Modifica1 = item("Modifica1", QStringLiteral("&Modifica"),
                     {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, Acao::Modifica);
    Exclui1 = item("Exclui1", QStringLiteral("&Exclui"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, Acao::Exclui);
    DBGrid15->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in viewport coordinates, so it is mapped from the viewport
    // and not from the view.
    connect(DBGrid15, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(DBGrid15->viewport()->mapToGlobal(p)); });
    // A click on a column title sorts the list by that column.
    DBGrid15->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid15->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Protegido([this](int coluna) { OrdenaPor(coluna); }));
    connect(SpeedButton18, &QToolButton::clicked, this, Protegido([this] { Executa(Acao::Adiciona); }));
    connect(SpeedButton19, &QToolButton::clicked, this, Protegido([this] { Executa(Acao::Modifica); }));
    connect(SpeedButton20, &QToolButton::clicked, this, Protegido([this] { Executa(Acao::Exclui); }));
    connect(DBGrid15, &QTableView::doubleClicked, this, Protegido([this] { Executa(Acao::Modifica); }));
    connect(SpeedButton7, &QToolButton::clicked, this, Protegido([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, Protegido([this] { SpeedButton8Click(); }));
    connect(modelo, &korva::db::DatasetModel::currentRowChanged, this, [this] { aposMover(); });
    // The selection model is created by setModel and replaced by a further setModel, so this
    // connection has to come after that call.
    connect(DBGrid15->selectionModel(), &QItemSelectionModel::currentRowChanged, modelo,
            [modelo](const QModelIndex& i) { modelo->setCurrentRow(i.row()); });
}

PaginaAdiantamentos::~PaginaAdiantamentos() = default;

// Without an open list or a current row the hint falls back to "Gera Título". The order of the
// tests keeps the field from being read in those cases.
void PaginaAdiantamentos::aposMover() {
    const Dataset& t = adiantamentos.Q_Adiantamento;
    const bool temTitulo = t.Active() && !t.IsEmpty() && !t.FieldByName("SEQUENCIAL_TITULO_PAGAR").IsNull();
    SpeedButton7->setToolTip(temTitulo ? QStringLiteral("Modifica Título") : QStringLiteral("Gera Título"));
}

// The data is opened first because the columns, labels, totals and row count used below all come
// from the open queries.
void PaginaAdiantamentos::Ativa_Adiantamento() {
    adiantamentos.Abre(OrdemDaLinha(*sessao_.MainTable));
    Dataset& t = adiantamentos.Q_Adiantamento;
    auto* modelo = modelo_;
    auto* cabecalho = DBGrid15->horizontalHeader();
    for (int c = 0; c < modelo->columnCount(); ++c) DBGrid15->setColumnHidden(c, true);
    int posicao = 0;
    for (const auto& [campo, titulo] : kColunas) {
        const int c = modelo->columnOf(campo);
        if (c < 0) continue;
        DBGrid15->setColumnHidden(c, false);
        // moveSection takes visual positions while c is a logical column, so the present position
        // is asked for after the earlier moves. With columns in select order, "Tipo" is column 2
        // and moves to position 1, which pushes "Valor" to position 2.
        cabecalho->moveSection(cabecalho->visualIndex(c), posicao++);
        t.FieldByName(campo).SetDisplayLabel(titulo);
    }
    // Makes the view read the new labels. With no columns the last section would be -1, so no
    // signal is sent.
    if (modelo->columnCount() > 0) emit modelo->headerDataChanged(Qt::Horizontal, 0, modelo->columnCount() - 1);
    lblValorTotal->setText(adiantamentos.Q_Total_Adiantamento.FieldByName("Valor Total").DisplayText());
    lblTotalSim->setText(adiantamentos.Q_Total_Adiantamento.FieldByName("TOTAL SIM").DisplayText());
    // Without a parameter row this stays 0, and an order in situation "AP" then keeps its edit
    // buttons.
    int aprovacao = 0;
    if (sessao_.Q_Parametros->Active() && !sessao_.Q_Parametros->IsEmpty())
        aprovacao = static_cast<int>(sessao_.Q_Parametros->FieldByName("APROVACAO_ORDEM_COMPRA").AsInteger());
    const auto b = EstadoBotoesAdiantamento(adiantamentos.ordem.situacao, aprovacao, t.RecordCount());
    for (auto* w : {SpeedButton18, SpeedButton19, SpeedButton20}) w->setEnabled(b.edicao);
    for (auto* w : {SpeedButton7, SpeedButton8}) w->setEnabled(b.tituloRecibo);
    aposMover();
}

// A header text that names no field is ignored. The reload after the sort sets column order,
// titles and buttons again.
void PaginaAdiantamentos::OrdenaPor(int coluna) {
    Dataset& t = adiantamentos.Q_Adiantamento;
    if (!t.Active()) return;
    const QString campo = modelo_->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!t.FindField(campo.toStdString())) return;
    korva::frame::OrdenaTitulo5(t, campo);
    Ativa_Adiantamento();
}

// Keys, menu and double click arrive here without passing a button, so the enabled state of
// SpeedButton18 is tested for them as well. A refusal at this point leaves the list as it is,
// without a reload.
void PaginaAdiantamentos::Executa(Acao acao) {
    if (!sessao_.VerificaSituacao(false) || !SpeedButton18->isEnabled()) return;
    // Reloads the list on each way out from here on, also when a step throws, as a refusal does
    // with Abort. An exception leaving a destructor would end the program, so errors of the reload
    // stop here.
    struct Sempre {
        PaginaAdiantamentos* p;
        ~Sempre() {
            try {
                p->Ativa_Adiantamento();
            } catch (...) {
            }
        }
    } sempre{this};
    // An order still being inserted is stored first (and edited on), so the advance has an order.
    if (sessao_.MainTable->State() == korva::db::DatasetState::Insert && F_OrdemCompraDetalhe) {
        F_OrdemCompraDetalhe->Grava();
        sessao_.MainTable->Edit();
    }
    Dataset& t = adiantamentos.Q_Adiantamento;
    // Adding works on an empty list, changing needs a row, and Exclui tests for a row itself
    // before it asks for confirmation.
    switch (acao) {
        case Acao::Adiciona:
            editor->NovoRegistro(t);
            break;
        case Acao::Modifica:
            if (!t.IsEmpty()) editor->AlteraRegistro(t);
            break;
        case Acao::Exclui:
            adiantamentos.Exclui();
            break;
    }
}

// The reload picks up the title key, which turns the hint into "Modifica Título". An exception
// from the title step skips it.
void PaginaAdiantamentos::SpeedButton7Click() {
    if (!sessao_.VerificaSituacao(false)) return;
    TituloDoAdiantamento(adiantamentos, *edicaoTitulo);
    Ativa_Adiantamento();
}

// The amount comes from the current advance, the company from the order kept in adiantamentos and
// the rancher's data from the session's order row. The situation is not tested, so a receipt can
// also be printed when the advances are locked for editing.
void PaginaAdiantamentos::SpeedButton8Click() {
    const Dataset& t = adiantamentos.Q_Adiantamento;
    if (!t.Active() || t.IsEmpty()) return;
    const Dataset& o = *sessao_.MainTable;
    // A field missing from the order row gives an empty text, and the receipt goes on without it.
    auto texto = [&](const char* campo) {
        auto* f = o.FindField(campo);
        return f ? f->Value().toQString() : QString();
    };
    DadosRecibo d;
    d.valor = t.FieldByName("Valor").AsMoney();
    LeEmpresaRecibo(d, adiantamentos.ordem.empresa);
    d.pecuarista = texto("Pecuarista");
    d.rgInscricao = texto("RG_INSCRICAO");
    d.uf = texto("UF");
    d.propriedade = texto("Propriedade Rural");
    d.cidadePecuarista = texto("Cidade");
    d.cpfCnpj = texto("CPF_CNPJ");
    d.emissao = texto("Emissão");
    TF_RAdiantamentoRecibo recibo(d);
    mostraRelatorio(recibo.Relatorio());
}

}  // namespace korva::purchase
