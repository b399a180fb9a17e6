/*
 * Shows the purchase orders of one production line on a calendar and starts the actions on the
 * selected order. MainTable is shared by the session, which loads it, and by the period source,
 * which turns its rows into calendar items; scrolling the table updates the buttons. A search sets
 * the period first, lets the session load that range and then refreshes the calendar. Status
 * changes go through TransicoesOrdemCompra, and the follow-up refresh sits in local guard objects
 * whose destructors run even when an action throws.
 */
#include "purchase/U_OrdemCompra.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "planner/DatasetPeriodSource.h"
#include "planner/Planner.h"
#include "purchase/Botoes.h"
#include "purchase/Ganchos.h"
#include "purchase/RegrasOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/TransicoesOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/U_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase/U_OrdemCompraPesquisa.h"
#include "purchase/U_OrdemCompraRelatorio.h"
#include "purchase/U_OrdemCompraReprogramar.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

// Does not own the window: the pointer turns null by itself when the window is deleted.
QPointer<TF_OrdemCompra> F_OrdemCompra;

using korva::frame::Protegido;

namespace {

// A hidden label used as a store for a 16 x 16 icon. Its object name is the key by which
// AtivaBotoes finds it.
QLabel* imagem(QWidget* pai, const char* nome, QStyle::StandardPixmap px) {
    auto* l = new korva::widgets::Label(QString(), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setPixmap(pai->style()->standardIcon(px).pixmap(16, 16));
    l->hide();
    return l;
}

}  // namespace

TF_OrdemCompra::TF_OrdemCompra(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName("F_OrdemCompra");
    resize(1180, 720);
    Sessao = new SessaoOrdemCompra(MainTable, this);
    Sessao->setObjectName("Sessao");
    // From here on sessaoAtual() returns this window's session, until the destructor withdraws it
    // or another session takes its place.
    DefineSessaoAtual(Sessao);

    auto* area = areaCliente();
    auto* coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    Panel3 = new korva::widgets::Panel(area);
    Panel3->setObjectName("Panel3");
    auto* topo = new QHBoxLayout(Panel3);
    topo->setContentsMargins(8, 6, 8, 6);
    auto* rotuloLinha = new korva::widgets::Label(QStringLiteral("Linha Produção"), Panel3);
    DBLookupComboBox1 = new korva::widgets::ComboBoxBase(Panel3);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMinimumWidth(280);
    auto* rotuloData = new korva::widgets::Label(QStringLiteral("Data Base"), Panel3);
    cxDatePeriodo = new korva::widgets::CxDateEdit(Panel3);
    cxDatePeriodo->setObjectName("cxDatePeriodo");
    cxDatePeriodo->setMaximumWidth(110);
    topo->addWidget(rotuloLinha);
    topo->addWidget(DBLookupComboBox1);
    topo->addSpacing(16);
    topo->addWidget(rotuloData);
    topo->addWidget(cxDatePeriodo);
    topo->addStretch(1);
    coluna->addWidget(Panel3);

    Panel1 = new korva::widgets::Panel(area);
    Panel1->setObjectName("Panel1");
    auto* meio = new QVBoxLayout(Panel1);
    meio->setContentsMargins(0, 0, 0, 0);
    DBPlanner2 = new korva::planner::Planner(Panel1);
    DBPlanner2->setObjectName("DBPlanner2");
    meio->addWidget(DBPlanner2);
    coluna->addWidget(Panel1, 1);

    DBPeriodSource1 = new korva::planner::DatasetPeriodSource(MainTable, DBPlanner2, this);
    DBPeriodSource1->setObjectName("DBPeriodSource1");
    DBPeriodSource1->KeyField = "Número Ordem Compra";
    DBPeriodSource1->StartTimeField = "Data Abate";
    DBPeriodSource1->ResourceField = "CAMPO_RESOURCE";
    DBPeriodSource1->NotesField = "NUMERO_DESCRICAO_OC";
    // Runs for a given row, which need not be the current one, so values are read by row index. A
    // field that the table lacks gives an empty text instead of an error.
    DBPeriodSource1->FieldsToItem = [this](int row, korva::planner::PlannerItem& it) {
        auto valor = [&](const char* campo) {
            const auto* f = MainTable->FindField(campo);
            return f ? MainTable->valueAt(row, f->Index()).toQString() : QString();
        };
        it.color = CorSituacao(valor("Situação"));
        // The query is tested for being open and filled before its field is read, because FormShow
        // runs the first search before it calls AbreParametros.
        const bool usaPrevisao =
            Sessao->Q_Parametro_Compra->Active() && !Sessao->Q_Parametro_Compra->IsEmpty() &&
            Sessao->Q_Parametro_Compra->FieldByName("UTILIZA_FECHAMENTO_PREVISAO").AsInteger() == 1;
        // Only with the parameter on does a closed forecast ("F") get the button colour as
        // background; the status colour of the item stays.
        if (usaPrevisao && valor("SITUACAO_ESCALA_OC") == "F") it.background = palette().color(QPalette::Button);
    };

    ToolBar2 = new korva::widgets::ToolBar(area);
    ToolBar2->setObjectName("ToolBar2");
    auto* base = new QHBoxLayout(ToolBar2);
    base->setContentsMargins(6, 2, 6, 2);
    SpeedButton1 = NovoBotao(ToolBar2, "SpeedButton1", QStringLiteral("&Fechar"));
    SpeedButton2 = NovoBotao(ToolBar2, "SpeedButton2", QStringLiteral("&Cancelar"));
    SpeedButton3 = NovoBotao(ToolBar2, "SpeedButton3", QStringLiteral("C&alcular"));
    SpeedButton4 = NovoBotao(ToolBar2, "SpeedButton4", QStringLiteral("A&provar"));
    for (auto* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) {
        // Disabled until AtivaBotoes finds an order with a known status.
        b->setEnabled(false);
        base->addWidget(b);
    }
    base->addSpacing(24);
    Panel5 = new korva::widgets::Panel(ToolBar2);
    Panel5->setObjectName("Panel5");
    auto* legenda = new QHBoxLayout(Panel5);
    legenda->setContentsMargins(0, 0, 0, 0);
    legenda->addWidget(new korva::widgets::Label(QStringLiteral("Legenda:"), Panel5));
    const std::pair<const char*, const char*> rotulos[] = {{"Aprovadas", "AP"},  {"Pendentes", "PE"},
                                                           {"Fechadas", "FE"},   {"Recebidas", "RE"},
                                                           {"Calculadas", "AC"}, {"Canceladas", "CA"}};
    // The legend takes its colours from CorSituacao, as the calendar items do, so a colour changed
    // there changes in both places.
    for (const auto& [texto, situacao] : rotulos) {
        auto* l = new korva::widgets::Label(QString::fromUtf8(texto), Panel5);
        l->setObjectName(QStringLiteral("Label") + QString::fromUtf8(texto));
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(CorSituacao(situacao).name()));
        legenda->addWidget(l);
    }
    base->addWidget(Panel5);
    base->addStretch(1);
    coluna->addWidget(ToolBar2);

    ImageRetorna = imagem(this, "ImageRetorna", QStyle::SP_ArrowBack);
    ImageFechar = imagem(this, "ImageFechar", QStyle::SP_DialogApplyButton);
    ImageCancelar = imagem(this, "ImageCancelar", QStyle::SP_DialogCancelButton);
    ImageCalcular = imagem(this, "ImageCalcular", QStyle::SP_FileDialogDetailedView);
    ImageAprovar = imagem(this, "ImageAprovar", QStyle::SP_DialogYesButton);

    b_enviar = NovoBotao(ToolBar1, "b_enviar", QStringLiteral("&Enviar"));
    btnReprogramar = NovoBotao(ToolBar1, "btnReprogramar", QStringLiteral("&Reprogramar"));
    btnReprogramar->setToolTip(QStringLiteral("Reprogramar ordem de compra para outra data de abate"));
    btnFecharPrevisao = NovoBotao(ToolBar1, "btnFecharPrevisao", QStringLiteral("&Fechar Previsão Abate"));
    // Stays hidden until aplicaParametroCompra finds the parameter set to 1.
    btnFecharPrevisao->hide();
    for (auto* b : {b_enviar, btnReprogramar, btnFecharPrevisao}) adicionaNaBarra(b);

    // The register's actions; the ones built later arrive through the hooks.
    connect(SpeedButton1, &QToolButton::clicked, this,
            Protegido([this] { acaoSituacao([this] { TransicoesOrdemCompra(*Sessao, this).AcaoFechar(); }); }));
    // The transitions object lives for one click only; what lasts is in the session it works on.
    connect(SpeedButton2, &QToolButton::clicked, this,
            Protegido([this] { acaoSituacao([this] { TransicoesOrdemCompra(*Sessao, this).AcaoCancelar(); }); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            Protegido([this] { acaoSituacao([this] { TransicoesOrdemCompra(*Sessao, this).AcaoAprovar(); }); }));
    connect(B_Print, &QToolButton::clicked, this, Protegido([this] { korva::purchase::B_PrintClick(*this); }));
    connect(b_enviar, &QToolButton::clicked, this, Protegido([this] { b_enviarClick(*this); }));
    // The destructor of Fim repeats the search whether the rescheduling returns or throws. The
    // search runs inside Protege because an exception that left a destructor would end the
    // program.
    connect(btnReprogramar, &QToolButton::clicked, this, Protegido([this] {
                struct Fim {
                    TF_OrdemCompra* r;
                    ~Fim() {
                        korva::frame::Protege([this] { r->B_LocalizaClick(); });
                    }
                } fim{this};
                ReprogramarOrdemCompra(*this);
            }));
    connect(btnFecharPrevisao, &QToolButton::clicked, this, Protegido([this] { FecharPrevisaoEscala(*this); }));
    connect(B_Pesquisa_Principal, &QToolButton::clicked, this, Protegido([this] { MostraPesquisaOrdemCompra(*this); }));
    // The activated signal comes only from a choice by the user, so filling the list and setting
    // its index in FormShow start no search.
    connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this,
            Protegido([this](int i) { linhaEscolhida(i); }));
    connect(DBPeriodSource1, &korva::planner::DatasetPeriodSource::itemDoubleClicked, this,
            Protegido([this] { DBPlanner2ItemDblClick(); }));
    // Only the target date is passed on; the item's key and its old date are not used.
    connect(DBPeriodSource1, &korva::planner::DatasetPeriodSource::itemMoved, this,
            [this](const QVariant&, const QDate&, const QDate& to) {
                korva::frame::Protege([&] { DBPlanner2ItemMove(to); });
            });
    MainTable->AfterScroll = [this](korva::db::Dataset&) { MainTableAfterScroll(); };
    // A virtual call in a constructor reaches this class's version, even if a derived class
    // overrides it.
    Traduz();
}

// The current session is cleared only if it is still this one; otherwise closing this window would
// take away a session set later by other code.
TF_OrdemCompra::~TF_OrdemCompra() {
    if (sessaoAtual() == Sessao) DefineSessaoAtual(nullptr);
}

void TF_OrdemCompra::Traduz() {
    // The base goes first, so that the title set below is the one that stays.
    TF_EntryGrid5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompra", "Ordens de Compra de Matéria Prima"));
}

void TF_OrdemCompra::FormShow() {
    TF_EntryGrid5::FormShow();
    reposicionar_calendario = true;
    Sessao->AbreLinhas();
    DBLookupComboBox1->clear();
    // Walks the query itself to fill the list, with the description as text and the line's id as
    // item data, which linhaEscolhida reads back.
    auto& linhas = *Sessao->Q_Empresa;
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        DBLookupComboBox1->addItem(linhas.FieldByName("DESCRICAO").DisplayText(),
                                   QVariant::fromValue<qlonglong>(linhas.FieldByName("ID_LINHA_PRODUCAO").AsInteger()));
    // The loop leaves the query at its end; going back to the first record makes it agree with
    // index 0 chosen below. An empty list gets index -1.
    linhas.First();
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() ? 0 : -1);
    const auto agora = korva::frame::DataHoraServidor();
    // Must be set before the search below, which derives the period to load from this date.
    cxDatePeriodo->setDate(QDate(agora.year(), agora.month(), agora.day()));
    Sessao->AbrePermissao();
    B_LocalizaClick();
    Sessao->form = QStringLiteral("O");
    Sessao->AbreParametros();
    // Needed again after AbreParametros, since the search above applied the parameter before that
    // call.
    aplicaParametroCompra();
    AtivaBotoes();
}

void TF_OrdemCompra::linhaEscolhida(int indice) {
    if (indice < 0) return;
    // The session has to know the line before the search, or the calendar would show the orders of
    // the previous one.
    Sessao->SelecionaLinha(DBLookupComboBox1->itemData(indice).toLongLong());
    B_LocalizaClick();
}

void TF_OrdemCompra::aplicaParametroCompra() {
    const auto& q = *Sessao->Q_Parametro_Compra;
    // The field is read only when the query is open and has a row; in the other cases the button
    // is hidden.
    btnFecharPrevisao->setVisible(q.Active() && !q.IsEmpty() &&
                                  q.FieldByName("UTILIZA_FECHAMENTO_PREVISAO").AsInteger() == 1);
}

void TF_OrdemCompra::ReposicionarCalendario() {
    // Loads 14 days on either side of the base date and scrolls so that the base comes first. For
    // 20 March the period runs from 6 March to 3 April, and column 14, counted from 0, is 20
    // March. An empty date falls back to today.
    QDate base = cxDatePeriodo->isEmpty() ? korva::ui::today() : cxDatePeriodo->date();
    DBPeriodSource1->setPeriod(base.addDays(-14), base.addDays(14));
    DBPlanner2->setFirstVisibleColumn(14);
    DBPlanner2->setToday(korva::ui::today());
}

void TF_OrdemCompra::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    // Must precede Busca, which takes its range from the period set here. The second call, after
    // the load, puts the period and the first visible column back in place before the refresh
    // draws the items.
    ReposicionarCalendario();
    Sessao->Busca(DBPeriodSource1->periodStart(), DBPeriodSource1->periodEnd());
    ReposicionarCalendario();
    aplicaParametroCompra();
    DBPeriodSource1->refresh();
}

void TF_OrdemCompra::MainTableAfterOpen() {
    TF_EntryGrid5::MainTableAfterOpen();
    // The session does its own work on the opened table after the base class has finished.
    Sessao->MainTableAfterOpen();
}

void TF_OrdemCompra::MainTableAfterScroll() {
    AtivaBotoes();
    const auto* f = MainTable->FindField("SITUACAO_ESCALA_OC");
    // A missing field or an empty table counts as open, so the button then offers to close the
    // forecast. With a row, "P" offers closing and any other value, such as "F", offers reopening.
    const bool aberta = !f || MainTable->IsEmpty() || f->Value().toText() == "P";
    btnFecharPrevisao->setText(aberta ? QStringLiteral("&Fechar Previsão Abate")
                                      : QStringLiteral("&Reabrir Previsão Abate"));
    btnFecharPrevisao->setToolTip(aberta ? QStringLiteral("Fechar previsão de Escala de Abate por linha")
                                         : QStringLiteral("Reabrir previsão de Escala de Abate por linha"));
}

void TF_OrdemCompra::AtivaBotoes() {
    // Without a current order, or with a status that has no plan, the buttons keep the state they
    // had.
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    const auto plano =
        PlanoBotoesSituacao(MainTable->FieldByName("Situação").Value().toQString(), Sessao->AprovadorPermitido());
    if (!plano) return;
    // The order must match the plan's entries, which are applied by position.
    QToolButton* botoes[] = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4};
    for (int i = 0; i < 4; ++i) {
        const EstadoBotao& e = (*plano)[static_cast<std::size_t>(i)];
        botoes[i]->setEnabled(e.habilitado);
        botoes[i]->setToolTip(e.dica);
        botoes[i]->setProperty("glifo", e.glifo);
        // The plan names its icon by the object name of a hidden image label. If no label has that
        // name, the button keeps its icon and the rest of the plan still applies.
        if (auto* img = findChild<QLabel*>(e.glifo)) botoes[i]->setIcon(QIcon(img->pixmap()));
    }
}

void TF_OrdemCompra::B_NovoClick() { abreDetalhe(static_cast<int>(AcaoDetalhe::Novo)); }
void TF_OrdemCompra::B_AlteraClick() { abreDetalhe(static_cast<int>(AcaoDetalhe::Altera)); }
void TF_OrdemCompra::B_ExcluiClick() { abreDetalhe(static_cast<int>(AcaoDetalhe::Exclui)); }

void TF_OrdemCompra::abreDetalhe(int acao) {
    // Sets the flag on each way out: after the hook, after the detail window and after an
    // exception.
    struct Fim {
        TF_OrdemCompra* r;
        ~Fim() { r->reposicionar_calendario = true; }
    } fim{this};
    const auto a = static_cast<AcaoDetalhe>(acao);
    // A hook that returns true has handled the action; the detail window below is then not created
    // and the calendar is not refreshed here.
    if (acoesRegistro().AbreDetalhe(*this, a)) return;
    // The window is destroyed when this method ends, so each of the calls below must be finished
    // with it on return.
    auto detalhe = std::make_unique<TF_OrdemCompraDetalhe>(*Sessao);
    switch (a) {
        case AcaoDetalhe::Novo:
            detalhe->NovoRegistro(*MainTable);
            break;
        case AcaoDetalhe::Altera:
            detalhe->AlteraRegistro(*MainTable);
            break;
        case AcaoDetalhe::Exclui:
            detalhe->ExcluiRegistro(*MainTable, true, 0);
            break;
    }
    DBPeriodSource1->refresh();
}

void TF_OrdemCompra::acaoSituacao(const std::function<void()>& acao) {
    // The buttons and the calendar show the outcome, whatever it was.
    struct Fim {
        // Declared before the action runs, so its destructor also works when the action throws;
        // the exception then goes on to the click handler's Protegido. Protege is there because
        // the refresh may itself fail while that exception is under way.
        TF_OrdemCompra* r;
        ~Fim() {
            korva::frame::Protege([this] {
                r->AtivaBotoes();
                r->DBPeriodSource1->refresh();
            });
        }
    } fim{this};
    acao();
}

void TF_OrdemCompra::DBPlanner2ItemDblClick() {
    // Goes through the button, so a double click follows the same path as the button and does
    // nothing while changes are disabled.
    if (B_Altera->isEnabled()) B_Altera->click();
}

void TF_OrdemCompra::DBPlanner2ItemMove(const QDate& novaData) {
    // The move comes first, so that the refresh draws the order from the table as the session left
    // it.
    Sessao->MoveParaData(novaData);
    DBPeriodSource1->refresh();
}

// Registers a factory and creates no window yet. Each call builds a new one without a parent and
// points F_OrdemCompra at it; nothing here deletes it.
void InicializaU_OrdemCompra() {
    korva::frame::RegistraOrdemCompra([]() -> QDialog* {
        F_OrdemCompra = new TF_OrdemCompra;
        return F_OrdemCompra.data();
    });
}

}  // namespace korva::purchase
