/*
 * Keeps the bank table KORVA_FIN.BANCO: a grid lists the banks and one editor changes them,
 * opening smaller dialogs for cheque positions, payment-layout rows and the copy of a layout
 * between banks. The editor and the cheque dialogs hold a reference to the register's own dataset,
 * so what they write lands in its current row and is stored by that dataset's post. Layout rows
 * live in a second dataset, chosen by the bank's number and read again after each dialog that may
 * have changed them. Before a layout row is added, changed or deleted, a bank row under edit is
 * saved and put back into edit. Look-up buttons write the chosen value themselves and, where a
 * name is shown beside it, run the field's exit code by hand.
 */
#include "modalities/U_Banco.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "grid/Grid.h"
#include "modalities/CadastroBanco.h"
#include "modalities/DadosModalidade.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"
#include "widgets/ExtendedEditors.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::Protegido;
using korva::widgets::DatasetFieldBinding;

namespace {

// Both the insert and the update are built from this list plus ColunasChequeBanco(), so a column
// added here reaches the two statements together. NUMERO_CONTA and NOME_CONTA_CORRENTE are left
// out because they come from the joined account table; the bank itself stores
// SEQUENCIAL_CONTA_CORRENTE.
const char* const kColunasBanco[] = {
    "CODIGO_BANCO", "NOME", "HOME_PAGE", "SEQUENCIAL_CONTA_CORRENTE", "QUANTIDADE_CHEQUES", "PROCEDURE_IMPRIME_BOLETO"};

// Columns and parameters come from the same list in the same order, which keeps each value beside
// its column: CODIGO_BANCO and NOME give "(CODIGO_BANCO, NOME, ...) VALUES (:CODIGO_BANCO, :NOME,
// ...)".
QString sqlInsertBanco() {
    QStringList cols, params;
    for (const char* c : kColunasBanco) cols << QLatin1String(c);
    for (const auto& c : ColunasChequeBanco()) cols << c;
    for (const auto& c : cols) params << ":" + c;
    return "INSERT INTO KORVA_FIN.BANCO (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")";
}

// CODIGO_BANCO is itself among the columns set, so the WHERE looks for the number the row had
// before the edit. Changing bank 10 to 11 sets :CODIGO_BANCO to 11 and still finds the row through
// :OLD_CODIGO_BANCO = 10. The pattern names the column twice, and one arg() fills both places:
// NOME gives "NOME = :NOME".
QString sqlUpdateBanco() {
    QStringList sets;
    for (const char* c : kColunasBanco) sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    for (const auto& c : ColunasChequeBanco()) sets << QStringLiteral("%1 = :%1").arg(c);
    return "UPDATE KORVA_FIN.BANCO SET " + sets.join(", ") + " WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO";
}

// Captions carry accents and are UTF-8 in the source, hence fromUtf8; read as Latin-1, the "ó" of
// "Código" would show as two characters. Field names are plain ASCII, so Latin-1 is enough for
// them.
korva::grid::Column coluna(const char* campo, const char* titulo, int largura) {
    korva::grid::Column c;
    c.field = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    return c;
}

// The row selection is tied in both directions: a move in the dataset moves the grid, and a click
// in the grid moves the dataset. The edit and delete buttons work on the dataset's current row, so
// without the second connection they would act on a row other than the one selected.
korva::grid::Grid* grade(QWidget* pai, const char* nome, korva::db::DatasetModel* modelo,
                         std::initializer_list<korva::grid::Column> colunas) {
    auto* g = new korva::grid::Grid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setModel(modelo);
    for (const auto& c : colunas) g->addColumn(c);
    QObject::connect(modelo, &korva::db::DatasetModel::currentRowChanged, g, &korva::grid::Grid::setCurrentRow);
    QObject::connect(g, &korva::grid::Grid::currentRowChanged, modelo, &korva::db::DatasetModel::setCurrentRow);
    return g;
}

// The edit reads and writes its column through the binding, so no code copies values between
// screen and row. It is returned for callers that need it afterwards, such as for FirstTabField.
korva::widgets::DBEdit* edit(QWidget* pai, QFormLayout* l, Dataset& ds, const char* nome, const char* campo,
                             const char* rotulo) {
    auto* e = new korva::widgets::DBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setBinding(new DatasetFieldBinding(ds, QLatin1String(campo)));
    l->addRow(QString::fromUtf8(rotulo), e);
    return e;
}

// The object name is more than a label: the bank editor finds its layout buttons again by this
// name to connect them.
QToolButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica = nullptr) {
    auto* b = new korva::widgets::SpeedButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QString::fromUtf8(texto));
    if (dica) b->setToolTip(QString::fromUtf8(dica));
    return b;
}

void erro(const QString& texto) {
    korva::ui::Message m;
    m.text = texto;
    m.icon = korva::ui::Icon::Error;
    korva::ui::service().message(m);
}

}  // namespace

// ---- register ----

TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_Banco"));
    setWindowTitle(QStringLiteral("Banco"));
    MainTable->SetDatabaseName("Data_Base");
    // The LEFT JOIN keeps banks without an account in the list; an inner join would hide them. The
    // two account columns it adds serve the editor's display and the account look-up before a
    // post.
    MainTable->SQL().setText(
        "SELECT B.*, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE FROM KORVA_FIN.BANCO B LEFT JOIN "
        "KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n/* Clausula WHERE "
        "*/\n/* Clausula ORDER BY */\nORDER BY B.CODIGO_BANCO");
    UPD_MainTable.InsertSQL().setText(sqlInsertBanco().toStdString());
    UPD_MainTable.ModifySQL().setText(sqlUpdateBanco().toStdString());
    UPD_MainTable.DeleteSQL().setText("DELETE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    // Hooked to the dataset and not to a button, so the checks run for a post started from the
    // editor as well as from the register.
    MainTable->BeforePost = [this](Dataset&) { MainTableBeforePost(); };

    auto* l = new QVBoxLayout(areaCliente());
    l->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = grade(
        areaCliente(), "DBGrid1", DS_MainTable,
        {coluna("CODIGO_BANCO", "Código", 70), coluna("NOME", "Nome", 340), coluna("HOME_PAGE", "Home Page", 260)});
    l->addWidget(DBGrid1);
    Grid = DBGrid1;
    // Double-click goes through the button, so it does nothing while changing is disabled and
    // otherwise takes the same path as a click.
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (B_Altera->isEnabled()) B_Altera->click();
    });
    // One editor is made here and used for new, change and delete alike. It keeps a reference to
    // MainTable, so it must not outlive the register; as its child it is destroyed with it.
    F_BancoDetalhe = new TF_BancoDetalhe(*MainTable, this);
    resize(720, 480);
}

void TF_Banco::B_NovoClick() {
    F_BancoDetalhe->NovoRegistro(*MainTable);
    // The new bank takes its place in the order of the numbers.
    const Value novo = MainTable->FieldByName("CODIGO_BANCO").Value();
    // Closing loses the current row, so the number has to be read before this point. After the
    // reopen, ORDER BY puts the bank in its place and Locate makes it current again; with a null
    // number there is nothing to look for.
    MainTable->Close();
    MainTable->Open();
    if (!novo.isNull()) MainTable->Locate("CODIGO_BANCO", {novo});
}
void TF_Banco::B_AlteraClick() { F_BancoDetalhe->AlteraRegistro(*MainTable); }
void TF_Banco::B_ExcluiClick() { F_BancoDetalhe->ExcluiRegistro(*MainTable, true, 0); }

void TF_Banco::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->Close();
    MainTable->Open();
}

// Last step before a bank row is stored. Defaults go in first on an insert, so the name and
// account rules below see the row with them applied. The name is written back only when capitals
// change it: "Banco Teste" becomes "BANCO TESTE", while "BANCO TESTE" is not touched.
void TF_Banco::MainTableBeforePost() {
    LinhaDataset linha(*MainTable);
    if (MainTable->State() == DatasetState::Insert) AplicaPadroesNovoBanco(linha);
    const QString nome = linha.texto(QStringLiteral("NOME"));
    if (nome != nome.toUpper()) linha.define(QStringLiteral("NOME"), Value(nome.toUpper()));
    const QString numero = linha.texto(QStringLiteral("NUMERO_CONTA")).trimmed();
    if (numero.isEmpty()) return;
    // The user types an account number, but the bank row stores the account's key. The look-up
    // takes the bank's number too, and the key is written only when an account is found.
    if (const auto conta = ContaPadraoBanco(linha.numero(QStringLiteral("CODIGO_BANCO")), numero))
        linha.define(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), Value(*conta));
}

// ---- bank editor ----

TF_BancoDetalhe::TF_BancoDetalhe(Dataset& dadosBanco, QWidget* parent) : TF_DetailGrid5(parent), banco_(dadosBanco) {
    setObjectName(QStringLiteral("F_BancoDetalhe"));
    setWindowTitle(QStringLiteral("Banco Detalhe"));
    auto* l = new QVBoxLayout(areaCliente());
    auto* cabeca = new QWidget(areaCliente());
    auto* f = new QFormLayout(cabeca);
    auto* codigo = edit(cabeca, f, banco_, "DBEdit1", "CODIGO_BANCO", "Código");
    edit(cabeca, f, banco_, "DBEdit2", "NOME", "Nome");
    edit(cabeca, f, banco_, "DBEdit3", "HOME_PAGE", "Página Web");
    auto* linhaConta = new QWidget(cabeca);
    auto* hc = new QHBoxLayout(linhaConta);
    hc->setContentsMargins(0, 0, 0, 0);
    auto* conta = new korva::widgets::DBEdit(linhaConta);
    conta->setObjectName(QStringLiteral("edtConta"));
    conta->setBinding(new DatasetFieldBinding(banco_, QStringLiteral("NUMERO_CONTA")));
    auto* b_conta = botao(linhaConta, "b_conta", "...", "Pesquisa Número das Contas");
    auto* nomeConta = new korva::widgets::DBEdit(linhaConta);
    nomeConta->setObjectName(QStringLiteral("DBText1"));
    nomeConta->setBinding(new DatasetFieldBinding(banco_, QStringLiteral("NOME_CONTA_CORRENTE")));
    // This text is never typed: it comes from the join when the row is read and from
    // edtContaExit() when the account number changes.
    nomeConta->setReadOnly(true);
    hc->addWidget(conta);
    hc->addWidget(b_conta);
    hc->addWidget(nomeConta, 1);
    f->addRow(QStringLiteral("Conta Corrente"), linhaConta);
    l->addWidget(cabeca);
    korva::frame::LigaF3(conta, b_conta);
    connect(b_conta, &QToolButton::clicked, this, Protegido([this] { b_contaClick(); }));
    korva::frame::DefineOnExit(conta, [this] { edtContaExit(); });

    PageControl1 = new QTabWidget(areaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* pagamento = new QWidget(PageControl1);
    pagamento->setObjectName(QStringLiteral("TabPagamentoEletronico"));
    auto* pl = new QVBoxLayout(pagamento);
    Q_ConfigBoleto = new Dataset(this);
    Q_ConfigBoleto->setObjectName(QStringLiteral("Q_ConfigBoleto"));
    Q_ConfigBoleto->SetDatabaseName("Data_Base");
    Q_ConfigBoleto->SetCachedUpdates(true);
    // Layout rows are read from a view but written to the table CONFIG_BOLETO, so the dataset
    // needs the three explicit statements below. A new editable column has to be added to the
    // insert and the update as well as shown by the view.
    Q_ConfigBoleto->SQL().setText(
        "SELECT /*PRG #6018 */ V.* FROM KORVA_FIN.V_CONFIG_BOLETO V WHERE V.ID_TIPO_CODBAR = :ID_TIPO_CODBAR ORDER BY "
        "V.TIPO, V.ORDEM");
    Q_ConfigBoleto->UpdateObject().InsertSQL().setText(
        "INSERT INTO KORVA_FIN.CONFIG_BOLETO (ID_CONFIG_BOLETO, ID_TIPO_CODBAR, TIPO, ORDEM, NOME_CAMPO, POSICAO, "
        "TAMANHO, DESCRICAO) VALUES (:ID_CONFIG_BOLETO, :ID_TIPO_CODBAR, :TIPO, :ORDEM, :NOME_CAMPO, :POSICAO, "
        ":TAMANHO, :DESCRICAO)");
    // ID_TIPO_CODBAR is absent from the SET list: changing a row never moves it to another layout.
    Q_ConfigBoleto->UpdateObject().ModifySQL().setText(
        "UPDATE KORVA_FIN.CONFIG_BOLETO SET TIPO = :TIPO, ORDEM = :ORDEM, NOME_CAMPO = :NOME_CAMPO, POSICAO = "
        ":POSICAO, TAMANHO = :TAMANHO, DESCRICAO = :DESCRICAO WHERE ID_CONFIG_BOLETO = :OLD_ID_CONFIG_BOLETO");
    Q_ConfigBoleto->UpdateObject().DeleteSQL().setText(
        "DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_CONFIG_BOLETO = :OLD_ID_CONFIG_BOLETO");
    // A new row gets its key, its layout, its order and a type before the user sees it. The row
    // editor has no field for the two ID columns, so they must be filled here. Type 0 is the one
    // rgTipo shows as "Código Barra".
    Q_ConfigBoleto->AfterInsert = [this](Dataset& q) {
        q.FieldByName("ID_CONFIG_BOLETO")
            .SetValue(korva::frame::ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO")));
        q.FieldByName("TIPO").SetValue(0);
        q.FieldByName("ID_TIPO_CODBAR").SetValue(TipoLeiauteBanco(banco()));
        q.FieldByName("ORDEM").SetValue(ProximaOrdemLeiaute());
    };
    // Field name and description are kept in capitals: " valor " is stored as "VALOR". The
    // comparison first avoids setting a field that already is in capitals.
    Q_ConfigBoleto->BeforePost = [](Dataset& q) {
        for (const char* c : {"NOME_CAMPO", "DESCRICAO"}) {
            const QString t = QString::fromStdString(q.FieldByName(c).AsString());
            if (t != t.toUpper()) q.FieldByName(c).SetValue(Value(t.trimmed().toUpper()));
        }
    };
    // Logging waits for AfterPost, so a row refused by the post leaves no entry. For bank 999 with
    // field VALOR at position 10 and size 8 the text is "Banco: 999; Campo: VALOR; Posição: 10;
    // Tamanho: 8".
    Q_ConfigBoleto->AfterPost = [this](Dataset& q) {
        korva::frame::GravaLogAuditoria(QStringLiteral("Banco: %1; Campo: %2; Posição: %3; Tamanho: %4")
                                            .arg(banco())
                                            .arg(QString::fromStdString(q.FieldByName("NOME_CAMPO").AsString()))
                                            .arg(q.FieldByName("POSICAO").AsInteger())
                                            .arg(q.FieldByName("TAMANHO").AsInteger()),
                                        QStringLiteral("UPDATE"), QStringLiteral("TF_BancoConfigBoleto"));
    };
    DS_ConfigBoleto = new korva::db::DatasetModel(Q_ConfigBoleto, this);
    grdConfigBoleto =
        grade(pagamento, "grdConfigBoleto", DS_ConfigBoleto,
              {coluna("ORDEM", "Ordem", 50), coluna("DESCRICAO", "Descrição", 200), coluna("NOME_CAMPO", "Campo", 170),
               coluna("POSICAO", "Posição", 60), coluna("TAMANHO", "Tamanho", 70), coluna("TIPO", "Tipo", 50)});
    pl->addWidget(grdConfigBoleto, 1);
    auto* botoes = new QHBoxLayout;
    const std::pair<const char*, const char*> acoes[] = {
        {"B_Adiciona", "Ad&iciona"}, {"B_Modifica", "&Modifica"}, {"B_ExcluiLeiaute", "Excl&ui"}, {"B_Copia", "Cópia"}};
    for (const auto& [n, t] : acoes) botoes->addWidget(botao(pagamento, n, t));
    botoes->addStretch(1);
    pl->addLayout(botoes);
    // The loop above keeps no pointers, so the buttons are fetched by object name. The strings
    // must match the table exactly: a changed name makes findChild return null and the button is
    // left without its action.
    connect(findChild<QToolButton*>("B_Adiciona"), &QToolButton::clicked, this,
            Protegido([this] { B_AdicionaClick(); }));
    connect(findChild<QToolButton*>("B_Modifica"), &QToolButton::clicked, this,
            Protegido([this] { B_ModificaClick(); }));
    connect(findChild<QToolButton*>("B_ExcluiLeiaute"), &QToolButton::clicked, this,
            Protegido([this] { B_ExcluiLeiauteClick(); }));
    connect(findChild<QToolButton*>("B_Copia"), &QToolButton::clicked, this, Protegido([this] { B_CopiaClick(); }));
    PageControl1->addTab(pagamento, QStringLiteral("Pagamento Eletrônico"));

    auto* modelos = new QWidget(PageControl1);
    modelos->setObjectName(QStringLiteral("TabModelos"));
    auto* ml = new QHBoxLayout(modelos);
    auto* cheque = botao(modelos, "B_Cheque", "C&heque");
    auto* boleto = botao(modelos, "B_Boleto", "&Boleto");
    ml->addWidget(cheque);
    ml->addWidget(boleto);
    ml->addStretch(1);
    connect(cheque, &QToolButton::clicked, this, Protegido([this] { B_ChequeClick(); }));
    connect(boleto, &QToolButton::clicked, this, Protegido([this] { B_BoletoClick(); }));
    PageControl1->addTab(modelos, QStringLiteral("Modelos"));
    l->addWidget(PageControl1, 1);
    FirstTabField = codigo;
    resize(760, 520);
}

// Read from the row at each call and not kept in a member, because the editor is reused for
// different banks and the number itself can be edited while it is open.
double TF_BancoDetalhe::banco() const { return banco_.FieldByName("CODIGO_BANCO").AsFloat(); }

// The same editor object is shown for one bank after another, so the layout rows and the page left
// by the previous showing have to be replaced each time.
void TF_BancoDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    AbreLeiaute();
    PageControl1->setCurrentIndex(0);
}

// The parameter is taken into account when the query opens, hence close, set, open. Reopening also
// applies the TIPO, ORDEM order again after a row was added or changed.
void TF_BancoDetalhe::AbreLeiaute() {
    Q_ConfigBoleto->Close();
    Q_ConfigBoleto->ParamByName("ID_TIPO_CODBAR").SetValue(TipoCodBarPadrao(banco()));
    Q_ConfigBoleto->Open();
}

void TF_BancoDetalhe::b_contaClick() {
    if (!korva::frame::F_PesquisaGlobal5) return;
    // The focus goes to the account edit before the search opens, so the user is back on that
    // field when the window closes.
    findChild<QWidget*>(QStringLiteral("edtConta"))->setFocus();
    // Only accounts whose agency belongs to the bank being edited are offered. The number is cast
    // to an integer before it becomes text because QString::number on a double keeps six digits:
    // 1234567 would come out as 1.23457e+06 in the SQL.
    const Value v = korva::frame::F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #6018 */ C.NOME \"Conta Corrente\", C.NUMERO_CONTA \"Número Conta\" FROM "
                       "KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A WHERE A.SEQUENCIAL_AGENCIA = "
                       "C.SEQUENCIAL_AGENCIA AND A.CODIGO_BANCO = %1")
            .arg(QString::number(static_cast<long long>(banco()))),
        2, 1, 0, korva::frame::pgWordSearch);
    if (v.isNull()) return;
    // A field can be set only while the row is in edit or insert. The check leaves a row already
    // being edited or inserted as it is.
    if (banco_.State() == DatasetState::Browse) banco_.Edit();
    banco_.FieldByName("NUMERO_CONTA").SetValue(v);
    // Setting the field from code does not leave the edit, so the exit code is called here to show
    // the account's name at once.
    edtContaExit();
}

// Shows the name that goes with the typed number. In browse state nothing was typed and the field
// could not be set, so it returns. The name is for display: neither write statement contains it.
void TF_BancoDetalhe::edtContaExit() {
    if (banco_.State() == DatasetState::Browse) return;
    const QString numero = QString::fromStdString(banco_.FieldByName("NUMERO_CONTA").AsString());
    banco_.FieldByName("NOME_CONTA_CORRENTE").SetValue(Value(NomeContaBanco(banco(), numero)));
}

// Saves pending bank changes, then reopens the row for edit so the user can carry on in the same
// editor. In browse state there is nothing pending and the state is kept. If the save throws,
// Edit() and the rest of the calling method are skipped, so no further dialog opens over an
// unsaved bank.
void TF_BancoDetalhe::gravaBanco() {
    if (banco_.State() == DatasetState::Insert || banco_.State() == DatasetState::Edit) {
        Grava();
        banco_.Edit();
    }
}

// The three layout actions share this order: save the bank, run the row editor on the current
// layout dataset, read the layout again. The editor lives on the stack and is gone when the method
// ends.
void TF_BancoDetalhe::B_AdicionaClick() {
    gravaBanco();
    TF_BancoConfigBoleto editor(*Q_ConfigBoleto, this);
    editor.NovoRegistro(*Q_ConfigBoleto);
    AbreLeiaute();
}

void TF_BancoDetalhe::B_ModificaClick() {
    // Tested before gravaBanco(), so pressing the button on an empty layout neither saves the bank
    // nor opens an editor with no row.
    if (Q_ConfigBoleto->IsEmpty()) return;
    gravaBanco();
    TF_BancoConfigBoleto editor(*Q_ConfigBoleto, this);
    editor.AlteraRegistro(*Q_ConfigBoleto);
    AbreLeiaute();
}

void TF_BancoDetalhe::B_ExcluiLeiauteClick() {
    if (Q_ConfigBoleto->IsEmpty()) return;
    gravaBanco();
    TF_BancoConfigBoleto editor(*Q_ConfigBoleto, this);
    editor.ExcluiRegistro(*Q_ConfigBoleto, true, 0);
    AbreLeiaute();
}

void TF_BancoDetalhe::B_CopiaClick() {
    // The copy dialog receives the source's number and name as plain values and never touches the
    // bank row. The layout is read again whether the user copied or cancelled.
    TF_BancoCopiaConfigBoleto copia(banco(), QString::fromStdString(banco_.FieldByName("NOME").AsString()), this);
    copia.exec();
    AbreLeiaute();
}

void TF_BancoDetalhe::B_BoletoClick() {
    gravaBanco();
    const auto nome = korva::ui::service().input(
        QStringLiteral("Impressão de Boletos"), QStringLiteral("Nome do procedimento que imprimirá os Boletos"),
        QString::fromStdString(banco_.FieldByName("PROCEDURE_IMPRIME_BOLETO").AsString()));
    // Cancelling gives no value and leaves the column alone; confirming an empty text does give
    // one, and it is written.
    if (!nome) return;
    // gravaBanco() leaves edit state behind only if the row was being edited or inserted, so a row
    // in browse still has to be opened here. The new name is not posted in this method; it waits
    // for the bank's next save.
    if (banco_.State() == DatasetState::Browse) banco_.Edit();
    banco_.FieldByName("PROCEDURE_IMPRIME_BOLETO").SetValue(Value(nome->trimmed()));
}

void TF_BancoDetalhe::B_ChequeClick() {
    gravaBanco();
    TF_BancoDetalheCheque cheque(banco_, this);
    // The dialog's result is not looked at, because its fields are bound to banco_ and have
    // already changed the row by the time it closes.
    cheque.exec();
    // The positions typed are stored with the bank, and the editor closes.
    B_GravaClick();
}

// ---- cheque positions ----

TF_BancoDetalheChequePosicao::TF_BancoDetalheChequePosicao(Dataset& banco, const QString& nome, const QString& legenda,
                                                           const QString& colunaLinha, const QString& colunaColuna,
                                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(nome);
    setWindowTitle(legenda);
    auto* f = new QFormLayout(this);
    // One dialog class serves the six parts of the cheque: the caller passes the two columns, and
    // this helper binds a spin edit to each. It captures by reference and is therefore used only
    // inside the constructor.
    auto spin = [&](const char* objeto, const QString& coluna, const char* rotulo) {
        auto* e = new korva::widgets::CxDBSpinEdit(this);
        e->setObjectName(QLatin1String(objeto));
        e->setBinding(new DatasetFieldBinding(banco, coluna));
        f->addRow(QString::fromUtf8(rotulo), e);
        return e;
    };
    edtLinha = spin("edtLinha", colunaLinha, "Linha");
    edtColuna = spin("edtColuna", colunaColuna, "Coluna");
    auto* caixa = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    caixa->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_Ok"));
    caixa->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancela"));
    caixa->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancela"));
    f->addRow(caixa);
    // Both only close; what was typed is already in the row (Enter closes
    // without leaving the edit, so the pending text is written first).
    const auto fecha = [this](int r) {
        // This has to come before done(), while the dialog still knows which edit has the focus.
        korva::frame::EscreveEntradaPendente(focusWidget());
        done(r);
    };
    connect(caixa, &QDialogButtonBox::accepted, this, [fecha] { fecha(QDialog::Accepted); });
    connect(caixa, &QDialogButtonBox::rejected, this, [fecha] { fecha(QDialog::Rejected); });
}

void TF_BancoDetalheChequePosicao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edtLinha->setFocus(Qt::OtherFocusReason);
}

// Each entry ties a button on the drawn cheque to the name and title of its dialog and to the two
// columns holding its line and column. The vector is static and never changed, so a reference to
// one of its entries stays valid for the button handlers.
const std::vector<TF_BancoDetalheCheque::Parte>& TF_BancoDetalheCheque::Partes() {
    static const std::vector<Parte> partes{
        {"B_Valor", "&R$ 1.234,78", "F_BancoDetalheChequeValores", "Informe os valores...", "LINHA_VALOR",
         "COLUNA_VALOR"},
        {"B_Extenso1", "(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", "F_BancoDetalheChequeExtenso1",
         "Informe os Valores...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1"},
        {"B_Extenso2", "&Oito Centavos)**********************************************", "F_BancoDetalheChequeExtenso2",
         "Informe os Valores...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2"},
        {"B_Nominal", "Nome da Empresa", "F_BancoDetalheChequeNominal", "Informe o Valor...", "LINHA_NOMINAL",
         "COLUNA_NOMINAL"},
        {"B_Data", "Cidade, Dia de Mês ", "F_BancoDetalheChequeData", "Informe os Valores...", "LINHA_DATA",
         "COLUNA_DATA"},
        {"B_Ano", "Ano", "F_BancoDetalheChequeAno", "Informe os Valores...", "LINHA_ANO", "COLUNA_ANO"},
    };
    return partes;
}

TF_BancoDetalheCheque::TF_BancoDetalheCheque(Dataset& banco, QWidget* parent) : TF_Single_Form5(parent), banco_(banco) {
    setObjectName(QStringLiteral("F_BancoDetalheCheque"));
    setWindowTitle(QStringLiteral("Cheque"));
    auto* l = new QVBoxLayout(areaCliente());
    auto* folha = new QFrame(areaCliente());
    folha->setObjectName(QStringLiteral("pnlCheque"));
    folha->setFrameShape(QFrame::Box);
    folha->setStyleSheet(QStringLiteral("#pnlCheque { background: #f4f1e4; }"));
    auto* g = new QGridLayout(folha);
    // Where each part sits on a cheque: amount top right, the words below,
    // the payee, then city and date with the year at the end.
    const int lugar[][3] = {{0, 3, 1}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 1, 2}, {4, 3, 1}};
    for (std::size_t i = 0; i < Partes().size(); ++i) {
        const Parte& p = Partes()[i];
        auto* b = new korva::widgets::Button(QString::fromUtf8(p.legenda), folha);
        b->setObjectName(QLatin1String(p.botao));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        g->addWidget(b, lugar[i][0], lugar[i][1], 1, lugar[i][2]);
        // Capturing p by reference works after the loop has ended because it refers to the entry
        // in the static vector, not to a local copy.
        connect(b, &QPushButton::clicked, this, Protegido([this, &p] { AbrePosicao(p); }));
    }
    // The parts use rows 0 to 4; this empty row 5 leaves 40 pixels free below the date.
    g->setRowMinimumHeight(5, 40);
    l->addWidget(folha, 1);
    auto* f = new QFormLayout;
    const std::pair<const char*, const char*> medidas[] = {{"edtQuantidadeLinhas", "QUANTIDADE_LINHAS"},
                                                           {"edtLargura", "LARGURA"}};
    for (const auto& [nome, coluna] : medidas) {
        auto* e = new korva::widgets::CxDBSpinEdit(areaCliente());
        e->setObjectName(QLatin1String(nome));
        e->setBinding(new DatasetFieldBinding(banco_, QLatin1String(coluna)));
        e->setMaximumWidth(90);
        f->addRow(QLatin1String(coluna) == QLatin1String("LARGURA") ? QStringLiteral("Largura")
                                                                    : QStringLiteral("Quantidade Linhas"),
                  e);
    }
    l->addLayout(f);
    resize(640, 330);
}

// The dialog edits the part's two columns straight in the bank row, so there is no result to fetch
// after exec().
void TF_BancoDetalheCheque::AbrePosicao(const Parte& p) {
    TF_BancoDetalheChequePosicao d(banco_, QLatin1String(p.dialogo), QString::fromUtf8(p.titulo),
                                   QLatin1String(p.linha), QLatin1String(p.coluna), this);
    d.exec();
}

// ---- layout-row editor ----

TF_BancoConfigBoleto::TF_BancoConfigBoleto(Dataset& linha, QWidget* parent) : TF_DetailGrid5(parent), linha_(linha) {
    setObjectName(QStringLiteral("F_BancoConfigBoleto"));
    setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
    auto* f = new QFormLayout(areaCliente());
    auto* ordem = edit(areaCliente(), f, linha_, "DBEdit1", "ORDEM", "Ordem");
    auto* campoLinha = new QWidget(areaCliente());
    auto* hc = new QHBoxLayout(campoLinha);
    hc->setContentsMargins(0, 0, 0, 0);
    auto* campo = new korva::widgets::DBEdit(campoLinha);
    campo->setObjectName(QStringLiteral("edtCampo"));
    campo->setBinding(new DatasetFieldBinding(linha_, QStringLiteral("NOME_CAMPO")));
    auto* b = botao(campoLinha, "B_Campo", "...", "Pesquisa Campo");
    hc->addWidget(campo, 1);
    hc->addWidget(b);
    f->addRow(QStringLiteral("Campo"), campoLinha);
    edit(areaCliente(), f, linha_, "DBEdit3", "DESCRICAO", "Descrição");
    edit(areaCliente(), f, linha_, "DBEdit4", "POSICAO", "Posição");
    edit(areaCliente(), f, linha_, "DBEdit5", "TAMANHO", "Tamanho");
    auto* tipo = new korva::widgets::DBRadioGroup(QStringLiteral(" Tipo "), areaCliente());
    tipo->setObjectName(QStringLiteral("rgTipo"));
    tipo->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")});
    // Items and values pair up by position: "Código Barra" is stored as 0 and "Linha Digitável" as
    // 1. Reordering one list without the other would change the meaning of stored rows.
    tipo->setValues({QStringLiteral("0"), QStringLiteral("1")});
    tipo->setBinding(new DatasetFieldBinding(linha_, QStringLiteral("TIPO")));
    f->addRow(tipo);
    korva::frame::LigaF3(campo, b);
    connect(b, &QToolButton::clicked, this, Protegido([this] { B_CampoClick(); }));
    korva::frame::DefineOnExit(campo, [this] { edtCampoExit(); });
    FirstTabField = ordem;
    resize(460, 300);
}

void TF_BancoConfigBoleto::edtCampoExit() {
    // The name is looked up among the row's columns; what was typed is never run.
    if (CampoLeiauteValido(QString::fromStdString(linha_.FieldByName("NOME_CAMPO").AsString()))) return;
    // The message comes first, then the focus returns to the field, and the exception ends the
    // method last, so the code that ran the exit does not carry on as if the name were accepted.
    erro(QStringLiteral("Nome de Campo Inválido!"));
    if (auto* e = findChild<QWidget*>(QStringLiteral("edtCampo"))) e->setFocus();
    throw korva::Abort();
}

void TF_BancoConfigBoleto::B_CampoClick() {
    if (!korva::frame::F_PesquisaGlobal5) return;
    findChild<QWidget*>(QStringLiteral("edtCampo"))->setFocus();
    QStringList linhas;
    // The search window takes a query, but the allowed names are a list in code. Each name becomes
    // a one-row SELECT from DUAL and UNION ALL joins them: names A and B give two rows under "Nome
    // do Campo". The names are put between quotes as they are, so a name in CamposLeiaute() must
    // not contain a single quote.
    for (const auto& c : CamposLeiaute()) linhas << QStringLiteral("SELECT '%1' \"Nome do Campo\" FROM DUAL").arg(c);
    const Value v = korva::frame::F_PesquisaGlobal5->Open(linhas.join(QStringLiteral(" UNION ALL ")), 1, 1, 0,
                                                          korva::frame::pgSingle);
    if (v.isNull()) return;
    linha_.FieldByName("NOME_CAMPO").SetValue(v);
}

// ---- layout copy ----

TF_BancoCopiaConfigBoleto::TF_BancoCopiaConfigBoleto(double origem, const QString& nomeOrigem, QWidget* parent)
    : QDialog(parent), origem_(origem) {
    setObjectName(QStringLiteral("F_BancoCopiaConfigBoleto"));
    setWindowTitle(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    auto* l = new QVBoxLayout(this);
    auto* fonte = new QLabel(QStringLiteral("Banco Origem: %1 - %2").arg(origem).arg(nomeOrigem), this);
    fonte->setObjectName(QStringLiteral("lblBancoOrigem"));
    l->addWidget(fonte);
    chkCodigoBarras = new QCheckBox(QStringLiteral("Código de Barras"), this);
    chkCodigoBarras->setObjectName(QStringLiteral("chkCodigoBarras"));
    chkLinhaDigitavel = new QCheckBox(QStringLiteral("Linha Digitável"), this);
    chkLinhaDigitavel->setObjectName(QStringLiteral("chkLinhaDigitavel"));
    // Both parts of the layout are ticked from the start, so a plain OK copies bar code and typed
    // line together.
    for (auto* c : {chkCodigoBarras, chkLinhaDigitavel}) {
        c->setChecked(true);
        l->addWidget(c);
    }
    auto* destino = new QHBoxLayout;
    destino->addWidget(new QLabel(QStringLiteral("Banco Destino"), this));
    edtBancoDestino = new QLineEdit(this);
    edtBancoDestino->setObjectName(QStringLiteral("edtBancoDestino"));
    edtBancoDestino->setValidator(new QIntValidator(0, 99999, edtBancoDestino));
    b_banco = botao(this, "b_banco", "...", "Pesquisa Banco");
    lblBancoDestino_ = new QLabel(this);
    lblBancoDestino_->setObjectName(QStringLiteral("lblBancoDestino"));
    destino->addWidget(edtBancoDestino);
    destino->addWidget(b_banco);
    destino->addWidget(lblBancoDestino_, 1);
    l->addLayout(destino);
    auto* caixa = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    caixa->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancela"));
    caixa->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_Ok"));
    l->addWidget(caixa);
    korva::frame::LigaF3(edtBancoDestino, b_banco);
    connect(b_banco, &QToolButton::clicked, this, Protegido([this] { b_bancoClick(); }));
    connect(edtBancoDestino, &QLineEdit::editingFinished, this, Protegido([this] { edtBancoDestinoExit(); }));
    connect(caixa, &QDialogButtonBox::accepted, this, Protegido([this] { B_OkClick(); }));
    connect(caixa, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chkCodigoBarras->setFocus();
    resize(480, 180);
}

// Zero stands for no bank and clears the label; for another number the name is looked up, which
// lets the user check the destination before copying.
void TF_BancoCopiaConfigBoleto::edtBancoDestinoExit() {
    const double b = edtBancoDestino->text().toDouble();
    lblBancoDestino_->setText(b == 0 ? QString() : NomeBanco(b));
}

void TF_BancoCopiaConfigBoleto::b_bancoClick() {
    if (!korva::frame::F_PesquisaGlobal5) return;
    const Value v = korva::frame::F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #6018 */ Nome \"Nome\", codigo_banco \"CÓDIGO\" FROM KORVA_FIN.Banco"), 2, 1, 0,
        korva::frame::pgWordSearch);
    if (v.isNull()) return;
    edtBancoDestino->setText(QString::number(static_cast<long long>(v.toDouble())));
    // setText() does not emit editingFinished, so the name beside the number is refreshed by
    // calling the exit code directly.
    edtBancoDestinoExit();
}

// The arguments go in the order source, destination, bar code, typed line. An Abort from the copy
// is passed on after the focus is set. The focus moves to the destination only when it equals the
// source, as with 999 to 999, because that is the field the user then has to change; after another
// refusal it stays where it was.
void TF_BancoCopiaConfigBoleto::B_OkClick() {
    const double destino = edtBancoDestino->text().toDouble();
    try {
        CopiaLeiauteBanco({origem_, destino, chkCodigoBarras->isChecked(), chkLinhaDigitavel->isChecked()});
    } catch (const korva::Abort&) {
        if (destino == origem_) edtBancoDestino->setFocus();
        throw;
    }
}

// exec() blocks until the register is closed, so it can live on the stack; leaving the function
// destroys it together with its editor.
void AbreCadastroBancos(QWidget* parent) {
    TF_Banco r(parent);
    r.exec();
}

}  // namespace korva::payables
