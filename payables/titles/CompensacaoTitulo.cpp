#include "titles/CompensacaoTitulo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "titles/AnexosNota.h"
#include "titles/GradeTitulo.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::widgets;

QString SqlTotalAdiantamento() {
    // Compensated: what the titles settled with the advance took of it. The
    // notes' paid values and reimbursements are not kept here (0).
    return QStringLiteral(
        "SELECT /*PRG #4044*/ T.VALOR VALOR_ADIANTAMENTO, C.COMPENSADO T_COMPENSADO, 0 T_RESARCIDO,\n"
        "  T.VALOR - C.COMPENSADO SALDO\n"
        "FROM KORVA_FIN.TITULO_PAGAR T,\n"
        "  (SELECT NVL((SELECT SUM(P.VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "               WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE), 0) COMPENSADO FROM DUAL) C\n"
        "WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'");
}

QString SqlTipoBaixa() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ P.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA, P.VALOR_PAGO\n"
        "FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
        "ORDER BY P.SEQUENCIAL_TITULO_PAGAR");
}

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

QString SqlNotaEntrada() {
    const char* colunas =
        "N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA NOTA_ENTRADA, CAST(NULL AS VARCHAR2(5)) ESPECIE, "
        "CAST(NULL AS VARCHAR2(5)) SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO, CAST(NULL AS VARCHAR2(60)) DESC_CATEGORIA, "
        "N.VALOR_TOTAL, ";
    return QStringLiteral(
               "SELECT /*PRG #4044*/ %1 T.VALOR_PAGO VALOR_PAGO, DECODE(T.ORIGEM, 'A', T.VALOR, 0) ADIANTAMENTO,\n"
               "  TO_CHAR(N.ID_ORDEM_COMPRA_GADO) ORDEM_COMPRA\n"
               "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
               "T.SEQUENCIAL_NOTA_ENTRADA\n"
               "WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = "
               "N.SEQUENCIAL_NOTA_ENTRADA)\n"
               "UNION ALL\n"
               "SELECT %1 CAST(NULL AS NUMBER) VALOR_PAGO, DECODE(T.ORIGEM, 'A', T.VALOR, 0) ADIANTAMENTO,\n"
               "  TO_CHAR(N.ID_ORDEM_COMPRA_GADO) ORDEM_COMPRA\n"
               "FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
               "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
               "WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "ORDER BY 1")
        .arg(QString::fromLatin1(colunas));
}

namespace {

void formatos(Dataset& d, std::initializer_list<const char*> campos, const QString& formato) {
    for (const char* c : campos)
        if (auto* f = d.FindField(c)) f->SetDisplayFormat(formato);
}

}  // namespace

void PaginaCompensacao::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    for (Dataset* d : {&Q_Total, &Q_TipoBaixa, &Q_NotaEntrada}) d->SetDatabaseName("Data_Base");
    Q_NotaEntrada.SQL().setText(SqlNotaEntrada().toStdString());
    // The note-attachments button works while the grid has a note.
    Q_NotaEntrada.AfterOpen = [this](Dataset& d) {
        formatos(d, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, QStringLiteral(",0.00"));
        if (B_AnexosNotaEntrada) B_AnexosNotaEntrada->setEnabled(!d.IsEmpty());
    };
    Q_Total.SQL().setText(SqlTotalAdiantamento().toStdString());
    Q_TipoBaixa.SQL().setText(SqlTipoBaixa().toStdString());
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
    nl->addWidget(B_AnexosNotaEntrada);
    QObject::connect(B_AnexosNotaEntrada, &QToolButton::clicked, notas,
                     korva::frame::Protegido([this] { B_AnexosNotaEntradaClick(); }));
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
    gl->addWidget(CriaGrade(grupo, QStringLiteral("grdTipoBaixa"), Q_TipoBaixa,
                            {{"SEQUENCIAL_TITULO_PAGAR", "Chave"},
                             {"NUMERO_TITULO", "Número"},
                             {"RAZAO_SOCIAL", "Fornecedor"},
                             {"DATA_BAIXA", "Data Baixa"},
                             {"VALOR_PAGO", "Valor Pago"}}));
    gbTipoBaixa = grupo;
    l->addWidget(grupo, 1);
}

void PaginaCompensacao::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    Dataset& t = editor.Titulo();
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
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
    for (const char* c : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
        if (auto* v = p_Total->findChild<QLabel*>(QStringLiteral("lb") + QString::fromLatin1(c)))
            v->setText(Q_Total.IsEmpty() ? QString() : Q_Total.FieldByName(c).DisplayText());
}

void PaginaCompensacao::B_AnexosNotaEntradaClick() {
    if (!Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty()) return;
    MostraAnexosNota(Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
}

void PaginaTitulosAdiantamento::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    Q_TitulosAdiantamento.SetDatabaseName("Data_Base");
    Q_TitulosAdiantamento.SQL().setText(SqlTitulosAdiantamento().toStdString());
    Q_TitulosAdiantamento.AfterOpen = [](Dataset& d) {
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
    lbTotalPago = new QLabel(pagina);
    lbTotalPago->setObjectName(QStringLiteral("lbTotalPago"));
    l->addWidget(lbTotalPago);
}

void PaginaTitulosAdiantamento::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    auto& q = Q_TitulosAdiantamento;
    q.Close();
    q.ParamByName("sequencial_titulo_pagar").SetValue(editor.Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    q.Open();
    lbTotalPago->setText(QStringLiteral("Total Pago: ") +
                         (q.IsEmpty() ? QStringLiteral("0,00") : q.FieldByName("TOTAL_PAGO").DisplayText()));
}

}  // namespace korva::payables
