/*
 * Shows and edits the price rows of one lot: a cached dataset feeds a banded grid, and labels
 * below carry the lot's totals. MudouLote reads the order and its parameters, then abrePrecos
 * opens the rows and lays out the columns, while calculaCampos derives prices and totals. A login
 * in SpeedButton1Click lets aplicaDireitos open cells, and field handlers keep net weight and
 * funrural in step with the typing. A post runs antesDeGravar, which may refuse the row, then
 * depoisDeGravar, which applies it and rereads the summary. These steps share lote_, ordem_ and
 * parametros_, so a pending row must be posted before they are replaced.
 */
#include "purchase/lotprices/PainelPrecosLote.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <span>
#include <vector>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/U_LoginFaturamento.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/LotesAbateOrdem.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/lotprices/U_OrdemCompraDetalheJustificativa.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::purchase {

using db::Dataset;
using db::Field;
using db::Value;

namespace {

// CabecalhoBandas draws one cell over a run of neighbouring columns with the same band, so the
// entries of a band must stay together in kColunas.
enum Banda { Pesagem, NotaFiscal };

// campo is the dataset's field name and the key by which a column is found. titulo is UTF-8 and
// may be empty, as for a unit column that stands beside its value.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    Banda banda;
};

// The grid's columns, band by band, in their order.
const ColunaGrade kColunas[] = {
    {"ESPECIE PESAGEM", "Espécie", Pesagem},
    {"CLASSIFICACAO", "Clas.", Pesagem},
    {"DESCONTO_CLASSIFICACAO", "Desc", Pesagem},
    {"UNIDADE_DESCONTO", "", Pesagem},
    {"TIPIFICACAO", "Tipif.", Pesagem},
    {"DESCONTO", "Desc(%)", Pesagem},
    {"DESCRICAO", "Qualid", Pesagem},
    {"DESC_IDADE", "Idade", Pesagem},
    {"QUANTIDADE", "Qtde", Pesagem},
    {"PESO", "Peso Bruto", Pesagem},
    {"RASTREADO", "Ras.", Pesagem},
    {"DESCONTO EFETUADO", "Desc(%)", Pesagem},
    {"VALOR_BONUS", "Bônus", Pesagem},
    {"UNIDADE_BONUS", "", Pesagem},
    {"PESO_LIQUIDO", "Peso Líq.(Kg)", Pesagem},
    {"DESCONTO_PESO", "Desc(Kg)", Pesagem},
    {"ESPECIE_PAUTA", "Espécie Pauta", NotaFiscal},
    {"ID_ESPECIE_GADO_NOTA", "Espécie Nota", NotaFiscal},
    {"QUANTIDADE_ACERTO", "Qtde", NotaFiscal},
    {"VALOR_BASE", "Valor Base", NotaFiscal},
    {"VALOR_BONUS_DESCONTO", "Bônus/Desconto", NotaFiscal},
    {"UNIDADE_BONUS_DESCONTO", "", NotaFiscal},
    {"LINHA_ABATE", "Classificação", NotaFiscal},
    {"HABILITACAO", "Habilitação", NotaFiscal},
    {"ACRESCIMO_HABILITACAO", "Bônus", NotaFiscal},
    {"UNIDADE_ACRESCIMO_HABILITACAO", "", NotaFiscal},
    {"VALOR_NEGOCIADO", "Unit. Negociado", NotaFiscal},
    {"UNITARIO_CALCULADO", "Unit. Calculado", NotaFiscal},
    {"VALOR_UNITARIO", "Unit. Ajustado", NotaFiscal},
    {"TOTAL", "Total", NotaFiscal},
    {"VALOR_DESCONTO_FUNRURAL", "Vlr.Funrural", NotaFiscal},
    {"PERCENTUAL_ESPECIE", "% Esp.", NotaFiscal},
    {"PERCENTUAL_TOTAL", "% Total", NotaFiscal},
};

// Hidden on the live-weight page (and "Desc(Kg)" on the carcass page).
const char* const kSoCarcacas[] = {
    "CLASSIFICACAO", "DESCONTO_CLASSIFICACAO", "UNIDADE_DESCONTO", "DESCRICAO", "DESC_IDADE", "RASTREADO",
    "VALOR_BONUS",   "UNIDADE_BONUS"};

// Columns of a contract order's prices and of the others' bonus.
const char* const kSoContrato[] = {
    "VALOR_BASE",  "VALOR_BONUS_DESCONTO",  "UNIDADE_BONUS_DESCONTO",       "LINHA_ABATE",
    "HABILITACAO", "ACRESCIMO_HABILITACAO", "UNIDADE_ACRESCIMO_HABILITACAO"};
// Both names also stand in kSoCarcacas, so the live-weight page hides them whether or not the
// order has a contract.
const char* const kSemContrato[] = {"VALOR_BONUS", "UNIDADE_BONUS"};

// Registered on the dataset before its first opening and filled row by row in calculaCampos. A
// name added here needs its SetValue there, or its cells have nothing to show.
const char* const kCalculados[] = {
    "TOTAL",          "TOTAL_GERAL",       "VALOR_BASE",         "VALOR_NEGOCIADO", "UNITARIO_CALCULADO",
    "VALOR_FUNRURAL", "VALOR_TOTAL_GERAL", "PERCENTUAL_ESPECIE", "PERCENTUAL_TOTAL"};

// Looked up with FindField in abrePrecos, so a name that the opened dataset lacks is passed over.
const char* const kDuasCasas[] = {"PESO",
                                  "TOTAL_GERAL",
                                  "DESPESAS",
                                  "VALOR_TOTAL_GERAL",
                                  "DESCONTO",
                                  "DESCONTO_CLASSIFICACAO",
                                  "PERCENTUAL_APROVEITAMENTO",
                                  "PESO_LIQUIDO",
                                  "DESCONTO EFETUADO",
                                  "VALOR_DESCONTO_FUNRURAL",
                                  "VALOR_BONUS",
                                  "VALOR_NEGOCIADO",
                                  "UNITARIO_CALCULADO",
                                  "DESCONTO_PESO",
                                  "VALOR_BASE",
                                  "VALOR_BONUS_DESCONTO",
                                  "ACRESCIMO_HABILITACAO"};

// Matches without regard to case. The result is null for a dataset field that is not one of the
// grid's columns, so callers must test it; otherwise it points into the static table and needs no
// release.
const ColunaGrade* colunaDoCampo(const QString& campo) {
    for (const auto& c : kColunas)
        if (campo.compare(QString::fromUtf8(c.campo), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Null reads as 0. Code that must tell an empty cell from a zero has to test the field itself, as
// antesDeGravar does with PERCENTUAL_APROVEITAMENTO.
double num(const Dataset& d, const char* campo) {
    const Value v = d.FieldByName(campo).Value();
    return v.isNull() ? 0 : v.toDouble();
}
// Null becomes a default Money, so the weight and price formulas get an amount even from an empty
// cell.
Money dinheiro(const Value& v) { return v.isNull() ? Money() : v.toMoney(); }
Money dinheiro(const Dataset& d, const char* campo) { return dinheiro(d.FieldByName(campo).Value()); }
// The decimals a figure is rounded to before it is written: its column's.
int casasDe(const Dataset& d, const char* campo) {
    // A scale from 0 to one below Money::kDecimals is used as it is. A negative or larger one
    // falls back to Money::kDecimals, so a column that reports -1 is rounded at Money's full
    // precision.
    const int s = d.FieldByName(campo).Scale();
    return s >= 0 && s < Money::kDecimals ? s : Money::kDecimals;
}
QString txt(const Dataset& d, const char* campo) { return QString::fromStdString(d.FieldByName(campo).AsString()); }
// Keeps null apart from 0: an unset key reaches the carcass weighing search as "no value" and not
// as the key 0.
std::optional<qint64> chave(const Dataset& d, const char* campo) {
    const Value v = d.FieldByName(campo).Value();
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toInt());
}

// Two decimals for weights, values and percentages alike, and for the heads in the summary too.
QString formata(Money v) { return QString::fromStdString(v.format(2, true)); }

}  // namespace

// The list under the grid's captions, with the look-up species' names, the
// refused rows in red and the edit rights of the moment.
class ModeloPrecosLote : public db::DatasetModel {
public:
    ModeloPrecosLote(Dataset* ds, const PainelPrecosLote& painel, QObject* pai)
        : db::DatasetModel(ds, pai), painel_(painel) {}

    // Filled by abrePrecos before the rows open. The map is ordered by id, and so is the list that
    // DelegadoPrecos offers.
    std::map<qint64, QString> especies;  // the look-ups' names

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        // Captions come from kColunas. A field outside that table, or another role such as
        // FieldNameRole, goes on to the base model.
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            if (const ColunaGrade* c = coluna(secao)) return QString::fromUtf8(c->titulo);
        return db::DatasetModel::headerData(secao, o, papel);
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        // The status is read from the row's own SITUACAO_APROVACAO cell whatever column is asked
        // for, so a refused row turns red across its whole width. The role ends here: other rows
        // return an empty value and keep the view's colour.
        if (papel == Qt::ForegroundRole) {
            const int s = columnOf("SITUACAO_APROVACAO");
            if (s >= 0 && index(i.row(), s).data(Qt::EditRole).toString() == QLatin1String("R")) return QColor(Qt::red);
            return {};
        }
        if (papel == Qt::DisplayRole && ehEspecie(i.column())) {
            const QVariant v = db::DatasetModel::data(i, Qt::EditRole);
            if (v.isNull()) return QString();
            // An id without a name in the list shows as the number itself, so a row keeps a
            // visible species even when the look-up does not know it.
            const auto it = especies.find(v.toLongLong());
            return it == especies.end() ? v.toString() : it->second;
        }
        return db::DatasetModel::data(i, papel);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = db::DatasetModel::flags(i);
        const QString campo = headerData(i.column(), Qt::Horizontal, FieldNameRole).toString();
        // Rights can only narrow what the base model allows: the editable bit is removed from a
        // closed column and not added to one the base model refuses.
        if (!painel_.CampoEditavel(campo)) f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool ehEspecie(int coluna) const {
        return coluna == columnOf("ESPECIE_PAUTA") || coluna == columnOf("ID_ESPECIE_GADO_NOTA");
    }
    Banda banda(int secao) const {
        // A field outside kColunas counts as NotaFiscal. abrePrecos hides such columns, so this
        // answer does not reach the painted header.
        const ColunaGrade* c = coluna(secao);
        return c ? c->banda : NotaFiscal;
    }

private:
    const ColunaGrade* coluna(int secao) const {
        return colunaDoCampo(db::DatasetModel::headerData(secao, Qt::Horizontal, FieldNameRole).toString());
    }
    // Asked through CampoEditavel at each flags() call, so a change of direitos_ takes effect
    // without resetting the model. The panel must outlive the model.
    const PainelPrecosLote& painel_;
};

namespace {

// Two header rows: the band over its columns, then the caption.
class CabecalhoBandas : public QHeaderView {
public:
    CabecalhoBandas(ModeloPrecosLote* modelo, QWidget* pai) : QHeaderView(Qt::Horizontal, pai), modelo_(modelo) {
        // A header built by hand starts without clickable sections, unlike the one a table view
        // creates for itself.
        setSectionsClickable(true);
    }
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        // Room for the second row: paintSection gives the upper half to the band and the lower
        // half to the caption.
        s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& r, int logico) const override {
        // With an odd height the spare pixel goes to the caption: 41 gives 20 for the band and 21
        // for the caption.
        const int meio = r.height() / 2;
        QHeaderView::paintSection(p, QRect(r.left(), r.top() + meio, r.width(), r.height() - meio), logico);
        // The band's cell spans its visible sections.
        const Banda b = modelo_->banda(logico);
        // The band's cell starts as this section alone and grows to both sides until a visible
        // section of the other band stops it. Hidden sections are stepped over. For a section at
        // 200 to 279 with a visible neighbour of the same band at 120 to 199 and none after it,
        // the cell runs from 120 to 279.
        int inicio = r.left(), fim = r.right();
        for (int v = visualIndex(logico) - 1; v >= 0; --v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l)) continue;
            if (modelo_->banda(l) != b) break;
            inicio = sectionViewportPosition(l);
        }
        for (int v = visualIndex(logico) + 1; v < count(); ++v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l)) continue;
            if (modelo_->banda(l) != b) break;
            // The right edge is inclusive, hence the -1: a section at 300 that is 60 wide ends at
            // 359. The width computed below adds the 1 back.
            fim = sectionViewportPosition(l) + sectionSize(l) - 1;
        }
        QStyleOptionHeader o;
        initStyleOption(&o);
        o.rect = QRect(inicio, r.top(), fim - inicio + 1, meio);
        o.text = b == Pesagem ? QStringLiteral("Pesagem") : QStringLiteral("Nota Fiscal de Entrada");
        o.textAlignment = Qt::AlignCenter;
        p->save();
        // Each section draws the entire band cell but is clipped to its own part of the upper
        // half. The parts meet to form one cell with a single centred title; without the clip a
        // section would paint over its neighbours.
        p->setClipRect(QRect(r.left(), r.top(), r.width(), meio));
        style()->drawControl(QStyle::CE_Header, &o, p, this);
        p->restore();
    }

private:
    ModeloPrecosLote* modelo_;
};

// The species look-ups edit through a list of names; class, typification
// and quality through their searches.
class DelegadoPrecos : public QStyledItemDelegate {
public:
    DelegadoPrecos(ModeloPrecosLote* modelo, PainelPrecosLote* painel)
        : QStyledItemDelegate(painel), modelo_(modelo), painel_(painel) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QString campo =
            modelo_->headerData(i.column(), Qt::Horizontal, db::DatasetModel::FieldNameRole).toString();
        if (campo == QLatin1String("CLASSIFICACAO") || campo == QLatin1String("TIPIFICACAO") ||
            campo == QLatin1String("DESCRICAO")) {
            // Queued, so the search dialog opens after the view has finished its own edit call.
            // The null returned below tells the view that there is no editor to place in the cell;
            // BuscaCelula writes to the dataset directly.
            QMetaObject::invokeMethod(
                painel_, [p = painel_, campo] { korva::frame::Protegido([p, campo] { p->BuscaCelula(campo); })(); },
                Qt::QueuedConnection);
            return nullptr;
        }
        if (!modelo_->ehEspecie(i.column())) return QStyledItemDelegate::createEditor(pai, o, i);
        auto* combo = new QComboBox(pai);
        // The name is what the user sees and the id travels as the item's data, which
        // setEditorData and setModelData use.
        for (const auto& [id, nome] : modelo_->especies) combo->addItem(nome, QVariant::fromValue(id));
        return combo;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        // An empty cell reads as 0 here. If no species has that id, findData gives -1 and the list
        // opens with nothing selected.
        if (auto* combo = qobject_cast<QComboBox*>(e); combo && modelo_->ehEspecie(i.column()))
            combo->setCurrentIndex(combo->findData(i.data(Qt::EditRole).toLongLong()));
        else
            QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
        // Stores the id behind the chosen name; the default delegate would hand over the text
        // instead.
        if (auto* combo = qobject_cast<QComboBox*>(e); combo && modelo_->ehEspecie(i.column()))
            m->setData(i, combo->currentData(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(e, m, i);
    }

private:
    ModeloPrecosLote* modelo_;
    PainelPrecosLote* painel_;
};

// Adds a caption and its value box as a pair and returns the box. A pair takes two layout columns,
// so coluna 2 lands in columns 4 and 5. The object names identify both labels from outside.
QLabel* valorResumo(QGridLayout* g, QWidget* pai, int linha, int coluna, const QString& titulo, const char* nomeTitulo,
                    const char* nome) {
    auto* t = new QLabel(titulo, pai);
    t->setObjectName(nomeTitulo);
    g->addWidget(t, linha, coluna * 2);
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(110);
    g->addWidget(l, linha, coluna * 2 + 1);
    return l;
}

}  // namespace

// Builds the widgets, then the dataset with its events, then the grid over it, and the connections
// last. It opens no price rows: that waits for MudouLote. The one query it runs reads the
// company's shortcut.
PainelPrecosLote::PainelPrecosLote(TF_OrdemCompraDetalhe& janela, QWidget* pai) : PainelLote(pai), janela_(janela) {
    setObjectName("GroupBoxPrecosLote");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Preços do Lote"), this);
    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(0, 0, 0, 0);
    auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Alterar Preços"), QStringLiteral("Altera Preços do Lote "));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Gerar Pesagens"), QStringLiteral("Gerar Pesagens"));
    SpeedButton4 =
        botao("SpeedButton4", QStringLiteral("Alterar Classificação"), QStringLiteral("Alterar Classificação"));
    barra->addStretch();
    PageControlPrecosLote = new QTabWidget(this);
    PageControlPrecosLote->setObjectName("PageControlPrecosLote");
    TabSheetPesoMorto = new QWidget;
    TabSheetPesoMorto->setObjectName("TabSheetPesoMorto");
    TabSheetPesoVivo = new QWidget;
    TabSheetPesoVivo->setObjectName("TabSheetPesoVivo");
    PageControlPrecosLote->addTab(TabSheetPesoMorto, QStringLiteral("Carcaças Abatidas"));
    PageControlPrecosLote->addTab(TabSheetPesoVivo, QStringLiteral("Peso Vivo"));
    // The two pages are empty and serve only to choose between carcass and live weight. Capping
    // the height at the tab bar leaves the space to the one grid below, which both pages share.
    PageControlPrecosLote->setMaximumHeight(PageControlPrecosLote->tabBar()->sizeHint().height() + 2);

    Q_LoteAbatePreco = new Dataset(this);
    Q_LoteAbatePreco->setObjectName("Q_LoteAbatePreco");
    Q_LoteAbatePreco->SetDatabaseName("Data_Base");
    // A posted row stays in the dataset's cache until depoisDeGravar sends it with ModifySQL.
    Q_LoteAbatePreco->SetCachedUpdates(true);
    Q_LoteAbatePreco->SQL().setText(SqlLoteAbatePreco());
    Q_LoteAbatePreco->UpdateObject().ModifySQL().setText(SqlAtualizaLoteAbatePreco());
    for (const char* c : kCalculados) Q_LoteAbatePreco->AddCalculatedNumber(c, 15, 4);
    Q_LoteAbatePreco->OnCalcFields = [this](Dataset&) { calculaCampos(); };
    // The cached totals belong to the rows that were loaded, so a reopen drops them and the next
    // calculation builds them anew.
    Q_LoteAbatePreco->BeforeOpen = [this](Dataset&) { totais_.reset(); };
    // Rows can be edited here but neither added nor removed. Abort stops the operation, and the
    // failed handler below recognises it and shows no message.
    Q_LoteAbatePreco->BeforeInsert = [](Dataset&) { throw Abort(); };
    Q_LoteAbatePreco->BeforeDelete = [](Dataset&) { throw Abort(); };
    // editando_ makes calculaCampos use the window's rounding in place of the stored one. A
    // cancel, a post or a reopen lowers it again.
    Q_LoteAbatePreco->AfterEdit = [this](Dataset&) { editando_ = true; };
    Q_LoteAbatePreco->AfterCancel = [this](Dataset&) { editando_ = false; };
    Q_LoteAbatePreco->BeforePost = [this](Dataset&) { antesDeGravar(); };
    Q_LoteAbatePreco->AfterPost = [this](Dataset&) { depoisDeGravar(); };
    Q_LoteAbatePreco->AfterScroll = [this](Dataset& d) {
        // Remembers the heads the row had on arrival; antesDeGravar needs them to tell the row's
        // old share of the settled total from the new one.
        quantidade_anterior = num(d, "QUANTIDADE_ACERTO");
        // Rights depend on the row, such as its weight type and condemnation, so they are planned
        // again at each change of row once the user has logged in.
        if (login_alteracao_LoteAbatePreco) aplicaDireitos(MomentoDireitos::TrocaLinha);
    };

    cxGrid1 = new korva::widgets::CxGrid(this);
    cxGrid1->setObjectName("cxGrid1");
    modelo_ = new ModeloPrecosLote(Q_LoteAbatePreco, *this, this);
    cxGrid1->setHorizontalHeader(new CabecalhoBandas(modelo_, cxGrid1));
    cxGrid1->setModel(modelo_);
    cxGrid1->setItemDelegate(new DelegadoPrecos(modelo_, this));
    connect(cxGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == modelo_->columnOf("QUANTIDADE_ACERTO") && Q_LoteAbatePreco->currentRow() == i.row())
            quantidade_anterior = num(*Q_LoteAbatePreco, "QUANTIDADE_ACERTO");
    });
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    cxGrid1->setTabKeyNavigation(true);
    // The selected row white on dark blue, as everywhere in the window.
    QPalette paleta = cxGrid1->palette();
    paleta.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(paleta);
    // Has to come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        korva::frame::Protegido([this, atual] {
            if (!atual.isValid() || !Q_LoteAbatePreco->Active()) return;
            // The view already agrees with the dataset. This also ends the round trip when the
            // guard below moves the selection back.
            if (Q_LoteAbatePreco->currentRow() == atual.row()) return;
            // A refused post keeps the edited row current.
            struct Volta {
                PainelPrecosLote* p;
                // Runs on leaving the scope, also when SetRecNo throws because the row was
                // refused. The dataset then still stands on the old row, and the selection returns
                // to it in the same column.
                ~Volta() {
                    const int r = p->Q_LoteAbatePreco->currentRow();
                    if (r >= 0 && p->cxGrid1->currentIndex().row() != r)
                        p->cxGrid1->setCurrentIndex(p->cxGrid1->model()->index(r, p->cxGrid1->currentIndex().column()));
                }
            } volta{this};
            // Record numbers start at 1 and view rows at 0: row 0 is record 1. Moving the dataset
            // off an edited row is what posts it.
            Q_LoteAbatePreco->SetRecNo(atual.row() + 1);
        })();
    });
    // A silent refusal inside an edit says nothing.
    connect(modelo_, &db::DatasetModel::failed, this, [](const QString& m) {
        if (m != QLatin1String(Abort().what())) ui::error(m);
    });
    lblRodape = new QLabel(this);
    lblRodape->setObjectName("cxGrid1Rodape");
    lblRodape->setAlignment(Qt::AlignRight);

    // The gross value, heads and discount; the bonus programme's values in Panel3 (the lots tab shows or
    // hides them and names the gross value by the company's parameters).
    auto* resumo = new QWidget(this);
    resumo->setObjectName("pnlTotalLAPreco");
    auto* g = new QGridLayout(resumo);
    g->setContentsMargins(0, 0, 0, 0);
    lblValorBruto = valorResumo(g, resumo, 0, 0, QStringLiteral("Valor Bruto"), "Label75", "lblValorBruto");
    lblCabecas = valorResumo(g, resumo, 0, 1, QStringLiteral("Cabeças"), "lblTituloCabecas", "lblCabecas");
    lblDesconto = valorResumo(g, resumo, 0, 2, QStringLiteral("Desconto"), "Label26", "DBText19");
    // The three pairs fill columns 0 to 5, so the empty column 6 takes the spare width and keeps
    // the boxes to the left.
    g->setColumnStretch(6, 1);
    auto* Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    auto* gb = new QGridLayout(Panel3);
    gb->setContentsMargins(0, 0, 0, 0);
    lblBonusFidelidade = valorResumo(gb, Panel3, 0, 0, QStringLiteral("Bônus Fidelidade"), "Label21", "DBText21");
    lblBonusUe = valorResumo(gb, Panel3, 0, 1, QStringLiteral("Bônus U.E."), "Label24", "DBText22");
    lblBonusQualidade = valorResumo(gb, Panel3, 0, 2, QStringLiteral("Bônus Qualidade"), "Label28", "DBText16");
    lblValorLiquido = valorResumo(gb, Panel3, 0, 3, QStringLiteral("Valor Líquido"), "Label29", "DBText17");

    layout->addWidget(titulo);
    layout->addWidget(Panel1);
    layout->addWidget(PageControlPrecosLote);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(lblRodape);
    layout->addWidget(resumo);
    layout->addWidget(Panel3);

    // The hidden item of the window's pop-up menu; its shortcut is the company's (PARAMETROS.FUNCAO).
    Visualizar1 = new QAction(QStringLiteral("Visualizar Tudo"), &janela);
    Visualizar1->setObjectName("Visualizar1");
    Visualizar1->setVisible(false);
    janela.PopupMenu1->addAction(Visualizar1);
    {
        const db::Value funcao =
            db::Connection::byName("Data_Base")
                ->queryValue("SELECT P.FUNCAO FROM KORVA_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = :E",
                             {{"E", janela.Sessao.MainTable->FieldByName("Empresa").AsFloat()}});
        // A null parameter counts as empty text. An empty sequence creates no listener at all. The
        // value is read once, so a changed parameter takes effect when the panel is next built.
        const QKeySequence atalho = AtalhoVisualizarTudo(funcao.isNull() ? QString() : funcao.toQString());
        if (!atalho.isEmpty()) {
            // A hidden action takes no shortcut, so the window listens for it.
            auto* tecla = new QShortcut(atalho, &janela);
            tecla->setObjectName("Visualizar1Atalho");
            tecla->setContext(Qt::WindowShortcut);
            connect(tecla, &QShortcut::activated, Visualizar1, &QAction::trigger);
        }
    }
    connect(Visualizar1, &QAction::triggered, this, korva::frame::Protegido([this] { Visualizar1Click(); }));
    SpeedButton2->setVisible(false);
    connect(SpeedButton1, &QToolButton::clicked, this, korva::frame::Protegido([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            korva::frame::Protegido([this] { ferramenta(FerramentaLote::GeraPesagens); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            korva::frame::Protegido([this] { ferramenta(FerramentaLote::Reclassifica); }));
    connect(PageControlPrecosLote, &QTabWidget::currentChanged, this,
            korva::frame::Protegido([this] { PageControlPrecosLoteChange(); }));
    // The window's save also writes the row being edited, after its own.
    connect(janela.B_Grava, &QToolButton::clicked, this, korva::frame::Protegido([this] { gravaPendente(); }));
    // Qt runs slots in the order they were connected, so "after its own" holds as long as the
    // window connected its saves before creating this panel.
    connect(janela.Grava1, &QAction::triggered, this, korva::frame::Protegido([this] { gravaPendente(); }));
    // The panel filters itself, which is how its own Hide event arrives in eventFilter beside the
    // grid's keys.
    installEventFilter(this);
    cxGrid1->installEventFilter(this);
    // Until a login the cells follow the rights that apply outside editing.
    direitos_ = DireitosForaDaEdicao();
}

qint64 PainelPrecosLote::ordemAtual() const {
    return janela_.Sessao.MainTable->FieldByName("Número Ordem Compra").AsInteger();
}

bool PainelPrecosLote::eventFilter(QObject* o, QEvent* e) {
    // Leaving the panel writes the row being edited.
    if (o == this && e->type() == QEvent::Hide) korva::frame::Protegido([this] { gravaPendente(); })();
    // Enter moves to the next cell, as Tab does.
    if (o == cxGrid1 && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // The replacement key passes through this same filter, but Tab is not caught, so it
            // does not loop. Returning true swallows the Enter, which would otherwise also reach
            // the grid.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(cxGrid1, &tab);
            return true;
        }
    }
    return false;
}

bool PainelPrecosLote::CampoEditavel(const QString& campo) const {
    // Walks the enumeration by number, so it relies on Especie being the first value, DescontoPeso
    // the last and no gaps between. A field that none of them names is not editable.
    for (int c = static_cast<int>(ColunaPreco::Especie); c <= static_cast<int>(ColunaPreco::DescontoPeso); ++c) {
        const auto coluna = static_cast<ColunaPreco>(c);
        if (campo.compare(QString::fromUtf8(CampoDaColuna(coluna)), Qt::CaseInsensitive) == 0)
            return direitos_.aberta(coluna);
    }
    return false;
}

// Does nothing unless a row is in edit, so callers need not test first. A refusal in antesDeGravar
// leaves as an exception, which stops the caller before it replaces the lot or reopens the list.
void PainelPrecosLote::gravaPendente() {
    if (Q_LoteAbatePreco->Active() && Q_LoteAbatePreco->State() == db::DatasetState::Edit) Q_LoteAbatePreco->Post();
}

// A login lasts until the tab is shown again. Both flags go back together with the rights;
// otherwise the next change of row would reuse the earlier permission.
void PainelPrecosLote::AbaMostrada() {
    login_alteracao_LoteAbatePreco = false;
    permite_alterar_precos_lote = false;
    direitos_ = DireitosForaDaEdicao();
}

// Switches the panel to another lot, or to none. The pending row goes first because antesDeGravar
// checks it against lote_ and ordem_, which still describe the old lot at that point. If the row
// is refused, nothing below runs and the old lot stays.
void PainelPrecosLote::MudouLote(std::optional<qint64> lote) {
    gravaPendente();
    lote_ = lote;
    db::Connection& c = *db::Connection::byName("Data_Base");
    ordem_ = LeOrdemPrecos(c, ordemAtual());
    parametros_ = LeParametrosPrecos(c, ordem_.empresa, ordem_.linhaProducao);
    agruparPorIdade_ = AgruparPorIdade(c, ordem_.empresa);
    // Orders with pesoMorto 0 offer the live-weight page beside the carcass one; the others keep
    // the carcass page alone.
    const bool vivo = ordem_.pesoMorto == 0;
    PageControlPrecosLote->setTabVisible(1, vivo);
    if (!vivo && PageControlPrecosLote->currentIndex() != 0) {
        // Without the blocker this switch would open the rows through the tab's handler, and
        // abrePrecos below would open them again.
        const QSignalBlocker b(PageControlPrecosLote);
        PageControlPrecosLote->setCurrentIndex(0);
    }
    // The lot tools: none while the lot is settled; the prices only until the invoice release.
    std::optional<LoteDaOrdem> linha;
    if (lote)
        for (const auto& l : ListaLotes(c, ordem_.id))
            if (l.id == *lote) linha = l;
    // True when a closed, uncancelled settlement includes the lot: the query then yields a 1 and
    // not null. Without a lot it is false and no query runs.
    const bool encerrado =
        lote && !c.queryValue(
                      "SELECT 1 FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = "
                      "A.ID_ACERTO AND AL.ID_LOTE_ABATE = :L AND A.ENCERRADO = 1 AND A.CANCELADO = 0",
                      {{"L", static_cast<long long>(*lote)}})
                     .isNull();
    const PlanoBotoesLote plano = PlanoBotoesLoteAtual(linha ? &*linha : nullptr, encerrado);
    const bool liberado = lote && LoteLiberadoFaturamento(c, *lote);
    // The plan may decide the button itself; when it leaves the value empty, the invoice release
    // decides. An empty value on a released lot disables the button, while a plan that says true
    // keeps it enabled even then.
    SpeedButton1->setEnabled(plano.alteraPrecos.value_or(!liberado));
    SpeedButton2->setEnabled(plano.geraPesagens);
    SpeedButton4->setEnabled(plano.reclassifica.value_or(!liberado));
    // Visibility depends on the tool being available and, for the generator, on the toggle in
    // Visualizar1Click. Whether the button is enabled is a separate question, settled above.
    SpeedButton2->setVisible(mostraGerador_ && ferramentasLote().Disponivel(FerramentaLote::GeraPesagens));
    SpeedButton4->setVisible(ferramentasLote().Disponivel(FerramentaLote::Reclassifica));
    abrePrecos();
    // Takes the lot's heads from the current row for the quantity check in antesDeGravar.
    // validacaoCabecas replaces the figure when heads, gross weight or discount change.
    if (Q_LoteAbatePreco->Active() && !Q_LoteAbatePreco->IsEmpty() && num(*Q_LoteAbatePreco, "QUANTIDADE_TOTAL") > 0)
        quantidade_inicial = num(*Q_LoteAbatePreco, "QUANTIDADE_TOTAL");
}

// Reopens the rows for the current lot and page and lays out the grid. Closing drops an edit that
// was not posted, so callers run gravaPendente first. Without a lot the dataset stays closed, and
// the summary is refreshed with empty values.
void PainelPrecosLote::abrePrecos() {
    Q_LoteAbatePreco->Close();
    editando_ = false;
    if (lote_) {
        db::Connection& c = *db::Connection::byName("Data_Base");
        // Sums the advances of the lot's uncancelled settlements. NVL turns "no settlement" into
        // 0, so the parameter always has a number.
        const Value adiantamento = c.queryValue(
            "SELECT NVL(SUM(A.VALOR_ADIANTAMENTO), 0) ADIANTAMENTO FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL "
            "WHERE AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = :L AND A.CANCELADO = 0",
            {{"L", static_cast<long long>(*lote_)}});
        Q_LoteAbatePreco->ParamByName("ID_LOTE_ABATE").SetValue(static_cast<long long>(*lote_));
        Q_LoteAbatePreco->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(static_cast<long long>(ordem_.id));
        Q_LoteAbatePreco->ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(ordem_.empresa));
        Q_LoteAbatePreco->ParamByName("ADIANTAMENTO").SetValue(adiantamento);
        // The open page chooses which rows the query returns: the first asks for "M", the second
        // for "V".
        Q_LoteAbatePreco->ParamByName("TIPO_PESO").SetValue(PageControlPrecosLote->currentIndex() == 0 ? "M" : "V");
        modelo_->especies.clear();
        db::Cursor esp = c.query("SELECT ID_ESPECIE_GADO, DESCRICAO FROM KORVA_PEC.ESPECIE_GADO ORDER BY DESCRICAO");
        while (esp.next()) modelo_->especies[esp.value(0).toInt()] = QString::fromStdString(esp.value(1).toText());
        esp.close();
        Q_LoteAbatePreco->Open();
        for (const char* c2 : kDuasCasas)
            if (auto* f = Q_LoteAbatePreco->FindField(c2)) f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        Q_LoteAbatePreco->FieldByName("QUANTIDADE").SetDisplayFormat(QStringLiteral("##,###,##0.0"));
        // Two fixed decimals and up to six more, so a price such as 12.5 keeps two places while a
        // finer one shows its further digits.
        Q_LoteAbatePreco->FieldByName("VALOR_UNITARIO").SetDisplayFormat(QStringLiteral("##,########,##0.00######"));
        Q_LoteAbatePreco->FieldByName("TOTAL").SetDisplayFormat(QStringLiteral("##,###,##0.0000"));
        for (const char* c2 : {"PERCENTUAL_ESPECIE", "PERCENTUAL_TOTAL", "QUANTIDADE_ACERTO"})
            Q_LoteAbatePreco->FieldByName(c2).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        // The handlers go on once the dataset is open and are assigned again at each opening,
        // replacing the earlier ones.
        ligaValidacoes();
        // Totals as stored in the database, taken before the user changes anything.
        gravados_ = TotalLoteAbatePreco(c, *lote_, ordem_.pesoMorto);
        quantidade_anterior = Q_LoteAbatePreco->IsEmpty() ? 0 : num(*Q_LoteAbatePreco, "QUANTIDADE_ACERTO");
    }
    // The grid shows the listed columns band by band; the rest stay hidden.
    for (int c = 0; c < modelo_->columnCount(); ++c) cxGrid1->setColumnHidden(c, true);
    const bool vivo = PageControlPrecosLote->currentIndex() == 1;
    // A contract order shows its base price and increments instead of the bonus.
    const std::span<const char* const> escondidas = ordem_.idContratoMp > 0 ? std::span<const char* const>(kSemContrato)
                                                                            : std::span<const char* const>(kSoContrato);
    int posicao = 0;
    for (const auto& col : kColunas) {
        const int c = modelo_->columnOf(col.campo);
        // A listed column that the dataset lacks is skipped without using up a position, so those
        // after it close the gap.
        if (c < 0) continue;
        bool oculta = false;
        // The rules add up: one reason is enough to hide a column, and no later rule shows it
        // again. VALOR_BONUS, for instance, is hidden on the live page and on contract orders.
        for (const char* s : kSoCarcacas) oculta = oculta || (vivo && qstrcmp(s, col.campo) == 0);
        if (!vivo && qstrcmp(col.campo, "DESCONTO_PESO") == 0) oculta = true;
        if (!agruparPorIdade_ && qstrcmp(col.campo, "DESC_IDADE") == 0) oculta = true;
        for (const char* s : escondidas) oculta = oculta || qstrcmp(s, col.campo) == 0;
        if (qstrcmp(col.campo, "VALOR_DESCONTO_FUNRURAL") == 0 && parametros_.digitaFunruralOrdemCompra == 0)
            oculta = true;
        cxGrid1->setColumnHidden(c, oculta);
        // Hidden columns take a position too, so the visual order stays that of kColunas and the
        // bands remain unbroken. visualIndex is asked anew each time because the earlier moves
        // have shifted the sections.
        cxGrid1->horizontalHeader()->moveSection(cxGrid1->horizontalHeader()->visualIndex(c), posicao++);
    }
    cxGrid1->resizeColumnsToContents();
    // A login outlives the reopening, but the current row may be another one, so its rights are
    // planned again.
    if (login_alteracao_LoteAbatePreco && Q_LoteAbatePreco->Active() && !Q_LoteAbatePreco->IsEmpty())
        aplicaDireitos(MomentoDireitos::TrocaLinha);
    abreResumo();
}

void PainelPrecosLote::abreResumo() {
    // Weights add as exact decimals.
    korva::Money liquido, bruto;
    if (Q_LoteAbatePreco->Active())
        for (int r = 0; r < Q_LoteAbatePreco->rowCount(); ++r) {
            const Value pl = Q_LoteAbatePreco->valueAt(r, Q_LoteAbatePreco->FieldByName("PESO_LIQUIDO").Index());
            const Value pb = Q_LoteAbatePreco->valueAt(r, Q_LoteAbatePreco->FieldByName("PESO").Index());
            if (!pl.isNull()) liquido += pl.toMoney();
            if (!pb.isNull()) bruto += pb.toMoney();
        }
    lblRodape->setText(QStringLiteral("Peso Líq.(Kg): %1    Peso Bruto: %2").arg(formata(liquido), formata(bruto)));
    // The footer sums the loaded rows, while these figures come from ResumoDoLote and the
    // database, so a posted row must be applied before this runs. Without a lot the defaults of
    // ResumoLote are shown.
    ResumoLote r;
    if (lote_) {
        db::Connection& c = *db::Connection::byName("Data_Base");
        const int ue = static_cast<int>(
            c.queryValue("SELECT NVL(HABILITADO_UE, 0) FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
                         {{"L", static_cast<long long>(*lote_)}})
                .toInt());
        r = ResumoDoLote(c, *lote_, ordem_, parametros_, ue, Money::fromDouble(janela_.v_aliquota_funrural));
    }
    lblValorBruto->setText(formata(r.totalGeral));
    lblCabecas->setText(formata(r.totalCabecas));
    lblDesconto->setText(formata(r.valorFunrural));
    lblValorLiquido->setText(formata(r.valorLiquido));
    const auto bonus = [](Money valor, Money percentual) {
        return QStringLiteral("%1 (%2 %)").arg(formata(valor), formata(percentual));
    };
    lblBonusFidelidade->setText(bonus(r.bonusFidelidade, r.percentualFidelidade));
    lblBonusUe->setText(bonus(r.bonusUe, r.percentualUe));
    lblBonusQualidade->setText(bonus(r.bonusQualidade, r.percentualQualidade));
}

// abrePrecos closes the dataset and would lose the row being edited, so that row is posted first.
void PainelPrecosLote::PageControlPrecosLoteChange() {
    gravaPendente();
    abrePrecos();
}

// Gathers the facts of the moment, lets PlanoDireitosColunas decide which columns are open and
// keeps the result in direitos_, where CampoEditavel looks it up. An empty list leaves the row's
// own facts at their defaults.
void PainelPrecosLote::aplicaDireitos(MomentoDireitos momento) {
    SituacaoDireitos s;
    s.momento = momento;
    s.pesoMorto = ordem_.pesoMorto;
    if (Q_LoteAbatePreco->Active() && !Q_LoteAbatePreco->IsEmpty()) {
        s.linhaViva = txt(*Q_LoteAbatePreco, "TIPO_PESO") == QLatin1String("Vivo");
        s.temCondenacao = !Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO_CONDENACAO").IsNull();
    }
    db::Connection& c = *db::Connection::byName("Data_Base");
    // Read from the database each time, since the lot may be released while the panel is open.
    s.loteLiberado = lote_ && LoteLiberadoFaturamento(c, *lote_);
    s.permiteAlterarPrecosLote = permite_alterar_precos_lote;
    // The user's permission is looked up on entering the edit mode. Later row changes rely on
    // permite_alterar_precos_lote, which goes into the plan and comes back out of it.
    if (momento == MomentoDireitos::EntradaEdicao) s.usuarioAlteraPrecos = UsuarioAlteraPrecosLote(c, usuarioLogin_);
    direitos_ = PlanoDireitosColunas(s, parametros_);
    permite_alterar_precos_lote = direitos_.permiteAlterarPrecosLote;
    if (momento == MomentoDireitos::EntradaEdicao && ordem_.pesoMorto == 0)
        quantidade_anterior = Q_LoteAbatePreco->Active() && !Q_LoteAbatePreco->IsEmpty()
                                  ? num(*Q_LoteAbatePreco, "QUANTIDADE_ACERTO")
                                  : 0;
    // flags() changes without a signal from the model, so the visible cells are redrawn here.
    cxGrid1->viewport()->update();
}

void PainelPrecosLote::SpeedButton1Click() {
    if (!SpeedButton1->isEnabled()) return;
    if (!PageControlPrecosLote->isTabVisible(1) || PageControlPrecosLote->currentIndex() != 1) {
        // Live-weight orders are edited on their own page, so it is brought forward before the
        // login. With signals blocked, the handler runs once, by the direct call.
        if (PageControlPrecosLote->isTabVisible(1)) {
            gravaPendente();
            const QSignalBlocker b(PageControlPrecosLote);
            PageControlPrecosLote->setCurrentIndex(1);
            PageControlPrecosLoteChange();
        }
    }
    const ResultadoLogin login = relogin().Entra(&janela_);
    // A cancelled login also ends an earlier one, so later row changes no longer plan editing
    // rights.
    if (!login.conectou) {
        login_alteracao_LoteAbatePreco = false;
        return;
    }
    login_alteracao_LoteAbatePreco = true;
    // A login that names no user counts as the user of the open connection, whose right to change
    // prices is then checked.
    usuarioLogin_ =
        login.usuario.isEmpty() ? QString::fromStdString(db::Connection::byName("Data_Base")->user()) : login.usuario;
    aplicaDireitos(MomentoDireitos::EntradaEdicao);
    const int rastreado = modelo_->columnOf("RASTREADO");
    // currentRow may be negative when there is no row; the index still needs a row of at least 0.
    const int linha = std::max(0, Q_LoteAbatePreco->currentRow());
    cxGrid1->setFocus();
    // RASTREADO is hidden on the live-weight page, where the grid just takes the focus and the
    // current cell stays.
    if (rastreado >= 0 && !cxGrid1->isColumnHidden(rastreado))
        cxGrid1->setCurrentIndex(modelo_->index(linha, rastreado));
}

void PainelPrecosLote::Visualizar1Click() {
    korva::frame::TF_LoginFaturamento login(&janela_);
    login.exec();
    // The login dialog's own connection answers the next query, so the dialog has to stay alive
    // until the answer is read.
    if (!login.conectou || !login.Database_Login) return;
    // The generator writes weighings: a user who may not insert gains nothing by logging in.
    const db::Value semInsercao =
        login.Database_Login->queryValue("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT FROM DUAL");
    if (!semInsercao.isNull() && semInsercao.toInt() == 1) return;
    // A toggle: a second successful login hides the generator again.
    mostraGerador_ = !mostraGerador_;
    SpeedButton2->setVisible(mostraGerador_ && ferramentasLote().Disponivel(FerramentaLote::GeraPesagens));
}

// Posts the pending row so that the tool finds it in the database, and reopens afterwards to show
// what the tool changed. The generator is refused here as well while its button is hidden.
void PainelPrecosLote::ferramenta(FerramentaLote f) {
    if (!lote_) return;
    if (f == FerramentaLote::GeraPesagens && !mostraGerador_) return;
    gravaPendente();
    ferramentasLote().Executa(f, &janela_, ordem_.id, *lote_);
    abrePrecos();
}

// ---- the row's cells ----

void PainelPrecosLote::BuscaCelula(const QString& campo) {
    Dataset& d = *Q_LoteAbatePreco;
    if (!lote_ || !d.Active() || d.IsEmpty() || !CampoEditavel(campo)) return;
    const bool tipificacao = campo == QLatin1String("TIPIFICACAO");
    // For a typification the net weight is recomputed on leaving the method by whichever way, even
    // when the search is cancelled or not offered. It runs inside Protege because an exception
    // that escapes a destructor would end the program.
    struct Peso {
        PainelPrecosLote* p;
        bool sempre;
        ~Peso() {
            if (sempre) korva::frame::Protege([this] { p->atualizaPesoLiquido(); });
        }
    } peso{this, tipificacao};
    // The searches serve live-weight orders; on the others the cell keeps its value.
    if (ordem_.pesoMorto != 0 || !korva::frame::F_PesquisaGlobal5) return;
    // Each search: its list, the key it sets, and what the chosen key brings into the row.
    struct Busca {
        const char* chave;
        QString lista;
        const char* leitura;
        // Order matters: entry i receives column i of the leitura query. For a classification,
        // column 0 goes to CLASSIFICACAO, column 1 to ID_ESPECIE_GADO and column 2 to "ESPECIE
        // PESAGEM".
        std::vector<const char*> campos;
    };
    Busca b;
    if (campo == QLatin1String("CLASSIFICACAO")) {
        // The list is filtered by the row's species, so without one there is nothing to search.
        if (d.FieldByName("ID_ESPECIE_GADO").IsNull()) return;
        b = {"ID_CLASSIFICACAO_PESAGEM",
             QStringLiteral("SELECT /*PRG# 3362*/ C.ID_CLASSIFICACAO_PESAGEM \"Código\", C.DESCRICAO \"Descrição\" "
                            "FROM KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_ESPECIE_GADO = %1 AND "
                            "C.CODIGO_EMPRESA = %2")
                 .arg(d.FieldByName("ID_ESPECIE_GADO").AsInteger())
                 .arg(ordem_.empresa),
             "SELECT C.DESCRICAO, C.ID_ESPECIE_GADO, E.DESCRICAO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM C LEFT JOIN "
             "KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO WHERE C.ID_CLASSIFICACAO_PESAGEM = :K",
             {"CLASSIFICACAO", "ID_ESPECIE_GADO", "ESPECIE PESAGEM"}};
    } else if (tipificacao) {
        // The row takes the first three characters of the description and the type's discount,
        // with 0 for a missing discount; the discount then enters the net weight.
        b = {"ID_TIPIFICACAO_GADO",
             QStringLiteral("SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO \"Código\", T.DESCRICAO \"Descrição\" FROM "
                            "KORVA_PEC.TIPIFICACAO_GADO T"),
             "SELECT SUBSTR(DESCRICAO, 1, 3), NVL(DESCONTO, 0) FROM KORVA_PEC.TIPIFICACAO_GADO WHERE "
             "ID_TIPIFICACAO_GADO = :K",
             {"TIPIFICACAO", "DESCONTO"}};
    } else {
        b = {"ID_QUALIDADE_CARCACA",
             QStringLiteral("SELECT /*PRG# 3362*/ T.ID_QUALIDADE_CARCACA \"Código\", T.DESCRICAO \"Descrição\" FROM "
                            "KORVA_PEC.QUALIDADE_CARCACA T"),
             "SELECT DESCRICAO FROM KORVA_PEC.QUALIDADE_CARCACA WHERE ID_QUALIDADE_CARCACA = :K",
             {"DESCRICAO"}};
    }
    const Value v = korva::frame::F_PesquisaGlobal5->Open(b.lista, 1, 2, 3, korva::frame::pgSingle);
    // Nothing chosen: the row has not been put into edit yet, so it stays untouched.
    if (v.isNull()) return;
    if (d.State() != db::DatasetState::Edit) d.Edit();
    d.FieldByName(b.chave).SetValue(v);
    db::Cursor cur = db::Connection::byName("Data_Base")->query(b.leitura, {{"K", v}});
    if (cur.next())
        for (std::size_t i = 0; i < b.campos.size(); ++i)
            d.FieldByName(b.campos[i]).SetValue(cur.value(static_cast<int>(i)));
    cur.close();
    // The fields written above have no change handler of their own in ligaValidacoes, so the
    // weight must be recomputed by hand.
    atualizaPesoLiquido();
}

// Runs for one row at a time and fills its calculated fields. The totals over the list are built
// on the first call and reused until a post or a reopen clears them. During an edit the row's own
// total is therefore fresh, while the list totals still reflect what was loaded or last posted.
void PainelPrecosLote::calculaCampos() {
    Dataset& d = *Q_LoteAbatePreco;
    const bool arroba = parametros_.porArroba;
    if (!totais_) {
        std::vector<LinhaLista> linhas;
        const auto coluna = [&d](const char* campo) { return d.FieldByName(campo).Index(); };
        const int esp = coluna("ID_ESPECIE_GADO"), qt = coluna("QUANTIDADE"), pl = coluna("PESO_LIQUIDO"),
                  vu = coluna("VALOR_UNITARIO"), fr = coluna("VALOR_DESCONTO_FUNRURAL");
        const auto valor = [&d](int r, int c) { return dinheiro(d.valueAt(r, c)); };
        for (int r = 0; r < d.rowCount(); ++r)
            linhas.push_back({d.valueAt(r, esp).isNull() ? 0 : d.valueAt(r, esp).toInt(), valor(r, qt), valor(r, pl),
                              valor(r, vu), valor(r, fr)});
        DeducoesLista deducoes;
        // The deductions belong to the lot, so they are taken from the first row alone; adding
        // them row by row would count them several times. An empty list has none.
        if (d.rowCount() > 0) {
            deducoes = {valor(0, coluna("DESPESAS")), valor(0, coluna("VALOR_ADIANTAMENTO")),
                        valor(0, coluna("FUNRURAL")), valor(0, coluna("VALOR_IRRF")), valor(0, coluna("VALOR_CSLL"))};
        }
        totais_ = CalculaTotaisLista(linhas, arroba, deducoes);
    }
    const Money pesoLiquido = dinheiro(d, "PESO_LIQUIDO"), unitario = dinheiro(d, "VALOR_UNITARIO");
    // Follows editando_, which holds for the whole dataset and not per row: while one row is in
    // edit, a recalculated neighbour uses the window's formula too.
    const Money total =
        editando_ ? TotalJanela(pesoLiquido, unitario, arroba) : TotalConsulta(pesoLiquido, unitario, arroba);
    const Money base = ValorBase(ordem_.base);
    // Filled by position, so the order must match the members of PrecoLinha.
    PrecoLinha p{dinheiro(d, "VALOR_UNITARIO_ORIGINAL"),
                 dinheiro(d, "VALOR_BONUS_DESCONTO"),
                 txt(d, "TIPO_VALOR"),
                 dinheiro(d, "ACRESCIMO_HABILITACAO"),
                 txt(d, "TP_ACRESCIMO_HABILITACAO"),
                 dinheiro(d, "DESCONTO"),
                 dinheiro(d, "VALOR_BONUS"),
                 txt(d, "TIPO_BONUS")};
    const Money negociado = ValorNegociado(p, ordem_.idContratoMp, base);
    d.FieldByName("TOTAL").SetValue(total);
    d.FieldByName("VALOR_BASE").SetValue(base);
    d.FieldByName("VALOR_NEGOCIADO").SetValue(negociado);
    // Starts from the negotiated price and applies the typification discount and the bonus, so
    // VALOR_NEGOCIADO has to be known first.
    d.FieldByName("UNITARIO_CALCULADO")
        .SetValue(UnitarioCalculado(negociado, p.descontoTipificacao, p.valorBonus, p.tipoBonus,
                                    editando_ ? Arredondamento::Janela : Arredondamento::Banco));
    d.FieldByName("TOTAL_GERAL").SetValue(totais_->totalGeral);
    d.FieldByName("VALOR_FUNRURAL").SetValue(totais_->valorFunrural);
    d.FieldByName("VALOR_TOTAL_GERAL").SetValue(totais_->valorTotalGeral);
    const Value especie = d.FieldByName("ID_ESPECIE_GADO").Value();
    d.FieldByName("PERCENTUAL_ESPECIE").SetValue(totais_->percentualEspecie(especie.isNull() ? 0 : especie.toInt()));
    d.FieldByName("PERCENTUAL_TOTAL").SetValue(totais_->percentualTotal(total));
}

// Writes PESO_LIQUIDO by one of two ways: a formula over the row's own figures for live weight, or
// the scale's weighings for carcasses. Outside an edit it does nothing, since the row could not
// take the value.
void PainelPrecosLote::atualizaPesoLiquido() {
    Dataset& d = *Q_LoteAbatePreco;
    if (!lote_ || (d.State() != db::DatasetState::Edit && d.State() != db::DatasetState::Insert)) return;
    if (ordem_.pesoMorto != 1) {
        d.FieldByName("PESO_LIQUIDO")
            .SetValue(PesoLiquidoVivo(dinheiro(d, "PESO"), dinheiro(d, "DESCONTO EFETUADO"), dinheiro(d, "DESCONTO"),
                                      dinheiro(d, "DESCONTO_PESO"), casasDe(d, "PESO_LIQUIDO")));
        return;
    }
    // The lot and the row's classification, typification, species and quality select the
    // carcasses; an unset one is passed as empty.
    const ChaveLinhaPreco k{*lote_, chave(d, "ID_CLASSIFICACAO_PESAGEM"), chave(d, "ID_TIPIFICACAO_GADO"),
                            chave(d, "ID_ESPECIE_GADO"), chave(d, "ID_QUALIDADE_CARCACA")};
    // The conversion drops a fraction of a head: 12.5 settled heads ask for the weight of 12.
    const auto balanca =
        PesoBalancaCarcacas(*db::Connection::byName("Data_Base"), k, static_cast<qint64>(num(d, "QUANTIDADE_ACERTO")));
    const bool emEdicao = d.State() == db::DatasetState::Edit || d.State() == db::DatasetState::Insert;
    // An empty result leaves the net weight as it was. Otherwise it comes rounded to the column's
    // decimals.
    if (const auto liquido = PesoLiquidoCarcaca(balanca, emEdicao, dinheiro(d, "DESCONTO EFETUADO"),
                                                dinheiro(d, "DESCONTO_PESO"), casasDe(d, "PESO_LIQUIDO")))
        d.FieldByName("PESO_LIQUIDO").SetValue(*liquido);
}

// Recomputes the deduction only when the company's parameter is 1 and the order does not leave the
// figure free; otherwise the value in the row stays. The total is worked out from the net weight
// and price in the row, so the weight must be up to date before the call.
void PainelPrecosLote::atualizaFunrural() {
    Dataset& d = *Q_LoteAbatePreco;
    if (parametros_.digitaFunruralOrdemCompra != 1 || ordem_.funruralLivre != 0) return;
    const Money total = TotalJanela(dinheiro(d, "PESO_LIQUIDO"), dinheiro(d, "VALOR_UNITARIO"), parametros_.porArroba);
    d.FieldByName("VALOR_DESCONTO_FUNRURAL")
        .SetValue(FunruralLinha(total, Money::fromDouble(janela_.v_aliquota_funrural),
                                parametros_.digitaFunruralOrdemCompra, ordem_.funruralLivre,
                                dinheiro(d, "VALOR_DESCONTO_FUNRURAL"), casasDe(d, "VALOR_DESCONTO_FUNRURAL")));
}

void PainelPrecosLote::ligaValidacoes() {
    Dataset& d = *Q_LoteAbatePreco;
    // Wraps a handler so that it does not set off the others. Writing QUANTIDADE_ACERTO inside a
    // handler triggers its own OnChange, which sees calculando_ and returns; the running handler
    // therefore has to call the follow-up steps itself.
    const auto liga = [this, &d](const char* campo, std::function<void()> fn) {
        d.FieldByName(campo).OnChange = [this, fn](Field&) {
            if (calculando_ || !lote_) return;
            calculando_ = true;
            // Lowers the flag even when the handler throws; left raised, it would silence all
            // later changes.
            struct Libera {
                bool& b;
                ~Libera() { b = false; }
            } libera{calculando_};
            fn();
        };
    };
    // Heads, gross weight and discount start the settled heads over.
    const auto recomeca = [this, &d] {
        validacaoCabecas();
        // The settled heads go back to the weighed ones before the weight is computed, since the
        // carcass weight is asked for that number of heads. With 15 settled and QUANTIDADE changed
        // from 20 to 18, the row goes to 18. Funrural comes last because it uses the new weight.
        d.FieldByName("QUANTIDADE_ACERTO").SetValue(d.FieldByName("QUANTIDADE").Value());
        atualizaPesoLiquido();
        atualizaFunrural();
    };
    liga("QUANTIDADE", recomeca);
    liga("PESO", recomeca);
    liga("DESCONTO EFETUADO", recomeca);
    liga("QUANTIDADE_ACERTO", [this] {
        atualizaPesoLiquido();
        atualizaFunrural();
    });
    // The price does not enter the net weight, so only the deduction follows.
    liga("VALOR_UNITARIO", [this] { atualizaFunrural(); });
    liga("ID_ESPECIE_GADO_NOTA", [this] { atualizaPesoLiquido(); });
    liga("ESPECIE_PAUTA", [this] { atualizaPesoLiquido(); });
}

// Takes the heads as stored in the database, without the row still being edited, as the base for
// the quantity check.
void PainelPrecosLote::validacaoCabecas() {
    db::Connection& c = *db::Connection::byName("Data_Base");
    quantidade_inicial = TotalLoteAbatePreco(c, *lote_, ordem_.pesoMorto).quantidade;
}

// ---- storing a row ----

void PainelPrecosLote::antesDeGravar() {
    Dataset& d = *Q_LoteAbatePreco;
    if (d.State() == db::DatasetState::Insert) throw Abort();
    db::Connection& c = *db::Connection::byName("Data_Base");
    // Asked again here because the lot may have been released after the edit began.
    if (lote_ && LoteLiberadoFaturamento(c, *lote_)) {
        ui::error(
            QStringLiteral("Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para o "
                           "Faturamento. Por favor, verifique."));
        // Cancelling takes the row out of edit, so later calls of gravaPendente do not try it
        // again. The quantity and justification refusals leave it in edit instead, for the user to
        // correct.
        d.Cancel();
        throw Abort();
    }
    // A live row with a yield percentage is stored with the weight that includes it, replacing
    // what was computed during typing. Null means "no yield given" and keeps the typed result.
    if (ordem_.pesoMorto == 0 && txt(d, "TIPO_PESO") == QLatin1String("Vivo") &&
        !d.FieldByName("PERCENTUAL_APROVEITAMENTO").IsNull())
        d.FieldByName("PESO_LIQUIDO")
            .SetValue(PesoLiquidoGravacao(dinheiro(d, "PESO"), dinheiro(d, "DESCONTO EFETUADO"),
                                          dinheiro(d, "PERCENTUAL_APROVEITAMENTO"), dinheiro(d, "DESCONTO_PESO"),
                                          casasDe(d, "PESO_LIQUIDO")));
    // Fresh stored totals: the quantity check needs the lot's settled heads as they stand just
    // before this row is written.
    gravados_ = TotalLoteAbatePreco(c, *lote_, ordem_.pesoMorto);
    // An unchanged row, or a parameter of 2, is stored without the price, quantity and
    // justification checks below.
    if (!d.Modified() || parametros_.validarCotaOc == 2) return;
    const auto mudou = [&d](const char* campo) {
        const Field& f = d.FieldByName(campo);
        return f.Value().toQVariant() != f.OldValue().toQVariant();
    };
    if (ordem_.idContratoMp <= 0) {
        const bool notaMudou = mudou("ID_ESPECIE_GADO_NOTA");
        if (notaMudou || mudou("ESPECIE_PAUTA")) {
            // The species on the note takes precedence; the ESPECIE_PAUTA value is used when the
            // note has none.
            const Value s = d.FieldByName("ID_ESPECIE_GADO_NOTA").IsNull()
                                ? d.FieldByName("ESPECIE_PAUTA").Value()
                                : d.FieldByName("ID_ESPECIE_GADO_NOTA").Value();
            db::Cursor v = c.query(
                "SELECT /*PRG# 3362*/ VALOR_ARROBA FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = "
                ":ID_ORDEM_COMPRA_GADO AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO",
                {{"ID_ORDEM_COMPRA_GADO", static_cast<long long>(ordem_.id)},
                 {"ID_ESPECIE_GADO", s.isNull() ? Value() : Value(static_cast<long long>(s.toInt()))}});
            if (v.next()) {
                // Without a contract the original price follows the species: it is the order's own
                // price for the new one. If the order has no item for it, the row keeps its price.
                d.FieldByName("VALOR_UNITARIO_ORIGINAL").SetValue(v.value(0));
                // A zero price is filled with the calculated one when the note's species changed;
                // a price that was already entered stays. The assignment fires the VALOR_UNITARIO
                // handler, which renews the funrural.
                if (notaMudou && dinheiro(d, "VALOR_UNITARIO").isZero())
                    d.FieldByName("VALOR_UNITARIO").SetValue(num(d, "UNITARIO_CALCULADO"));
            }
        }
    }
    const bool liberado =
        !c.queryValue("SELECT PRECO_LIBERADO FROM KORVA_PEC.LOTE_ABATE_PRECO_LIBERADO WHERE ID_LOTE_ABATE_PRECO = :P",
                      {{"P", d.FieldByName("ID_LOTE_ABATE_PRECO").Value()}})
             .isNull();
    // The update covers the items of the whole order, not just this species, and goes straight to
    // the database without passing through the dataset's cache.
    if (ExigeLiberacaoPreco(parametros_, dinheiro(d, "UNITARIO_CALCULADO"), dinheiro(d, "VALOR_UNITARIO"), liberado))
        c.execute(
            "BEGIN\r\n  UPDATE /*PRG# 3362*/ KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = :SITUACAO WHERE "
            "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO;\r\nEND;",
            {{"SITUACAO", "A"}, {"ID_ORDEM_COMPRA_GADO", static_cast<long long>(ordem_.id)}});
    // The saved total still contains the row's old heads, so the check receives both the old and
    // the new figure along with the lot's heads. If 50 are saved, 10 of them from this row, and
    // the user types 14, replacing the share gives 54.
    if (QuantidadeAcertoExcede(gravados_.quantidadeAcerto, quantidade_anterior, num(d, "QUANTIDADE_ACERTO"),
                               quantidade_inicial)) {
        ui::warning(QStringLiteral("Quantidade maior que a permitida! "));
        cxGrid1->setFocus();
        // Puts the cursor on the figure to correct.
        cxGrid1->setCurrentIndex(modelo_->index(d.currentRow(), modelo_->columnOf("QUANTIDADE_ACERTO")));
        throw Abort();
    }
    const Field& unitario = d.FieldByName("VALOR_UNITARIO");
    // Compared with the price before the edit, so that the justification depends on the change and
    // not on the price alone.
    const Value antes = unitario.OldValue();
    if (ExigeJustificativa(ordem_, parametros_, dinheiro(antes), dinheiro(d, "VALOR_UNITARIO"))) {
        TF_OrdemCompraDetalheJustificativa justificativa(d.FieldByName("ID_LOTE_ABATE_PRECO").AsInteger(), &janela_);
        if (justificativa.exec() != QDialog::Accepted) {
            ui::error(QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! "));
            throw Abort();
        }
    }
}

// The flag falls first, so recalculations return to the stored rounding. ApplyUpdates then sends
// the row and CommitUpdates settles the cache. Only after that are the totals dropped and the
// summary read, because it comes from the database and would otherwise show the old values.
void PainelPrecosLote::depoisDeGravar() {
    editando_ = false;
    Q_LoteAbatePreco->ApplyUpdates();
    Q_LoteAbatePreco->CommitUpdates();
    totais_.reset();
    abreResumo();
}

}  // namespace korva::purchase
