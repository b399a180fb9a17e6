/*
 * Shows the dialog that copies rows of the company's discount table into a purchase order,
 * narrowed by species, class, typification and quality. Each filter is a code field with a search
 * button and a label. Leaving the field looks the code up and fills the label, and a search result
 * goes through the same look-up. Confirming reads the four codes and hands them to
 * CopiaTabelaDesconto, which asks the user, copies the rows and moves the progress bar through a
 * callback.
 */
#include "purchase/release/U_OrdemCompraDetalheInsereTabelaDesconto.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include "db/Connection.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/Botoes.h"
#include "purchase/release/TabelaDescontoOrdem.h"
#include "ui/UiService.h"

namespace korva::purchase {

namespace {

// Shown for a blank or zero code, which FiltroTabelaDesconto takes as no restriction.
const QString kTodas = QStringLiteral("< Todas >");

// The connection must already be registered under this name when the dialog is shown.
db::Connection& conexao() { return *db::Connection::byName("Data_Base"); }

// Each filter: its table, key and the search's columns.
struct Busca {
    const char* consulta;  // description by code (:C)
    const char* pesquisa;  // the search's SQL
};

// The class filter has no entry among these constants, since its queries also depend on the
// company and species; saiCodigo and pesquisa hold them.
const Busca kEspecie{"SELECT DESCRICAO FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :C",
                     "SELECT /*PRG# 8968*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" FROM "
                     "KORVA_PEC.ESPECIE_GADO"};
const Busca kTipificacao{"SELECT DESCRICAO FROM KORVA_PEC.TIPIFICACAO_GADO WHERE ID_TIPIFICACAO_GADO = :C",
                         "SELECT /*PRG# 8968*/ ID_TIPIFICACAO_GADO \"Código\", DESCRICAO \"Descrição\" FROM "
                         "KORVA_PEC.TIPIFICACAO_GADO"};
const Busca kQualidade{"SELECT DESCRICAO FROM KORVA_PEC.QUALIDADE_CARCACA WHERE ID_QUALIDADE_CARCACA = :C",
                       "SELECT /*PRG# 8968*/ ID_QUALIDADE_CARCACA \"Código\", DESCRICAO \"Descrição\" FROM "
                       "KORVA_PEC.QUALIDADE_CARCACA"};

}  // namespace

// Builds the window only; the company's name is read later, in FormShow.
TF_OrdemCompraDetalheInsereTabelaDesconto::TF_OrdemCompraDetalheInsereTabelaDesconto(qint64 empresa, qint64 ordem,
                                                                                     QWidget* parent)
    : TF_Single_Form5(parent), empresa_(empresa), ordem_(ordem) {
    setObjectName("F_OrdemCompraDetalheInsereTabelaDesconto");
    setWindowTitle(QStringLiteral("Ordem Compra Inserir Tabela Desconto"));
    auto* g = new QGridLayout(areaCliente());
    lblEmpresa = new QLabel(areaCliente());
    lblEmpresa->setObjectName("lblEmpresa");
    g->addWidget(new QLabel(QStringLiteral("Empresa"), areaCliente()), 0, 0);
    g->addWidget(lblEmpresa, 0, 1, 1, 3);
    int linha = 1;
    // Builds one filter row and stores its widgets through the reference parameters. The handlers
    // outlive this call, so they capture the pointer in edit by value, which is why edit has to be
    // assigned before they are created.
    auto filtro = [&](const QString& rotulo, const char* nome, QLineEdit*& edit, QToolButton*& botao, QLabel*& label) {
        edit = new QLineEdit(areaCliente());
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(nome));
        // Limits the code to nine digits, far within the range of qint64.
        edit->setValidator(new QIntValidator(0, 999999999, edit));
        edit->setMaximumWidth(90);
        botao = NovoBotao(areaCliente(), (std::string("btn") + nome).c_str(), QStringLiteral("..."),
                          Qt::ToolButtonTextOnly);
        label = new QLabel(kTodas, areaCliente());
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(nome));
        g->addWidget(new QLabel(rotulo, areaCliente()), linha, 0);
        g->addWidget(edit, linha, 1);
        g->addWidget(botao, linha, 2);
        g->addWidget(label, linha, 3);
        ++linha;
        korva::frame::LigaF3(edit, botao);
        korva::frame::DefineOnExit(edit, [this, edit] { saiCodigo(edit); });
        connect(botao, &QToolButton::clicked, this, korva::frame::Protegido([this, edit] { pesquisa(edit); }));
    };
    // The order of these calls sets the layout: linha runs from 1 to 4 for the filters and leaves
    // row 5 to the progress bar.
    filtro(QStringLiteral("Espécie"), "Especie", edtEspecie, btnEspecie, lblEspecie);
    filtro(QStringLiteral("Classificação"), "Classificacao", edtClassificacao, btnClassificacao, lblClassificacao);
    filtro(QStringLiteral("Tipificação"), "Tipificacao", edtTipificacao, btnTipificacao, lblTipificacao);
    filtro(QStringLiteral("Qualidade"), "Qualidade", edtQualidade, btnQualidade, lblQualidade);
    ProgressBar1 = new QProgressBar(areaCliente());
    ProgressBar1->setObjectName("ProgressBar1");
    g->addWidget(ProgressBar1, linha, 0, 1, 4);
    B_Confirma = NovoBotao(ToolBar1, "B_Confirma", QStringLiteral("&Confirma"), Qt::ToolButtonTextOnly);
    adicionaNaBarra(B_Confirma);
    connect(B_Confirma, &QToolButton::clicked, this, korva::frame::Protegido([this] { B_ConfirmaClick(); }));
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::FormShow() {
    TF_Single_Form5::FormShow();
    const db::Value nome =
        conexao().queryValue("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", {{"E", empresa_}});
    // The code is padded to two digits, so company 3 appears as "03 - " and its name.
    lblEmpresa->setText(QStringLiteral("%1 - %2").arg(empresa_, 2, 10, QLatin1Char('0')).arg(nome.toQString()));
    // A copy changes the range to its own number of rows, so it is set back each time the window
    // is shown.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    edtEspecie->setFocus();
}

// Blank text converts to 0, so an empty field means all.
qint64 TF_OrdemCompraDetalheInsereTabelaDesconto::codigo(QLineEdit* e) const { return e->text().toLongLong(); }

// Works out the label from the field that was left; a field that is none of the first three is
// taken as quality.
void TF_OrdemCompraDetalheInsereTabelaDesconto::saiCodigo(QLineEdit* edit) {
    QLabel* label = edit == edtEspecie         ? lblEspecie
                    : edit == edtClassificacao ? lblClassificacao
                    : edit == edtTipificacao   ? lblTipificacao
                                               : lblQualidade;
    const qint64 c = codigo(edit);
    // Without a code there is nothing to look up, and the focus may move on.
    if (c <= 0) {
        label->setText(kTodas + QLatin1Char(' '));
        return;
    }
    db::Value d;
    // A class is accepted only if it belongs to the company and, when a species is given, to that
    // species. With the species blank, :S is 0 and any class of the company passes.
    if (edit == edtClassificacao)
        d = conexao().queryValue(
            "SELECT DESCRICAO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ID_CLASSIFICACAO_PESAGEM = :C AND "
            "CODIGO_EMPRESA = :E AND (:S <= 0 OR ID_ESPECIE_GADO = :S)",
            {{"C", c}, {"E", empresa_}, {"S", codigo(edtEspecie)}});
    else
        d = conexao().queryValue(edit == edtEspecie       ? kEspecie.consulta
                                 : edit == edtTipificacao ? kTipificacao.consulta
                                                          : kQualidade.consulta,
                                 {{"C", c}});
    label->setText(d.toQString());
    if (d.isNull()) edit->setFocus();  // an unknown code keeps the focus
}

// Opens the search for one filter and puts the chosen code into its field.
void TF_OrdemCompraDetalheInsereTabelaDesconto::pesquisa(QLineEdit* edit) {
    QString sql;
    if (edit == edtClassificacao) {
        // The class search lists a single species, so one must be given first, although a class
        // code can be typed without it.
        if (codigo(edtEspecie) <= 0) {
            korva::ui::warning(QStringLiteral("É necessário informar a Espécie Gado!"));
            edtEspecie->setFocus();
            return;
        }
        // The search receives finished SQL text without parameters, so the company and species are
        // written into it as integers.
        sql = QStringLiteral(
                  "SELECT /*PRG# 8968*/ ID_CLASSIFICACAO_PESAGEM \"Código\", DESCRICAO \"Descrição\", PESO_INICIAL "
                  "\"Peso Inicial\", PESO_FINAL \"Peso Final\" FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE "
                  "CODIGO_EMPRESA = %1 AND ID_ESPECIE_GADO = %2")
                  .arg(empresa_)
                  .arg(codigo(edtEspecie));
    } else {
        sql = QString::fromUtf8(edit == edtEspecie       ? kEspecie.pesquisa
                                : edit == edtTipificacao ? kTipificacao.pesquisa
                                                         : kQualidade.pesquisa);
    }
    // Without a search form the button does nothing.
    if (!korva::frame::F_PesquisaGlobal5) return;
    const db::Value v =
        korva::frame::F_PesquisaGlobal5->Open(sql, 1, 2, 3, korva::frame::pgWordSearch, QStringLiteral("Descrição"));
    // No choice was made, so the field and its label stay as they were.
    if (v.isNull()) return;
    edit->setText(QString::number(v.toInt()));
    // Setting the text from code is not leaving the field, so the description has to be refreshed
    // here.
    saiCodigo(edit);
}

// The four codes must follow the member order of FiltroTabelaDesconto; all are qint64, so the
// compiler would not notice a swap. They are read from the fields, not the labels, so a code that
// matches no rows ends in the warning that there is nothing to copy.
void TF_OrdemCompraDetalheInsereTabelaDesconto::B_ConfirmaClick() {
    FiltroTabelaDesconto f{codigo(edtEspecie), codigo(edtClassificacao), codigo(edtTipificacao), codigo(edtQualidade)};
    const int n = CopiaTabelaDesconto(conexao(), empresa_, ordem_, f, [this](int feitos, int total) {
        // The number of rows is known only once the copy is running, so the range is set with each
        // step; after 3 of 12 rows the bar stands at a quarter.
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(feitos);
    });
    // Zero means nothing was left to copy or the user said No; the dialog stays open so the
    // filters can be changed.
    if (n > 0) close();
}

}  // namespace korva::purchase
