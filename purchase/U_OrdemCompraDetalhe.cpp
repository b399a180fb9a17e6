/*
 * Builds the window that edits one cattle purchase order and keeps it in step with the current row
 * of Sessao.MainTable. The constructor makes the header, status bar and pages, then hands named
 * pages to the providers registered for them, so registration has to come before the window is
 * built. FormShow reads the company's parameters and sets what is visible, and AtivaBotoes and
 * aplicaTrava then decide what is enabled. Code edits and search buttons share the look-ups of
 * Cabecalho, whether a code is typed or chosen. Status buttons save the row before running a
 * transition, and closing the window finishes pending work and re-reads the register on the same
 * order.
 */
#include "purchase/U_OrdemCompraDetalhe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbaRecebimento.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Botoes.h"
#include "purchase/ConsultasItemOrdemCompra.h"
#include "purchase/FechamentoDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/RegrasDetalhe.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/TransicoesOrdemCompra.h"
#include "purchase/U_OrdemCompraAlteraEscalaAbate.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"
#include "widgets/ExtendedEditors.h"
#include "widgets/RotinasControles.h"

namespace korva::purchase {

// Set by the constructor, so it points at the window built last. Being a QPointer it turns null by
// itself when that window is destroyed; test it before use.
QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

using korva::db::DatasetState;
using korva::db::Value;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;
using korva::widgets::Label;
using korva::widgets::Panel;

namespace {

// The map lives inside the function so that it is built on first use. A provider registered during
// static initialisation in another source file therefore finds it ready, whatever the order in
// which those files are initialised.
std::map<QString, ProvedorAba>& provedores() {
    static std::map<QString, ProvedorAba> p;
    return p;
}

// Reads one number and gives `padrao` when the result is null. The flag queries below already turn
// a null column into 0 with nvl, so for them the default covers a query that finds no row: a
// company without a parameter row counts as having the option off.
int inteiro(korva::db::Connection& db, const std::string& sql, const korva::db::Params& p, int padrao = 0) {
    const Value v = db.queryValue(sql, p);
    return v.isNull() ? padrao : static_cast<int>(v.toInt());
}

}  // namespace

// Keeps one provider per page name: a second registration replaces the first, and an empty
// function removes the entry. Providers are looked up only while a window is being built, so a
// change here reaches the next window and not one already open.
void RegistraProvedorAba(const QString& aba, ProvedorAba provedor) {
    if (provedor)
        provedores()[aba] = std::move(provedor);
    else
        provedores().erase(aba);
}

// The pointer leads into the map itself. Adding other pages does not move it, because std::map
// keeps its nodes in place, but removing this page's provider makes it dangle, so use it at once
// and do not store it.
const ProvedorAba* ProvedorDaAba(const QString& aba) {
    const auto it = provedores().find(aba);
    return it == provedores().end() ? nullptr : &it->second;
}

// The order of the steps matters. Widgets come first, then the exit look-ups and searches that
// need those widgets, and the providers last, when every page and header edit they may look for
// exists. Sessao.MainTable has to be set already, because each bound control takes a reference to
// it.
TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(SessaoOrdemCompra& sessao, QWidget* parent)
    : TF_DetailGrid5(parent), Sessao(sessao), Cabecalho(sessao) {
    setObjectName("F_OrdemCompraDetalhe");
    setWindowTitle(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    resize(1100, 720);
    F_OrdemCompraDetalhe = this;
    auto& t = *Sessao.MainTable;
    // Makes an edit bound to one field of the order's row. The object name is more than a label:
    // other methods and the page providers can find controls by it, so renaming one breaks those
    // searches without a compile error. Field names pass through fromUtf8 because many carry
    // accents.
    auto campo = [&](QWidget* pai, const char* nome, const char* field, bool soLeitura = false) {
        auto* e = new DBEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setBinding(new DatasetFieldBinding(t, QString::fromUtf8(field)));
        if (soLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);  // names and totals only show
        }
        return e;
    };

    auto* coluna = new QVBoxLayout(areaCliente());
    coluna->setContentsMargins(4, 4, 4, 4);

    // Header: parties and places.
    Panel25 = new Panel(areaCliente());
    Panel25->setObjectName("Panel25");
    auto* g = new QGridLayout(Panel25);
    int linha = 0;
    // Lays out one party as label, code, search button and name in a single grid row, then moves
    // the shared counter `linha` on. The rows that follow depend on that counter, so a new party
    // can be put in between without renumbering them.
    auto parte = [&](const QString& rotulo, DBEdit* codigo, QToolButton* busca, DBEdit* nome) {
        g->addWidget(new Label(rotulo, Panel25), linha, 0);
        codigo->setMaximumWidth(90);
        g->addWidget(codigo, linha, 1);
        g->addWidget(busca, linha, 2);
        g->addWidget(nome, linha, 3);
        ++linha;
    };
    DBEdit1 = campo(Panel25, "DBEdit1", "Código Assessor");
    SpeedButton12 = NovoBotao(Panel25, "SpeedButton12", "...", Qt::ToolButtonTextOnly);
    DBText3 = campo(Panel25, "DBText3", "Assessor Pecuário", true);
    parte(QStringLiteral("Assessor"), DBEdit1, SpeedButton12, DBText3);
    DBEdit2 = campo(Panel25, "DBEdit2", "Código Pecuarista");
    SpeedButton9 = NovoBotao(Panel25, "SpeedButton9", "...", Qt::ToolButtonTextOnly);
    DBText4 = campo(Panel25, "DBText4", "Pecuarista", true);
    parte(QStringLiteral("Pecuarista"), DBEdit2, SpeedButton9, DBText4);
    DBEdit3 = campo(Panel25, "DBEdit3", "ID_PROPRIEDADE_RURAL");
    SpeedButton10 = NovoBotao(Panel25, "SpeedButton10", "...", Qt::ToolButtonTextOnly);
    DBText5 = campo(Panel25, "DBText5", "Propriedade Rural", true);
    parte(QStringLiteral("Propriedade"), DBEdit3, SpeedButton10, DBText5);
    auto* lugar = new QHBoxLayout;
    for (const auto& [rotulo, nome, field] :
         {std::tuple{"Cidade", "DBText6", "Cidade"}, std::tuple{"UF", "DBText7", "UF"},
          std::tuple{"Asfalto", "DBText8", "Distância Asfalto"}, std::tuple{"Terra", "DBText9", "Distância Terra"},
          std::tuple{"Total", "DBText10", "Distância Total"}, std::tuple{"CAR", "DBText11", "NUMERO_CAR"}}) {
        lugar->addWidget(new Label(QString::fromUtf8(rotulo), Panel25));
        auto* e = campo(Panel25, nome, field, true);
        // The short figures keep to their size; the CAR number (over 40 characters) takes the rest.
        const bool car = qstrcmp(nome, "DBText11") == 0;
        // Widths by name: UF gets 40, Cidade 160, and the three distances 90 each.
        if (!car) e->setMaximumWidth(qstrcmp(nome, "DBText7") == 0 ? 40 : qstrcmp(nome, "DBText6") == 0 ? 160 : 90);
        lugar->addWidget(e, car ? 1 : 0);
    }
    // Three parties have used rows 0 to 2, so this line of figures takes row 3 across four columns
    // and leaves `linha` at 4. The Roteiro label then goes into row 4 without moving the counter,
    // because the route layout added further down shares that row and moves it on.
    g->addLayout(lugar, linha++, 0, 1, 4);
    // The property's route, read with the property (Q_PropriedadeRural).
    g->addWidget(new Label(QStringLiteral("Roteiro"), Panel25), linha, 0);
    // Despite its prefix this memo is not bound to the dataset. AbrePropriedadeRural fills it, so
    // whatever changes the property has to call that method, or the route of the previous property
    // stays on screen.
    cxDBRoteiro = new korva::widgets::Memo(Panel25);
    cxDBRoteiro->setObjectName("cxDBRoteiro");
    cxDBRoteiro->setReadOnly(true);
    cxDBRoteiro->setMaximumHeight(44);
    // Coordinates beside the route, so the CAR number keeps its width above.
    auto* rota = new QHBoxLayout;
    rota->addWidget(cxDBRoteiro, 1);
    for (const auto& [rotulo, nome, field] : {std::tuple{"Latitude", "DBTextLatitude", "LATITUDE"},
                                              std::tuple{"Longitude", "DBTextLongitude", "LONGITUDE"}}) {
        rota->addWidget(new Label(QString::fromUtf8(rotulo), Panel25), 0, Qt::AlignTop);
        auto* e = campo(Panel25, nome, field, true);
        e->setMaximumWidth(110);
        rota->addWidget(e, 0, Qt::AlignTop);
    }
    g->addLayout(rota, linha++, 1, 1, 3);
    // The buyer's controls have a panel of their own so that FormShow can hide the whole line at
    // once for a company that does not use a buyer. FormShow also looks at whether DBEdit7 is
    // visible when it chooses the first control to focus.
    Panel5 = new Panel(Panel25);
    Panel5->setObjectName("Panel5");
    auto* comprador = new QHBoxLayout(Panel5);
    comprador->setContentsMargins(0, 0, 0, 0);
    DBEdit7 = campo(Panel5, "DBEdit7", "Código Funcionário");
    SpeedButton14 = NovoBotao(Panel5, "SpeedButton14", "...", Qt::ToolButtonTextOnly);
    comprador->addWidget(new Label(QStringLiteral("Comprador"), Panel5));
    comprador->addWidget(DBEdit7);
    comprador->addWidget(SpeedButton14);
    comprador->addWidget(campo(Panel5, "DBText12", "Comprador Ordem Compra", true));
    g->addWidget(Panel5, linha++, 0, 1, 4);
    // Grouped in a panel for the same reason as the buyer, but this one can appear and vanish
    // while the window is open: it follows Cabecalho.painelResponsavelVisivel after a change of
    // slaughter type or rancher.
    PNL_ResponsavelAbate = new Panel(Panel25);
    PNL_ResponsavelAbate->setObjectName("PNL_ResponsavelAbate");
    auto* resp = new QHBoxLayout(PNL_ResponsavelAbate);
    resp->setContentsMargins(0, 0, 0, 0);
    DBEDT_ResponsavelAbate = campo(PNL_ResponsavelAbate, "DBEDT_ResponsavelAbate", "CODIGO_RESPONSAVEL_ABATE");
    BTN_ResponsavelAbate = NovoBotao(PNL_ResponsavelAbate, "BTN_ResponsavelAbate", "...", Qt::ToolButtonTextOnly);
    DBTXT_ResponsavelAbate = campo(PNL_ResponsavelAbate, "DBTXT_ResponsavelAbate", "RESPONSAVEL_ABATE", true);
    resp->addWidget(new Label(QStringLiteral("Responsável Abate"), PNL_ResponsavelAbate));
    resp->addWidget(DBEDT_ResponsavelAbate);
    resp->addWidget(BTN_ResponsavelAbate);
    resp->addWidget(DBTXT_ResponsavelAbate);
    g->addWidget(PNL_ResponsavelAbate, linha++, 0, 1, 4);
    auto* numero = new QHBoxLayout;
    for (const auto& [rotulo, nome, field] :
         {std::tuple{"Número", "DBText1", "Número Ordem Compra"}, std::tuple{"Data", "DBText2", "Data"},
          std::tuple{"Situação", "DBText13", "Descrição Situação"},
          std::tuple{"Negociação Futura", "DBText14", "DESCR_SIT_NEGOCIACAO_M_FUTURO"}}) {
        numero->addWidget(new Label(QString::fromUtf8(rotulo), Panel25));
        numero->addWidget(campo(Panel25, nome, field, true));
    }
    lblValidadeOc = new Label(QStringLiteral("Validade"), Panel25);
    lblValidadeOc->setObjectName("lblValidadeOc");
    DBTextValidade = campo(Panel25, "DBTextValidade", "DATA_VALIDADE", true);
    numero->addWidget(lblValidadeOc);
    numero->addWidget(DBTextValidade);
    g->addLayout(numero, linha++, 0, 1, 4);
    coluna->addWidget(Panel25);

    // Status tool bar.
    ToolBar2 = new korva::widgets::ToolBar(areaCliente());
    ToolBar2->setObjectName("ToolBar2");
    auto* barra = new QHBoxLayout(ToolBar2);
    barra->setContentsMargins(0, 0, 0, 0);
    SpeedButton25 = NovoBotao(ToolBar2, "SpeedButton25", QStringLiteral("&Fechar"), Qt::ToolButtonTextOnly);
    SpeedButton28 = NovoBotao(ToolBar2, "SpeedButton28", QStringLiteral("&Cancelar"), Qt::ToolButtonTextOnly);
    btnCalcularAcerto_OLD =
        NovoBotao(ToolBar2, "btnCalcularAcerto_OLD", QStringLiteral("C&alcular Acerto"), Qt::ToolButtonTextOnly);
    btnCalcularAcerto_OLD->hide();
    btnCalcularAcerto_OLD->setEnabled(false);
    SpeedButton38 = NovoBotao(ToolBar2, "SpeedButton38", QStringLiteral("A&provar"), Qt::ToolButtonTextOnly);
    btnModificar = NovoBotao(ToolBar2, "btnModificar", QStringLiteral("&Modificar"), Qt::ToolButtonTextOnly);
    // The status buttons start disabled and wait for AtivaBotoes, which knows the order's status
    // and the user's rights. Until FormShow has run, none of them can start a transition.
    for (auto* b : {SpeedButton25, SpeedButton28, btnCalcularAcerto_OLD, SpeedButton38, btnModificar}) {
        b->setEnabled(false);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    coluna->addWidget(ToolBar2);

    // Tabs: every subject's page exists; its provider fills it.
    PageControl2 = new QTabWidget(areaCliente());
    PageControl2->setObjectName("PageControl2");
    // Pages appear in the order of these calls, and the first argument decides which tab control
    // owns each page. The object name is the key that mostraAba, Aba and the providers use, so it
    // has to be unique across all the tab controls and not just within one.
    auto* negociacao = novaAba(PageControl2, "TabSheet2", QStringLiteral("Negociação"));
    auto* nv = new QVBoxLayout(negociacao);
    PageControl1 = new QTabWidget(negociacao);
    PageControl1->setObjectName("PageControl1");
    pageControlItens = new QTabWidget(negociacao);
    pageControlItens->setObjectName("pageControlItens");
    nv->addWidget(PageControl1);
    nv->addWidget(pageControlItens, 1);
    auto* geral = novaAba(PageControl1, "TabGeral", QStringLiteral("Geral"));
    novaAba(PageControl1, "TabPesoVivo", QStringLiteral("Peso Vivo"));
    novaAba(PageControl1, "tbPropriedadeRecebimento", QStringLiteral("Propriedade Recebimento"));
    // This page has the same title as TabPesoVivo, so only the object name tells them apart.
    // FormShow shows or hides each by its own flag.
    novaAba(PageControl1, "TabPesoVivoLote", QStringLiteral("Peso Vivo"));
    novaAba(pageControlItens, "TabSheetPrecosNegociados", QStringLiteral("Preços Negociados"));
    novaAba(pageControlItens, "tabItens", QStringLiteral("&Itens"));
    novaAba(pageControlItens, "tabFormaPagamento", QStringLiteral("Forma de Pagamento"));
    auto* transporte = novaAba(pageControlItens, "tabTransporte", QStringLiteral("Transporte"));
    novaAba(pageControlItens, "tabTabelaDesconto", QStringLiteral("&Tabela de Descontos"));
    novaAba(PageControl2, "TabSheet5", QStringLiteral("Adiantamentos"));
    novaAba(PageControl2, "TabSheet9", QStringLiteral("Recebimento"));
    auto* lotes = novaAba(PageControl2, "TabSheet12", QStringLiteral("Lotes Abate"));
    // The contract and settlement pages sit in a tab control inside the lots page. Hiding
    // TabSheet12 therefore takes both out of reach, whatever their own visibility says.
    pgContratos = new QTabWidget(lotes);
    pgContratos->setObjectName("pgContratos");
    (new QVBoxLayout(lotes))->addWidget(pgContratos);
    novaAba(pgContratos, "TabSheet1", QStringLiteral("Preço Contratual"));
    novaAba(pgContratos, "TabSheet4", QStringLiteral("Acerto"));
    novaAba(PageControl2, "tabContaBancaria", QStringLiteral("Contas Bancárias"));
    auto* api = novaAba(PageControl2, "tabApiIntegracao", QStringLiteral("API Integração"));
    auto* obs = novaAba(PageControl2, "TabSheet3", QStringLiteral("Observação"));
    novaAba(PageControl2, "tabMonitoramento", QStringLiteral("Monitoramento"));
    novaAba(PageControl2, "TbS_GuiaRecolhimentoICMS", QStringLiteral("Guia Recolhimento ICMS"));
    coluna->addWidget(PageControl2, 1);

    // Geral: dates, currency, slaughter and negotiation type, provenance.
    auto* gg = new QGridLayout(geral);
    gg->addWidget(new Label(QStringLiteral("Data Embarque"), geral), 0, 0);
    auto* embarque = new korva::widgets::CxDBDateEdit(geral);
    embarque->setObjectName("cxDBDateEdit1");
    embarque->setBinding(new DatasetFieldBinding(t, QStringLiteral("Data Embarque")));
    gg->addWidget(embarque, 0, 1);
    gg->addWidget(new Label(QStringLiteral("Data Abate"), geral), 0, 2);
    // Foca and aplicaTrava find this date by its object name, since no member keeps it.
    auto* abate = new korva::widgets::CxDBDateEdit(geral);
    abate->setObjectName("cxDBDateEdit2");
    abate->setBinding(new DatasetFieldBinding(t, QStringLiteral("Data Abate")));
    gg->addWidget(abate, 0, 3);
    gg->addWidget(new Label(QStringLiteral("Moeda"), geral), 1, 0);
    DBEdit4 = campo(geral, "DBEdit4", "Código Moeda");
    b_moeda = NovoBotao(geral, "b_moeda", "...", Qt::ToolButtonTextOnly);
    gg->addWidget(DBEdit4, 1, 1);
    gg->addWidget(b_moeda, 1, 2);
    gg->addWidget(campo(geral, "DBText15", "Descrição Moeda", true), 1, 3);
    auto* tipoAbate = new korva::widgets::CxDBRadioGroup(QString(), geral);
    tipoAbate->setObjectName("cxDBRadioGroup1");
    tipoAbate->setTitle(QStringLiteral("Tipo Abate"));
    // Items and values pair up by position: the first button stores P and the second T. Reordering
    // one list without the other would store the wrong type while the screen still looked right.
    tipoAbate->setItems({QStringLiteral("Próprio"), QStringLiteral("Terceiros")});
    tipoAbate->setValues({QStringLiteral("P"), QStringLiteral("T")});
    tipoAbate->setBinding(new DatasetFieldBinding(t, QStringLiteral("TIPO_ABATE")));
    gg->addWidget(tipoAbate, 2, 0, 1, 2);
    auto* tipoNegociacao = new korva::widgets::CxDBRadioGroup(QString(), geral);
    tipoNegociacao->setObjectName("cxDBRadioGroupNegociacao");
    tipoNegociacao->setTitle(QStringLiteral("Negociação"));
    tipoNegociacao->setItems({QStringLiteral("Morto"), QStringLiteral("Vivo")});
    // Morto stores 1 and Vivo 0, again by position. FormShow reads a null Peso Morto as 1, so an
    // order without a value opens with the pages of a dead-weight negotiation.
    tipoNegociacao->setValues({QStringLiteral("1"), QStringLiteral("0")});
    tipoNegociacao->setBinding(new DatasetFieldBinding(t, QStringLiteral("Peso Morto")));
    gg->addWidget(tipoNegociacao, 2, 2, 1, 2);
    gg->addWidget(new Label(QStringLiteral("Procedência"), geral), 3, 0);
    DBEdt_Procedencia = campo(geral, "DBEdt_Procedencia", "SIGLA");
    b_destino_abate = NovoBotao(geral, "b_destino_abate", "...", Qt::ToolButtonTextOnly);
    gg->addWidget(DBEdt_Procedencia, 3, 1);
    gg->addWidget(b_destino_abate, 3, 2);
    gg->addWidget(campo(geral, "DBText16", "DESCRICAO_DESTINO_ABATE", true), 3, 3);
    gg->addWidget(new Label(QStringLiteral("Quantidade Caminhão"), geral), 4, 0);
    gg->addWidget(campo(geral, "DBEditQuantidadeCaminhao", "Quantidade Caminhão"), 4, 1);
    // The order's flags (panel pnlchecks); ticked is 1, unticked 0.
    pnlchecks = new Panel(geral);
    pnlchecks->setObjectName("pnlchecks");
    auto* checks = new QHBoxLayout(pnlchecks);
    checks->setContentsMargins(4, 2, 4, 2);
    // Makes one flag of the order, adds it to the row of check boxes and returns it, so that the
    // caller can keep it in a member and FormShow can show or hide it by company parameter.
    auto marca = [&](const char* nome, const QString& texto, const char* field) {
        auto* c = new korva::widgets::DBCheckBox(texto, pnlchecks);
        c->setObjectName(QString::fromLatin1(nome));
        c->setValueChecked(1);
        c->setValueUnchecked(0);
        c->setBinding(new DatasetFieldBinding(t, QString::fromUtf8(field)));
        checks->addWidget(c);
        return c;
    };
    DBCheckBox2 = marca("DBCheckBox2", QStringLiteral("Pesar no Balanção"), "Pesar Balança");
    DBCheckBox1 = marca("DBCheckBox1", QStringLiteral("Compra/Transferência"), "COMPRA_TRANSFERENCIA");
    DBCheckBox5 = marca("DBCheckBox5", QStringLiteral("Participa Programa Bônus"), "PARTICIPA_PROGRAMA_BONUS");
    DBCheckDesconsideraDespesaAcessoria =
        marca("DBCheckDesconsideraDespesaAcessoria", QStringLiteral("Desconsiderar Despesa Acessória"),
              "DESCONSIDERA_DESPESA_ACESSORIA");
    DBCheckBoxEtiquetaCouro =
        marca("DBCheckBoxEtiquetaCouro", QStringLiteral("Imprimir Etiqueta Couro"), "IMPRIMIR_ETIQUETA_COURO");
    // Traced or not follows the provenance.
    DBCheckRastreado = marca("DBCheckRastreado", QStringLiteral("Rastreado"), "RASTREADO");
    DBCheckRastreado->setReadOnly(true);
    DBCheckRastreado->setFocusPolicy(Qt::NoFocus);
    checks->addStretch(1);
    gg->addWidget(pnlchecks, 5, 0, 1, 4);
    // The rule has to run before the panel is touched, because RegraResponsavelAbate is what
    // brings painelResponsavelVisivel up to date. Reading the flag first would show the panel as
    // it was for the previous slaughter type.
    connect(tipoAbate, &korva::widgets::RadioGroupBase::itemChosen, this, korva::frame::Protegido([this] {
                Cabecalho.RegraResponsavelAbate(DBEDT_ResponsavelAbate->isEnabled());
                PNL_ResponsavelAbate->setVisible(Cabecalho.painelResponsavelVisivel);
            }));

    // Transporte: the carrier.
    auto* tg = new QGridLayout(transporte);
    auto* frete = new korva::widgets::CxDBRadioGroup(QString(), transporte);
    frete->setObjectName("cxDBRadioGroupFrete");
    frete->setTitle(QStringLiteral("Frete a Cargo"));
    frete->setItems({QStringLiteral("Comprador"), QStringLiteral("Produtor")});
    frete->setValues({QStringLiteral("C"), QStringLiteral("P")});
    frete->setBinding(new DatasetFieldBinding(t, QStringLiteral("Tipo Frete")));
    tg->addWidget(frete, 0, 0, 1, 3);
    cxDBRadioGroupFrete = frete;
    connect(frete, &korva::widgets::RadioGroupBase::itemChosen, this,
            korva::frame::Protegido([this] { RegraFrete(); }));
    DBEdit6 = campo(transporte, "DBEdit6", "Código Transportadora");
    b_transportadora = NovoBotao(transporte, "b_transportadora", "...", Qt::ToolButtonTextOnly);
    tg->addWidget(DBEdit6, 1, 0);
    tg->addWidget(b_transportadora, 1, 1);
    tg->addWidget(campo(transporte, "DBText17", "Razão Social Transportadora", true), 1, 2);

    // Observação and the integration id.
    auto* ov = new QVBoxLayout(obs);
    for (const auto& [rotulo, nome, field] :
         {std::tuple{"Observação Recebimento", "DBMemo1", "Observação Recebimento"},
          std::tuple{"Observação", "DBMemo2", "Observação"},
          std::tuple{"Observação Transporte", "DBMemo3", "OBSERVACAO_TRANSPORTE"}}) {
        ov->addWidget(new Label(QString::fromUtf8(rotulo), obs));
        auto* m = new korva::widgets::DBMemo(obs);
        m->setObjectName(QString::fromLatin1(nome));
        m->setBinding(new DatasetFieldBinding(t, QString::fromUtf8(field)));
        ov->addWidget(m);
    }
    auto* av = new QHBoxLayout(api);
    av->addWidget(new Label(QStringLiteral("Ordem Compra Origem"), api));
    av->addWidget(campo(api, "edtIdOrdemCompraIntegracao", "ID_ORDEM_COMPRA_INTEGRACAO"));
    av->addStretch(1);

    // The header's look-ups when a code edit is left.
    saida(DBEdit1, [this] { Cabecalho.SaiAssessor(); });
    // Leaving the rancher can change whether a slaughter contact is needed, so the panel is set
    // again after the look-up. The rancher's search button below repeats the same pair of steps.
    saida(DBEdit2, [this] {
        Cabecalho.SaiPecuarista();
        PNL_ResponsavelAbate->setVisible(Cabecalho.painelResponsavelVisivel);
    });
    // SaiPropriedade gets the code the edit held when it was entered, stored by the `entered`
    // handler below, beside the new one already in the row. The text is kept again only after the
    // look-up has run, and the route is read last so that it belongs to the property finally
    // accepted.
    saida(DBEdit3, [this] {
        Cabecalho.SaiPropriedade(GuardaEntradaUF);
        GuardaSaidaUF = DBEdit3->text();
        AbrePropriedadeRural();
    });
    connect(DBEdit3->link(), &korva::widgets::FieldLink::entered, this, [this] { GuardaEntradaUF = DBEdit3->text(); });
    saida(DBEdit7, [this] { Cabecalho.SaiComprador(); });
    saida(DBEDT_ResponsavelAbate, [this] { Cabecalho.SaiResponsavelAbate(); });
    saida(DBEdt_Procedencia, [this] { Cabecalho.SaiProcedencia(); });
    saida(DBEdit6, [this] { Cabecalho.SaiTransportadora(); });
    saida(DBEdit4, [this] { Cabecalho.SaiMoeda(); });
    // Search buttons: the chosen code goes to the row and its look-up runs.
    busca(SpeedButton12, "Código Assessor",
          " Select /*PRG# 3362*/ distinct e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ  from "
          "korva_ven.v_entidade e, korva_ven.relacionamento_entidade r  where e.id_entidade = r.id_entidade and "
          "r.id_tipo_entidade = (select id_tipo_entidade from korva_ven.tipo_entidade where codigo_tipo_entidade = 6)",
          [this] { Cabecalho.SaiAssessor(); });
    busca(SpeedButton9, "Código Pecuarista",
          " Select /*PRG# 3362*/ distinct e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ  from "
          "korva_ven.v_entidade e, korva_ven.relacionamento_entidade r, korva_pec.pecuarista p  where e.id_entidade = "
          "r.id_entidade and p.id_entidade = e.id_entidade and r.id_tipo_entidade = (select id_tipo_entidade from "
          "korva_ven.tipo_entidade where codigo_tipo_entidade = 5)",
          [this] {
              Cabecalho.SaiPecuarista();
              PNL_ResponsavelAbate->setVisible(Cabecalho.painelResponsavelVisivel);
          });
    busca(b_transportadora, "Código Transportadora",
          " Select /*PRG# 3362*/ sequencial_transportadora \"Código\", razao_social \"Razão Social\"    from "
          "korva_ven.transportadora ",
          [this] { Cabecalho.SaiTransportadora(); });
    // A destination whose `ativo` is null counts as active, so only rows explicitly marked
    // otherwise drop out of the list.
    busca(b_destino_abate, "SIGLA",
          " Select /*PRG# 3362*/ sigla \"Sigla\", descricao \"Descrição\" from korva_pec.destino_abate where "
          "tipo_destino = 'P' and nvl(ativo, 1) = 1",
          [this] { Cabecalho.SaiProcedencia(); });
    busca(BTN_ResponsavelAbate, "CODIGO_RESPONSAVEL_ABATE",
          " Select /*PRG# 3362*/ distinct e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ  from "
          "korva_ven.entidade e where e.ativa = 1",
          [this] { Cabecalho.SaiResponsavelAbate(); });
    // Only the national currency and the two foreign ones named in config_korva can be chosen. A
    // foreign currency left null there matches no index, so the list simply gets shorter.
    busca(b_moeda, "Código Moeda",
          " Select /*PRG# 3362*/ i.codigo_indice \"Código\", i.descricao \"Descrição\" from korva_fin.indice i "
          "where i.codigo_indice in (select moeda_nacional from korva.config_korva union select moeda_estrangeira1 "
          "from korva.config_korva union select moeda_estrangeira2 from korva.config_korva) order by "
          "i.codigo_indice",
          [this] { Cabecalho.SaiMoeda(); });
    // The buyer does not go through `busca`, since its query filters by the typed word and returns
    // the code in another column. LigaBusca receives the edit and the button together, which is
    // why DBEdit7 is absent from the F3 list below.
    korva::frame::LigaBusca(
        DBEdit7, SpeedButton14,
        [] {
            korva::frame::Pesquisa p;
            p.dialogo = korva::frame::Pesquisa::Global;
            p.sql = QStringLiteral(
                "Select /*PRG #1754*/ f.nome \"Nome\", f.codigo_funcionario \"Código\" from korva_rh.funcionario "
                "f, korva_ven.v_entidade e\n where f.id_entidade = e.id_entidade and f.data_demissao is null and "
                "f.nome like :wordsearch ");
            // The query lists the name first and the code second, so the code is taken from column
            // 2. Swapping the selected columns means changing this number too.
            p.resultField = 2;
            p.wordSearch = true;
            return std::optional(p);
        },
        [this](const Value& v) {
            auto& t = *Sessao.MainTable;
            if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
            t.FieldByName("Código Funcionário").SetValue(v);
            Cabecalho.SaiComprador();
        });
    // F3 in each code edit clicks its search button while that button is enabled.
    for (const auto& [edit, botao] : {std::pair<QWidget*, QToolButton*>{DBEdit1, SpeedButton12},
                                      {DBEdit2, SpeedButton9},
                                      {DBEdit3, SpeedButton10},
                                      {DBEDT_ResponsavelAbate, BTN_ResponsavelAbate},
                                      {DBEdt_Procedencia, b_destino_abate},
                                      {DBEdit6, b_transportadora},
                                      {DBEdit4, b_moeda}})
        korva::frame::LigaF3(edit, botao);
    connect(SpeedButton10, &QToolButton::clicked, this, korva::frame::Protegido([this] {
                // The rancher's properties whose latest block is not in force.
                const QString id = Sessao.MainTable->FieldByName("ID_ENTIDADE_PROPRIETARIO").Value().toQString();
                // Cleared so that the look-up after the search gets an empty previous code rather
                // than the one left from the last time the edit was entered.
                GuardaEntradaUF.clear();
                // A property without any block history is listed, because nvl turns the missing
                // type into a blank, which differs from B. If several rows share the latest date,
                // the highest type decides, so B excludes the property only when no type that
                // sorts after it has the same date. The owner's id is converted to a number before
                // it joins the SQL; text that is not a number becomes 0.
                escolhe("ID_PROPRIEDADE_RURAL",
                        " Select /*PRG# 3362*/ p.id_propriedade_rural \"Propriedade Rural\", p.descricao "
                        "\"Descrição\", p.cep \"Cep\", p.endereco || ' ' || p.numero \"Endereço\", p.telefone "
                        "\"Telefone\" from korva_pec.propriedade_rural p where p.id_entidade = " +
                            QString::number(id.toLongLong()) +
                            " and nvl((select max(h.tipo) from korva_pec.historico_bloqueio_propriedade h where "
                            "h.id_propriedade_rural = p.id_propriedade_rural and h.data = (select max(h2.data) from "
                            "korva_pec.historico_bloqueio_propriedade h2 where h2.id_propriedade_rural = "
                            "p.id_propriedade_rural)), ' ') <> 'B'",
                        [this] {
                            Cabecalho.SaiPropriedade(GuardaEntradaUF);
                            AbrePropriedadeRural();
                        });
            }));
    // A new order starts with its negotiation open, once the base action saved and inserted.
    disconnect(B_Novo, &QToolButton::clicked, this, nullptr);
    // The disconnect above removes the links from this button to the window, so B_NovoClick runs
    // once, from here. With a base link still in place one click would run it twice. Libera has to
    // follow it, because it applies to the new order and not to the one just left.
    connect(B_Novo, &QToolButton::clicked, this, korva::frame::Protegido([this] {
                B_NovoClick();
                dadosNegociacao().Libera(*this, true);
                if (cxDBRadioGroupFrete->isEnabled()) RegraFrete();
            }));
    // Status buttons: the row is saved with its checks first, then the transition runs.
    connect(SpeedButton25, &QToolButton::clicked, this,
            korva::frame::Protegido([this] { acaoSituacao([this](TransicoesOrdemCompra& t) { t.AcaoFechar(); }); }));
    connect(SpeedButton28, &QToolButton::clicked, this,
            korva::frame::Protegido([this] { acaoSituacao([this](TransicoesOrdemCompra& t) { t.AcaoCancelar(); }); }));
    connect(SpeedButton38, &QToolButton::clicked, this,
            korva::frame::Protegido([this] { acaoSituacao([this](TransicoesOrdemCompra& t) { t.AcaoAprovar(); }); }));
    connect(btnModificar, &QToolButton::clicked, this, korva::frame::Protegido([this] {
                acaoSituacao([this](TransicoesOrdemCompra& t) {
                    // v_modifica is raised only when Modificar reports success, so a refused
                    // change leaves it as FormShow set it, false.
                    if (t.Modificar(windowTitle())) v_modifica = true;
                });
            }));
    FirstTabField = DBEdit1;
    // Connected after the pages were added, because QTabWidget already emits currentChanged when
    // its first page goes in. Connected earlier, PageControl2Change would run against a half-built
    // window.
    connect(PageControl2, &QTabWidget::currentChanged, this,
            korva::frame::Protegido([this](int) { PageControl2Change(); }));

    // Has to come before the loop, which looks up each page's provider once and does not return to
    // it.
    RegistraAbaRecebimento();
    // The pages are visited in the order of the container's keys and not in tab order, so a
    // provider should not count on another page having been filled before its own. A page without
    // a provider stays as it was built.
    for (auto it = abas_.cbegin(); it != abas_.cend(); ++it)
        if (const ProvedorAba* p = ProvedorDaAba(it.key())) (*p)(*this, it.value());
    // The header panel is not a tab and so is not in abas_, but a provider registered under the
    // name Panel25 can add to it in the same way.
    if (const ProvedorAba* p = ProvedorDaAba(Panel25->objectName())) (*p)(*this, Panel25);
}

// Cleared only if the session still points here. Another detail window may have put itself there
// in its FormShow, and wiping that pointer would cut the session off from the window in use.
TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe() {
    if (Sessao.detalhe == this) Sessao.detalhe = nullptr;
}

// The query and the look-up are copied into the connection, but `campo` is kept as a bare pointer.
// Pass a string literal, as the constructor does; a temporary buffer would be gone by the time the
// button is clicked.
void TF_OrdemCompraDetalhe::busca(QToolButton* botao, const char* campo, const QString& sql,
                                  std::function<void()> saida) {
    connect(botao, &QToolButton::clicked, this,
            korva::frame::Protegido([this, campo, sql, saida] { escolhe(campo, sql, saida); }));
}

// The shared path of the search buttons: ask, put the row into edit if needed, store the code, run
// the look-up. Without a search dialog nothing happens.
void TF_OrdemCompraDetalhe::escolhe(const char* campo, const QString& sql, const std::function<void()>& saida) {
    if (!korva::frame::F_PesquisaGlobal5) return;
    const Value v = korva::frame::F_PesquisaGlobal5->Open(sql, 1, 2, 3, korva::frame::pgWordSearch);
    if (v.isNull()) return;  // cancelled: nothing changes
    auto& t = *Sessao.MainTable;
    // A field can be written only while the row is being edited or inserted. An insert is left
    // alone, because calling Edit is meant for a row that already exists.
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    t.FieldByName(campo).SetValue(v);
    // Setting the field from code does not count as leaving the edit, so the look-up that fills in
    // the name and dependent fields has to be called here.
    saida();
}

// Runs a status change on a stored row. If the save fails, the exception leaves before `fim`
// exists: no transition runs, and the row stays open with what the user typed.
void TF_OrdemCompraDetalhe::acaoSituacao(const std::function<void(TransicoesOrdemCompra&)>& acao) {
    auto& t = *Sessao.MainTable;
    if (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert) {
        // Comes before Grava because an exit look-up can still change fields of the row; run
        // afterwards, its result would be missing from what the transition reads in the database.
        ExecutaOnExit();
        Grava();
    }
    // Its destructor brings the window up to date whether the transition worked, was refused or
    // threw. It reopens the row for editing only if it is at rest, sets the buttons for the new
    // status and then tells the listeners, who thus see the finished state. The work runs inside
    // Protege because an exception that escapes a destructor during unwinding ends the program.
    struct Fim {
        TF_OrdemCompraDetalhe* d;
        ~Fim() {
            korva::frame::Protege([this] {
                auto& t = *d->Sessao.MainTable;
                if (t.Active() && !t.IsEmpty() && t.State() == DatasetState::Browse) t.Edit();
                d->AtivaBotoes();
                emit d->SituacaoAlterada();
            });
        }
    } fim{this};
    // Declared after `fim`, so it is destroyed first, and the refresh happens when the transition
    // object is already gone.
    TransicoesOrdemCompra transicoes(Sessao, this);
    acao(transicoes);
}

void TF_OrdemCompraDetalhe::saida(QWidget* controle, std::function<void()> fn) {
    korva::frame::DefineOnExit(controle, std::move(fn));
}

// Adds a page and records it twice under its name: the widget in abas_, and its tab control with
// the title in titulos_. mostraAba and AbaVisivel need both entries, so a page added directly with
// addTab could be neither hidden nor filled by a provider.
QWidget* TF_OrdemCompraDetalhe::novaAba(QTabWidget* pai, const char* nome, const QString& titulo) {
    auto* w = new QWidget(pai);
    w->setObjectName(QString::fromLatin1(nome));
    pai->addTab(w, titulo);
    abas_.insert(w->objectName(), w);
    titulos_.insert(w->objectName(), {pai, titulo});
    return w;
}

// Hides only the tab. The page keeps its place and its controls, so findChild still finds them and
// their bindings stay alive. An unknown name is ignored.
void TF_OrdemCompraDetalhe::mostraAba(const QString& nome, bool visivel) {
    QWidget* w = abas_.value(nome);
    if (!w) return;
    auto* pai = titulos_.value(nome).first;
    pai->setTabVisible(pai->indexOf(w), visivel);
}

// Answers for the page's own tab only. TabSheet1, for instance, can be reported visible while
// TabSheet12, the page around it, is hidden. An unknown name gives false.
bool TF_OrdemCompraDetalhe::AbaVisivel(const QString& nome) const {
    QWidget* w = abas_.value(nome);
    if (!w) return false;
    auto* pai = titulos_.value(nome).first;
    return pai->isTabVisible(pai->indexOf(w));
}

// Moves the focus to the control of a field, for example after a check has refused its value. It
// does not change pages: a control on a page that is not in front is not visible, so the request
// is dropped. Bring the page forward first if the field lies on another one.
void TF_OrdemCompraDetalhe::Foca(CampoDetalhe campo) {
    QWidget* alvo = nullptr;
    switch (campo) {
        case CampoDetalhe::Assessor:
            alvo = DBEdit1;
            break;
        case CampoDetalhe::Pecuarista:
            alvo = DBEdit2;
            break;
        case CampoDetalhe::Propriedade:
            alvo = DBEdit3;
            break;
        case CampoDetalhe::Comprador:
            alvo = DBEdit7;
            break;
        case CampoDetalhe::ResponsavelAbate:
            alvo = DBEDT_ResponsavelAbate;
            break;
        case CampoDetalhe::Procedencia:
            alvo = DBEdt_Procedencia;
            break;
        case CampoDetalhe::DataAbate:
            alvo = findChild<QWidget*>("cxDBDateEdit2");
            break;
    }
    if (alvo && alvo->isEnabled() && alvo->isVisible()) alvo->setFocus();
}

// The one answer to whether items may be included, used by both AtivaBotoes and aplicaTrava so
// that the two cannot disagree. Without a current row the answer is no.
bool TF_OrdemCompraDetalhe::habilitaBotaoInclui() const {
    const auto& t = *Sessao.MainTable;
    if (!t.Active() || t.IsEmpty()) return false;
    return HabilitaBotaoIncluiNaBase(t.Database(), t.FieldByName("Situação").Value().toQString(),
                                     t.FieldByName("Empresa").Value());
}

// Later steps narrow what earlier ones allowed, so their order counts: refresh the status, read
// the parameters, set visibility, enable the buttons, then apply the restrictions from schedule,
// settlement and approval. Moving AtivaBotoes to the end would enable controls that a restriction
// had just closed.
void TF_OrdemCompraDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    auto& t = *Sessao.MainTable;
    auto& db = t.Database();
    Sessao.detalhe = this;
    v_modifica = false;
    Sessao.v_modifica = false;
    const Value ordem = t.FieldByName("Número Ordem Compra").Value();
    // The status may have moved since the list was read.
    if (t.State() == DatasetState::Edit) {
        // Lowers the flag at the end of the block even if the query or the save throws. Left
        // raised, it would keep telling the rest of the session that a status refresh is under
        // way.
        struct Limpa {
            bool& f;
            ~Limpa() { f = false; }
        } limpa{Sessao.v_atualizando_situacao};
        Sessao.v_atualizando_situacao = true;
        const Value s = db.queryValue(
            "SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", ordem}});
        // Example: the list was read with PE and the order has since become AP. The row takes AP,
        // is saved, and is opened for editing again so that the user can go on. If the query
        // returns null, the status in the row is kept.
        if (!s.isNull() && !(s == t.FieldByName("Situação").Value())) {
            t.FieldByName("Situação").SetValue(s);
            Grava();
            t.Edit();
        }
    }
    v_aliquota_funrural = 0;
    // The value on opening is the reference for closeEvent, which starts the approval of a change
    // only if the number is a different one by then.
    v_id_modifica_oc = t.FieldByName("ID_MODIFICA_OC").Value().toDouble();
    Sessao.v_id_modifica_oc = v_id_modifica_oc;
    vAssessorAnterior = static_cast<int>(t.FieldByName("Código Assessor").Value().toInt());
    forma_pagamento = true;

    // The parameters of the order's company decide tabs and controls.
    const korva::db::Params empresa{{"E", t.FieldByName("Empresa").Value()}};
    // Only column names written in this method are joined into the SQL; the company travels as a
    // parameter. `pec` below does the same against the general parameters table, so a column has
    // to be asked for through the right one of the two.
    auto compra = [&](const char* c) {
        return inteiro(db,
                       std::string("select nvl(") + c +
                           ", 0) from korva_pec.parametro_ordem_compra_gado where "
                           "codigo_empresa = :E",
                       empresa);
    };
    auto pec = [&](const char* c) {
        return inteiro(db, std::string("select nvl(") + c + ", 0) from korva_pec.parametros where codigo_empresa = :E",
                       empresa);
    };
    ParametrosAbertura p;
    p.visualizaNegociacaoPesoVivo = compra("VISUALIZA_NEGOCIACAO_PESO_VIVO");
    p.negociacaoPesoVivoLote = compra("negociacao_peso_vivo_lote");
    p.visualizaCompraTransferencia = compra("visualiza_compra_transferencia");
    p.controleDesconto = compra("CONTROLE_DESCONTO");
    p.contaBancariaFavorecido = compra("CONTA_BANCARIA_FAVORECIDO");
    p.aceiteNegociacaoFutura = compra("ACEITE_NEGOCIACAO_FUTURA");
    p.informarGuiaRecolhimento = compra("INFORMAR_GUIA_RECOLHIMENTO");
    p.informarPrecoTabelaOc = compra("informar_preco_tabela_oc");
    p.utilizaContratoMp = compra("UTILIZA_CONTRATO_MP");
    p.programaBonus = compra("PROGRAMA_BONUS");
    p.informarCompradorOc = compra("informar_comprador_oc");
    p.imprimeInss = pec("IMPRIME_INSS");
    p.imprimeDespesasAcessorias = pec("IMPRIME_DESPESAS_ACESSORIAS_OC");
    p.imprimirEtiquetaCouro = pec("imprimir_etiqueta_couro_p1");
    p.utilizaAliquotaDesconto = pec("UTILIZA_ALIQUOTA_DESCONTO");
    p.utilizaValidadeOc = static_cast<int>(t.FieldByName("UTILIZA_VALIDADE_OC").Value().toInt());
    // The company query may be closed or empty, and then the integration counts as off instead of
    // a field being read from no row.
    p.utilizaIntegApi = Sessao.Q_Empresa->Active() && !Sessao.Q_Empresa->IsEmpty()
                            ? static_cast<int>(Sessao.Q_Empresa->FieldByName("UTILIZA_INTEG_API_MORVELAN").AsInteger())
                            : 0;
    const Value permissao = db.queryValue(
        " select /*PRG# 3362*/ permissao_ordem_compra_gado from korva_rh.funcionario  where username like :username ",
        {{"username", korva::frame::UsuarioBanco()}});
    // With no value found, the default of ParametrosAbertura stays in place; it is not forced to 0
    // as the company parameters are.
    if (!permissao.isNull()) p.permissaoOrdemCompraGado = static_cast<int>(permissao.toInt());
    p.pesoMorto = t.FieldByName("Peso Morto").Value().isNull()
                      ? 1
                      : static_cast<int>(t.FieldByName("Peso Morto").Value().toInt());
    p.funrural = static_cast<int>(t.FieldByName("Funrural").Value().toInt());
    // The decision is made in one place from plain values, and the lines below only carry it out.
    // A new rule belongs in VisibilidadeDeAbertura, with its input added to `p` above, so that
    // Visibilidade keeps matching the screen.
    const VisibilidadeDetalhe v = VisibilidadeDeAbertura(p);
    mostraAba("TabPesoVivo", v.tabPesoVivo);
    mostraAba("TabPesoVivoLote", v.tabPesoVivoLote);
    mostraAba("TabSheet12", v.lotesAbate);
    mostraAba("tabTabelaDesconto", v.tabelaDesconto);
    mostraAba("tabContaBancaria", v.contasBancarias);
    mostraAba("tabApiIntegracao", v.apiIntegracao);
    mostraAba("TbS_GuiaRecolhimentoICMS", v.guiaRecolhimento);
    mostraAba("TabSheetPrecosNegociados", v.precosNegociados);
    mostraAba("TabSheet1", v.precoContratual);
    Panel5->setVisible(v.comprador);
    lblValidadeOc->setVisible(v.validade);
    DBTextValidade->setVisible(v.validade);
    DBCheckBox1->setVisible(v.compraTransferencia);
    DBCheckDesconsideraDespesaAcessoria->setVisible(v.despesaAcessoria);
    DBCheckBox5->setVisible(v.bonus);
    DBCheckBoxEtiquetaCouro->setVisible(v.etiquetaCouro);
    Visibilidade = v;
    if (cxDBRadioGroupFrete->isEnabled()) RegraFrete();
    Cabecalho.RegraResponsavelAbate(false);
    PNL_ResponsavelAbate->setVisible(Cabecalho.painelResponsavelVisivel);

    AtivaBotoes();
    if (Lotes) Lotes->ReabreLotes();
    // The status text the window shows.
    const QString s = t.FieldByName("Situação").Value().toQString();
    static const std::map<QString, const char*> textos{
        {"PE", "Pendente"}, {"FE", "Fechado"}, {"CA", "Cancelado"}, {"AC", "Calculado"}, {"AP", "Aprovado"}};
    // The text is written only while the row is open for editing or inserting. A code outside the
    // map leaves the description as it was read; AC, for example, becomes Calculado.
    if (const auto it = textos.find(s); it != textos.end() && t.State() != DatasetState::Browse)
        t.FieldByName("Descrição Situação").SetValue(it->second);
    // The lot-price package generates its rows while the window is open.
    db.execute("Begin\nKORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 1;\nEnd;");
    somenteLeitura_ = false;
    // With billing generated from the order, neither the slaughter schedule nor a closed
    // settlement restricts the window at this point. Without it, both are checked, but only for an
    // existing order: a row being inserted skips this branch.
    const bool geraFaturamento = korva::frame::ValorConfiguracao("gera_faturamento_ordem_compra").toInt() != 0;
    if (geraFaturamento) {
        AtivaBotoes();
    } else if (t.State() == DatasetState::Edit) {
        // Once the order is in the slaughter schedule, its rancher, property and slaughter contact
        // are fixed. Edits and search buttons are disabled together, because a search would
        // otherwise write the code into a disabled edit's field.
        if (Sessao.VerificaExisteEscalaAbate())
            for (QWidget* w : std::initializer_list<QWidget*>{DBEdit2, SpeedButton9, DBEdit3, SpeedButton10,
                                                              DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
                w->setEnabled(false);
        if (AcertoFechadoNoLoteAtual()) somenteLeitura();
    }
    // Open again for the order, unless a closed settlement left only the exit.
    cxDBRadioGroupFrete->setEnabled(!somenteLeitura_);
    // Applied after the controls were opened, so that the approval lock has the last word over
    // them. `true` tells the rule that the window is opening; the calls from AtivaBotoes pass
    // false.
    aplicaTrava(true);
    VerificaAcertoOrdemCompra(ordem.toDouble());
    AbrePropriedadeRural();
    // The slaughter type stays once a carcass of the order was weighed.
    findChild<QWidget*>("cxDBRadioGroup1")
        ->setEnabled(findChild<QWidget*>("cxDBRadioGroup1")->isEnabled() && !Sessao.VerificaExisteAbate());
    PageControl2->setCurrentWidget(Aba("TabSheet2"));
    PageControl1->setCurrentWidget(Aba("TabGeral"));
    // The buyer comes first when the company uses one, and otherwise the adviser. If neither can
    // take the focus, it stays where it is.
    if (DBEdit7->isVisible() && DBEdit7->isEnabled())
        DBEdit7->setFocus();
    else if (DBEdit1->isEnabled())
        DBEdit1->setFocus();
}

// Freight paid by the producer (P) leaves no carrier to choose: the edit turns read-only and the
// search button goes off, which also stops F3, since that key works only through an enabled
// button. The stored carrier is cleared only in a row being edited or inserted, so merely viewing
// an order changes no data.
void TF_OrdemCompraDetalhe::RegraFrete() {
    auto& t = *Sessao.MainTable;
    const bool produtor = t.FieldByName("Tipo Frete").Value().toQString() == QLatin1String("P");
    DBEdit6->setReadOnly(produtor);
    DBEdit6->setProperty("cor", produtor ? QStringLiteral("clBtnFace") : QStringLiteral("clWindow"));
    b_transportadora->setEnabled(!produtor);
    if (produtor && (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert)) {
        t.FieldByName("Código Transportadora").Clear();
        t.FieldByName("Razão Social Transportadora").Clear();
    }
}

void TF_OrdemCompraDetalhe::AbrePropriedadeRural() {
    auto& t = *Sessao.MainTable;
    if (!t.Active() || t.IsEmpty()) return;
    const Value roteiro = t.Database().queryValue(
        "select /*PRG# 3362*/ roteiro from korva_pec.propriedade_rural where "
        "id_propriedade_rural = :ID_PROPRIEDADE_RURAL",
        {{"ID_PROPRIEDADE_RURAL", t.FieldByName("ID_PROPRIEDADE_RURAL").Value()}});
    // A null route empties the memo, so the text of the previous property does not remain beside
    // the new one.
    cxDBRoteiro->setPlainText(roteiro.isNull() ? QString() : roteiro.toQString());
}

// A settlement that exists and is not cancelled is enough to fix the accessory expense flag, even
// if it is still open. The box is set in both directions, so it becomes available again once the
// settlement has been cancelled.
void TF_OrdemCompraDetalhe::VerificaAcertoOrdemCompra(double idOrdem) {
    const bool temAcerto = !Sessao.MainTable->Database()
                                .queryValue(
                                    " select 1 "
                                    "   from korva_pec.acerto a "
                                    " where a.id_ordem_compra_gado = :id_ordem_compra_gado "
                                    "   and a.cancelado = 0 ",
                                    {{"id_ordem_compra_gado", idOrdem}})
                                .isNull();
    DBCheckDesconsideraDespesaAcessoria->setEnabled(!temAcerto);
}

// Lots without a sequence count as 0 and so come first; among equal sequences the lowest id wins.
// With lot 12 at sequence 2, lot 15 at 1 and lot 18 without one, lot 18 is checked. An order
// without lots gives false.
bool TF_OrdemCompraDetalhe::AcertoFechadoNoLoteAtual() const {
    auto& t = *Sessao.MainTable;
    // Q_Consulta_Acerto on the lot the lots tab opens on: the order's first by sequence.
    return !t.Database()
                .queryValue(
                    "select /*PRG# 3362*/ 1 from korva_pec.acerto a join korva_pec.acerto_lote al on al.id_acerto = "
                    "a.id_acerto where al.id_lote_abate = (select min(l.id_lote_abate) from korva_pec.lote_abate l "
                    "where l.id_ordem_compra_gado = :ID and nvl(l.sequencia, 0) = (select min(nvl(l2.sequencia, 0)) "
                    "from korva_pec.lote_abate l2 where l2.id_ordem_compra_gado = :ID)) and a.encerrado = 1 and "
                    "a.cancelado = 0",
                    {{"ID", t.FieldByName("Número Ordem Compra").Value()}})
                .isNull();
}

// Everything is switched off first and the exit button then switched on again, so this order has
// to be kept or the user could not leave by it. Actions are not widgets and need a loop of their
// own, which spares Sair1. The flag also keeps FormShow from reopening the freight choice
// afterwards.
void TF_OrdemCompraDetalhe::somenteLeitura() {
    somenteLeitura_ = true;
    korva::widgets::HabilitaControles(this, false);
    B_Sair->setEnabled(true);
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() != QLatin1String("Sair1")) a->setEnabled(false);
    if (auto* g = findChild<QAbstractItemView*>("grd_FormaPagamento"))
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Going to the lots page stores the row and reopens it, so that what is read from the database
// there matches what was typed. This is skipped for an order still being inserted and for one with
// a settlement that is not cancelled.
void TF_OrdemCompraDetalhe::PageControl2Change() {
    auto& t = *Sessao.MainTable;
    if (PageControl2->currentWidget() == Aba("TabSheet12") && t.State() == DatasetState::Edit &&
        t.Database()
            .queryValue("select 1 from korva_pec.acerto where id_ordem_compra_gado = :ID and cancelado = 0",
                        {{"ID", t.FieldByName("Número Ordem Compra").Value()}})
            .isNull()) {
        Grava();
        t.Edit();
    }
    // Checked again at each change of page, because a carcass may be weighed while the window is
    // open. It only ever closes the slaughter type and does not open it again.
    if (auto* tipo = findChild<QWidget*>("cxDBRadioGroup1"); tipo && Sessao.VerificaExisteAbate())
        tipo->setEnabled(false);
}

bool TF_OrdemCompraDetalhe::eventFilter(QObject* o, QEvent* e) {
    // FormKeyPress: while the payment grid has the focus its keys stay with it
    // (Enter ends a cell there instead of moving to the next control).
    if (e->type() == QEvent::KeyPress)
        if (auto* g = findChild<QWidget*>("grd_FormaPagamento")) {
            // The cell editor is a child of the grid, so while a cell is being typed in the focus
            // is on the child and not on the grid; the ancestor test covers that case. Returning
            // false lets the key go on to its control without passing through the base form's
            // handling.
            QWidget* foco = QApplication::focusWidget();
            if (foco && (foco == g || g->isAncestorOf(foco))) return false;
        }
    return TF_DetailGrid5::eventFilter(o, e);
}

// Gathers the user's rights and the order's status, lets PlanoBotoesDetalhe decide, and applies
// the result. Parts of the plan left without a value do not touch their controls, and a status
// without any plan leaves all of them as they were. The approval lock still runs in that case.
void TF_OrdemCompraDetalhe::AtivaBotoes() {
    auto& t = *Sessao.MainTable;
    auto& db = t.Database();
    DireitosDetalhe d;
    d.aprovar = Sessao.TemPermissaoAprovacao(t.FieldByName("Empresa").Value().toDouble());
    const korva::db::Params u{{"U", korva::frame::UsuarioBanco()}};
    d.cancelar =
        inteiro(db, "select nvl(cancelar_ordem_compra_gado, 0) from korva_rh.funcionario where username like :U", u) ==
        1;
    d.desconto =
        inteiro(db, "select nvl(altera_tab_desconto_gado, 0) from korva_rh.funcionario where username like :U", u) == 1;
    d.inclui = habilitaBotaoInclui();
    // A null number is passed on as no value and not as 0, so the plan can tell an order without a
    // change from one whose number is 0.
    const Value idModifica = t.FieldByName("ID_MODIFICA_OC").Value();
    const auto plano = PlanoBotoesDetalhe(t.FieldByName("Situação").Value().toQString(),
                                          idModifica.isNull() ? std::nullopt : std::optional(idModifica.toDouble()), d);
    if (plano) {
        const std::pair<QToolButton*, const EstadoBotao*> botoes[] = {
            {SpeedButton25, &plano->fechar}, {SpeedButton28, &plano->cancelar}, {SpeedButton38, &plano->aprovar}};
        for (const auto& [b, e] : botoes) {
            b->setEnabled(e->habilitado);
            b->setToolTip(e->dica);
            b->setProperty("glifo", e->glifo);
        }
        if (plano->modificar) btnModificar->setEnabled(*plano->modificar);
        // The items tab's buttons and the futures check box, when their provider made them.
        for (const auto& [nome, estado] :
             {std::pair{"SpeedButton6", plano->incluirItem}, std::pair{"SpeedButton11", plano->botoesItens},
              std::pair{"SpeedButton13", plano->botoesItens},
              std::pair{"ckbNegociacaoMercadoFuturo", std::optional(plano->mercadoFuturo)}})
            if (auto* b = findChild<QAbstractButton*>(nome); b && estado) b->setEnabled(*estado);
        if (plano->alteraPreco) {
            if (auto* b = findChild<QWidget*>("cxButtonAlteraPrecoNegociado")) b->setEnabled(*plano->alteraPreco);
            ValorNegociadoEditavel(*plano->alteraPreco);
        }
        if (plano->formaPagamento) pagamentoEditavel(*plano->formaPagamento, *plano->formaPagamento);
    }
    // Comes last, since the lock takes back permissions that the plan may just have given.
    aplicaTrava(false);
}

// Lays the approval rules over the current state of the controls. It depends on the order's
// status, two switches of its company and whether a settlement is closed, and TravaDeAprovacao
// turns these into flags for each group of controls.
void TF_OrdemCompraDetalhe::aplicaTrava(bool naAbertura) {
    auto& t = *Sessao.MainTable;
    auto& db = t.Database();
    const korva::db::Params e{{"E", t.FieldByName("Empresa").Value()}};
    const bool aprovacao =
        inteiro(db, "select nvl(aprovacao_ordem_compra, 0) from korva_pec.parametros where codigo_empresa = :E", e) ==
        1;
    const bool bloq =
        inteiro(db, "select nvl(bloq_negociacao_oc_aprovada, 0) from korva_pec.parametros where codigo_empresa = :E",
                e) == 1;
    // Looks at every lot of the order, unlike AcertoFechadoNoLoteAtual, which checks the first
    // one. With three lots and a closed settlement on the second alone, the count is 1 and this is
    // true, while the other method returns false.
    const bool acertoFechado =
        inteiro(db,
                "select count(*) from korva_pec.lote_abate l join korva_pec.acerto_lote al on al.id_lote_abate = "
                "l.id_lote_abate join korva_pec.acerto a on a.id_acerto = al.id_acerto where l.id_ordem_compra_gado = "
                ":ID and a.encerrado = 1 and a.cancelado = 0",
                {{"ID", t.FieldByName("Número Ordem Compra").Value()}}) > 0;
    const TravaAprovacao trava =
        TravaDeAprovacao(t.FieldByName("Situação").Value().toQString(), aprovacao, bloq, acertoFechado, naAbertura);
    // When the rule does not apply, nothing is changed, so this method does not by itself undo a
    // lock set earlier.
    if (!trava.aplica) return;
    pagamentoEditavel(trava.botoesPagamento, trava.gradePagamento);
    // Where the include rule lets an approved or received order take items, its
    // items stay open to change and delete as well (the item editor asks for the release).
    const bool inclui = habilitaBotaoInclui();
    for (const char* nome : {"SpeedButton6", "SpeedButton11", "SpeedButton13"})
        if (auto* w = findChild<QWidget*>(nome)) w->setEnabled(inclui);
    // The negotiated price closes whenever the lock applies, even if the button plan has just
    // opened it. The button and the grid are handled together, because either one alone would
    // still let the price be changed.
    if (auto* w = findChild<QWidget*>("cxButtonAlteraPrecoNegociado")) w->setEnabled(false);
    ValorNegociadoEditavel(false);
    // These controls are made by the constructor and so are used without a null test. Those made
    // by page providers are looked up with a test above, since a page may have no provider.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3, SpeedButton12, SpeedButton9,
                                                      SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate,
                                                      b_transportadora, findChild<QWidget*>("cxDBRadioGroupFrete")})
        w->setEnabled(trava.cabecalho);
    DBEdit6->setReadOnly(!trava.cabecalho);
    for (const char* nome : {"cxDBDateEdit1", "cxDBDateEdit2"})
        if (auto* w = findChild<QWidget*>(nome)) w->setEnabled(trava.datas);
    for (QWidget* w : std::initializer_list<QWidget*>{findChild<QWidget*>("cxDBRadioGroup1"),
                                                      findChild<QWidget*>("cxDBRadioGroupNegociacao"), DBEdit4, b_moeda,
                                                      DBCheckBox2})
        w->setEnabled(trava.negociacao);
}

// Switches editing in the cells and leaves the grid itself enabled, so that prices can still be
// scrolled and read. The grid belongs to a page provider; without it the call does nothing.
void TF_OrdemCompraDetalhe::ValorNegociadoEditavel(bool editavel) {
    if (auto* g = findChild<QAbstractItemView*>("cxGridDBTableView1"))
        g->setEditTriggers(editavel ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Buttons and cells have separate flags because the approval lock may treat them differently.
// AtivaBotoes passes the same value for both.
void TF_OrdemCompraDetalhe::pagamentoEditavel(bool botoes, bool grade) {
    for (const char* nome : {"SpeedButton15", "SpeedButton16"})
        if (auto* b = findChild<QWidget*>(nome)) b->setEnabled(botoes);
    if (auto* g = findChild<QAbstractItemView*>("grd_FormaPagamento"))
        g->setEditTriggers(grade ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Moving the focus to the first edit makes the control in use lose it, so its exit look-up can
// complete the row before the base class deals with closing.
void TF_OrdemCompraDetalhe::closeEvent(QCloseEvent* e) {
    auto& t = *Sessao.MainTable;
    if (DBEdit1->isEnabled() && (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert) &&
        DBEdit1->isVisible())
        DBEdit1->setFocus();
    TF_DetailGrid5::closeEvent(e);
    // A refused close leaves the window in use, so nothing is finished yet. fechando_ keeps a
    // second close event from repeating the questions and the database work below.
    if (!e->isAccepted() || fechando_) return;
    fechando_ = true;
    korva::frame::Protege([&] {
        auto& db = t.Database();
        // Takes back what FormShow switched on. Package variables last as long as the database
        // session, so the setting would otherwise outlive the window. It stands before the test
        // for an empty table so that it is reset in that case too.
        db.execute("Begin\nKORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 0;\nEnd;");
        if (!t.Active() || t.IsEmpty()) return;
        const Value ordem = t.FieldByName("Número Ordem Compra").Value();
        // The user is asked only if some lot really differs; answering no leaves the stored
        // weights as they are.
        if (!LotesComPesoDivergente(db, ordem).empty() &&
            korva::ui::confirm(QStringLiteral(
                "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?")))
            AtualizaPesosDivergentes(db, ordem);
        const double modifica = t.FieldByName("ID_MODIFICA_OC").Value().toDouble();
        // Runs only for a change made while the window was open. Opened with 41 and closed with 42
        // it runs; opened and closed with 41 it does not, and neither does 0. The block commits on
        // its own, so anything pending in the same database session is committed with it.
        if (modifica > 0 && modifica != v_id_modifica_oc) {
            db.execute(
                "Begin\n   korva_pec.pkg_ordem_compra_gado.gera_aprov_modificacao_oc(:id_ordem_compra_gado); "
                "commit;\nEnd;",
                {{"id_ordem_compra_gado", ordem}});
            v_id_modifica_oc = modifica;
        }
        // The register shows what was stored, on the same order: found by its key,
        // since a new order is read back in the list's order, not where it was typed.
        const auto marca = t.GetBookmark();
        // Closing and opening runs the register's query again, which is why the order's key and
        // the bookmark are both taken beforehand.
        t.Close();
        t.Open();
        // The bookmark is tried only if the key is not found, for instance because the order no
        // longer fits the register's filter, and only if it is still valid. Failing both, the
        // register stays where opening it left it.
        if (!t.Locate("Número Ordem Compra", {ordem}) && t.BookmarkValid(marca)) t.GotoBookmark(marca);
    });
}

}  // namespace korva::purchase
