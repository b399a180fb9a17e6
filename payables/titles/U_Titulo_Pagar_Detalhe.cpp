/*
 * Runs the modal dialog in which one payable title is viewed, edited, saved, split into
 * instalments and closed. The constructor builds the header and tab sheets over the dataset held
 * by the RegistroTituloPagar it is given, and takes the contents of some sheets from page
 * providers found by name. Showing the dialog opens the history queries, gathers the facts about
 * the title and turns them into a plan of enabled and visible controls, which a few later rules
 * then override. Leaving a field validates it, fills the descriptive fields beside it or
 * recomputes charges and net value, and writes go to the dataset only while it is in Edit or
 * Insert. Closing may be refused, and otherwise puts the controls back for the next title, because
 * the same dialog object can be shown again.
 */
#include "titles/U_Titulo_Pagar_Detalhe.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "shared/RotinasBanco.h"
#include "titles/PaginaDistribuicao.h"
#include "titles/PaginasEventos.h"
#include "titles/PaineisMoeda.h"
#include "titles/ResumoTitulo.h"
#include "titles/U_GerarParcelasContasPagar.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using korva::Money;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;

namespace {

// Holds the map in a function-local static, so it is built on first use and a registration made
// during another file's static initialisation still finds it ready.
std::map<QString, FabricaPaginaTitulo>& fabricas() {
    static std::map<QString, FabricaPaginaTitulo> f;
    return f;
}

// One tab sheet: nome becomes the sheet's object name and is also the key for its page factory,
// while titulo is the caption. The constructor reads nome as Latin-1 and titulo as UTF-8, so
// accents belong in titulo.
struct Pagina {
    const char* nome;
    const char* titulo;
};
// The editor's pages in their order.
const Pagina kPaginas[] = {
    {"TabSheet1", "Documento"},
    {"TabSheet2", "Distribuição Financeira"},
    {"tbFavorecido", "Favorecido"},
    {"TabSheet4", "Modalidade Pagamento"},
    {"TabSheet3", "Histórico Pagamento"},
    {"TabSheet5", "Ocorrências"},
    {"tabAnexos", "Anexos"},
    {"TabSheet6", "Nota Entrada"},
    {"TabSheet7", "Histórico Cancelamento PagFor"},
    {"tbs_Conversao", "Conversão"},
    {"tabTitulosAdiantamento", "Títulos de Adiantamento"},
    {"tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa"},
    {"tbsHistoricoAprovacao", "Histórico Aprovação"},
};

// The object name matters beyond debugging: AplicaPlano, controle and RG_OrigemChange find
// controls by it, so a renamed button drops out of those rules without a compile error.
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto = QStringLiteral("...")) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    return b;
}

// Drops the time of day, so comparisons and day counts work on calendar dates: from the 10th at
// 23:00 to the 11th at 01:00 counts as one day.
QDate comoData(const korva::db::Field& f) { return f.AsDateTime().toQDateTime().date(); }

// The colour rule of the editor: white when enabled, greyed when not.
void pinta(QWidget* w) {
    if (!w) return;
    QPalette p = w->palette();
    // The colour is written into the palette for the state the widget has now and does not follow
    // later changes, so pinta has to be called again after a setEnabled that should show.
    p.setColor(QPalette::Base, w->isEnabled() ? QColor(Qt::white) : w->palette().color(QPalette::Button));
    w->setPalette(p);
}

}  // namespace

// Only tells whether a factory is in the map; it does not create the page.
bool PaginaTituloRegistrada(const QString& nomePagina) { return fabricas().count(nomePagina) > 0; }

// Registering a name again replaces its factory, and an empty function removes the entry. The
// constructor reads the map once, so a change reaches editors built afterwards and not one that
// already exists.
void RegistraPaginaTitulo(const QString& nomePagina, FabricaPaginaTitulo fabrica) {
    if (fabrica)
        fabricas()[nomePagina] = std::move(fabrica);
    else
        fabricas().erase(nomePagina);
}

// The build order matters: factories are registered before the sheets are made, the sheets exist
// before montaHistoricos looks them up, and the controls exist before ligaSaidas attaches rules to
// them. The registro is kept by reference and is used again in the destructor, so it has to
// outlive the editor.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(RegistroTituloPagar& registro, QWidget* parent)
    : TF_DetailGrid2(parent), registro_(registro) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(980, 640);
    // The inherited MainTable points at the registro's own dataset, so the editor and the registro
    // work on the same row and the same edit state.
    MainTable = &registro_.Q_TituloPagar;

    // The save button runs the editor's own checks before the base save.
    B_Grava->disconnect(this);
    connect(B_Grava, &QToolButton::clicked, this, Protegido([this] { B_GravaClick(); }));
    // disconnect(this) drops the connections from the button to this object; without it a handler
    // connected by the base would run in addition to B_NovoClick. Handlers here can throw
    // korva::Abort, and Qt does not support an exception escaping a slot, so the slots are wrapped
    // in Protegido.
    B_Novo->disconnect(this);
    connect(B_Novo, &QToolButton::clicked, this, Protegido([this] { B_NovoClick(); }));

    auto* area = areaCliente();
    auto* coluna = new QVBoxLayout(area);
    auto* cabecalho = new QWidget(area);
    cabecalho->setObjectName(QStringLiteral("Panel1"));
    coluna->addWidget(cabecalho);
    montaCabecalho(cabecalho);

    // Both calls have to come before the loop below, which looks each factory up by page name. A
    // sheet whose factory is missing at that moment is still created, but gets no provider.
    RegistraPaginaDistribuicao();
    RegistraPaginasEventos();
    PageControl1 = new PageControl(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    coluna->addWidget(PageControl1, 1);
    // Two sheets are built by the editor itself and the test for them comes first, so a factory
    // registered as "TabSheet1" would not be consulted. A sheet with neither a builder nor a
    // factory stays empty at this point; montaHistoricos fills two of them afterwards.
    for (const auto& p : kPaginas) {
        auto* folha = PageControl1->addSheet(QString::fromUtf8(p.titulo), QString::fromLatin1(p.nome));
        const QString nome = QString::fromLatin1(p.nome);
        if (nome == "TabSheet1") {
            montaDocumento(folha);
        } else if (nome == "tbFavorecido") {
            montaFavorecido(folha);
        } else if (auto it = fabricas().find(nome); it != fabricas().end()) {
            // Each editor gets its own provider instance. The factory has to return an object,
            // since Monta is called on it at once; afterwards the provider is stored with its page
            // name and lives as long as the editor. provedores_ therefore keeps the order of
            // kPaginas, which is also the order in which the providers are called.
            auto provedor = it->second();
            provedor->Monta(*this, folha);
            provedores_.emplace_back(nome, std::move(provedor));
        }
    }
    montaHistoricos();
    // Connected only after the sheets exist: a QTabWidget emits currentChanged when its first tab
    // is added, which would run PageControl1Change on a half-built editor.
    connect(PageControl1, &QTabWidget::currentChanged, this, Protegido([this] { PageControl1Change(); }));

    // FormCreate: the origin items, "Acadêmico" only with the academic module.
    const Value academico = ValorConfiguracao("utiliza_academico");
    // A missing setting counts as off, and so does any number other than 1.
    const bool comAcademico = !academico.isNull() && academico.toInt() == 1;
    QStringList itens{"Notas de Entradas", "Contratos", "Adiantamento", "Outras Despesas", "Previsões"};
    // origens_ runs parallel to itens: position i holds the code stored in ORIGEM for button i, so
    // both lists have to grow together. Positions 0 to 4 are fixed, but "O" is at 5 without the
    // academic item and at 6 with it, so code that needs a later item looks its position up by
    // code.
    origens_ = QStringList{"M", "T", "A", "D", "P"};
    if (comAcademico) {
        itens << QStringLiteral("Acadêmico");
        origens_ << "C";
    }
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    origens_ << "O"
             << "L";
    RG_Origem->setItems(itens);
    RG_Origem->setValues(origens_);
    // Button 2 is "Adiantamento" in both layouts, since the optional item is added after it.
    if (auto* b = RG_Origem->button(2)) b->setEnabled(AdiantamentoFornecedorDetalhe);
    // RG_OrigemChange first shows or hides what belongs to the chosen origin, then RG_OrigemClick
    // applies the rules that can write to the database and may put the previous origin back.
    connect(RG_Origem, &RadioGroupBase::itemChosen, this, Protegido([this](int) {
                RG_OrigemChange();
                RG_OrigemClick();
            }));

    ligaSaidas();
    // One instalment dialog is created here and reused for each click on b_parcela, so its
    // v_new_sequencial keeps its value between uses until something resets it.
    F_GerarParcelas = new TF_GerarParcelasContasPagar(*this, this);
    connect(b_parcela, &QToolButton::clicked, this, Protegido([this] { b_parcelaClick(); }));
    // Done last, so the registro receives the editor only once it is completely built.
    registro_.InstalaEditor(this);
}

// Takes the pointer back from the registro, which would otherwise keep the address of a destroyed
// editor.
TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() { registro_.InstalaEditor(nullptr); }

// Lays out four rows of code, search button and description, with the origin group spanning all
// four rows on the left. The group has no items yet; the constructor adds them once it knows
// whether the academic item applies.
void TF_Titulo_Pagar_Detalhe::montaCabecalho(QWidget* area) {
    Dataset& t = Titulo();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(4, 4, 4, 4);
    // Names the control and binds it to a column of the title. Being generic, it returns the
    // widget with its concrete type, so the result can go straight into the typed member pointer.
    auto liga = [&](auto* w, const char* nome, const char* campo) {
        w->setObjectName(QString::fromLatin1(nome));
        w->setBinding(new DatasetFieldBinding(t, QString::fromLatin1(campo), w));
        return w;
    };
    // Makes a display-only box for a description that belongs to a code. NoFocus keeps it out of
    // the tab order; its text comes from the column, which exit rules such as EmpresaExit and
    // DBEdit2Exit fill.
    auto nome = [&](const char* objeto, const char* campo) {
        auto* e = liga(new DBEdit(area), objeto, campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    RG_Origem = liga(new DBRadioGroup(QStringLiteral("Origem"), area), "RG_Origem", "ORIGEM");
    g->addWidget(RG_Origem, 0, 0, 4, 1);

    int linha = 0;
    auto rotulo = [&](const QString& texto, int l, int c) { g->addWidget(new QLabel(texto, area), l, c); };
    rotulo(QStringLiteral("Empresa"), linha, 1);
    DBEdit20 = liga(new DBEdit(area), "DBEdit20", "CODIGO_EMPRESA");
    b_Empresa = botao(area, "b_Empresa");
    g->addWidget(DBEdit20, linha, 2);
    g->addWidget(b_Empresa, linha, 3);
    g->addWidget(nome("DBText1", "RAZAO_SOCIAL_EMPRESA"), linha, 4, 1, 3);
    ++linha;
    rotulo(QStringLiteral("Local de Cobrança"), linha, 1);
    DBEdit13 = liga(new DBEdit(area), "DBEdit13", "CODIGO_EMPRESA_LOCAL");
    B_Local = botao(area, "B_Local");
    g->addWidget(DBEdit13, linha, 2);
    g->addWidget(B_Local, linha, 3);
    g->addWidget(nome("DBText2", "RAZAO_SOCIAL_LOCAL"), linha, 4, 1, 3);
    ++linha;
    rotulo(QStringLiteral("Espécie"), linha, 1);
    DBEdit15 = liga(new DBEdit(area), "DBEdit15", "CODIGO_ESPECIE");
    B_Especie = botao(area, "B_Especie");
    g->addWidget(DBEdit15, linha, 2);
    g->addWidget(B_Especie, linha, 3);
    g->addWidget(nome("DBText3", "DESCRICAO_ESPECIE_TITULO"), linha, 4);
    rotulo(QStringLiteral("Número"), linha, 5);
    DBEdit1 = liga(new DBEdit(area), "DBEdit1", "NUMERO_TITULO");
    g->addWidget(DBEdit1, linha, 6);
    ++linha;
    rotulo(QStringLiteral("Fornecedor"), linha, 1);
    DBEdit2 = liga(new DBEdit(area), "DBEdit2", "CODIGO_FORNECEDOR");
    b_Fornecedor = botao(area, "b_Fornecedor");
    g->addWidget(DBEdit2, linha, 2);
    g->addWidget(b_Fornecedor, linha, 3);
    g->addWidget(nome("DBText4", "RAZAO_SOCIAL_FORNECEDOR"), linha, 4, 1, 3);
    g->setColumnStretch(4, 1);
    g->setColumnStretch(6, 1);
}

// The grid holds three label and field pairs per row, labels in columns 0, 2 and 4 and fields in
// 1, 3 and 5. Rows 0 to 6 hold the fields, row 7 the exchange panel, row 8 the notes and row 9 the
// emission label and the day's rate.
void TF_Titulo_Pagar_Detalhe::montaDocumento(TabSheet* p) {
    Dataset& t = Titulo();
    auto* g = new QGridLayout(p);
    auto liga = [&](auto* w, const char* nome, const char* campo) {
        w->setObjectName(QString::fromLatin1(nome));
        w->setBinding(new DatasetFieldBinding(t, QString::fromLatin1(campo), w));
        return w;
    };
    // Puts the label in column c and the field in c + 1. When a button is given, field and button
    // share a box in that one cell, so the grid keeps its six columns: the currency field with
    // b_indice takes columns 0 and 1 only. The label is returned so that the caller can name or
    // hide it.
    auto campo = [&](const QString& texto, QWidget* w, int l, int c, QWidget* extra = nullptr) {
        auto* r = new QLabel(texto, p);
        g->addWidget(r, l, c);
        if (!extra) {
            g->addWidget(w, l, c + 1);
            return r;
        }
        auto* caixa = new QWidget(p);
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        h->addWidget(extra);
        g->addWidget(caixa, l, c + 1);
        return r;
    };
    DBDateEdit1 = liga(new DBDateEdit(p), "DBDateEdit1", "DATA_EMISSAO");
    auto* Label6 = campo(QStringLiteral("Emissão"), DBDateEdit1, 0, 0);
    // FormShow finds this label by name to switch its caption between "Emissão" and "Movimento".
    Label6->setObjectName(QStringLiteral("Label6"));
    DBDateEdit2 = liga(new DBDateEdit(p), "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL");
    campo(QStringLiteral("1º Vencimento"), DBDateEdit2, 0, 2);
    DBDateEdit3 = liga(new DBDateEdit(p), "DBDateEdit3", "DATA_VENCIMENTO");
    campo(QStringLiteral("Vencimento"), DBDateEdit3, 0, 4);

    DBEdit4 = liga(new DBEdit(p), "DBEdit4", "CODIGO_INDICE");
    b_indice = botao(p, "b_indice");
    campo(QStringLiteral("Moeda"), DBEdit4, 1, 0, b_indice);
    DBEdit7 = liga(new DBEdit(p), "DBEdit7", "VALOR");
    campo(QStringLiteral("Valor"), DBEdit7, 1, 2);
    // RG_OrigemChange shows this label for origins M, T and A and hides it for the others.
    Label32 = new QLabel(QStringLiteral("Emissão NF"), p);
    Label32->setObjectName(QStringLiteral("Label32"));
    g->addWidget(Label32, 9, 0, 1, 3);
    DBText28 = liga(new DBEdit(p), "DBText28", "COTACAO_DIA");
    DBText28->setReadOnly(true);
    DBText28->setFocusPolicy(Qt::NoFocus);
    Label45 = campo(QStringLiteral("Cotação Dia"), DBText28, 9, 4);
    Label45->setObjectName(QStringLiteral("Label45"));
    // The rate line starts hidden; DBEdit4Exit and AjustaLinhaCotacao show it for a currency that
    // is neither the national one nor the first foreign one.
    Label45->setVisible(false);
    DBText28->setVisible(false);
    DBEdit14 = liga(new DBEdit(p), "DBEdit14", "DESPESAS");
    campo(QStringLiteral("Despesas"), DBEdit14, 1, 4);

    DBEdit8 = liga(new DBEdit(p), "DBEdit8", "MULTA");
    campo(QStringLiteral("Multa"), DBEdit8, 2, 0);
    dbMultaPerc = liga(new DBEdit(p), "dbMultaPerc", "JUROS_MULTA");
    campo(QStringLiteral("Multa %"), dbMultaPerc, 2, 2);
    dbEdtTaxaBoleto = liga(new DBEdit(p), "dbEdtTaxaBoleto", "TAXA_BOLETO");
    campo(QStringLiteral("Taxa Boleto"), dbEdtTaxaBoleto, 2, 4);

    DBEdit9 = liga(new DBEdit(p), "DBEdit9", "MORA_DIARIA");
    campo(QStringLiteral("Mora Diária"), DBEdit9, 3, 0);
    dbMoraPerc = liga(new DBEdit(p), "dbMoraPerc", "JUROS_MORA");
    campo(QStringLiteral("Mora %"), dbMoraPerc, 3, 2);
    DBEdit12 = liga(new DBEdit(p), "DBEdit12", "VALOR_JUROS");
    campo(QStringLiteral("Juros"), DBEdit12, 3, 4);

    edtDesconto = liga(new DBEdit(p), "edtDesconto", "DESCONTO");
    // The type decides how the discount figure is read, so leaving this box runs the same rule as
    // leaving edtDesconto.
    DBComboBox1 = liga(new DBComboBox(p), "DBComboBox1", "DESC_TIPO_DESCONTO");
    DBComboBox1->addItems({QStringLiteral("%"), QStringLiteral("$")});
    campo(QStringLiteral("Desconto"), edtDesconto, 4, 0, DBComboBox1);
    DBDateEdit4 = liga(new DBDateEdit(p), "DBDateEdit4", "DATA_DESCONTO");
    campo(QStringLiteral("Data Limite Desconto"), DBDateEdit4, 4, 2);
    DBEdit16 = liga(new DBEdit(p), "DBEdit16", "DESCONTO_DIARIO");
    campo(QStringLiteral("Desconto Diário"), DBEdit16, 4, 4);

    DBEdit10 = liga(new DBEdit(p), "DBEdit10", "CODIGO_BANCO");
    b_Banco = botao(p, "b_Banco");
    campo(QStringLiteral("Banco"), DBEdit10, 5, 0, b_Banco);
    DBEdit11 = liga(new DBEdit(p), "DBEdit11", "NUMERO_TITULO_BANCO");
    campo(QStringLiteral("Número Banco"), DBEdit11, 5, 2);
    // This box shows VALOR_LIQUIDO although its caption says "Valor Atualizado".
    // Calcula_Valor_Liquido writes both VALOR_LIQUIDO and the separate VALOR_ATUALIZADO column.
    auto* atualizado = liga(new DBEdit(p), "DBEdit5", "VALOR_LIQUIDO");
    atualizado->setReadOnly(true);
    atualizado->setFocusPolicy(Qt::NoFocus);
    campo(QStringLiteral("Valor Atualizado"), atualizado, 5, 4);

    DBEdit18 = liga(new DBEdit(p), "DBEdit18", "ID_CONTRATO");
    B_Contrato = botao(p, "B_Contrato");
    // Both labels of this row are named because RG_OrigemChange looks them up: the contract group
    // appears for origin T and the enrolment group for origin C.
    campo(QStringLiteral("Contrato"), DBEdit18, 6, 0, B_Contrato)->setObjectName(QStringLiteral("Label40"));
    dbdtDocumento = liga(new DBEdit(p), "dbdtDocumento", "DOCUMENTO");
    b_Matricula = botao(p, "b_Matricula");
    campo(QStringLiteral("Matrícula"), dbdtDocumento, 6, 2, b_Matricula)->setObjectName(QStringLiteral("lblDocumento"));
    b_parcela = botao(p, "b_parcela", QStringLiteral("G&erar Parcelas"));
    g->addWidget(b_parcela, 6, 5);

    // Date and rate sit in a panel of their own, so AjustaFechamentoCambio can show or hide them
    // together with one call.
    pnlFechamentoCambio = new Panel(p);
    pnlFechamentoCambio->setObjectName(QStringLiteral("pnlFechamentoCambio"));
    auto* h = new QHBoxLayout(pnlFechamentoCambio);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Fechamento Câmbio"), pnlFechamentoCambio));
    DBDateEdit5 = liga(new DBDateEdit(pnlFechamentoCambio), "DBDateEdit5", "DATA_FECHAMENTO_CAMBIO");
    h->addWidget(DBDateEdit5);
    h->addWidget(new QLabel(QStringLiteral("Taxa"), pnlFechamentoCambio));
    DBEdit3 = liga(new DBEdit(pnlFechamentoCambio), "DBEdit3", "VALOR_FECHAMENTO_CAMBIO");
    h->addWidget(DBEdit3);
    g->addWidget(pnlFechamentoCambio, 7, 0, 1, 6);

    pgcObservacao = new QTabWidget(p);
    pgcObservacao->setObjectName(QStringLiteral("pgcObservacao"));
    DBMemo1 = liga(new DBMemo(pgcObservacao), "DBMemo1", "OBSERVACAO");
    DBMemo2 = liga(new DBMemo(pgcObservacao), "DBMemo2", "OBSERVACAO_PAGFOR");
    pgcObservacao->addTab(DBMemo1, QStringLiteral("Observação"));
    pgcObservacao->addTab(DBMemo2, QStringLiteral("Observação Pagamento Eletrônico"));
    g->addWidget(pgcObservacao, 8, 0, 1, 6);
    // Only the notes row stretches, so extra window height goes to the two memo fields.
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
}

// Only the payee code can be typed here; the five boxes below it are read-only and are filled by
// edtFavorecidoExit.
void TF_Titulo_Pagar_Detalhe::montaFavorecido(TabSheet* p) {
    Dataset& t = Titulo();
    auto* g = new QGridLayout(p);
    auto liga = [&](auto* w, const char* nome, const char* campo) {
        w->setObjectName(QString::fromLatin1(nome));
        w->setBinding(new DatasetFieldBinding(t, QString::fromLatin1(campo), w));
        return w;
    };
    edtFavorecido = liga(new DBEdit(p), "edtFavorecido", "CODIGO_FAVORECIDO");
    btnFavorecido = botao(p, "btnFavorecido");
    g->addWidget(new QLabel(QStringLiteral("Favorecido"), p), 0, 0);
    g->addWidget(edtFavorecido, 0, 1);
    g->addWidget(btnFavorecido, 0, 2);
    struct Leitura {
        const char* nome;
        const char* campo;
        const char* rotulo;
    };
    const Leitura campos[] = {{"DBText10", "RAZAO_FAVORECIDO", "Razão Social"},
                              {"DBText11", "CGC_FAVORECIDO", "CNPJ"},
                              {"DBText12", "BANCO_FAV", "Banco"},
                              {"DBText13", "CODIGO_AGENCIA_FAV", "Agência"},
                              {"DBText14", "CONTA_CORRENTE_FAV", "Conta"}};
    int linha = 1;
    for (const auto& c : campos) {
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), p);
        // This label is kept because its caption alternates between CNPJ and CPF with the payee's
        // person type.
        if (QString::fromLatin1(c.campo) == "CGC_FAVORECIDO") {
            lblCNPJ = r;
            r->setObjectName(QStringLiteral("lblCNPJ"));
        }
        auto* e = liga(new DBEdit(p), c.nome, c.campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(r, linha, 0);
        // The row advances only after both widgets are placed. The five fields take rows 1 to 5,
        // so linha is 6 after the loop and the stretch goes to the empty row below them.
        g->addWidget(e, linha++, 1, 1, 2);
    }
    g->setRowStretch(linha, 1);
    g->setColumnStretch(1, 1);
}

// Prepares the texts of the three history queries and the grids of two. Nothing is opened here;
// FormShow sets the title's key and opens them each time the dialog is shown.
void TF_Titulo_Pagar_Detalhe::montaHistoricos() {
    for (Dataset* q : {&Q_HistoricoCancelamentoPagFor, &Q_HistoricoAprovacao, &Q_Baixa})
        q->SetDatabaseName("Data_Base");
    // DECODE has no default here, so a RETORNO other than E, O, R or F shows as blank. The LEFT
    // JOIN keeps a cancellation in the list even when its modality row is missing.
    Q_HistoricoCancelamentoPagFor.SQL().setText(
        "SELECT /*PRG #4044*/ P.SEQUENCIAL_PAGAMENTO \"Chave\", P.NUMERO_PAGAMENTO \"Número Pagamento\",\n"
        "  P.DATA_PAGAMENTO \"Data Pagamento\", M.MODALIDADE_PAGAMENTO \"Modalidade\",\n"
        "  DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') \"Retorno\",\n"
        "  H.DATA_BAIXA \"Data Baixa\", H.USUARIO_CANCELAMENTO \"Usuário\", H.DATA_CANCELAMENTO \"Data\"\n"
        "FROM KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
        "  JOIN KORVA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO\n"
        "  LEFT JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = "
        "H.ID_TITULO_PAGAR_MODALIDADE\n"
        "WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "ORDER BY H.DATA_CANCELAMENTO DESC");
    // The creation row has the fixed ID 1, which puts it ahead of approvals with larger keys; the
    // outer SELECT sorts by ID but leaves it out of the result. A TIPO other than V, A, R or N is
    // shown as "Pendente".
    Q_HistoricoAprovacao.SQL().setText(
        "SELECT /*PRG #4044*/ \"Tipo\", \"Usuário\", \"Data\" FROM (\n"
        "  SELECT 1 ID, 'Criação' \"Tipo\", T.USUARIO_CRIACAO \"Usuário\", T.DATA_CRIACAO \"Data\"\n"
        "    FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "  UNION ALL\n"
        "  SELECT A.ID_TITULO_PAGAR_APROVACAO, DECODE(A.TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada',\n"
        "         'N', 'Não Aprovado', 'Pendente'), A.USUARIO, A.DATA\n"
        "    FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar)\n"
        "ORDER BY ID, \"Data\"");
    // The payment history's query (its page is filled by the summaries): the
    // "/*FILTRO*/" line is where the payments outside the modalities are picked.
    Q_Baixa.SQL().setText(SqlBaixa().toStdString());
    // Keeps the unfiltered text. FormShow puts it back before opening Q_Baixa, and
    // TotalPagoSemModalidade passes it along with the query, so a text changed for one calculation
    // is not carried into the next title.
    sql_baixa = QString::fromStdString(Q_Baixa.SQL().text());

    auto grade = [&](const char* pagina, const char* nome, Dataset& q) {
        // Inside the class, Pagina means the lookup method below, which hides the struct of the
        // same name. The sheet has to exist already, since the layout is created on it directly.
        auto* folha = Pagina(QString::fromLatin1(pagina));
        auto* l = new QVBoxLayout(folha);
        auto* g = new DBGrid(folha);
        g->setObjectName(QString::fromLatin1(nome));
        g->setModel(new korva::db::DatasetModel(&q, g));
        l->addWidget(g);
        return g;
    };
    DBGrid6 = grade("TabSheet7", "DBGrid6", Q_HistoricoCancelamentoPagFor);
    grdHistoricoAprovacaoTB = grade("tbsHistoricoAprovacao", "grdHistoricoAprovacaoTB", Q_HistoricoAprovacao);
}

// Returns null when no sheet has that name, and the name match is exact. Several callers use the
// result without testing it, so the names they pass have to stay in kPaginas.
TabSheet* TF_Titulo_Pagar_Detalhe::Pagina(const QString& nome) const {
    return PageControl1->findChild<TabSheet*>(nome);
}

// Returns null for a sheet without a provider, such as "TabSheet1", which the editor fills itself.
// The returned pointer still belongs to provedores_.
PaginaTitulo* TF_Titulo_Pagar_Detalhe::Provedor(const QString& nome) const {
    for (const auto& [n, p] : provedores_)
        if (n == nome) return p.get();
    return nullptr;
}

QWidget* TF_Titulo_Pagar_Detalhe::controle(const QString& nome) const { return findChild<QWidget*>(nome); }

// The gate for writing to the row: exit rules test it before they set a field, so tabbing through
// a title that is only being viewed leaves its data alone.
bool TF_Titulo_Pagar_Detalhe::editavel() const {
    const auto s = registro_.Q_TituloPagar.State();
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

// ---- EditorTitulo ----

int TF_Titulo_Pagar_Detalhe::LinhasCusto() const {
    // Sums what the providers report, so a page with 3 cost lines beside pages with none gives 3,
    // and an editor without providers gives 0.
    int n = 0;
    for (const auto& [nome, p] : provedores_) n += p->LinhasCusto();
    return n;
}

void TF_Titulo_Pagar_Detalhe::FocaDataDesconto() {
    // A widget on a tab that is not current reports isVisible as false, so this does nothing while
    // another page is in front.
    if (DBDateEdit4->isEnabled() && DBDateEdit4->isVisible()) DBDateEdit4->setFocus(Qt::OtherFocusReason);
}

void TF_Titulo_Pagar_Detalhe::FocaEspecie() {
    if (DBEdit15->isEnabled() && DBEdit15->isVisible()) DBEdit15->setFocus(Qt::OtherFocusReason);
}

void TF_Titulo_Pagar_Detalhe::BloqueiaDataEmissao() {
    // Holds until AjustaDataEmissao decides again, which FormShow does each time the dialog is
    // shown.
    DBDateEdit1->setEnabled(false);
    pinta(DBDateEdit1);
}

void TF_Titulo_Pagar_Detalhe::HabilitaParcela(bool sim) { b_parcela->setEnabled(sim); }

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
    // The editor has no cost rules of its own and only passes the request to each provider. It
    // runs before a new title, before instalments are generated, on entering "TabSheet2" and on
    // leaving the value field.
    for (const auto& [nome, p] : provedores_) p->GeraCustoTituloPagar(*this);
}

// Two flags are set, and they are lifted separately: while inserting, RG_OrigemClick may enable
// DBEdit20 again but leaves it read-only, whereas B_NovoClick lifts both.
void TF_Titulo_Pagar_Detalhe::BloqueiaEmpresa() {
    DBEdit20->setReadOnly(true);
    DBEdit20->setEnabled(false);
    b_Empresa->setEnabled(false);
    pinta(DBEdit20);
}

// Narrows the origins that can still be chosen for the loaded title, and runs on each page change.
// A conversion title ("O") has the whole group locked; for other titles the "O" item is switched
// off.
void TF_Titulo_Pagar_Detalhe::AjustaItensOrigem() {
    Dataset& t = Titulo();
    if (!t.Active() || t.IsEmpty()) return;
    const QString origem = QString::fromStdString(t.FieldByName("ORIGEM").AsString());
    // Finds the button by code because positions shift with the academic item. A code that is not
    // offered gives index -1 and is skipped, as "C" is without that item.
    auto item = [&](const QString& codigo, bool sim) {
        const int i = static_cast<int>(origens_.indexOf(codigo));
        if (auto* b = i >= 0 ? RG_Origem->button(i) : nullptr) b->setEnabled(sim);
    };
    if (origem == "O") {
        RG_Origem->setEnabled(false);
    } else {
        item("O", false);
    }
    item("L", false);
    // This has to stay before the block below, which may switch "A" off again. For a visible
    // register and origin D or P, that block leaves "D" as the only item not switched off, even
    // when the title itself is a P.
    item("A", AdiantamentoFornecedorDetalhe);
    // desabilita_origem_avulso
    if (RegistroVisivel && (origem == "D" || origem == "P"))
        for (const QString& c : {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("P"),
                                 QStringLiteral("C"), QStringLiteral("O")})
            item(c, false);
}

void TF_Titulo_Pagar_Detalhe::NovoRegistro(Dataset& t) { TF_DetailGrid2::NovoRegistro(t); }
void TF_Titulo_Pagar_Detalhe::AlteraRegistro(Dataset& t) { TF_DetailGrid2::AlteraRegistro(t); }
// Unlike its neighbours, this does not go through the base: it points MainTable at the dataset and
// runs the dialog modally, so the call returns only after the dialog has closed.
void TF_Titulo_Pagar_Detalhe::ConsultaRegistro(Dataset& t) {
    MainTable = &t;
    exec();
}
void TF_Titulo_Pagar_Detalhe::ExcluiRegistro(Dataset& t) { TF_DetailGrid2::ExcluiRegistro(t); }

// ---- computations ----

Money TF_Titulo_Pagar_Detalhe::CalculaValorAtualizado() {
    // The payables:: prefix is needed because this method hides the free function of the same
    // name. The figure comes from the row's current fields, unsaved edits included.
    return payables::CalculaValorAtualizado(DadosDoTitulo(Titulo()), korva::ui::today());
}

// Refreshes two figures from different sources. The database function receives only the key and
// today's date, so VALOR_ATUALIZADO cannot reflect edits still held in the dataset, while
// VALOR_LIQUIDO is computed from the fields as they stand now. Outside Edit and Insert neither is
// touched.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
    Dataset& t = Titulo();
    if (!editavel()) return;
    const Value banco = ConexaoDataBase().queryValue(
        "SELECT /*PRG #4044*/ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:CHAVE, TRUNC(SYSDATE)) FROM DUAL",
        {{"CHAVE", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    t.FieldByName("VALOR_ATUALIZADO").SetValue(banco);
    t.FieldByName("VALOR_LIQUIDO").SetValue(CalculaValorAtualizado());
}

Money TF_Titulo_Pagar_Detalhe::TotalPagoSemModalidade() {
    return payables::TotalPagoSemModalidade(Q_Baixa, sql_baixa,
                                            Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
}

void TF_Titulo_Pagar_Detalhe::AjustaLocalCobranca() {
    // The result has three cases: no value leaves the controls as they are, true locks the place
    // of payment, and false opens it.
    const auto fixo = payables::AjustaLocalCobranca(Titulo());
    if (!fixo) return;
    DBEdit13->setEnabled(!*fixo);
    B_Local->setEnabled(!*fixo);
    pinta(DBEdit13);
}

void TF_Titulo_Pagar_Detalhe::AjustaFechamentoCambio() {
    pnlFechamentoCambio->setVisible(payables::AjustaFechamentoCambio(Titulo()));
}

void TF_Titulo_Pagar_Detalhe::AjustaDataEmissao() {
    DBDateEdit1->setEnabled(RegistroTituloPagar::habilitarDataEmissao(Titulo()));
    pinta(DBDateEdit1);
}

// ---- show and modes ----

SituacaoTitulo TF_Titulo_Pagar_Detalhe::Situacao() {
    // Collects the facts PlanoDoTitulo decides on into one plain value, from the row, the settings
    // and several database queries. localCobrancaFixo is not set here; FormShow adds it before
    // asking for the plan.
    Dataset& t = Titulo();
    SituacaoTitulo s;
    // A state other than Insert or Edit counts as viewing.
    s.estado = t.State() == DatasetState::Insert ? SituacaoTitulo::Estado::Inserindo
               : t.State() == DatasetState::Edit ? SituacaoTitulo::Estado::Editando
                                                 : SituacaoTitulo::Estado::Visualizando;
    s.origem = QString::fromStdString(t.FieldByName("ORIGEM").AsString());
    s.situacaoAprovacao = QString::fromStdString(t.FieldByName("SITUACAO_APROVACAO").AsString());
    // A setting is on only when it equals 1. ALTERA_TITULO_PAGAR below is read more loosely, and
    // so is the employee's permission: there, anything other than null and 0 counts as yes.
    auto config = [](const char* c) {
        const Value v = ValorConfiguracao(QString::fromLatin1(c));
        return !v.isNull() && v.toInt() == 1;
    };
    s.aprovacaoPagamento = config("APROVACAO_PAGAMENTO");
    s.replicacao = config("utiliza_replicacao_dados");
    s.ativaOuDesativa = AtivaOuDesativa;
    const Value altera = BuscaValor("KORVA_FIN.PARAMETROS", "ALTERA_TITULO_PAGAR", "CODIGO_EMPRESA", "",
                                    t.FieldByName("CODIGO_EMPRESA").Value());
    s.alteraTituloPagar = !altera.isNull() && altera.toInt() != 0;
    // USER is the Oracle session's user, so this is the permission of whoever is connected.
    // Without a matching employee row, the field keeps the default it has in SituacaoTitulo.
    auto c = ConexaoDataBase().query("SELECT ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER");
    if (c.next()) s.alterarDistribuicao = !c.value(0).isNull() && c.value(0).toInt() != 0;
    s.registroVisivel = RegistroVisivel;
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    s.temBaixa = ConexaoDataBase()
                     .queryValue("SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                                 {{"K", chave}})
                     .toInt() > 0;
    s.tributacaoEntrada = !t.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull();
    const auto& recno = t.FieldByName("NUMERO_RECNO_DATAFLEX");
    // Both marks are required: a title with an integration date but a record number of 0 or null
    // does not count as coming from the legacy system.
    s.integracaoLegado = !t.FieldByName("DATA_INTEGRACAO").IsNull() && !recno.IsNull() && recno.AsInteger() != 0;
    s.adiantamentoFornecedorDetalhe = AdiantamentoFornecedorDetalhe;
    // FindField is used because the column may be absent from the dataset; absent, null and 0 all
    // mean no exchange contract.
    const auto* cc = t.FindField("CONTRATO_CAMBIO");
    s.contratoCambio = cc && !cc->IsNull() && cc->AsInteger() != 0;
    return s;
}

// Applies a computed plan to the controls it names. An attribute without a value leaves that
// property as it was, and a name not found in this dialog is skipped, so the plan may list
// controls that exist only on some pages.
void TF_Titulo_Pagar_Detalhe::AplicaPlano(const PlanoModos& plano) {
    for (const auto& [nome, estado] : plano.controles) {
        // Searched as QObject because the plan can name actions as well as widgets; each kind has
        // its own branch below.
        QObject* alvo = findChild<QObject*>(nome);
        if (!alvo) continue;
        if (auto* w = qobject_cast<QWidget*>(alvo)) {
            if (estado.habilitado) w->setEnabled(*estado.habilitado);
            if (estado.visivel) {
                // A sheet is hidden through its tab control, since hiding only the page widget
                // would leave its tab in the bar.
                if (auto* folha = qobject_cast<TabSheet*>(w)) {
                    const int i = PageControl1->indexOf(folha);
                    if (i >= 0) PageControl1->setTabVisible(i, *estado.visivel);
                } else {
                    w->setVisible(*estado.visivel);
                }
            }
            // A separate interface is queried because plain QWidget has no read-only property;
            // widgets that do not implement ReadOnlyControl ignore this part of the plan.
            if (estado.somenteLeitura)
                if (auto* r = dynamic_cast<ReadOnlyControl*>(w)) r->setReadOnly(*estado.somenteLeitura);
        } else if (auto* a = qobject_cast<QAction*>(alvo)) {
            if (estado.habilitado) a->setEnabled(*estado.habilitado);
            if (estado.visivel) a->setVisible(*estado.visivel);
        }
    }
    for (int i = 0; i < origens_.size(); ++i) {
        // The plan numbers origins by its own index, which need not match the button position
        // because the academic item is optional. A code without an index there keeps its button's
        // current state.
        const int indice = IndiceOrigem(origens_[i]);
        if (auto* b = RG_Origem->button(i); b && indice >= 0)
            b->setEnabled(plano.itensOrigem[static_cast<std::size_t>(indice)]);
    }
    altera_distribuicao = plano.alteraDistribuicao;
    // Enabling does not touch the palette, so the controls of this list are repainted after the
    // plan has run.
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit20), static_cast<QWidget*>(DBEdit15), static_cast<QWidget*>(DBEdit1),
          static_cast<QWidget*>(DBDateEdit1), static_cast<QWidget*>(DBDateEdit2), static_cast<QWidget*>(DBDateEdit3),
          static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit4)})
        pinta(w);
    // Providers come last, so a page can adjust its own controls on top of what the plan has just
    // set.
    for (const auto& [nome, p] : provedores_) p->AplicaModos(*this, plano);
}

void TF_Titulo_Pagar_Detalhe::FormShow() {
    // Prepares the dialog for the row now loaded, in an order that counts: captions and flags,
    // then queries and provider pages, then the plan, then the rules that override the plan, and
    // finally the base's own FormShow. A rule moved ahead of AplicaPlano could be undone by it.
    Dataset& t = Titulo();
    pgcObservacao->setCurrentIndex(0);
    const QString origem = QString::fromStdString(t.FieldByName("ORIGEM").AsString());
    if (auto* nota = Pagina("TabSheet6"))
        PageControl1->setTabText(PageControl1->indexOf(nota),
                                 origem == "A" ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    // The editor object is reused, so flags from the last title are cleared. A leftover
    // gerou_parcela would make fechaTitulo run a search for the old number, and a leftover
    // aprovacao would skip its due date check.
    aprovacao = false;
    gerou_parcela = 0;
    const Value calculo = ValorConfiguracao("CALCULO_FATURAMENTO");
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label6")))
        l->setText(!calculo.isNull() && calculo.toText() == "METODO_C" ? QStringLiteral("Movimento")
                                                                       : QStringLiteral("Emissão"));
    const Value plano = ValorConfiguracao("plano_contas_unificado");
    plano_contas_unificado = plano.isNull() ? 0 : static_cast<int>(plano.toInt());
    MainTable = &t;
    PageControl1->setCurrentIndex(0);
    // The other amounts take over the display format of VALOR, so they are shown in the same way
    // as the title's value.
    const QString formato = t.FieldByName("VALOR").DisplayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                          "DESCONTO_DIARIO"})
        t.FieldByName(c).SetDisplayFormat(formato);

    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // The kept text goes back in before the parameters are set, in case a filter had been put into
    // it. HOJE takes the date of the server, so a workstation with a wrong clock does not change
    // the result.
    Q_Baixa.Close();
    Q_Baixa.SQL().setText(sql_baixa.toStdString());
    Q_Baixa.ParamByName("sequencial").SetValue(chave);
    Q_Baixa.ParamByName("HOJE").SetValue(DataHoraServidor().date());
    Q_Baixa.Open();
    for (Dataset* q : {&Q_HistoricoCancelamentoPagFor, &Q_HistoricoAprovacao}) {
        q->Close();
        q->ParamByName("sequencial_titulo_pagar").SetValue(chave);
        q->Open();
    }
    // The tab appears only for a title that has at least one cancelled electronic payment.
    PageControl1->setTabVisible(PageControl1->indexOf(Pagina("TabSheet7")), !Q_HistoricoCancelamentoPagFor.IsEmpty());
    // Without a company, the second condition is true for every row and the largest value of all
    // companies is taken. An empty quantity counts as 1, and the approval tab is shown only above
    // that: 2 shows it, 1 hides it.
    const Value qtde = ConexaoDataBase().queryValue(
        "SELECT MAX(NVL(QTDE_APROVACAO_FINANCEIRA, 1)) FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E OR NVL(:E, "
        "0) = 0",
        {{"E", t.FieldByName("CODIGO_EMPRESA").Value()}});
    PageControl1->setTabVisible(PageControl1->indexOf(Pagina("tbsHistoricoAprovacao")),
                                !qtde.isNull() && qtde.toInt() > 1);
    for (const auto& [nome, p] : provedores_) p->AoMostrar(*this);

    // This has to precede Situacao, which reads ORIGEM into the facts for the plan; otherwise a
    // new title would be planned with no origin.
    if (editavel() && t.FieldByName("ORIGEM").IsNull()) t.FieldByName("ORIGEM").SetValue("M");
    const Value cheque = ConexaoDataBase().queryValue(
        "SELECT PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}});
    if (!cheque.isNull() && cheque.toInt() == 1)
        korva::ui::info(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));

    // Controls left disabled by the registro's caller (the advance road) stay so.
    std::vector<std::pair<QWidget*, bool>> chamador;
    for (QWidget* w : {static_cast<QWidget*>(RG_Origem), static_cast<QWidget*>(DBEdit2),
                       static_cast<QWidget*>(b_Fornecedor), static_cast<QWidget*>(B_Novo)})
        if (!w->isEnabled()) chamador.emplace_back(w, false);

    // The plan is made once from the finished facts. Here the place-of-payment rule feeds the
    // plan, with no value taken as not fixed, instead of touching the controls as the editor's own
    // AjustaLocalCobranca does.
    SituacaoTitulo s = Situacao();
    AjustaFechamentoCambio();
    const auto fixo = payables::AjustaLocalCobranca(t);
    s.localCobrancaFixo = fixo.value_or(false);
    Plano = PlanoDoTitulo(s);
    AplicaPlano(Plano);
    // Put back right after the plan, which may just have enabled these controls.
    for (auto& [w, sim] : chamador) w->setEnabled(sim);
    // Comes after the plan on purpose: while the row is being edited and registro_.titulo is set,
    // the place of payment is open whatever the plan said.
    if (registro_.titulo && editavel()) {
        DBEdit13->setEnabled(true);
        B_Local->setEnabled(true);
    }
    // This rule decides the emission date after the plan and therefore has the last word on
    // DBDateEdit1.
    AjustaDataEmissao();
    AjustaLinhaCotacao();
    {
        // The foreign currency panels need both currencies to be known and different: national 1
        // and title 2 shows them, while a null on either side hides them.
        const Value nacional = ValorConfiguracao("MOEDA_NACIONAL");
        const auto& indice = t.FieldByName("CODIGO_INDICE");
        AjustaPaineisMoeda(!nacional.isNull() && !indice.IsNull() && indice.AsInteger() != nacional.toInt());
    }
    if (!calculo.isNull() && calculo.toText() == "METODO_C") metodoC();

    // Takes the first enabled control of origin, place of payment and company, and falls back to
    // the kind of title without testing it. It is chosen only after the rules above have settled
    // what is enabled.
    FirstTabField = RG_Origem->isEnabled()  ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow();
}

// Billing by method C: a title from the legacy system keeps its place of
// payment and supplier open; otherwise the place of payment is open while
// editing when the title is due in more than a day, was made by the advance
// road or was not approved.
void TF_Titulo_Pagar_Detalhe::metodoC() {
    Dataset& t = Titulo();
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // The day count comes from the stored original due date and the database's date, so a date
    // typed but not yet saved does not influence it.
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4044*/ NUMERO_RECNO_DATAFLEX, TRUNC(DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE) DIAS, "
        "SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
    const bool existe = c.next();
    // Here a record number that is merely not null marks a legacy title, so 0 counts, unlike in
    // Situacao, which also wants it different from 0.
    const bool legado = existe && !c.value(0).isNull();
    auto abre = [&](std::initializer_list<QWidget*> ws, bool sim) {
        for (QWidget* w : ws) w->setEnabled(sim);
    };
    // Placed ahead of the editavel test, so a legacy title gets these controls enabled in viewing
    // mode too.
    if (legado) {
        abre({DBEdit13, B_Local, DBEdit2, b_Fornecedor}, true);
        pinta(DBEdit2);
    }
    if (!editavel()) return;
    if (legado) {
        abre({DBEdit13, B_Local}, true);
    } else if (t.State() == DatasetState::Edit) {
        // The comparison is strict: a title due tomorrow gives 1 and does not qualify, one due in
        // two days does. A missing date does not qualify either.
        const bool prazo = existe && !c.value(1).isNull() && c.value(1).toDouble() > 1;
        const bool naoAprovado = existe && c.value(2).toText() == "N";
        // This also closes the controls when none of the three conditions holds. A new title that
        // is not a legacy one skips the branch and keeps what the plan set.
        abre({DBEdit13, B_Local}, prazo || registro_.titulo || naoAprovado);
    }
    pinta(DBEdit13);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange() {
    // With no button chosen the index is out of range and value() returns an empty code, which
    // matches no origin, so the parts tied to an origin are hidden. This method changes visibility
    // only and writes no field.
    const QString origem = origens_.value(RG_Origem->itemIndex());
    const auto* cc = Titulo().FindField("CONTRATO_CAMBIO");
    const bool cambio = cc && !cc->IsNull() && cc->AsInteger() != 0;
    const bool nota = origem == "M" || origem == "T" || origem == "A";
    if (auto* l = findChild<QWidget*>(QStringLiteral("Label32"))) l->setVisible(nota);
    PageControl1->setTabVisible(PageControl1->indexOf(Pagina("TabSheet6")), nota);
    // The contract fields need origin T and a title without an exchange contract.
    for (const char* n : {"Label40", "DBEdit18", "B_Contrato"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) w->setVisible(origem == "T" && !cambio);
    for (const char* n : {"lblDocumento", "dbdtDocumento", "b_Matricula"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) w->setVisible(origem == "C");
}

// Sets up the company field and the note tab for the chosen origin, then settles the links to
// goods receipt notes. oldOrigem remembers the last accepted item, so a refused change can be
// taken back.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick() {
    Dataset& t = Titulo();
    const int item = RG_Origem->itemIndex();
    const QString origem = origens_.value(item);
    const int nota = PageControl1->indexOf(Pagina("TabSheet6"));
    if (origem == "M") {
        PageControl1->setTabVisible(nota, true);
        DBEdit20->setEnabled(false);
        if (editavel()) t.FieldByName("ORIGEM").SetValue("M");
    } else if (origem == "P") {
        PageControl1->setTabVisible(nota, false);
        DBEdit20->setEnabled(true);
    } else if (origem == "T" || origem == "A") {
        PageControl1->setTabVisible(nota, true);
        DBEdit20->setEnabled(false);
    } else {
        PageControl1->setTabVisible(nota, false);
        DBEdit20->setEnabled(true);
    }
    // While editing, replication alone decides and overrides the choice made by origin above:
    // without it DBEdit20 is open even for origin M, with it the field is disabled and read-only.
    if (t.State() == DatasetState::Edit) {
        const Value replicacao = ValorConfiguracao("utiliza_replicacao_dados");
        const bool replica = !replicacao.isNull() && replicacao.toInt() == 1;
        DBEdit20->setEnabled(!replica);
        DBEdit20->setReadOnly(replica);
    }
    pinta(DBEdit2);
    pinta(DBEdit20);
    AjustaLocalCobranca();
    // Leaving the goods-receipt origins unlinks the title from its notes at
    // once: the unlink stays even when the title is then cancelled.
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    auto& db = ConexaoDataBase();
    // A title can be tied to a note in two ways, by its own column or by rows in VENCIMENTOS_NOTA,
    // and either is enough. The stored data is asked, not the loaded row.
    const bool temNota =
        db.queryValue(
              "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :K AND "
              "(T.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL OR EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V "
              "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))",
              {{"K", chave}})
            .toInt() > 0;
    // Positions 0 to 2 are M, T and A, the origins that may keep notes; the items after them
    // require the links to go.
    if (item > 2 && temNota) {
        korva::ui::Message m;
        m.text = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
        m.icon = korva::ui::Icon::Warning;
        m.buttons = {korva::ui::Button::Yes, korva::ui::Button::No};
        if (korva::ui::service().message(m) == korva::ui::Button::Yes) {
            // A transaction is opened only when none is running. Inside a caller's transaction the
            // two statements join it, and the commit or rollback is left to that caller.
            const bool propria = !db.inTransaction();
            if (propria) db.startTransaction();
            try {
                db.execute(
                    "UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE "
                    "SEQUENCIAL_TITULO_PAGAR = :K",
                    {{"K", chave}});
                db.execute("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}});
                if (propria) db.commit();
            } catch (...) {
                // Rolls back only the transaction started here, then passes the error on, so the
                // two statements take effect together or not at all.
                if (propria && db.inTransaction()) db.rollback();
                throw;
            }
            // Brings the loaded row in line with the database, so it no longer carries the link
            // that was just removed.
            if (editavel()) t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Clear();
        } else {
            // On refusal the previous item returns to both the buttons and the field. oldOrigem
            // may be -1 when nothing was chosen before, in which case no code is written.
            RG_Origem->setItemIndex(oldOrigem);
            if (editavel() && oldOrigem >= 0) t.FieldByName("ORIGEM").SetValue(origens_.value(oldOrigem));
            RG_Origem->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Reached only when the change stands, since the refusal returns earlier.
    oldOrigem = item;
}

// Reacts to the page just entered. Its provider is told first, then the costs are generated for
// "TabSheet2", then the origin items are narrowed again for whatever page it is.
void TF_Titulo_Pagar_Detalhe::PageControl1Change() {
    auto* atual = PageControl1->currentWidget();
    if (!atual) return;
    // The object name of the sheet is the key under which its provider was stored.
    if (auto* p = Provedor(atual->objectName())) p->AoEntrar(*this);
    if (atual->objectName() == "TabSheet2") GeraCustoTituloPagar();
    AjustaItensOrigem();
    Dataset& t = Titulo();
    if (atual->objectName() == "TabSheet3") {
        // Evaluated again on entry because the currency may have been changed on the document page
        // since the dialog was shown.
        const Value nacional = ValorConfiguracao("MOEDA_NACIONAL");
        const auto& indice = t.FieldByName("CODIGO_INDICE");
        AjustaPaineisMoeda(!nacional.isNull() && !indice.IsNull() && indice.AsInteger() != nacional.toInt());
        // A title with nothing open has no rate of the day (only where the
        // row may be written: a read-only title keeps what it shows).
        const auto& aberto = t.FieldByName("VALOR_ABERTO");
        if (editavel() && !aberto.IsNull() && aberto.AsMoney().isZero()) t.FieldByName("COTACAO_HOJE").SetValue(0);
    }
    if (atual->objectName() == "tbFavorecido") {
        const std::string tipo = t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").AsString();
        // Only "J" gives CNPJ; other values, and an empty type, are captioned CPF.
        if (lblCNPJ) lblCNPJ->setText(tipo == "J" ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        mascaraFavorecido(QString::fromStdString(tipo));
    }
}

// Gives the payee's tax number box the mask configured for the person type. DECODE yields null for
// a type other than J or F, and the empty mask set then removes the one left by an earlier payee.
void TF_Titulo_Pagar_Detalhe::mascaraFavorecido(const QString& tipo) {
    auto* cgc = findChild<DBEdit*>(QStringLiteral("DBText11"));
    if (!cgc) return;
    // Q_Aux: the configured mask of the person type.
    const Value mascara = ConexaoDataBase().queryValue(
        "SELECT DECODE(:TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA FROM KORVA.CONFIG_KORVA C",
        {{"TIPO_ENTIDADE", tipo.toStdString()}});
    cgc->setInputMask(mascara.isNull() ? QString() : mascara.toQString());
}

// ---- save, new, close ----

void TF_Titulo_Pagar_Detalhe::B_GravaClick() {
    Dataset& t = Titulo();
    // Clicking a QToolButton does not take the keyboard focus, so the field being typed in has not
    // been left yet. Its pending input is handled first, because the checks below read the dataset
    // and not the screen.
    EscreveEntradaPendente(focusWidget());
    if (t.FieldByName("NUMERO_TITULO").AsString().empty()) {
        korva::ui::error(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
        // Abort leaves the method after the message, so the base save does not run and the title
        // stays open.
        throw korva::Abort();
    }
    if (t.FieldByName("CODIGO_ESPECIE").AsString().empty()) {
        korva::ui::error(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
        throw korva::Abort();
    }
    // Done after the checks, so a refused save does not change the dataset's state.
    if (!editavel()) t.Edit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick() {
    // The title on screen is finished first: its costs are generated and its apportionment
    // checked, and an exception from either leaves the method before the base starts the new
    // title.
    GeraCustoTituloPagar();
    for (const auto& [nome, p] : provedores_) p->Verifica_Rateio(*this);
    if (!editavel()) Titulo().Edit();
    TF_DetailGrid2::B_NovoClick();
    // The previous title's plan may have closed these controls, and FormShow does not run again
    // for a title started from inside the dialog, so they are opened here.
    b_parcela->setEnabled(true);
    if (B_Novo->isEnabled() && RG_Origem->isEnabled()) RG_Origem->setFocus(Qt::OtherFocusReason);
    DBEdit20->setEnabled(true);
    DBEdit20->setReadOnly(false);
    b_Empresa->setEnabled(true);
    pinta(DBEdit20);
    for (QWidget* w : {static_cast<QWidget*>(edtDesconto), static_cast<QWidget*>(DBDateEdit4),
                       static_cast<QWidget*>(DBMemo1), static_cast<QWidget*>(DBMemo2)})
        w->setEnabled(true);
}

void TF_Titulo_Pagar_Detalhe::VerificaRateio() {
    for (const auto& [nome, p] : provedores_) p->Verifica_Rateio(*this);
}

void TF_Titulo_Pagar_Detalhe::NovaParcelaEsquecida() {
    // b_parcelaClick takes a non-zero v_new_sequencial as the title to move to. Resetting it to 0
    // makes the editor stay on the source title.
    if (F_GerarParcelas) F_GerarParcelas->v_new_sequencial = 0;
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick() {
    // Generates instalments from the title on screen and then reloads the dataset, on the last
    // instalment or on the source. The costs are brought up to date first.
    Dataset& t = Titulo();
    if (DBEdit7->text().trimmed().isEmpty()) {
        korva::ui::error(QStringLiteral("Valor deve ser digitado !"));
        if (DBEdit4->isEnabled()) DBEdit4->setFocus(Qt::OtherFocusReason);
        return;
    }
    GeraCustoTituloPagar();
    // The register looks the instalments up by the source's number on close.
    numero = QString::fromStdString(t.FieldByName("NUMERO_TITULO").AsString());
    // An unsettled title is saved before the instalment dialog opens, and goes back to Edit
    // afterwards so that it can still be changed.
    if (AtivaOuDesativa && t.FieldByName("DATA_BAIXA").IsNull() && editavel()) {
        registro_.Grava();
        t.Edit();
    }
    // The dialog is reused, so its inputs are set again on each opening. Its date is the
    // exception: a title without an original due date leaves the one from the previous use.
    F_GerarParcelas->Edit1->setText(QStringLiteral("1"));
    F_GerarParcelas->Label7->setText(QString::fromStdString(t.FieldByName("VALOR").AsMoney().format(2, true)));
    if (!t.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        F_GerarParcelas->cxDateEdit1->setDate(
            t.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsDateTime().toQDateTime().date());
    F_GerarParcelas->RG_Vencimento->setItemIndex(2);
    F_GerarParcelas->exec();

    // The editor moves to the last instalment generated, or stays on the source.
    const Value atual = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const Value k = F_GerarParcelas->v_new_sequencial != 0
                        ? Value(static_cast<std::int64_t>(F_GerarParcelas->v_new_sequencial))
                        : atual;
    // Edits still pending are dropped before the reload, so what counts is what registro_.Grava
    // stored above.
    if (editavel()) t.Cancel();
    registro_.Q_TituloPagar.Close();
    // The base query text is put back before AbreTitulos opens the dataset on the chosen key.
    registro_.Q_TituloPagar.SQL().setText(registro_.sql_titulo_pagar.toStdString());
    registro_.AbreTitulos(k.toDouble(), 0, "S", "S", "S");
    // Goes back to Edit only when a row was found. The providers are then told to show again,
    // because the dataset may now stand on another title.
    if (!t.IsEmpty()) t.Edit();
    for (const auto& [nome, p] : provedores_) p->AoMostrar(*this);
    PageControl1->setCurrentIndex(0);
    if (DBDateEdit2->isEnabled()) DBDateEdit2->setFocus(Qt::OtherFocusReason);
    // From now on, closing runs PesquisaRegistro with the number kept above.
    gerou_parcela = 1;
}

// Answers whether the dialog may close. The apportionment check and the search after instalments
// run first; the due date check follows, and only for a loaded row with pending changes.
bool TF_Titulo_Pagar_Detalhe::fechaTitulo() {
    if (!AtivaOuDesativa) return true;
    VerificaRateio();
    if (gerou_parcela == 1 && PesquisaRegistro) PesquisaRegistro(numero);
    Dataset& t = Titulo();
    if (aprovacao || !t.Active() || t.IsEmpty()) return true;
    auto& db = ConexaoDataBase();
    const Value local = t.FieldByName("CODIGO_EMPRESA_LOCAL").Value();
    const Value m = db.queryValue("SELECT DIAS_MINIMO_VENCIMENTO FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                                  {{"E", local}});
    // The minimum comes from the company of the place of payment, not from the title's own
    // company. No parameter means 0, which switches the check off unless a commitment sets a
    // minimum below.
    int minimo = m.isNull() ? 0 : static_cast<int>(m.toInt());
    const auto& emissao = t.FieldByName("DATA_EMISSAO");
    const auto& vencimento = t.FieldByName("DATA_VENCIMENTO_ORIGINAL");
    // Counts calendar days from emission to the original due date: issued on the 1st and due on
    // the 11th gives 10. It is 0 when a date or the company's parameter is missing.
    const int dias = !m.isNull() && !emissao.IsNull() && !vencimento.IsNull()
                         ? static_cast<int>(comoData(emissao).daysTo(comoData(vencimento)))
                         : 0;
    const bool pendente = t.UpdatesPending() || RegistroAlterado(&t);
    if (!pendente) return true;
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // The commitments of the cost lines may ask for a shorter period.
    const Value empenho = db.queryValue(
        "SELECT /*PRG #4044*/ MIN(PE.DIAS_MINIMO_VENCIMENTO) FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
        "  JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = :EMPRESA\n"
        "  JOIN KORVA_FIN.PARAMETROS_EMPENHO PE ON PE.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND PE.CODIGO_EMPENHO = "
        "C.CODIGO_EMPENHO\n"
        "WHERE C.SEQUENCIAL_TITULO_PAGAR = :K",
        {{"EMPRESA", t.FieldByName("CODIGO_EMPRESA").Value()}, {"K", chave}});
    // The smallest value among the commitments replaces the company's, whether it is lower or
    // higher: 10 days becomes 5 with a commitment of 5, and 20 with one of 20. A 0 removes the
    // minimum, while null or a negative number keeps the company's.
    if (!empenho.isNull() && empenho.toInt() >= 0) minimo = static_cast<int>(empenho.toInt());
    // Q_Conversao: a title made by a conversion keeps the dates it was given.
    const bool conversao = db.queryValue(
                                 "SELECT /*PRG #4044*/ COUNT(*) FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR WHERE "
                                 "SEQUENCIAL_TITULO_PAGAR = :K AND TIPO = 'D'",
                                 {{"K", chave}})
                               .toInt() > 0;
    // With a minimum of 10, a title due after 9 days is held back and one due after exactly 10
    // passes. Titles made by a conversion are exempt.
    if (minimo > 0 && dias < minimo && !conversao && !t.Modified()) {
        korva::ui::info(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo));
        // The date field is on the first page, so that page has to be in front before the field
        // can take the focus.
        PageControl1->setCurrentIndex(0);
        if (DBDateEdit2->isEnabled()) DBDateEdit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Prepares the reused dialog for its next title. FormShow takes certain controls found disabled as
// the caller's choice and keeps them so; without this reset, a control closed by the previous
// title's plan would be mistaken for one.
void TF_Titulo_Pagar_Detalhe::restauraControles() {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == this) continue;
        w->setEnabled(true);
    }
    // The loop above has also enabled the advance item, so its own condition is applied again
    // after it.
    if (auto* b = RG_Origem->button(2)) b->setEnabled(AdiantamentoFornecedorDetalhe);
    Dataset& t = Titulo();
    if (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert) t.Cancel();
}

void TF_Titulo_Pagar_Detalhe::closeEvent(QCloseEvent* e) {
    // fecha starts as false, so an exception stopped by Protege keeps the window open. fechaTitulo
    // runs only when FormClose has agreed.
    bool fecha = false;
    Protege([&] { fecha = FormClose() && fechaTitulo(); });
    if (!fecha) {
        e->ignore();
        return;
    }
    // Has a Protege of its own, apart from the decision above: by this point the dialog is
    // closing.
    Protege([&] { restauraControles(); });
    e->accept();
    // Ends a running exec(), always with Rejected, so the result code does not tell a caller
    // whether the title was saved.
    QDialog::done(QDialog::Rejected);
}

// After the reload, the fields that identify and value the title are locked. They stay so until
// restauraControles, a new title or another plan opens them.
void TF_Titulo_Pagar_Detalhe::RecarregaTitulo() {
    registro_.RecarregaTitulo();
    for (QWidget* w :
         {static_cast<QWidget*>(RG_Origem), static_cast<QWidget*>(DBEdit20), static_cast<QWidget*>(b_Empresa),
          static_cast<QWidget*>(DBEdit15), static_cast<QWidget*>(B_Especie), static_cast<QWidget*>(DBEdit1),
          static_cast<QWidget*>(DBDateEdit2), static_cast<QWidget*>(DBDateEdit3), static_cast<QWidget*>(DBEdit4),
          static_cast<QWidget*>(b_indice), static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(DBEdit2),
          static_cast<QWidget*>(b_Fornecedor)})
        w->setEnabled(false);
    // Read after the reload, so the note tab follows the origin now stored in the title.
    const QString origem = QString::fromStdString(Titulo().FieldByName("ORIGEM").AsString());
    PageControl1->setTabVisible(PageControl1->indexOf(Pagina("TabSheet6")),
                                origem == "M" || origem == "T" || origem == "A");
}

// ---- field rules ----

void TF_Titulo_Pagar_Detalhe::ligaSaidas() {
    // Attaches the exit rules and button handlers. The lambdas use member pointers, so this may
    // run only after the pages have been built.
    DefineOnExit(DBEdit1, [this] { DBEdit1Exit(); });
    DefineOnExit(DBDateEdit2, [this] { DBDateEdit2Exit(); });
    DefineOnExit(DBDateEdit3, [this] { DBDateEdit3Exit(); });
    DefineOnExit(DBDateEdit4, [this] { DBDateEdit4Exit(); });
    // DBEdit8 shares the discount date's rule: leaving it checks that date again and recomputes
    // the net value.
    DefineOnExit(DBEdit8, [this] { DBDateEdit4Exit(); });
    DefineOnExit(DBEdit20, [this] { EmpresaExit(DBEdit20); });
    DefineOnExit(DBEdit13, [this] { EmpresaExit(DBEdit13); });
    DefineOnExit(DBEdit15, [this] { DBEdit15Exit(); });
    DefineOnExit(DBEdit2, [this] { DBEdit2Exit(); });
    DefineOnExit(DBEdit10, [this] { DBEdit10Exit(); });
    DefineOnExit(DBEdit4, [this] { DBEdit4Exit(); });
    DefineOnExit(DBEdit18, [this] { DBEdit18Exit(); });
    DefineOnExit(DBEdit7, [this] { DBEdit7Exit(); });
    // The exchange closing rate shares the value's rule, so leaving it also regenerates the costs
    // and the charges.
    DefineOnExit(DBEdit3, [this] { DBEdit7Exit(); });
    DefineOnExit(edtFavorecido, [this] { edtFavorecidoExit(); });
    // The charge fields differ only in the function applied, so each passes its own rule to
    // EncargoExit.
    DefineOnExit(dbMultaPerc, [this] { EncargoExit(SaidaMultaPercentual); });
    DefineOnExit(dbMoraPerc, [this] { EncargoExit(SaidaMoraPercentual); });
    DefineOnExit(DBEdit12, [this] { EncargoExit(SaidaValorJuros); });
    // No charge rule is applied for this field; the amount stands as typed and only the totals are
    // refreshed.
    DefineOnExit(DBEdit9, [this] { Calcula_Valor_Liquido(); });
    DefineOnExit(DBEdit16, [this] { EncargoExit(SaidaDescontoDiario); });
    DefineOnExit(edtDesconto, [this] { edtDescontoExit(); });
    DefineOnExit(DBComboBox1, [this] { edtDescontoExit(); });
    DefineOnExit(dbEdtTaxaBoleto, [this] {
        if (editavel() && !Titulo().FieldByName("TAXA_BOLETO").AsMoney().isZero()) Calcula_Valor_Liquido();
    });
    connect(b_Empresa, &QToolButton::clicked, this, Protegido([this] { b_EmpresaClick(DBEdit20); }));
    connect(B_Local, &QToolButton::clicked, this, Protegido([this] { b_EmpresaClick(DBEdit13); }));
    connect(b_Fornecedor, &QToolButton::clicked, this, Protegido([this] { b_FornecedorClick(); }));
    connect(btnFavorecido, &QToolButton::clicked, this, Protegido([this] { btnFavorecidoClick(); }));
    // The first pair is spelled out because the list's element type is deduced from it; the
    // shorter pairs after it convert to that type.
    for (const auto& [edit, b] : {std::pair<QWidget*, QToolButton*>{DBEdit20, b_Empresa},
                                  {DBEdit13, B_Local},
                                  {DBEdit2, b_Fornecedor},
                                  {edtFavorecido, btnFavorecido}})
        LigaF3(edit, b);
    ligaBuscas();
}

// The lookups a chosen code fills through the search dialogs; the others are
// the buttons' own handlers above.
void TF_Titulo_Pagar_Detalhe::ligaBuscas() {
    // A chosen value goes to the column, and the field's exit runs when it has one.
    auto grava = [this](const char* coluna, std::function<void()> saida) {
        // The callback outlives this function, so it copies what it needs; coluna may be kept as a
        // pointer because the callers pass string literals. Running the exit afterwards gives a
        // picked code the same checks as a typed one.
        return [this, coluna, saida](const Value& v) {
            if (!editavel()) Titulo().Edit();
            Titulo().FieldByName(coluna).SetValue(v);
            if (saida) saida();
        };
    };
    // Describes a search in the global dialog. resultado counts the SELECT's columns from 1: the
    // queries below list the code second and pass 2.
    auto primeiro = [](const QString& sql, int resultado, bool palavra) {
        Pesquisa p;
        p.dialogo = Pesquisa::Global;
        p.sql = sql;
        p.resultField = resultado;
        p.wordSearch = palavra;
        return std::optional(p);
    };
    LigaBusca(
        DBEdit15, B_Especie,
        [primeiro] {
            // The list uses the same user permission table as DBEdit15Exit, with the user name
            // trimmed and in upper case as there. The name goes into the text as a literal through
            // LiteralSql.
            return primeiro(QStringLiteral("SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE "
                                           "\"Código\" FROM KORVA_FIN.ESPECIE_TITULO E WHERE EXISTS (select 1 from "
                                           "korva_fin.especie_titulo_usuario eu where eu.id_especie_titulo = "
                                           "e.sequencial_especie_titulo and eu.usuario = %1) ORDER BY E.DESCRICAO")
                                .arg(LiteralSql(UsuarioBanco().trimmed().toUpper())),
                            2, false);
        },
        grava("CODIGO_ESPECIE", [this] { DBEdit15Exit(); }));
    LigaBusca(
        DBEdit10, b_Banco,
        [primeiro] {
            return primeiro(QStringLiteral("SELECT /*PRG #4044*/ Nome \"Banco\", Codigo_Banco \"Código\" FROM "
                                           "KORVA_FIN.Banco\n WHERE nome like :wordsearch "),
                            2, true);
        },
        grava("CODIGO_BANCO", [this] { DBEdit10Exit(); }));
    LigaBusca(
        DBEdit4, b_indice,
        [primeiro] {
            return primeiro(QStringLiteral("SELECT /*PRG #4044*/ descricao \"Descricao\", codigo_indice \"Código\" "
                                           "FROM KORVA_FIN.Indice"),
                            2, false);
        },
        grava("CODIGO_INDICE", [this] { DBEdit4Exit(); }));
    LigaBusca(
        DBEdit18, B_Contrato,
        [this] {
            // Read when the search is opened, so the list follows the supplier entered at that
            // moment. Both %1 markers get this code: a contract without a supplier of its own
            // compares the code with itself and is therefore listed for any supplier.
            const qlonglong fornecedor = Titulo().FieldByName("CODIGO_FORNECEDOR").AsInteger();
            Pesquisa p;
            p.sql = QStringLiteral(
                        "SELECT /*PRG #4044*/ C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", "
                        "F.RAZAO_SOCIAL \"Fornecedor\", C.DATA_EMISSAO \"Emissão\", C.DATA_VENCIMENTO "
                        "\"Vencimento\", C.VALOR \"Valor\" FROM korva_fin.contrato C, korva_fin.tipo_contrato T, "
                        "korva_mat.fornecedor F WHERE C.id_tipo_contrato = T.id_tipo_contrato AND "
                        "NVL(C.codigo_fornecedor,T.CODIGO_FORNECEDOR_TIT) = F.codigo_fornecedor AND T.tipo IN "
                        "('FO','DP','CG') AND NVL(C.codigo_fornecedor,%1) = %1 ORDER BY C.id_contrato")
                        .arg(fornecedor);
            p.resultField = 2;
            p.defaultField = 1;
            return std::optional(p);
        },
        grava("ID_CONTRATO", nullptr));
    LigaBusca(
        dbdtDocumento, b_Matricula,
        [this] {
            // The enrolments are limited to the title's company, read when the search is opened.
            Pesquisa p;
            p.sql = QStringLiteral(
                        "SELECT /*PRG #4044*/ M.NUMERO_MATRICULA \"Matricula\", M.ANO \"Ano\", P.CODIGO_PESSOA "
                        "\"Código\", P.NOME \"Aluno\", M.SITUACAO \"Situação\" FROM korva_acad.matricula M, "
                        "korva_acad.pessoa P, korva_acad.serie S, korva_acad.curso C WHERE M.ID_PESSOA = "
                        "P.ID_PESSOA AND M.ID_SERIE = S.ID_SERIE AND S.ID_CURSO = C.ID_CURSO AND C.Codigo_Empresa = "
                        "%1 ORDER BY P.nome,M.ano")
                        .arg(Titulo().FieldByName("CODIGO_EMPRESA").AsInteger());
            p.resultField = 1;
            p.defaultField = 1;
            return std::optional(p);
        },
        [this](const Value& v) {
            if (!editavel()) Titulo().Edit();
            // The chosen number is turned into text before it is stored in DOCUMENTO.
            Titulo().FieldByName("DOCUMENTO").SetValue(Value(v.toQString().toStdString()));
        });
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit() {
    Dataset& t = Titulo();
    if (!editavel()) return;
    const QString numero = QString::fromStdString(t.FieldByName("NUMERO_TITULO").AsString());
    const QString normal = NormalizaNumeroTitulo(numero);
    // Written only when normalising changed something, so leaving an already normal number does
    // not mark the row as modified.
    if (normal != numero) t.FieldByName("NUMERO_TITULO").SetValue(normal);
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit() {
    Dataset& t = Titulo();
    if (!editavel()) return;
    // Copies the first due date only into an empty due date. With the 10th entered first, both
    // become the 10th; changing the first one to the 20th later leaves the due date on the 10th.
    if (DBDateEdit3->isEnabled() && t.FieldByName("DATA_VENCIMENTO").IsNull() &&
        !t.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        t.FieldByName("DATA_VENCIMENTO").SetValue(t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit() {
    Dataset& t = Titulo();
    // The due date is mandatory: Abort stops the rest, so the discount date is checked only
    // against a date that exists.
    if (t.FieldByName("DATA_VENCIMENTO").IsNull()) {
        korva::ui::info(QStringLiteral("Atenção! Informe a data de vencimento! "));
        if (DBDateEdit3->isEnabled()) DBDateEdit3->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
    DBDateEdit4Exit();
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit4Exit() {
    Dataset& t = Titulo();
    const auto& desconto = t.FieldByName("DATA_DESCONTO");
    const auto& vencimento = t.FieldByName("DATA_VENCIMENTO");
    // A discount date equal to the due date is allowed. A later one is cleared while editing, and
    // no exception is thrown, so the net value is still recomputed.
    if (!desconto.IsNull() && !vencimento.IsNull() && comoData(desconto) > comoData(vencimento)) {
        korva::ui::info(QStringLiteral(
            "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"));
        if (editavel()) t.FieldByName("DATA_DESCONTO").Clear();
        FocaDataDesconto();
    }
    Calcula_Valor_Liquido();
}

// Serves both the company and the place of payment; the pointer passed in tells which name column
// to fill. The code is taken from the text on screen.
void TF_Titulo_Pagar_Detalhe::EmpresaExit(DBEdit* edit) {
    if (edit->text().trimmed().isEmpty() || !editavel()) return;
    const Value codigo = static_cast<std::int64_t>(edit->text().trimmed().toLongLong());
    // Runs before the row is changed, so an exception from the check leaves the old name in place.
    ValidaEmpresaPermitida(codigo, edit);
    if (edit == DBEdit20) AjustaLocalCobranca();
    const char* campo = edit == DBEdit20 ? "RAZAO_SOCIAL_EMPRESA" : "RAZAO_SOCIAL_LOCAL";
    const Value nome = BuscaValor("KORVA_FIS.EMPRESA", "Razao_social", "Codigo_Empresa", "", codigo);
    // A code that finds no company stores an empty text, not null.
    Titulo().FieldByName(campo).SetValue(nome.isNull() ? Value("") : nome);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit() {
    Dataset& t = Titulo();
    if (!editavel()) return;
    // An empty code takes the same path as a forbidden one: descricao stays null, both columns are
    // cleared and Abort is thrown.
    Value descricao;
    if (!DBEdit15->text().trimmed().isEmpty())
        descricao = ConexaoDataBase().queryValue(
            "SELECT /*PRG #4044*/ E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E WHERE E.CODIGO_ESPECIE = :CODIGO AND "
            "EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = "
            "E.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = UPPER(TRIM(:USUARIO)))",
            {{"CODIGO", t.FieldByName("CODIGO_ESPECIE").Value()}, {"USUARIO", UsuarioBanco()}});
    if (descricao.isNull()) {
        korva::ui::info(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        t.FieldByName("CODIGO_ESPECIE").Clear();
        t.FieldByName("DESCRICAO_ESPECIE_TITULO").Clear();
        throw korva::Abort();
    }
    t.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit() {
    Dataset& t = Titulo();
    if (DBEdit2->text().trimmed().isEmpty() || !editavel()) return;
    // In Oracle a WHERE clause cannot see select aliases, so "situacao = 'A'" tests the table's
    // column, while value 3 is the result of the function. A supplier can therefore pass the
    // filter and still come back as blocked.
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc, \n"
        "KORVA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, tipo_pessoa, id_entidade \n"
        "FROM korva_mat.fornecedor \n"
        " WHERE codigo_fornecedor = :codigo_fornecedor and situacao = 'A' ",
        {{"codigo_fornecedor", t.FieldByName("CODIGO_FORNECEDOR").Value()}});
    // An unknown or inactive code only clears the name; no message is shown and nothing is thrown.
    if (!c.next()) {
        t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(c.value(1));
    t.FieldByName("CGC_FORNECEDOR").SetValue(c.value(2));
    t.FieldByName("TIPO_PESSOA_FORNECEDOR").SetValue(c.value(4));
    // A supplier without a linked entity skips this check.
    if (!c.value(5).isNull() && EntidadeAtiva(c.value(5).toDouble()) == 0) {
        korva::ui::error(QStringLiteral(
            "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        throw korva::Abort();
    }
    // "B" is the blocked state. The supplier field gets the focus back before Abort.
    if (c.value(3).toText() == "B") {
        korva::ui::warning(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                           QStringLiteral("Fornecedor bloqueado"));
        DBEdit2->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit() {
    if (DBEdit10->text().trimmed().isEmpty() || !editavel()) return;
    Titulo()
        .FieldByName("NOME_BANCO")
        .SetValue(
            BuscaValor("KORVA_FIN.Banco", "Nome", "Codigo_Banco", "", Titulo().FieldByName("CODIGO_BANCO").Value()));
}

// Fills the currency's description and then adapts the screen to it. The second part runs in
// viewing mode too, because it only changes what is visible, apart from COTACAO_DIA, which has its
// own test.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
    Dataset& t = Titulo();
    if (editavel()) {
        if (!DBEdit4->text().trimmed().isEmpty()) {
            t.FieldByName("DESCRICAO_INDICE")
                .SetValue(BuscaValor("KORVA_FIN.indice", "Descricao", "Codigo_indice", "",
                                     t.FieldByName("CODIGO_INDICE").Value()));
        } else {
            // Only warns; without an Abort, the display rules below still run with an empty
            // currency.
            korva::ui::warning(QStringLiteral("Moeda Inválida"));
            DBEdit4->setFocus(Qt::OtherFocusReason);
        }
        const QString formato = t.FieldByName("VALOR").DisplayFormat();
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.FieldByName(c).SetDisplayFormat(formato);
    }
    // The day's rate of a third currency, shown on its line.
    const Value nacional = ValorConfiguracao("MOEDA_NACIONAL");
    const Value estrangeira = ValorConfiguracao("MOEDA_ESTRANGEIRA1");
    const auto& indice = t.FieldByName("CODIGO_INDICE");
    auto igual = [&](const Value& v) { return !v.isNull() && !indice.IsNull() && v.toInt() == indice.AsInteger(); };
    // With national currency 1 and first foreign currency 2, a title in 3 gets the rate line,
    // while titles in 1 or 2 hide it. A null setting matches no currency.
    if (!indice.IsNull() && !igual(nacional) && !igual(estrangeira)) {
        // The database returns one ready text of date and rate. The date part is converted
        // implicitly, so its look follows the session's date format.
        const Value cotacao = ConexaoDataBase().queryValue(
            "SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || "
            "TO_CHAR(korva_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia From dual",
            {{"codigo_indice", indice.Value()}});
        if (editavel()) t.FieldByName("COTACAO_DIA").SetValue(cotacao);
        Label45->setVisible(true);
        DBText28->setVisible(true);
    } else {
        Label45->setVisible(false);
        DBText28->setVisible(false);
    }
    AjustaFechamentoCambio();
    // Wider than the test above: the first foreign currency counts as foreign here, although it
    // has no rate line.
    const bool estrangeiro = !indice.IsNull() && !igual(nacional);
    AjustaPaineisMoeda(estrangeiro);
    if (estrangeiro)
        if (auto* l = findChild<QLabel*>(QStringLiteral("lbMoedaEstrangeira"))) l->setText(CifraIndice(indice.Value()));
}

void TF_Titulo_Pagar_Detalhe::AjustaPaineisMoeda(bool Visivel) { korva::payables::AjustaPaineisMoeda(this, Visivel); }

// Applies the visibility rule of DBEdit4Exit without querying a rate or writing a field, so
// FormShow can use it on a title that is only being viewed.
void TF_Titulo_Pagar_Detalhe::AjustaLinhaCotacao() {
    const auto& indice = Titulo().FieldByName("CODIGO_INDICE");
    auto igual = [&](const char* chave) {
        const Value v = ValorConfiguracao(QString::fromLatin1(chave));
        return !v.isNull() && !indice.IsNull() && v.toInt() == indice.AsInteger();
    };
    const bool mostra = !indice.IsNull() && !igual("MOEDA_NACIONAL") && !igual("MOEDA_ESTRANGEIRA1");
    Label45->setVisible(mostra);
    DBText28->setVisible(mostra);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit() {
    Dataset& t = Titulo();
    // The contract is checked only for origin T, and an empty contract number is accepted.
    if (RG_Origem->itemIndex() < 0 || origens_.value(RG_Origem->itemIndex()) != "T") return;
    if (DBEdit18->text().trimmed().isEmpty()) return;
    const Value n = ConexaoDataBase().queryValue(
        "SELECT /*PRG #4044*/ COUNT(*) FROM korva_fin.contrato C JOIN korva_fin.tipo_contrato T ON T.id_tipo_contrato "
        "= C.id_tipo_contrato WHERE T.tipo IN ('FO', 'DP', 'CG') AND C.id_contrato = :p_id_contrato AND "
        "NVL(C.codigo_fornecedor, :p_fornecedor) = :p_fornecedor",
        {{"p_id_contrato", t.FieldByName("ID_CONTRATO").Value()},
         {"p_fornecedor", t.FieldByName("CODIGO_FORNECEDOR").Value()}});
    // The count also accepts a contract without a supplier of its own, since NVL then compares the
    // title's supplier with itself.
    if (n.toInt() == 0) {
        korva::ui::warning(QStringLiteral("Este contrato não pertence a este fornecedor !"));
        DBEdit18->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
    Dataset& t = Titulo();
    GeraCustoTituloPagar();
    if (editavel()) {
        // The rules work on a copy, so GravaEncargos receives the charges as they were and as they
        // became. These are the same two rules that run on leaving the percentage fields.
        const Encargos antes = LeEncargos(t);
        Encargos depois = antes;
        SaidaMultaPercentual(depois);
        SaidaMoraPercentual(depois);
        GravaEncargos(t, antes, depois);
    }
    if (t.State() == DatasetState::Insert) {
        const Money cotacao = CotacaoIndice(t.FieldByName("CODIGO_INDICE").Value());
        const Money valor = t.FieldByName("VALOR").AsMoney();
        // Currency 1 swaps the two totals. With a value of 100 and a rate of 5, currency 1 gives
        // VALOR_TOTAL 500 and VALOR_TITULO 100, and another currency gives 100 and 500.
        // VALOR_ATUALIZADO is 500 and VALOR_ABERTO 100 in both cases.
        const bool indiceUm = t.FieldByName("CODIGO_INDICE").AsInteger() == 1;
        t.FieldByName("VALOR_TOTAL").SetValue(indiceUm ? valor.mul(cotacao) : valor);
        t.FieldByName("VALOR_TITULO").SetValue(indiceUm ? valor : valor.mul(cotacao));
        t.FieldByName("VALOR_ATUALIZADO").SetValue(valor.mul(cotacao));
        t.FieldByName("VALOR_ABERTO").SetValue(valor);
        // Q_Cotacao: the rate on the emission day (a contract keeps its own).
        auto c = ConexaoDataBase().query(
            "SELECT DECODE(:ORIGEM, 'T', :VALOR, KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE)) VALOR_CAMBIO, "
            "KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE) COTACAO_HOJE FROM DUAL",
            {{"ORIGEM", origens_.value(RG_Origem->itemIndex()).toStdString()},
             {"VALOR", t.FieldByName("VALOR_CAMBIO").Value()},
             {"CODIGO_INDICE", t.FieldByName("CODIGO_INDICE").Value()},
             {"HOJE", t.FieldByName("DATA_EMISSAO").IsNull()
                          ? Value()
                          : Value(korva::db::DateTime::fromQDateTime(
                                QDateTime(comoData(t.FieldByName("DATA_EMISSAO")), QTime())))}});
        if (c.next()) {
            t.FieldByName("VALOR_CAMBIO").SetValue(c.value(0));
            t.FieldByName("COTACAO_HOJE").SetValue(c.value(1));
        }
    }
    Calcula_Valor_Liquido();
}

// Common path of the charge fields: read the charges, apply one rule to a copy, write the result.
// The net value is requested at the end in any case and does its own check for editing.
void TF_Titulo_Pagar_Detalhe::EncargoExit(void (*regra)(Encargos&)) {
    Dataset& t = Titulo();
    if (editavel()) {
        const Encargos antes = LeEncargos(t);
        Encargos depois = antes;
        regra(depois);
        GravaEncargos(t, antes, depois);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::edtDescontoExit() {
    Dataset& t = Titulo();
    if (!editavel()) return;
    const Encargos antes = LeEncargos(t);
    Encargos depois = antes;
    // SaidaDesconto also reports whether the discount can have a deadline. If not, date and type
    // are disabled and the focus moves on to the daily discount.
    const bool comData = SaidaDesconto(depois);
    GravaEncargos(t, antes, depois);
    DBDateEdit4->setEnabled(comData);
    DBComboBox1->setEnabled(comData);
    if (!comData) DBEdit16->setFocus(Qt::OtherFocusReason);
    Calcula_Valor_Liquido();
}

// Validates the payee against the title's supplier and fills the page from the account found. In
// the query F is the payee and F2 the supplier, so a payee is valid only with an account
// registered under that supplier. A code that is null or 0 means no payee.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit() {
    Dataset& t = Titulo();
    const auto& codigo = t.FieldByName("CODIGO_FAVORECIDO");
    if (codigo.IsNull() || codigo.AsInteger() == 0) return;
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL, F.CGC, CCE.CODIGO_BANCO, CCE.AGENCIA, CCE.DIGITO_AGENCIA, "
        "CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO "
        "FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = "
        "CCE.ID_ENTIDADE_FAVORECIDO JOIN KORVA_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE "
        "JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO "
        "WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO AND F2.CODIGO_FORNECEDOR = :FORNECEDOR",
        {{"FAVORECIDO", codigo.Value()}, {"FORNECEDOR", t.FieldByName("CODIGO_FORNECEDOR").Value()}});
    // The displayed data is cleared before Abort, so the previous payee's account does not stay
    // beside the rejected code.
    if (!c.next()) {
        for (const char* f :
             {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            t.FieldByName(f).Clear();
        korva::ui::warning(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        throw korva::Abort();
    }
    // Treats null as empty text, so parts can be joined freely: agency 1234 with digit 5 gives
    // "1234-5", and without a digit "1234-".
    auto texto = [&](int i) { return c.value(i).isNull() ? std::string() : c.value(i).toText(); };
    t.FieldByName("RAZAO_FAVORECIDO").SetValue(c.value(0));
    t.FieldByName("CGC_FAVORECIDO").SetValue(c.value(1));
    t.FieldByName("BANCO_FAV").SetValue(texto(2) + "-" + texto(7));
    t.FieldByName("CODIGO_AGENCIA_FAV").SetValue(texto(3) + "-" + texto(4));
    t.FieldByName("CONTA_CORRENTE_FAV").SetValue(texto(5) + "-" + texto(6));
    // The account is kept twice: joined above for display, and here in its separate parts.
    t.FieldByName("CODIGO_BANCO_FAVORECIDO_CCE").SetValue(c.value(2));
    t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").SetValue(c.value(8));
    t.FieldByName("CONTA_FAVORECIDO_CCE").SetValue(texto(5));
    t.FieldByName("DIGITO_CONTA_FAVORECIDO_CCE").SetValue(texto(6));
    t.FieldByName("AGENCIA_FAVORECIDO_CCE").SetValue(texto(3));
    t.FieldByName("DIGITO_AGENCIA_CCE").SetValue(texto(4));
    // The same caption and mask rule as on entering the page, needed here because the payee
    // changes while the page is already open.
    if (lblCNPJ) lblCNPJ->setText(texto(8) == "J" ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    mascaraFavorecido(QString::fromStdString(texto(8)));
}

// ---- lookups ----

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(DBEdit* edit) {
    // Shared by the company and the place of payment. Without the search dialog nothing happens,
    // and a null result leaves the title as it was.
    if (!F_PesquisaGlobal5) return;
    edit->setFocus(Qt::OtherFocusReason);
    const Value v = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" FROM "
                       "korva_fis.empresa WHERE codigo_empresa IN (SELECT * FROM korva.empresas_permitidas)"),
        1, 2, 1, pgWordSearch);
    if (v.isNull()) return;
    // Edit is entered only after a choice, so opening and leaving the search does not change the
    // dataset's state.
    if (!editavel()) Titulo().Edit();
    Titulo().FieldByName(edit == DBEdit20 ? "CODIGO_EMPRESA" : "CODIGO_EMPRESA_LOCAL").SetValue(v);
    // Called directly, so the chosen code is checked and its name filled without waiting for the
    // user to leave the field.
    EmpresaExit(edit);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick() {
    if (!F_PesquisaGlobal5) return;
    DBEdit2->setFocus(Qt::OtherFocusReason);
    // Lists active suppliers only. The inner join also leaves out a supplier without a matching
    // entity.
    const Value v = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\", "
                       "F.NOME_FANTASIA \"Nome Fantasia\" FROM KORVA_MAT.Fornecedor F JOIN korva_ven.v_entidade e ON "
                       "F.id_entidade = e.id_entidade WHERE F.situacao = 'A'"),
        2, 1, 1, pgWordSearch);
    if (v.isNull()) return;
    if (!editavel()) Titulo().Edit();
    Titulo().FieldByName("CODIGO_FORNECEDOR").SetValue(v);
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick() {
    Dataset& t = Titulo();
    // Checked before the dialog opens, because the search lists only the accounts registered under
    // the title's supplier.
    if (t.FieldByName("CODIGO_FORNECEDOR").IsNull()) {
        korva::ui::error(QStringLiteral("Informe o Fornecedor!"));
        throw korva::Abort();
    }
    if (!F_PesquisaGlobal5) return;
    edtFavorecido->setFocus(Qt::OtherFocusReason);
    const Value v = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", CCE.CONTA || "
                       "'-' || CCE.DIGITO_CONTA \"Conta\", CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", F.CGC "
                       "\"CNPJ\" FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE JOIN KORVA_MAT.FORNECEDOR F ON "
                       "F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO JOIN KORVA_MAT.FORNECEDOR F2 ON CCE.ID_ENTIDADE = "
                       "F2.ID_ENTIDADE WHERE F2.CODIGO_FORNECEDOR = %1")
            .arg(t.FieldByName("CODIGO_FORNECEDOR").AsInteger()),
        1, 2, 3, pgWordSearch);
    if (v.isNull()) return;
    if (!editavel()) t.Edit();
    t.FieldByName("CODIGO_FAVORECIDO").SetValue(v);
    // Runs the full check on the chosen payee and fills the account fields at once.
    edtFavorecidoExit();
}

}  // namespace korva::payables
