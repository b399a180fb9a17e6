/*
 * Builds a tab where an order's payment terms are typed as grid rows, checked and stored one row
 * at a time. A cached-update dataset holds the rows; a model and a delegate show and edit them. A
 * changed field copies the row into a CondicaoPagamento, lets the payment functions work on it,
 * and copies it back. Posting a row checks it first, then stores it outside the cache and reads
 * the terms again. The purchase-limit parameter decides which columns show, and together with the
 * order's status whether terms may be edited.
 */
#include "purchase/terms/AbaFormaPagamento.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/CondicoesPagamento.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_DisponibilidadeCaixaDetalhe.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

namespace {

using db::DatasetState;
using db::Value;

// The aliases double as field names for the grid and the code below, so renaming one means
// changing its look-ups too. CAIXA_DISPONIVEL is read from the daily limit table for the term's
// due day, 0 when that day has no entry, while STATUS_CX compares the instalment with the cash
// stored in the term itself. The comparison is <=, so an instalment of 5000 against a stored 5000
// is still 'OK' and 5000.01 is 'Excedido'.
const char* kSql =
    "SELECT /*PRG# 3362*/ F.CODIGO_FORMA_PAGAMENTO \"Código\", FP.DESCRICAO \"Descrição\", F.DATA \"Data\", "
    "F.PORCENTAGEM \"Percentual\", F.ID_FORMA_PAGAMEN_ORDEM_COMPRA, F.ID_ORDEM_COMPRA_GADO, "
    "F.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE ESPECIE_TITULO, F.FORMA_PAGAMENTO, FP.DIAS, "
    "DECODE(F.FORMA_PAGAMENTO, 'VI', 'A Vista', 'PR', 'A Prazo') DESCRICAO_FORMA_PAGAMENTO, NVL(F.VALOR_PARCELA, 0) "
    "VALOR_PARCELA, NVL((SELECT A.CAIXA_DISPONIVEL FROM KORVA_PEC.ALCADA_COMPRA_DIARIA A WHERE A.CODIGO_EMPRESA = "
    ":CODIGO_EMPRESA AND TRUNC(A.DATA) = TRUNC(F.DATA)), 0) CAIXA_DISPONIVEL, CASE WHEN NVL(F.VALOR_PARCELA, 0) <= "
    "NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK' ELSE 'Excedido' END STATUS_CX FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F "
    "LEFT JOIN KORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO LEFT JOIN "
    "KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO WHERE "
    "F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA";

// The grid's columns in their order; the other fields stay hidden.
struct Coluna {
    // Must equal the SELECT's alias, accents included: both the caption and the column's position
    // are found by it.
    const char* campo;
    const char* titulo;
    bool alcada;  // shown only under the daily purchase limit
};
const Coluna kColunas[] = {
    {"Código", "Código", false},
    {"Descrição", "Forma de Pagamento", false},
    {"ESPECIE_TITULO", "Espécie", false},
    {"Data", "Vencimento Previsto", false},
    {"Percentual", "Percentual", false},
    {"VALOR_PARCELA", "Valor da Parcela", true},
    {"CAIXA_DISPONIVEL", "Caixa Disponível", true},
    {"STATUS_CX", "Status Cx", true},
};

// Keeps null apart from 0, so that a term without a code or id is not mistaken for one numbered 0.
std::optional<qint64> inteiro(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
QString texto(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }
// The way back from the optionals: an empty one is written to the field as null.
template <typename T>
Value valor(const std::optional<T>& o) {
    return o ? Value(*o) : Value();
}

// The terms under the grid's captions; what may be typed depends on the tab's state.
class ModeloCondicoes : public db::DatasetModel {
public:
    using db::DatasetModel::DatasetModel;
    // The grid's edit triggers are switched along with this flag in AtivaEdicaoAlcadaCompra;
    // adiciona sets it back to true before it checks the status.
    bool editavel = true;       // off under the limit for an order past pending
    bool dataEditavel = false;  // the due date, once a form was chosen without the limit

    // Swaps the field name for its caption on display, so "Data" reads "Vencimento Previsto".
    // Fields not listed in kColunas keep the base header, and columnOf is still asked by field
    // name, not by caption.
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
            const QString campo = db::DatasetModel::headerData(secao, o, papel).toString();
            for (const auto& c : kColunas)
                if (campo == QString::fromUtf8(c.campo)) return QString::fromUtf8(c.titulo);
        }
        return db::DatasetModel::headerData(secao, o, papel);
    }
    // Narrows the base flags and adds none: a cell the dataset model holds read-only stays so.
    // Description, instalment, cash and status are not typed here because the look-ups and the
    // calculation fill them.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = db::DatasetModel::flags(i);
        const bool pode =
            editavel && (i.column() == columnOf("Código") || i.column() == columnOf("ESPECIE_TITULO") ||
                         i.column() == columnOf("Percentual") || (dataEditavel && i.column() == columnOf("Data")));
        return pode ? f : f & ~Qt::ItemIsEditable;
    }
};

// A cell edited as text with a search button beside it.
class EditorBotao : public QWidget {
public:
    explicit EditorBotao(QWidget* pai) : QWidget(pai) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        texto = new QLineEdit(this);
        botao = new QToolButton(this);
        botao->setObjectName("botaoPesquisa");
        botao->setText(QStringLiteral("..."));
        // Without focus of its own, the button leaves the focus in the text when clicked;
        // otherwise the editor could lose it and be closed before the click arrives.
        botao->setFocusPolicy(Qt::NoFocus);
        // F3 in the text does what a click on the button does, so both ways lead to the same
        // search.
        korva::frame::LigaF3(texto, botao);
        l->addWidget(texto, 1);
        l->addWidget(botao);
        // The view gives the focus to the editor widget itself; the proxy passes it on to the text
        // so that typing can start at once.
        setFocusProxy(texto);
    }
    QLineEdit* texto;
    QToolButton* botao;
};

// Code and species cells get the button editor (the button runs the column's
// search); every cell turns red when its term exceeds the day's cash.
class DelegadoCondicoes : public QStyledItemDelegate {
public:
    // The colouring test is a function, not a flag, so that a change of the limit parameter shows
    // at the next paint without rebuilding the delegate.
    DelegadoCondicoes(ModeloCondicoes* m, std::function<bool()> colore, std::function<void(int)> pesquisa, QObject* pai)
        : QStyledItemDelegate(pai), modelo_(m), colore_(std::move(colore)), pesquisa_(std::move(pesquisa)) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        if (i.column() != modelo_->columnOf("Código") && i.column() != modelo_->columnOf("ESPECIE_TITULO"))
            return QStyledItemDelegate::createEditor(pai, o, i);
        auto* e = new EditorBotao(pai);
        // Turns species codes to upper case while they are typed. The setText inside does not call
        // this handler again, because textEdited is emitted for the user's input and not for text
        // set by code.
        if (i.column() == modelo_->columnOf("ESPECIE_TITULO"))
            QObject::connect(e->texto, &QLineEdit::textEdited, e->texto,
                             [t = e->texto](const QString& s) { t->setText(s.toUpper()); });
        // The column number is copied because the index may no longer be valid by the time the
        // button is clicked.
        const int coluna = i.column();
        QObject::connect(e->botao, &QToolButton::clicked, e, [this, e, coluna] {
            // createEditor is const but emitting the signal is not, hence the cast.
            auto* self = const_cast<DelegadoCondicoes*>(this);
            // Closes the editor without committing it: a half-typed code is dropped instead of
            // being looked up, and the search supplies the value. This comes before the search so
            // that no open editor lies over the cell the search fills.
            emit self->closeEditor(e, QAbstractItemDelegate::NoHint);
            pesquisa_(coluna);
        });
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        // dynamic_cast, because EditorBotao has no Q_OBJECT macro and qobject_cast needs one.
        // Other editors go the standard way.
        if (auto* e = dynamic_cast<EditorBotao*>(editor))
            e->texto->setText(i.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* e = dynamic_cast<EditorBotao*>(editor)) {
            // Writes only a changed text, so passing through a cell without typing neither sets
            // the field nor starts its look-up.
            if (e->texto->text() != i.data(Qt::EditRole).toString()) m->setData(i, e->texto->text());
        } else {
            QStyledItemDelegate::setModelData(editor, m, i);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // Without the purchase limit the cells keep their default look.
        if (!colore_()) return;
        // The status is taken from the painted cell's row, whichever column is being painted, so
        // the whole term has one colour: an instalment over the stored cash reads 'Excedido' and
        // turns red, another status gives black.
        const QString status = modelo_->index(i.row(), modelo_->columnOf("STATUS_CX")).data().toString();
        o->palette.setColor(QPalette::Text, status == QLatin1String("Excedido") ? Qt::red : Qt::black);
        o->font.setBold(false);
    }

private:
    ModeloCondicoes* modelo_;
    std::function<bool()> colore_;
    std::function<void(int)> pesquisa_;
};

// Joins the dataset, the grid and the window for one order. It is a child of the page and so lives
// as long as the page does.
class AbaCondicoes : public QObject {
public:
    AbaCondicoes(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela), pagina_(pagina) {
        Q_Forma_Pagamento.SetDatabaseName("Data_Base");
        // Post changes only the cache. The real writing is done by GravaCondicao and
        // ExcluiCondicao, which is why depoisDeGravar throws the cached change away.
        Q_Forma_Pagamento.SetCachedUpdates(true);
        Q_Forma_Pagamento.SQL().add(kSql);
        Q_Forma_Pagamento.AfterOpen = [this](db::Dataset&) { ligaCampos(); };
        // Ties a new term to its order and starts both amounts at zero, so that the row holds
        // numbers before a form or a share is typed.
        Q_Forma_Pagamento.AfterInsert = [this](db::Dataset& d) {
            d.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(Value(ordem().id));
            d.FieldByName("VALOR_PARCELA").SetValue(Value(0.0));
            d.FieldByName("CAIXA_DISPONIVEL").SetValue(Value(0.0));
        };
        Q_Forma_Pagamento.BeforePost = [this](db::Dataset&) { antesDeGravar(); };
        Q_Forma_Pagamento.AfterPost = [this](db::Dataset&) { depoisDeGravar(); };

        auto* layout = new QVBoxLayout(pagina);
        auto* barra = new QHBoxLayout;
        SpeedButton15 =
            botao("SpeedButton15", QStringLiteral("Adiciona"), QStringLiteral("Adiciona Forma de Pagamento"));
        SpeedButton16 = botao("SpeedButton16", QStringLiteral("Exclui"), QStringLiteral("Exclui Forma de Pagamento"));
        btnDisponibilidadeCaixa = botao("btnDisponibilidadeCaixa", QStringLiteral("Disponibilidade Caixa"),
                                        QStringLiteral("Disponibilidade de Caixa"));
        for (QToolButton* b : {SpeedButton15, SpeedButton16, btnDisponibilidadeCaixa}) barra->addWidget(b);
        barra->addStretch();
        layout->addLayout(barra);
        grd_FormaPagamento = new korva::widgets::CxGrid(pagina);
        grd_FormaPagamento->setObjectName("grd_FormaPagamento");
        modelo_ = new ModeloCondicoes(&Q_Forma_Pagamento, this);
        // The model has to be set before the connections to selectionModel() below, since setModel
        // gives the view a new selection model and they would stay on the old one.
        grd_FormaPagamento->setModel(modelo_);
        grd_FormaPagamento->setItemDelegate(new DelegadoCondicoes(
            modelo_, [this] { return alcada() == 1; },
            [this](int coluna) { korva::frame::Protegido([this, coluna] { pesquisa(coluna); })(); }, this));
        grd_FormaPagamento->setSelectionBehavior(QAbstractItemView::SelectItems);
        grd_FormaPagamento->setSelectionMode(QAbstractItemView::SingleSelection);
        grd_FormaPagamento->setEditTriggers(QAbstractItemView::AllEditTriggers);
        layout->addWidget(grd_FormaPagamento, 1);

        connect(modelo_, &db::DatasetModel::failed, this, [](const QString& m) {
            // Abort marks a step already stopped and, where needed, explained to the user. Showing
            // its text would put a second message after, for instance, the one about an unknown
            // species.
            if (m != QLatin1String(korva::Abort().what())) korva::ui::error(m);
        });
        // Dataset to grid: the selection follows the current row. The row comparison stops the two
        // directions from calling each other in turn, and max() covers a grid without a current
        // cell, whose column is -1.
        connect(modelo_, &db::DatasetModel::currentRowChanged, this, [this](int linha) {
            const QModelIndex atual = grd_FormaPagamento->currentIndex();
            if (linha >= 0 && atual.row() != linha)
                grd_FormaPagamento->setCurrentIndex(modelo_->index(linha, std::max(atual.column(), 0)));
        });
        // Grid to dataset: the fields read by daLinha are those of the dataset's current row, so
        // that row has to follow the focused cell.
        connect(grd_FormaPagamento->selectionModel(), &QItemSelectionModel::currentRowChanged, modelo_,
                [this](const QModelIndex& i) {
                    if (i.isValid()) modelo_->setCurrentRow(i.row());
                });
        // Watches cell changes, not just row changes, because the checks run when a column is left
        // within the same row.
        connect(grd_FormaPagamento->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& atual, const QModelIndex& anterior) {
                    korva::frame::Protegido([&] { mudouCelula(atual, anterior); })();
                });
        connect(SpeedButton15, &QToolButton::clicked, this, korva::frame::Protegido([this] { adiciona(); }));
        connect(SpeedButton16, &QToolButton::clicked, this, korva::frame::Protegido([this] { exclui(); }));
        // The grid's popup offers the same two actions, enabled as their buttons are.
        auto* menu = new QMenu(grd_FormaPagamento);
        menu->setObjectName("PopupMenuFormaPagamento");
        Adiciona5 = menu->addAction(QStringLiteral("&Adiciona"));
        Adiciona5->setObjectName("Adiciona5");
        Exclui5 = menu->addAction(QStringLiteral("&Exclui"));
        Exclui5->setObjectName("Exclui5");
        // The menu entries click the buttons instead of calling the methods, so a disabled button
        // also blocks its entry: click() does nothing on a disabled button.
        connect(Adiciona5, &QAction::triggered, SpeedButton15, &QToolButton::click);
        connect(Exclui5, &QAction::triggered, SpeedButton16, &QToolButton::click);
        grd_FormaPagamento->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grd_FormaPagamento, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) {
            Adiciona5->setEnabled(Adiciona5->isEnabled() && SpeedButton15->isEnabled());
            Exclui5->setEnabled(Exclui5->isEnabled() && SpeedButton16->isEnabled());
            menu->popup(grd_FormaPagamento->viewport()->mapToGlobal(p));
        });
        // After a status action (close, cancel) the limit's locks follow the new status.
        connect(&janela, &TF_OrdemCompraDetalhe::SituacaoAlterada, this,
                korva::frame::Protegido([this] { AtivaEdicaoAlcadaCompra(); }));
        connect(btnDisponibilidadeCaixa, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { disponibilidade(); }));
        // Leaving the grid (or saving the order from it) posts the term being edited.
        korva::frame::DefineOnExit(grd_FormaPagamento, [this] { posta(); });
        connect(janela.pageControlItens, &QTabWidget::currentChanged, this,
                korva::frame::Protegido([this] { AtivaEdicaoAlcadaCompra(); }));
        // The two filters feed eventFilter: showing the page reads the terms again, showing the
        // window renews the locks.
        pagina->installEventFilter(this);
        janela.installEventFilter(this);
        // Comes last because opening fires AfterOpen and moves the grid's current cell, for which
        // the handlers, model and connections above must be in place.
        abre();
    }

    db::Dataset Q_Forma_Pagamento;
    korva::widgets::CxGrid* grd_FormaPagamento;
    QToolButton *SpeedButton15, *SpeedButton16, *btnDisponibilidadeCaixa;
    QAction *Adiciona5, *Exclui5;

protected:
    // Returns false in each case, so the event still reaches the page or window it was meant for.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        if (o == pagina_) korva::frame::Protegido([this] { abre(); })();
        if (o == &janela_) korva::frame::Protegido([this] { AtivaEdicaoAlcadaCompra(); })();
        return false;
    }

private:
    // The object name is more than a label: AtivaEdicaoAlcadaCompra finds SpeedButton15 and
    // SpeedButton16 through it.
    QToolButton* botao(const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(pagina_);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    }
    // Requires a connection registered under this name before the tab is built, since the
    // constructor already queries through it.
    db::Connection& conexao() const { return *db::Connection::byName("Data_Base"); }
    db::Dataset& linhaOrdem() const { return *janela_.Sessao.MainTable; }
    // Gives 0, the limit switched off, while the parameters are closed or empty. It is read at
    // each use, so callers see the current parameter; the value 1 is what turns the limit's
    // columns and colours on.
    int alcada() const {
        auto* p = janela_.Sessao.Q_Parametros;
        return p && p->Active() && !p->IsEmpty() ? static_cast<int>(p->FieldByName("ATIVA_ALCADA_COMPRA").AsInteger())
                                                 : 0;
    }
    // Covers a changed and a new row alike. Reloading, calculating and posting all depend on it.
    bool editando() const {
        return Q_Forma_Pagamento.State() == DatasetState::Edit || Q_Forma_Pagamento.State() == DatasetState::Insert;
    }

    // The order as the terms read it: the company's parameters from the
    // database, the values from the row being edited.
    OrdemDaCondicao ordem() const {
        db::Dataset& t = linhaOrdem();
        const qint64 id = t.FieldByName("Número Ordem Compra").AsInteger();
        // An order not found in the database, such as one still being typed, falls back to default
        // parameters instead of failing.
        OrdemDaCondicao o = LeOrdemDaCondicao(conexao(), id).value_or(OrdemDaCondicao{});
        o.id = id;
        o.empresa = t.FieldByName("Empresa").AsInteger();
        o.valorTotal = t.FieldByName("Valor Total").AsFloat();
        const Value abate = t.FieldByName("Data Abate").Value();
        o.dataAbate = abate.isNull() ? std::nullopt : std::optional(abate.toDateTime());
        o.situacao = texto(t.FieldByName("Situação").Value());
        // These two fields may be absent from the row; the stored value then stands.
        if (auto* f = t.FindField("COMPRA_TRANSFERENCIA")) o.compraTransferencia = f->AsInteger() == 1;
        if (auto* f = t.FindField("DIAS_PRAZO_NEGOCIADO")) o.diasPrazoNegociado = static_cast<int>(f->AsInteger());
        o.ativaAlcadaCompra = alcada();
        return o;
    }

    // Copies the current row into the form the payment functions work on. Null code, date, share,
    // species number and days stay empty optionals, so that "not given" differs from zero. Changes
    // to the copy reach the grid only through paraLinha.
    CondicaoPagamento daLinha() const {
        const auto& q = Q_Forma_Pagamento;
        CondicaoPagamento t;
        t.id = inteiro(q.FieldByName("ID_FORMA_PAGAMEN_ORDEM_COMPRA").Value());
        t.codigo = inteiro(q.FieldByName("Código").Value());
        t.descricao = texto(q.FieldByName("Descrição").Value());
        const Value d = q.FieldByName("Data").Value();
        if (!d.isNull()) t.data = d.toDateTime();
        const Value p = q.FieldByName("Percentual").Value();
        if (!p.isNull()) t.percentual = p.toDouble();
        t.sequencialEspecie = inteiro(q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value());
        t.especieTitulo = texto(q.FieldByName("ESPECIE_TITULO").Value());
        t.formaPagamento = texto(q.FieldByName("FORMA_PAGAMENTO").Value());
        t.descricaoFormaPagamento = texto(q.FieldByName("DESCRICAO_FORMA_PAGAMENTO").Value());
        if (const auto n = inteiro(q.FieldByName("DIAS").Value())) t.dias = static_cast<int>(*n);
        t.valorParcela = q.FieldByName("VALOR_PARCELA").AsFloat();
        t.caixaDisponivel = q.FieldByName("CAIXA_DISPONIVEL").AsFloat();
        t.statusCx = texto(q.FieldByName("STATUS_CX").Value());
        return t;
    }
    // Writes the copy back, putting the row into edit if it is not there yet. The id and the
    // percentage are left out, so what the user typed as share is not touched.
    void paraLinha(const CondicaoPagamento& t) {
        auto& q = Q_Forma_Pagamento;
        const bool antes = copiando_;
        // Silences the fields' OnChange handlers. Without it, setting the code would call
        // escolheForma, which calls paraLinha, which sets the code again, without end.
        copiando_ = true;
        // Restores the earlier flag on leaving the method, even through an exception, and keeps it
        // raised if an outer copy is still running.
        struct Volta {
            bool& f;
            bool v;
            ~Volta() { f = v; }
        } volta{copiando_, antes};
        if (!editando()) q.Edit();
        q.FieldByName("Código").SetValue(valor(t.codigo));
        q.FieldByName("Descrição").SetValue(Value(t.descricao.toStdString()));
        q.FieldByName("Data").SetValue(valor(t.data));
        q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(valor(t.sequencialEspecie));
        q.FieldByName("ESPECIE_TITULO").SetValue(Value(t.especieTitulo.toStdString()));
        q.FieldByName("FORMA_PAGAMENTO").SetValue(Value(t.formaPagamento.toStdString()));
        q.FieldByName("DESCRICAO_FORMA_PAGAMENTO").SetValue(Value(t.descricaoFormaPagamento.toStdString()));
        q.FieldByName("DIAS").SetValue(t.dias ? Value(static_cast<qint64>(*t.dias)) : Value());
        q.FieldByName("VALOR_PARCELA").SetValue(Value(t.valorParcela));
        q.FieldByName("CAIXA_DISPONIVEL").SetValue(Value(t.caixaDisponivel));
        q.FieldByName("STATUS_CX").SetValue(Value(t.statusCx.toStdString()));
    }

    // Typing a code or a species looks it up; a percentage above 100 is noted.
    void ligaCampos() {
        auto& q = Q_Forma_Pagamento;
        q.FieldByName("Percentual").SetDisplayFormat(QStringLiteral("##,###,##0.00%"));
        for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL"})
            q.FieldByName(c).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        q.FieldByName("Data").SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        q.FieldByName("Código").OnChange = [this](db::Field& f) {
            // An emptied code starts no look-up; the term's other values stay until the checks on
            // posting.
            if (copiando_ || f.Value().isNull()) return;
            escolheForma(f.Value().toInt());
        };
        q.FieldByName("ESPECIE_TITULO").OnChange = [this](db::Field& f) {
            if (copiando_ || f.Value().isNull()) return;
            escolheEspecie(texto(f.Value()).toUpper());  // the column is typed in upper case
        };
        q.FieldByName("Percentual").OnChange = [this](db::Field& f) {
            if (copiando_ || !editando()) return;
            // Just a notice: the value stays and the instalment is still calculated. Whether the
            // term may be stored is decided in antesDeGravar.
            if (!f.Value().isNull() && f.Value().toDouble() > 100) korva::ui::info(QStringLiteral("> 100"));
            calculaParcela();
        };
    }

    void abre() {
        if (editando()) return;  // a term being typed stays on screen
        // Remembers the focused term, so that reading again does not throw the user back to the
        // first row. It has to be taken before Close; with a closed dataset it is null and nothing
        // is located.
        const Value chave = Q_Forma_Pagamento.Active() && !Q_Forma_Pagamento.IsEmpty()
                                ? Q_Forma_Pagamento.FieldByName("ID_FORMA_PAGAMEN_ORDEM_COMPRA").Value()
                                : Value();
        const OrdemDaCondicao o = ordem();
        Q_Forma_Pagamento.Close();
        Q_Forma_Pagamento.ParamByName("CODIGO_EMPRESA").SetValue(Value(o.empresa));
        Q_Forma_Pagamento.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Value(o.id));
        Q_Forma_Pagamento.Open();
        if (!chave.isNull()) Q_Forma_Pagamento.Locate("ID_FORMA_PAGAMEN_ORDEM_COMPRA", {chave});
        // Hides every column first, then shows the listed ones, so that keys and helper fields of
        // the SELECT stay out of sight.
        for (int c = 0; c < modelo_->columnCount(); ++c) grd_FormaPagamento->setColumnHidden(c, true);
        const bool limite = alcada() == 1;
        int posicao = 0;
        for (const auto& col : kColunas) {
            const int c = modelo_->columnOf(col.campo);
            // A field missing from the dataset is skipped without using up a position, so the
            // following columns close the gap.
            if (c < 0) continue;
            grd_FormaPagamento->setColumnHidden(c, col.alcada && !limite);
            // moveSection works with visual positions while columnOf gives the logical one, hence
            // the conversion. Moving in list order puts the code at 0, the description at 1 and so
            // on, whatever order the SELECT has.
            grd_FormaPagamento->horizontalHeader()->moveSection(grd_FormaPagamento->horizontalHeader()->visualIndex(c),
                                                                posicao++);
        }
        btnDisponibilidadeCaixa->setVisible(limite);
        grd_FormaPagamento->resizeColumnsToContents();
        if (!Q_Forma_Pagamento.IsEmpty())
            grd_FormaPagamento->setCurrentIndex(
                modelo_->index(Q_Forma_Pagamento.currentRow(), modelo_->columnOf("Código")));
    }

    // Runs when the percentage changes and when the code or percentage column is left. The whole
    // term is passed, not just the share, and outside an edit it does nothing, so merely walking
    // through cells does not open the row for editing.
    void calculaParcela() {
        if (!editando()) return;
        CondicaoPagamento t = daLinha();
        CalculaParcela(conexao(), ordem(), t);
        paraLinha(t);
    }

    // Fills the term from the chosen form, as with form 2 in the tests, which gives 30 days after
    // the slaughter. The instalment is not worked out here; that follows on leaving the column or,
    // after a search, in pesquisa.
    void escolheForma(qint64 codigo) {
        CondicaoPagamento t = daLinha();
        EscolheFormaPagamento(conexao(), ordem(), t, codigo);
        paraLinha(t);
        // With the limit on, the due date stays as calculated; without it the user may now change
        // the date.
        modelo_->dataEditavel = alcada() != 1;
    }

    void escolheEspecie(const QString& codigo) {
        CondicaoPagamento t = daLinha();
        const bool achou = EscolheEspecie(conexao(), t, codigo);
        // Copied back before the abort, so the row shows what the look-up left in the term even
        // when the code is unknown.
        paraLinha(t);
        if (!achou) throw korva::Abort();
    }

    // The button of the code or species cell.
    void pesquisa(int coluna) {
        // A term being added is a row to search for, though nothing is stored yet.
        if (!korva::frame::F_PesquisaGlobal5 || (Q_Forma_Pagamento.IsEmpty() && !editando())) return;
        // The search dialog takes the focus: that is no leaving of the grid, so
        // the term being typed is not posted half filled.
        const korva::frame::SuspendeOnExit suspende(grd_FormaPagamento);
        const OrdemDaCondicao o = ordem();
        if (coluna == modelo_->columnOf("Código")) {
            QString sql = QStringLiteral(
                "select codigo_forma_pagamento \"Código\", descricao \"Descrição\", data \"Data\", dias \"Dias\", "
                "tipo \"Tipo\" from KORVA_MAT.FORMA_PAGAMENTO");
            // Offers only forms at least as long as the negotiated period, and only when both
            // parameters ask for it: with 30 days negotiated, a 30-day form is listed and a 15-day
            // form is not. A period of 0 leaves the list whole.
            if (o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 1 && o.diasPrazoNegociado > 0)
                sql += QStringLiteral(" where dias >= %1").arg(o.diasPrazoNegociado);
            sql += QStringLiteral(" order by descricao");
            const Value v = korva::frame::F_PesquisaGlobal5->Open(sql, 1, 2, 3, korva::frame::pgWordSearch);
            if (v.isNull()) return;
            escolheForma(v.toInt());
            // Needed here because the copy does not fire OnChange and the focus has not left the
            // code column, the two things that otherwise start the calculation.
            calculaParcela();
        } else {
            const Value v = korva::frame::F_PesquisaGlobal5->Open(
                QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO \"Sequência\", CODIGO_ESPECIE \"Código\", DESCRICAO "
                               "\"Descrição\" FROM KORVA_FIN.ESPECIE_TITULO ORDER BY CODIGO_ESPECIE"),
                2, 2, 3, korva::frame::pgWordSearch);
            if (v.isNull()) return;
            // The search result is used as the species code, not its sequence number, since
            // escolheEspecie looks up by code.
            escolheEspecie(texto(v));
        }
    }

    // Leaving a column: the due date may not precede the slaughter; the
    // instalment follows a new percentage or form.
    void mudouCelula(const QModelIndex& atual, const QModelIndex& anterior) {
        // Acts on moves between columns of one row only. A move to another row, the first
        // selection and the jump back made below are ignored.
        if (voltando_ || !anterior.isValid() || !atual.isValid() || atual.row() != anterior.row() ||
            atual.column() == anterior.column())
            return;
        if (anterior.column() == modelo_->columnOf("Data") && editando()) {
            const CondicaoPagamento t = daLinha();
            const OrdemDaCondicao o = ordem();
            // Strictly earlier is refused; a date equal to the slaughter's passes. If either date
            // is missing there is nothing to compare.
            if (t.data && o.dataAbate && *t.data < *o.dataAbate) {
                korva::ui::warning(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
                // Setting the index fires currentChanged again; the flag makes that inner call
                // return at once, so the check does not answer its own move.
                voltando_ = true;
                grd_FormaPagamento->setCurrentIndex(anterior);
                voltando_ = false;
                return;
            }
        }
        if (anterior.column() == modelo_->columnOf("Percentual") || anterior.column() == modelo_->columnOf("Código"))
            calculaParcela();
    }

    // Last gate before a row is posted. Throwing Abort stops the post, and unless the result asks
    // for a cancel, the row stays in edit with the user's input so that it can be corrected.
    void antesDeGravar() {
        CondicaoPagamento t = daLinha();
        const OrdemDaCondicao o = ordem();
        // The sum is checked against what is stored: an edited term counts with its stored share.
        double lembrado = 0;
        // The row already holds the newly typed share, so the old one has to come from the table:
        // with 60 stored and 70 typed, 60 is passed along for the sum. A new term has no id and
        // passes 0.
        if (t.id)
            lembrado = conexao()
                           .queryValue(
                               "SELECT PORCENTAGEM FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
                               "ID_FORMA_PAGAMEN_ORDEM_COMPRA = :ID",
                               {{"ID", *t.id}})
                           .toDouble();
        if (const auto r = ValidaCondicao(conexao(), o, t, lembrado, janela_.Sessao.v_atualizando_situacao)) {
            if (r->erro)
                korva::ui::error(r->texto, janela_.windowTitle());
            else
                korva::ui::warning(r->texto);
            if (r->cancelaAlteracoes) Q_Forma_Pagamento.Cancel();
            throw korva::Abort();
        }
        // ValidaCondicao works on the copy, so the term as it stands after the checks is put into
        // the row before it is posted.
        paraLinha(t);
    }

    // Stored at once (or dropped when neither form nor share was given), then read again.
    void depoisDeGravar() {
        CondicaoPagamento t = daLinha();
        if (t.codigo || t.percentual) GravaCondicao(conexao(), ordem(), t, 0, janela_.windowTitle(), true);
        // The term has been stored directly, so the cached copy of the same change is dropped
        // rather than left pending.
        Q_Forma_Pagamento.CancelUpdates();
        const Value chave = valor(t.id);
        // Closed here, so abre finds no focused row of its own to return to; the Locate below then
        // goes to the term just stored.
        Q_Forma_Pagamento.Close();
        abre();
        if (!chave.isNull()) Q_Forma_Pagamento.Locate("ID_FORMA_PAGAMEN_ORDEM_COMPRA", {chave});
    }

    // An open cell editor is committed first, for its text would otherwise miss the post. Outside
    // an edit nothing is posted, so calling this on each leaving of the grid is harmless.
    void posta() {
        if (auto* editor = grd_FormaPagamento->focusWidget(); editor && editor != grd_FormaPagamento)
            grd_FormaPagamento->setFocus();  // commits the cell being typed
        if (editando()) Q_Forma_Pagamento.Post();
    }

    void adiciona() {
        modelo_->editavel = true;
        if (!janela_.Sessao.VerificaSituacao(false)) throw korva::Abort();
        db::Dataset& t = linhaOrdem();
        // Terms refer to the order's number, so a new order is saved before its first term is
        // added; it then goes back into edit for the user to carry on.
        if (t.State() == DatasetState::Insert) {
            janela_.Grava();
            t.Edit();
        }
        // Finishes the term being typed before another row is appended. If the checks refuse it,
        // Abort ends the method here and no new row appears.
        posta();
        if (!Q_Forma_Pagamento.Active() || Q_Forma_Pagamento.IsEmpty()) abre();
        // The due date stays locked until escolheForma has run for the new term.
        modelo_->dataEditavel = false;
        Q_Forma_Pagamento.Append();
        grd_FormaPagamento->setFocus();
        grd_FormaPagamento->setCurrentIndex(
            modelo_->index(Q_Forma_Pagamento.currentRow(), modelo_->columnOf("Código")));
    }

    // Asks no question. A row not yet stored is just cancelled, without touching the database.
    void exclui() {
        if (!janela_.Sessao.VerificaSituacao(false)) throw korva::Abort();
        if (!Q_Forma_Pagamento.Active() || Q_Forma_Pagamento.IsEmpty()) return;
        if (Q_Forma_Pagamento.State() == DatasetState::Insert) {
            Q_Forma_Pagamento.Cancel();
            return;
        }
        // Drops pending changes to the focused row, so that the id is read from a row at rest.
        Q_Forma_Pagamento.Cancel();
        const Value id = Q_Forma_Pagamento.FieldByName("ID_FORMA_PAGAMEN_ORDEM_COMPRA").Value();
        if (!id.isNull()) ExcluiCondicao(conexao(), id.toInt());
        // Closing before abre keeps it from remembering the deleted term and searching for it
        // after the reload.
        Q_Forma_Pagamento.Close();
        abre();
    }

    // The cash of the next business days from the focused term's due date.
    void disponibilidade() {
        TF_DisponibilidadeCaixaDetalhe w(&janela_);
        w.vCodigoEmpresa = static_cast<double>(ordem().empresa);
        if (Q_Forma_Pagamento.Active() && !Q_Forma_Pagamento.IsEmpty()) {
            // A term without a due date leaves the window's own starting date in place.
            const Value d = Q_Forma_Pagamento.FieldByName("Data").Value();
            if (!d.isNull()) w.cxDatalInicioVigencia->setDate(d.toDateTime().toQDateTime().date());
        }
        // Runs the search before the window is shown; the company and the date must be set by
        // then.
        w.B_LocalizaClick();
        w.exec();
    }

    // Under the daily purchase limit only a pending order's terms (and items) may change.
    void AtivaEdicaoAlcadaCompra() {
        const auto livre = EdicaoLiberadaPelaAlcada(alcada(), texto(linhaOrdem().FieldByName("Situação").Value()));
        // An empty result means the limit has no say here: buttons and triggers are left as they
        // are, not enabled.
        if (!livre) return;
        modelo_->editavel = *livre;
        for (const char* nome : {"SpeedButton6", "SpeedButton13", "SpeedButton11", "SpeedButton15", "SpeedButton16",
                                 "cxButtonAlteraPrecoNegociado"})
            if (auto* w = janela_.findChild<QWidget*>(nome)) w->setEnabled(*livre);
        for (QAction* a : {Adiciona5, Exclui5}) a->setEnabled(*livre);
        grd_FormaPagamento->setEditTriggers(*livre ? QAbstractItemView::AllEditTriggers
                                                   : QAbstractItemView::NoEditTriggers);
        if (auto* itens = janela_.findChild<QAbstractItemView*>("DBGrid13"))
            itens->setEditTriggers(*livre ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        janela_.ValorNegociadoEditavel(*livre);
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    ModeloCondicoes* modelo_ = nullptr;
    // Raised while paraLinha writes the row, so that OnChange can tell a copy from typing.
    bool copiando_ = false;
    // Raised while mudouCelula puts the focus back on a refused due date.
    bool voltando_ = false;
};

}  // namespace

void RegistraAbaFormaPagamento() {
    // The provider runs with the window and page it is given. The new object is not kept here
    // because the page, its parent, deletes it. Registering an empty provider under the same name,
    // as the tests do, takes it out of use.
    RegistraProvedorAba(QStringLiteral("tabFormaPagamento"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaCondicoes(janela, pagina); });
}

}  // namespace korva::purchase
