/*
 * Displays one settlement with its payment forms and runs the add, change and delete actions on
 * those forms. The settlement itself stays in the list window's dataset, which is read through
 * Lista, so the list must outlive this window and keep its current row while it is shown. FormShow
 * fills the header edits and opens the payment query and its total. Buttons, menu items and double
 * click all end in FormaPagamento, which opens the item window on Q_FormaPagamento and reloads
 * both queries afterwards. The account check sits on that dataset's post, so it applies to
 * whatever the item window saves.
 */
#include "purchase/settlement/U_AcertoDetalhe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "format/DisplayFormat.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "purchase/advances/RegrasAdiantamento.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalheItem.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

namespace {

const QString kMoeda = QStringLiteral("##,###,##0.00");

}  // namespace

TF_AcertoDetalhe::TF_AcertoDetalhe(TF_Acerto& lista, QWidget* parent) : TF_DetailGrid5(parent), Lista(lista) {
    setObjectName(QStringLiteral("F_AcertoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Acerto"));
    resize(900, 620);
    B_Novo->hide();
    Novo1->setVisible(false);

    auto* coluna = new QVBoxLayout(areaCliente());
    // The settlement is shown, not edited: plain read-only edits filled from the row's display text.
    auto campo = [&](QWidget* pai, const char* nome, const char* field) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        // Registers the edit with its field name, so FormShow can fill the header in one loop. An
        // edit created without this helper would stay blank.
        campos_.append({e, QString::fromUtf8(field)});
        return e;
    };
    auto* cab = new QGridLayout;
    coluna->addLayout(cab);
    cab->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    cab->addWidget(campo(this, "DBEdit1", "DATA"), 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Pecuarista"), this), 1, 0);
    cab->addWidget(campo(this, "DBEdit2", "CODIGO_ENTIDADE"), 1, 1);
    cab->addWidget(campo(this, "DBEdit3", "PROPRIETARIO"), 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Propriedade Rural"), this), 2, 0);
    cab->addWidget(campo(this, "DBEdit4", "ID_PROPRIEDADE_RURAL"), 2, 1);
    cab->addWidget(campo(this, "DBEdit5", "DESCRICAO"), 2, 2);

    auto* faturamento = new QGroupBox(QStringLiteral("Faturamento"), this);
    auto* f = new QGridLayout(faturamento);
    const std::tuple<const char*, const char*, const char*> valores[] = {
        {"Valor Bruto", "DBEdit6", "VALOR_BRUTO"},
        {"ICMS Origem", "DBEdit7", "ICMS_ORIGEM"},
        {"NFP", "DBEdit8", "NFP"},
        {"Desconto", "DBEdit9", "VALOR_FUNRURAL"},
        {"Adiantamentos", "DBEdit10", "VALOR_ADIANTAMENTO"},
        {"IRRF", "DBEdit11", "VALOR_IRRF"},
        {"CSLL", "DBEdit12", "VALOR_CSLL"},
        {"Líquido", "DBEdit13", "VALOR_LIQUIDO"}};
    int linha = 0;
    for (const auto& [rotulo, nome, field] : valores) {
        f->addWidget(new QLabel(QString::fromUtf8(rotulo), faturamento), linha, 0);
        f->addWidget(campo(faturamento, nome, field), linha, 1);
        // The discount row is recognised by its field because its caption is just "Desconto".
        // qstrcmp compares the text, as comparing the pointers would not be reliable. The label
        // must be added before linha advances, or it would land beside the next row.
        if (qstrcmp(field, "VALOR_FUNRURAL") == 0) {
            // A fixed caption beside the discount, whatever the settlement's rate.
            lblAliquotaFunrural = new QLabel(QStringLiteral("2.3"), faturamento);
            lblAliquotaFunrural->setObjectName(QStringLiteral("lblAliquotaFunrural"));
            lblAliquotaFunrural->setMinimumWidth(60);
            f->addWidget(lblAliquotaFunrural, linha, 2);
            f->addWidget(new QLabel(QStringLiteral("%"), faturamento), linha, 3);
        }
        ++linha;
    }
    auto* icms = new QGroupBox(QStringLiteral("Demonstrativo de ICMS"), this);
    auto* ic = new QGridLayout(icms);
    const std::tuple<const char*, const char*, const char*> demonstrativo[] = {
        {"Data", "DBEdit14", "DATA_ICMS"},
        {"Cidade", "DBEdit15", "CIDADE_ICMS"},
        {"Espécie", "DBEdit16", "ESPECIE_ICMS"},
        {"Série", "DBEdit17", "SERIE_ICMS"},
        {"Documentos", "DBEdit18", "DOCUMENTO_ICMS"}};
    linha = 0;
    for (const auto& [rotulo, nome, field] : demonstrativo) {
        ic->addWidget(new QLabel(QString::fromUtf8(rotulo), icms), linha, 0);
        ic->addWidget(campo(icms, nome, field), linha, 1);
        ++linha;
    }
    auto* meio = new QHBoxLayout;
    meio->addWidget(faturamento);
    meio->addWidget(icms);
    coluna->addLayout(meio);

    auto* pagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    auto* p = new QVBoxLayout(pagamento);
    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QToolButton(pagamento);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(texto);
        barra->addWidget(b);
        return b;
    };
    btnIncluiFormaPagamento = botao("btnIncluiFormaPagamento", QStringLiteral("Inclui Forma Pagamento"));
    btnAlteraFormaPagamento = botao("btnAlteraFormaPagamento", QStringLiteral("Altera Forma Pagamento"));
    btnExcluiFormaPagamento = botao("btnExcluiFormaPagamento", QStringLiteral("Exclui Forma Pagamento"));
    barra->addStretch();
    p->addLayout(barra);

    Q_FormaPagamento.setObjectName(QStringLiteral("Q_FormaPagamento"));
    // A function is passed instead of a value because no settlement is chosen yet while the window
    // is being built. The id is read from the list's current row at the time of the call.
    PreparaFormaPagamento(Q_FormaPagamento, [this] { return IdAcerto(); });
    // Checks the account before a payment form is posted. The check applies when
    // plano_contas_unificado is 1 and the account is not blank, so a payment form without an
    // account passes. An account that fails ContaContabilValida for the settlement's company shows
    // the message and then throws, which keeps the post from going on.
    Q_FormaPagamento.BeforePost = [this](Dataset& q) {
        const Value empenho = q.FieldByName("CODIGO_EMPENHO").Value();
        if (korva::frame::ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toDouble() != 1) return;
        if (empenho.isNull() || empenho.toQString().trimmed().isEmpty()) return;
        if (!ContaContabilValida(empenho, Empresa())) {
            korva::ui::error(
                QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                               "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
            throw korva::Abort();
        }
    };
    Q_ValorTotal.setObjectName(QStringLiteral("Q_ValorTotal"));
    Q_ValorTotal.SetDatabaseName("Data_Base");
    // NVL turns the null sum of no rows into 0, so the label reads a number even without payments.
    // Rows with a SITUACAO_PAGAMENTO other than 'C' are left out, so the total can differ from the
    // sum of the grid's VALOR column.
    Q_ValorTotal.SQL().setText(
        "SELECT /*PRG# 7346*/ NVL(SUM(VALOR), 0) VALOR_TOTAL FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO\n"
        " WHERE ID_ACERTO = :ID_ACERTO AND SITUACAO_PAGAMENTO = 'C'");

    DBGrid1 = new korva::grid::Grid(pagamento);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    formas_ = new korva::db::DatasetModel(&Q_FormaPagamento, this);
    formas_->setReadOnly(true);
    DBGrid1->setModel(formas_);
    AdicionaColunas(DBGrid1, {{"CODIGO_FORMA_PAGAMENTO", "Código", 50},
                              {"Forma Pagamento", "Forma Pagamento", 150},
                              {"DIAS", "Dias", 40},
                              {"Especie Titulo", "Espécie", 60},
                              {"Descrição Espécie Titulo", "Descrição Espécie", 140},
                              {"DATA", "Vencimento", 80, QStringLiteral("dd/mm/yyyy")},
                              {"PERCENTAGEM", "%", 60},
                              {"VALOR", "Valor", 100, kMoeda},
                              {"SEQUENCIAL_TITULO_PAGAR", "Título", 70},
                              {"CODIGO_EMPENHO", "Empenho", 80},
                              {"Empenho", "Descrição Empenho", 160}});
    p->addWidget(DBGrid1);
    lblValorTotal = new QLabel(pagamento);
    lblValorTotal->setObjectName(QStringLiteral("lblValorTotal"));
    lblValorTotal->setAlignment(Qt::AlignRight);
    p->addWidget(lblValorTotal);
    coluna->addWidget(pagamento, 1);

    // Builds a slot for one action. The action is captured by value because the slot runs long
    // after the constructor has ended, and Protegido wraps the call as for the other handlers.
    auto acao = [this](Acao a) { return korva::frame::Protegido([this, a] { FormaPagamento(a); }); };
    // Change and delete work on the dataset's current row, so it has to follow the row selected in
    // the grid.
    connect(DBGrid1, &korva::grid::Grid::currentRowChanged, formas_, &korva::db::DatasetModel::setCurrentRow);
    connect(btnIncluiFormaPagamento, &QToolButton::clicked, this, acao(Acao::Inclui));
    connect(btnAlteraFormaPagamento, &QToolButton::clicked, this, acao(Acao::Altera));
    connect(btnExcluiFormaPagamento, &QToolButton::clicked, this, acao(Acao::Exclui));
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, acao(Acao::Altera));
    // Qt emits customContextMenuRequested under this policy alone; with another one the pop-up
    // below would not open.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Adiciona1, &QAction::triggered, this, acao(Acao::Inclui));
    connect(Modifica1, &QAction::triggered, this, acao(Acao::Altera));
    connect(Exclui1, &QAction::triggered, this, acao(Acao::Exclui));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pt) { PopupMenu2->popup(DBGrid1->mapToGlobal(pt)); });
}

// These accessors read the list's current row on every call and cache nothing, so a move in the
// list changes their answers at once. The item window uses them too, for the net value, the
// transfer flag and the company.
Value TF_AcertoDetalhe::IdAcerto() const { return Lista.MainTable->FieldByName("ID_ACERTO").Value(); }
Value TF_AcertoDetalhe::ValorLiquido() const { return Lista.MainTable->FieldByName("VALOR_LIQUIDO").Value(); }
bool TF_AcertoDetalhe::CompraTransferencia() const {
    return Lista.MainTable->FieldByName("COMPRA_TRANSFERENCIA").AsFloat() != 0;
}
Value TF_AcertoDetalhe::Empresa() const { return Lista.MainTable->FieldByName("Empresa").Value(); }

// The edits are filled once per show from the display text, so formats set on the list's fields
// appear here as well. They are not bound to the dataset, and a later change to the row does not
// reach them until the next show.
void TF_AcertoDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    for (const auto& [edit, field] : campos_)
        edit->setText(Lista.MainTable->FieldByName(field.toStdString()).DisplayText());
    abreFormas();
}

// Reloads the grid and the total together under the same settlement id, so the label matches the
// stored rows. Each query is closed first so that the reopen uses the new parameter and fetches
// again.
void TF_AcertoDetalhe::abreFormas() {
    Q_FormaPagamento.Close();
    Q_FormaPagamento.ParamByName("ID_ACERTO").SetValue(IdAcerto());
    Q_FormaPagamento.Open();
    Q_ValorTotal.Close();
    Q_ValorTotal.ParamByName("ID_ACERTO").SetValue(IdAcerto());
    Q_ValorTotal.Open();
    lblValorTotal->setText(QStringLiteral("Total: ") +
                           korva::format::formatFloat(kMoeda, Q_ValorTotal.FieldByName("VALOR_TOTAL").AsFloat()));
}

// Runs one payment-form action from start to reload. The enabled state of the add button serves as
// the switch for all three actions, because the menu items and the double click do not pass
// through the buttons.
void TF_AcertoDetalhe::FormaPagamento(Acao acao) {
    if (!btnIncluiFormaPagamento->isEnabled()) return;
    Dataset& t = *Lista.MainTable;
    // A settlement still being inserted is saved before payment forms are attached to it, then put
    // back into edit.
    if (t.State() == DatasetState::Insert) {
        Grava();
        t.Edit();
    }
    // Does the reload in a destructor so that it happens on normal return, on an empty grid and
    // when the item window throws. It is declared before item, hence destroyed after it, so the
    // queries are reopened once the item window is gone. Protegido surrounds the work because an
    // exception leaving a destructor would end the program.
    struct Depois {
        TF_AcertoDetalhe& d;
        Dataset& t;
        ~Depois() {
            korva::frame::Protegido([this] {
                d.abreFormas();
                // Edit is entered from browse and with a row present; a dataset already in edit or
                // insert is left as it is.
                if (t.State() == DatasetState::Browse && !t.IsEmpty()) t.Edit();
            })();
        }
    } depois{*this, t};
    TF_AcertoDetalheItem item(*this);
    switch (acao) {
        case Acao::Inclui:
            item.NovoRegistro(Q_FormaPagamento);
            break;
        case Acao::Altera:
            // With no payment form in the grid, change and delete do nothing beyond the reload
            // done by depois.
            if (!Q_FormaPagamento.IsEmpty()) item.AlteraRegistro(Q_FormaPagamento);
            break;
        case Acao::Exclui:
            if (!Q_FormaPagamento.IsEmpty()) item.ExcluiRegistro(Q_FormaPagamento, true, 0);
            break;
    }
}

}  // namespace korva::purchase
