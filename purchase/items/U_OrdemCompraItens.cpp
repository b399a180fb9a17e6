/*
 * Builds the item editor over the shared items' dataset and, at each showing, applies the locks
 * that EstadoDoEditorItem works out from the order's row, the parameters and the dataset's state.
 * A code typed by hand and one chosen in a search both end in the same exit method, which
 * completes the record with the description and, for a species, the commission rate and negotiated
 * price. The checks before a post stay in ItensOrdem, which shares two things with this window:
 * the commission settings, reloaded at each showing, and the flag that the justification memo is
 * on screen.
 */
#include "purchase/items/U_OrdemCompraItens.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/shared/RotinasBanco.h"
#include "frame/widgets/DataControls.h"
#include "frame/widgets/DatasetFieldBinding.h"
#include "purchase/ComissaoOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/items/ItensOrdem.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::Protegido;
using namespace korva::widgets;

namespace {

// Returns the control so that creating, naming and binding it fit in one expression. Field names
// are read as UTF-8 because some carry accents, such as "Média de Peso"; object names are plain
// ASCII, so Latin-1 is enough.
template <class W>
W* liga(W* w, Dataset& t, const char* campo, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    w->setBinding(new DatasetFieldBinding(t, QString::fromUtf8(campo)));
    return w;
}

DBEdit* nome(QWidget* pai, Dataset& t, const char* campo, const char* objeto) {
    auto* e = liga(new DBEdit(pai), t, campo, objeto);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);  // names only show
    return e;
}

QToolButton* busca(QWidget* pai, const char* objeto, const QString& dica) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(objeto));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    return b;
}

QLabel* rotulo(QWidget* pai, const QString& texto, const char* objeto = nullptr) {
    auto* l = new QLabel(texto, pai);
    if (objeto) l->setObjectName(QString::fromLatin1(objeto));
    return l;
}

}  // namespace

// Keeps a reference to itens and binds the controls to its dataset, so itens must outlive the
// window; the destructor still writes to it.
TF_OrdemCompraItens::TF_OrdemCompraItens(ItensOrdem& itens, QWidget* parent) : TF_DetailGrid5(parent), itens_(itens) {
    setObjectName(QStringLiteral("F_OrdemCompraItens"));
    setWindowTitle(QStringLiteral("Itens da Compra de Gado"));
    resize(520, 256);
    Dataset& t = itens.Q_Item_Ordem_Compra_Gado;
    MainTable = &t;

    auto* area = areaCliente();
    auto* g = new QGridLayout(area);
    DBEdit5 = liga(new DBEdit(area), t, "CODIGO_RACA", "DBEdit5");
    b_raca = busca(area, "b_raca", QStringLiteral("Pesquisa Raça"));
    DBText1 = nome(area, t, "DESCRICAO_RACA", "DBText1");
    g->addWidget(rotulo(area, QStringLiteral("Raça")), 0, 0);
    g->addWidget(DBEdit5, 0, 1);
    g->addWidget(b_raca, 0, 2);
    g->addWidget(DBText1, 0, 3, 1, 3);
    DBEdit1 = liga(new DBEdit(area), t, "Código", "DBEdit1");
    SpeedButton12 = busca(area, "SpeedButton12", QStringLiteral("Pesquisa Espécie"));
    DBText2 = nome(area, t, "Espécie do Gado", "DBText2");
    g->addWidget(rotulo(area, QStringLiteral("Espécie")), 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(SpeedButton12, 1, 2);
    g->addWidget(DBText2, 1, 3, 1, 3);
    DBEdit2 = liga(new DBEdit(area), t, "Quantidade", "DBEdit2");
    DBEdit3 = liga(new DBEdit(area), t, "Média de Peso", "DBEdit3");
    // The "@" stands only until FormShow puts the company's purchase unit in its place.
    Label7 = rotulo(area, QStringLiteral("@"), "Label7");
    g->addWidget(rotulo(area, QStringLiteral("Quantidade")), 2, 0);
    g->addWidget(DBEdit2, 2, 1);
    g->addWidget(rotulo(area, QStringLiteral("Média de Peso")), 2, 3);
    g->addWidget(DBEdit3, 2, 4);
    g->addWidget(Label7, 2, 5);
    DBEditValorUnitario = liga(new DBEdit(area), t, "Valor Arroba", "DBEditValorUnitario");
    g->addWidget(rotulo(area, QStringLiteral("Valor Unitário")), 3, 0);
    g->addWidget(DBEditValorUnitario, 3, 1);
    lblComissao = rotulo(area, QStringLiteral("Comissáo (%)"), "lblComissao");
    DBEdit6 = liga(new DBEdit(area), t, "ALIQUOTA_COMISSAO", "DBEdit6");
    g->addWidget(lblComissao, 3, 3);
    g->addWidget(DBEdit6, 3, 4);
    rdgFormaPagamento =
        liga(new DBRadioGroup(QStringLiteral("Forma de Pagamento"), area), t, "FORMA_PAGAMENTO", "rdgFormaPagamento");
    // Captions and stored values pair up by position: "A vista" stores VI and "A prazo" stores PR,
    // so both lists must keep the same order.
    rdgFormaPagamento->setItems({QStringLiteral("A vista"), QStringLiteral("A prazo")});
    rdgFormaPagamento->setValues({QStringLiteral("VI"), QStringLiteral("PR")});
    // The two forms side by side.
    if (auto* l = qobject_cast<QBoxLayout*>(rdgFormaPagamento->layout())) l->setDirection(QBoxLayout::LeftToRight);
    g->addWidget(rdgFormaPagamento, 4, 0, 1, 6);
    lblJustificativa = rotulo(area, QStringLiteral("Justificativa"), "lblJustificativa");
    mmJustificativa = liga(new DBMemo(area), t, "JUSTIFICATIVA", "mmJustificativa");
    g->addWidget(lblJustificativa, 5, 0);
    g->addWidget(mmJustificativa, 6, 0, 1, 6);
    // The empty last row takes the spare height, which keeps the fields together at the top.
    g->setRowStretch(7, 1);
    FirstTabField = DBEdit5;

    korva::frame::DefineOnExit(DBEdit1, [this] { DBEdit1Exit(); });
    korva::frame::DefineOnExit(DBEdit5, [this] { DBEdit5Exit(); });
    connect(DBEdit2->link(), &FieldLink::entered, this, Protegido([this] { DBEdit2Enter(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, Protegido([this] { SpeedButton12Click(); }));
    connect(b_raca, &QToolButton::clicked, this, Protegido([this] { b_racaClick(); }));
    // B_NovoClick calls the base handler itself, so a connection from this button to the window
    // left in place from the base would run that handler twice.
    B_Novo->disconnect(this);
    connect(B_Novo, &QToolButton::clicked, this, Protegido([this] { B_NovoClick(); }));
    korva::frame::LigaF3(DBEdit1, SpeedButton12);
    korva::frame::LigaF3(DBEdit5, b_raca);
}

// The items object lives on after the editor. Left true, the flag would go on saying that a memo
// is on screen when there is none.
TF_OrdemCompraItens::~TF_OrdemCompraItens() { itens_.exigeJustificativa = false; }

// Works everything out again at each showing, because the order's status, the parameters and the
// dataset's state may differ from the last time.
void TF_OrdemCompraItens::FormShow() {
    TF_DetailGrid5::FormShow();
    Dataset& i = itens_.Q_Item_Ordem_Compra_Gado;
    const Dataset& o = *itens_.Sessao.MainTable;
    const ParametrosItens p = itens_.Parametros();
    Label7->setText(p.unidadeCompra);
    // Loaded before the context is filled, which takes a copy of it; DBEdit1Exit later uses the
    // same settings for the species' rate.
    itens_.comissao =
        ComissaoEspecie(i.Database(), QString::fromStdString(o.FieldByName("Código Assessor").AsString()));

    // The decision is made in one place from this snapshot, and the lines after it only apply the
    // result. While the record is merely browsed, editando and inserindo are both false.
    ContextoEditorItem c;
    c.editando = i.State() == DatasetState::Edit;
    c.inserindo = i.State() == DatasetState::Insert;
    c.situacao = o.FieldByName("Situação").Value().toQString();
    c.idModificaOc = o.FieldByName("ID_MODIFICA_OC").Value().toDouble();
    c.regraInclui = itens_.habilitaBotaoInclui();
    c.validarEspecieNegociadaOc = p.validarEspecieNegociadaOc;
    c.validarCotaOc = p.validarCotaOc;
    c.informarPrecoTabelaOc = p.informarPrecoTabelaOc;
    c.comissao = itens_.comissao;
    c.justificativa = QString::fromStdString(i.FieldByName("JUSTIFICATIVA").AsString());
    estado = EstadoDoEditorItem(c);

    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit5, b_raca, DBEdit1, SpeedButton12})
        w->setEnabled(estado.especieERaca);
    DBEdit3->setEnabled(estado.pesoMedio);
    DBEdit2->setEnabled(estado.quantidade);
    // A missing insert right keeps New off whatever the lock says.
    const bool novo = estado.novo && !NO_Insert;
    B_Novo->setEnabled(novo);
    Novo1->setEnabled(novo);
    lblComissao->setVisible(estado.comissaoVisivel);
    DBEdit6->setVisible(estado.comissaoVisivel);
    DBEdit6->setEnabled(estado.comissaoHabilitada);
    lblJustificativa->setVisible(estado.justificativa);
    mmJustificativa->setVisible(estado.justificativa);
    // Set from the same value as the memo's visibility, so the flag and what the user can fill in
    // agree.
    itens_.exigeJustificativa = estado.justificativa;
    setFixedHeight(estado.altura);
    DBEditValorUnitario->setEnabled(estado.valorUnitario);
}

// Call before writing a field from code. A record being inserted or edited is left as it is; a
// browsed one is put into edit.
void TF_OrdemCompraItens::emEdicao() {
    Dataset& i = itens_.Q_Item_Ordem_Compra_Gado;
    if (i.State() != DatasetState::Edit && i.State() != DatasetState::Insert) i.Edit();
}

// The chosen value is written to the field, not typed, and the edit has not been left, so its exit
// method is called by hand. The record must be in edit by then, because the exit methods return at
// once in any other state. Without a search dialog object the button only moves the focus.
void TF_OrdemCompraItens::pesquisa(korva::widgets::DBEdit* edit, const char* sql, const char* campo,
                                   void (TF_OrdemCompraItens::*saida)()) {
    edit->setFocus();
    if (!korva::frame::F_PesquisaGlobal5) return;
    const Value v = korva::frame::F_PesquisaGlobal5->Open(QString::fromUtf8(sql), 1, 2, 3, korva::frame::pgWordSearch);
    if (v.isNull()) return;  // cancelled: nothing changes
    emEdicao();
    itens_.Q_Item_Ordem_Compra_Gado.FieldByName(campo).SetValue(v);
    (this->*saida)();
}

void TF_OrdemCompraItens::SpeedButton12Click() {
    // The search offers active species only, but a code can also be typed, so DBEdit1Exit checks
    // for itself that the species is active.
    pesquisa(DBEdit1,
             " select id_especie_gado \"Código\", descricao \"Descrição\" from korva_pec.especie_gado where ativo = 1",
             "Código", &TF_OrdemCompraItens::DBEdit1Exit);
}

// Completes the record from the species code, in order: description, commission rate, negotiated
// price. Leaving the edit on a browsed record does nothing, so moving through the fields changes
// no data.
void TF_OrdemCompraItens::DBEdit1Exit() {
    Dataset& i = itens_.Q_Item_Ordem_Compra_Gado;
    if (i.State() != DatasetState::Edit && i.State() != DatasetState::Insert) return;
    const Value codigo = i.FieldByName("Código").Value();
    // An empty or zero code is not refused here, so the user can leave the edit; only the
    // description is cleared, while rate and price keep their values.
    if (codigo.isNull() || codigo.toDouble() == 0) {
        i.FieldByName("Espécie do Gado").Clear();
        return;
    }
    auto& c = i.Database();
    auto q = c.query("select descricao, ativo from korva_pec.especie_gado where id_especie_gado = :id_especie_gado",
                     {{"id_especie_gado", codigo}});
    QString descricao;
    int ativo = 0;
    // A code that is not found leaves ativo at 0 and a null ativo counts as 0, so both are refused
    // like an inactive species.
    if (q.next()) {
        descricao = q.value(0).toQString();
        ativo = q.value(1).isNull() ? 0 : static_cast<int>(q.value(1).toInt());
    }
    if (ativo == 0) {
        korva::ui::info(QStringLiteral("Atenção! Esta espécie ") + descricao +
                        QStringLiteral(" está inativado no sistema!"));
        // The refused code stays in its field for correction; the abort keeps the rate and price
        // below from being filled for it.
        i.FieldByName("Espécie do Gado").Clear();
        DBEdit1->setFocus();
        throw korva::Abort();
    }
    i.FieldByName("Espécie do Gado").SetValue(descricao);
    const int especie = static_cast<int>(codigo.toInt());
    // Fills the rate only while it is 0. An item already at 1.5 keeps 1.5 when its species
    // changes; one at 0 takes the rate of the new species.
    if (itens_.comissao.utiliza == 1 && i.FieldByName("ALIQUOTA_COMISSAO").Value().toDouble() == 0)
        i.FieldByName("ALIQUOTA_COMISSAO")
            .SetValue(aliquotaComissaoEspecie(c, itens_.comissao.idEspecieComissao, especie));
    // Both settings are needed: with validarCotaOc 2 and informarPrecoTabelaOc 1 the negotiated
    // price replaces whatever Valor Arroba held, at every exit; with 2 and 0 the typed price
    // stays. When the species has no negotiated row, the abort comes after description and rate
    // were already written.
    const ParametrosItens p = itens_.Parametros();
    if (p.validarCotaOc == 2 && p.informarPrecoTabelaOc == 1) {
        const auto n = itens_.NegociacaoEspecie(especie);
        if (!n) {
            korva::ui::warning(QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\""));
            throw korva::Abort();
        }
        i.FieldByName("Valor Arroba").SetValue(n->negociado);
    }
}

void TF_OrdemCompraItens::b_racaClick() {
    pesquisa(DBEdit5, " select codigo_raca \"Código\", descricao \"Descrição\" from korva_pec.raca", "CODIGO_RACA",
             &TF_OrdemCompraItens::DBEdit5Exit);
}

// Refreshes the breed's description from its code. Unlike the species exit it refuses nothing: the
// result of the lookup is written as it comes.
void TF_OrdemCompraItens::DBEdit5Exit() {
    Dataset& i = itens_.Q_Item_Ordem_Compra_Gado;
    if (i.State() != DatasetState::Edit && i.State() != DatasetState::Insert) return;
    i.FieldByName("DESCRICAO_RACA")
        .SetValue(korva::frame::BuscaValor("korva_pec.raca", "descricao", "codigo_raca", {},
                                           i.FieldByName("CODIGO_RACA").Value()));
}

// Read from the field as the edit is entered, before any typing, and overwritten at the next
// entry.
void TF_OrdemCompraItens::DBEdit2Enter() {
    quantidade_anterior = itens_.Q_Item_Ordem_Compra_Gado.FieldByName("Quantidade").Value().toDouble();
}

// A tool button does not take the focus when clicked, so the edit in use would not be left. Moving
// to the breed first lets that edit's exit method run on the record it belongs to, before the base
// handler takes over.
void TF_OrdemCompraItens::B_NovoClick() {
    if (DBEdit5->isEnabled() && DBEdit5->isVisible()) DBEdit5->setFocus();
    TF_DetailGrid5::B_NovoClick();
}

}  // namespace korva::purchase
