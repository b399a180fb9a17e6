/*
 * Builds the tab with an order's receipts and the row that links the order to a receiving order.
 * Two read-only grids work as master and detail: opening the receipts or moving among them reruns
 * the cattle query for the current one. The link row edits fields of the session's main table,
 * while a shared state object holds whether the row is visible, enabled and how its button reads.
 * The actions change that state and mostra() then copies it to the widgets. The handlers run long
 * after the building function has returned, so what they capture must live as long as the page.
 */
#include "purchase/AbaRecebimento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/OrdemRecebimento.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

namespace {

using korva::db::DatasetState;
using korva::db::Value;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

// The order's receipts and, for the current one, the cattle received per species.
const char* kSqlRecebimento =
    "SELECT /*PRG# 3362*/ R.ID_RECEBIMENTO_GADO \"Número\", R.DATA_EMISSAO \"Data\", NVL(O.PROCEDENCIA, E.NOME || "
    "'-' || P.DESCRICAO) \"Procedencia\", R.SEQUENCIAL_TRANSPORTADORA \"Código Transportadora\", T.RAZAO_SOCIAL "
    "\"Transportadora\", R.PLACA \"Placa\", R.CONFERENTE \"Conferente\", SUBSTR(R.OBSERVACAO, 1, 100) "
    "\"Observação\", R.ID_ORDEM_COMPRA_GADO, R.ID_PROPRIEDADE_RURAL, R.ID_ENTIDADE_PROPRIETARIO, (SELECT "
    "SUM(I.QUANTIDADE) FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO I WHERE I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) "
    "\"quantidade\" FROM KORVA_PEC.RECEBIMENTO_GADO R JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO "
    "= R.ID_ORDEM_COMPRA_GADO LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO LEFT JOIN "
    "KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL LEFT JOIN "
    "KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA WHERE "
    "R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY R.ID_RECEBIMENTO_GADO";
// Grouped by species, so two items of one species with 10 and 5 head appear as a single row of 15.
// A null receipt number matches no row and gives an empty list.
const char* kSqlGadoRecebido =
    "SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO \"Código\", E.DESCRICAO \"Espécie do Gado\", SUM(I.QUANTIDADE) "
    "\"Quantidade\" FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO I JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = "
    "I.ID_ESPECIE_GADO WHERE I.ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO "
    "ORDER BY E.ID_ESPECIE_GADO";

// A read-only grid over a dataset showing only `campos` (captions: the field names, "quantidade" as "Quantidade").
QTableView* grade(QWidget* pai, const char* nome, db::Dataset* ds, std::initializer_list<const char*> campos) {
    class Modelo : public db::DatasetModel {
    public:
        using db::DatasetModel::DatasetModel;
        QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
            const QVariant v = db::DatasetModel::headerData(secao, o, papel);
            // Only the caption shown changes, not the field name, so lookups by field go on using
            // "quantidade".
            if (o == Qt::Horizontal && papel == Qt::DisplayRole && v.toString() == QLatin1String("quantidade"))
                return QStringLiteral("Quantidade");
            return v;
        }
    };
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is the model's parent and deletes it; the dataset is only borrowed and belongs to
    // the page.
    auto* m = new Modelo(ds, g);
    m->setReadOnly(true);
    g->setModel(m);
    // Carries the row chosen in the grid over to the dataset, from which the dependent query takes
    // its key.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, m,
                     [m](const QModelIndex& i) { m->setCurrentRow(i.row()); });
    // The names are copied because the lambda below runs later, when the caller's initializer list
    // no longer exists.
    const std::vector<QString> visiveis(campos.begin(), campos.end());
    auto colunas = [g, m, visiveis] {
        for (int c = 0; c < m->columnCount(); ++c) {
            // The base version is called on purpose: the override returns "Quantidade" for the
            // field "quantidade", which would not be found in the list, and the column would be
            // hidden.
            const QString campo = m->db::DatasetModel::headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            g->setColumnHidden(c, std::find(visiveis.begin(), visiveis.end(), campo) == visiveis.end());
        }
        g->resizeColumnsToContents();
    };
    // The datasets are still closed when the grid is built, so there are no columns to arrange
    // yet. Hiding is done at each model reset, when the fields are known.
    QObject::connect(m, &QAbstractItemModel::modelReset, g, colunas);
    return g;
}

void montaAba(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    // The handlers below keep references to this table, so the session must outlive the page.
    db::Dataset& t = *janela.Sessao.MainTable;
    auto* coluna = new QVBoxLayout(pagina);
    auto* grupo = new QGroupBox(QStringLiteral("Recebimento / Procedência"), pagina);
    coluna->addWidget(grupo, 2);
    auto* painel = new QWidget(grupo);
    painel->setObjectName("pnlOrdemRecebimento");
    auto* noGrupo = new QVBoxLayout(grupo);
    noGrupo->addWidget(painel);
    // The receipts, and the cattle of the current one.
    auto* Q_Recebimento = new db::Dataset(pagina);
    // Both datasets are children of the page, which keeps the plain pointers in the lambdas valid
    // while its widgets can still call them.
    auto* Q_GadoRecebido = new db::Dataset(pagina);
    Q_Recebimento->SetDatabaseName("Data_Base");
    Q_Recebimento->SQL().add(kSqlRecebimento);
    Q_GadoRecebido->SetDatabaseName("Data_Base");
    Q_GadoRecebido->SQL().add(kSqlGadoRecebido);
    noGrupo->addWidget(grade(grupo, "DBGrid16", Q_Recebimento,
                             {"Número", "Data", "Procedencia", "Código Transportadora", "Transportadora", "Placa",
                              "Conferente", "quantidade"}),
                       1);
    auto* gado = new QGroupBox(QStringLiteral("Gado Recebido"), pagina);
    (new QVBoxLayout(gado))
        ->addWidget(grade(gado, "DBGrid17", Q_GadoRecebido, {"Código", "Espécie do Gado", "Quantidade"}));
    coluna->addWidget(gado);
    // Reruns the cattle query for the current receipt. With no receipts the key is null, which
    // empties the lower grid instead of leaving the rows of an earlier one.
    auto abreGado = [Q_Recebimento, Q_GadoRecebido] {
        Q_GadoRecebido->Close();
        Q_GadoRecebido->ParamByName("ID_RECEBIMENTO_GADO")
            .SetValue(Q_Recebimento->IsEmpty() ? Value() : Q_Recebimento->FieldByName("Número").Value());
        Q_GadoRecebido->Open();
    };
    // Installed before the first open, so that the cattle follow from the first movement on. The
    // wrapper handles errors here, inside the dataset's own notification.
    Q_Recebimento->AfterScroll = [abreGado](db::Dataset&) { korva::frame::Protege(abreGado); };
    auto abreRecebimentos = [&t, Q_Recebimento, abreGado] {
        Q_Recebimento->Close();
        Q_Recebimento->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(t.FieldByName("Número Ordem Compra").Value());
        Q_Recebimento->Open();
        // Called outright, so that the lower grid is right after a new read even if opening the
        // receipts raises no scroll, as may be when there are none.
        abreGado();
    };
    abreRecebimentos();
    auto* linha = new QHBoxLayout(painel);
    linha->addWidget(new QLabel(QStringLiteral("Ordem de Recebimento"), painel));
    auto* numero = new DBEdit(painel);
    numero->setObjectName("DBEditOrdemRecebimento");
    numero->setBinding(new DatasetFieldBinding(t, QStringLiteral("ID_ORDEM_RECEBIMENTO")));
    numero->setMaximumWidth(90);
    auto* pesquisa = new QToolButton(painel);
    pesquisa->setObjectName("bPesquisaOrdemRecebimento");
    pesquisa->setText(QStringLiteral("..."));
    auto* procedencia = new DBEdit(painel);
    procedencia->setObjectName("DBTextOrdemRecebimento");
    procedencia->setBinding(new DatasetFieldBinding(t, QStringLiteral("PROCEDENCIA_ORDEM_RECEBIMENTO")));
    // This box only shows what saiNumero() writes to the record. It takes no typing and no focus,
    // so the tab key passes from the number to the buttons.
    procedencia->setReadOnly(true);
    procedencia->setFocusPolicy(Qt::NoFocus);
    auto* vincular = new QPushButton(painel);
    vincular->setObjectName("b_vincularOrdemRecebimento");
    for (QWidget* w : std::initializer_list<QWidget*>{numero, pesquisa, procedencia, vincular}) linha->addWidget(w);

    // One state shared by all the handlers: each lambda copies the pointer, not the object, and so
    // sees what the others changed.
    auto estado = std::make_shared<BotoesOrdemRecebimento>();
    db::Connection& c = t.Database();
    // Decides nothing itself; it only copies the state to the widgets, so it must be called after
    // every change of the state. The provenance box is left out of the enabling because it is
    // read-only anyway.
    auto mostra = [=] {
        painel->setVisible(estado->visivel);
        for (QWidget* w : std::initializer_list<QWidget*>{numero, pesquisa, vincular})
            w->setEnabled(estado->habilitado);
        vincular->setText(estado->legenda);
    };
    // A function and not a stored value, so each action uses the order number the record has at
    // that moment.
    auto ordem = [&t] { return t.FieldByName("Número Ordem Compra").Value(); };
    // Leaving the number: its provenance beside it.
    auto saiNumero = [&t, &c] {
        // A field can be written only while the record is being edited or inserted. The test
        // leaves a running insert alone and starts an edit only from another state.
        if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
        t.FieldByName("PROCEDENCIA_ORDEM_RECEBIMENTO")
            .SetValue(ProcedenciaOrdemRecebimento(c, t.FieldByName("ID_ORDEM_RECEBIMENTO").Value()));
    };
    // Visibility is settled once, when the page is built; the later refreshes change what the
    // state says about the button and its enabling.
    estado->visivel = UtilizaOrdemRecebimento(c);
    AtivaBotoesOrdemRecebimento(c, *estado, ordem(), false);
    mostra();
    // The search lists receiving orders no order holds; the choice runs the number's exit.
    QObject::connect(pesquisa, &QToolButton::clicked, painel, korva::frame::Protegido([=, &t] {
                         if (!korva::frame::F_PesquisaGlobal5) return;
                         const Value v = korva::frame::F_PesquisaGlobal5->Open(
                             QString::fromUtf8(SqlPesquisaOrdemRecebimento()), 1, 2, 3, korva::frame::pgWordSearch);
                         // Closing the search without a choice returns null and leaves the record
                         // untouched, not even in edit state.
                         if (v.isNull()) return;
                         if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
                         t.FieldByName("ID_ORDEM_RECEBIMENTO").SetValue(v);
                         // The number was set from code, which is no editing by the user, so the
                         // exit step is called by hand to fill in the provenance.
                         saiNumero();
                         numero->setFocus();
                     }));
    QObject::connect(numero, &DBEdit::editingFinished, painel, korva::frame::Protegido(saiNumero));
    QObject::connect(
        vincular, &QPushButton::clicked, painel, korva::frame::Protegido([=, &t, &c] {
            // Runs on every way out, the early return included, so the buttons and the receipts
            // match the data whether or not the link was made. The new read is wrapped because it
            // runs in a destructor.
            const auto fim = qScopeGuard([&] {
                mostra();
                korva::frame::Protege(abreRecebimentos);
            });
            // The caption tells whether this click links or undoes. It must be read before the
            // call below, which receives the state and may change the caption.
            const bool desfazer = estado->legenda == kDesfazerVinculo;
            if (!ClicaVincularOrdemRecebimento(c, *estado, ordem(), t.FieldByName("ID_ORDEM_RECEBIMENTO").Value())) {
                // When the action was not carried out, the focus goes back to the number for
                // correction, provided it can still be edited.
                if (estado->habilitado) numero->setFocus();
                return;
            }
            if (desfazer) {
                if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
                // After undoing a link the number is cleared, and saiNumero() then derives the
                // provenance anew from the null. After making a link the number stays as entered.
                t.FieldByName("ID_ORDEM_RECEBIMENTO").SetValue(Value());
                saiNumero();
            }
        }));
    // A lot released for invoicing (or its release undone) may open or close the
    // link: once every tab is built, the release button's clicks refresh it.
    QMetaObject::invokeMethod(
        painel,
        [=, &janela, &c] {
            auto* libera = janela.findChild<QAbstractButton*>(QStringLiteral("b_LiberaFaturamento"));
            // A window without this button simply gets no refresh from it.
            if (!libera) return;
            // Queued, so the refresh runs after the handlers called directly by the same click
            // have finished, and reads the state they left behind.
            QObject::connect(libera, &QAbstractButton::clicked, painel, korva::frame::Protegido([=, &c] {
                                 AtivaBotoesOrdemRecebimento(c, *estado, ordem(), false);
                                 mostra();
                             }),
                             Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace

void RegistraAbaRecebimento() {
    // The initialiser of a local static runs once, so calling this function again does not
    // register the tab twice.
    static const bool feito = [] {
        RegistraProvedorAba(QStringLiteral("TabSheet9"), montaAba);
        return true;
    }();
    (void)feito;
}

}  // namespace korva::purchase
