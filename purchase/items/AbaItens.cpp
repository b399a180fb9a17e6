/*
 * Builds the order window's items page and its live-weight page, and registers both as providers
 * of their tabs. The items page shows the order's items in a grid whose current row and dataset
 * record follow each other, and its three buttons are the way into every item action, the popup
 * menu included. An action checks that it is allowed, saves a header still being edited, runs the
 * item editor, and afterwards refreshes the advances and the totals. Abre reloads the items and
 * sets the columns up again; leaving the adviser or property field on the header also updates the
 * page.
 */
#include "purchase/items/AbaItens.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/AuditoriaItens.h"
#include "purchase/ComissaoOrdemCompra.h"
#include "purchase/Ganchos.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/TransicoesOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/advances/PaginaAdiantamentos.h"
#include "purchase/items/AoMostrar.h"
#include "purchase/items/FunruralOrdem.h"
#include "purchase/items/GrupoMercadoFuturo.h"
#include "purchase/items/ItensOrdem.h"
#include "purchase/items/LiberaNegociacao.h"
#include "purchase/items/U_OrdemCompraItens.h"
#include "purchase/items/ValorComissao.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetModel;
using korva::db::DatasetState;
using korva::frame::Protegido;

namespace {

// The grid's columns in order, by field, with their titles.
const char* const kColunas[][2] = {
    {"Código", "Código"},
    {"Espécie do Gado", "Espécie"},
    {"Quantidade", "Quantidade"},
    {"Média de Peso", "Média de Peso"},
    {"Valor Pauta", "Valor Pauta"},
    {"Valor Arroba", "Valor Unitário"},
    {"DESCRICAO_SITUACAO", "Situação Preço"},
    {"ALIQUOTA_COMISSAO", "Comissão (%)"},
};

// Titles from the table above; items waiting for a price release in red;
// the quantity bold on yellow.
class ModeloItens : public QIdentityProxyModel {
public:
    // An identity proxy keeps the row and column numbers of its source, so the indexes received
    // here can be used on fonte_ without mapping.
    ModeloItens(DatasetModel* fonte, QObject* pai) : QIdentityProxyModel(pai), fonte_(fonte) { setSourceModel(fonte); }
    QVariant data(const QModelIndex& i, int role) const override {
        const QString campo = nomeCampo(i.column());
        // Tested before the column, so it covers the whole row: the quantity of a waiting item is
        // red, bold and on yellow.
        if (role == Qt::ForegroundRole && situacao(i.row()) == QLatin1String("A")) return QBrush(Qt::red);
        if (campo == QLatin1String("Quantidade")) {
            if (role == Qt::BackgroundRole) return QBrush(Qt::yellow);
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return QIdentityProxyModel::data(i, role);
    }
    // A field that is not in the table keeps the title given by the source model.
    QVariant headerData(int secao, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString campo = nomeCampo(secao);
            for (const auto& [nome, titulo] : kColunas)
                if (campo == QString::fromUtf8(nome)) return QString::fromUtf8(titulo);
        }
        return QIdentityProxyModel::headerData(secao, o, role);
    }

private:
    QString nomeCampo(int coluna) const {
        return fonte_->headerData(coluna, Qt::Horizontal, DatasetModel::FieldNameRole).toString();
    }
    // Takes the value by row number and not through the current record, because the grid paints
    // many rows while the dataset stays on one. With no dataset or no such field the result is
    // empty, which never equals "A", so nothing turns red.
    QString situacao(int linha) const {
        Dataset* ds = fonte_->dataset();
        const korva::db::Field* f = ds ? ds->FindField("SITUACAO") : nullptr;
        return f ? ds->valueAt(linha, f->Index()).toQString() : QString();
    }
    // The same object as the proxy's source model, kept under its own type to reach the dataset
    // and the field names.
    DatasetModel* fonte_;
};

// The parent widget owns the button. The object name lets other code find it, as the focus step in
// SpeedButton6Click does with another control.
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new korva::widgets::SpeedButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

QString texto(const Dataset& t, const char* campo) { return QString::fromStdString(t.FieldByName(campo).AsString()); }

}  // namespace

// The page object is a child of the tab's widget and lives exactly as long as it does, so nobody
// has to keep the pointer. The items, their model and the controls hang below it in the same way.
PaginaItens::PaginaItens(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela) {
    setObjectName(QStringLiteral("PaginaItens"));
    itens = new ItensOrdem(janela.Sessao, this);
    auto* coluna = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    SpeedButton6 =
        botao(pagina, "SpeedButton6", QStringLiteral("Inclui"), QStringLiteral("Inclui Item na Ordem de Compra"));
    SpeedButton11 =
        botao(pagina, "SpeedButton11", QStringLiteral("Altera"), QStringLiteral("Altera Item da Ordem de Compra"));
    SpeedButton13 =
        botao(pagina, "SpeedButton13", QStringLiteral("Exclui"), QStringLiteral("Exclui Item da Ordem de Compra"));
    for (auto* b : {SpeedButton6, SpeedButton11, SpeedButton13}) barra->addWidget(b);
    barra->addStretch(1);
    coluna->addLayout(barra);

    DBGrid13 = new korva::widgets::DBGrid(pagina);
    DBGrid13->setObjectName(QStringLiteral("DBGrid13"));
    DBGrid13->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid13->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid13->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model reads the items' dataset directly; the proxy placed over it changes only how the
    // cells and titles look.
    modelo_ = new DatasetModel(&itens->Q_Item_Ordem_Compra_Gado, DBGrid13);
    modelo_->setReadOnly(true);
    DBGrid13->setModel(new ModeloItens(modelo_, DBGrid13));
    // Moves the dataset to the row the user picks, because the change and delete actions work on
    // the dataset's current record.
    connect(DBGrid13->selectionModel(), &QItemSelectionModel::currentRowChanged, modelo_,
            [this](const QModelIndex& i) { modelo_->setCurrentRow(i.row()); });
    // The grid marks the item the actions work on, also after an include.
    connect(modelo_, &DatasetModel::currentRowChanged, DBGrid13, [this](int linha) {
        // The opposite direction of the connection above. Selecting only when the row differs
        // keeps the two from calling each other without end.
        if (linha >= 0 && DBGrid13->currentIndex().row() != linha) DBGrid13->selectRow(linha);
    });
    coluna->addWidget(DBGrid13, 1);

    // The order's heads and total, from the register row.
    auto* totais = new korva::widgets::Panel(pagina);
    totais->setObjectName(QStringLiteral("Panel9"));
    auto* linha = new QHBoxLayout(totais);
    linha->addStretch(1);
    auto& t = *janela.Sessao.MainTable;
    // Adds a labelled field bound to the order's row. It is read-only and takes no focus, so it
    // only displays the value and is skipped when moving through the window with the keyboard.
    auto campo = [&](const char* nome, const char* field, const QString& rotulo) {
        auto* e = new korva::widgets::DBEdit(totais);
        e->setObjectName(QString::fromLatin1(nome));
        e->setBinding(new korva::widgets::DatasetFieldBinding(t, QString::fromUtf8(field)));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(new QLabel(rotulo, totais));
        linha->addWidget(e);
        return e;
    };
    DBTextCabecas = campo("DBTextCabecas", "CABECA", QStringLiteral("Cabeças"));
    DBTextTotalCompra = campo("DBTextTotalCompra", "Valor Total", QStringLiteral("Total Compra"));
    coluna->addWidget(totais);

    connect(SpeedButton6, &QToolButton::clicked, this, Protegido([this] { SpeedButton6Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, Protegido([this] { SpeedButton11Click(); }));
    connect(SpeedButton13, &QToolButton::clicked, this, Protegido([this] { SpeedButton13Click(); }));
    // The window's popup items run the same actions from the grid.
    DBGrid13->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid13, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { janela_.PopupMenu2->popup(DBGrid13->viewport()->mapToGlobal(p)); });
    // The menu items click the buttons instead of calling the methods. Qt ignores click() on a
    // disabled button, so disabling the button closes the menu path as well.
    connect(janela.Adiciona1, &QAction::triggered, SpeedButton6, &QToolButton::click);
    connect(janela.Modifica1, &QAction::triggered, SpeedButton11, &QToolButton::click);
    connect(janela.Exclui1, &QAction::triggered, SpeedButton13, &QToolButton::click);

    new AoMostrar(&janela, [this] { Abre(); });

    // A new adviser gives the items the rates of its commission type, once
    // the header has taken the code (typed or chosen).
    const auto comissao = [this] {
        itens->AtualizaComissaoItens(janela_.vAssessorAnterior);
        colunaComissao();
    };
    // DefineOnExit sets the field's exit handler, so the one already there is fetched first and
    // called from the new one. It has to run first: it belongs to the header, and the items depend
    // on what the header has taken.
    auto saidaAssessor = korva::frame::OnExitDe(janela.DBEdit1);
    korva::frame::DefineOnExit(janela.DBEdit1, [saidaAssessor, comissao] {
        if (saidaAssessor) saidaAssessor();
        comissao();
    });
    connect(janela.SpeedButton12, &QToolButton::clicked, this, Protegido(comissao));
    // A new property rewrites the items' tax reference values in the database.
    auto saidaPropriedade = korva::frame::OnExitDe(janela.DBEdit3);
    korva::frame::DefineOnExit(janela.DBEdit3, [saidaPropriedade, this] {
        if (saidaPropriedade) saidaPropriedade();
        Abre();
    });
    // Reopened through the page, so the grid keeps its columns (not the dataset's internal ones).
    connect(janela.SpeedButton10, &QToolButton::clicked, this, Protegido([this] { Abre(); }));
}

// Opens the items of the current order and sets up the grid. With no order open, or an empty one,
// it does nothing. The column setup is repeated at each opening, since it is worked out from the
// columns the model has at that moment.
void PaginaItens::Abre() {
    const Dataset& o = *janela_.Sessao.MainTable;
    if (!o.Active() || o.IsEmpty()) return;
    itens->Abre();
    auto* cabecalho = DBGrid13->horizontalHeader();
    // Hides everything first, so that a field missing from kColunas never shows, whatever the
    // query returns.
    for (int c = 0; c < modelo_->columnCount(); ++c) DBGrid13->setColumnHidden(c, true);
    int posicao = 0;
    for (const auto& [campo, titulo] : kColunas) {
        const int c = modelo_->columnOf(campo);
        // A listed field that the dataset lacks is skipped without using up a position, so no gap
        // appears in the order.
        if (c < 0) continue;
        DBGrid13->setColumnHidden(c, false);
        // Places the columns from left to right. Those already placed fill positions 0 to posicao
        // - 1, so the next one always comes from further right and moving it does not disturb
        // them.
        cabecalho->moveSection(cabecalho->visualIndex(c), posicao++);
    }
    // Has to come before colunaComissao, which decides from this value whether the commission
    // column is shown.
    itens->comissao = ComissaoEspecie(itens->Q_Item_Ordem_Compra_Gado.Database(), texto(o, "Código Assessor"));
    colunaComissao();
    DBGrid13->resizeColumnsToContents();
}

// Shows the commission column only when utiliza is 1. The loop in Abre has just made it visible
// like the other listed columns, so this has to run after that loop.
void PaginaItens::colunaComissao() {
    const int c = modelo_->columnOf("ALIQUOTA_COMISSAO");
    if (c >= 0) DBGrid13->setColumnHidden(c, itens->comissao.utiliza != 1);
}

// Saves the header if it is being edited or inserted, so that a new order is stored before an item
// refers to it, and then puts it back in Edit so the user can go on typing. In any other state it
// leaves the header alone.
void PaginaItens::gravaOrdem() {
    auto& t = *janela_.Sessao.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) return;
    janela_.Grava();
    t.Edit();
}

// Runs after the item editor has closed, whether or not something was saved. The advances page is
// looked up each time, and skipped if its tab or its page does not exist.
void PaginaItens::depois() {
    if (QWidget* aba = janela_.Aba(QStringLiteral("TabSheet5")))
        if (auto* adiantamentos = aba->findChild<PaginaAdiantamentos*>()) adiantamentos->Ativa_Adiantamento();
    itens->CalculaTotais();
}

// Describes the item as it stands in the dataset at the moment of the call, so it must be called
// before the item is changed or deleted.
QString PaginaItens::observacao() const {
    const Dataset& i = itens->Q_Item_Ordem_Compra_Gado;
    return ObservacaoAuditoriaItem(texto(i, "Espécie do Gado"), texto(i, "Quantidade"), texto(i, "Média de Peso"),
                                   texto(i, "Valor Arroba"));
}

// The conditions are tested from left to right and the first that fails ends the action, before
// the header is saved.
void PaginaItens::SpeedButton6Click() {
    if (!janela_.Sessao.VerificaSituacao(true) || !SpeedButton6->isEnabled() ||
        !itens->validarLoteEncerradoComNegociacaoOC())
        return;
    // Comes before the negotiated prices are looked at, so the header is already stored if the
    // missing prices stop the include.
    gravaOrdem();
    // Applies only to orders whose window shows the negotiated prices tab. It warns, moves to the
    // field to fill in, if that field is enabled and visible, and adds no item.
    if (janela_.AbaVisivel(QStringLiteral("TabSheetPrecosNegociados")) && !itens->TemPrecosNegociados()) {
        korva::ui::warning(QStringLiteral("Atenção! Preços negociados não informados!"));
        if (QWidget* aba = janela_.Aba(QStringLiteral("TabSheetPrecosNegociados")))
            if (auto* prazo = aba->findChild<QWidget*>(QStringLiteral("DBEdit5"));
                prazo && prazo->isEnabled() && prazo->isVisible())
                prazo->setFocus();
        return;
    }
    {
        // The inner block destroys the editor before depois() runs. While it is open, each commit
        // already recalculates the totals.
        TF_OrdemCompraItens editor(*itens, &janela_);
        editor.OnCommit = [this](bool) { itens->CalculaTotais(); };
        editor.NovoRegistro(itens->Q_Item_Ordem_Compra_Gado);
    }
    depois();
}

void PaginaItens::SpeedButton11Click() {
    Dataset& i = itens->Q_Item_Ordem_Compra_Gado;
    if (!i.Active() || i.IsEmpty()) return;
    // The description is an argument, so it is built before the action runs and holds the item's
    // values from before the change. The action returns whether something was saved.
    ExecutaComAuditoria(AcaoItem::Altera, observacao(), [&] {
        if (!SpeedButton11->isEnabled() || !itens->validarLoteEncerradoComNegociacaoOC()) return false;
        gravaOrdem();
        bool gravou = false;
        {
            TF_OrdemCompraItens editor(*itens, &janela_);
            // Only a commit sets gravou, so closing the editor without saving returns false.
            editor.OnCommit = [&](bool) {
                gravou = true;
                itens->CalculaTotais();
            };
            // Changing an item of an approved or received order needs the negotiation right.
            if (!SpeedButton6->isEnabled() || itens->habilitaBotaoInclui())
                TransicoesOrdemCompra(janela_.Sessao, &janela_).LiberaAlteracaoNegociacao();
            editor.AlteraRegistro(i);
        }
        depois();
        return gravou;
    });
}

void PaginaItens::SpeedButton13Click() {
    Dataset& i = itens->Q_Item_Ordem_Compra_Gado;
    if (!janela_.Sessao.VerificaSituacao(true) || !i.Active() || i.IsEmpty()) return;
    // The description is taken while the item still exists; after the deletion the current record
    // would be another one, or none.
    ExecutaComAuditoria(AcaoItem::Exclui, observacao(), [&] {
        if (!SpeedButton13->isEnabled() || !itens->validarLoteEncerradoComNegociacaoOC()) return false;
        gravaOrdem();
        bool excluiu = false;
        {
            TF_OrdemCompraItens editor(*itens, &janela_);
            // Set only when the deletion is committed, so a declined or failed one does not count
            // as done.
            editor.OnCommit = [&](bool) {
                excluiu = true;
                itens->CalculaTotais();
            };
            editor.ExcluiRegistro(i, true, 0);
        }
        depois();
        return excluiu;
    });
}

namespace {

// The items tab, and the futures negotiation, funrural and commission value
// of the "Geral" tab, whose other controls the window builds itself.
void abaItens(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    // Not a leak: the page makes itself a child of pagina, which deletes it.
    new PaginaItens(janela, pagina);
    // The three controls belong to another tab and are left out when the window has no such tab.
    if (QWidget* geral = janela.Aba(QStringLiteral("TabGeral"))) {
        new GrupoMercadoFuturo(janela, geral);
        new FunruralOrdem(janela, geral);
        new ValorComissao(janela, geral);
    }
}

// "Peso Vivo": the order's live-weight negotiation; leaving a typed figure
// recomputes the yield and losses from the carcass weighings.
void abaPesoVivo(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    auto& t = *janela.Sessao.MainTable;
    auto* g = new QGridLayout(pagina);
    // digitado separates the figures the user types from those that are only displayed. A typed
    // field recalculates when left; the others are read-only and take no focus.
    const struct {
        const char* nome;
        const char* campo;
        const char* rotulo;
        bool digitado;
    } campos[] = {
        {"DBEditPesoOrigem", "PESO_ORIGEM", "Peso Origem", true},
        {"DBEditPesoLiquidoBalancao", "PESO_LIQUIDO_BALANCAO", "Peso Líquido Balanção", false},
        {"DBEditRendimentoNegociado", "RENDIMENTO_NEGOCIADO", "Rendimento Negociado", true},
        {"DBEditRendimentoReal", "RENDIMENTO_REAL", "Rendimento Real", false},
        {"DBEditQuebraPesoViagem", "QUEBRA_PESO_VIAGEM_CB", "Quebra de Peso em Viagem por Cb", false},
        {"DBEditQuebraSobra", "QUEBRA_SOBRA_CB", "Quebra / Sobra por Cabeça", false},
        {"DBEditPrejuizoLucro", "PREJUIZO_LUCRO_LOTE", "Prejuízo / Lucro no Lote", true},
        {"DBEditAumentoCusto", "AUMENTO_DIMINUICAO_CUSTO", "Aumento / Redução do Custo", true},
    };
    int linha = 0;
    for (const auto& c : campos) {
        auto* e = new korva::widgets::DBEdit(pagina);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->setBinding(new korva::widgets::DatasetFieldBinding(t, QString::fromLatin1(c.campo)));
        if (c.digitado) {
            // Captures the order's dataset by reference, so the dataset has to outlive the fields
            // of this page.
            korva::frame::DefineOnExit(e, [&t] { AtualizaPesoVivo(t); });
        } else {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        // Two fields to a grid row, each with its label and its edit side by side. The fourth
        // field, linha = 3, goes to row 1, with the label in column 2 and the edit in column 3.
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pagina), linha / 2, (linha % 2) * 2);
        g->addWidget(e, linha / 2, (linha % 2) * 2 + 1);
        ++linha;
    }
    // Gives the spare height to a row below the last field, so the fields stay together at the
    // top: after eight fields, linha is 8 and the stretch goes to row 5.
    g->setRowStretch(linha / 2 + 1, 1);
}

}  // namespace

namespace {
// Connects the window's negotiation hook to liberaDadosNegociacao, so the window can lock or
// release those fields through the interface alone.
class DadosNegociacaoItens : public DadosNegociacao {
public:
    void Libera(TF_OrdemCompraDetalhe& janela, bool libera) override { liberaDadosNegociacao(janela, libera); }
};
}  // namespace

// Makes the items module known to the order window: one object for the negotiation hook, handed
// over with its ownership, and one builder function for each tab, looked up by the tab's name. The
// names must match those of the window's tabs exactly.
void RegistraAbaItens() {
    InstalaDadosNegociacao(std::make_unique<DadosNegociacaoItens>());
    RegistraProvedorAba(QStringLiteral("tabItens"), abaItens);
    RegistraProvedorAba(QStringLiteral("TabPesoVivo"), abaPesoVivo);
}

}  // namespace korva::purchase
