/*
 * Runs the register of titles payable: it searches the list, colours its rows, prints it, requests
 * cheques and issues payment receipts. The free functions hold the rules that need no window
 * (search fields, operators, row colour, query text, report columns) and the window's methods call
 * them. The list, the editor and the listing share the dataset Registro.Q_TituloPagar: a search
 * copies its criteria into Registro, then abreLista closes, rebinds and reopens that dataset. The
 * listing prints the open dataset as it stands, while cheque requests and receipts start from the
 * rows selected in the grid. FormShow fills the company box before the first search, because
 * abreLista reads the company from it.
 */
#include "titles/U_Titulo_Pagar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/U_Preview.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/DatasetRowSource.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/RowSource.h"
#include "shared/RotinasBanco.h"
#include "titles/GradeTitulo.h"
#include "titles/ReciboPagamento.h"
#include "titles/RelatorioTitulo.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;
namespace rep = korva::report;

// The position in this list is what B_PesquisaClick passes on as CampoPesquisa, so inserting or
// moving an entry changes the field a search applies to. Some of the texts are also compared by
// OperadoresPesquisaTitulo and must be spelt the same there. The list is static, so the returned
// reference stays good after the call.
const QStringList& CamposPesquisaTitulo() {
    static const QStringList campos{"Numero_Titulo",
                                    "Sequencial_Titulo_Pagar",
                                    "Codigo_Especie",
                                    "Numero_Titulo_Banco",
                                    "Favorecido",
                                    "Nome_Fantasia_Fornecedor",
                                    "Data_Emissao",
                                    "Data_Vencimento",
                                    "Data_Baixa",
                                    "Valor",
                                    QStringLiteral("Código Fornecedor"),
                                    "No. Ordem Venda",
                                    QStringLiteral("No. Referência Frigorifico"),
                                    QStringLiteral("No. Referência Cliente")};
    return campos;
}

// Numbers and dates get the six comparisons; any other text, also an empty or unknown one, gets
// the three text operators first and then the comparisons. "Valor" therefore starts at "=", and
// "Favorecido" offers nine entries starting at "Contendo". The match is on the exact text of the
// field box, case included.
QStringList OperadoresPesquisaTitulo(const QString& campo) {
    static const QStringList comparacao{"=", "<", "<=", ">", ">=", "<>"};
    static const QStringList numericos{"Sequencial_Titulo_Pagar", "Data_Emissao", "Data_Vencimento", "Data_Baixa",
                                       "Valor"};
    if (numericos.contains(campo)) return comparacao;
    return QStringList{"Contendo", "Iniciado", "Finalizado"} + comparacao;
}

// The order of the tests is the rule: a settlement date wins over any due date. The due date is
// compared by day, without its time, and strictly: a title due on 10 March is still Aberto on 10
// March and becomes Vencido on the 11th. An unsettled title with no due date counts as Aberto.
CorTitulo CorLinhaTitulo(const Value& dataBaixa, const Value& vencimento, const QDate& hoje) {
    if (!dataBaixa.isNull()) return CorTitulo::Padrao;
    if (!vencimento.isNull() && vencimento.dateTimeValue().toQDateTime().date() < hoje) return CorTitulo::Vencido;
    return CorTitulo::Aberto;
}

QString SqlSolicitacaoCheque(const QStringList& chaves) {
    return QStringLiteral(
               "SELECT /*PRG #4043*/ V.*, NVL(V.MORA_DIARIA, 0) * (TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO)) "
               "VALOR_MORA,\n"
               "  DECODE(V.TIPO_DESCONTO, 'P', V.VALOR * NVL(V.DESCONTO, 0) / 100, 'V', NVL(V.DESCONTO, 0), 0) "
               "VALOR_DESCONTO\n"
               "FROM KORVA_FIN.V_TITULO_PAGAR V\n"
               "WHERE V.SEQUENCIAL_TITULO_PAGAR IN (%1)\n"
               "ORDER BY V.SEQUENCIAL_TITULO_PAGAR")
        .arg(chaves.join(','));
}

namespace {

// The hourglass while the list is read, restored also on error.
struct CursorEspera {
    // Qt keeps override cursors on a stack, so one set needs exactly one restore. Keep this as a
    // local variable and don't copy it: a copy would restore a second time.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

// One printed column. The width includes the gap to the next column, and dinheiro decides the
// alignment, the number format and whether the column is totalled. titulo is read as UTF-8 because
// it may carry accents; campo must match a field name of the report's source.
struct ColunaRel {
    const char* titulo;
    const char* campo;
    double largura;
    bool dinheiro;
};

// Columns of the printed lists: titles in the header, fields in the detail,
// money summed at the end.
void colunas(rep::Report& r, double topo, const std::vector<ColunaRel>& cs, bool soma) {
    // Left edge of the current column. It moves on by the full width while the boxes are drawn 1
    // narrower, which leaves the gap: a first column of 12 prints from 0 to 11 and the next one
    // starts at 12. Nothing here checks that the widths fit the printable width.
    double x = 0;
    r.detail.height = 5;
    if (soma) {
        r.summary.height = 8;
        r.summary.addLine(QPointF(0, 0.5), QPointF(r.page.printableWidth(), 0.5));
        r.summary.addLabel(QStringLiteral("Total"), QRectF(0, 1.5, 30, 5)).bold().size(8);
    }
    for (const auto& c : cs) {
        // One alignment for title, field and total, so that a money column lines up on its right
        // edge from the header down to the sum.
        const Qt::Alignment a = (c.dinheiro ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        r.pageHeader.addLabel(QString::fromUtf8(c.titulo), QRectF(x, topo, c.largura - 1, 5)).bold().size(8).aligned(a);
        r.detail
            .addField(QString::fromLatin1(c.campo), QRectF(x, 0, c.largura - 1, 5),
                      c.dinheiro ? QStringLiteral("##,##0.00") : QString())
            .size(8)
            .aligned(a);
        // The total repeats the x and width of the detail field, so it prints right below the
        // column it adds up. Without soma the summary band is left untouched.
        if (soma && c.dinheiro)
            r.summary
                .addCalc(rep::CalcKind::Sum, QString::fromLatin1(c.campo), QRectF(x, 1.5, c.largura - 1, 5),
                         QStringLiteral("##,##0.00"))
                .size(8)
                .bold()
                .aligned(a);
        x += c.largura;
    }
    // The titles are 5 high, so the rule at topo + 5.5 runs just below them. The header band given
    // to CabecalhoRelatorio has to reach at least that far: 17 + 5.5 = 22.5 of 24 in the listing,
    // 10 + 5.5 = 15.5 of 17 in the cheque request.
    r.pageHeader.addLine(QPointF(0, topo + 5.5), QPointF(r.page.printableWidth(), topo + 5.5));
}

// Red for an overdue open title, blue for another open one; a settled title
// keeps the grid's colours. The PagFor column shows whether a bank return is
// still awaited.
class DelegadoTitulos : public QStyledItemDelegate {
public:
    // Keeps a reference, not a copy: painting reads the dataset as it is at that moment, so a
    // reopened list needs no new delegate, but the dataset must exist for as long as rows are
    // painted.
    DelegadoTitulos(Dataset& ds, QObject* pai) : QStyledItemDelegate(pai), ds_(ds) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        // Fields are looked up by name at each paint and may be absent; without either date the
        // row simply keeps the grid's colours. The row number of the view is used as the row of
        // the dataset, so the grid must show the rows in dataset order.
        const auto* baixa = ds_.FindField("DATA_BAIXA");
        const auto* venc = ds_.FindField("DATA_VENCIMENTO");
        // Both states are required: a row that is selected while the grid lacks the focus still
        // gets its red or blue text.
        const bool selecionado = (o.state & QStyle::State_Selected) && (o.state & QStyle::State_HasFocus);
        if (!selecionado && baixa && venc) {
            const auto cor = CorLinhaTitulo(ds_.valueAt(i.row(), baixa->Index()), ds_.valueAt(i.row(), venc->Index()),
                                            korva::ui::today());
            if (cor != CorTitulo::Padrao)
                o.palette.setColor(QPalette::Text, cor == CorTitulo::Vencido ? QColor(Qt::red) : QColor(Qt::blue));
        }
        const auto* retorno = ds_.FindField("RETORNO");
        // Compares a column of the model with the index of a dataset field, so this holds while
        // the model's columns follow the field order.
        if (retorno && i.column() == retorno->Index()) {
            o.text.clear();
            QStyledItemDelegate::paint(p, o, QModelIndex());
            const Value v = ds_.valueAt(i.row(), retorno->Index());
            // Null and 0 both mean nothing is awaited and give the pale green dot; any other
            // number gives the orange one.
            const bool aguardando = !v.isNull() && v.toInt() != 0;
            // The painter is shared with the cells drawn next, so the pen, brush and smoothing set
            // for the dot must be undone.
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(aguardando ? QColor(230, 150, 20) : QColor(150, 190, 150));
            p->setPen(Qt::NoPen);
            p->drawEllipse(QRectF(o.rect.left() + 14, o.rect.top() + 2, 10, 10));
            p->restore();
            return;
        }
        QStyledItemDelegate::paint(p, o, i);
    }

private:
    Dataset& ds_;
};

}  // namespace

// Sets up the page only; the caller puts the source on `r`. The filter is printed as given and
// selects nothing here. The columns take 277 of the page width in total, so widening one means
// narrowing another.
void MontaListagemTitulos(rep::Report& r, const FiltroListagem& f) {
    CabecalhoRelatorio(r, QStringLiteral("Listagem de Títulos a Pagar"), 24, f.logotipo);
    const double w = r.page.printableWidth();
    auto& h = r.pageHeader;
    const std::pair<const char*, bool> marcas[] = {
        {"Abertos", f.abertos}, {"Liquidados", f.liquidados}, {"Vencidos", f.vencidos}, {"PagFor", f.pagfor}};
    // Four marks of 30 each take up the last 120 of the line and end at the right margin. Another
    // mark needs a start further left, and the company name already occupies 16 to 136.
    double x = w - 120;
    for (const auto& [nome, marcado] : marcas) {
        h.addLabel(marcado ? QStringLiteral("[X]") : QStringLiteral("[  ]"), QRectF(x, 10, 7, 5)).size(8);
        h.addLabel(QString::fromLatin1(nome), QRectF(x + 7, 10, 22, 5)).size(8);
        x += 30;
    }
    h.addLabel(QStringLiteral("Empresa:"), QRectF(0, 10, 16, 5)).bold().size(8);
    h.addLabel(f.empresa, QRectF(16, 10, 120, 5)).size(8);
    colunas(r, 17,
            {{"Emp.", "CODIGO_EMPRESA", 12, false},
             {"Chave", "SEQUENCIAL_TITULO_PAGAR", 16, false},
             {"Esp.", "CODIGO_ESPECIE", 12, false},
             {"Número", "NUMERO_TITULO", 28, false},
             {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 68, false},
             {"Emissão", "DATA_EMISSAO", 20, false},
             {"Vencimento", "DATA_VENCIMENTO", 20, false},
             {"Vr. Original", "VALOR", 26, true},
             {"Vr. Aberto", "VALOR_ABERTO", 26, true},
             {"Vr. Atualizado", "VALOR_ATUALIZADO", 26, true},
             {"Vr.Pago", "VALOR_PAGO", 23, true}},
            true);
    RodapeRelatorio(r, QStringLiteral("Emissão:"), QStringLiteral("Usuário: ") + f.usuario);
}

// VALOR_MORA and VALOR_DESCONTO are computed by the query of SqlSolicitacaoCheque, so this layout
// needs a source opened with that text and not the list's dataset. The columns take 240 in total.
void MontaSolicitacaoCheque(rep::Report& r) {
    CabecalhoRelatorio(r, QStringLiteral("Solicitação de Cheque"), 17);
    colunas(r, 10,
            {{"Chave", "SEQUENCIAL_TITULO_PAGAR", 18, false},
             {"Número", "NUMERO_TITULO", 30, false},
             {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 80, false},
             {"Vencimento", "DATA_VENCIMENTO", 22, false},
             {"Valor", "VALOR", 30, true},
             {"Mora", "VALOR_MORA", 30, true},
             {"Desconto", "VALOR_DESCONTO", 30, true}},
            true);
    RodapeRelatorio(r, QStringLiteral("Emissão:"), QStringLiteral("Usuário: ") + UsuarioBanco());
}

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    setWindowTitle(QStringLiteral("Título a Pagar"));
    resize(1100, 640);
    // The inherited grid form works on the same dataset that the searches below reopen.
    MainTable = &Registro.Q_TituloPagar;
    // The editor is built on this window's Registro and so works on the record the list stands on.
    // Members are destroyed in reverse order of declaration, so the editor goes before the
    // register it was given.
    Editor = std::make_unique<TF_Titulo_Pagar_Detalhe>(Registro, this);
    Editor->RegistroVisivel = true;
    // After instalments the editor's close searches the register again.
    Editor->PesquisaRegistro = [this](const QString& numero) {
        // Clears what could hide the wanted title before searching its number: company 0 position,
        // open titles, neither settled nor overdue boxes. Setting boxes and the company from code
        // emits neither clicked nor activated, so none of these lines starts a search or changes
        // another box; the click at the end does the one search.
        Registro.Q_TituloPagar.Close();
        Registro.Parametro(QStringLiteral("Chave"), 0);
        Combo_Empresa->setCurrentIndex(0);
        CheckBox1->setChecked(true);
        CheckBox2->setChecked(false);
        CheckBox3->setChecked(false);
        // Index 0 is Numero_Titulo. The field goes before the operator because a changed field
        // refills ComboBox2; index 0 there is then "Contendo".
        ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(0);
        Word_Search->setText(numero);
        B_Pesquisa->click();
    };

    B_Recibo = new QToolButton(this);
    B_Recibo->setObjectName(QStringLiteral("B_Recibo"));
    B_Recibo->setText(QStringLiteral("&Recibo"));
    B_Recibo->setToolTip(QStringLiteral("Imprime o recibo de pagamento"));
    adicionaNaBarra(B_Recibo);
    // The request is offered on the tool bar.
    b_solicitacao = new QToolButton(this);
    b_solicitacao->setObjectName(QStringLiteral("b_solicitacao"));
    b_solicitacao->setText(QStringLiteral("Solicitação de C&heque"));
    adicionaNaBarra(b_solicitacao);
    B_Print->setEnabled(true);
    // Drops the connections from the print button and menu item to this window, so that only
    // B_PrintTitulosClick answers them. It must stay before the connects at the end of the
    // constructor, or it would remove those as well.
    B_Print->disconnect(this);
    Imprime1->disconnect(this);

    auto* area = areaCliente();
    auto* coluna = new QVBoxLayout(area);
    auto* filtro = new QGroupBox(area);
    filtro->setObjectName(QStringLiteral("Panel2"));
    auto* g = new QGridLayout(filtro);
    // Label on row 0, its control on row 1 of the same column. The buddy makes the label's &
    // shortcut move the focus to the control.
    auto rotulo = [&](const QString& t, QWidget* w, int c) {
        auto* l = new QLabel(t, filtro);
        l->setBuddy(w);
        g->addWidget(l, 0, c);
        g->addWidget(w, 1, c);
    };
    Combo_Empresa = new QComboBox(filtro);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setMinimumWidth(200);
    rotulo(QStringLiteral("E&mpresa"), Combo_Empresa, 0);
    ComboBox1 = new QComboBox(filtro);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(CamposPesquisaTitulo());
    rotulo(QStringLiteral("&Campo"), ComboBox1, 1);
    ComboBox2 = new QComboBox(filtro);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The empty name gives the operators for text, which suit the field box's initial entry,
    // Numero_Titulo. ComboBox1Change is not connected yet, so the box has to be filled here.
    ComboBox2->addItems(OperadoresPesquisaTitulo({}));
    rotulo(QStringLiteral("&Operador"), ComboBox2, 2);
    Word_Search = new QLineEdit(filtro);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    rotulo(QStringLiteral("Co&nteúdo"), Word_Search, 3);
    g->setColumnStretch(3, 1);
    auto* caixa = new QHBoxLayout;
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), filtro);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // The three buttons share one parent, so Qt keeps exactly one checked once this default is
    // set. B_PesquisaClick tests two of them and takes upper case as the rest.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), filtro);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), filtro);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (auto* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) caixa->addWidget(r);
    g->addLayout(caixa, 1, 4);
    B_Pesquisa = new QToolButton(filtro);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("Pesquisa"));
    B_Pesquisa->setToolTip(QStringLiteral("Pesquisa (F9)"));
    g->addWidget(B_Pesquisa, 1, 5);
    auto* estados = new QHBoxLayout;
    auto marca = [&](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), filtro);
        c->setObjectName(QString::fromLatin1(nome));
        estados->addWidget(c);
        return c;
    };
    CheckBox1 = marca("CheckBox1", "Abertos");
    CheckBox1->setChecked(true);
    CheckBox2 = marca("CheckBox2", "Liquidados");
    CheckBox3 = marca("CheckBox3", "Vencidos");
    CheckBox4 = marca("CheckBox4", "PagFor");
    estados->addStretch(1);
    g->addLayout(estados, 2, 0, 1, 6);
    coluna->addWidget(filtro);

    DBGrid1 = CriaGrade(area, QStringLiteral("DBGrid1"), Registro.Q_TituloPagar,
                        {{"CODIGO_EMPRESA", "Empresa"},
                         {"SEQUENCIAL_TITULO_PAGAR", "Chave"},
                         {"CODIGO_ESPECIE", "Espécie"},
                         {"NUMERO_TITULO", "Número"},
                         {"CODIGO_FORNECEDOR", "Fornecedor"},
                         {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido"},
                         {"DATA_VENCIMENTO", "Vencimento"},
                         {"CIFRA", "Moeda"},
                         {"VALOR", "Valor"},
                         {"SITUACAO", "Situação"},
                         {"RETORNO", "PagFor"},
                         {"VALOR_ATUALIZADO", "Valor Atualizado"},
                         {"VALOR_PAGO", "Valor Pago"},
                         {"NUMERO_TITULO_BANCO", "Nº Título Banco"},
                         {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original"},
                         {"DATA_BAIXA", "Liquidação"},
                         {"CODIGO_TIPO_BAIXA", "Tipo Baixa"},
                         {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento"},
                         {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento"},
                         {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento"},
                         {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento"},
                         {"DOCUMENTO_PAGAMENTO", "Documento Pagamento"},
                         {"NUMERO_ORDEM_VENDA", "No. Ordem Venda"},
                         {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico"},
                         {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente"}});
    // Several titles can be picked at once for the cheque request and the receipt, which both read
    // the selected rows.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setItemDelegate(new DelegadoTitulos(Registro.Q_TituloPagar, DBGrid1));
    coluna->addWidget(DBGrid1, 1);

    // The handlers are connected after the boxes are filled, so building the window triggers no
    // search. Each one is wrapped in Protegido because the handlers throw, korva::Abort included,
    // and an exception must not escape into Qt's event loop.
    connect(B_Pesquisa, &QToolButton::clicked, this, Protegido([this] { B_PesquisaClick(); }));
    // activated fires on a choice by the user and not on changes made by code, so filling the
    // company box in FormShow does not reopen the list for each step.
    connect(Combo_Empresa, qOverload<int>(&QComboBox::activated), this, Protegido([this] { Combo_EmpresaCloseUp(); }));
    // currentIndexChanged also fires on changes made by code, which keeps the operators in step
    // when the editor's search sets the field.
    connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, Protegido([this] { ComboBox1Change(); }));
    // clicked, unlike toggled, ignores setChecked. The two handlers can therefore change each
    // other's box without calling one another.
    connect(CheckBox4, &QCheckBox::clicked, this, Protegido([this] { CheckBox4Click(); }));
    connect(CheckBox2, &QCheckBox::clicked, this, Protegido([this] { CheckBox2Click(); }));
    connect(B_Print, &QToolButton::clicked, this, Protegido([this] { B_PrintTitulosClick(); }));
    connect(Imprime1, &QAction::triggered, this, Protegido([this] { B_PrintTitulosClick(); }));
    connect(b_solicitacao, &QToolButton::clicked, this, Protegido([this] { b_solicitacaoClick(); }));
    connect(B_Recibo, &QToolButton::clicked, this, Protegido([this] { B_ReciboClick(); }));
    F_Titulo_Pagar_DataPagamento = new TF_Titulo_Pagar_DataPagamento(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, Protegido([this] { B_AlteraClick(); }));
    // Both outputs go through replaceable functions: the cheque request prints directly, while the
    // listing and the receipt open in the preview.
    ImprimeDocumento = [](const rep::Document& d, QString* erro) { return rep::print(d, erro); };
    MostraRelatorio = [this](rep::Report& r) {
        TF_Preview preview(this);
        preview.Execute(r);
    };
}

// Defined here, where the editor's class is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

// The list's query receives the state boxes as the texts "S" and "N", not as numbers.
QString TF_Titulo_Pagar::flag(QCheckBox* c) const { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); }

// Without a selection, as when the company list came back empty, the answer is 0, the same code
// that "<Todas>" carries.
double TF_Titulo_Pagar::empresa() const {
    return Combo_Empresa->currentIndex() < 0 ? 0 : Combo_Empresa->currentData().toDouble();
}

void TF_Titulo_Pagar::FormShow() {
    // Closing first makes the companies be read again each time the window is shown.
    Registro.Q_Empresa.Close();
    Registro.Q_Empresa.Open();
    Combo_Empresa->clear();
    // The code travels as the item's data, as a double; empresa() and the findData(0.0) below
    // depend on that type.
    for (Registro.Q_Empresa.First(); !Registro.Q_Empresa.Eof(); Registro.Q_Empresa.Next())
        Combo_Empresa->addItem(QString::fromStdString(Registro.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString()),
                               Registro.Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    // The list brings "<Todas>" as company 0.
    Combo_Empresa->setCurrentIndex(std::max(0, Combo_Empresa->findData(0.0)));
    ComboBox1->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the field was already at 0,
    // and the operator would then keep its last choice.
    ComboBox1Change();
    // The window opens with a search already made. The field, operator and company start afresh,
    // but the text and the state boxes keep what they held. This search also binds RETORNO_PAGFOR
    // before a company change can rely on it.
    B_PesquisaClick();
    const Value recibo = ValorConfiguracao("Recibo_Titulo_Pagar");
    // The receipt button appears only when the setting is 1; a missing setting hides it.
    B_Recibo->setVisible(!recibo.isNull() && recibo.toInt() == 1);
    Registro.titulo = false;
    Registro.utiliza_devolucao = 0;
    Registro.v_CadastroContrato = false;
    Registro.v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow();
}

// The one place where the text, field, operator and letter case reach Registro. Typing alone
// changes nothing in the list until a search is made.
void TF_Titulo_Pagar::B_PesquisaClick() {
    Registro.Word_Search = Word_Search->text();
    Registro.CampoPesquisa = ComboBox1->currentIndex();
    Registro.OperadorPesquisa = ComboBox2->currentText();
    Registro.Caixa = RadioMinuscula->isChecked()  ? CaixaPesquisa::Minusculas
                     : RadioIdentico->isChecked() ? CaixaPesquisa::Identico
                                                  : CaixaPesquisa::Maiusculas;
    abreLista(true);
}

// Reopens with the text criteria of the last search, since it doesn't copy the boxes into
// Registro. The Abertos, Liquidados and Vencidos boxes are read as they are now, because abreLista
// takes them itself.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp() { abreLista(false); }

void TF_Titulo_Pagar::abreLista(bool pagfor) {
    CursorEspera espera;
    Dataset& t = Registro.Q_TituloPagar;
    // The dataset is closed before its text is replaced; parameters are then bound to the new
    // text, and opening comes last.
    t.Close();
    // The criteria rewrite the designed text (operators, blocks): every
    // opening starts from it again, whatever the last search left.
    t.SQL().setText(Registro.sql_titulo_pagar.toStdString());
    Registro.Parametro(QStringLiteral("empresa"), empresa());
    Registro.Parametro(QStringLiteral("Usuario"), UsuarioBanco());
    Registro.Parametro(QStringLiteral("Chave"), 0);
    Registro.Parametro(QStringLiteral("aberto"), flag(CheckBox1).toStdString());
    Registro.Parametro(QStringLiteral("liquidado"), flag(CheckBox2).toStdString());
    Registro.Parametro(QStringLiteral("vencido"), flag(CheckBox3).toStdString());
    // A company change keeps the PagFor choice of the last search.
    if (pagfor) Registro.Parametro(QStringLiteral("RETORNO_PAGFOR"), CheckBox4->isChecked() ? 1 : 0);
    t.Open();
}

// The operator returns to the first one for the new field, even if the old choice exists in both
// lists: going from "Favorecido" with ">" to "Valor" gives "=".
void TF_Titulo_Pagar::ComboBox1Change() {
    ComboBox2->clear();
    ComboBox2->addItems(OperadoresPesquisaTitulo(ComboBox1->currentText()));
    ComboBox2->setCurrentIndex(0);
}

// Ticking PagFor sets the other boxes to open and overdue, not settled. Unticking leaves them as
// they are. The list doesn't change until the next search.
void TF_Titulo_Pagar::CheckBox4Click() {
    if (!CheckBox4->isChecked()) return;
    CheckBox1->setChecked(true);
    CheckBox3->setChecked(true);
    CheckBox2->setChecked(false);
}

// Any click on Liquidados, also one that unticks it, takes PagFor off, because PagFor goes with
// unsettled titles in CheckBox4Click.
void TF_Titulo_Pagar::CheckBox2Click() { CheckBox4->setChecked(false); }

void TF_Titulo_Pagar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F9) {
        // This path doesn't come through a connected signal, so it needs its own guard against
        // exceptions. F9 ends here and is not passed to the base form.
        Protege([this] { B_PesquisaClick(); });
        return;
    }
    TF_EntryGrid2::keyPressEvent(e);
}

// The three actions of the form are carried out by the register on its current record. A double
// click on the grid also arrives at B_AlteraClick.
void TF_Titulo_Pagar::B_NovoClick() { Registro.B_NovoClick(); }
void TF_Titulo_Pagar::B_AlteraClick() { Registro.B_AlteraClick(); }
void TF_Titulo_Pagar::B_ExcluiClick() { Registro.B_ExcluiClick(); }

void TF_Titulo_Pagar::B_PrintTitulosClick() {
    Dataset& t = Registro.Q_TituloPagar;
    // A list that was never opened prints nothing, without a message; an open but empty one still
    // goes to the preview.
    if (!t.Active()) return;
    FiltroListagem f;
    f.abertos = CheckBox1->isChecked();
    f.liquidados = CheckBox2->isChecked();
    f.vencidos = CheckBox3->isChecked();
    f.pagfor = CheckBox4->isChecked();
    f.empresa = Combo_Empresa->currentText();
    f.usuario = UsuarioBanco();
    // The logo is optional: if reading it fails, the image stays null and the listing goes on
    // without it.
    try {
        f.logotipo = LogotipoEmpresa();
    } catch (...) {
    }
    rep::Report r;
    // The report keeps only a pointer to this source, so both must live until MostraRelatorio
    // returns.
    rep::DatasetRowSource fonte(t);
    r.source = &fonte;
    MontaListagemTitulos(r, f);
    // The report reads the same dataset the grid shows, so the grid is not redrawn meanwhile.
    // Updates are turned on again on both ways out, since an error would otherwise leave the grid
    // frozen; the exception then goes on to the caller.
    DBGrid1->setUpdatesEnabled(false);
    try {
        MostraRelatorio(r);
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        throw;
    }
    DBGrid1->setUpdatesEnabled(true);
}

void TF_Titulo_Pagar::b_solicitacaoClick() {
    Dataset& t = Registro.Q_TituloPagar;
    if (!t.Active() || t.IsEmpty()) return;
    QStringList chaves;
    const auto linhas = DBGrid1->selectionModel()->selectedRows();
    std::vector<int> selecionadas;
    for (const auto& i : linhas) selecionadas.push_back(i.row());
    // The selection comes in no promised order; sorting puts the keys in list order.
    std::sort(selecionadas.begin(), selecionadas.end());
    const int chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Index();
    for (int r : selecionadas) chaves << QString::number(t.valueAt(r, chave).toInt());
    t.First();
    // With nothing selected there is no request, and an empty key list must not reach the query.
    if (chaves.isEmpty()) return;
    // A dataset of its own, so the print reads the amounts afresh from the database and the list
    // keeps its own query.
    Dataset q;
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(SqlSolicitacaoCheque(chaves).toStdString());
    q.Open();
    rep::Report r;
    rep::DatasetRowSource fonte(q);
    r.source = &fonte;
    MontaSolicitacaoCheque(r);
    const rep::Document doc = rep::layout(r);
    QString erro;
    if (!ImprimeDocumento(doc, &erro)) {
        // Cancelled in the print dialog, or the printer failed: nothing is marked.
        if (!erro.isEmpty()) throw Erro(QStringLiteral("Solicitação de cheque não impressa: ") + erro);
        return;
    }
    // Reached only after printing reported success, so a title is marked once its request is on
    // paper. The keys are the ones printed. The open list is not read again here.
    ConexaoDataBase().execute(
        ("UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR IN (" +
         chaves.join(',') + ")")
            .toStdString());
}

QImage TF_Titulo_Pagar::logotipo() {
    // A failed read is stored as an empty image too, so a missing logo is tried once per window
    // and not at each receipt.
    if (!logotipo_) {
        try {
            logotipo_ = LogotipoEmpresa();
        } catch (...) {
            logotipo_ = QImage();  // a receipt without its logo
        }
    }
    return *logotipo_;
}

void TF_Titulo_Pagar::B_ReciboClick() {
    Dataset& t = Registro.Q_TituloPagar;
    if (!t.Active() || t.IsEmpty()) throw korva::Abort();
    const int chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Index();
    // RecNo counts from 1 and grid rows from 0: record 5 is row 4.
    const int atual = t.RecNo() - 1;
    std::vector<int> selecionadas;
    for (const auto& i : DBGrid1->selectionModel()->selectedRows()) selecionadas.push_back(i.row());
    std::sort(selecionadas.begin(), selecionadas.end());
    // The current row must be part of the selection, because the company, the number in the
    // messages and the suggested date are taken from it. A row can be current without being
    // selected, for instance after a Ctrl+click that deselects it.
    if (std::find(selecionadas.begin(), selecionadas.end(), atual) == selecionadas.end()) {
        korva::ui::info(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        DBGrid1->setFocus();
        throw korva::Abort();
    }
    // The keys are handed over through list 0 and not as an argument of LeRecibos. It is cleared
    // first so that titles of an earlier receipt don't come along.
    LimpaClausulaIn(0);
    for (int r : selecionadas) InsereClausulaIn(0, t.valueAt(r, chave));
    const double empresa = t.FieldByName("CODIGO_EMPRESA").AsFloat();
    const QString numero = QString::fromStdString(t.FieldByName("NUMERO_TITULO").AsString());
    const LayoutRecibo layout = LayoutReciboDe(ValorConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toQString());
    const QDate hoje = korva::ui::today();
    // Never returns: it warns and throws, so the code after a call can count on the condition it
    // checked.
    const auto aviso = [](const QString& texto) {
        korva::ui::warning(texto);
        throw korva::Abort();
    };
    // Stays empty for layouts that don't go by date; LeRecibos receives it either way.
    std::optional<QDate> data;
    if (ReciboPorData(layout)) {
        // The latest day the current title was paid is offered.
        const Value ultima = ConexaoDataBase().queryValue(
            "SELECT /*PRG #4043*/ MAX(D) FROM (SELECT P.DATA_PAGAMENTO D FROM KORVA_FIN.PAGAMENTO_TITULO P, "
            "KORVA_FIN.TIPO_BAIXA TB WHERE TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA AND TB.PAGAR = 1 AND TB.TIPO IN "
            "('B', 'C', 'D') AND P.SEQUENCIAL_TITULO_PAGAR = :TITULO UNION ALL SELECT F.DATA FROM "
            "KORVA_FIN.PAGAMENTO_FATURA F, KORVA_FIN.TIPO_BAIXA TB WHERE TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA "
            "AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D') AND F.SEQUENCIAL_TITULO_PAGAR = :TITULO)",
            {{"TITULO", t.valueAt(atual, chave)}});
        if (ultima.isNull()) aviso(QStringLiteral("Não existe Pagamento nesta data!"));
        F_Titulo_Pagar_DataPagamento->data_pagamento->setDate(ultima.toDateTime().toQDateTime().date());
        // Cancelling the date ends the action quietly, with no report.
        if (F_Titulo_Pagar_DataPagamento->exec() != QDialog::Accepted) return;
        data = DataRecibo(F_Titulo_Pagar_DataPagamento->data_pagamento->date(), hoje);
    }
    const DadosRecibos d = LeRecibos(layout, empresa, data, hoje);
    // Layout A is exempt and goes on to the preview even with no receipts; the other layouts stop
    // here, with the message that suits how they choose payments.
    if (layout != LayoutRecibo::A && d.recibos.empty())
        aviso(ReciboPorData(layout)
                  ? QStringLiteral("Não existe Pagamento nesta data!")
                  : QStringLiteral("Não existe pagamento para o título ") + numero + QStringLiteral("!"));
    // Titles without payment are named but don't stop the rest from being printed.
    if (!d.semPagamento.isEmpty())
        korva::ui::info(QStringLiteral("Sem pagamento, fora do recibo: ") + d.semPagamento.join(QStringLiteral(", ")) +
                        QStringLiteral("."));
    rep::Report r;
    // MontaRecibos fills this source for the report, so it has to outlive the preview below.
    rep::TableRowSource fonte;
    MontaRecibos(r, fonte, d, logotipo());
    MostraRelatorio(r);
}

}  // namespace korva::payables
