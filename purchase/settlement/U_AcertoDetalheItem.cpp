/*
 * Edits one payment form directly on the detail window's dataset, so there is no copy to carry
 * back and that dataset's post check applies. Leaving the payment form code fills in the
 * description, days, due date and account; leaving the percentage can fill in the value; leaving
 * the account looks up its description and may refuse it. The search buttons write the chosen code
 * and then call the same exit handlers, so typed and searched codes are treated alike. Company,
 * net value and transfer flag come from the settlement through the detail window, which must
 * outlive this one.
 */
#include "purchase/settlement/U_AcertoDetalheItem.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/advances/ControlesEditor.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::ConexaoDataBase;
using korva::frame::Protegido;
using namespace korva::widgets;

TF_AcertoDetalheItem::TF_AcertoDetalheItem(TF_AcertoDetalhe& detalhe) : TF_DetailGrid5(&detalhe), d_(detalhe) {
    setObjectName(QStringLiteral("F_AcertoDetalheItem"));
    setWindowTitle(QStringLiteral("Itens do Acerto Forma de Pagamento"));
    resize(560, 280);
    Dataset& t = detalhe.Q_FormaPagamento;
    // MainTable points at the detail window's dataset, not at one of this window's own. Posts made
    // here therefore trigger the BeforePost handler set there.
    MainTable = &t;

    Q_EspecieTitulo.setObjectName(QStringLiteral("Q_EspecieTitulo"));
    Q_EspecieTitulo.SetDatabaseName("Data_Base");
    Q_EspecieTitulo.SQL().setText(
        "SELECT /*PRG# 7346*/ SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE || ' - ' || DESCRICAO DESCRICAO\n"
        "  FROM KORVA_FIN.ESPECIE_TITULO ORDER BY CODIGO_ESPECIE");
    especies_ = new korva::db::DatasetModel(&Q_EspecieTitulo, this);
    Q_NotaEntrada.setObjectName(QStringLiteral("Q_NotaEntrada"));
    Q_NotaEntrada.SetDatabaseName("Data_Base");
    Q_NotaEntrada.SQL().setText(
        "SELECT /*PRG# 7346*/ VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL");

    auto* area = areaCliente();
    auto* form = new QFormLayout(area);
    edtFormaPagamento = LigaCampo(new DBEdit(area), t, "CODIGO_FORMA_PAGAMENTO", "edtFormaPagamento");
    btnFormaPagamento = BotaoNomeado(area, "btnFormaPagamento", QStringLiteral("..."));
    lblFormaPagamento = new QLabel(area);
    lblFormaPagamento->setObjectName(QStringLiteral("lblFormaPagamento"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(edtFormaPagamento);
    linha->addWidget(btnFormaPagamento);
    linha->addWidget(lblFormaPagamento, 1);
    form->addRow(QStringLiteral("Forma Pagamento"), linha);
    cbxEspecieTitulo = LigaCampo(new DBLookupComboBox(area), t, "SEQUENCIAL_ESPECIE_TITULO", "cbxEspecieTitulo");
    // The numbers are column positions in the query above: 0 is SEQUENCIAL_ESPECIE_TITULO, which
    // matches the bound field, and 1 is the joined text, such as "5 - ABC" for code 5 and
    // description ABC. Reordering that SELECT means changing these too.
    cbxEspecieTitulo->setListSource(especies_, 0, 1);
    form->addRow(QStringLiteral("Espécie Título"), cbxEspecieTitulo);
    edtVencimento = LigaCampo(new DBDateEdit(area), t, "DATA", "edtVencimento");
    form->addRow(QStringLiteral("Vencimento"), edtVencimento);
    edtPorcentagem = LigaCampo(new DBEdit(area), t, "PERCENTAGEM", "edtPorcentagem");
    auto* pct = new QHBoxLayout;
    pct->addWidget(edtPorcentagem);
    pct->addWidget(new QLabel(QStringLiteral("%"), area));
    form->addRow(QStringLiteral("Porcentagem"), pct);
    edtValor = LigaCampo(new DBEdit(area), t, "VALOR", "edtValor");
    form->addRow(QStringLiteral("Valor"), edtValor);
    edtEmpenho = LigaCampo(new DBEdit(area), t, "CODIGO_EMPENHO", "edtEmpenho");
    btnEmpenho = BotaoNomeado(area, "btnEmpenho", QStringLiteral("..."));
    lblDescricaoEmpenho = new QLabel(area);
    lblDescricaoEmpenho->setObjectName(QStringLiteral("lblDescricaoEmpenho"));
    lblEmpenho = new QLabel(QStringLiteral("Empenho"), area);
    lblEmpenho->setObjectName(QStringLiteral("lblEmpenho"));
    auto* emp = new QHBoxLayout;
    emp->addWidget(edtEmpenho);
    emp->addWidget(btnEmpenho);
    emp->addWidget(lblDescricaoEmpenho, 1);
    form->addRow(lblEmpenho, emp);
    FirstTabField = edtFormaPagamento;

    // These three fields have side effects when focus leaves them. The search buttons run the
    // handlers themselves, since a value set by code does not leave the field.
    korva::frame::DefineOnExit(edtFormaPagamento, [this] { edtFormaPagamentoExit(); });
    korva::frame::DefineOnExit(edtPorcentagem, [this] { edtPorcentagemExit(); });
    korva::frame::DefineOnExit(edtEmpenho, [this] { edtEmpenhoExit(); });
    connect(btnFormaPagamento, &QToolButton::clicked, this, Protegido([this] { btnFormaPagamentoClick(); }));
    connect(btnEmpenho, &QToolButton::clicked, this, Protegido([this] { btnEmpenhoClick(); }));
    korva::frame::LigaF3(edtFormaPagamento, btnFormaPagamento);
    korva::frame::LigaF3(edtEmpenho, btnEmpenho);
}

Dataset& TF_AcertoDetalheItem::q() const { return d_.Q_FormaPagamento; }

// Locking also disables the date, so a due date worked out from the payment form cannot be typed
// over.
void TF_AcertoDetalheItem::travaVencimento(bool trava) {
    edtVencimento->setReadOnly(trava);
    if (trava) edtVencimento->setEnabled(false);
}

// Prepares the window for the current row. The lookup queries are reopened on every show, so they
// reflect the database and the settlement chosen at that moment. The labels are filled from the
// row's stored descriptions, without a new lookup.
void TF_AcertoDetalheItem::FormShow() {
    TF_DetailGrid5::FormShow();
    Q_EspecieTitulo.Close();
    Q_EspecieTitulo.Open();
    Q_NotaEntrada.Close();
    Q_NotaEntrada.ParamByName("SEQUENCIAL")
        .SetValue(d_.Lista.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_NotaEntrada.Open();
    // An existing row with a code other than 99 has a due date set by its payment form, so the
    // date is locked from the start. With code 99 the date is entered by hand. A new row has no
    // code yet, and edtFormaPagamentoExit decides for it.
    if (q().State() == DatasetState::Edit) {
        if (q().FieldByName("CODIGO_FORMA_PAGAMENTO").AsFloat() != 99)
            travaVencimento(true);
        else
            edtVencimento->setReadOnly(false);
    }
    lblFormaPagamento->setText(q().FieldByName("Forma Pagamento").Value().toQString());
    lblDescricaoEmpenho->setText(q().FieldByName("Empenho").Value().toQString());
    // Read once per show and kept, because SqlPesquisaEmpenho depends on it as well as the
    // caption. Any value other than 1 keeps the "Empenho" wording and the wider search.
    plano_contas_unificado =
        static_cast<int>(korva::frame::ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toDouble());
    lblEmpenho->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

// Derives the dependent fields from the payment form code. A null or zero code returns before
// anything is touched, so clearing the code keeps the earlier days, date and account.
void TF_AcertoDetalheItem::edtFormaPagamentoExit() {
    const Value codigo = q().FieldByName("CODIGO_FORMA_PAGAMENTO").Value();
    if (codigo.isNull() || codigo.toDouble() == 0) return;
    // The fields below are written by code, so the row must be in insert or edit first.
    if (q().State() != DatasetState::Insert && q().State() != DatasetState::Edit) q().Edit();
    const auto condicao = LeCondicao(ConexaoDataBase(), codigo);
    // An unknown code blanks the description in both the row and the label, while DIAS and DATA
    // keep their values.
    q().FieldByName("Forma Pagamento").SetValue(condicao ? condicao->descricao : Value());
    lblFormaPagamento->setText(condicao ? condicao->descricao.toQString() : QString());
    // Code 99 leaves DIAS and DATA to the user. For a known code other than 99 both come from the
    // condition, the date is locked and focus skips ahead to the title type.
    if (codigo.toDouble() != 99) {
        if (condicao) {
            q().FieldByName("DIAS").SetValue(condicao->dias);
            q().FieldByName("DATA").SetValue(*condicao->vencimento);
            travaVencimento(true);
            cbxEspecieTitulo->setFocus();
        }
    } else {
        edtVencimento->setReadOnly(false);
    }
    const Value transferencia =
        korva::frame::BuscaValor(QStringLiteral("KORVA_PEC.PARAMETROS"), QStringLiteral("EMPENHO_TRANSFERENCIA"),
                                 QStringLiteral("CODIGO_EMPRESA"), {}, d_.Empresa());
    // The choice lies between the company's transfer account, the cash account and the term
    // account, given the transfer flag and the condition's days. An unknown code passes null days.
    const Value empenho =
        EmpenhoDaCondicao(d_.CompraTransferencia(), condicao ? condicao->dias : Value(), transferencia,
                          korva::frame::ValorConfiguracao(QStringLiteral("EMPENHO_A_VISTA")),
                          korva::frame::ValorConfiguracao(QStringLiteral("EMPENHO_A_PRAZO")));
    // The result replaces whatever account was there, even when it is null, so leaving the code
    // field again discards an account picked by hand.
    q().FieldByName("CODIGO_EMPENHO").SetValue(empenho);
    const Value descricao =
        empenho.isNull() ? Value()
                         : korva::frame::BuscaValor(QStringLiteral("KORVA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                                    QStringLiteral("CODIGO_EMPENHO"), {}, empenho);
    q().FieldByName("Empenho").SetValue(descricao);
    lblDescricaoEmpenho->setText(descricao.toQString());
}

// Fills in the value from the percentage of the net amount when the value is null or zero. With
// VALOR 500 already entered, changing PERCENTAGEM to 50 leaves 500 in place; the value has to be
// cleared or zeroed first for a new calculation. A null net amount counts as 0, and a null
// percentage changes nothing.
void TF_AcertoDetalheItem::edtPorcentagemExit() {
    const Value valor = q().FieldByName("VALOR").Value();
    if (!valor.isNull() && valor.toDouble() != 0) return;
    const Value pct = q().FieldByName("PERCENTAGEM").Value();
    if (pct.isNull()) return;
    const Value liquido = d_.ValorLiquido();
    const korva::Money v =
        ValorDaPorcentagem(pct.toDouble(), korva::Money::fromDouble(liquido.isNull() ? 0 : liquido.toDouble()));
    q().FieldByName("VALOR").SetValue(Value(v));
}

// Shows the account's description, then tests whether the account is acceptable. The description
// is updated first, so it is already visible when a refusal appears.
void TF_AcertoDetalheItem::edtEmpenhoExit() {
    const Value codigo = q().FieldByName("CODIGO_EMPENHO").Value();
    Value descricao;
    // The code is compared as trimmed text: null and "0" mean no account and skip the lookup,
    // which leaves the description null and clears the label.
    if (!codigo.isNull() && codigo.toQString().trimmed() != QStringLiteral("0"))
        descricao = korva::frame::BuscaValor(QStringLiteral("KORVA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("CODIGO_EMPENHO"), {}, codigo);
    // Leaving the field while merely browsing must not write to the row, so just the label is
    // refreshed then.
    if (q().State() == DatasetState::Insert || q().State() == DatasetState::Edit)
        q().FieldByName("Empenho").SetValue(descricao);
    lblDescricaoEmpenho->setText(descricao.toQString());
    // An empty text means the account is accepted. Otherwise the user is warned, focus goes back
    // to the account and the exception stops the caller from carrying on.
    const QString recusa = RecusaEmpenho(ConexaoDataBase(), codigo);
    if (recusa.isEmpty()) return;
    korva::ui::warning(recusa);
    edtEmpenho->setFocus();
    throw korva::Abort();
}

void TF_AcertoDetalheItem::btnFormaPagamentoClick() {
    if (!frame::F_PesquisaGlobal5) return;
    edtFormaPagamento->setFocus();
    const Value v = frame::F_PesquisaGlobal5->Open(
        QStringLiteral(
            "SELECT CODIGO_FORMA_PAGAMENTO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_MAT.FORMA_PAGAMENTO"),
        1, 2, 1, frame::pgWordSearch);
    // A null result means nothing was chosen, so the row is left alone and not even put into edit.
    if (v.isNull()) return;
    if (q().State() != DatasetState::Insert && q().State() != DatasetState::Edit) q().Edit();
    q().FieldByName("CODIGO_FORMA_PAGAMENTO").SetValue(v);
    // Called directly so that the days, date and account follow the searched code just as they
    // follow a typed one.
    edtFormaPagamentoExit();
}

// Builds the account search, limited to active accounts of the configured group. Numbers are
// printed with format 'f' and no decimals, so 1234567 appears as 1234567 and not as 1.23457e+06. A
// null group gives "= NULL", which no row satisfies in SQL, so the search comes up empty.
QString TF_AcertoDetalheItem::SqlPesquisaEmpenho() const {
    const Value grupo = korva::frame::ValorConfiguracao(QStringLiteral("GRUPO_EMPENHO"));
    QString sql =
        QStringLiteral(
            "SELECT DISTINCT E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\" FROM KORVA_GER.EMPENHO E\n"
            " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.ID_GRUPO_EMPENHO = %1")
            .arg(grupo.isNull() ? QStringLiteral("NULL") : QString::number(grupo.toDouble(), 'f', 0));
    // With the unified chart, an account must also exist in CONTA_CONTABIL with POSSUI_FILHOS
    // equal to 0. It may belong to the settlement's company or to a company that has it as a
    // branch in FILIAL. Both %1 marks are replaced by the single arg call.
    if (plano_contas_unificado == 1) {
        const QString empresa = QString::number(d_.Empresa().toDouble(), 'f', 0);
        sql += QStringLiteral(
                   "\n   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = E.CODIGO_EMPENHO\n"
                   "                  AND (C.CODIGO_EMPRESA = %1 OR C.CODIGO_EMPRESA IN\n"
                   "                       (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE "
                   "F.CODIGO_EMPRESA_FILIAL = %1))\n"
                   "                  AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)")
                   .arg(empresa);
    }
    return sql;
}

// Works like the payment form search, with SQL built at each click from the current settings. The
// exit handler called at the end can still refuse the chosen account, in which case its exception
// leaves through here.
void TF_AcertoDetalheItem::btnEmpenhoClick() {
    if (!frame::F_PesquisaGlobal5) return;
    edtEmpenho->setFocus();
    const Value v = frame::F_PesquisaGlobal5->Open(SqlPesquisaEmpenho(), 1, 2, 1, frame::pgWordSearch);
    if (v.isNull()) return;
    if (q().State() != DatasetState::Insert && q().State() != DatasetState::Edit) q().Edit();
    q().FieldByName("CODIGO_EMPENHO").SetValue(v);
    edtEmpenhoExit();
}

}  // namespace korva::purchase
