/*
 * Builds the dialog that adds one payee bank account to an order. Its widgets are plain Qt edits
 * with no dataset behind them, so the window's state lives only in the controls: Dados reads them
 * into a DadosConta and Preenche writes an existing account into them. The constructor fills in
 * the defaults before connecting the handlers, which run through Protegido. Saving passes Dados to
 * ContasFavorecidoOrdem::Grava, and the dialog is accepted only if that returns true.
 */
#include "purchase/advances/U_OrdemCompraContaFavorecido.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Busca.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Value;
using korva::frame::BuscaValor;
using korva::frame::Protegido;

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression. The name goes through fromLatin1, so it must stay within
// Latin-1.
template <class W>
W* nomeado(W* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

}  // namespace

// The contas object is kept by reference and must outlive the window; ordem is read only here, for
// the payee's name and tax number.
TF_OrdemCompraContaFavorecido::TF_OrdemCompraContaFavorecido(ContasFavorecidoOrdem& contas,
                                                             const OrdemAdiantamentos& ordem, QWidget* parent)
    : QDialog(parent), contas_(contas) {
    setObjectName(QStringLiteral("F_OrdemCompraContaFavorecido"));
    setWindowTitle(QStringLiteral("Contas Bancárias do Favorecido"));
    auto* coluna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    coluna->addLayout(barra);
    B_Grava = nomeado(new QToolButton(this), "B_Grava");
    B_Grava->setText(QStringLiteral("&Grava"));
    B_Grava->setToolTip(QStringLiteral("Gravar e fechar a tela"));
    B_Sair = nomeado(new QToolButton(this), "B_Sair");
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    barra->addWidget(B_Grava);
    barra->addWidget(B_Sair);
    barra->addStretch();

    auto* grupo = new QGroupBox(QStringLiteral(" Favorecido "), this);
    coluna->addWidget(grupo);
    auto* g = new QGridLayout(grupo);
    DBEdit2 = nomeado(new QLineEdit(grupo), "DBEdit2");
    DBEdit3 = nomeado(new QLineEdit(grupo), "DBEdit3");
    DBText2 = nomeado(new QLabel(grupo), "DBText2");
    SpeedButton12 = nomeado(new QToolButton(grupo), "SpeedButton12");
    SpeedButton12->setText(QStringLiteral("..."));
    SpeedButton3 = nomeado(new QToolButton(grupo), "SpeedButton3");
    SpeedButton3->setText(QStringLiteral("Pesquisa Bancos"));
    DBEdit4 = nomeado(new QLineEdit(grupo), "DBEdit4");
    DBEdit8 = nomeado(new QLineEdit(grupo), "DBEdit8");
    DBEdit5 = nomeado(new QLineEdit(grupo), "DBEdit5");
    DBEdit9 = nomeado(new QLineEdit(grupo), "DBEdit9");
    auto* tipo = nomeado(new QGroupBox(QStringLiteral("Tipo"), grupo), "DBRadioGroup1");
    auto* tl = new QVBoxLayout(tipo);
    rbContaCorrente = new QRadioButton(QStringLiteral("Conta Corrente"), tipo);
    rbContaPoupanca = new QRadioButton(QStringLiteral("Conta Poupança"), tipo);
    tl->addWidget(rbContaCorrente);
    tl->addWidget(rbContaPoupanca);
    auto* pessoa = nomeado(new QGroupBox(QStringLiteral("Tipo Favorecido"), grupo), "rdgTipoFavorecido");
    auto* pl = new QVBoxLayout(pessoa);
    rbJuridica = new QRadioButton(QStringLiteral("Pessoa Jurídica"), pessoa);
    rbFisica = new QRadioButton(QStringLiteral("Pessoa Física"), pessoa);
    pl->addWidget(rbJuridica);
    pl->addWidget(rbFisica);
    lblCnpjCpf = nomeado(new QLabel(QStringLiteral("CNPJ/CPF"), grupo), "lblCnpjCpf");
    edtCnpjCpf = nomeado(new QLineEdit(grupo), "edtCnpjCpf");
    g->addWidget(new QLabel(QStringLiteral("Nome"), grupo), 0, 0);
    g->addWidget(DBEdit2, 0, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Banco"), grupo), 1, 0);
    g->addWidget(DBEdit3, 1, 1);
    g->addWidget(SpeedButton12, 1, 2);
    g->addWidget(DBText2, 1, 3);
    g->addWidget(SpeedButton3, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Agência"), grupo), 2, 0);
    g->addWidget(DBEdit4, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Dígito"), grupo), 2, 2);
    g->addWidget(DBEdit8, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Conta"), grupo), 3, 0);
    g->addWidget(DBEdit5, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Dígito"), grupo), 3, 2);
    g->addWidget(DBEdit9, 3, 3);
    g->addWidget(tipo, 4, 0, 1, 2);
    g->addWidget(pessoa, 4, 2, 1, 3);
    g->addWidget(lblCnpjCpf, 5, 0);
    g->addWidget(edtCnpjCpf, 5, 1, 1, 2);

    // Insert defaults: the rancher as payee, a current account, a legal entity.
    DBEdit2->setText(ordem.pecuarista.toQString());
    // The tax number is looked up by the rancher's entity code and goes in before any mask exists;
    // the rdgTipoFavorecidoClick call below then applies the mask to it.
    edtCnpjCpf->setText(
        BuscaValor("KORVA_VEN.ENTIDADE", "CPF_CNPJ", "CODIGO_ENTIDADE", {}, ordem.codigoPecuarista).toQString());
    rbContaCorrente->setChecked(true);
    rbJuridica->setChecked(true);
    // The toggled signal is not connected yet, so checking the default buttons above triggers
    // nothing; this call sets the first label and mask.
    rdgTipoFavorecidoClick();

    connect(DBEdit3, &QLineEdit::editingFinished, this, Protegido([this] { DBEdit3Exit(); }));
    // One connection covers both choices: the two radio buttons share a parent and exclude each
    // other, so choosing either one toggles rbJuridica.
    connect(rbJuridica, &QRadioButton::toggled, this, Protegido([this] { rdgTipoFavorecidoClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, Protegido([this] { SpeedButton3Click(); }));
    // A null result leaves the bank edit as it was. After a choice the exit handler is called by
    // hand, because setText does not emit editingFinished.
    connect(SpeedButton12, &QToolButton::clicked, this, Protegido([this] {
                const Value v = PesquisaBanco();
                if (v.isNull()) return;
                DBEdit3->setText(v.toQString());
                DBEdit3Exit();
            }));
    korva::frame::LigaF3(DBEdit3, SpeedButton12);
    connect(B_Grava, &QToolButton::clicked, this, Protegido([this] { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
}

// Gives the edits back trimmed, with the payee's name in upper case. A bank code that does not
// parse as a whole number leaves d.banco at its default: "0341" becomes 341, while "abc" or an
// empty edit sets nothing.
DadosConta TF_OrdemCompraContaFavorecido::Dados() const {
    DadosConta d;
    bool ok = false;
    const long long banco = DBEdit3->text().trimmed().toLongLong(&ok);
    if (ok) d.banco = Value(banco);
    d.agencia = DBEdit4->text().trimmed();
    d.digitoAgencia = DBEdit8->text().trimmed();
    d.conta = DBEdit5->text().trimmed();
    d.digitoConta = DBEdit9->text().trimmed();
    d.favorecido = DBEdit2->text().trimmed().toUpper();
    // Nothing typed in the masked edit leaves only the mask's literals.
    const QString cnpjCpf = edtCnpjCpf->text().trimmed();
    // One letter or digit is enough for the text to count as typed, and it is then taken as the
    // edit shows it, with the mask's separators.
    if (std::any_of(cnpjCpf.begin(), cnpjCpf.end(), [](QChar c) { return c.isLetterOrNumber(); })) d.cnpjCpf = cnpjCpf;
    d.tipoPessoa = rbFisica->isChecked() ? QStringLiteral("F") : QStringLiteral("J");
    // The account type is 2 for savings and 1 for current; Preenche tests for the same 2 when it
    // goes the other way.
    d.tipoConta = rbContaPoupanca->isChecked() ? 2 : 1;
    return d;
}

// Reads the bank through Dados, so the code checked here is parsed just as the saved one. Null or
// zero clears the bank's name and shows the error; otherwise only the name label changes.
void TF_OrdemCompraContaFavorecido::DBEdit3Exit() {
    const DadosConta d = Dados();
    if (d.banco.isNull() || d.banco.toInt() == 0) {
        DBText2->clear();
        ui::error(QStringLiteral("Este Banco não existe!"));
        return;
    }
    DBText2->setText(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", {}, d.banco).toQString());
}

// Tests rbFisica, as Dados does for tipoPessoa, so label, mask and saved person type agree. The
// configured mask is shown unchanged as the tooltip, while the edit gets the form returned by
// MascaraEdicao.
void TF_OrdemCompraContaFavorecido::rdgTipoFavorecidoClick() {
    const bool juridica = !rbFisica->isChecked();
    lblCnpjCpf->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    const QString mascara =
        frame::ValorConfiguracao(juridica ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF")).toQString();
    edtCnpjCpf->setToolTip(mascara);
    edtCnpjCpf->setInputMask(MascaraEdicao(mascara));
}

// The search takes finished SQL text, so the owner's id is written into it as a number in place of
// :ID_ENTIDADE. The search gives back only a sequence, which ContaDaLista turns into the full
// account for the same owner; if either yields nothing, the edits stay untouched.
void TF_OrdemCompraContaFavorecido::SpeedButton3Click() {
    if (!frame::F_PesquisaGlobal5) return;
    const Value seq = frame::F_PesquisaGlobal5->Open(
        SqlContasFavorecido().replace(QStringLiteral(":ID_ENTIDADE"),
                                      QString::number(contas_.idEntidadeProprietario.toInt())),
        12, 1, 1, frame::pgWordSearch);
    if (seq.isNull()) return;
    if (const auto d = ContaDaLista(contas_.idEntidadeProprietario, seq)) Preenche(*d);
}

void TF_OrdemCompraContaFavorecido::Preenche(const DadosConta& d) {
    DBEdit2->setText(d.favorecido);
    edtCnpjCpf->setText(d.cnpjCpf);
    DBEdit3->setText(d.banco.toQString());
    // Called explicitly to refresh the bank's name, since setting the text from code does not fire
    // the exit. An account without a bank therefore brings up the error message here.
    DBEdit3Exit();
    DBEdit4->setText(d.agencia);
    DBEdit8->setText(d.digitoAgencia);
    DBEdit5->setText(d.conta);
    DBEdit9->setText(d.digitoConta);
    (d.tipoConta.toInt() == 2 ? rbContaPoupanca : rbContaCorrente)->setChecked(true);
    (d.tipoPessoa == QStringLiteral("F") ? rbFisica : rbJuridica)->setChecked(true);
    // When the person type does not change, toggled is not emitted, so the label and mask are
    // refreshed here in either case.
    rdgTipoFavorecidoClick();
}

// If Grava returns false the window stays open with everything typed still in place, ready for
// another try.
void TF_OrdemCompraContaFavorecido::B_GravaClick() {
    if (contas_.Grava(Dados())) accept();
}

}  // namespace korva::purchase
