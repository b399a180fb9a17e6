// The negotiation pages of the lot prices: the negotiated prices per species
// (TabSheetPrecosNegociados) and the live-weight negotiation per lot
// (TabPesoVivoLote); and the registration of the lot-price panel.
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/ConsultasItemOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/lotprices/PainelPrecosLote.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using db::Dataset;
using db::Field;
using db::Value;

namespace {

// Looked up by name on each call, so no pointer to the connection is kept here. The result is
// dereferenced at once: Data_Base has to be registered before any of these pages is built.
db::Connection& conexao() { return *db::Connection::byName("Data_Base"); }
// Reads the key from the current row of the order window's main table at the moment of the call.
// The pages keep no copy, so a query opened later follows whatever order the window then shows.
qint64 ordemDa(TF_OrdemCompraDetalhe& j) { return j.Sessao.MainTable->FieldByName("Número Ordem Compra").AsInteger(); }
// Null reads as 0. The weight page uses the result for the lot id as a map key, which works
// because a double holds whole numbers exactly up to 2^53.
double num(const Dataset& d, const char* campo) {
    const Value v = d.FieldByName(campo).Value();
    return v.isNull() ? 0 : v.toDouble();
}
// A null becomes a default Money, so a missing tolerance, or a SUM that found no rows, can enter
// the arithmetic without a check at each use.
Money dinheiro(const Value& v) { return v.isNull() ? Money() : v.toMoney(); }
Money dinheiro(const Dataset& d, const char* campo) { return dinheiro(d.FieldByName(campo).Value()); }

// A model that names its columns and shows only those listed.
class ModeloTitulado : public db::DatasetModel {
public:
    // The names and titles are kept as bare pointers, not copied. The string literals passed by
    // the two pages last for the whole program; text built at run time would dangle.
    ModeloTitulado(Dataset* d, std::vector<std::pair<const char*, const char*>> colunas, QObject* pai)
        : db::DatasetModel(d, pai), colunas_(std::move(colunas)) {}
    // The title is found by the field name of the section, not by its position, so the SELECT can
    // change its column order without touching the titles. Fields that are not listed, and the
    // other roles, fall back to the base model.
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
            const QString campo = db::DatasetModel::headerData(s, o, FieldNameRole).toString();
            for (const auto& [nome, titulo] : colunas_)
                if (campo.compare(QString::fromUtf8(nome), Qt::CaseInsensitive) == 0) return QString::fromUtf8(titulo);
        }
        return db::DatasetModel::headerData(s, o, papel);
    }
    // Hides every column, then shows the listed ones in list order. A listed name that the dataset
    // lacks is skipped without using up a position, so it leaves no gap.
    void mostraColunas(QTableView* grade) const {
        for (int c = 0; c < columnCount(); ++c) grade->setColumnHidden(c, true);
        int posicao = 0;
        for (const auto& [nome, titulo] : colunas_) {
            const int c = columnOf(nome);
            if (c < 0) continue;
            grade->setColumnHidden(c, false);
            // c is the logical index, while moveSection wants the present visual one, and each
            // move shifts the others. With the key at 0 and ID_ESPECIE_GADO at 1, moving the
            // species to 0 pushes the hidden key to 1; DESCRICAO then goes from 2 to 1, and the
            // key ends up behind the listed columns.
            grade->horizontalHeader()->moveSection(grade->horizontalHeader()->visualIndex(c), posicao++);
        }
        grade->resizeColumnsToContents();
    }

private:
    std::vector<std::pair<const char*, const char*>> colunas_;
};

// A species negotiated above its table price and tolerance is drawn in red.
class CorNegociado : public QStyledItemDelegate {
public:
    CorNegociado(Dataset* d, QObject* pai) : QStyledItemDelegate(pai), d_(d) {}

protected:
    // Runs for each cell painted. It reads the values by the row of the index, not by the
    // dataset's cursor, so painting does not move the current record and the cells of a row all
    // get the same colour.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        const auto valor = [&](const char* campo) {
            return dinheiro(d_->valueAt(i.row(), d_->FieldByName(campo).Index()));
        };
        // Strictly above: with a table price of 10.00 and a tolerance of 0.50, a negotiated 10.50
        // stays black and 10.51 turns red. A null tolerance adds nothing.
        const bool acima = valor("VALOR_NEGOCIADO") > valor("VALOR_TABELA") + valor("VALOR_MARGEM_NEGOCIACAO");
        o->palette.setColor(QPalette::Text, acima ? QColor(Qt::red) : QColor(Qt::black));
        // Selected cells use the highlight colours set here, so the red of a row above its limit
        // shows while the row is not selected.
        o->palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
        o->palette.setColor(QPalette::HighlightedText, Qt::white);
    }

private:
    Dataset* d_;
};

// Lives as a child of its page and owns its two datasets, so deleting the page frees the whole
// set. The order row itself belongs to the window and is reached through janela_; DBEdit5 writes
// into that row, while the grid writes into QNegociacaoEspecie.
class AbaPrecosNegociados : public QObject {
public:
    AbaPrecosNegociados(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela) {
        QNegociacaoEspecie = new Dataset(this);
        QNegociacaoEspecie->setObjectName("QNegociacaoEspecie");
        QNegociacaoEspecie->SetDatabaseName("Data_Base");
        // The parameters are joined with LEFT JOIN so that an order whose company has no parameter
        // row still lists its species, with a null unit. The key column comes along for the UPDATE
        // and for finding the row again, and is not among the titled columns.
        QNegociacaoEspecie->SQL().setText(
            "SELECT /*PRG# 3362*/ N.ID_PRECO_ORIGINACAO_ITEM_OC, I.ID_ESPECIE_GADO, E.DESCRICAO, "
            "DECODE(P.UNIDADE_COMPRA, 'A', '@', P.UNIDADE_COMPRA) UNIDADE, N.VALOR_TABELA, N.VALOR_MARGEM_NEGOCIACAO, "
            "N.VALOR_NEGOCIADO FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N JOIN KORVA_PEC.PRECO_ORIGINACAO_ITEM I ON "
            "I.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM JOIN KORVA_PEC.ESPECIE_GADO E ON "
            "E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
            "N.ID_ORDEM_COMPRA_GADO LEFT JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = "
            "O.CODIGO_EMPRESA WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY I.ID_ESPECIE_GADO");
        QNegociacaoEspecie->SetCachedUpdates(true);
        // The negotiated price is the one column written. The OLD_ parameter takes the key as it
        // was read, which ties the UPDATE to the row that was fetched.
        QNegociacaoEspecie->UpdateObject().ModifySQL().setText(
            "UPDATE /*PRG# 3362*/ KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC SET VALOR_NEGOCIADO = :VALOR_NEGOCIADO WHERE "
            "ID_PRECO_ORIGINACAO_ITEM_OC = :OLD_ID_PRECO_ORIGINACAO_ITEM_OC");
        // Rows can be edited but not added or removed from the grid: the exception stops the
        // operation before it changes the dataset. There is no insert or delete SQL to back one.
        QNegociacaoEspecie->BeforeInsert = [](Dataset&) { throw Abort(); };
        QNegociacaoEspecie->BeforeDelete = [](Dataset&) { throw Abort(); };
        // Items were priced from these values: once one exists they stay.
        QNegociacaoEspecie->BeforePost = [this](Dataset&) {
            // Asked at each post rather than when the page opens, so the answer fits the order as
            // it stands at that moment. A returned text is the reason for the refusal: it is
            // shown, and Abort then stops the post.
            if (const auto bloqueio = BloqueioNegociacao(conexao(), ordemDa(janela_))) {
                ui::warning(*bloqueio);
                throw Abort();
            }
        };
        QNegociacaoEspecie->AfterPost = [](Dataset& d) {
            // Under cached updates a post stays in memory. ApplyUpdates sends the row through the
            // ModifySQL and CommitUpdates then clears it from the cache, so the order of the two
            // matters. Each posted row is stored at once instead of waiting for a save of the
            // order.
            d.ApplyUpdates();
            d.CommitUpdates();
        };
        QPrecoOriginacao = new Dataset(this);
        QPrecoOriginacao->setObjectName("QPrecoOriginacao");
        QPrecoOriginacao->SetDatabaseName("Data_Base");
        // NVL turns a missing flag into 0, so a price table that does not say whether it uses
        // payment terms is treated as not using them, and abreTabela hides the term panel.
        QPrecoOriginacao->SQL().setText(
            "SELECT /*PRG# 3362*/ P.ID_PRECO_ORIGINACAO, P.DESCRICAO, NVL(P.UTILIZA_PRECO_DIAS_PRAZO, 0) "
            "UTILIZA_PRECO_DIAS_PRAZO, TO_CHAR(P.VIGENCIA_INICIAL, 'DD/MM/YYYY') || ' à ' || "
            "TO_CHAR(P.VIGENCIA_FINAL, 'DD/MM/YYYY') VIGENCIA FROM KORVA_PEC.PRECO_ORIGINACAO P WHERE "
            "P.ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO");
        auto* layout = new QVBoxLayout(pagina);
        auto* tabela = new QHBoxLayout;
        DBTextTabelaPreco = new QLabel(pagina);
        DBTextTabelaPreco->setObjectName("DBTextTabelaPreco");
        DBTextVigencia = new QLabel(pagina);
        DBTextVigencia->setObjectName("DBTextVigencia");
        tabela->addWidget(new QLabel(QStringLiteral("Tabela de Preço"), pagina));
        tabela->addWidget(DBTextTabelaPreco, 1);
        tabela->addWidget(new QLabel(QStringLiteral("Vigência"), pagina));
        tabela->addWidget(DBTextVigencia, 1);
        layout->addLayout(tabela);
        pnlPrecoNegociadoDiasPrazo = new korva::widgets::Panel(pagina);
        pnlPrecoNegociadoDiasPrazo->setObjectName("pnlPrecoNegociadoDiasPrazo");
        auto* prazo = new QHBoxLayout(pnlPrecoNegociadoDiasPrazo);
        prazo->setContentsMargins(0, 0, 0, 0);
        DBEdit5 = new korva::widgets::DBEdit(pnlPrecoNegociadoDiasPrazo);
        DBEdit5->setObjectName("DBEdit5");
        // Bound to the main table, not to a dataset of this page: a term typed here is part of the
        // order's row and is stored by the window's Grava.
        DBEdit5->setBinding(
            new korva::widgets::DatasetFieldBinding(*janela_.Sessao.MainTable, QStringLiteral("DIAS_PRAZO_NEGOCIADO")));
        prazo->addWidget(new QLabel(QStringLiteral("Prazo Pagamento"), pnlPrecoNegociadoDiasPrazo));
        prazo->addWidget(DBEdit5);
        prazo->addWidget(new QLabel(QStringLiteral("dias"), pnlPrecoNegociadoDiasPrazo));
        prazo->addStretch(1);
        layout->addWidget(pnlPrecoNegociadoDiasPrazo);
        // Leaving the field comes through this hook, entering it through the event filter
        // installed on the next line. Both handlers save the order row and put it back into
        // editing.
        korva::frame::DefineOnExit(DBEdit5, [this] { DBEdit5Exit(); });
        DBEdit5->installEventFilter(this);
        cxButtonAlteraPrecoNegociado = new QToolButton(pagina);
        cxButtonAlteraPrecoNegociado->setObjectName("cxButtonAlteraPrecoNegociado");
        cxButtonAlteraPrecoNegociado->setText(QStringLiteral("Carregar Preços"));
        cxButtonAlteraPrecoNegociado->setToolTip(QStringLiteral("Altera Preço Negociado"));
        grade_ = new korva::widgets::CxGrid(pagina);
        grade_->setObjectName("cxGridDBTableView1");
        modelo_ = new ModeloTitulado(QNegociacaoEspecie,
                                     {{"ID_ESPECIE_GADO", "Espécie"},
                                      {"DESCRICAO", "Descrição"},
                                      {"UNIDADE", "Unidade"},
                                      {"VALOR_TABELA", "Tabela"},
                                      {"VALOR_MARGEM_NEGOCIACAO", "Tolerância"},
                                      {"VALOR_NEGOCIADO", "Negociado"}},
                                     this);
        grade_->setModel(modelo_);
        grade_->setItemDelegate(new CorNegociado(QNegociacaoEspecie, this));
        grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
        layout->addWidget(cxButtonAlteraPrecoNegociado, 0, Qt::AlignLeft);
        layout->addWidget(grade_);
        connect(cxButtonAlteraPrecoNegociado, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { cxButtonAlteraPrecoNegociadoClick(); }));
        // Carries the grid's selection over to the dataset, so that the current record is the row
        // the user sees as current. An invalid index, as when the list empties, is ignored.
        connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            if (i.isValid()) modelo_->setCurrentRow(i.row());
        });
        connect(modelo_, &db::DatasetModel::failed, this, [](const QString& m) { ui::error(m); });
        pagina->installEventFilter(this);
        // Has to come last: abre fills the labels and the term panel and ends by arranging the
        // grid's columns, so the widgets and the model must exist by then.
        abre(0);
    }

    // Reloads the negotiated prices of the order through the database package. It works while the
    // order is being edited or inserted and does nothing in other states.
    void cxButtonAlteraPrecoNegociadoClick() {
        Dataset& linha = *janela_.Sessao.MainTable;
        if (linha.State() != db::DatasetState::Edit && linha.State() != db::DatasetState::Insert) return;
        // Saved first so that the package, which gets just the order's id, finds the row as the
        // user sees it. If the save raises, the package is not called.
        janela_.Grava();
        conexao().execute(
            " begin  \n   korva_pec.pkg_preco_originacao.carregar_precos_negociacao(:p_id_ordem_compra_gado); "
            "\n end; ",
            {{"p_id_ordem_compra_gado", static_cast<long long>(ordemDa(janela_))}});
        // Grava ended the editing; this resumes it, so the user can go on changing the order and a
        // second click passes the state test above.
        linha.Edit();
        // The key is taken from the list still open from before the reload, so that abre can
        // return to the same row. 0 stands for no row, and abre then skips the search.
        qint64 chave = 0;
        if (QNegociacaoEspecie->Active() && !QNegociacaoEspecie->IsEmpty())
            chave = QNegociacaoEspecie->FieldByName("ID_PRECO_ORIGINACAO_ITEM_OC").AsInteger();
        abre(chave);
    }

    Dataset* QNegociacaoEspecie;
    Dataset* QPrecoOriginacao;
    QToolButton* cxButtonAlteraPrecoNegociado;
    QLabel* DBTextTabelaPreco;
    QLabel* DBTextVigencia;
    korva::widgets::Panel* pnlPrecoNegociadoDiasPrazo;
    korva::widgets::DBEdit* DBEdit5;

protected:
    // Serves two watched objects: DBEdit5, for gaining focus, and the page, for being shown or
    // hidden. It returns false throughout so that the widgets still get their events, and the work
    // runs inside Protegido because Qt does not support exceptions leaving an event handler.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == DBEdit5) {
            if (e->type() == QEvent::FocusIn) korva::frame::Protegido([this] { DBEdit5Enter(); })();
            return false;
        }
        // The list is read again each time the page appears, so changes made elsewhere in the
        // window meanwhile are picked up.
        if (e->type() == QEvent::Show) korva::frame::Protegido([this] { abre(0); })();
        if (e->type() == QEvent::Hide)
            korva::frame::Protegido([this] {
                // A price still being edited is posted when the page is hidden, or the reopening
                // on the next Show would close the dataset over it. The post passes through
                // BeforePost as usual, so a blocked negotiation warns here too.
                if (QNegociacaoEspecie->Active() && QNegociacaoEspecie->State() == db::DatasetState::Edit)
                    QNegociacaoEspecie->Post();
            })();
        return false;
    }

private:
    // Both states count, since a new order has its row in Insert until its first save. The
    // handlers of the term field do nothing outside them, as saving and calling Edit would put an
    // order that was just being viewed into editing.
    bool editando() const {
        const auto estado = janela_.Sessao.MainTable->State();
        return estado == db::DatasetState::Edit || estado == db::DatasetState::Insert;
    }
    // The table is stored with the order, so entering the term saves the row first.
    void DBEdit5Enter() {
        if (!editando()) return;
        janela_.Grava();
        janela_.Sessao.MainTable->Edit();
        // Read after the save, so the labels and the panel follow the price table that the order
        // row holds at that point.
        abreTabela();
    }
    void DBEdit5Exit() {
        if (!editando()) return;
        Field& dias = janela_.Sessao.MainTable->FieldByName("DIAS_PRAZO_NEGOCIADO");
        // An empty term is accepted. A term of 0 or -5 is warned about, cleared to null and left
        // unsaved; a term of 30 goes on to be saved, and the price list is then read again.
        if (!dias.Value().isNull() && dias.Value().toDouble() <= 0) {
            ui::warning(QStringLiteral("Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia "));
            dias.SetValue(Value());
            return;
        }
        janela_.Grava();
        janela_.Sessao.MainTable->Edit();
        abre(0);
    }

    // Shows the price table of the order. An order without one passes null, which equals nothing
    // in SQL: the query comes back empty, the labels are blanked and the term panel is hidden.
    void abreTabela() {
        QPrecoOriginacao->Close();
        QPrecoOriginacao->ParamByName("ID_PRECO_ORIGINACAO")
            .SetValue(janela_.Sessao.MainTable->FieldByName("ID_PRECO_ORIGINACAO").Value());
        QPrecoOriginacao->Open();
        const bool tem = !QPrecoOriginacao->IsEmpty();
        DBTextTabelaPreco->setText(tem ? QPrecoOriginacao->FieldByName("DESCRICAO").Value().toQString() : QString());
        DBTextVigencia->setText(tem ? QPrecoOriginacao->FieldByName("VIGENCIA").Value().toQString() : QString());
        // The test of tem comes first so that the flag is not read from an empty result.
        pnlPrecoNegociadoDiasPrazo->setVisible(
            tem && QPrecoOriginacao->FieldByName("UTILIZA_PRECO_DIAS_PRAZO").AsInteger() == 1);
    }

    // Reads the header and the species again for the current order, then goes to the row with the
    // given key; 0 leaves the cursor where Open put it. The formats and read-only marks are set
    // again after each Open.
    void abre(qint64 chave) {
        abreTabela();
        QNegociacaoEspecie->Close();
        QNegociacaoEspecie->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(static_cast<long long>(ordemDa(janela_)));
        QNegociacaoEspecie->Open();
        for (const char* c : {"VALOR_TABELA", "VALOR_MARGEM_NEGOCIACAO", "VALOR_NEGOCIADO"})
            QNegociacaoEspecie->FieldByName(c).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        // VALOR_NEGOCIADO is left out on purpose of the list: it is the value the user may type
        // and the one the UPDATE stores.
        for (const char* c : {"ID_PRECO_ORIGINACAO_ITEM_OC", "ID_ESPECIE_GADO", "DESCRICAO", "UNIDADE", "VALOR_TABELA",
                              "VALOR_MARGEM_NEGOCIACAO"})
            QNegociacaoEspecie->FieldByName(c).SetReadOnly(true);
        if (chave > 0)
            QNegociacaoEspecie->Locate("ID_PRECO_ORIGINACAO_ITEM_OC", {Value(static_cast<long long>(chave))});
        modelo_->mostraColunas(grade_);
    }

    TF_OrdemCompraDetalhe& janela_;
    korva::widgets::CxGrid* grade_;
    ModeloTitulado* modelo_;
};

// The farm weight and negotiated yield of each lot of a live-weight order.
class AbaPesoVivoLote : public QObject {
public:
    AbaPesoVivoLote(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela) {
        Q_LoteAbateNegociacao = new Dataset(this);
        Q_LoteAbateNegociacao->setObjectName("Q_LoteAbateNegociacao");
        Q_LoteAbateNegociacao->SetDatabaseName("Data_Base");
        Q_LoteAbateNegociacao->SetCachedUpdates(true);
        // The slaughter weight and the discount are separate subqueries, so the result stays at
        // one row per lot; joining carcasses and occurrences directly would repeat weights and
        // inflate the sums. A carcass with no second weight counts with the first alone. A lot
        // with no weighings gets a null total, which dinheiro turns into zero Money.
        Q_LoteAbateNegociacao->SQL().setText(
            "SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.SEQUENCIA, L.DATA, "
            "SUBSTR(KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) "
            "ESPECIE, L.PESO_FAZENDA, L.RENDIMENTO_NEGOCIADO, L.DATA_LIBERACAO_FAT, (SELECT SUM(C.PESO1 + "
            "NVL(C.PESO2, 0)) FROM KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) PESO_ABATE, "
            "(SELECT SUM(O.DESCONTO_QUILOS) FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA O, KORVA_PEC.REGISTRO_ABATE R, "
            "KORVA_PEC.CARCACA_PESAGEM CR WHERE O.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND CR.ID_CARCACA_PESAGEM = "
            "R.ID_CARCACA_PESAGEM AND CR.ID_LOTE_ABATE = L.ID_LOTE_ABATE) DESCONTO_QUILOS "
            "FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY L.SEQUENCIA");
        Q_LoteAbateNegociacao->UpdateObject().ModifySQL().setText(
            "UPDATE /*PRG# 3362*/ korva_pec.lote_abate SET peso_fazenda = :peso_fazenda, rendimento_negociado = "
            ":rendimento_negociado WHERE id_lote_abate = :old_id_lote_abate");
        Q_LoteAbateNegociacao->AddCalculatedNumber("RENDIMENTO", 15, 2);
        Q_LoteAbateNegociacao->AddCalculatedNumber("PESO_FAZENDA_LIQUIDO", 15, 4);
        // Picks the figures from three sources, in this order: a row being changed is computed
        // from its present values, a row already posted takes the figures kept by antesDeGravar,
        // and others follow the query's rule. Testing Modified first lets a row that is edited
        // again after a post show its new values instead of the kept ones.
        Q_LoteAbateNegociacao->OnCalcFields = [this](Dataset& d) {
            const Money abate = dinheiro(d, "PESO_ABATE"), fazenda = dinheiro(d, "PESO_FAZENDA"),
                        desconto = dinheiro(d, "DESCONTO_QUILOS");
            // While edited, and once posted until the list is read again, a row
            // shows what its post computed, not the query's rule.
            RendimentoLote r;
            const auto gravado = gravados_.find(num(d, "ID_LOTE_ABATE"));
            if (d.Modified())
                r = RendimentoGravacao(abate, fazenda, desconto);
            else if (gravado != gravados_.end())
                r = gravado->second;
            else
                r = {fazenda - desconto, RendimentoConsulta(abate, fazenda, desconto)};
            d.FieldByName("RENDIMENTO").SetValue(r.rendimento);
            d.FieldByName("PESO_FAZENDA_LIQUIDO").SetValue(r.pesoFazendaLiquido);
        };
        Q_LoteAbateNegociacao->BeforeInsert = [](Dataset&) { throw Abort(); };
        Q_LoteAbateNegociacao->BeforeDelete = [](Dataset&) { throw Abort(); };
        Q_LoteAbateNegociacao->BeforePost = [this](Dataset& d) { antesDeGravar(d); };
        // The lot is written before the package is called, because the procedure receives just the
        // lot's id and has to find the new values in the table. If ApplyUpdates raises, the lot's
        // prices are not generated.
        Q_LoteAbateNegociacao->AfterPost = [](Dataset& d) {
            d.ApplyUpdates();
            d.CommitUpdates();
            conexao().execute(
                " begin  \n korva_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:id_lote_abate); \n end; ",
                {{"id_lote_abate", d.FieldByName("ID_LOTE_ABATE").Value()}});
        };
        auto* layout = new QVBoxLayout(pagina);
        bNegociacaoPesoVivoLote = new QToolButton(pagina);
        bNegociacaoPesoVivoLote->setObjectName("bNegociacaoPesoVivoLote");
        bNegociacaoPesoVivoLote->setText(QStringLiteral("Alterar Negociação Peso Vivo"));
        grade_ = new korva::widgets::CxGrid(pagina);
        grade_->setObjectName("cxGridNegociacaoPesoVivo");
        modelo_ = new ModeloTitulado(Q_LoteAbateNegociacao,
                                     {{"SEQUENCIA", "Sequência"},
                                      {"DATA", "Data Abate"},
                                      {"ESPECIE", "Espécie(s)"},
                                      {"PESO_FAZENDA", "Peso Fazenda"},
                                      {"DESCONTO_QUILOS", "Desconto (Kg)"},
                                      {"PESO_FAZENDA_LIQUIDO", "Peso Fazenda Líquido"},
                                      {"PESO_ABATE", "Peso Abate"},
                                      {"RENDIMENTO", "Rendimento"},
                                      {"RENDIMENTO_NEGOCIADO", "Rendimento Negociado"}},
                                     this);
        // The grid opens locked. The button unlocks it, and abre locks it again, so each return to
        // the page needs a new click before anything can be typed.
        modelo_->setReadOnly(true);
        grade_->setModel(modelo_);
        grade_->setSelectionBehavior(QAbstractItemView::SelectItems);
        layout->addWidget(bNegociacaoPesoVivoLote, 0, Qt::AlignLeft);
        layout->addWidget(grade_);
        connect(bNegociacaoPesoVivoLote, &QToolButton::clicked, this, korva::frame::Protegido([this] {
                    modelo_->setReadOnly(false);
                    // Editing starts on the current lot at once. With an empty list there is no
                    // row to edit, so Edit is skipped.
                    if (Q_LoteAbateNegociacao->Active() && !Q_LoteAbateNegociacao->IsEmpty())
                        Q_LoteAbateNegociacao->Edit();
                }));
        connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            korva::frame::Protegido([this, i] {
                // Grid rows count from 0 and record numbers from 1: row 0 is record 1. The move is
                // skipped when the dataset is already there, which keeps a selection change that
                // follows the dataset from moving it a second time.
                if (i.isValid() && Q_LoteAbateNegociacao->currentRow() != i.row())
                    Q_LoteAbateNegociacao->SetRecNo(i.row() + 1);
            })();
        });
        connect(modelo_, &db::DatasetModel::failed, this, [](const QString& m) { ui::error(m); });
        pagina->installEventFilter(this);
        abre();
    }

    Dataset* Q_LoteAbateNegociacao;
    QToolButton* bNegociacaoPesoVivoLote;

protected:
    // Showing the page reads the lots again; hiding it posts a lot still in editing, which runs
    // antesDeGravar and then the price generation. Edit is the one state to test, since inserts
    // are refused.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) korva::frame::Protegido([this] { abre(); })();
        if (e->type() == QEvent::Hide)
            korva::frame::Protegido([this] {
                if (Q_LoteAbateNegociacao->Active() && Q_LoteAbateNegociacao->State() == db::DatasetState::Edit)
                    Q_LoteAbateNegociacao->Post();
            })();
        return false;
    }

private:
    void abre() {
        Q_LoteAbateNegociacao->Close();
        // Cleared before Open, so the freshly read rows are calculated by the query's rule and not
        // with figures kept from earlier posts or from another order.
        gravados_.clear();
        Q_LoteAbateNegociacao->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(static_cast<long long>(ordemDa(janela_)));
        Q_LoteAbateNegociacao->Open();
        for (const char* c : {"PESO_FAZENDA", "RENDIMENTO_NEGOCIADO", "PESO_ABATE", "DESCONTO_QUILOS", "RENDIMENTO",
                              "PESO_FAZENDA_LIQUIDO"})
            Q_LoteAbateNegociacao->FieldByName(c).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        // The key, the descriptive columns and the two totals are locked; the farm weight and the
        // negotiated yield, which the UPDATE writes, are not.
        for (const char* c :
             {"ID_LOTE_ABATE", "SEQUENCIA", "DATA", "ESPECIE", "DATA_LIBERACAO_FAT", "PESO_ABATE", "DESCONTO_QUILOS"})
            Q_LoteAbateNegociacao->FieldByName(c).SetReadOnly(true);
        modelo_->setReadOnly(true);
        modelo_->mostraColunas(grade_);
    }

    // Runs before each post and either stops it with Abort or records the figures that the row
    // will show afterwards.
    void antesDeGravar(Dataset& d) {
        const Field& fazenda = d.FieldByName("PESO_FAZENDA");
        if (d.State() == db::DatasetState::Edit && fazenda.Value().toQVariant() == fazenda.OldValue().toQVariant()) {
            d.Cancel();
            throw Abort();
        }
        // Asks the database again instead of using the DATA_LIBERACAO_FAT already in the row, so a
        // lot released for billing after the list was read is caught as well. A null result means
        // no such row was found and the post may go on.
        if (!conexao()
                 .queryValue(" select 1 \n from korva_pec.lote_abate l \n  where l.id_lote_abate = :id_lote_abate \n"
                             "    and l.data_liberacao_fat is not null  ",
                             {{"id_lote_abate", d.FieldByName("ID_LOTE_ABATE").Value()}})
                 .isNull()) {
            ui::warning(
                QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados "
                               "com o Lote Liberado para Faturamento!"));
            throw Abort();
        }
        // Kept before the post completes: once it has, the row no longer counts as modified and
        // OnCalcFields looks here for its figures. A later post of the same lot replaces the
        // entry.
        gravados_[num(d, "ID_LOTE_ABATE")] =
            RendimentoGravacao(dinheiro(d, "PESO_ABATE"), dinheiro(d, "PESO_FAZENDA"), dinheiro(d, "DESCONTO_QUILOS"));
    }

    // Emptied by abre, so the entries do not outlive one reading of the list.
    std::map<double, RendimentoLote> gravados_;  // by lot, the figures of the posts since the list was read
    TF_OrdemCompraDetalhe& janela_;
    korva::widgets::CxGrid* grade_;
    ModeloTitulado* modelo_;
};

}  // namespace

// Registers the builders and creates no widget itself: each lambda runs when it is called with a
// window and a page. It has to run before a detail window looks up its tabs or its lot panel.
void InicializaPrecosLote() {
    RegistraPainelLote([](TF_OrdemCompraDetalhe& janela, QWidget* pagina) -> PainelLote* {
        return new PainelPrecosLote(janela, pagina);
    });
    // The new object is not returned or stored because its constructor makes it a child of pagina,
    // which then deletes it. The text is the key under which the provider is found, so it must
    // match the tab's name.
    RegistraProvedorAba(QStringLiteral("TabSheetPrecosNegociados"), [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
        new AbaPrecosNegociados(janela, pagina);
    });
    RegistraProvedorAba(QStringLiteral("TabPesoVivoLote"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaPesoVivoLote(janela, pagina); });
}

}  // namespace korva::purchase
