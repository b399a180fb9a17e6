/*
 * Adds three pieces to the purchase order window: an invoice release button on the lot tab, the
 * contractual price page and the discount table page. Each is a QObject parented to its tab that
 * filters the tab's Show event, so data is read again whenever the tab appears. All of them work
 * on the window's single order row, reached through linha(), and on the connection returned by
 * conexao(). Handlers follow one pattern: check that the action is possible, call a function that
 * does the database work, then reload the grid or state. RegistraAbasLiberacao() ties the pieces
 * to the window's tabs.
 */
#include "purchase/release/AbasLiberacao.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Botoes.h"
#include "purchase/Ganchos.h"
#include "purchase/LotesAbateOrdem.h"
#include "purchase/RegrasDetalhe.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/release/LiberacaoFaturamento.h"
#include "purchase/release/PrecoContratual.h"
#include "purchase/release/TabelaDescontoOrdem.h"
#include "purchase/release/U_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase/release/U_TabelaDescontoDetalhe.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

namespace {

using db::DatasetState;
using db::Value;

// Two decimals with grouped thousands, shared by prices, arroba weights and percentages. The
// weight limits of the discount table use their own mask with three decimals.
const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// The connection must already be registered under this name, because the returned pointer is
// dereferenced directly.
db::Connection& conexao() { return *db::Connection::byName("Data_Base"); }

// The window keeps ownership of the row. The helpers below read it at each call, so they follow
// the record the window is on instead of a value remembered earlier.
db::Dataset& linha(TF_OrdemCompraDetalhe& j) { return *j.Sessao.MainTable; }
qint64 ordemDe(TF_OrdemCompraDetalhe& j) { return linha(j).FieldByName("Número Ordem Compra").AsInteger(); }
qint64 empresaDe(TF_OrdemCompraDetalhe& j) { return linha(j).FieldByName("Empresa").AsInteger(); }

// Does nothing on a closed or empty dataset, so it cannot start a new record by accident. A row
// already in Edit or Insert is left alone, which makes repeated calls harmless.
void emEdicao(db::Dataset& t) {
    if (t.Active() && !t.IsEmpty() && t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
}

// Saves the order row when it is being edited and opens it for editing again.
void gravaLinha(TF_OrdemCompraDetalhe& j) {
    // The state is tested before saving, so a row that is merely being browsed is opened for
    // editing without calling Grava().
    auto& t = linha(j);
    if (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert) j.Grava();
    emEdicao(t);
}

// Writes a working or stored field of the order row when the row has it.
void escreve(db::Dataset& t, const char* campo, const Value& v) {
    if (t.FindField(campo) != nullptr) t.FieldByName(campo).SetValue(v);
}

// A read-only grid over a dataset showing the given columns with their captions.
struct Grade {
    // The parent widget passed to novaGrade() owns the grid, while the model belongs to the object
    // passed there as dono.
    korva::widgets::CxGrid* grid;
    // Held as the base type, but novaGrade() puts a ModeloComTitulos here and mostra() casts back
    // to that type. A Grade filled in any other way would break that cast.
    db::DatasetModel* modelo;
};

// Dataset model that carries a list of field and caption pairs. The list does three jobs: it
// supplies the header text, decides which columns are visible and fixes their order from left to
// right.
class ModeloComTitulos : public db::DatasetModel {
public:
    ModeloComTitulos(db::Dataset* ds, std::vector<std::pair<const char*, const char*>> colunas, QObject* pai)
        : db::DatasetModel(ds, pai), colunas_(std::move(colunas)) {}
    // The base model answers with the field name, which is then looked up in the list: VALOR_MACHO
    // becomes "Macho" in the indicator grid. Fields that are not listed, other roles and vertical
    // headers keep the base result.
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
            const std::string campo = db::DatasetModel::headerData(secao, o, papel).toString().toStdString();
            for (const auto& [nome, titulo] : colunas_)
                if (campo == nome) return QString::fromUtf8(titulo);
        }
        return db::DatasetModel::headerData(secao, o, papel);
    }
    // Hides everything first and then reveals the listed columns, so extra fields of the query,
    // such as keys needed by the handlers, stay available in the dataset without being shown. In
    // this code it runs after each Open of a grid's dataset.
    void mostraColunas(QTableView* v) const {
        for (int c = 0; c < columnCount(); ++c) v->setColumnHidden(c, true);
        int posicao = 0;
        for (const auto& [nome, titulo] : colunas_) {
            const int c = columnOf(nome);
            // A listed field that the dataset lacks is skipped without using up a position, so the
            // columns after it close the gap.
            if (c < 0) continue;
            v->setColumnHidden(c, false);
            // moveSection() works with visual positions, not column numbers, hence the
            // visualIndex() lookup. Filling positions 0, 1, 2 in turn leaves the columns already
            // placed untouched: for the indicators DATA_INDICADOR lands at 0 and INDICE at 1,
            // whatever their order in the query.
            v->horizontalHeader()->moveSection(v->horizontalHeader()->visualIndex(c), posicao++);
        }
        v->resizeColumnsToContents();
    }

private:
    // Only the pointers are stored, so the strings must outlive the model. The callers here pass
    // string literals, which do.
    std::vector<std::pair<const char*, const char*>> colunas_;
};

// Builds the grid and its model before any data is needed. The caller opens the dataset later and
// then calls mostra() to arrange the columns.
Grade novaGrade(QWidget* pai, const char* nome, db::Dataset* ds, std::vector<std::pair<const char*, const char*>> c,
                QObject* dono) {
    auto* g = new korva::widgets::CxGrid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* m = new ModeloComTitulos(ds, std::move(c), dono);
    m->setReadOnly(true);
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must come after setModel(), because Qt gives the view a new selection model at that point.
    // Passing the selected row to the model matters because handlers such as excluiHedge() read
    // the dataset's current record, not the grid's selection. The invalid index sent when no row
    // is current is ignored.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, dono, [m](const QModelIndex& atual) {
        if (atual.isValid()) m->setCurrentRow(atual.row());
    });
    return {g, m};
}

// The cast is valid only for a Grade made by novaGrade().
void mostra(const Grade& g) { static_cast<ModeloComTitulos*>(g.modelo)->mostraColunas(g.grid); }

// ---- the invoice release on the lot tab ----

// The lot tab is filled by its own provider; the release button joins the
// lot-price tool bar the first time the tab is shown, and follows the current lot.
class LiberacaoNaAbaLotes : public QObject {
public:
    // Being a child of the tab, this object is destroyed together with it, which is why its
    // creator keeps no pointer. Nothing is looked up yet, since the tab's controls may not exist
    // at this point.
    LiberacaoNaAbaLotes(TF_OrdemCompraDetalhe& janela, QWidget* abaLotes)
        : QObject(abaLotes), janela_(janela), aba_(abaLotes) {
        aba_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == aba_ && e->type() == QEvent::Show)
            korva::frame::Protegido([this] {
                // The button pointer doubles as the "already wired" mark. When liga() cannot find
                // the grid or a bar it leaves the pointer null, and the next Show tries again.
                if (!b_LiberaFaturamento) liga();
                aplica();
            })();
        // Returning false lets the tab and its other filters handle the event as well.
        return false;
    }

private:
    // Controls are found by object name, so renaming cxGrid2, GroupBoxPrecosLote, Panel1 or
    // Panel51 would silently keep the release button from appearing.
    void liga() {
        grade_ = aba_->findChild<QTableView*>("cxGrid2");
        // The lot-price tool bar when the lot prices are there, else the lot bar.
        QWidget* precos = aba_->findChild<QWidget*>("GroupBoxPrecosLote");
        // Panel1 is searched only inside the price group, so another control of that name
        // elsewhere on the tab is not picked up. Panel51 serves when the group or its panel is
        // absent.
        QWidget* barra = precos ? precos->findChild<QWidget*>("Panel1") : nullptr;
        if (!barra) barra = aba_->findChild<QWidget*>("Panel51");
        if (!grade_ || !barra) return;
        b_LiberaFaturamento =
            NovoBotao(barra, "b_LiberaFaturamento", QStringLiteral("Liberar Faturamento"), Qt::ToolButtonTextOnly);
        b_LiberaFaturamento->setToolTip(QString::fromUtf8(kDicaLibera));
        b_LiberaFaturamento->setAutoRaise(false);  // a button like the bar's others, not a bare caption
        // Places the button just before the last item of the layout: with four items it is
        // inserted at index 3. An empty layout gives -1, which Qt treats as append.
        if (auto* l = qobject_cast<QBoxLayout*>(barra->layout())) l->insertWidget(l->count() - 1, b_LiberaFaturamento);
        b_LiberaFaturamento->show();  // the bar is already on screen
        connect(b_LiberaFaturamento, &QToolButton::clicked, this, korva::frame::Protegido([this] { clique(); }));
        // The connection is made to the selection model the grid has now, so the grid must already
        // have its model when liga() runs.
        connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { korva::frame::Protegido([this] { aplica(); })(); });
        // The weighing tools of the bar can close the lot: the release follows once they are done.
        for (const char* nome : {"SpeedButton2", "SpeedButton4"})
            if (auto* ferramenta = barra->findChild<QToolButton*>(QString::fromLatin1(nome)))
                connect(ferramenta, &QToolButton::clicked, this,
                        [this] { korva::frame::Protegido([this] { aplica(); })(); });
    }

    // Gives the lot the button acts on, or nothing when the model is of another kind, has no rows,
    // lacks the ID_LOTE_ABATE column or holds a null there.
    std::optional<qint64> loteAtual() const {
        auto* m = qobject_cast<db::DatasetModel*>(grade_->model());
        if (!m || m->rowCount() == 0) return std::nullopt;
        // With no current row the first one counts, so a freshly filled list already yields a lot.
        const int linhaAtual = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : 0;
        const QVariant v = m->index(linhaAtual, m->columnOf("ID_LOTE_ABATE")).data(Qt::EditRole);
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return v.toLongLong();
    }

    // Null counts as 1, whereas a stored 0 stays 0. Both the button state and the release itself
    // take the value from here, so they cannot disagree about it.
    int pesoMorto() const {
        const auto& f = linha(janela_).FieldByName("Peso Morto");
        return f.IsNull() ? 1 : static_cast<int>(f.AsInteger());
    }

    // Reads the lot again through the connection instead of relying on the grid, whose rows may be
    // older than the last change. Without a lot, or when it cannot be found, the default state is
    // applied.
    void aplica() {
        if (!b_LiberaFaturamento) return;
        const auto id = loteAtual();
        const auto lote = id ? LeLoteLiberacao(conexao(), *id) : std::nullopt;
        aplica(lote ? EstadoLiberacao(*lote, pesoMorto()) : EstadoLiberacaoLote{});
    }

    // Puts a computed state on the screen. The three enabled flags are set on each call, while an
    // empty glyph, an empty hint or an absent optional means "keep what is there".
    void aplica(const EstadoLiberacaoLote& e) {
        // Searched in the whole window, not just in the lot tab. A control that does not exist is
        // passed over.
        if (auto* precos = janela_.findChild<QWidget*>("SpeedButton1")) precos->setEnabled(e.alteraPrecos);
        if (auto* comissao = janela_.findChild<QWidget*>("DBE_Comissao")) comissao->setEnabled(e.comissaoHabilitada);
        b_LiberaFaturamento->setEnabled(e.liberaHabilitado);
        if (!e.glifo.isEmpty()) b_LiberaFaturamento->setProperty("glifo", e.glifo);
        if (!e.dica.isEmpty()) b_LiberaFaturamento->setToolTip(e.dica);
        // This steers the next click: clique() releases the lot when the flag is true and undoes
        // the release when it is false.
        if (e.liberado) liberado_faturamento = *e.liberado;
        if (e.dadosNegociacao) dadosNegociacao().Libera(janela_, *e.dadosNegociacao);
    }

    // Handles both directions with the one button. It stores pending edits, runs the release or
    // its undo, has the tab reload, and finally shows the resulting state. The lot number is taken
    // at the start because the reload can move the grid's current row.
    void clique() {
        const auto lote = loteAtual();
        if (!lote) return;
        vLiberandoFaturamento = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{vLiberandoFaturamento};
        // A pending change of the lot prices is stored first, then the order row.
        if (auto* precos = aba_->findChild<db::Dataset*>("Q_LoteAbatePreco");
            precos && (precos->State() == DatasetState::Edit || precos->State() == DatasetState::Insert))
            precos->Post();
        gravaLinha(janela_);
        auto& t = linha(janela_);
        ResultadoLiberacao r;
        if (liberado_faturamento) {
            ContextoLiberacao ctx;
            ctx.ordem = ordemDe(janela_);
            ctx.lote = *lote;
            ctx.empresa = empresaDe(janela_);
            ctx.dataAbate = t.FieldByName("Data Abate").AsDateTime();
            // Left at its default when the order has no date, so that LiberaFaturamento() can tell
            // a missing date from a real one.
            if (!t.FieldByName("Data").IsNull()) ctx.data = t.FieldByName("Data").AsDateTime();
            // UF is treated as optional in the row; without the field an empty text is passed.
            ctx.uf = t.FindField("UF") ? QString::fromStdString(t.FieldByName("UF").AsString()) : QString();
            ctx.pesoMorto = pesoMorto();
            // TabSheet1 is the contractual price page registered at the end of this source, so the
            // release learns whether that page is offered for the order.
            ctx.abaPrecoContratualVisivel = janela_.AbaVisivel(QStringLiteral("TabSheet1"));
            ctx.liberadoParaAcerto = static_cast<int>(t.FieldByName("LIBERADO_PARA_ACERTO").AsInteger());
            ctx.controleDesconto = ControlaTabelaDesconto(conexao(), ctx.empresa) ? 1 : 0;
            auto* comissao = janela_.findChild<QWidget*>("DBE_Comissao");
            // In Qt isVisible() holds only while the control and all its parents are shown. A
            // missing control counts as not visible.
            ctx.comissaoVisivel = comissao && comissao->isVisible();
            ctx.comissaoInformada = !t.FieldByName("VALOR_COMISSAO").IsNull();
            r = LiberaFaturamento(conexao(), ctx);
        } else {
            r = DesfazLiberacaoFaturamento(conexao(), *lote);
        }
        // Any other result leaves the lot list, the button and the direction of the next click as
        // they were.
        if (r != ResultadoLiberacao::Liberado && r != ResultadoLiberacao::Desfeito) return;
        // The lot list reads the release again, then the lot is focused anew.
        QShowEvent mostra;
        // sendEvent() delivers at once, so the filters on the tab have finished when the next line
        // runs and the event can live on the stack. This object's own filter runs too and calls
        // aplica().
        QCoreApplication::sendEvent(aba_, &mostra);
        if (auto* m = qobject_cast<db::DatasetModel*>(grade_->model())) {
            // Looks the lot up by its number because a reloaded list may have it on another row.
            const int coluna = m->columnOf("ID_LOTE_ABATE");
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i, coluna).data(Qt::EditRole).toLongLong() == *lote)
                    grade_->setCurrentIndex(m->index(i, 0));
        }
        // Has to come last: the Show event and the change of current row can each run aplica() for
        // whatever lot is current at that moment, and this call settles the state that belongs to
        // the action just done.
        aplica(EstadoAposLiberacao(r == ResultadoLiberacao::Liberado));
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* aba_;
    // Null until liga() succeeds. loteAtual() uses it unchecked, which holds because it is reached
    // only through aplica(), after the button test, or through clique(), which liga() connects.
    QTableView* grade_ = nullptr;
    QToolButton* b_LiberaFaturamento = nullptr;
    // Starts as false and changes only when an applied state carries a value for it.
    bool liberado_faturamento = false;
    bool vLiberandoFaturamento = false;
};

// ---- "Preço Contratual" ----

class AbaPrecoContratual : public QObject {
public:
    // Builds the page once: the indicator grid, the hedge grid with its two buttons, and the
    // read-only figures. No query runs here; the first Show event triggers the loading.
    AbaPrecoContratual(TF_OrdemCompraDetalhe& janela, QWidget* pagina)
        : QObject(pagina), janela_(janela), pagina_(pagina) {
        for (db::Dataset* d : {&Q_Indice, &Q_ContratoHedge}) d->SetDatabaseName("Data_Base");
        Q_Indice.SQL().add(SqlIndicadores());
        Q_Indice.AfterOpen = [](db::Dataset& d) { d.FieldByName("VALOR_MACHO").SetDisplayFormat(kFormatoValor); };
        Q_ContratoHedge.SQL().add(
            "SELECT /*PRG# 3362*/ O.ID_CONTRATO_HEDGE_NEGOCIADO_OC, O.ID_CONTRATO_HEDGE_NEGOCIADO, "
            "O.ID_ORDEM_COMPRA_GADO, O.PESO_UTILIZADO, H.ID_CONTRATO_HEDGE, H.CODIGO_HEDGE, N.OBSERVACAO, "
            "N.VALOR_ARROBA_LIBERADO, N.DATA_TRAVA, N.VALOR_ARROBA FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC O JOIN "
            "KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N ON N.ID_CONTRATO_HEDGE_NEGOCIADO = O.ID_CONTRATO_HEDGE_NEGOCIADO "
            "JOIN KORVA_PEC.CONTRATO_HEDGE H ON H.ID_CONTRATO_HEDGE = N.ID_CONTRATO_HEDGE WHERE "
            "O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY O.ID_CONTRATO_HEDGE_NEGOCIADO_OC");
        Q_ContratoHedge.AfterOpen = [](db::Dataset& d) {
            for (const char* c : {"VALOR_ARROBA", "PESO_UTILIZADO"}) d.FieldByName(c).SetDisplayFormat(kFormatoValor);
        };

        auto* v = new QVBoxLayout(pagina);
        auto* indicadores = new QGroupBox(QStringLiteral("Média de Indicadores"), pagina);
        auto* vi = new QVBoxLayout(indicadores);
        gIndice_ = novaGrade(indicadores, "cxGridIndice", &Q_Indice,
                             {{"DATA_INDICADOR", "Data"},
                              {"INDICE", "Índice"},
                              {"UF", "UF"},
                              {"REGIAO", "Região"},
                              {"VALOR_MACHO", "Macho"}},
                             this);
        vi->addWidget(gIndice_.grid);
        auto* hedge = new QGroupBox(QStringLiteral("Contratos HEDGE"), pagina);
        auto* vh = new QVBoxLayout(hedge);
        auto* barra = new QHBoxLayout;
        btnAddContrato = NovoBotao(hedge, "btnAddContrato", QStringLiteral("Incluir"), Qt::ToolButtonTextOnly);
        btnAddContrato->setToolTip(QStringLiteral("Inclui Adiantamento na Ordem de Compra"));
        btnExcluirContrato = NovoBotao(hedge, "btnExcluirContrato", QStringLiteral("Excluir"), Qt::ToolButtonTextOnly);
        btnExcluirContrato->setToolTip(QStringLiteral("Exclui Adiantamento da Ordem de Compra"));
        barra->addWidget(btnAddContrato);
        barra->addWidget(btnExcluirContrato);
        barra->addStretch();
        vh->addLayout(barra);
        gHedge_ = novaGrade(hedge, "cxGridContratoHedge", &Q_ContratoHedge,
                            {{"ID_CONTRATO_HEDGE", "ID"},
                             {"CODIGO_HEDGE", "Código"},
                             {"OBSERVACAO", "Observação"},
                             {"VALOR_ARROBA", "Negociação"},
                             // The lock date of the male-price hedge: the one listed field no other column shows.
                             {"DATA_TRAVA", "Macho"},
                             {"VALOR_ARROBA_LIBERADO", "Valor@"},
                             {"PESO_UTILIZADO", "Peso@"}},
                            this);
        vh->addWidget(gHedge_.grid);
        auto* valor = new QGroupBox(QStringLiteral("Valor Arroba para Faturamento"), pagina);
        auto* gv = new QGridLayout(valor);
        // Each name serves twice, as the field bound to the edit and, after "edt", as the edit's
        // object name. They match the figures that atualizaPrecosContratos() writes, so the edits
        // show the new calculation through their bindings.
        const std::pair<const char*, const char*> campos[] = {
            {"MEDIA_INDICADORES", "Média Indicadores"},
            {"PESO_APLICADO_INDICADORES", "Peso Indicadores (@)"},
            {"MEDIA_HEDGE", "Média HEDGE"},
            {"PESO_APLICADO_CONTRATO", "Peso HEDGE (@)"},
            {"VALOR_BASE_MACHO", "Valor Base Macho"},
            {"AJUSTE_MACHO_PRAZO", "Ajuste a Prazo"},
            {"PERCENTUAL_ACRESCIMO_FUNRURAL", "% Acréscimo Funrural"},
            {"VALOR_FAT_ACERTO", "Valor Acerto (à Vista)"},
        };
        int i = 0;
        for (const auto& [campo, rotulo] : campos) {
            auto* e = new korva::widgets::DBEdit(valor);
            e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(campo));
            e->setBinding(new korva::widgets::DatasetFieldBinding(linha(janela_), QString::fromLatin1(campo)));
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            // A format already set on the field wins, since the field belongs to the order row and
            // is shared with the rest of the window.
            if (db::Field* f = linha(janela_).FindField(campo); f && f->DisplayFormat().isEmpty())
                f->SetDisplayFormat(kFormatoValor);
            // Lays the fields out two to a row, each taking a label column and an edit column. For
            // i = 5 the label goes to row 2, column 2, and the edit to column 3.
            gv->addWidget(new QLabel(QString::fromUtf8(rotulo), valor), i / 2, (i % 2) * 2);
            gv->addWidget(e, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        btnLiberarAcerto =
            NovoBotao(valor, "btnLiberarAcerto", QStringLiteral("Liberar Acerto"), Qt::ToolButtonTextOnly);
        // After the loop i is 8, so the button goes to row 5, below the fields, and spans all four
        // columns.
        gv->addWidget(btnLiberarAcerto, i / 2 + 1, 0, 1, 4);
        v->addWidget(indicadores, 1);
        v->addWidget(hedge, 1);
        v->addWidget(valor);
        connect(btnAddContrato, &QToolButton::clicked, this, korva::frame::Protegido([this] { incluiHedge(); }));
        connect(btnExcluirContrato, &QToolButton::clicked, this, korva::frame::Protegido([this] { excluiHedge(); }));
        connect(btnLiberarAcerto, &QToolButton::clicked, this, korva::frame::Protegido([this] { liberaAcerto(); }));
        pagina->installEventFilter(this);
    }

    db::Dataset Q_Indice, Q_ContratoHedge;
    QToolButton *btnAddContrato, *btnExcluirContrato, *btnLiberarAcerto;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Each display of the page recalculates, so changes made on other tabs are picked up
        // without an explicit refresh.
        if (o == pagina_ && e->type() == QEvent::Show) korva::frame::Protegido([this] { atualizaPrecosContratos(); })();
        return false;
    }

private:
    // A contract recorded on the order takes precedence. With 0 in ID_CONTRATO_MP the contract in
    // force is used, and with 42 the result is 42 whichever contract is in force.
    qint64 contratoDaOrdem(const ContratoVigente& vigente) const {
        const qint64 k = linha(janela_).FieldByName("ID_CONTRATO_MP").AsInteger();
        return k > 0 ? k : vigente.id;
    }

    // The form of the order's first payment term (by due date).
    QString formaPagamento() const {
        // The key in the ORDER BY settles ties between terms due on the same day, so repeated
        // calculations pick the same one.
        return conexao()
            .queryValue(
                "SELECT FORMA_PAGAMENTO FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
                "ID_ORDEM_COMPRA_GADO = :O ORDER BY DATA, ID_FORMA_PAGAMEN_ORDEM_COMPRA",
                {{"O", ordemDe(janela_)}})
            .toQString();
    }

    // The caption is more than decoration: liberaAcerto() compares it to choose between releasing
    // and undoing. The text "Liberar Acerto" must therefore stay identical here, in the
    // constructor and in that comparison.
    void legenda() {
        btnLiberarAcerto->setText(linha(janela_).FieldByName("LIBERADO_PARA_ACERTO").AsInteger() == 1
                                      ? QStringLiteral("Desfazer Liberação Acerto")
                                      : QStringLiteral("Liberar Acerto"));
    }

    // Recalculates the page from the contract, the indicators and the hedges, then writes the
    // figures into the order row. It runs on display and after a hedge is added or removed, since
    // the weights and averages depend on the hedges.
    void atualizaPrecosContratos() {
        auto& t = linha(janela_);
        legenda();
        if (!t.Active() || t.IsEmpty()) return;
        const qint64 empresa = empresaDe(janela_);
        const int utiliza = static_cast<int>(
            conexao()
                .queryValue("SELECT NVL(UTILIZA_CONTRATO_MP, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE "
                            "CODIGO_EMPRESA = :E",
                            {{"E", empresa}})
                .toInt());
        // Only companies with the setting at 1 or 2 go on. NVL turns a null setting into 0, which
        // ends here with the grids and the row untouched.
        if (utiliza != 1 && utiliza != 2) return;
        const db::DateTime abate = t.FieldByName("Data Abate").AsDateTime();
        // Without a contract in force a default one stands in, so the calculation still runs.
        const ContratoVigente contrato =
            LeContratoVigente(conexao(), empresa, t.FieldByName("ID_PROPRIEDADE_RURAL").AsInteger(), abate)
                .value_or(ContratoVigente{});
        // This local is the range of dates to average over, not the form, which is janela_. It is
        // counted back from the slaughter date using the company's working days.
        const auto janela =
            JanelaDeIndicadores(abate, contrato.diasMediaIndicadores, DiasUteisDaEmpresa(conexao(), empresa));
        // Stops before any query is reopened or field written, so an incomplete calendar leaves
        // the previous figures in place instead of a partial result.
        if (!janela) {
            korva::ui::warning(MensagemCalendarioIncompleto(abate, contrato.diasMediaIndicadores));
            return;
        }
        // This choice affects only the indicator list and their average. The length of the date
        // range and the price calculation use the contract in force.
        const qint64 k = contratoDaOrdem(contrato);
        Q_Indice.Close();
        Q_Indice.ParamByName("ID_CONTRATO_MP").SetValue(Value(static_cast<long long>(k)));
        Q_Indice.ParamByName("DATA_INICIAL").SetValue(janela->inicio);
        Q_Indice.ParamByName("DATA_FINAL").SetValue(janela->fim);
        Q_Indice.Open();
        mostra(gIndice_);
        abreHedges();
        // The row has to be in edit state before the writes below. Merely showing the page can
        // thus leave the order row open with changed figures, which are stored only when the row
        // is next saved.
        emEdicao(t);
        const PrecoContratual p = CalculaPrecoContratual(
            MediaIndicadores(conexao(), k, *janela), PesoAbateArroba(conexao(), ordemDe(janela_)),
            AlocacoesDaOrdem(conexao(), ordemDe(janela_)), contrato, formaPagamento());
        escreve(t, "MEDIA_INDICADORES", p.mediaIndicadores);
        escreve(t, "PESO_APLICADO_CONTRATO", p.pesoAplicadoContrato);
        escreve(t, "MEDIA_HEDGE", p.mediaHedge);
        escreve(t, "PESO_APLICADO_INDICADORES", p.pesoAplicadoIndicadores);
        escreve(t, "VALOR_BASE_MACHO", p.valorBaseMacho);
        escreve(t, "AJUSTE_MACHO_PRAZO", p.ajusteMachoPrazo);
        escreve(t, "PERCENTUAL_ACRESCIMO_FUNRURAL", p.percentualAcrescimoFunrural);
        // No adjustment type is written as null, not as an empty text.
        escreve(t, "TIPO_AJUSTE_MACHO_PRAZO",
                p.tipoAjusteMachoPrazo.isEmpty() ? Value() : Value(p.tipoAjusteMachoPrazo));
        escreve(t, "VALOR_FAT_ACERTO", p.valorFatAcerto);
    }

    // Closes before setting the parameter, so the following Open runs the query afresh and shows
    // hedges just added or removed.
    void abreHedges() {
        Q_ContratoHedge.Close();
        Q_ContratoHedge.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Value(static_cast<long long>(ordemDe(janela_))));
        Q_ContratoHedge.Open();
        mostra(gHedge_);
    }

    void incluiHedge() {
        auto& t = linha(janela_);
        emEdicao(t);
        const qint64 ordem = ordemDe(janela_);
        // The last argument tells adding (true) from removing (false), as the call in
        // excluiHedge() shows. Asking before the search opens spares the user a choice that could
        // not be used.
        if (!PodeAlterarHedges(conexao(), ordem, true)) return;
        if (!korva::frame::F_PesquisaGlobal5) return;
        const Value escolhido = korva::frame::F_PesquisaGlobal5->Open(
            SqlPesquisaHedge(t.FieldByName("ID_PECUARISTA").AsInteger(), t.FieldByName("Data Abate").AsDateTime()), 1,
            3, 3, korva::frame::pgWordSearch);
        // A null result means nothing was chosen, and the order's hedges stay as they are.
        if (escolhido.isNull()) return;
        if (!IncluiHedge(conexao(), ordem, escolhido.toInt())) return;
        atualizaPrecosContratos();
    }

    void excluiHedge() {
        emEdicao(linha(janela_));
        if (!PodeAlterarHedges(conexao(), ordemDe(janela_), false)) return;
        // The permission check comes first; after it, an empty list simply ends the action.
        if (!Q_ContratoHedge.Active() || Q_ContratoHedge.IsEmpty()) return;
        // Removes the link between order and hedge, identified by the dataset's current record,
        // which follows the row selected in the grid.
        if (!ExcluiHedge(conexao(), Q_ContratoHedge.FieldByName("ID_CONTRATO_HEDGE_NEGOCIADO_OC").AsInteger())) return;
        atualizaPrecosContratos();
    }

    // Releases the order for settlement or undoes that release, then copies the stored result back
    // into the order row so that the window and the database agree.
    void liberaAcerto() {
        auto& t = linha(janela_);
        const qint64 ordem = ordemDe(janela_);
        bool feito;
        // The caption set by legenda() decides the direction, so the click does what the button
        // says.
        if (btnLiberarAcerto->text() == QLatin1String("Liberar Acerto")) {
            OrdemAcerto o;
            o.ordem = ordem;
            o.empresa = empresaDe(janela_);
            o.propriedade = t.FieldByName("ID_PROPRIEDADE_RURAL").AsInteger();
            o.dataAbate = t.FieldByName("Data Abate").AsDateTime();
            o.contrato = t.FieldByName("ID_CONTRATO_MP").AsInteger();
            // The save is passed in as a callback, leaving LiberaAcerto() to decide when the
            // pending order row is written.
            feito = LiberaAcerto(conexao(), o, [this] { gravaLinha(janela_); });
        } else {
            feito = DesfazLiberacaoAcerto(conexao(), ordem);
        }
        // When the action did not go through, the row and the caption stay as they were.
        if (!feito) return;
        // The row shows what was stored, and keeps it on its next save.
        db::Cursor cur = conexao().query(
            "SELECT LIBERADO_PARA_ACERTO, USUARIO_LIBERACAO_ACERTO, DATA_LIBERACAO_ACERTO FROM "
            "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", ordem}});
        if (cur.next()) {
            // The row may be in browse state here, for instance after an undo, and the three
            // values below need it open for editing.
            emEdicao(t);
            t.FieldByName("LIBERADO_PARA_ACERTO").SetValue(cur.value(0));
            t.FieldByName("USUARIO_LIBERACAO_ACERTO").SetValue(cur.value(1));
            t.FieldByName("DATA_LIBERACAO_ACERTO").SetValue(cur.value(2));
        }
        // The values have been copied into the row by now, so the cursor is released before the
        // save starts.
        cur.close();
        gravaLinha(janela_);
        // Refreshing the caption last makes the next click go the opposite way.
        legenda();
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    Grade gIndice_{}, gHedge_{};
};

// ---- "Tabela de Descontos" ----

class AbaTabelaDesconto : public QObject {
public:
    // Builds the discount page with its two buttons and grid; the rows are loaded by abre() when
    // the page is shown.
    AbaTabelaDesconto(TF_OrdemCompraDetalhe& janela, QWidget* pagina)
        : QObject(pagina), janela_(janela), pagina_(pagina) {
        Q_TabelaDesconto.SetDatabaseName("Data_Base");
        Q_TabelaDesconto.SQL().add(SqlTabelaDescontoOrdem());
        Q_TabelaDesconto.SetCachedUpdates(true);
        // Only a modify statement is supplied, because new rows come from the dialog opened by
        // inclui() and not from this dataset.
        Q_TabelaDesconto.UpdateObject().ModifySQL().setText(SqlAlteraPercentualDesconto());
        Q_TabelaDesconto.AfterOpen = [](db::Dataset& d) {
            d.FieldByName("PERCENTUAL_DESCONTO").SetDisplayFormat(kFormatoValor);
            for (const char* c : {"PESO_INICIAL", "PESO_FINAL"})
                d.FieldByName(c).SetDisplayFormat(QStringLiteral("##,###,##0.000"));
        };
        auto* v = new QVBoxLayout(pagina);
        auto* barra = new QHBoxLayout;
        btnIncluirTabelaDesconto = NovoBotao(pagina, "btnIncluirTabelaDesconto",
                                             QStringLiteral("Incluir Itens Tabela Desconto"), Qt::ToolButtonTextOnly);
        btnAlterarTabelaDesconto = NovoBotao(pagina, "btnAlterarTabelaDesconto",
                                             QStringLiteral("Altera Itens Tabela Desconto"), Qt::ToolButtonTextOnly);
        barra->addWidget(btnIncluirTabelaDesconto);
        barra->addWidget(btnAlterarTabelaDesconto);
        barra->addStretch();
        v->addLayout(barra);
        grade_ = novaGrade(pagina, "cxGridTabelaDesconto", &Q_TabelaDesconto,
                           {{"DESC_ESPECIE_GADO", "Espécie"},
                            {"DESC_CLASSIFICACAO_PESAGEM", "Classificação"},
                            {"PESO_INICIAL", "Peso Inicial"},
                            {"PESO_FINAL", "Peso Final"},
                            {"ID_TIPIFICACAO_GADO", "Tipificação"},
                            {"DESC_TIPIFICACAO_GADO", "Descrição Tipificação"},
                            {"DESC_QUALIDADE_CARCACA", "Qualidade"},
                            {"PERCENTUAL_DESCONTO", "% Desconto"},
                            {"DATA_ALTERACAO", "Data Alteração"},
                            {"USUARIO_ALTERACAO", "Usuário Alteração"},
                            {"DATA_CRIACAO", "Data Criação"},
                            {"USUARIO_CRIACAO", "Usuário Criação"}},
                           this);
        v->addWidget(grade_.grid, 1);
        connect(btnIncluirTabelaDesconto, &QToolButton::clicked, this, korva::frame::Protegido([this] { inclui(); }));
        connect(btnAlterarTabelaDesconto, &QToolButton::clicked, this, korva::frame::Protegido([this] { altera(); }));
        connect(grade_.grid, &QAbstractItemView::doubleClicked, this, korva::frame::Protegido([this] { altera(); }));
        pagina->installEventFilter(this);
    }

    db::Dataset Q_TabelaDesconto;
    QToolButton *btnIncluirTabelaDesconto, *btnAlterarTabelaDesconto;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == pagina_ && e->type() == QEvent::Show)
            korva::frame::Protegido([this] {
                // The buttons are worked out again at each display, as the order's status may have
                // changed on another tab.
                abre();
                botoes();
            })();
        return false;
    }

private:
    // Also called after both dialogs, so the grid shows what is stored for the order and not what
    // was loaded before.
    void abre() {
        Q_TabelaDesconto.Close();
        Q_TabelaDesconto.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Value(static_cast<long long>(ordemDe(janela_))));
        Q_TabelaDesconto.Open();
        mostra(grade_);
    }

    // The order's status and the user's discount right decide, as for the other status buttons.
    void botoes() {
        auto& t = linha(janela_);
        // Only the discount right is filled in, since the only part of the plan used here is
        // tabelaDesconto. The other rights keep their defaults.
        DireitosDetalhe d;
        d.desconto = conexao()
                         .queryValue(
                             "select nvl(altera_tab_desconto_gado, 0) from korva_rh.funcionario where "
                             "username like :U",
                             {{"U", korva::frame::UsuarioBanco()}})
                         .toInt() == 1;
        // Null is passed on as "no value" instead of 0, keeping the two cases apart for
        // PlanoBotoesDetalhe().
        const Value idModifica = t.FieldByName("ID_MODIFICA_OC").Value();
        const auto plano =
            PlanoBotoesDetalhe(QString::fromStdString(t.FieldByName("Situação").AsString()),
                               idModifica.isNull() ? std::nullopt : std::optional(idModifica.toDouble()), d);
        // When no plan comes back for the status, both buttons are disabled.
        const bool habilitado = plano && plano->tabelaDesconto;
        btnIncluirTabelaDesconto->setEnabled(habilitado);
        btnAlterarTabelaDesconto->setEnabled(habilitado);
    }

    void inclui() {
        TF_OrdemCompraDetalheInsereTabelaDesconto dialogo(empresaDe(janela_), ordemDe(janela_), &janela_);
        // The dialog's result is not examined; the list is reloaded either way.
        dialogo.exec();
        abre();
    }

    void altera() {
        // A double click on the grid also leads here and is not stopped by a disabled button, so
        // the button's state is tested as the permission. The dataset tests keep the editor from
        // opening without a record.
        if (!btnAlterarTabelaDesconto->isEnabled() || !Q_TabelaDesconto.Active() || Q_TabelaDesconto.IsEmpty()) return;
        {
            // The inner block ends the editor's life before abre() closes the dataset the editor
            // was given.
            TF_TabelaDescontoDetalhe editor(Q_TabelaDesconto, &janela_);
            editor.AlteraRegistro(Q_TabelaDesconto);
        }
        // As after a lot's change: the daily purchase limit follows the order.
        const QString situacao = QString::fromStdString(linha(janela_).FieldByName("Situação").AsString());
        // Needs the company setting at 1 and a status other than PE or CA. It does not depend on
        // whether the editor changed anything, since the editor's outcome is not looked at.
        if (janela_.Sessao.Q_Parametros->FieldByName("ATIVA_ALCADA_COMPRA").AsInteger() == 1 &&
            situacao != QLatin1String("PE") && situacao != QLatin1String("CA"))
            ReprocessaAlcada(conexao(), empresaDe(janela_), ordemDe(janela_));
        abre();
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    Grade grade_{};
};

// The item dataset keeps the order's discount copy in step with its species.
class TabelasDescontoDaOrdem : public TabelasDescontoItem {
public:
    // Both overrides pass their arguments on unchanged and add the connection, so the item dataset
    // needs no knowledge of how the discount copy is stored.
    void Inclui(double empresa, double especie, double ordem) override {
        IncluiTabelaDescontoItem(conexao(), empresa, especie, ordem);
    }
    void Exclui(double empresa, double especie, double ordem, double item) override {
        ExcluiTabelaDescontoItem(conexao(), empresa, especie, ordem, item);
    }
};

}  // namespace

// Installs the discount hook and one provider for each of three tabs. The page objects are created
// when a provider is called with the window, and each parents itself to its tab, so the plain new
// calls leave nothing for the caller to delete.
void RegistraAbasLiberacao() {
    InstalaTabelasDescontoItem(std::make_unique<TabelasDescontoDaOrdem>());
    // TabSheet12 only provides the occasion: its own page argument is ignored and the object is
    // attached to the lot tab, TabSheet4. When the window has no such tab, nothing is created.
    RegistraProvedorAba(QStringLiteral("TabSheet12"), [](TF_OrdemCompraDetalhe& janela, QWidget*) {
        if (QWidget* lotes = janela.Aba(QStringLiteral("TabSheet4"))) new LiberacaoNaAbaLotes(janela, lotes);
    });
    RegistraProvedorAba(QStringLiteral("TabSheet1"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaPrecoContratual(janela, pagina); });
    RegistraProvedorAba(QStringLiteral("tabTabelaDesconto"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaTabelaDesconto(janela, pagina); });
}

}  // namespace korva::purchase
