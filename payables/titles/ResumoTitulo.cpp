/*
 * Builds the payment-history page of a payable title: the SQL behind its grid and totals, the
 * on-screen page and the printed report. Monta creates the widgets and prepares Q_Resumo once,
 * then AoMostrar opens that query for the editor's current title and fills the labels. Printing
 * reads what those two left behind: Cabecalho takes its figures from Q_Resumo, the title row and
 * Q_Baixa, and its captions from the labels. So Monta comes first, AoMostrar next and printing
 * last. Q_Baixa belongs to the editor and is neither opened nor closed here.
 */
#include "titles/ResumoTitulo.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/U_Preview.h"
#include "format/DisplayFormat.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/DatasetRowSource.h"
#include "shared/RotinasBanco.h"
#include "titles/CalculosTitulo.h"
#include "titles/GradeTitulo.h"
#include "titles/RelatorioTitulo.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;
namespace rep = korva::report;

namespace {

// A scalar subquery pasted into larger statements, so the configuration table must hold no more
// than one row. With no row it yields NULL, and a comparison against it is then neither true nor
// false, which sends a CASE to its ELSE.
const char* kMoedaNacional = "(SELECT MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA)";

QString texto(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }

// Null counts as zero here, so an empty amount prints as 0.00 instead of a blank; texto does the
// opposite and gives an empty string.
QString dinheiro(const Value& v) {
    return korva::format::formatFloat(QStringLiteral("#,0.00;-#,0.00"), v.isNull() ? 0.0 : v.toDouble());
}

}  // namespace

namespace {

// The currency an invoice payment counts in: the title's when it is foreign
// currency 1, else the national one.
const char* kMoedaFatura =
    "CASE WHEN T.CODIGO_INDICE = (SELECT MOEDA_ESTRANGEIRA1 FROM KORVA.CONFIG_KORVA) THEN T.CODIGO_INDICE "
    "ELSE (SELECT MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA) END";

// The history's rows: reversal counter-entries (ESTORNO 1) in red.
class ModeloHistorico : public ModeloGradeTitulo {
public:
    using ModeloGradeTitulo::ModeloGradeTitulo;
    // Only the text colour is decided here; the other roles go to the base model. Because the
    // colour comes from the row's ESTORNO and not from the cell asked for, a reversal is red
    // across all its columns.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int coluna = colunaEstorno();
            if (coluna >= 0) {
                // The qualified base call reads the raw value without coming back through this
                // override. EditRole asks for the value itself and not for its formatted text.
                const QVariant v = ModeloGradeTitulo::data(this->index(index.row(), coluna), Qt::EditRole);
                return QColor(v.toInt() == 1 ? Qt::red : Qt::black);
            }
        }
        return ModeloGradeTitulo::data(index, role);
    }

private:
    // Looks the column up by field name on each call, so the colouring does not depend on column
    // order. It returns -1 when the dataset has no such field, and data then leaves the colour to
    // the base model.
    int colunaEstorno() const {
        for (int c = 0; c < columnCount(); ++c)
            if (headerData(c, Qt::Horizontal, korva::db::DatasetModel::FieldNameRole).toString().toUpper() ==
                QLatin1String("ESTORNO"))
                return c;
        return -1;
    }
};

}  // namespace

// Joins three sources into one list for :sequencial: direct payments, approved invoice payments
// and invoice payments waiting in the workflow. UNION ALL matches columns by position, so a column
// added or moved in one branch must be added or moved in the other two as well. The branches are
// assembled with the multi-argument arg(), which fills the markers in one pass and does not look
// for markers inside the inserted text.
QString SqlBaixa() {
    // Net value of a payment: gross plus both increases minus both discounts, negated for any
    // non-zero ESTORNO. Gross 100, increases 5 and discounts 3 give 102, and the reversal of that
    // payment gives -102, so the pair sums to 0. The %1 is the table alias, which lets the same
    // formula serve the detail column and the subquery over P2.
    const QString liquido =
        "DECODE(NVL(%1.ESTORNO, 0), 0, 1, -1) * (NVL(%1.VALOR_BRUTO, 0) + NVL(%1.ACRESCIMO1, 0) + "
        "NVL(%1.ACRESCIMO2, 0) - NVL(%1.DESCONTO1, 0) - NVL(%1.DESCONTO2, 0))";
    // Columns every branch shares: the open and the settled value of the title.
    const QString comuns =
        QStringLiteral(
            "  CASE WHEN T.CODIGO_INDICE <> %1 THEN\n"
            "    (T.VALOR - ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, "
            "T.CODIGO_INDICE), 2)) * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)\n"
            "  ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END valor_aberto,\n"
            "  (SELECT NVL(SUM(%2), 0) FROM KORVA_FIN.PAGAMENTO_TITULO P2\n"
            "    WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND NVL(P2.SITUACAO, 'A') <> 'P') +\n"
            "  (SELECT NVL(SUM(F2.VALOR_LIQUIDO), 0) FROM KORVA_FIN.PAGAMENTO_FATURA F2\n"
            "    WHERE F2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) valor_liquidado,\n")
            .arg(QString::fromLatin1(kMoedaNacional), liquido.arg(QStringLiteral("P2")));
    // An invoice payment, approved (PAGAMENTO_FATURA) or waiting in the
    // workflow (PAGAMENTO_FATURA_WF with situation 'P').
    const QString fatura = QStringLiteral(
        "SELECT 0 Estorno, '%1' Situacao, F.DATA Data, F.CODIGO_TIPO_BAIXA Codigo_Tipo_Baixa,\n"
        "  F.USUARIO usuario, F.DATA_CRIACAO data_criacao, 0 Codigo_Banco, NULL Codigo_Agencia,\n"
        "  '0' Numero_Conta, %2 Documento, 0 Acrescimos, 0 Descontos,\n"
        "  F.VALOR_LIQUIDO Valor_Liquido, F.VALOR_LIQUIDO Valor_Bruto, T.DESCONTO_DIARIO "
        "Desconto_Diario,\n"
        "  NULL Conciliado,\n%3"
        "  I.CIFRA cifra, 0 valor_cotacao, NULL observacao, NULL ID_PAGAMENTO_TITULO\n"
        "FROM %4 F\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
        "F.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
        "T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = %5\n"
        "%6"
        "WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial%7\n");
    // Reads like "(5) 1020" for species code 5 and title number 1020. The species table is
    // left-joined, so a title without a species still keeps its row, with empty parentheses.
    const QString documento = QStringLiteral("'(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO");
    // Approved payments also look for a return note set off against them; when there is one, its
    // number replaces the title's document text. Both joins are outer joins, so an ordinary
    // invoice payment stays in the list.
    const QString aprovadas =
        fatura.arg(QStringLiteral("Aprovado"),
                   QStringLiteral("CASE WHEN ND.NUMERO_NOTA IS NOT NULL THEN '(DEV-NF: ' || ND.NUMERO_NOTA || ')' "
                                  "ELSE %1 END")
                       .arg(documento),
                   comuns, QStringLiteral("KORVA_FIN.PAGAMENTO_FATURA"), QString::fromLatin1(kMoedaFatura),
                   QStringLiteral("  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA ON NA.ID_PAGAMENTO_FATURA = "
                                  "F.ID_PAGAMENTO_FATURA\n"
                                  "  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = "
                                  "NA.ID_NOTA_DEVOLUCAO\n"),
                   QString());
    // Same columns as the approved branch, read from the workflow table and limited to situation
    // 'P'. These rows are visible in the history but stay out of valor_liquidado, whose invoice
    // sum reads PAGAMENTO_FATURA alone.
    const QString aguardando = fatura.arg(
        QStringLiteral("Aguardando Aprovação"), documento, comuns, QStringLiteral("KORVA_GER.PAGAMENTO_FATURA_WF"),
        QString::fromLatin1(kMoedaFatura), QString(), QStringLiteral(" AND F.SITUACAO = 'P'"));
    return QStringLiteral(
               "SELECT /*PRG #4044*/ NVL(pagamento_titulo.ESTORNO, 0) Estorno,\n"
               "  DECODE(pagamento_titulo.SITUACAO, 'P', 'Aguardando Aprovação', 'Aprovado') Situacao,\n"
               "  pagamento_titulo.DATA_PAGAMENTO Data, pagamento_titulo.CODIGO_TIPO_BAIXA Codigo_Tipo_Baixa,\n"
               "  pagamento_titulo.USUARIO usuario, pagamento_titulo.DATA_CRIACAO data_criacao,\n"
               "  NVL(pagamento_titulo.CODIGO_BANCO, 0) Codigo_Banco, pagamento_titulo.CODIGO_AGENCIA "
               "Codigo_Agencia,\n"
               "  NVL(pagamento_titulo.NUMERO_CONTA, '0') Numero_Conta,\n"
               "  '(' || NVL(pagamento_titulo.ESPECIE, '0') || ') ' || NVL(pagamento_titulo.DOCUMENTO, '0') "
               "Documento,\n"
               "  NVL(pagamento_titulo.ACRESCIMO1, 0) + NVL(pagamento_titulo.ACRESCIMO2, 0) Acrescimos,\n"
               "  NVL(pagamento_titulo.DESCONTO1, 0) + NVL(pagamento_titulo.DESCONTO2, 0) Descontos,\n"
               "  %1 Valor_Liquido, pagamento_titulo.VALOR_BRUTO Valor_Bruto, T.DESCONTO_DIARIO Desconto_Diario,\n"
               "  DECODE(pagamento_titulo.CONCILIADO, 'C', '*', NULL) Conciliado,\n%2"
               "  I.CIFRA cifra, NVL(pagamento_titulo.VALOR_COTACAO, 0) valor_cotacao, pagamento_titulo.OBSERVACAO "
               "observacao,\n"
               "  pagamento_titulo.ID_PAGAMENTO_TITULO\n"
               "FROM KORVA_FIN.PAGAMENTO_TITULO pagamento_titulo\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
               "pagamento_titulo.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = NVL(pagamento_titulo.MOEDA_PAGAMENTO, "
               "T.CODIGO_INDICE)\n"
               "WHERE pagamento_titulo.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
               "/*FILTRO*/\n"
               "UNION ALL\n%3"
               "UNION ALL\n%4"
               "ORDER BY 3, 6, 22")
        .arg(liquido.arg(QStringLiteral("pagamento_titulo")), comuns, aprovadas, aguardando);
}

// Splits the settled value of one title into three currency totals: national and two foreign ones
// passed as parameters. The result is a single row even when nothing was paid, with NVL turning
// the empty sums into 0. A foreign parameter left null matches no payment, so its total is also 0.
// Payments in situation 'P' are excluded, as in the valor_liquidado column of SqlBaixa.
QString SqlResumo() {
    const QString liquido =
        "DECODE(NVL(P.ESTORNO, 0), 0, 1, -1) * (NVL(P.VALOR_BRUTO, 0) + NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0) "
        "- NVL(P.DESCONTO1, 0) - NVL(P.DESCONTO2, 0))";
    // Payments count in their own currency, invoice payments in the title's.
    return QStringLiteral(
               "SELECT /*PRG #4044*/\n"
               "  NVL(SUM(CASE WHEN L.MOEDA = %3 THEN L.LIQUIDO ELSE 0 END), 0) valor_liquidado_n,\n"
               "  NVL(SUM(CASE WHEN L.MOEDA = :moeda_internacional1 THEN L.LIQUIDO ELSE 0 END), 0) "
               "valor_liquidado1_e,\n"
               "  NVL(SUM(CASE WHEN L.MOEDA = :moeda_internacional2 THEN L.LIQUIDO ELSE 0 END), 0) "
               "valor_liquidado2_e\n"
               "FROM KORVA_FIN.TITULO_PAGAR T2\n"
               "  LEFT JOIN (SELECT P.SEQUENCIAL_TITULO_PAGAR, NVL(P.MOEDA_PAGAMENTO, T.CODIGO_INDICE) MOEDA, %1 "
               "LIQUIDO\n"
               "    FROM KORVA_FIN.PAGAMENTO_TITULO P JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
               "P.SEQUENCIAL_TITULO_PAGAR\n"
               "    WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND NVL(P.SITUACAO, 'A') <> 'P'\n"
               "    UNION ALL\n"
               "    SELECT F.SEQUENCIAL_TITULO_PAGAR, %2, F.VALOR_LIQUIDO\n"
               "    FROM KORVA_FIN.PAGAMENTO_FATURA F JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
               "F.SEQUENCIAL_TITULO_PAGAR\n"
               "    WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial) L ON L.SEQUENCIAL_TITULO_PAGAR = "
               "T2.SEQUENCIAL_TITULO_PAGAR\n"
               "WHERE T2.SEQUENCIAL_TITULO_PAGAR = :sequencial")
        .arg(liquido, QString::fromLatin1(kMoedaFatura), QString::fromLatin1(kMoedaNacional));
}

// Decides which two foreign currencies the totals show for the title in chave. The configured ones
// come first; an unconfigured slot is filled from the currencies the title was actually paid in. A
// slot with neither stays null, which AoMostrar takes as the sign to hide the second column.
MoedasEstrangeiras LeMoedasEstrangeiras(const Value& chave) {
    MoedasEstrangeiras m;
    auto& c = ConexaoDataBase();
    auto cfg = c.query(
        "SELECT C.MOEDA_ESTRANGEIRA1, C.MOEDA_ESTRANGEIRA2, N.CIFRA FROM KORVA.CONFIG_KORVA C "
        "LEFT JOIN KORVA_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL");
    // Both stay null when the configuration has no row, so the choice below falls back entirely on
    // the payments.
    Value conf1, conf2;
    if (cfg.next()) {
        conf1 = cfg.value(0);
        conf2 = cfg.value(1);
        m.cifraNacional = texto(cfg.value(2));
    }
    std::vector<Value> pagas;
    auto p = c.query(
        "SELECT NVL(P.MOEDA_PAGAMENTO, T.CODIGO_INDICE) FROM KORVA_FIN.PAGAMENTO_TITULO P "
        "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
        "WHERE P.SEQUENCIAL_TITULO_PAGAR = :K AND NVL(P.MOEDA_PAGAMENTO, T.CODIGO_INDICE) <> "
        "NVL((SELECT MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA), -1) ORDER BY P.DATA_PAGAMENTO, P.ID_PAGAMENTO_TITULO",
        {{"K", chave}});
    // Keeps the first appearance of each currency, so the list follows payment order: payments in
    // 3, 5, 3 give 3, 5. The position in this list matters to the fallback below.
    while (p.next())
        if (std::none_of(pagas.begin(), pagas.end(), [&](const Value& v) { return v.toInt() == p.value(0).toInt(); }))
            pagas.push_back(p.value(0));
    // A configured code of 0 counts as not configured. The fallback goes by position: with
    // currency 3 configured, the second slot empty and payments in 3 and then 5, slot 2 takes the
    // entry at index 1, which is 5. If only 3 was paid, there is no such entry and the slot stays
    // null.
    auto escolhe = [&](const Value& conf, std::size_t i) {
        if (!conf.isNull() && conf.toInt() != 0) return conf;
        return i < pagas.size() ? pagas[i] : Value();
    };
    m.moeda1 = escolhe(conf1, 0);
    m.moeda2 = escolhe(conf2, 1);
    // A null currency skips the query and gets an empty symbol.
    auto cifra = [&](const Value& v) {
        return v.isNull()
                   ? QString()
                   : texto(c.queryValue("SELECT CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :I", {{"I", v}}));
    };
    m.cifra1 = cifra(m.moeda1);
    m.cifra2 = cifra(m.moeda2);
    return m;
}

// Lays the report out in millimetres from values already formatted in c; it reads no dataset
// itself. The detail band is bound by field name, so the caller must set a row source that has the
// fields of SqlBaixa.
void MontaRelatorioHistorico(rep::Report& r, const CabecalhoHistorico& c) {
    CabecalhoRelatorio(r, QStringLiteral("Histórico Pagamento"), 36, c.logotipo);
    const double largura = r.page.printableWidth();
    auto& cab = r.pageHeader;
    struct Par {
        const char* rotulo;
        QString valor;
        double x, y, w;
    };
    const Par pares[] = {{"Empresa:", c.empresa, 0, 12, 120},
                         {"Fornecedor:", c.fornecedor, 0, 17, 120},
                         {"Vencimento:", c.vencimento, 150, 12, 40},
                         {"N° Título:", c.numero, 150, 17, 40},
                         {"Valor:", c.valor, 210, 12, 40}};
    for (const auto& p : pares) {
        cab.addLabel(QString::fromUtf8(p.rotulo), QRectF(p.x, p.y, 22, 5)).bold().size(9);
        cab.addLabel(p.valor, QRectF(p.x + 22, p.y, p.w, 5)).size(9);
    }
    struct Coluna {
        const char* titulo;
        const char* campo;
        double w;
        bool numero;
    };
    // The widths add up to 257 mm of the 297 mm long side of A4 landscape, leaving 40 mm for the
    // margins. A new or wider column has to take its room from another one.
    const Coluna colunas[] = {{"Conc.", "CONCILIADO", 12, false},       {"Data", "DATA", 20, false},
                              {"Tipo", "CODIGO_TIPO_BAIXA", 10, false}, {"Moeda", "CIFRA", 12, false},
                              {"Bruto", "VALOR_BRUTO", 24, true},       {"Acréscimos", "ACRESCIMOS", 22, true},
                              {"Descontos", "DESCONTOS", 22, true},     {"Líquido", "VALOR_LIQUIDO", 24, true},
                              {"Banco", "CODIGO_BANCO", 12, false},     {"Agência", "CODIGO_AGENCIA", 16, false},
                              {"Conta", "NUMERO_CONTA", 22, false},     {"Documento", "DOCUMENTO", 40, false},
                              {"Usuário", "USUARIO", 21, false}};
    double x = 0;
    r.detail.height = 5;
    for (const auto& col : colunas) {
        const Qt::Alignment a = (col.numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Texts keep a small gap after a number column.
        const double x0 = col.numero ? x : x + 2;
        // Caption and field share the same left edge, width and alignment, so they stay lined up
        // when a width changes. The 3 mm taken off keep neighbours apart: Líquido starts at 122
        // and ends at 143, and the text of Banco starts at 148.
        cab.addLabel(QString::fromUtf8(col.titulo), QRectF(x0, 29, col.w - 3, 5)).bold().size(8).aligned(a);
        r.detail
            .addField(QString::fromLatin1(col.campo), QRectF(x0, 0, col.w - 3, 5),
                      col.numero ? QStringLiteral("#,0.00;-#,0.00") : QString())
            .size(8)
            .aligned(a);
        x += col.w;
    }
    cab.addLine(QPointF(0, 35), QPointF(largura, 35));

    auto& s = r.summary;
    s.height = 36;
    s.addLine(QPointF(0, 1), QPointF(largura, 1));
    // Lines 4.23 mm apart from 9.26 mm down; a hidden line lets the next ones up.
    struct Linha {
        QString rotulo, valor;
        bool mostra;
        const char* nome;
    };
    const Linha linhas[] = {
        {QStringLiteral("Original"), c.original, true, "lbOriginal"},
        {QStringLiteral("Atualizado"), c.atualizado, true, "lbAtualizado"},
        {c.legendaNacional, c.liquidadoNacional, c.mostraNacional, "lbLiquidadoNacional"},
        {c.legendaEstrangeira, c.liquidadoEstrangeiro, c.mostraEstrangeiro, "lbLiquidadoEstrangeiro"},
        {QStringLiteral("Em Aberto"), c.emAberto, true, "lbEmAberto"}};
    // Starts two steps back because each shown line moves down before it is drawn: 0.80 becomes
    // 5.03 for the first line and 9.26 for the second. With all five shown the last one starts at
    // 21.95, within the 36 mm band.
    double y = 9.26 - 4.23 * 2;
    for (const auto& l : linhas) {
        // Skipping before y moves is what closes the gap: with one currency line hidden, "Em
        // Aberto" is drawn at 17.72 instead of 21.95.
        if (!l.mostra) continue;
        y += 4.23;
        s.addLabel(l.rotulo, QRectF(largura - 90, y, 45, 4.2)).bold().size(9).named(QString::fromLatin1(l.nome));
        s.addLabel(l.valor, QRectF(largura - 45, y, 45, 4.2)).size(9).aligned(Qt::AlignRight | Qt::AlignVCenter);
    }
    RodapeRelatorio(r, QStringLiteral("Emissão :"));
}

// Must run once before AoMostrar, which uses the labels, the button and the query text set here.
// The editor is kept as a plain pointer for printing, so it has to outlive this page object's use.
void PaginaHistoricoPagamento::Monta(TF_Titulo_Pagar_Detalhe& editor, TabSheet* pagina) {
    editor_ = &editor;
    Q_Resumo.SetDatabaseName("Data_Base");
    Q_Resumo.SQL().setText(SqlResumo().toStdString());
    // Runs at each opening, so the formats are in place before AoMostrar copies the DisplayText of
    // these fields into the labels.
    Q_Resumo.AfterOpen = [](Dataset& d) {
        for (const char* c : {"valor_liquidado_n", "valor_liquidado1_e", "valor_liquidado2_e"})
            d.FieldByName(c).SetDisplayFormat(QStringLiteral(",0.00"));
    };
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    b_imprimir = new QToolButton(pagina);
    b_imprimir->setObjectName(QStringLiteral("b_imprimir"));
    b_imprimir->setText(QStringLiteral("Im&prime"));
    b_imprimir->setToolTip(QStringLiteral("Imprime Histórico Pagamento"));
    b_imprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    barra->addWidget(b_imprimir);
    barra->addStretch(1);
    l->addLayout(barra);
    auto* grade = CriaGrade(pagina, QStringLiteral("DBGrid2"), editor.Q_Baixa,
                            {{"CONCILIADO", "Conc."},
                             {"SITUACAO", "Situação"},
                             {"DATA", "Data"},
                             {"CODIGO_TIPO_BAIXA", "Tipo"},
                             {"CIFRA", "Moeda"},
                             {"VALOR_BRUTO", "Bruto"},
                             {"ACRESCIMOS", "Acréscimos"},
                             {"DESCONTOS", "Descontos"},
                             {"VALOR_LIQUIDO", "Líquido"},
                             {"VALOR_COTACAO", "Cotação"},
                             {"CODIGO_BANCO", "Banco"},
                             {"CODIGO_AGENCIA", "Agência"},
                             {"NUMERO_CONTA", "Conta"},
                             {"DOCUMENTO", "Documento"},
                             {"USUARIO", "Usuário"},
                             {"OBSERVACAO", "Observação"}},
                            // Reversal counter-entries are drawn in red.
                            new ModeloHistorico(&editor.Q_Baixa, nullptr));
    l->addWidget(grade, 1);
    // National, rate and foreign panels (the rate and foreign ones only for
    // a title in a foreign currency, AjustaPaineisMoeda).
    auto* totais = new QHBoxLayout;
    // Returns the panel's grid layout, which is all the label helper needs. The panel itself is
    // reachable through its object name.
    auto painel = [&](const char* nome) {
        auto* p = new Panel(pagina);
        p->setObjectName(QString::fromLatin1(nome));
        auto* g = new QGridLayout(p);
        g->setContentsMargins(2, 2, 2, 2);
        totais->addWidget(p);
        return g;
    };
    // Adding the label to the layout moves it under the panel. Labels whose pointer is not stored,
    // such as DBText30 and lbMoedaEstrangeira, are found again by object name in AoMostrar, so
    // those names must not change on one side only.
    auto rotulo = [&](QGridLayout* g, const char* nome, const QString& t, int linha, int coluna) {
        auto* r = new QLabel(t, pagina);
        r->setObjectName(QString::fromLatin1(nome));
        g->addWidget(r, linha, coluna);
        return r;
    };
    auto* nacional = painel("pMoedaNacional");
    rotulo(nacional, "lbMoedaNacional", QStringLiteral("Moeda Nacional"), 0, 0);
    LbNacional = rotulo(nacional, "LbNacional", QStringLiteral("Liquidado"), 1, 0);
    DBText10 = rotulo(nacional, "DBText10", {}, 1, 1);
    rotulo(nacional, "LbEmAberto", QStringLiteral("Em Aberto"), 2, 0);
    DBText11 = rotulo(nacional, "DBText11", {}, 2, 1);
    auto* cotacao = painel("pCotacao");
    rotulo(cotacao, "lbCotacao", QStringLiteral("Cotação"), 0, 0);
    rotulo(cotacao, "DBText30", {}, 1, 0);
    auto* estrangeira = painel("pMoedaEstrangeira");
    rotulo(estrangeira, "lbMoedaEstrangeira", QStringLiteral("Moeda Estrangeira"), 0, 0);
    LbEstrangeira1 = rotulo(estrangeira, "LbEstrangeira1", QStringLiteral("Liquidado"), 1, 0);
    DBText27 = rotulo(estrangeira, "DBText27", {}, 1, 1);
    LbEstrangeira2 = rotulo(estrangeira, "LbEstrangeira2", QStringLiteral("Liquidado"), 2, 0);
    DBText29 = rotulo(estrangeira, "DBText29", {}, 2, 1);
    totais->addStretch(1);
    l->addLayout(totais);
    // The page is the connection's context object, so the link ends when the page is destroyed.
    QObject::connect(b_imprimir, &QToolButton::clicked, pagina, Protegido([this] { b_imprimirClick(); }));
    // FindField lets a field be absent without stopping the opening. The formats arrive with the
    // next opening of Q_Baixa, so this has to be set before the history is opened.
    editor.Q_Baixa.AfterOpen = [](Dataset& d) {
        for (const char* c : {"Acrescimos", "Descontos", "Valor_Liquido", "Valor_Bruto", "Desconto_Diario",
                              "Valor_Aberto", "VALOR_COTACAO", "Valor_Liquidado"})
            if (auto* f = d.FindField(c)) f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
}

// Refreshes the page for the title the editor stands on. Q_Baixa is only read, so it should
// already hold that title's history; if it is closed or empty, the page still shows its totals and
// disables printing.
void PaginaHistoricoPagamento::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    Dataset& t = editor.Titulo();
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const MoedasEstrangeiras m = LeMoedasEstrangeiras(chave);
    // Closed first so that the new key and currencies take effect in a fresh opening; left open,
    // it would keep the previous title's totals.
    Q_Resumo.Close();
    Q_Resumo.ParamByName("sequencial").SetValue(chave);
    Q_Resumo.ParamByName("moeda_internacional1").SetValue(m.moeda1);
    Q_Resumo.ParamByName("moeda_internacional2").SetValue(m.moeda2);
    Q_Resumo.Open();
    const Value nacional = ConexaoDataBase().queryValue("SELECT MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA");
    // A missing national currency or a title without a currency code counts as national.
    const bool tituloEstrangeiro = !nacional.isNull() && !t.FieldByName("CODIGO_INDICE").IsNull() &&
                                   t.FieldByName("CODIGO_INDICE").AsInteger() != nacional.toInt();
    LbNacional->setText(QStringLiteral("Liquidado (%1) ").arg(m.cifraNacional));
    // A national title can still have been paid in foreign currency, so the first foreign pair
    // also shows when a foreign currency was found or configured.
    const bool estrangeiro = tituloEstrangeiro || !m.moeda1.isNull();
    LbEstrangeira1->setText(QStringLiteral("Liquidado (%1) ").arg(m.cifra1));
    LbEstrangeira1->setVisible(estrangeiro);
    DBText27->setVisible(estrangeiro);
    // A second foreign column only when a second foreign currency counts.
    const bool segunda = !m.moeda2.isNull();
    LbEstrangeira2->setText(QStringLiteral("Liquidado (%1) ").arg(m.cifra2));
    LbEstrangeira2->setVisible(segunda);
    DBText29->setVisible(segunda);
    DBText10->setText(Q_Resumo.FieldByName("valor_liquidado_n").DisplayText());
    DBText27->setText(Q_Resumo.FieldByName("valor_liquidado1_e").DisplayText());
    DBText29->setText(Q_Resumo.FieldByName("valor_liquidado2_e").DisplayText());
    if (tituloEstrangeiro)
        if (auto* l = editor.findChild<QLabel*>(QStringLiteral("lbMoedaEstrangeira")))
            l->setText(CifraIndice(t.FieldByName("CODIGO_INDICE").Value()));
    if (auto* l = editor.findChild<QLabel*>(QStringLiteral("DBText30")))
        l->setText(t.FieldByName("COTACAO_HOJE").DisplayText());
    editor.AjustaPaineisMoeda(tituloEstrangeiro);
    b_imprimir->setEnabled(editor.Q_Baixa.Active() && !editor.Q_Baixa.IsEmpty());
    // "Em Aberto": the history's open value, or the title's updated value
    // when nothing was paid.
    Dataset& b = editor.Q_Baixa;
    DBText11->setText(b.Active() && !b.IsEmpty() ? b.FieldByName("VALOR_ABERTO").DisplayText()
                                                 : t.FieldByName("VALOR_ATUALIZADO").DisplayText());
}

// Gathers the printed header and totals as text. Q_Resumo must still be open from AoMostrar, and
// the visibility of the labels must already be settled, because it chooses the printed lines.
CabecalhoHistorico PaginaHistoricoPagamento::Cabecalho() {
    Dataset& t = editor_->Titulo();
    auto campo = [&](const char* c) { return QString::fromStdString(t.FieldByName(c).AsString()); };
    CabecalhoHistorico c;
    c.empresa = campo("CODIGO_EMPRESA") + " - " + NomeEmpresa(t.FieldByName("CODIGO_EMPRESA").AsFloat());
    c.fornecedor = campo("CODIGO_FORNECEDOR") + " - " + campo("RAZAO_SOCIAL_FORNECEDOR");
    c.vencimento = t.FieldByName("DATA_VENCIMENTO").DisplayText();
    c.numero = campo("NUMERO_TITULO");
    c.valor = dinheiro(t.FieldByName("VALOR").Value());
    c.original = c.valor;
    c.atualizado = dinheiro(t.FieldByName("VALOR_LIQUIDO").Value());
    c.liquidadoNacional = dinheiro(Q_Resumo.FieldByName("valor_liquidado_n").Value());
    c.liquidadoEstrangeiro = dinheiro(Q_Resumo.FieldByName("valor_liquidado1_e").Value());
    Dataset& b = editor_->Q_Baixa;
    // SqlBaixa computes the open value from the title alone, so it is the same on each row and the
    // row the grid stands on does not matter.
    c.emAberto =
        dinheiro(b.IsEmpty() ? t.FieldByName("VALOR_ATUALIZADO").Value() : b.FieldByName("VALOR_ABERTO").Value());
    // The report follows the screen: a currency hidden there gets no line in print, and the
    // remaining one takes its caption from the label, such as "Liquidado" with the currency
    // symbol. isHidden is used because it reflects the label's own setting; isVisible would also
    // be false whenever a parent is not showing.
    if (LbEstrangeira1->isHidden() && DBText27->isHidden()) {
        c.mostraEstrangeiro = false;
        c.legendaNacional = LbNacional->text();
    } else if (LbNacional->isHidden() && DBText10->isHidden()) {
        c.mostraNacional = false;
        c.legendaEstrangeira = LbEstrangeira1->text();
    }
    c.logotipo = LogotipoEmpresa();
    return c;
}

// Prints the rows already loaded in the grid's dataset, without running the history query again.
void PaginaHistoricoPagamento::b_imprimirClick() {
    Dataset& b = editor_->Q_Baixa;
    // Checked here as well as through the button's enabled state, since that state is only
    // refreshed in AoMostrar and the dataset may have changed since. The Abort leaves before any
    // report is built.
    if (!b.Active() || b.IsEmpty()) {
        korva::ui::info(QStringLiteral("Não há Dados para Imprimir! "));
        throw korva::Abort();
    }
    rep::Report r;
    // The report holds only a pointer to this local source, so the preview has to finish with it
    // before this method returns.
    rep::DatasetRowSource fonte(b);
    r.source = &fonte;
    MontaRelatorioHistorico(r, Cabecalho());
    TF_Preview preview(editor_);
    preview.Execute(r);
}

}  // namespace korva::payables
