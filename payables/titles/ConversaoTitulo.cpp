/*
 * Builds the page that shows a title's conversion and refills it whenever the page is shown. Monta
 * runs first: it creates the label, gives the two datasets their SQL and puts a grid on each.
 * AoMostrar then finds the conversion of the title being edited, binds it to both queries and
 * reopens them, and hides the tab when there is none. ChaveAtual is the state shared with the
 * grids: each delegate holds a reference to it, so assigning it in AoMostrar moves the highlight
 * without rebuilding anything.
 */
#include "titles/ConversaoTitulo.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "shared/RotinasBanco.h"
#include "titles/GradeTitulo.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;

// A tipo other than "O" is treated as destination in both the value and the filter, so just the
// letters O and D reach the SQL text. For the origin the items are summed per title: two items of
// 100 and 50 give one row with 150. For the destination the grouping folds repeated items into one
// row with the title's own value.
QString SqlConversao(const QString& tipo) {
    // The origin lists the value each title gave; the destination its own.
    const QString valor = tipo == "O" ? QStringLiteral("SUM(B.VALOR)") : QStringLiteral("A.VALOR");
    // The quoted aliases are the field names used by the grid columns, by the "Valor" format and
    // by the delegate's search for "Chave", so a rename must be made in those places too.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR \"Chave\", A.CODIGO_FORNECEDOR \"Fornecedor\",\n"
               "  A.DATA_EMISSAO \"Emissão\", A.DATA_VENCIMENTO \"Vencimento\", %1 \"Valor\",\n"
               "  A.CODIGO_EMPRESA_LOCAL \"Local\", A.CODIGO_EMPRESA \"Empresa\", A.NUMERO_TITULO \"Número Título\",\n"
               "  C.NUMERO_CONVERSAO \"Conversão\", C.DATA_CONVERSAO \"Data\", E.CODIGO_ESPECIE \"Esp\"\n"
               "FROM KORVA_FIN.TITULO_PAGAR A\n"
               "  JOIN KORVA_FIN.ITEM_CONVERSAO_PAGAR B ON B.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
               "  JOIN KORVA_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = B.SEQUENCIAL_CONVERSAO\n"
               "    AND C.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
               "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = A.SEQUENCIAL_ESPECIE_TITULO\n"
               "WHERE B.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO AND B.TIPO = '%2'\n"
               "GROUP BY A.SEQUENCIAL_TITULO_PAGAR, A.CODIGO_FORNECEDOR, A.DATA_EMISSAO, A.DATA_VENCIMENTO, A.VALOR,\n"
               "  A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO, C.NUMERO_CONVERSAO, C.DATA_CONVERSAO,\n"
               "  E.CODIGO_ESPECIE\n"
               "ORDER BY A.SEQUENCIAL_TITULO_PAGAR")
        .arg(valor, tipo == "O" ? QStringLiteral("O") : QStringLiteral("D"));
}

// With several conversions the highest key wins. MAX without GROUP BY returns a row holding Null
// when the title has no items, and AoMostrar takes that Null as "no conversion".
Value ConversaoDoTitulo(const Value& chave) {
    return ConexaoDataBase().queryValue(
        "SELECT MAX(SEQUENCIAL_CONVERSAO) FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
}

namespace {

// Rows of the title being edited in navy bold; the selected cell of the
// focused grid in white.
class DelegadoConversao : public QStyledItemDelegate {
public:
    // Keeps references to the dataset and the key, not copies, so both must outlive the delegate.
    // The key is read at paint time, which is how a later change of ChaveAtual takes effect.
    DelegadoConversao(Dataset& ds, const Value& chave, QObject* pai)
        : QStyledItemDelegate(pai), ds_(ds), chave_(chave) {}
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        const bool focado = (o->state & QStyle::State_Selected) && (o->state & QStyle::State_HasFocus);
        const auto* f = ds_.FindField("Chave");
        if (focado || !f || chave_.isNull()) return;
        // The view row is used directly as the dataset row, so the grid must show rows in dataset
        // order for the right title to stand out.
        const Value v = ds_.valueAt(i.row(), f->Index());
        if (!v.isNull() && v.toInt() == chave_.toInt()) {
            o->palette.setColor(QPalette::Text, QColor(0, 0, 128));
            o->font.setBold(true);
        }
    }

private:
    Dataset& ds_;
    const Value& chave_;
};

}  // namespace

void PaginaConversao::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    auto* l = new QVBoxLayout(pagina);
    lbConversao = new QLabel(pagina);
    lbConversao->setObjectName(QStringLiteral("lbConversao"));
    l->addWidget(lbConversao);
    const ColunasGrade colunas{{"Chave", "Chave"},
                               {"Fornecedor", "Fornecedor"},
                               {"Emissão", "Emissão"},
                               {"Vencimento", "Vencimento"},
                               {"Valor", "Valor"},
                               {"Local", "Local"},
                               {"Empresa", "Empresa"},
                               {"Número Título", "Número Título"},
                               {"Conversão", "Conversão"},
                               {"Data", "Data"},
                               {"Esp", "Esp"}};
    // Each pass ties one dataset to its type, grid name and heading, so the origin and destination
    // grids differ in nothing else.
    for (auto [q, tipo, nome, titulo] : {std::tuple{&Q_ConversaoOrigem, "O", "grdOrigem", "Títulos de origem"},
                                         std::tuple{&Q_ConversaoDestino, "D", "grdDestino", "Títulos de destino"}}) {
        q->SetDatabaseName("Data_Base");
        q->SQL().setText(SqlConversao(QString::fromLatin1(tipo)).toStdString());
        // Set in AfterOpen so that the format is applied again at each reopening by AoMostrar.
        q->AfterOpen = [](Dataset& d) { d.FieldByName("Valor").SetDisplayFormat(QStringLiteral(",0.00;-,0.00")); };
        l->addWidget(new QLabel(QString::fromUtf8(titulo), pagina));
        auto* g = CriaGrade(pagina, QString::fromLatin1(nome), *q, colunas);
        // Qt views do not take ownership of a delegate; making the grid its parent is what frees
        // it.
        g->setItemDelegate(new DelegadoConversao(*q, ChaveAtual, g));
        l->addWidget(g, 1);
    }
}

void PaginaConversao::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    // Assigned before the queries reopen, so rows painted from here on are compared with the new
    // title.
    ChaveAtual = editor.Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const Value conversao = ConversaoDoTitulo(ChaveAtual);
    for (Dataset* q : {&Q_ConversaoOrigem, &Q_ConversaoDestino}) {
        q->Close();
        // A Null conversion equals no row in SQL, so both grids open empty instead of keeping the
        // previous title's rows.
        q->ParamByName("SEQUENCIAL_CONVERSAO").SetValue(conversao);
        q->Open();
    }
    auto* pagina = editor.Pagina(QStringLiteral("tbs_Conversao"));
    editor.PageControl1->setTabVisible(editor.PageControl1->indexOf(pagina), !conversao.isNull());
    // Cleared before the two early returns, so the text of the previous title cannot remain.
    lbConversao->clear();
    if (conversao.isNull()) return;
    auto c = ConexaoDataBase().query(
        "SELECT NUMERO_CONVERSAO, DATA_CONVERSAO, VALOR FROM KORVA_FIN.CONVERSAO_TITULO_PAGAR WHERE "
        "SEQUENCIAL_CONVERSAO = :S",
        {{"S", conversao}});
    if (!c.next()) return;
    // A Null date leaves its place blank. The value uses Brazilian separators with two decimals:
    // 1234.5 appears as "1.234,50".
    lbConversao->setText(
        QStringLiteral("Conversão: %1   Data: %2   Valor: %3")
            .arg(QString::fromStdString(c.value(0).toText()),
                 c.value(1).isNull() ? QString() : c.value(1).dateTimeValue().toQDateTime().toString("dd/MM/yyyy"),
                 QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.value(2).toDouble(), 'f', 2)));
}

}  // namespace korva::payables
