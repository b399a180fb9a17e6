/*
 * Edits one cost line of a title payable: its value, the commitment or ledger account that bears
 * it, the cost object, the history and a note. The controls are bound to the current row of
 * custos_.Q_Custo_Titulo_Pagar, so the handlers read codes from the row and write descriptions
 * back to it. FormShow must run before any handler counts, because it reads the chart-of-accounts
 * flag that decides which queries and rules apply. Leaving a field and picking from its search end
 * in the same exit handler, which throws korva::Abort when a commitment or object is refused.
 * Saving goes through the base form, and an accepted close reopens the totals.
 */
#include "titles/U_Titulo_Pagar_Detalhe_Custo.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "titles/CustoTituloPagar.h"
#include "ui/UiService.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;

// Builds the controls first and wires them last, since DefineOnExit and ligaBuscas take pointers
// to edits and buttons that must already exist. Nothing here depends on the row's state or on the
// chart-of-accounts flag; FormShow settles both on each show.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(CustoTituloPagar& custos, QWidget* parent)
    : TF_DetailGrid2(parent), custos_(custos) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
    Dataset& q = custos_.Q_Custo_Titulo_Pagar;
    // The base form works on MainTable, which here points at a dataset held by custos. That object
    // therefore has to outlive this form.
    MainTable = &q;
    auto* g = new QGridLayout(areaCliente());
    // Names a control and binds it to a column of the cost row. It is generic and returns the
    // control with its own type, so the same lambda serves DBEdit and DBMemo and the result can go
    // straight into the member.
    auto liga = [&](auto* w, const char* nome, const char* campo) {
        w->setObjectName(QString::fromLatin1(nome));
        w->setBinding(new DatasetFieldBinding(q, QString::fromLatin1(campo), w));
        return w;
    };
    auto botao = [&](const char* nome) {
        auto* b = new QToolButton(areaCliente());
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        return b;
    };
    // Display-only description fields. They are bound like the others, so text that an exit
    // handler writes to the row shows up here by itself, and without focus they stay out of the
    // tab order.
    auto texto = [&](const char* nome, const char* campo) {
        auto* e = liga(new DBEdit(areaCliente()), nome, campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    DBEdit1 = liga(new DBEdit(areaCliente()), "DBEdit1", "VALOR");
    g->addWidget(new QLabel(QStringLiteral("Valor"), areaCliente()), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    LabelEmpenho = new QLabel(QStringLiteral("Empenho"), areaCliente());
    // The object name differs from the member name, here and for LabelADistribuir ("DBText12"). A
    // lookup by object name has to use these strings.
    LabelEmpenho->setObjectName(QStringLiteral("Label3"));
    DBEdit3 = liga(new DBEdit(areaCliente()), "DBEdit3", "CODIGO_EMPENHO");
    b_empenho = botao("b_empenho");
    g->addWidget(LabelEmpenho, 1, 0);
    g->addWidget(DBEdit3, 1, 1);
    g->addWidget(b_empenho, 1, 2);
    g->addWidget(texto("DBText2", "DESCRICAO_EMPENHO"), 1, 3);
    DBEdit2 = liga(new DBEdit(areaCliente()), "DBEdit2", "CODIGO_OBJETO_CUSTO");
    b_objeto = botao("b_objeto");
    g->addWidget(new QLabel(QStringLiteral("Objeto Custo"), areaCliente()), 2, 0);
    g->addWidget(DBEdit2, 2, 1);
    g->addWidget(b_objeto, 2, 2);
    g->addWidget(texto("DBText1", "DESCRICAO_OBJETO_CUSTO"), 2, 3);
    L_Conta_Contabil = new QLabel(areaCliente());
    L_Conta_Contabil->setObjectName(QStringLiteral("L_Conta_Contabil"));
    g->addWidget(L_Conta_Contabil, 3, 1, 1, 3);
    DBMemo1 = liga(new DBMemo(areaCliente()), "DBMemo1", "OBSERVACAO");
    g->addWidget(new QLabel(QStringLiteral("Observação"), areaCliente()), 4, 0);
    g->addWidget(DBMemo1, 4, 1, 1, 3);
    // The history controls share one container so that FormShow can hide label, code, button and
    // description with a single setVisible. Its description field is built by hand because texto
    // parents its controls to areaCliente().
    Panelhistorico = new QWidget(areaCliente());
    Panelhistorico->setObjectName(QStringLiteral("Panelhistorico"));
    auto* h = new QGridLayout(Panelhistorico);
    h->setContentsMargins(0, 0, 0, 0);
    DBEdit4 = liga(new DBEdit(Panelhistorico), "DBEdit4", "CODIGO_HISTORICO");
    btn_historico = new QToolButton(Panelhistorico);
    btn_historico->setObjectName(QStringLiteral("btn_historico"));
    btn_historico->setText(QStringLiteral("..."));
    auto* descricao = liga(new DBEdit(Panelhistorico), "DBText3", "DESCRICAO_HISTORICO");
    descricao->setReadOnly(true);
    h->addWidget(new QLabel(QStringLiteral("Histórico"), Panelhistorico), 0, 0);
    h->addWidget(DBEdit4, 0, 1);
    h->addWidget(btn_historico, 0, 2);
    h->addWidget(descricao, 0, 3);
    g->addWidget(Panelhistorico, 5, 0, 1, 4);
    // Not bound to the dataset despite its object name: FormShow writes the text, so it shows the
    // amount as it stood when the form was shown.
    LabelADistribuir = new QLabel(areaCliente());
    LabelADistribuir->setObjectName(QStringLiteral("DBText12"));
    g->addWidget(new QLabel(QStringLiteral("A Distribuir"), areaCliente()), 6, 0);
    g->addWidget(LabelADistribuir, 6, 1);
    g->setColumnStretch(3, 1);
    FirstTabField = DBEdit1;

    // Drops whatever connections the button already has to this form, so a click runs only the
    // handler connected next. Otherwise a save wired by the base class would also run and could
    // get past the check for an empty commitment.
    B_Grava->disconnect(this);
    connect(B_Grava, &QToolButton::clicked, this, Protegido([this] { B_GravaClick(); }));
    DefineOnExit(DBEdit3, [this] { DBEdit3Exit(); });
    DefineOnExit(DBEdit2, [this] { DBEdit2Exit(); });
    DefineOnExit(DBEdit4, [this] { DBEdit4Exit(); });
    ligaBuscas();
}

// Prepares the form for the row's state. The order matters: the plan flag is read and the controls
// are enabled or disabled before DBEdit2Exit runs, as that handler branches on both, and the
// account's rule comes after the general enabling so that it has the last word.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow() {
    Dataset& q = custos_.Q_Custo_Titulo_Pagar;
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    // Set after the base show, so these three are enabled whatever state it left them in.
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(true);
    // A missing setting counts as 0, the classic plan by commitments. Only the value 1 selects the
    // unified chart, where CODIGO_EMPENHO holds a ledger account instead.
    const Value p = ValorConfiguracao("plano_contas_unificado");
    plano_contas_unificado = p.isNull() ? 0 : static_cast<int>(p.toInt());
    // A row of origin "A" has its commitment and object locked. Disabling DBEdit2 also changes
    // what DBEdit2Exit does: it then only looks up the ledger account and does not validate.
    const bool adiantamento = q.FieldByName("ORIGEM").AsString() == "A";
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(b_empenho), static_cast<QWidget*>(DBEdit2),
                       static_cast<QWidget*>(b_objeto)})
        w->setEnabled(!adiantamento);
    // A new row has no object to look up yet, so the label is just cleared. In other states the
    // exit handler refills it; with DBEdit2 enabled that includes the full check, which can warn
    // and throw Abort before the lines below run.
    if (q.State() == DatasetState::Insert)
        L_Conta_Contabil->clear();
    else
        DBEdit2Exit();
    // Reloads custos_.Conta for the row's account and narrows the object controls enabled above.
    // For example, with possuiCentroCusto 1 and possuiObjetoCusto 1 the loop has enabled b_objeto
    // and aplicaConta disables it again.
    if (q.State() == DatasetState::Edit && plano_contas_unificado == 1) {
        custos_.verifica_conta_contabil(q.FieldByName("CODIGO_EMPENHO").Value());
        aplicaConta();
    }
    LabelEmpenho->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    // The history panel is opt-in: a missing parameter, or any value other than 1, hides it.
    const Value visualiza = ConexaoDataBase().queryValue(
        "SELECT /*PRG #6101*/ h.valor_n visualiza FROM korva_fis.parametro_contabil h WHERE h.nome = "
        "'p$_visualiza_historico_titulo_pagar'");
    Panelhistorico->setVisible(!visualiza.isNull() && visualiza.toInt() == 1);
    LabelADistribuir->setText(QString::fromStdString(custos_.ADistribuir().format(2, true)));
}

// The account's object rule on the object controls.
void TF_Titulo_Pagar_Detalhe_Custo::aplicaConta() {
    // Relies on custos_.Conta, so verifica_conta_contabil must have run for the row's current
    // account first. DBEdit2 is made read-only rather than disabled, which keeps isEnabled() true
    // and so keeps DBEdit2Exit validating the object.
    const ContaContabil& c = custos_.Conta;
    const bool adiantamento = custos_.Q_Custo_Titulo_Pagar.FieldByName("ORIGEM").AsString() == "A";
    // The object is open to choice only when there is a cost centre and not exactly the pair 1 and
    // 1. So centre 1 with object 1 is locked, centre 1 with object 3 is open unless the origin is
    // "A", and centre 0 is locked whatever the object count.
    if (c.possuiCentroCusto == 1 && c.possuiObjetoCusto == 1) {
        b_objeto->setEnabled(false);
        DBEdit2->setReadOnly(true);
    } else if (c.possuiCentroCusto != 0) {
        b_objeto->setEnabled(!adiantamento);
        DBEdit2->setReadOnly(adiantamento);
    } else {
        b_objeto->setEnabled(false);
        DBEdit2->setReadOnly(true);
    }
}

// Checks the commitment or account against the database and then stores its description. An empty
// field passes here, so the user can leave it and come back; B_GravaClick is what refuses it on
// saving.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
    Dataset& q = custos_.Q_Custo_Titulo_Pagar;
    if (!DBEdit3->isEnabled() || DBEdit3->text().trimmed().isEmpty()) return;
    if (plano_contas_unificado == 1) {
        custos_.verifica_conta_contabil(q.FieldByName("CODIGO_EMPENHO").Value());
        aplicaConta();
    }
    const Value empresa = custos_.Titulo().FieldByName("CODIGO_EMPRESA").Value();
    const Value empenho = q.FieldByName("CODIGO_EMPENHO").Value();
    // Both queries apply the search's conditions in ligaBuscas, so a typed code is held to the
    // same rules as a picked one; change them together. The unified form wants an account without
    // children, belonging to the title's company or to a company that has it as a branch. The
    // classic form wants a commitment tied, for that company, to an object assigned to the
    // logged-in user.
    const Value existe =
        plano_contas_unificado == 1
            ? ConexaoDataBase().queryValue(
                  "SELECT COUNT(*) FROM KORVA_GER.EMPENHO P JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = "
                  "P.ID_GRUPO_EMPENHO JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = P.CODIGO_EMPENHO WHERE "
                  "P.CODIGO_EMPENHO = :codigo_empenho AND G.TIPO IN ('D', 'I') AND P.ATIVO = 1 AND "
                  "P.TIPO_EMPENHO_FINANCEIRO = 1 AND (CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN "
                  "(SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = "
                  ":codigo_empresa)) AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
                  {{"codigo_empenho", empenho}, {"codigo_empresa", empresa}})
            : ConexaoDataBase().queryValue(
                  "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO O JOIN KORVA_RH.FUNCIONARIO F ON "
                  "F.CODIGO_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND F.USERNAME = USER JOIN KORVA_GER.EMPENHO_CONTA E "
                  "ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO JOIN KORVA_GER.EMPENHO P ON P.CODIGO_EMPENHO = "
                  "E.CODIGO_EMPENHO JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = P.ID_GRUPO_EMPENHO WHERE "
                  "E.CODIGO_EMPENHO = :codigo_empenho AND E.CODIGO_EMPRESA = :codigo_empresa AND G.TIPO IN ('D', "
                  "'I') AND P.ATIVO = 1 AND P.TIPO_EMPENHO_FINANCEIRO = 1",
                  {{"codigo_empenho", empenho}, {"codigo_empresa", empresa}});
    // The joins can count one commitment several times, for instance 3 when it is tied to three of
    // the user's objects, so only zero means refusal. Abort leaves the handler before the
    // description is touched.
    if (existe.toInt() == 0) {
        korva::ui::warning(
            plano_contas_unificado == 1
                ? QStringLiteral(
                      "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                      "marcada como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                : QStringLiteral(
                      "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode "
                      "não estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"));
        DBEdit3->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
    q.FieldByName("DESCRICAO_EMPENHO")
        .SetValue(BuscaValor("KORVA_GER.Empenho", "  '('||trim(Codigo_Empenho)||') '||trim(Descricao) ",
                             "Codigo_Empenho", "", empenho));
}

// Works in two ways. With the field disabled it only displays the ledger account of the stored
// object; with it enabled it validates the object, stores its description and then displays the
// account.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
    Dataset& q = custos_.Q_Custo_Titulo_Pagar;
    const Value objeto = q.FieldByName("CODIGO_OBJETO_CUSTO").Value();
    const Value empenho = q.FieldByName("CODIGO_EMPENHO").Value();
    const Value empresa = custos_.Titulo().FieldByName("CODIGO_EMPRESA").Value();
    auto& db = ConexaoDataBase();
    // The ledger account the commitment books this object to.
    auto contaContabil = [&](const Value& obj) {
        const Value conta = db.queryValue(
            "SELECT /*PRG #4046*/ CC.Conta || ' - ' ||CC.Descricao Conta_Contabil FROM KORVA_FIS.conta_contabil CC "
            "WHERE CC.Conta = KORVA_FIN.PROCURA_CONTA_EMPENHO(:codigo_empenho,:codigo_empresa,:objeto_custo)",
            {{"codigo_empenho", empenho}, {"codigo_empresa", empresa}, {"objeto_custo", obj}});
        L_Conta_Contabil->setText(conta.isNull() ? QString() : conta.toQString());
    };
    // The user cannot change the object here, so there is no warning, no Abort and no write to the
    // row. The account is shown only if the object is tied to the commitment for the title's
    // company.
    if (!DBEdit2->isEnabled()) {
        const bool ligado = !objeto.isNull() &&
                            db.queryValue(
                                  "SELECT /*PRG #4046*/ COUNT(*) FROM KORVA_GER.Empenho_Conta E WHERE "
                                  "E.CODIGO_EMPENHO = :codigo_empenho AND E.CODIGO_EMPRESA = :codigo_empresa "
                                  "AND E.CODIGO_OBJETO_CUSTO = :objeto_custo",
                                  {{"codigo_empenho", empenho}, {"codigo_empresa", empresa}, {"objeto_custo", objeto}})
                                    .toInt() > 0;
        if (ligado)
            contaContabil(objeto);
        else
            L_Conta_Contabil->clear();
        return;
    }
    if (DBEdit2->text().trimmed().isEmpty()) return;
    // The object must be one the search offers: the user's, active, and tied
    // to the commitment (classic plan, for the title's company) or to the
    // account (unified chart, when the account has several objects).
    QString sql = QStringLiteral(
        "SELECT /*PRG #4046*/ '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) FROM "
        "KORVA_GER.OBJETO_CUSTO O JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = "
        "O.CODIGO_OBJETO_CUSTO JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND "
        "F.USERNAME = USER WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto_custo");
    // Starts with the one parameter both plans use. The others are added next to the SQL that
    // names them, so the parameters match the placeholders in the final text.
    korva::db::Params p{{"objeto_custo", objeto}};
    if (plano_contas_unificado == 1) {
        custos_.verifica_conta_contabil(empenho);
        aplicaConta();
        // With a count of 0 or 1 no account condition is added, and the object only has to be
        // active and assigned to the user. From 2 upwards it must also be listed for this account.
        if (custos_.Conta.possuiObjetoCusto > 1) {
            sql += QStringLiteral(
                " AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil_objeto_custo co JOIN korva_fis.conta_contabil cc "
                "ON cc.codigo_conta_contabil = co.codigo_conta_contabil WHERE co.codigo_objeto_custo = "
                "O.CODIGO_OBJETO_CUSTO AND co.codigo_conta_contabil = :codigo_conta AND cc.conta = :codigo_empenho)");
            p.set("codigo_conta", custos_.Conta.codigoContaContabil);
            p.set("codigo_empenho", empenho);
        }
    } else {
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM KORVA_GER.Empenho_Conta E WHERE E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
            "AND E.CODIGO_EMPENHO = :codigo_empenho AND E.CODIGO_EMPRESA = :codigo_empresa)");
        p.set("codigo_empenho", empenho);
        p.set("codigo_empresa", empresa);
    }
    // One query serves as both check and lookup: no row gives null, which means refused, and
    // otherwise the value is the description ready to store, in the form "(code) description".
    const Value descricao = db.queryValue(sql.toStdString(), p);
    if (descricao.isNull()) {
        korva::ui::warning(plano_contas_unificado == 1
                               ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido "
                                                "para o usuário, pode não estar ativo ou não pertencer a esta conta "
                                                "contábil! Verifique no cadastro de Conta Contábil!")
                               : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido "
                                                "para o usuário, pode não estar ativo ou não pertencer a este "
                                                "empenho! Verifique no cadastro de empenho!"));
        DBEdit2->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
    q.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(descricao);
    contaContabil(objeto);
}

// Refreshes the history description from the code in the row. Unlike the other two exits it
// neither warns nor aborts.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit() {
    Dataset& q = custos_.Q_Custo_Titulo_Pagar;
    const Value codigo = q.FieldByName("CODIGO_HISTORICO").Value();
    q.FieldByName("DESCRICAO_HISTORICO")
        .SetValue(BuscaValor("KORVA_FIS.HISTORICO", "DESCRICAO", "CODIGO_HISTORICO", "", codigo));
}

// The commitment (or ledger account), cost object and history searches; a
// pick goes to the row and the edit's exit runs.
void TF_Titulo_Pagar_Detalhe_Custo::ligaBuscas() {
    // Makes the callback that receives a pick. The value goes into the row before the exit handler
    // runs, because the handlers read the code from there. A row in Browse is put into edit first;
    // one already in Insert or Edit is left in its state. The column name is kept as a bare
    // pointer, which is fine for the string literals passed here.
    auto grava = [this](const char* coluna, std::function<void()> saida) {
        return [this, coluna, saida](const Value& v) {
            Dataset& q = custos_.Q_Custo_Titulo_Pagar;
            if (q.State() == DatasetState::Browse) q.Edit();
            q.FieldByName(coluna).SetValue(v);
            saida();
        };
    };
    // Column positions count from 1 in the order of the SELECT. The commitment and object searches
    // list the code second and pass 2 as the result; the history search lists it first and passes
    // 1. Reordering a SELECT means changing these numbers too.
    auto segunda = [](const QString& sql, int resultado, int padrao, int operador) {
        Pesquisa p;
        p.dialogo = Pesquisa::Global2;
        p.sql = sql;
        p.resultField = resultado;
        p.defaultField = padrao;
        p.defaultOperator = operador;
        return std::optional(p);
    };
    LigaBusca(
        DBEdit3, b_empenho,
        [this, segunda] {
            // Company and plan are read inside the lambda, not captured, since the constructor
            // wires the searches before FormShow has read the flag. In the unified query %1 occurs
            // twice, and a single arg() fills both places.
            const qlonglong empresa = custos_.Titulo().FieldByName("CODIGO_EMPRESA").AsInteger();
            if (plano_contas_unificado == 1)
                return segunda(
                    QStringLiteral(
                        "SELECT /*PRG #4046*/ DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta "
                        "Contábil\" FROM KORVA_GER.EMPENHO P, KORVA_GER.GRUPO_EMPENHO G WHERE G.ID_GRUPO_EMPENHO = "
                        "P.ID_GRUPO_EMPENHO AND G.TIPO IN ('D', 'I') AND P.ATIVO = 1 AND "
                        "P.TIPO_EMPENHO_FINANCEIRO = 1 AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE "
                        "CC.CONTA = P.CODIGO_EMPENHO AND (CC.CODIGO_EMPRESA = %1 OR CC.CODIGO_EMPRESA IN (SELECT "
                        "FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = %1)) AND "
                        "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)")
                        .arg(empresa),
                    2, 1, 1);
            return segunda(
                QStringLiteral(
                    "SELECT /*PRG #4046*/ DISTINCT P.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\" "
                    "FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO O, KORVA_GER.EMPENHO_CONTA E, KORVA_GER.EMPENHO P, "
                    "KORVA_GER.GRUPO_EMPENHO G, KORVA_RH.FUNCIONARIO F WHERE F.CODIGO_FUNCIONARIO = "
                    "O.CODIGO_FUNCIONARIO AND F.USERNAME = USER AND E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                    "AND P.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND G.ID_GRUPO_EMPENHO = P.ID_GRUPO_EMPENHO AND "
                    "E.CODIGO_EMPRESA = %1 AND G.TIPO IN ('D', 'I') AND P.ATIVO = 1 AND P.TIPO_EMPENHO_FINANCEIRO = 1")
                    .arg(empresa),
                2, 1, 1);
        },
        grava("CODIGO_EMPENHO", [this] { DBEdit3Exit(); }));
    LigaBusca(
        DBEdit2, b_objeto,
        [this, segunda] {
            Dataset& q = custos_.Q_Custo_Titulo_Pagar;
            const qlonglong empresa = custos_.Titulo().FieldByName("CODIGO_EMPRESA").AsInteger();
            // The search receives finished SQL text without bind parameters, so the code has to be
            // put in as a literal.
            const QString empenho = LiteralSql(QString::fromStdString(q.FieldByName("CODIGO_EMPENHO").AsString()));
            QString sql = QStringLiteral(
                "SELECT /*PRG #4046*/ O.DESCRICAO \"Descrição\", C.CODIGO_OBJETO_CUSTO \"Código\" FROM "
                "KORVA_GER.OBJETO_CUSTO O, KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C, KORVA_RH.FUNCIONARIO F WHERE "
                "C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND "
                "F.USERNAME = USER AND O.ATIVO = 1");
            // Reloads the account before building the list, so that its object count belongs to
            // the commitment now in the row. The filters below mirror those of DBEdit2Exit: an
            // object offered here but refused there could be picked and then rejected at once.
            if (plano_contas_unificado == 1) {
                custos_.verifica_conta_contabil(q.FieldByName("CODIGO_EMPENHO").Value());
                aplicaConta();
                if (custos_.Conta.possuiObjetoCusto > 1)
                    sql += QStringLiteral(
                               " AND C.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM "
                               "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO, KORVA_GER.EMPENHO EM WHERE "
                               "CO.CODIGO_CONTA_CONTABIL = %1 AND EM.CODIGO_EMPENHO = %2)")
                               .arg(LiteralSql(custos_.Conta.codigoContaContabil.toQString()))
                               .arg(empenho);
            } else {
                sql += QStringLiteral(
                           " AND C.CODIGO_OBJETO_CUSTO IN (SELECT E.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA E "
                           "WHERE E.CODIGO_EMPENHO = %1 AND E.CODIGO_EMPRESA = %2)")
                           .arg(empenho)
                           .arg(empresa);
            }
            return segunda(sql, 2, 1, 1);
        },
        grava("CODIGO_OBJETO_CUSTO", [this] { DBEdit2Exit(); }));
    LigaBusca(
        DBEdit4, btn_historico,
        [segunda] {
            return segunda(QStringLiteral("SELECT /*PRG #6101*/ CODIGO_HISTORICO \"Código\", DESCRICAO "
                                          "\"Descrição\" FROM KORVA_FIS.HISTORICO ORDER BY DESCRICAO"),
                           1, 2, 3);
        },
        grava("CODIGO_HISTORICO", [this] {
            // A pick also stores ID_HISTORICO, looked up from the code that grava has just
            // written, so this has to follow that write.
            Dataset& q = custos_.Q_Custo_Titulo_Pagar;
            q.FieldByName("ID_HISTORICO")
                .SetValue(BuscaValor("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "",
                                     q.FieldByName("CODIGO_HISTORICO").Value()));
            DBEdit4Exit();
        }));
}

// Adds one condition to the base save: a commitment must be filled in. It tests only for empty
// text; whether the code is acceptable is decided by DBEdit3Exit.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick() {
    // Clicking a tool button does not normally take the focus in Qt, so the edit being typed in
    // may still hold text the row lacks. It is written out first, so that the check and the save
    // see it.
    EscreveEntradaPendente(focusWidget());
    if (DBEdit3->text().trimmed().isEmpty()) {
        korva::ui::info(QStringLiteral("Cadastre um empenho válido!"));
        DBEdit3->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Custo::closeEvent(QCloseEvent* e) {
    TF_DetailGrid2::closeEvent(e);
    // The base class may refuse the close, and then the totals are left alone. The reopening runs
    // inside Protege because an exception should not escape from a Qt event handler.
    if (e->isAccepted()) Protege([&] { custos_.AbreTotais(); });
}

}  // namespace korva::payables
