/*
 * Edits one advance of a purchase order on the row that the shared Adiantamentos object holds.
 * Most controls are bound straight to that row, while the species box, the description labels and
 * the supplier-update box are not, and are filled or read by hand. FormShow has to run for each
 * record, because it loads those unbound parts and decides what a new or a stored advance may do.
 * Searches and exits write codes and descriptions into the row. A save goes through SalvaClick,
 * which checks the payee's account, leaves the editor's choices with the rules object and sets the
 * commit hook before the inherited save runs.
 */
#include "purchase/advances/U_OrdemCompraAdiantamento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/U_Preview.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/shared/RotinasBanco.h"
#include "frame/widgets/DataControls.h"
#include "frame/widgets/DatasetFieldBinding.h"
#include "purchase/advances/ComprovanteAdiantamento.h"
#include "purchase/advances/ContaFavorecido.h"
#include "purchase/advances/ControlesEditor.h"
#include "purchase/advances/RegrasAdiantamento.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::BuscaValor;
using korva::frame::ConexaoDataBase;
using korva::frame::Protegido;
using namespace korva::widgets;

namespace {

// Trimmed, so a field holding just spaces counts as empty in the checks that use it.
QString textoCampo(const Dataset& t, const char* campo) {
    return QString::fromStdString(t.FieldByName(campo).AsString()).trimmed();
}

}  // namespace

TF_OrdemCompraAdiantamento::TF_OrdemCompraAdiantamento(Adiantamentos& a, QWidget* parent)
    : TF_DetailGrid5(parent), a_(a) {
    setObjectName(QStringLiteral("F_OrdemCompraAdiantamento"));
    setWindowTitle(QStringLiteral("Adiantamentos"));
    Dataset& t = a.Q_Adiantamento;
    MainTable = &t;

    Q_Especie_Titulo.setObjectName(QStringLiteral("Q_Especie_Titulo"));
    Q_Especie_Titulo.SetDatabaseName("Data_Base");
    // Lists the species granted to the user, the same grant that is tested again when a title is
    // made. It stays closed until FormShow supplies the user.
    Q_Especie_Titulo.SQL().setText(
        "SELECT /*PRG# 3362*/ E.SEQUENCIAL_ESPECIE_TITULO, E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)\n"
        " ORDER BY E.DESCRICAO");
    especies_ = new korva::db::DatasetModel(&Q_Especie_Titulo, this);

    // Connections from the button to this form are dropped first; an inherited save handler left
    // in place would run beside SalvaClick without its checks.
    B_Grava->disconnect(this);
    connect(B_Grava, &QToolButton::clicked, this, Protegido([this] { SalvaClick(); }));

    auto* area = areaCliente();
    auto* grade = new QGridLayout(area);
    auto* geral = new QFormLayout;
    grade->addLayout(geral, 0, 0);
    DBDateEdit1 = LigaCampo(new DBDateEdit(area), t, "Data Pagamento", "DBDateEdit1");
    DBEdit1 = LigaCampo(new DBEdit(area), t, "Valor", "DBEdit1");
    DBComboBox1 = LigaCampo(new DBComboBox(area), t, "Tipo", "DBComboBox1");
    DBComboBox1->addItems(TiposAdiantamento());
    DBCheckBox1 = LigaCampo(new DBCheckBox(QStringLiteral("Deduzir do Acerto Final"), area), t, "DEDUZ_ACERTO_FINAL",
                            "DBCheckBox1");
    // The row stores 1 or 0 here, and SalvaClick reads anything other than 0 as ticked.
    DBCheckBox1->setValueChecked(1);
    DBCheckBox1->setValueUnchecked(0);
    // Not bound to the row, unlike its neighbours: FormShow selects the stored species and
    // SalvaClick hands the chosen one over through `especieEditor`.
    DBLookupComboBox1 = new DBLookupComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // Column 0 of the query is the key and column 1 the text shown, so the order of its SELECT
    // list matters.
    DBLookupComboBox1->setListSource(especies_, 0, 1);
    geral->addRow(QStringLiteral("Data Pagamento"), DBDateEdit1);
    geral->addRow(QStringLiteral("Valor"), DBEdit1);
    geral->addRow(QStringLiteral("Tipo"), DBComboBox1);
    geral->addRow(QString(), DBCheckBox1);
    geral->addRow(QStringLiteral("Espécie do Título"), DBLookupComboBox1);

    auto* fav = new QGroupBox(QStringLiteral("Favorecido"), area);
    auto* ff = new QGridLayout(fav);
    grade->addWidget(fav, 1, 0);
    DBEdit2 = LigaCampo(new DBEdit(fav), t, "Favorecido", "DBEdit2");
    DBEdit3 = LigaCampo(new DBEdit(fav), t, "Banco", "DBEdit3");
    DBText2 = new QLabel(fav);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    SpeedButton12 = BotaoNomeado(fav, "SpeedButton12", QStringLiteral("..."));
    SpeedButton3 = BotaoNomeado(fav, "SpeedButton3", QStringLiteral("Pesquisa Bancos"));
    DBEdit4 = LigaCampo(new DBEdit(fav), t, "Agência", "DBEdit4");
    DBEdit8 = LigaCampo(new DBEdit(fav), t, "DIGITO_AGENCIA", "DBEdit8");
    DBEdit5 = LigaCampo(new DBEdit(fav), t, "Conta Corrente", "DBEdit5");
    DBEdit9 = LigaCampo(new DBEdit(fav), t, "DIGITO_CONTA_CORRENTE", "DBEdit9");
    DBRadioGroup1 = LigaCampo(new DBRadioGroup(QStringLiteral("Tipo"), fav), t, "TIPO_CONTA", "DBRadioGroup1");
    DBRadioGroup1->setItems({QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")});
    // Values pair with the items by position: the first choice stores "1", the second "2".
    DBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2")});
    rdgTipoFavorecido = LigaCampo(new DBRadioGroup(QStringLiteral("Tipo Favorecido"), fav), t, "TIPO_PESSOA_FAVORECIDO",
                                  "rdgTipoFavorecido");
    rdgTipoFavorecido->setItems({QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")});
    // The order counts beyond this list: AjustaMascaraCnpjCpf takes index 1 to be "F".
    rdgTipoFavorecido->setValues({QStringLiteral("J"), QStringLiteral("F")});
    lblCnpjCpf = new QLabel(QStringLiteral("CNPJ/CPF"), fav);
    lblCnpjCpf->setObjectName(QStringLiteral("lblCnpjCpf"));
    edtCnpjCpf = LigaCampo(new DBEdit(fav), t, "CNPJ_CPF_FAVORECIDO", "edtCnpjCpf");
    ChkBxIncluirContaCorrenteEntidade = new QCheckBox(QStringLiteral("Atualizar Conta no Cadastro do Fornecedor"), fav);
    ChkBxIncluirContaCorrenteEntidade->setObjectName(QStringLiteral("ChkBxIncluirContaCorrenteEntidade"));
    ff->addWidget(new QLabel(QStringLiteral("Nome"), fav), 0, 0);
    ff->addWidget(DBEdit2, 0, 1, 1, 4);
    ff->addWidget(new QLabel(QStringLiteral("Banco"), fav), 1, 0);
    ff->addWidget(DBEdit3, 1, 1);
    ff->addWidget(SpeedButton12, 1, 2);
    ff->addWidget(DBText2, 1, 3);
    ff->addWidget(SpeedButton3, 1, 4);
    ff->addWidget(new QLabel(QStringLiteral("Agência"), fav), 2, 0);
    ff->addWidget(DBEdit4, 2, 1);
    ff->addWidget(new QLabel(QStringLiteral("Dígito"), fav), 2, 2);
    ff->addWidget(DBEdit8, 2, 3);
    ff->addWidget(new QLabel(QStringLiteral("Conta"), fav), 3, 0);
    ff->addWidget(DBEdit5, 3, 1);
    ff->addWidget(new QLabel(QStringLiteral("Dígito"), fav), 3, 2);
    ff->addWidget(DBEdit9, 3, 3);
    ff->addWidget(DBRadioGroup1, 4, 0, 1, 2);
    ff->addWidget(rdgTipoFavorecido, 4, 2, 1, 3);
    ff->addWidget(lblCnpjCpf, 5, 0);
    ff->addWidget(edtCnpjCpf, 5, 1, 1, 2);
    ff->addWidget(ChkBxIncluirContaCorrenteEntidade, 6, 0, 1, 5);

    auto* rodape = new QGridLayout;
    grade->addLayout(rodape, 2, 0);
    lblEmpenho = new QLabel(QStringLiteral("Empenho"), area);
    lblEmpenho->setObjectName(QStringLiteral("lblEmpenho"));
    DBEdit6 = LigaCampo(new DBEdit(area), t, "CODIGO_EMPENHO", "DBEdit6");
    SpeedButton1 = BotaoNomeado(area, "SpeedButton1", QStringLiteral("..."));
    DBText1 = new QLabel(area);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBEdit7 = LigaCampo(new DBEdit(area), t, "CODIGO_EMPRESA_LOCAL", "DBEdit7");
    SpeedButton2 = BotaoNomeado(area, "SpeedButton2", QStringLiteral("..."));
    DBText3 = new QLabel(area);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    rodape->addWidget(lblEmpenho, 0, 0);
    rodape->addWidget(DBEdit6, 0, 1);
    rodape->addWidget(SpeedButton1, 0, 2);
    rodape->addWidget(DBText1, 0, 3);
    rodape->addWidget(new QLabel(QStringLiteral("Local"), area), 1, 0);
    rodape->addWidget(DBEdit7, 1, 1);
    rodape->addWidget(SpeedButton2, 1, 2);
    rodape->addWidget(DBText3, 1, 3);

    B_Imprimir = BotaoNomeado(this, "B_Imprimir", QStringLiteral("&Imprimir"));
    adicionaNaBarra(B_Imprimir);
    FirstTabField = DBDateEdit1;

    // The exits run once the control was left with its value written: a value
    // the field refused has had its one message and keeps the focus.
    connect(DBEdit3->link(), &korva::widgets::FieldLink::exited, this, Protegido([this] { DBEdit3Exit(); }));
    connect(DBEdit6->link(), &korva::widgets::FieldLink::exited, this, Protegido([this] { DBEdit6Exit(); }));
    connect(DBEdit7->link(), &korva::widgets::FieldLink::exited, this, Protegido([this] { DBEdit7Exit(); }));
    // `activated` fires for a choice made by the user and not for one set by code, so loading a
    // row does not start the defaults for the kind.
    connect(DBComboBox1, &QComboBox::activated, this, Protegido([this] { DBComboBox1Exit(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, Protegido([this] { SpeedButton3Click(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, Protegido([this] { SpeedButton12Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Protegido([this] { SpeedButton2Click(); }));
    connect(B_Imprimir, &QToolButton::clicked, this, Protegido([this] { B_ImprimirClick(); }));
    korva::frame::LigaF3(DBEdit3, SpeedButton12);
    korva::frame::LigaF3(DBEdit6, SpeedButton1);
    korva::frame::LigaF3(DBEdit7, SpeedButton2);
    // B_ImprimirClick shows its report only through this member, so assigning another callable
    // changes how the receipt is presented.
    mostraRelatorio = [this](korva::report::Report& r) {
        korva::frame::TF_Preview preview(this);
        preview.Execute(r);
    };
    connect(rdgTipoFavorecido, &RadioGroupBase::itemChosen, this, Protegido([this] { rdgTipoFavorecidoClick(); }));
}

// Prepares the unbound parts for the row as it stands, so the dataset must already be in insert or
// on the wanted advance.
void TF_OrdemCompraAdiantamento::FormShow() {
    TF_DetailGrid5::FormShow();
    Dataset& t = a_.Q_Adiantamento;
    // Closed before the parameter is set, so each showing reads the grants of the current user
    // afresh.
    Q_Especie_Titulo.Close();
    Q_Especie_Titulo.ParamByName("USUARIO").SetValue(Value(frame::UsuarioBanco().trimmed().toUpper()));
    Q_Especie_Titulo.Open();
    // A new row may choose its local company but has nothing to print yet; a stored one is the
    // reverse.
    const bool novo = t.State() == DatasetState::Insert;
    if (!novo) {
        // The key is compared with column 0 of each entry. A species that is not in the user's
        // list selects nothing here.
        const QVariant especie = t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value().toQVariant();
        for (int i = 0; i < DBLookupComboBox1->count(); ++i)
            if (especies_->index(i, 0).data() == especie) DBLookupComboBox1->setCurrentIndex(i);
    }
    DBEdit7->setEnabled(novo);
    SpeedButton2->setEnabled(novo);
    B_Imprimir->setEnabled(!novo);
    // The flag is kept here for the label and the cost-account search and copied to the rules
    // object, so that the search offers accounts by the same chart the check applies.
    plano_contas_unificado = static_cast<int>(frame::ValorConfiguracao("plano_contas_unificado").toInt());
    a_.plano_contas_unificado = plano_contas_unificado == 1;
    lblEmpenho->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // The labels do not follow the row by themselves. The bank name is looked up, while the other
    // two texts come from columns the row already has.
    DBText2->setText(
        BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", {}, t.FieldByName("Banco").Value()).toQString());
    DBText3->setText(t.FieldByName("RAZAO_SOCIAL_EMPRESA").Value().toQString());
    DBText1->setText(t.FieldByName("DESCRICAO_EMPENHO").Value().toQString());
    AjustaMascaraCnpjCpf();
}

// Must be called whenever the kind of person changes by code as well as by click. Anything but
// index 1 counts as a company, so a group with no choice made shows the CNPJ mask.
void TF_OrdemCompraAdiantamento::AjustaMascaraCnpjCpf() {
    const bool juridica = rdgTipoFavorecido->itemIndex() != 1;
    lblCnpjCpf->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    const QString mascara =
        frame::ValorConfiguracao(juridica ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF")).toQString();
    // The tooltip shows the configured mask as written; the edit needs it converted to input-mask
    // form.
    edtCnpjCpf->setToolTip(mascara);
    edtCnpjCpf->setInputMask(MascaraEdicao(mascara));
}

void TF_OrdemCompraAdiantamento::rdgTipoFavorecidoClick() { AjustaMascaraCnpjCpf(); }

// Reads the bank from the row, not from the edit, so callers must write the field first. The
// refusal is a message and not an exception: a caller carries on after it.
void TF_OrdemCompraAdiantamento::DBEdit3Exit() {
    Dataset& t = a_.Q_Adiantamento;
    const Value banco = t.FieldByName("Banco").Value();
    if (banco.isNull() || banco.toInt() == 0) {
        ui::error(QStringLiteral("Este Banco não existe!"));
        return;
    }
    const Value nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", {}, banco);
    // The name column is optional in the dataset, hence the test before writing.
    if (t.FindField("Nome Banco")) t.FieldByName("Nome Banco").SetValue(nome);
    DBText2->setText(nome.toQString());
}

// Offers defaults for the chosen kind in two independent steps: the payee's account, then amount
// and cost account for ICMS. Both fill in gaps and leave entered values alone.
void TF_OrdemCompraAdiantamento::DBComboBox1Exit() {
    Dataset& t = a_.Q_Adiantamento;
    // Fields can be written only while the row is in insert or edit.
    if (t.State() != DatasetState::Insert && t.State() != DatasetState::Edit) return;
    // All four must be blank. With just an agency typed in, changing the kind leaves the whole
    // payee untouched, so two accounts are never mixed.
    if (textoCampo(t, "Favorecido").isEmpty() && t.FieldByName("Banco").IsNull() &&
        textoCampo(t, "Agência").isEmpty() && textoCampo(t, "Conta Corrente").isEmpty()) {
        // The owner's registered account is matched by the advance's kind, and just the first row
        // found is used.
        auto c = ConexaoDataBase().query(
            "SELECT /*PRG# 3357*/ CODIGO_BANCO, AGENCIA, CONTA, NOME FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE\n"
            " WHERE TIPO = :TIPO AND ID_ENTIDADE = :ID_ENTIDADE",
            {{"TIPO", t.FieldByName("Tipo").Value()}, {"ID_ENTIDADE", a_.ordem.idEntidadeProprietario}});
        Value nome, banco, agencia, conta;
        const bool achou = c.next();
        if (achou) {
            nome = c.value(3);
            banco = c.value(0);
            agencia = Value(c.value(1).toQString());
            conta = Value(c.value(2).toQString());
        }
        t.FieldByName("Favorecido").SetValue(nome);
        t.FieldByName("Banco").SetValue(banco);
        t.FieldByName("Agência").SetValue(agencia);
        t.FieldByName("Conta Corrente").SetValue(conta);
        // Skipped when no account was found: the bank is null then, and the exit would report a
        // missing bank the user never entered.
        if (achou) DBEdit3Exit();
    }
    // An amount already entered is kept, together with its cost account. Otherwise the database
    // package works out the amount for this order.
    if (textoCampo(t, "Tipo") == "ICMS COMPRA" && t.FieldByName("Valor").IsNull()) {
        auto c = ConexaoDataBase().query(
            "SELECT /*PRG# 3362*/ P.EMPENHO_ADIANTAMENTO_ICMS,\n"
            "       KORVA_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS(:id_ordem_compra_gado) valor_icms\n"
            "  FROM KORVA_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = :codigo_empresa",
            {{"id_ordem_compra_gado", a_.ordem.numero}, {"codigo_empresa", a_.ordem.empresa}});
        // Without a parameter row for the company, neither the amount nor the cost account is
        // touched.
        if (c.next()) {
            t.FieldByName("Valor").SetValue(c.value(1));
            t.FieldByName("CODIGO_EMPENHO").SetValue(c.value(0));
            // The code was written by program, so its description is refreshed here by hand.
            DBEdit6Exit();
        }
    }
}

namespace {

// A code's description looked up into the row and the label beside the edit
// (empty when there is no code).
void descreve(Dataset& t, const char* codigo, const QString& tabela, const QString& coluna, const QString& chave,
              const char* destino, QLabel* rotulo) {
    const Value v = t.FieldByName(codigo).Value();
    Value d;
    if (!v.isNull()) d = BuscaValor(tabela, coluna, chave, {}, v);
    // Written to the row as well as the label, because FormShow takes the label's text from this
    // column. A null clears a description left from an earlier code.
    t.FieldByName(destino).SetValue(d);
    rotulo->setText(d.toQString());
}

}  // namespace

// Besides leaving the edit, the cost-account search and the ICMS default call this after writing
// the code, so the field must be set beforehand.
void TF_OrdemCompraAdiantamento::DBEdit6Exit() {
    descreve(a_.Q_Adiantamento, "CODIGO_EMPENHO", "KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO",
             "DESCRICAO_EMPENHO", DBText1);
}

// Also called by the company search once it has written its code.
void TF_OrdemCompraAdiantamento::DBEdit7Exit() {
    descreve(a_.Q_Adiantamento, "CODIGO_EMPRESA_LOCAL", "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
             "RAZAO_SOCIAL_EMPRESA", DBText3);
}

void TF_OrdemCompraAdiantamento::SpeedButton12Click() {
    DBEdit3->setFocus(Qt::OtherFocusReason);
    const Value v = PesquisaBanco();
    // A null pick leaves the row and its state as they were; edit mode is entered only once there
    // is something to write.
    if (v.isNull()) return;
    Dataset& t = a_.Q_Adiantamento;
    if (t.State() != DatasetState::Insert && t.State() != DatasetState::Edit) t.Edit();
    t.FieldByName("Banco").SetValue(v);
    DBEdit3Exit();
}

void TF_OrdemCompraAdiantamento::SpeedButton3Click() {
    if (!frame::F_PesquisaGlobal5) return;
    // The SQL goes to the search as finished text, so the parameter is replaced in it by the
    // owner's id as an integer.
    const Value seq = frame::F_PesquisaGlobal5->Open(
        SqlContasFavorecido().replace(QStringLiteral(":ID_ENTIDADE"),
                                      QString::number(a_.ordem.idEntidadeProprietario.toInt())),
        12, 1, 1, frame::pgWordSearch);
    if (seq.isNull()) return;
    // The list returns just a sequence, from which the complete account is read. If it yields no
    // account, the row keeps its payee.
    const auto d = ContaDaLista(a_.ordem.idEntidadeProprietario, seq);
    if (!d) return;
    Dataset& t = a_.Q_Adiantamento;
    if (t.State() != DatasetState::Insert && t.State() != DatasetState::Edit) t.Edit();
    t.FieldByName("Favorecido").SetValue(Value(d->favorecido));
    t.FieldByName("CNPJ_CPF_FAVORECIDO").SetValue(Value(d->cnpjCpf));
    t.FieldByName("Banco").SetValue(d->banco);
    // Comes right after the bank is written, since the exit reads the bank from the row to find
    // its name.
    DBEdit3Exit();
    t.FieldByName("Agência").SetValue(Value(d->agencia));
    t.FieldByName("DIGITO_AGENCIA").SetValue(Value(d->digitoAgencia));
    t.FieldByName("Conta Corrente").SetValue(Value(d->conta));
    t.FieldByName("DIGITO_CONTA_CORRENTE").SetValue(Value(d->digitoConta));
    t.FieldByName("TIPO_CONTA").SetValue(d->tipoConta);
    t.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue(Value(d->tipoPessoa));
    // The kind of person was set by code, which is not a click on the group, so label and mask are
    // brought into line here.
    AjustaMascaraCnpjCpf();
}

// Everything the save needs is checked and laid ready before B_GravaClick at the end. An early
// return leaves the row in edit with the focus on the control to correct.
void TF_OrdemCompraAdiantamento::SalvaClick() {
    // Has to come first, because the checks below read the row's fields and not the text in the
    // edits.
    ExecutaOnExit();
    Dataset& t = a_.Q_Adiantamento;
    const Value entidade = a_.ordem.idEntidadeProprietario;
    // Applies whether or not the supplier is to be updated. An account that is not registered
    // passes; one registered as inactive stops the save.
    if (!ValidaContaFavorecido(entidade, t.FieldByName("Banco").Value(), textoCampo(t, "Agência"),
                               textoCampo(t, "Conta Corrente"))) {
        ui::warning(QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! "
                                   "Não pode ser utilizada, por favor verifique."),
                    QStringLiteral("Atenção"));
        DBEdit3->setFocus();
        return;
    }
    const bool atualiza = ChkBxIncluirContaCorrenteEntidade->isChecked();
    // These fields are demanded here only when they are to be copied to the supplier's record.
    if (atualiza) {
        const struct {
            bool falta;
            const char* texto;
            QWidget* foco;
        } checks[] = {
            {a_.ordem.pecuarista.toQString().trimmed().isEmpty(), "Atenção! Nome do Favorecido não informado!",
             DBEdit2},
            {t.FieldByName("Banco").IsNull(), "Atenção! Banco do Favorecido não informado!", DBEdit3},
            {textoCampo(t, "Agência").isEmpty(), "Atenção! Agência do Favorecido não informado!", DBEdit4},
            {textoCampo(t, "Conta Corrente").isEmpty(), "Atenção! Conta Corrente do Favorecido não informado!",
             DBEdit5},
        };
        // Stops at the first gap in table order: with bank and agency both missing, just the bank
        // is reported and focused.
        for (const auto& c : checks)
            if (c.falta) {
                ui::warning(QString::fromUtf8(c.texto), QStringLiteral("Atenção"));
                c.foco->setFocus();
                return;
            }
    }
    // A snapshot of the account taken before the save. The hook captures it by value, so it does
    // not depend on where the dataset stands when the commit runs.
    DadosConta d;
    d.banco = t.FieldByName("Banco").Value();
    d.agencia = textoCampo(t, "Agência");
    d.conta = textoCampo(t, "Conta Corrente");
    d.digitoAgencia = textoCampo(t, "DIGITO_AGENCIA");
    d.digitoConta = textoCampo(t, "DIGITO_CONTA_CORRENTE");
    d.tipoConta = t.FieldByName("TIPO_CONTA").Value();
    d.tipoPessoa = textoCampo(t, "TIPO_PESSOA_FAVORECIDO");
    // The supplier's bank data go with the advance: a refused or failed save
    // leaves the supplier as it was.
    OnCommit = [atualiza, d, entidade](bool exclusao) {
        // Deleting the advance, or saving with the box unticked, leaves the supplier's account
        // alone. The hook is assigned anew on each save, so an earlier tick does not linger.
        if (exclusao || !atualiza) return;
        AtualizaFornecedorConta(entidade, d);
        AtualizaTipoPessoaConta(entidade, d);
    };
    const QVariant especie = DBLookupComboBox1->keyValue();
    // An engaged optional holding a null says that the editor is open with no species chosen,
    // which differs from an empty optional, where no editor takes part. A chosen key 7 becomes
    // Value(7).
    a_.especieEditor = Value();
    if (especie.isValid()) a_.especieEditor = Value(especie.toLongLong());
    a_.deduzirEditor = t.FieldByName("DEDUZ_ACERTO_FINAL").AsInteger() != 0;
    // Clears both choices however the save ends, an exception included. Left set, they would be
    // copied onto rows posted later without this editor.
    struct Limpa {
        Adiantamentos& a;
        ~Limpa() {
            a.especieEditor.reset();
            a.deduzirEditor.reset();
        }
    } limpa{a_};
    // Called last and while `limpa` is alive, because the post it starts reads both choices and
    // the hook set above.
    B_GravaClick();
}

void TF_OrdemCompraAdiantamento::SpeedButton1Click() {
    DBEdit6->setFocus(Qt::OtherFocusReason);
    if (!frame::F_PesquisaGlobal5) return;
    // Which accounts are offered depends on the chart flag read in FormShow, on the order's
    // company and, without the unified chart, on the database user.
    const Value v = frame::F_PesquisaGlobal5->Open(
        SqlPesquisaEmpenho(plano_contas_unificado == 1, a_.ordem.empresa, frame::UsuarioBanco()), 2, 1, 1,
        frame::pgWordSearch);
    if (v.isNull()) return;
    Dataset& t = a_.Q_Adiantamento;
    // Edit mode is started only if the row is not already being changed; calling Edit on a new row
    // is avoided.
    if (t.State() != DatasetState::Insert && t.State() != DatasetState::Edit) t.Edit();
    t.FieldByName("CODIGO_EMPENHO").SetValue(v);
    DBEdit6Exit();
}

// FormShow disables this button for stored advances, so the local company is picked only while the
// advance is new.
void TF_OrdemCompraAdiantamento::SpeedButton2Click() {
    DBEdit7->setFocus(Qt::OtherFocusReason);
    if (!frame::F_PesquisaGlobal5) return;
    const Value v = frame::F_PesquisaGlobal5->Open(SqlPesquisaEmpresa(), 1, 2, 1, frame::pgWordSearch);
    if (v.isNull()) return;
    Dataset& t = a_.Q_Adiantamento;
    if (t.State() != DatasetState::Insert && t.State() != DatasetState::Edit) t.Edit();
    t.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(v);
    DBEdit7Exit();
}

void TF_OrdemCompraAdiantamento::B_ImprimirClick() {
    Dataset& t = a_.Q_Adiantamento;
    if (t.State() == DatasetState::Insert) return;  // existing advances only
    // The species is printed as the box shows it now, which may be a choice not yet saved to the
    // row.
    korva::report::Report ppReport1 = ComprovanteAdiantamento(t, a_.ordem, DBLookupComboBox1->currentText());
    mostraRelatorio(ppReport1);
    // If the row is back in browse after the report, it returns to edit so the user can go on
    // working. An empty dataset has no row to edit and is left alone.
    if (t.State() == DatasetState::Browse && !t.IsEmpty()) t.Edit();
}

}  // namespace korva::purchase
