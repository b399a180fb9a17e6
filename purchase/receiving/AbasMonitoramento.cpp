/*
 * Adds purchase order monitoring to the order's detail window: a header panel and two tab pages,
 * with their handlers held by one object per window. When a page is built, its provider fetches
 * that object, which is created on first use and owned by the window. Showing the window reads the
 * integration setting, sets visibility and loads the request list, whose current row decides what
 * the result grid shows. A request or query writes to the database, after which the numbers are
 * copied back into the order row, the list is reopened and the buttons are updated. The receiving
 * rancher must be settled before the property, because the property is checked against the
 * rancher's entity id.
 */
#include "purchase/receiving/AbasMonitoramento.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/DireitosEscrita.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/MonitoramentoOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

namespace {

using db::DatasetState;
using db::Value;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

// Finds requests tied to the order, plus those with no order yet whose property is the order's
// main or receiving one. A null :PRINCIPAL or :RECEBIMENTO matches no row, so a missing property
// adds nothing. The unaliased columns at the end are the ones the code reads by name and the grid
// hides; "ID" is ID_SOLICITACAO, not the table's key.
const char* kSqlSolicitacoes =
    "SELECT /*PRG# 3362*/ M.ID_SOLICITACAO \"ID\", M.DATA_SOLICITACAO \"Data\", M.USUARIO_SOLICITACAO \"Usuário\", "
    "DECODE(M.SITUACAO_SOLICITACAO, 0, 'Em Aberto', 1, 'Em Análise', 2, 'Respondida', 3, 'Dados Insuficientes') "
    "\"Situação\", E.NOME \"Pecuarista\", P.DESCRICAO \"Propriedade Rural\", M.MENSAGEM \"Mensagem\", "
    "M.ID_ORDEM_COMPRA_MONITORAMENTO, M.ID_ORDEM_COMPRA_GADO, M.ID_PROPRIEDADE_RURAL, M.ID_MONITORAMENTO, "
    "M.SITUACAO_SOLICITACAO, CASE WHEN M.ID_PROPRIEDADE_RURAL = :PRINCIPAL THEN 1 ELSE 0 END PROPRIEDADE_PRINCIPAL, "
    "CASE WHEN M.ID_PROPRIEDADE_RURAL = :RECEBIMENTO THEN 1 ELSE 0 END PROPRIEDADE_RECEBIMENTO FROM "
    "KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = "
    "M.ID_PROPRIEDADE_RURAL LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE WHERE "
    "M.ID_ORDEM_COMPRA_GADO = :ORDEM OR (M.ID_ORDEM_COMPRA_GADO IS NULL AND M.ID_PROPRIEDADE_RURAL IN (:PRINCIPAL, "
    ":RECEBIMENTO)) ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC";
// Reads the same table as the list, but by ID_MONITORAMENTO. Equality with null is never true in
// SQL, so a request without a monitoring id gives an empty grid.
const char* kSqlMonitoramento =
    "SELECT /*PRG# 3362*/ ID_MONITORAMENTO \"ID\", DATA_CONCLUSAO \"Data\", DECODE(SITUACAO_MONITORAMENTO, 0, 'Em "
    "Aberto', 1, 'Liberado', 2, 'Alerta', 3, 'Bloqueado') \"Situação\", MENSAGEM \"Mensagem\", BIOMA \"Bioma\", "
    "LATITUDE \"Latitude\", LONGITUDE \"Longitude\", COORDENADAS_ALTERADAS \"Coordenadas Alteradas\", PARECER "
    "\"Parecer\", TIPO_MONITORAMENTO \"Tipo\", DATA_MONITORAMENTO \"Data Monitoramento\", ANOTACOES \"Anotações\", "
    "STATUS \"Status\", LATITUDE_DECIMAL \"Latitude Decimal\", LONGITUDE_DECIMAL \"Longitude Decimal\", ID_SMBA \"ID "
    "SMBA\", COMERCIALIZACAO \"Comercialização\", DATA_CADASTRO_PARTIDA \"Data Partida\", USUARIO_ALTERACAO_PERTIDA "
    "\"Usuário Partida\", BLOCKCHAINHASH \"Código Hash\", ANALISE_CARTOGRAFICA_COMPL \"Analise Cartográfica "
    "Complementar\", ANALISE_CARTOGRAFICA_PARECER \"Analise Cartográfica Receber\", LINK_PDF_RESULTADO \"Arquivo "
    "Retorno NicePlanet\" FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE ID_MONITORAMENTO = :ID_MONITORAMENTO ORDER "
    "BY ID_ORDEM_COMPRA_MONITORAMENTO DESC";

// Tells solicitaOuConsulta which properties a button stands for: Principal and Recebimento target
// one property and may query it, while Nova covers both and goes straight to the dialog.
enum class Botao { Nova, Principal, Recebimento };

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {}) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// A read-only grid over a dataset; the fields in `ocultos` stay hidden.
QTableView* grade(QWidget* pai, const char* nome, db::Dataset* ds, std::vector<QString> ocultos) {
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view is the model's parent, so the two are destroyed together; the dataset stays with
    // its owner and must outlive the grid.
    auto* m = new db::DatasetModel(ds, g);
    m->setReadOnly(true);
    g->setModel(m);
    // Must follow setModel, which gives the view a new selection model. Passing the row on moves
    // the dataset's cursor, and that is what lets a click in the request list choose the
    // monitoring shown below it.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, m,
                     [m](const QModelIndex& i) { m->setCurrentRow(i.row()); });
    // Columns are matched by header text at each reset, when the dataset's current columns are
    // known. The name list is captured by value because the handler outlives this call. Renaming a
    // column in the SQL without changing the list makes it visible.
    QObject::connect(m, &QAbstractItemModel::modelReset, g, [g, m, ocultos] {
        for (int c = 0; c < m->columnCount(); ++c)
            g->setColumnHidden(c, std::find(ocultos.begin(), ocultos.end(),
                                            m->headerData(c, Qt::Horizontal).toString()) != ocultos.end());
        g->resizeColumnsToContents();
    });
    return g;
}

// The monitoring controls of one detail window, shared by its two tabs and its header.
class MonitoramentoDetalhe : public QObject {
public:
    // The window is the QObject parent, so this object lives as long as the window does. The
    // constructor builds just the header; the tab pages are filled later by the two monta methods,
    // in whatever order the pages are requested.
    explicit MonitoramentoDetalhe(TF_OrdemCompraDetalhe& janela) : QObject(&janela), janela_(janela) {
        // The same name is searched for in de(); if the two differ, each page would get its own
        // instance and a second header panel.
        setObjectName("monitoramentoDetalhe");
        Q_OrdemCompraMonitoramento.SetDatabaseName("Data_Base");
        Q_OrdemCompraMonitoramento.SQL().add(kSqlSolicitacoes);
        Q_Monitoramento.SetDatabaseName("Data_Base");
        Q_Monitoramento.SQL().add(kSqlMonitoramento);
        // Moving through the request list reloads the result grid. abreMonitoramento touches
        // Q_Monitoramento alone, which has no such handler, so the calls can't loop.
        Q_OrdemCompraMonitoramento.AfterScroll = [this](db::Dataset&) {
            korva::frame::Protege([this] { abreMonitoramento(); });
        };
        // The header: the order's monitoring number and its button.
        pnlNumeroMonitoramentoTac = new korva::widgets::Panel(janela.Panel25);
        pnlNumeroMonitoramentoTac->setObjectName("pnlNumeroMonitoramentoTac");
        auto* h = new QHBoxLayout(pnlNumeroMonitoramentoTac);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new korva::widgets::Label(QStringLiteral("Nº Monitoramento TAC"), pnlNumeroMonitoramentoTac));
        DBEdtNumeroTAC = campo(pnlNumeroMonitoramentoTac, "DBEdtNumeroTAC", "NUMERO_MONITORAMENTO_TAC");
        btnIntegracaoNicePlanet = botao(pnlNumeroMonitoramentoTac, "btnIntegracaoNicePlanet", kSolicitarMonitoramento);
        h->addWidget(DBEdtNumeroTAC);
        h->addWidget(btnIntegracaoNicePlanet);
        h->addStretch(1);
        // Appends the panel as a new last row; the column span of -1 stretches it to the right
        // edge of the grid.
        if (auto* l = qobject_cast<QGridLayout*>(janela.Panel25->layout()))
            l->addWidget(pnlNumeroMonitoramentoTac, l->rowCount(), 0, 1, -1);
        liga(btnIntegracaoNicePlanet, Botao::Principal);
        // Visibility and data depend on the order row, so they are settled when the window is
        // shown and not here.
        janela.installEventFilter(this);
    }

    // The window's instance, made by the first provider that asks.
    static MonitoramentoDetalhe& de(TF_OrdemCompraDetalhe& janela) {
        // Limited to direct children, which is where the constructor's parent argument places the
        // instance.
        if (auto* m = janela.findChild<MonitoramentoDetalhe*>("monitoramentoDetalhe", Qt::FindDirectChildrenOnly))
            return *m;
        return *new MonitoramentoDetalhe(janela);
    }

    void montaMonitoramento(QWidget* pagina) {
        auto* l = new QVBoxLayout(pagina);
        auto* barra = new QHBoxLayout;
        bNovaSolicitacao = botao(pagina, "bNovaSolicitacao", QStringLiteral("Nova Solicitação"),
                                 QStringLiteral("Inserir Solicitação de Monitoramento"));
        btnAtualizaSolicitacao = botao(pagina, "btnAtualizaSolicitacao", QStringLiteral("Consultar"),
                                       QStringLiteral("Consultar Solicitação de Monitoramento"));
        barra->addWidget(bNovaSolicitacao);
        barra->addWidget(btnAtualizaSolicitacao);
        barra->addStretch(1);
        l->addLayout(barra);
        auto* solicitacao = new QGroupBox(QStringLiteral("Solicitação"), pagina);
        // The hidden names are the technical columns of kSqlSolicitacoes. They stay in the dataset
        // because abreLista, abreMonitoramento and consultaAtual read keys from it.
        grdSolicitacao =
            grade(solicitacao, "grdSolicitacao", &Q_OrdemCompraMonitoramento,
                  {"ID_ORDEM_COMPRA_MONITORAMENTO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL", "ID_MONITORAMENTO",
                   "SITUACAO_SOLICITACAO", "PROPRIEDADE_PRINCIPAL", "PROPRIEDADE_RECEBIMENTO"});
        (new QVBoxLayout(solicitacao))->addWidget(grdSolicitacao);
        auto* monitoramento = new QGroupBox(QStringLiteral("Monitoramento"), pagina);
        grdMonitoramento = grade(monitoramento, "grdMonitoramento", &Q_Monitoramento, {});
        (new QVBoxLayout(monitoramento))->addWidget(grdMonitoramento);
        l->addWidget(solicitacao, 1);
        l->addWidget(monitoramento, 1);
        liga(bNovaSolicitacao, Botao::Nova);
        // Unlike the buttons wired through liga, this one acts on the selected request and not on
        // a property, so it can also reach older requests in the list.
        connect(btnAtualizaSolicitacao, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { consultaAtual(); }));
    }

    void montaPropriedade(QWidget* pagina) {
        auto* g = new QGridLayout(pagina);
        g->addWidget(new korva::widgets::Label(QStringLiteral("Pecuarista"), pagina), 0, 0);
        edtPecuaristaReceb = campo(pagina, "edtPecuaristaReceb", "CODIGO_ENTIDADE_RECEB");
        btnPecuaristaReceb = botao(pagina, "btnPecuaristaReceb", "...", QStringLiteral("Pesquisa Proprietários"));
        g->addWidget(edtPecuaristaReceb, 0, 1);
        g->addWidget(btnPecuaristaReceb, 0, 2);
        // The name comes from the row and is filled by saiPecuarista, so the control is read-only
        // and takes no focus.
        g->addWidget(campo(pagina, "DBTextPecuaristaReceb", "NOME_ENTIDADE_RECEB", true), 0, 3);
        g->addWidget(new korva::widgets::Label(QStringLiteral("Propriedade"), pagina), 1, 0);
        edtPropriedadeReceb = campo(pagina, "edtPropriedadeReceb", "ID_PROPRIEDADE_RURAL_RECEB");
        btnPropriedadeReceb =
            botao(pagina, "btnPropriedadeReceb", "...", QStringLiteral("Pesquisa Propriedades Rurais"));
        g->addWidget(edtPropriedadeReceb, 1, 1);
        g->addWidget(btnPropriedadeReceb, 1, 2);
        g->addWidget(campo(pagina, "DBTextPropriedadeReceb", "DESC_PROPRIEDADE_RECEBIMENTO", true), 1, 3);
        g->addWidget(new korva::widgets::Label(QStringLiteral("Nº Monitoramento TAC"), pagina), 2, 0);
        edtMonitTacReceb = campo(pagina, "edtMonitTacReceb", "NUMERO_MONIT_TAC_RECEB");
        btnSolicitacaoReceb = botao(pagina, "btnSolicitacaoReceb", kSolicitarMonitoramento);
        g->addWidget(edtMonitTacReceb, 2, 1);
        g->addWidget(btnSolicitacaoReceb, 2, 3, Qt::AlignLeft);
        g->setRowStretch(3, 1);
        g->setColumnStretch(3, 1);
        liga(btnSolicitacaoReceb, Botao::Recebimento);
        // Leaving a field runs the same check that the search buttons call after a choice, so
        // typed and picked values follow one path.
        korva::frame::DefineOnExit(edtPecuaristaReceb, [this] { saiPecuarista(); });
        korva::frame::DefineOnExit(edtPropriedadeReceb, [this] { saiPropriedade(); });
        connect(btnPecuaristaReceb, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { pesquisaPecuarista(); }));
        connect(btnPropriedadeReceb, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { pesquisaPropriedade(); }));
        // F3 in a code field stands for its search button, which therefore has to exist before
        // this line.
        korva::frame::LigaF3(edtPecuaristaReceb, btnPecuaristaReceb);
        korva::frame::LigaF3(edtPropriedadeReceb, btnPropriedadeReceb);
    }

    // Visibility by the integration setting, numbers editable while pending, the list.
    void AtivaMonitoramento() {
        auto& t = linha();
        // Read from the database on each call, so a changed setting takes effect the next time the
        // window is shown.
        const bool integracao = MonitoramentoOrdemCompra(conexao(), ordem()).IntegracaoAtiva();
        pnlNumeroMonitoramentoTac->setVisible(integracao);
        mostraAba("tbPropriedadeRecebimento", integracao);
        // "PE" is the pending state. This comes before the early return, so the edit state is set
        // with the integration off as well.
        const bool pendente = t.FieldByName("Situação").Value().toQString() == QLatin1String("PE");
        // edtMonitTacReceb is null until its tab page has been built, whereas the header field
        // exists from the constructor on.
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdtNumeroTAC, edtMonitTacReceb})
            if (w) w->setEnabled(pendente);
        mostraAba("tabMonitoramento", integracao);
        // With the integration off, neither the request list nor the button state is loaded.
        if (!integracao) return;
        abreLista();
        AtualizaBotoesMonitoramento();
    }

    // A master and its detail: the requests, and the monitoring of the current request. Both run
    // on the connection named in the constructor.
    db::Dataset Q_OrdemCompraMonitoramento, Q_Monitoramento;
    korva::widgets::Panel* pnlNumeroMonitoramentoTac;
    // The header's controls are set in the constructor. Those initialised to null belong to the
    // tab pages and stay null until the page is built, so methods shared with the header test them
    // first.
    DBEdit *DBEdtNumeroTAC, *edtPecuaristaReceb = nullptr, *edtPropriedadeReceb = nullptr, *edtMonitTacReceb = nullptr;
    QToolButton *btnIntegracaoNicePlanet, *btnSolicitacaoReceb = nullptr, *bNovaSolicitacao = nullptr,
                                          *btnAtualizaSolicitacao = nullptr, *btnPecuaristaReceb = nullptr,
                                          *btnPropriedadeReceb = nullptr;
    QTableView *grdSolicitacao = nullptr, *grdMonitoramento = nullptr;

protected:
    // Runs at each Show event, including later ones, which refreshes the setting and the list.
    // Returning false lets the window handle the event as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &janela_ && e->type() == QEvent::Show) korva::frame::Protegido([this] { AtivaMonitoramento(); })();
        return false;
    }

private:
    db::Connection& conexao() const { return *db::Connection::byName("Data_Base"); }
    db::Dataset& linha() const { return *janela_.Sessao.MainTable; }
    // Read from the current row on each use and not cached, so it follows the row the window is
    // on.
    Value ordem() const { return linha().FieldByName("Número Ordem Compra").Value(); }
    void edita() {
        auto& t = linha();
        // A row already being edited or inserted is left in its state, so pending changes and a
        // new order's insert mode are kept.
        if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    }

    DBEdit* campo(QWidget* pai, const char* nome, const char* field, bool soLeitura = false) {
        auto* e = new DBEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setBinding(new DatasetFieldBinding(linha(), QString::fromUtf8(field)));
        if (soLeitura) {
            e->setReadOnly(true);
            // Read-only alone would still let the control take focus from the Tab key or a click.
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    }
    void liga(QToolButton* b, Botao qual) {
        connect(b, &QToolButton::clicked, this, korva::frame::Protegido([this, qual] { solicitaOuConsulta(qual); }));
    }
    void mostraAba(const char* nome, bool visivel) {
        QWidget* pagina = janela_.Aba(QString::fromLatin1(nome));
        if (!pagina) return;
        // QTabWidget keeps its pages inside an inner stacked widget, so the page's direct parent
        // is not the tab widget. The climb stops at the nearest one, which matters if tab widgets
        // are nested.
        for (QWidget* p = pagina->parentWidget(); p; p = p->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(p)) {
                abas->setTabVisible(abas->indexOf(pagina), visivel);
                return;
            }
    }

    void abreLista() {
        // The key has to be taken before Close. It stays null for a closed or empty list, and then
        // no row is searched for after reopening.
        const Value chave = Q_OrdemCompraMonitoramento.Active() && !Q_OrdemCompraMonitoramento.IsEmpty()
                                ? Q_OrdemCompraMonitoramento.FieldByName("ID_ORDEM_COMPRA_MONITORAMENTO").Value()
                                : Value();
        const MonitoramentoOrdemCompra m(conexao(), ordem());
        Q_OrdemCompraMonitoramento.Close();
        Q_OrdemCompraMonitoramento.ParamByName("ORDEM").SetValue(ordem());
        Q_OrdemCompraMonitoramento.ParamByName("PRINCIPAL").SetValue(m.PropriedadePrincipal());
        Q_OrdemCompraMonitoramento.ParamByName("RECEBIMENTO").SetValue(m.PropriedadeRecebimento());
        Q_OrdemCompraMonitoramento.Open();
        // Puts the cursor back on the row the user was on. If that row is no longer listed, the
        // reload goes on without it.
        if (!chave.isNull()) Q_OrdemCompraMonitoramento.Locate("ID_ORDEM_COMPRA_MONITORAMENTO", {chave});
        // Called explicitly so that the result grid matches even when the list came back empty and
        // there is no row to scroll to.
        abreMonitoramento();
    }
    void abreMonitoramento() {
        Q_Monitoramento.Close();
        // An empty list and a request without an answer both end in a null parameter and so in no
        // rows. With the id 4455 in the current request, the grid shows that monitoring.
        Q_Monitoramento.ParamByName("ID_MONITORAMENTO")
            .SetValue(Q_OrdemCompraMonitoramento.IsEmpty()
                          ? Value()
                          : Q_OrdemCompraMonitoramento.FieldByName("ID_MONITORAMENTO").Value());
        Q_Monitoramento.Open();
    }

    // Each property's button offers a query while its request waits for the answer.
    void AtualizaBotoesMonitoramento() {
        const MonitoramentoOrdemCompra m(conexao(), ordem());
        // Both properties are looked up again on each update, since the order's receiving property
        // can change between two calls.
        const Value principal = m.PropriedadePrincipal(), recebimento = m.PropriedadeRecebimento();
        btnIntegracaoNicePlanet->setText(m.Legenda(principal));
        if (btnSolicitacaoReceb) btnSolicitacaoReceb->setText(m.Legenda(recebimento));
        // A request stores a row, a query updates it: offered only to a user whose rights allow it.
        const korva::frame::DireitosEscrita direitos = korva::frame::LeDireitosEscrita();
        // The right needed depends on what a click would do. With NO_Insert set and NO_Update
        // clear, a property with a pending request keeps its button enabled for the query, while a
        // property without one has it disabled.
        const auto pode = [&](const Value& p) { return m.Pendente(p) ? !direitos.NO_Update : !direitos.NO_Insert; };
        btnIntegracaoNicePlanet->setEnabled(pode(principal));
        if (btnSolicitacaoReceb) btnSolicitacaoReceb->setEnabled(pode(recebimento));
        // A new request inserts a row, whatever is pending, and the list's query updates one, so
        // these two depend on a single right each.
        if (bNovaSolicitacao) bNovaSolicitacao->setEnabled(!direitos.NO_Insert);
        if (btnAtualizaSolicitacao) btnAtualizaSolicitacao->setEnabled(!direitos.NO_Update);
    }

    // The stored numbers and priority into the row being edited, so the window's save keeps them.
    void trazNumeros() {
        db::Cursor c = conexao().query(
            "SELECT NUMERO_MONITORAMENTO_TAC, NUMERO_MONIT_TAC_RECEB, PRIORIDADE_SOLICITACAO FROM "
            "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", ordem()}});
        // An order with no stored row has nothing to copy, and the row being edited is left alone.
        if (!c.next()) return;
        edita();
        auto& t = linha();
        // The order must match the SELECT above, because column i is written to field i.
        const char* campos[] = {"NUMERO_MONITORAMENTO_TAC", "NUMERO_MONIT_TAC_RECEB", "PRIORIDADE_SOLICITACAO"};
        // Equal values are not written again, so fields that already match are not set a second
        // time. The row is in edit state afterwards even if nothing differed.
        for (int i = 0; i < 3; ++i)
            if (!(t.FieldByName(campos[i]).Value() == c.value(i))) t.FieldByName(campos[i]).SetValue(c.value(i));
    }

    void solicitaOuConsulta(Botao qual) {
        // Its destructor refreshes the screen on each way out: after a query, a cancelled dialog,
        // a sent request or an exception. An exception leaving a destructor would end the program,
        // hence Protege. Numbers come first, then the list, then the buttons.
        struct Fim {
            MonitoramentoDetalhe* m;
            ~Fim() {
                korva::frame::Protege([this] {
                    m->trazNumeros();
                    m->abreLista();
                    m->AtualizaBotoesMonitoramento();
                });
            }
        } fim{this};
        MonitoramentoOrdemCompra m(conexao(), ordem());
        const Value principal = m.PropriedadePrincipal(), recebimento = m.PropriedadeRecebimento();
        // Null and 0 both mean that the order has no such property.
        const auto temValor = [](const Value& v) { return !v.isNull() && v.toDouble() != 0; };
        // Emptied before filling, so ids from an earlier click don't stay in the list. For main
        // property 10 and receiving property 20, Principal leaves {10}, Recebimento {20} and Nova
        // {10, 20}.
        korva::frame::LimpaClausulaIn(26);
        Value alvo;
        if (qual == Botao::Recebimento) {
            alvo = recebimento;
            if (temValor(recebimento)) korva::frame::InsereClausulaIn(26, recebimento);
        } else {
            alvo = principal;
            if (temValor(principal)) korva::frame::InsereClausulaIn(26, principal);
            if (qual == Botao::Nova && temValor(recebimento)) korva::frame::InsereClausulaIn(26, recebimento);
        }
        // A button tied to one property queries when its request is waiting, in line with its
        // caption. Nova skips this test, so it opens the dialog even while a request is pending.
        if (qual != Botao::Nova && temValor(alvo) && m.ModoConsulta(alvo)) {
            m.Consulta(alvo);
            return;
        }
        services::TF_OrdemCompraDetalhePrioridadeMonitoramento dialogo(&janela_);
        dialogo.setObjectName("F_OrdemCompraDetalhePrioridadeMonitoramento");
        // The dialog starts at the priority held in the order row, not at a fixed choice.
        dialogo.rdgPrioridade->setItemIndex(
            static_cast<int>(linha().FieldByName("PRIORIDADE_SOLICITACAO").AsInteger()));
        dialogo.exec();
        // The dialog's own flag decides, not the result of exec(): closing the window leaves the
        // flag unset and sends nothing.
        if (!dialogo.vConfirmaSolicitacao) return;
        // The property is the one chosen in the dialog and not alvo, since Nova can offer two.
        m.Solicita(Value(static_cast<long long>(dialogo.IdPropriedadeRural())), QString::number(dialogo.Prioridade()),
                   dialogo.Observacao());
    }

    // Queries the request of the list's current row.
    void consultaAtual() {
        // Returns before the refresh object exists, so with no current request nothing is
        // reloaded.
        if (!Q_OrdemCompraMonitoramento.Active() || Q_OrdemCompraMonitoramento.IsEmpty()) return;
        // Copied out now because the refresh closes and reopens this dataset.
        const Value chave = Q_OrdemCompraMonitoramento.FieldByName("ID_ORDEM_COMPRA_MONITORAMENTO").Value();
        struct Fim {
            MonitoramentoDetalhe* m;
            Value chave;
            ~Fim() {
                korva::frame::Protege([this] {
                    m->trazNumeros();
                    m->abreLista();
                    m->AtualizaBotoesMonitoramento();
                    // Aims at the request that was queried, whichever row the reload left current.
                    m->Q_OrdemCompraMonitoramento.Locate("ID_ORDEM_COMPRA_MONITORAMENTO", {chave});
                });
            }
        } fim{this, chave};
        // "ID" is the request's number on the platform; without it there is nothing to ask about.
        // The screen is still refreshed, as fim already exists.
        if (Q_OrdemCompraMonitoramento.FieldByName("ID").Value().isNull()) return;
        MonitoramentoOrdemCompra(conexao(), ordem()).ConsultaSolicitacao(chave);
    }

    // The receiving rancher typed or chosen: an active rancher's name, else a refusal.
    void saiPecuarista() {
        edita();
        auto& t = linha();
        const Value codigo = t.FieldByName("CODIGO_ENTIDADE_RECEB").Value();
        // An emptied or zero code is accepted and clears both the name and the entity id derived
        // from it.
        if (codigo.isNull() || codigo.toDouble() == 0) {
            t.FieldByName("NOME_ENTIDADE_RECEB").SetValue(Value());
            t.FieldByName("ID_ENTIDADE_PROPRIETARIO_RECEB").SetValue(Value());
            return;
        }
        db::Cursor e = conexao().query("SELECT ID_ENTIDADE, NOME FROM KORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :C",
                                       {{"C", codigo}});
        const bool existe = e.next();
        // The values are copied before the cursor is closed, because they are used in the checks
        // below.
        const Value id = existe ? e.value(0) : Value(), nome = existe ? e.value(1) : Value();
        e.close();
        t.FieldByName("ID_ENTIDADE_PROPRIETARIO_RECEB").SetValue(id);
        // An unknown code gets the same message as an inactive entity. The test for existence
        // comes first, so EntidadeAtiva is not called without an id. Abort stops the caller too,
        // for instance a search that ended here.
        if (!existe || korva::frame::EntidadeAtiva(id.toDouble()) != 1) {
            korva::ui::error(QStringLiteral(
                "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
            throw korva::Abort();
        }
        // Being an active entity is not enough; it also needs a row in PECUARISTA. This refusal
        // clears the name and returns focus to the code without throwing.
        if (conexao().queryValue("SELECT 1 FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = :E", {{"E", id}}).isNull()) {
            korva::ui::info(QStringLiteral("O Código selecionado não é um pecuarista válido! "));
            t.FieldByName("NOME_ENTIDADE_RECEB").SetValue(Value());
            edtPecuaristaReceb->setFocus();
            return;
        }
        t.FieldByName("NOME_ENTIDADE_RECEB").SetValue(nome);
    }

    // The receiving property: it must be the rancher's and not blocked.
    void saiPropriedade() {
        edita();
        auto& t = linha();
        const Value id = t.FieldByName("ID_PROPRIEDADE_RURAL_RECEB").Value();
        if (id.isNull() || id.toDouble() == 0) {
            t.FieldByName("DESC_PROPRIEDADE_RECEBIMENTO").SetValue(Value());
            return;
        }
        // Compares against the entity id that saiPecuarista stored, not against the code the user
        // typed.
        if (!janela_.Sessao.ValidaPropriedade(id.toDouble(),
                                              t.FieldByName("ID_ENTIDADE_PROPRIETARIO_RECEB").Value().toDouble())) {
            edtPropriedadeReceb->setFocus();
            return;
        }
        // Newest entry first, with the higher id winning when two share a date. One row is read,
        // so an older block no longer counts once a later entry of another type exists.
        db::Cursor b = conexao().query(
            "SELECT TIPO, SITUACAO_APROVACAO, MOTIVO FROM KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE WHERE "
            "ID_PROPRIEDADE_RURAL = :P ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC",
            {{"P", id}});
        // A latest entry of type B stops the property unless its situation is A: B with P is
        // refused, B with A passes.
        if (b.next() && b.value(0).toText() == "B" && b.value(1).toText() != "A") {
            korva::ui::warning(
                QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + b.value(2).toQString(),
                QStringLiteral("Atenção"));
            edtPropriedadeReceb->setFocus();
            return;
        }
        b.close();
        t.FieldByName("DESC_PROPRIEDADE_RECEBIMENTO")
            .SetValue(conexao().queryValue(
                "SELECT DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P", {{"P", id}}));
    }

    void pesquisaPecuarista() {
        if (!korva::frame::F_PesquisaGlobal5) return;
        const Value v = korva::frame::F_PesquisaGlobal5->Open(
            QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ FROM KORVA_VEN.ENTIDADE "
                           "E WHERE EXISTS (SELECT 1 FROM KORVA_PEC.PECUARISTA P WHERE P.ID_ENTIDADE = E.ID_ENTIDADE)"),
            1, 2, 3, korva::frame::pgWordSearch);
        // A search closed without a choice changes nothing and doesn't put the row in edit state.
        if (v.isNull()) return;
        edita();
        linha().FieldByName("CODIGO_ENTIDADE_RECEB").SetValue(v);
        // Setting the field from code doesn't pass through the control's exit, so the check is
        // called directly; it also fills the name and the entity id.
        saiPecuarista();
    }

    void pesquisaPropriedade() {
        const Value dono = linha().FieldByName("CODIGO_ENTIDADE_RECEB").Value();
        // The property list is filtered by owner, so a rancher is required before the search
        // opens.
        if (dono.isNull() || dono.toDouble() == 0) {
            korva::ui::warning(QStringLiteral("Informe o pecuarista!!"));
            throw korva::Abort();
        }
        if (!korva::frame::F_PesquisaGlobal5) return;
        const Value v = korva::frame::F_PesquisaGlobal5->Open(
            QStringLiteral(
                "SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.DESCRICAO \"Descrição\", P.CEP \"Cep\", "
                "P.ENDERECO \"Endereço\" FROM KORVA_PEC.PROPRIEDADE_RURAL P WHERE P.ID_ENTIDADE = %1 AND NOT EXISTS "
                "(SELECT 1 FROM KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H WHERE H.ID_PROPRIEDADE_RURAL = "
                "P.ID_PROPRIEDADE_RURAL AND H.TIPO = 'B' AND H.DATA = (SELECT MAX(H2.DATA) FROM "
                "KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H2 WHERE H2.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL))")
                .arg(linha().FieldByName("ID_ENTIDADE_PROPRIETARIO_RECEB").Value().toInt()),
            1, 2, 3, korva::frame::pgWordSearch);
        if (v.isNull()) return;
        edita();
        linha().FieldByName("ID_PROPRIEDADE_RURAL_RECEB").SetValue(v);
        saiPropriedade();
    }

    // A reference is enough because the window owns this object and so outlives its use.
    TF_OrdemCompraDetalhe& janela_;
};

}  // namespace

// Both callbacks fetch the same instance, so the page built first also creates the header panel
// and the second one reuses it. The tab names must match those passed to mostraAba, or the
// integration setting would not reach the pages.
void RegistraAbasMonitoramento() {
    RegistraProvedorAba(QStringLiteral("tabMonitoramento"), [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
        MonitoramentoDetalhe::de(janela).montaMonitoramento(pagina);
    });
    RegistraProvedorAba(QStringLiteral("tbPropriedadeRecebimento"), [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
        MonitoramentoDetalhe::de(janela).montaPropriedade(pagina);
    });
}

}  // namespace korva::purchase
