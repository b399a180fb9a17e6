/*
 * Builds two pages of the title editor: one with the incoming notes of a title and, for an
 * advance, how much of it is used up, the other with the advances that paid a title. For both,
 * Monta sets the SQL, the handlers and the widgets, and AoMostrar binds the current title's key,
 * reopens the queries and adjusts what is visible. Monta must come first, because AoMostrar uses
 * the widgets it creates. The Sql functions return text with named parameters, and all of these
 * queries only read.
 */
#include "titles/CompensacaoTitulo.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "titles/AnexosNota.h"
#include "titles/GradeTitulo.h"
#include "titles/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::widgets;

// One row with the advance's value, what was compensated, what was reimbursed and the balance.
// Value 1000 with 300 paid on notes, 200 settled on other titles and 100 reimbursed leaves 1000 -
// 500 - 100 = 400. Each part is wrapped in NVL because a single null would make the whole sum and
// the balance null. MAX keeps the occurrence part to one value even if the occurrence was recorded
// more than once. Titles of another origin than 'A', or in situation 'R', give no row, and the
// labels stay blank.
QString SqlTotalAdiantamento() {
    // Compensated: the notes' paid values, the rest of the value once the
    // company's compensating occurrence was recorded, the one note of a title
    // without due-date rows (up to the title's value) and what the titles
    // settled with the advance took of it. Reimbursed: what was received of
    // the receivables that reimbursed it.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ T.VALOR VALOR_ADIANTAMENTO, C.COMPENSADO T_COMPENSADO, R.RESARCIDO T_RESARCIDO,\n"
        "  T.VALOR - C.COMPENSADO - R.RESARCIDO SALDO\n"
        "FROM KORVA_FIN.TITULO_PAGAR T,\n"
        "  (SELECT NVL((SELECT SUM(VN.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "               WHERE VN.SEQUENCIAL_TITULO_PAGAR = :CHAVE), 0)\n"
        "        + NVL((SELECT MAX(T2.VALOR) - NVL((SELECT SUM(VN.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "                                            WHERE VN.SEQUENCIAL_TITULO_PAGAR = :CHAVE), 0)\n"
        "               FROM KORVA_FIN.TITULO_PAGAR T2\n"
        "                 JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T2.CODIGO_EMPRESA\n"
        "                 JOIN KORVA_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = "
        "T2.SEQUENCIAL_TITULO_PAGAR\n"
        "                   AND H.ID_OCORRENCIA_PAGAR = PA.OCORRENCIA_ADIANTAMENTO\n"
        "               WHERE T2.SEQUENCIAL_TITULO_PAGAR = :CHAVE), 0)\n"
        "        + NVL((SELECT CASE WHEN N.VALOR_TOTAL < T2.VALOR THEN N.VALOR_TOTAL ELSE T2.VALOR END\n"
        "               FROM KORVA_FIN.TITULO_PAGAR T2\n"
        "                 JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T2.SEQUENCIAL_NOTA_ENTRADA\n"
        "               WHERE T2.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND NOT EXISTS (SELECT 1 FROM "
        "KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "                 WHERE VN.SEQUENCIAL_TITULO_PAGAR = :CHAVE)), 0)\n"
        "        + NVL((SELECT SUM(P.VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "               WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE), 0) COMPENSADO FROM DUAL) C,\n"
        "  (SELECT NVL((SELECT SUM(TR.VALOR - KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, "
        "SYSDATE))\n"
        "               FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
        "                 JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = "
        "AR.SEQUENCIAL_TITULO_RECEBER\n"
        "               WHERE AR.SEQUENCIAL_TITULO_PAGAR = :CHAVE), 0) RESARCIDO FROM DUAL) R\n"
        "WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'");
}

// Reads the payment table from the advance's side: the titles this advance settled.
// SqlTitulosAdiantamento reads the same table from the other side. The outer join keeps a title
// whose supplier is not found.
QString SqlTipoBaixa() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ P.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA, P.VALOR_PAGO\n"
        "FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
        "ORDER BY P.SEQUENCIAL_TITULO_PAGAR");
}

// Reads the payment table from the paid title's side: the advances that went into it. The total is
// a subquery, so it repeats on the rows: advances of 100 and 250 both show 350, and the page can
// take it from whichever row is current.
QString SqlTitulosAdiantamento() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ tp.sequencial_titulo_pagar, tp.numero_titulo, tp.valor, tp.data_baixa,\n"
        "  tp.codigo_fornecedor, f.razao_social, pta.valor_pago,\n"
        "  (SELECT SUM(p2.valor_pago) FROM korva_fin.pagamento_tit_com_adiantamento p2\n"
        "    WHERE p2.sequencial_titulo_pagar = :sequencial_titulo_pagar) total_pago\n"
        "FROM korva_fin.pagamento_tit_com_adiantamento pta\n"
        "  JOIN korva_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = pta.sequencial_titulo_adiantamento\n"
        "  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = tp.codigo_fornecedor\n"
        "WHERE pta.sequencial_titulo_pagar = :sequencial_titulo_pagar\n"
        "ORDER BY tp.sequencial_titulo_pagar");
}

// The branches of the union must give the same columns in the same order, which is why the shared
// ones come from `colunas` and `categoria`. ORDER BY 1 sorts by the note's key, the first of them.
// UNION ALL removes no duplicates: a note with two due-date rows on this title appears twice, each
// time with its own paid value. The NOT EXISTS tests stop the first branch from repeating what the
// others list.
QString SqlNotaEntrada() {
    // The text ends in a comma because the branches go on with their own columns. The CASE leaves
    // the category null when the note has none; plain concatenation would give " - " in Oracle.
    const char* colunas =
        "N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO, "
        "CASE WHEN N.NUMERO_CATEGORIA IS NOT NULL THEN N.NUMERO_CATEGORIA || ' - ' || CN.DESCRICAO END "
        "DESC_CATEGORIA, N.VALOR_TOTAL, ";
    // An outer join, so that notes without a category stay in the list.
    const char* categoria =
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.NUMERO_CATEGORIA = N.NUMERO_CATEGORIA\n";
    // The title's own note (unless the note has due-date rows or the title
    // pays a settlement), the notes linked by due-date rows, and the notes of
    // the settlement the title pays.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ %1 T.VALOR_PAGO VALOR_PAGO, DECODE(T.ORIGEM, 'A', T.VALOR, 0) ADIANTAMENTO,\n"
               "  TO_CHAR(N.ID_ORDEM_COMPRA_GADO) ORDEM_COMPRA\n"
               "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
               "T.SEQUENCIAL_NOTA_ENTRADA\n%2"
               "WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = "
               "N.SEQUENCIAL_NOTA_ENTRADA)\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP WHERE FP.SEQUENCIAL_TITULO_PAGAR = "
               "T.SEQUENCIAL_TITULO_PAGAR)\n"
               "UNION ALL\n"
               "SELECT %1 V.VALOR_PAGO VALOR_PAGO, DECODE(T.ORIGEM, 'A', T.VALOR, 0) ADIANTAMENTO,\n"
               "  TO_CHAR(N.ID_ORDEM_COMPRA_GADO) ORDEM_COMPRA\n"
               "FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
               "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n%2"
               "WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "UNION ALL\n"
               "SELECT %1 FP.VALOR VALOR_PAGO, DECODE(T.ORIGEM, 'A', T.VALOR, 0) ADIANTAMENTO,\n"
               "  SUBSTR(A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY'), 1, 250) "
               "ORDEM_COMPRA\n"
               "FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP\n"
               "  JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO\n"
               "  JOIN KORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO\n"
               "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = FP.SEQUENCIAL_TITULO_PAGAR\n%2"
               "WHERE FP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "ORDER BY 1")
        .arg(QString::fromLatin1(colunas), QString::fromLatin1(categoria));
}

namespace {

// Columns the dataset does not have are skipped, so a changed SELECT costs only the format and
// raises nothing here.
void formatos(Dataset& d, std::initializer_list<const char*> campos, const QString& formato) {
    for (const char* c : campos)
        if (auto* f = d.FindField(c)) f->SetDisplayFormat(formato);
}

}  // namespace

// Opens no query: the parameters have no key until AoMostrar. The widgets belong to `pagina`
// through their Qt parents, so the pointers kept here are not deleted by this code. It installs a
// layout on the page, so it is meant to run once for a page.
void PaginaCompensacao::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    for (Dataset* d : {&Q_Total, &Q_TipoBaixa, &Q_NotaEntrada}) d->SetDatabaseName("Data_Base");
    Q_NotaEntrada.SQL().setText(SqlNotaEntrada().toStdString());
    // The note-attachments button works while the grid has a note.
    Q_NotaEntrada.AfterOpen = [this](Dataset& d) {
        // This handler is installed before the button below is created, hence the test on the
        // pointer.
        formatos(d, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, QStringLiteral(",0.00"));
        if (B_AnexosNotaEntrada) B_AnexosNotaEntrada->setEnabled(!d.IsEmpty());
    };
    Q_Total.SQL().setText(SqlTotalAdiantamento().toStdString());
    Q_TipoBaixa.SQL().setText(SqlTipoBaixa().toStdString());
    // Names the four columns the labels show; DisplayText in AoMostrar depends on this format.
    Q_Total.AfterOpen = [](Dataset& d) {
        formatos(d, {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"}, QStringLiteral("##,###,##0.00"));
    };
    Q_TipoBaixa.AfterOpen = [](Dataset& d) { formatos(d, {"VALOR_PAGO"}, QStringLiteral(",0.00")); };
    auto* l = new QVBoxLayout(pagina);
    auto* notas = new QGroupBox(QStringLiteral("Notas de Entrada"), pagina);
    notas->setObjectName(QStringLiteral("gbNotaEntrada"));
    auto* nl = new QVBoxLayout(notas);
    B_AnexosNotaEntrada = new QToolButton(notas);
    B_AnexosNotaEntrada->setObjectName(QStringLiteral("B_AnexosNotaEntrada"));
    B_AnexosNotaEntrada->setText(QStringLiteral(" &Anexos"));
    SpeedButton6 = new QToolButton(notas);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setText(QStringLiteral("&Vencimentos"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(B_AnexosNotaEntrada);
    botoes->addWidget(SpeedButton6);
    botoes->addStretch(1);
    nl->addLayout(botoes);
    // `notas` is the context object, so the connection ends with the group box. The lambda uses
    // `this`, so the page object must live as long as the box does.
    QObject::connect(B_AnexosNotaEntrada, &QToolButton::clicked, notas,
                     korva::frame::Protegido([this] { B_AnexosNotaEntradaClick(); }));
    QObject::connect(SpeedButton6, &QToolButton::clicked, notas,
                     korva::frame::Protegido([this] { SpeedButton6Click(); }));
    // The action appears in no menu here; adding it to the group box is what makes its shortcut
    // work. The window context lets Alt+V work wherever the focus is in that window.
    Vencimentos1 = new QAction(QStringLiteral("&Vencimentos"), notas);
    Vencimentos1->setObjectName(QStringLiteral("Vencimentos1"));
    Vencimentos1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    Vencimentos1->setShortcutContext(Qt::WindowShortcut);
    notas->addAction(Vencimentos1);
    // Goes through the button instead of calling the handler, so key and click share one path and
    // a disabled button also stops the key.
    QObject::connect(Vencimentos1, &QAction::triggered, notas, [this] {
        if (SpeedButton6->isEnabled()) SpeedButton6->click();
    });
    // The first name of each pair must match a column or alias of SqlNotaEntrada.
    nl->addWidget(CriaGrade(notas, QStringLiteral("grdNotaEntrada"), Q_NotaEntrada,
                            {{"NOTA_ENTRADA", "Nota Entrada"},
                             {"ESPECIE", "Espécie"},
                             {"SERIE", "Série"},
                             {"DATA_ENTRADA", "Data Entrada"},
                             {"DATA_EMISSAO", "Data Emissão"},
                             {"DESC_CATEGORIA", "Categoria"},
                             {"VALOR_TOTAL", "Valor Total"},
                             {"VALOR_PAGO", "Valor Pago"},
                             {"ADIANTAMENTO", "Valor Adiantamento"},
                             {"ORDEM_COMPRA", "Ordem Compra"}}));
    gbNotaEntrada = notas;
    l->addWidget(notas, 1);
    auto* total = new QGroupBox(pagina);
    total->setObjectName(QStringLiteral("p_Total"));
    auto* f = new QFormLayout(total);
    // The object name is "lb" plus the field name, and AoMostrar finds the labels by it; a field
    // added or renamed here must be changed there as well.
    for (const auto& [campo, rotulo] :
         {std::pair{"VALOR_ADIANTAMENTO", "Valor Título"}, std::pair{"T_COMPENSADO", "Compensado"},
          std::pair{"T_RESARCIDO", "Ressarcido"}, std::pair{"SALDO", "Saldo"}}) {
        auto* v = new QLabel(total);
        v->setObjectName(QStringLiteral("lb") + QString::fromLatin1(campo));
        f->addRow(QString::fromUtf8(rotulo), v);
    }
    p_Total = total;
    l->addWidget(total);
    auto* grupo = new QGroupBox(QStringLiteral("Tipo Baixa"), pagina);
    grupo->setObjectName(QStringLiteral("gbTipoBaixa"));
    auto* gl = new QVBoxLayout(grupo);
    // These names must match the columns of SqlTipoBaixa.
    gl->addWidget(CriaGrade(grupo, QStringLiteral("grdTipoBaixa"), Q_TipoBaixa,
                            {{"SEQUENCIAL_TITULO_PAGAR", "Chave"},
                             {"NUMERO_TITULO", "Número"},
                             {"RAZAO_SOCIAL", "Fornecedor"},
                             {"DATA_BAIXA", "Data Baixa"},
                             {"VALOR_PAGO", "Valor Pago"}}));
    gbTipoBaixa = grupo;
    l->addWidget(grupo, 1);
}

// The key is read again on each call, so the page follows the title the editor stands on. The
// queries run for titles of any origin; the origin only decides what is shown.
void PaginaCompensacao::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    Dataset& t = editor.Titulo();
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // Both queries take the same parameter name, so one loop serves them. They are closed first so
    // that opening runs them again with the new key.
    for (Dataset* d : {&Q_Total, &Q_TipoBaixa}) {
        d->Close();
        d->ParamByName("CHAVE").SetValue(chave);
        d->Open();
    }
    Q_NotaEntrada.Close();
    Q_NotaEntrada.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(chave);
    Q_NotaEntrada.Open();
    const bool adiantamento = t.FieldByName("ORIGEM").AsString() == "A";
    // An advance shows its notes above the compensation; any other title
    // gives the whole page to its notes.
    gbNotaEntrada->setMaximumHeight(adiantamento ? 132 : QWIDGETSIZE_MAX);
    p_Total->setVisible(adiantamento);
    gbTipoBaixa->setVisible(adiantamento);
    // An advance in situation 'R' has no row in Q_Total, so its labels are emptied instead of
    // keeping the figures of the title shown before.
    for (const char* c : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
        if (auto* v = p_Total->findChild<QLabel*>(QStringLiteral("lb") + QString::fromLatin1(c)))
            v->setText(Q_Total.IsEmpty() ? QString() : Q_Total.FieldByName(c).DisplayText());
}

// AfterOpen switches only the attachments button, so this test is what stops a click or Alt+V on
// an empty grid.
void PaginaCompensacao::SpeedButton6Click() {
    if (!Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty()) return;
    MostraVencimentosNota(Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
}

// The same test as for the due dates: the note's key is read from the current row, so there must
// be one.
void PaginaCompensacao::B_AnexosNotaEntradaClick() {
    if (!Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty()) return;
    MostraAnexosNota(Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
}

// Follows the same two steps as PaginaCompensacao: everything is prepared here and the query is
// opened in AoMostrar.
void PaginaTitulosAdiantamento::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    Q_TitulosAdiantamento.SetDatabaseName("Data_Base");
    Q_TitulosAdiantamento.SQL().setText(SqlTitulosAdiantamento().toStdString());
    Q_TitulosAdiantamento.AfterOpen = [](Dataset& d) {
        // TOTAL_PAGO is formatted although the grid has no such column, because the label below
        // the grid shows it. The part after the semicolon is the format for negative amounts.
        formatos(d, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, QStringLiteral(",0.00;-,0.00"));
    };
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(CriaGrade(pagina, QStringLiteral("grdTitulosAdiantamento"), Q_TitulosAdiantamento,
                           {{"SEQUENCIAL_TITULO_PAGAR", "Chave"},
                            {"NUMERO_TITULO", "Número"},
                            {"VALOR", "Valor"},
                            {"DATA_BAIXA", "Data Baixa"},
                            {"CODIGO_FORNECEDOR", "Fornecedor"},
                            {"RAZAO_SOCIAL", "Razão Social"},
                            {"VALOR_PAGO", "Valor Pago"}}),
                 1);
    // Filled only in AoMostrar, once the query has run.
    lbTotalPago = new QLabel(pagina);
    lbTotalPago->setObjectName(QStringLiteral("lbTotalPago"));
    l->addWidget(lbTotalPago);
}

// Reopens the query for the current title and then decides whether the tab shows at all. The tab
// is hidden rather than removed, so it keeps its place and can come back for the next title. An
// editor without that page is left alone.
void PaginaTitulosAdiantamento::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    auto& q = Q_TitulosAdiantamento;
    q.Close();
    q.ParamByName("sequencial_titulo_pagar").SetValue(editor.Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    q.Open();
    // Any row would do, since they all carry the same total. Without rows there is no field value
    // to show, so the zero is written out in the same style.
    lbTotalPago->setText(QStringLiteral("Total Pago: ") +
                         (q.IsEmpty() ? QStringLiteral("0,00") : q.FieldByName("TOTAL_PAGO").DisplayText()));
    // The page is there only for a title some advance paid.
    if (auto* folha = editor.Pagina(QStringLiteral("tabTitulosAdiantamento")))
        editor.PageControl1->setTabVisible(editor.PageControl1->indexOf(folha), !q.IsEmpty());
}

}  // namespace korva::payables
