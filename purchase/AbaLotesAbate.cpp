/*
 * Builds the lots page of the order's detail window: a grid over one query, the lot buttons, a
 * note for the settlement and, if a maker is registered, a panel underneath. The centre is abre(),
 * which reruns the query for the current order, arranges the columns and ends in botoes(), where
 * buttons, note and panel are set from the focused lot. The grid's dataset is not edited in place:
 * a ticked flag or a changed note goes to grava(), which stores both values and reads the list
 * again. Showing the page, a successful lot action and the schedule window lead back to abre()
 * too.
 */
#include "purchase/AbaLotesAbate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/LotesAbateOrdem.h"
#include "purchase/RegrasDetalhe.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "widgets/Controls.h"

namespace korva::purchase {

namespace {

using db::Value;

// The holder is a static inside the function, so it exists from the first call, whatever the order
// in which modules register themselves. An empty function means that no panel is wanted.
std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)>& fabricaPainel() {
    static std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)> f;
    return f;
}

// The grid's columns in their order with their captions; the other fields stay hidden.
const std::pair<const char*, const char*> kColunas[] = {
    {"NUMERO_LOTE", "Lote"},
    {"PECUARISTA", "Pecuarista"},
    {"PROCEDENCIA", "Procedência"},
    {"ESPECIE", "Espécie(s)"},
    {"QUANTIDADE", "Qtde Recebida"},
    {"quantidade_graxaria", "Graxaria"},
    {"DATA", "Data Abate"},
    {"SEQUENCIA", "Sequência"},
    {"SITUACAO_LOTE_GRID", "Situação"},
    {"HABILITADO_UE", "Habilitado União Européia"},
    {"SITUACAO_LOTE_ABATE", "Situação  Faturamento"},
    {"SITUACAO_LOTE_DESCRICAO", "Cancelado"},
};

// The lot list under the grid's captions; the European-Union flag is a check
// box, tickable only when the lot's property is enabled, stored at once.
class ModeloLotes : public db::DatasetModel {
public:
    using db::DatasetModel::DatasetModel;
    // Set by the tab after the model is made. While it is empty, a tick is handed to the base
    // class like any other edit.
    std::function<void(int linha, int valor)> marcaUe;

    QVariant data(const QModelIndex& i, int papel) const override {
        // The display text is blanked so that the cell shows the box alone and not a number beside
        // it. Just a stored 1 counts as ticked; a value that converts to 0, as an invalid variant
        // does, leaves the box clear.
        if (i.column() == columnOf("HABILITADO_UE") && (papel == Qt::CheckStateRole || papel == Qt::DisplayRole)) {
            if (papel == Qt::DisplayRole) return {};
            return db::DatasetModel::data(i, Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        }
        return db::DatasetModel::data(i, papel);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = db::DatasetModel::flags(i);
        if (i.column() != columnOf("HABILITADO_UE")) return f;
        // The right to tick comes from another column of the same row. With 0 there the cell loses
        // its enabled flag and is greyed; with 1 it becomes checkable.
        const bool habilitada = index(i.row(), columnOf("PROPRIEDADE_HABILITADO_UE")).data(Qt::EditRole).toInt() != 0;
        return habilitada ? f | Qt::ItemIsUserCheckable : f & ~Qt::ItemIsEnabled;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override {
        // The tick is taken here, before the base class, because the model is set read-only and
        // the value is stored by the callback rather than in the dataset.
        if (i.column() != columnOf("HABILITADO_UE") || papel != Qt::CheckStateRole || !marcaUe)
            return db::DatasetModel::setData(i, v, papel);
        marcaUe(i.row(), v.toInt() == Qt::Checked ? 1 : 0);
        return true;
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
            // The base header is the field name, which serves as the key into the caption table:
            // "NUMERO_LOTE" becomes "Lote". A field that is not in the table keeps its own name.
            const std::string campo = db::DatasetModel::headerData(secao, o, papel).toString().toStdString();
            for (const auto& [nome, titulo] : kColunas)
                if (campo == nome) return QString::fromUtf8(titulo);
        }
        return db::DatasetModel::headerData(secao, o, papel);
    }
};

// Cells of a lot cancelled for invoicing are drawn in red.
class CorDoLote : public QStyledItemDelegate {
public:
    CorDoLote(db::DatasetModel* modelo, QObject* pai) : QStyledItemDelegate(pai), modelo_(modelo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        // The base call goes first because it fills the option from the model; a text colour found
        // there could otherwise replace the one set below.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // The status is read from the cell's row, not from the cell itself, so the whole row takes
        // one colour.
        const int coluna = modelo_->columnOf("SITUACAO_LOTE_ABATE");
        const QString situacao = modelo_->index(indice.row(), coluna).data().toString();
        opcao->palette.setColor(QPalette::Text, CorLote(situacao));
    }

private:
    db::DatasetModel* modelo_;
};

// The lot grid, its tools and the order it shows.
class AbaLotes : public QObject, public LotesDetalhe {
public:
    // The page is the QObject parent and so deletes this object. The constructor only wires things
    // up until its last line, where the first read happens.
    AbaLotes(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela), pagina_(pagina) {
        Q_LoteAbate.SetDatabaseName("Data_Base");
        Q_LoteAbate.SQL().add(SqlLotesAbate());
        auto* layout = new QVBoxLayout(pagina);
        auto* Panel51 = new QWidget(pagina);
        Panel51->setObjectName("Panel51");
        auto* barra = new QHBoxLayout(Panel51);
        btnCancelaLote = botao(Panel51, "btnCancelaLote", QStringLiteral("Cancelar Lote"),
                               QStringLiteral("Cancelar o Lote para o faturamento"));
        btnRetornaLote = botao(Panel51, "btnRetornaLote", QStringLiteral("Retornar Lote"),
                               QStringLiteral("Retornar o Lote para o faturamento"));
        SpeedButton39 = botao(Panel51, "SpeedButton39", QStringLiteral("Escala de Abate"),
                              QStringLiteral("Altera Escala de Abate"));
        barra->addWidget(SpeedButton39);
        barra->addWidget(btnCancelaLote);
        barra->addWidget(btnRetornaLote);
        SpeedButton5 =
            botao(Panel51, "SpeedButton5", QStringLiteral("Imprimir Acerto"), QStringLiteral("Imprimir Acerto"));
        cbxReciboUnico = new QCheckBox(QStringLiteral("Imprimir recibo único"), Panel51);
        cbxReciboUnico->setObjectName("cbxReciboUnico");
        barra->addWidget(SpeedButton5);
        barra->addWidget(cbxReciboUnico);
        barra->addStretch();
        cxGrid2 = new korva::widgets::CxGrid(pagina);
        cxGrid2->setObjectName("cxGrid2");
        modelo_ = new ModeloLotes(&Q_LoteAbate, this);
        modelo_->setReadOnly(true);
        cxGrid2->setModel(modelo_);
        cxGrid2->setItemDelegate(new CorDoLote(modelo_, this));
        cxGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Several rows can be selected for printing, while cancelling, returning and storing work
        // on the current row alone.
        cxGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* grupoObs = new QGroupBox(QStringLiteral("Observação para o Acerto"), pagina);
        DBMemo2 = new korva::widgets::Memo(grupoObs);
        DBMemo2->setObjectName("DBMemo2");
        DBMemo2->setMaximumHeight(80);
        (new QVBoxLayout(grupoObs))->addWidget(DBMemo2);
        layout->addWidget(Panel51);
        layout->addWidget(cxGrid2, 1);
        layout->addWidget(grupoObs);
        // The maker is asked once per page, here. Registering another one later changes only the
        // pages built after that.
        if (fabricaPainel()) {
            painel_ = fabricaPainel()(janela, pagina);
            // An order has few lots, and each lot many price rows: the prices get the room.
            layout->addWidget(painel_, 3);
        }
        modelo_->marcaUe = [this](int linha, int valor) {
            korva::frame::Protegido([this, linha, valor] {
                // The ticked row need not be the current one, and grava() works on the current
                // lot. Ticking row 2 while row 0 is current first moves to row 2, so the note
                // passed along is also that of row 2.
                modelo_->setCurrentRow(linha);
                grava(Value(valor), Q_LoteAbate.FieldByName("OBSERVACOES_ACERTO").Value());
            })();
        };
        korva::frame::DefineOnExit(DBMemo2, [this] {
            // The note is stored on leaving the box, and only if it differs from the field, so
            // merely passing through causes no write and no new read. The flag goes along
            // unchanged because both are stored in one call.
            if (!loteAtual()) return;
            const QString antes = QString::fromStdString(Q_LoteAbate.FieldByName("OBSERVACOES_ACERTO").AsString());
            if (DBMemo2->toPlainText() != antes)
                grava(Q_LoteAbate.FieldByName("HABILITADO_UE").Value(), Value(DBMemo2->toPlainText()));
        });
        connect(SpeedButton39, &QToolButton::clicked, this, korva::frame::Protegido([this] { escala(); }));
        connect(cxGrid2, &QAbstractItemView::doubleClicked, this, korva::frame::Protegido([this] { escala(); }));
        // The grid's pop-up menu opens the same schedule.
        auto* menu = new QMenu(cxGrid2);
        menu->setObjectName("PopupMenuLotes");
        Detalhes1 = menu->addAction(QStringLiteral("&Detalhe"));
        Detalhes1->setObjectName("Detalhes1");
        connect(Detalhes1, &QAction::triggered, this, korva::frame::Protegido([this] { escala(); }));
        cxGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cxGrid2, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& p) { menu->popup(cxGrid2->viewport()->mapToGlobal(p)); });
        connect(btnCancelaLote, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { mudaLote(&CancelaLote); }));
        connect(btnRetornaLote, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { mudaLote(&RetornaLote); }));
        connect(SpeedButton5, &QToolButton::clicked, this, korva::frame::Protegido([this] { imprimeAcerto(); }));
        // This must come after setModel(), which gives the view a new selection model; a
        // connection to the earlier one would not follow the rows.
        connect(cxGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) {
                    korva::frame::Protegido([this, atual] {
                        // The dataset is moved before botoes() runs, since that reads the lot from
                        // the dataset and not from the grid. An invalid index, as after a model
                        // reset, leaves the dataset where it is.
                        if (atual.isValid()) modelo_->setCurrentRow(atual.row());
                        botoes();
                    })();
                });
        pagina->installEventFilter(this);
        // From here the window can reach the tab through the LotesDetalhe interface, for instance
        // to have the lots read again.
        janela.Lotes = this;
        // The first read comes last because it ends in botoes(), which touches the note, the
        // buttons and the panel; they must all exist by then.
        abre();
    }

    db::Dataset Q_LoteAbate;
    korva::widgets::CxGrid* cxGrid2;
    QToolButton *SpeedButton39, *btnCancelaLote, *btnRetornaLote, *SpeedButton5;
    QCheckBox* cbxReciboUnico;
    korva::widgets::Memo* DBMemo2;
    QAction* Detalhes1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == pagina_ && e->type() == QEvent::Show)
            korva::frame::Protegido([this] {
                // The panel is told first, so it has handled the return to the tab before abre()
                // reports the focused lot to it.
                if (painel_) painel_->AbaMostrada();
                abre();
            })();
        // False lets the event go on to the page, which still has to handle being shown.
        return false;
    }

private:
    static QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(pai);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    }
    // A connection must be registered under this name before the tab is used, because the result
    // is dereferenced at once.
    db::Connection& conexao() const { return *db::Connection::byName("Data_Base"); }
    // Read from the session's current record at each call and not kept, so it follows that record
    // if its number changes.
    qint64 ordem() const { return janela_.Sessao.MainTable->FieldByName("Número Ordem Compra").AsInteger(); }

    // The focused lot's row as the lot actions read it.
    std::optional<LoteDaOrdem> loteAtual() const {
        // An empty result means that there is no focused lot. Callers must test it before using a
        // field.
        if (!Q_LoteAbate.Active() || Q_LoteAbate.IsEmpty()) return std::nullopt;
        LoteDaOrdem l;
        l.id = Q_LoteAbate.FieldByName("ID_LOTE_ABATE").AsInteger();
        l.numeroLote = QString::fromStdString(Q_LoteAbate.FieldByName("NUMERO_LOTE").AsString());
        // A null quantity is not copied, so the member keeps its initial value instead of
        // receiving a converted null.
        if (!Q_LoteAbate.FieldByName("QUANTIDADE").IsNull())
            l.quantidade = Q_LoteAbate.FieldByName("QUANTIDADE").AsFloat();
        l.situacaoLoteAbate = QString::fromStdString(Q_LoteAbate.FieldByName("SITUACAO_LOTE_ABATE").AsString());
        return l;
    }

    void abre() {
        // The query is closed before its parameter is set, so that Open() runs it afresh for the
        // current order.
        Q_LoteAbate.Close();
        Q_LoteAbate.ParamByName("ID_ORDEM_COMPRA").SetValue(db::Value(static_cast<double>(ordem())));
        Q_LoteAbate.Open();
        // Everything is hidden first and only the listed columns are shown again, so a field added
        // to the query stays out of sight until it gets a caption.
        for (int c = 0; c < modelo_->columnCount(); ++c) cxGrid2->setColumnHidden(c, true);
        int posicao = 0;
        for (const auto& [nome, titulo] : kColunas) {
            const int c = modelo_->columnOf(nome);
            // A listed field that the query lacks is skipped without using up a position: without
            // PROCEDENCIA, ESPECIE would move to position 2 instead of 3.
            if (c < 0) continue;
            cxGrid2->setColumnHidden(c, false);
            // moveSection() expects visual positions, and each earlier move may have shifted this
            // column, so its present place is asked for every time.
            cxGrid2->horizontalHeader()->moveSection(cxGrid2->horizontalHeader()->visualIndex(c), posicao++);
        }
        cxGrid2->resizeColumnsToContents();
        // This has to follow the loop and the resizing, because it overrides both: it may hide the
        // flag column shown above and it sets a fixed species width.
        programaBonus();
        botoes();
    }

    // Without the company's bonus programme the lots show no European-Union flag, no bonus values and a
    // wider species column, and the gross value reads as the total.
    void programaBonus() {
        const VisibilidadeDetalhe& v = janela_.Visibilidade;
        if (const int c = modelo_->columnOf("HABILITADO_UE"); c >= 0) cxGrid2->setColumnHidden(c, !v.bonus);
        if (const int c = modelo_->columnOf("ESPECIE"); c >= 0) cxGrid2->setColumnWidth(c, v.bonus ? 54 : 154);
        // These widgets are looked up by name on the page and skipped when absent, so the code
        // also works without the panel.
        for (const char* nome :
             {"Panel3", "Label21", "Label24", "Label28", "Label29", "DBText21", "DBText22", "DBText16", "DBText17"})
            if (auto* w = pagina_->findChild<QWidget*>(nome)) w->setVisible(v.bonus);
        // This pair needs either of two conditions: with no bonus but with inss set it is still
        // turned on, while the group above is turned off.
        for (const char* nome : {"Label26", "DBText19"})
            if (auto* w = pagina_->findChild<QWidget*>(nome)) w->setVisible(v.bonus || v.inss);
        if (auto* l = pagina_->findChild<QLabel*>("Label75")) l->setText(v.rotuloValorTotal);
    }

    // Derives the state of the page from the focused lot. It runs after each read, each row change
    // and each store, and must cope with there being no lot.
    void botoes() {
        const auto lote = loteAtual();
        const int ativa = janela_.Sessao.Q_Parametros->FieldByName("ATIVA_ALCADA_COMPRA").AsInteger();
        // Asks only whether a price row exists: the query yields 1 or nothing. Without a lot the
        // && stops before the query, so lote->id is not touched.
        const bool temPrecos =
            lote &&
            !conexao()
                 .queryValue("SELECT 1 FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L", {{"L", lote->id}})
                 .isNull();
        const BotoesLoteAlcada b = AtivaBotoesLoteAlcada(ativa, lote ? &*lote : nullptr, temPrecos);
        // The note box is not bound to the field. It is filled here, and the exit handler compares
        // against the same field to find out whether the user changed it.
        DBMemo2->setPlainText(lote ? QString::fromStdString(Q_LoteAbate.FieldByName("OBSERVACOES_ACERTO").AsString())
                                   : QString());
        DBMemo2->setEnabled(lote.has_value());
        btnCancelaLote->setVisible(b.cancelaVisivel);
        btnRetornaLote->setVisible(b.retornaVisivel);
        btnCancelaLote->setEnabled(b.habilitados);
        btnRetornaLote->setEnabled(b.habilitados);
        SpeedButton5->setEnabled(lote.has_value());
        // The panel is told even when the lot is the same as before, since the list may just have
        // been read again. An empty value tells it that no lot is focused.
        if (painel_) painel_->MudouLote(lote ? std::optional<qint64>(lote->id) : std::nullopt);
    }

    // The settlement statement of the focused lot, or of the chosen lots with one statement for all.
    void imprimeAcerto() {
        // The statement reads the stored lot and its prices.
        if (painel_) painel_->GravaPendente();
        PedidoImpressaoAcerto p;
        p.idOrdemCompra = static_cast<double>(ordem());
        if (const auto lote = loteAtual()) p.idLoteAtual = static_cast<double>(lote->id);
        // The selection gives row numbers only; the identifier is read from its hidden column,
        // which the model still holds.
        for (const QModelIndex& i : cxGrid2->selectionModel()->selectedRows())
            p.lotesSelecionados.push_back(
                modelo_->index(i.row(), modelo_->columnOf("ID_LOTE_ABATE")).data().toDouble());
        p.reciboUnico = cbxReciboUnico->isChecked();
        // NVL turns a missing contract into 0, so the test above zero is true only for an order
        // that carries a contract number.
        p.possuiContrato = conexao()
                               .queryValue(
                                   "SELECT NVL(ID_CONTRATO_MP, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                                   "ID_ORDEM_COMPRA_GADO = :O",
                                   {{"O", ordem()}})
                               .toDouble() > 0;
        p.aliquotaFunrural = janela_.v_aliquota_funrural;
        // Layouts B and contract read the rate the user sees in the funrural label ("1,50").
        if (const auto* rotulo = janela_.findChild<QLabel*>(QStringLiteral("lblFunrural"))) {
            bool ok = false;
            // Thousands points go before the decimal comma becomes a point: "1.234,50" turns into
            // "1234.50" and then 1234.5. Text that is no number gives 0.
            const double v = QString(rotulo->text()).remove('.').replace(',', '.').trimmed().toDouble(&ok);
            p.aliquotaFunruralRotulo = ok ? v : 0;
        }
        p.dono = &janela_;
        impressaoAcerto().Imprime(p);
    }

    // Shared by cancelling and returning, which differ only in the function passed. The lot is
    // copied beforehand, so the action does not depend on the dataset's position.
    void mudaLote(bool (*acao)(db::Connection&, const LoteDaOrdem&, qint64)) {
        const auto lote = loteAtual();
        if (!lote) return;
        cxGrid2->setEnabled(false);
        // The grid is off while the action runs, so the focus cannot be moved by hand meanwhile.
        // The destructor turns it on again on every way out, exceptions included.
        struct Reativa {
            QWidget* w;
            ~Reativa() { w->setEnabled(true); }
        } reativa{cxGrid2};
        // A false result leaves the list as it is; only a completed action causes a new read.
        if (acao(conexao(), *lote, ordem())) abre();
    }

    // Stores the focused lot's flag and note, then reads the list again on the same lot.
    void grava(const Value& habilitadoUe, const Value& observacoes) {
        // The identifier is kept in this copy because abre() closes the dataset, after which the
        // old row is no longer there to ask.
        const auto lote = loteAtual();
        if (!lote) return;
        GravaLote(conexao(), lote->id, observacoes, habilitadoUe, Q_LoteAbate.FieldByName("SITUACAO").Value(), ordem());
        abre();
        // Puts dataset and grid back on the stored lot. If the lot is no longer in the list, the
        // position left by the new read stands.
        if (Q_LoteAbate.Locate("ID_LOTE_ABATE", {Value(lote->id)}))
            cxGrid2->setCurrentIndex(modelo_->index(Q_LoteAbate.currentRow(), modelo_->columnOf("NUMERO_LOTE")));
        // The call inside abre() ran for the row current after opening, and choosing an index on
        // that same row emits no change, so the state is derived once more for the lot found.
        botoes();
    }

    // The slaughter schedule of the order's day; the lots are read again after it.
    void escala() {
        // Double click and menu also arrive here without passing the button, so its enabled state
        // is checked for all three.
        if (!SpeedButton39->isEnabled()) return;
        db::Dataset& t = *janela_.Sessao.MainTable;
        // Pending changes of the order are stored before the schedule opens, and the record then
        // goes back to editing. A record being inserted therefore continues as an edit.
        if (t.State() == db::DatasetState::Edit || t.State() == db::DatasetState::Insert) {
            janela_.Grava();
            t.Edit();
        }
        TF_OrdemCompra* registro = nullptr;
        // The order window is recognised by sharing this very session object, so another open
        // order window is not taken by mistake. Without a match nothing opens.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TF_OrdemCompra*>(w); r && r->Sessao == &janela_.Sessao) registro = r;
        if (!registro) return;
        // Declared before the dialog, hence destroyed after it: the lots are read again once the
        // dialog is gone, even if it ended with an exception. The read is wrapped because an error
        // leaving a destructor would end the program.
        struct Reabre {
            AbaLotes* a;
            ~Reabre() {
                korva::frame::Protege([this] { a->abre(); });
            }
        } reabre{this};
        TF_OrdemCompraAlteraEscalaAbate w(registro, this, &janela_);
        w.exec();
    }

    // LotesDetalhe.
    bool LancarLoteAbatePreco(double idOrdem) override {
        // The full qualification is needed: inside the class the bare name finds this method and
        // not the free function.
        return korva::purchase::LancarLoteAbatePreco(conexao(), static_cast<qint64>(idOrdem));
    }
    QDate DataLoteAtual() const override {
        // An invalid date stands for both cases, no focused lot and a lot without a date, so
        // callers should test isValid().
        if (!loteAtual()) return {};
        const Value d = Q_LoteAbate.FieldByName("DATA").Value();
        return d.isNull() ? QDate() : d.toDateTime().toQDateTime().date();
    }
    void ReabreLotes() override { abre(); }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    ModeloLotes* modelo_ = nullptr;
    // Stays null when no maker is registered, so each use tests it first.
    PainelLote* painel_ = nullptr;
};

}  // namespace

void RegistraPainelLote(std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)> fabrica) {
    fabricaPainel() = std::move(fabrica);
}

void InicializaAbaLotesAbate() {
    // The new object is not kept here because the page becomes its parent and owner.
    RegistraProvedorAba(QStringLiteral("TabSheet4"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaLotes(janela, pagina); });
}

}  // namespace korva::purchase
