/*
 * Builds the slaughter report of one lot as bands of a report object and shows it in the preview.
 * The form keeps four datasets: AbreConsultas binds the lot to them and opens them, MontaRelatorio
 * turns them into ppReport, and visualizarRomaneio runs both before the preview. Header values,
 * the weights box and the sub-lists are copied into labels while the report is built, but the
 * carcass lines are data fields that read QRelatorio through fonte_. The queries must therefore be
 * open before MontaRelatorio, and QRelatorio has to stay open as long as the report is in use.
 */
#include "printing/U_OrdemCompraDetalheRomaneioAbate.h"

#include "db/Dataset.h"
#include "dialogs/U_Preview.h"
#include "format/DisplayFormat.h"
#include "printing/ConsultasRomaneio.h"
#include "report/DatasetRowSource.h"
#include "shared/RotinasBanco.h"

namespace korva::printing {

namespace {

using korva::db::Dataset;
using korva::report::Band;
using korva::report::Element;

const double kLargura = 190;  // mm inside the margins of an A4 page
const QString kMoeda = QStringLiteral("#,##0.00");
const QColor kCinza(0xD9, 0xD9, 0xD9);

// Prepares a dataset without opening it. The owner passed in is the form, which is why the raw
// pointers in the class are not deleted by hand.
Dataset* consulta(QObject* dono, const char* nome, const char* sql) {
    auto* q = new Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    q->SQL().add(sql);
    return q;
}

// QString copies the characters and reads them as UTF-8, so nothing points into the dataset
// afterwards.
QString texto(const Dataset& q, const char* campo) { return q.FieldByName(campo).AsString().c_str(); }
double valor(const Dataset& q, const char* campo) { return q.FieldByName(campo).AsFloat(); }
QString moeda(double v) { return korva::format::formatFloat(kMoeda, v); }

// A column of a table: heading, data field, position and alignment.
struct Coluna {
    QString titulo;
    // Kept as a bare pointer, not a copy: the name must outlive the table. The string literals
    // used below do.
    const char* campo;
    // Millimetres from the left margin. x plus largura should not pass kLargura; the last carcass
    // column, for example, ends at 174 + 16 = 190.
    double x, largura;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool valor = false;  // amounts: "#,##0.00"
};

// Callers give the horizontal alignment alone, since vertical centring is added here. The element
// is returned so that bold() can be chained onto it.
Element& rotulo(Band& b, const QString& t, double x, double y, double w, double h, double pt,
                Qt::Alignment a = Qt::AlignLeft) {
    return b.addLabel(t, QRectF(x, y, w, h)).size(pt).aligned(a | Qt::AlignVCenter);
}

// A list after the summary, a band of its own so it stays whole on a page:
// grey title bar, bold headings between lines, one line per row of `q` and a
// bold totals line.
void subLista(korva::report::Report& r, const QString& titulo, Dataset& q, const std::vector<Coluna>& colunas,
              const std::vector<const char*>& somados, const QStringList& notas = {}) {
    // From here on y runs down the new band, and each block moves it past what it has just placed.
    Band& b = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
    b.name = titulo;
    double y = 2;
    b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, y, kLargura, 5)).background = kCinza;
    rotulo(b, titulo, 1, y, kLargura - 2, 5, 8).bold();
    y += 6;
    b.addLine(QPointF(0, y), QPointF(kLargura, y));
    for (const auto& c : colunas) rotulo(b, c.titulo, c.x, y, c.largura, 4, 7, c.alinhamento).bold();
    // Notes belong to columns by index. The list may be shorter than the columns, and an empty
    // entry leaves its column without a note.
    for (int i = 0; i < notas.size() && i < static_cast<int>(colunas.size()); ++i)
        if (!notas[i].isEmpty())
            rotulo(b, notas[i], colunas[i].x, y + 3.5, colunas[i].largura, 3, 5, colunas[i].alinhamento);
    // A note starts 3.5 mm below the heading and is 3 mm high, so it ends at 6.5 and the rule goes
    // to 7. The test is on the list, not on its texts: a list of empty notes still takes the
    // taller heading.
    y += notas.isEmpty() ? 4.5 : 7;
    b.addLine(QPointF(0, y), QPointF(kLargura, y));
    y += 0.5;
    // One sum per column under the same index; columns not named in somados stay at 0 and print no
    // total.
    std::vector<double> totais(colunas.size(), 0);
    // Rewinds first, because the caller may already have read from the dataset. Without rows the
    // title, the headings and zero totals are still drawn.
    for (q.First(); !q.Eof(); q.Next()) {
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const auto& c = colunas[i];
            const QString t = c.valor ? moeda(valor(q, c.campo)) : texto(q, c.campo);
            rotulo(b, t, c.x, y, c.largura, 3.5, 6, c.alinhamento);
            // Names are compared by content and case, so an entry of somados must be spelled
            // exactly like campo. The raw value is added, not the rounded text: two rows of 0.004
            // each show 0.00 but total 0.01.
            for (const char* s : somados)
                if (qstrcmp(s, c.campo) == 0) totais[i] += valor(q, c.campo);
        }
        y += 3.5;
    }
    b.addLine(QPointF(0, y), QPointF(kLargura, y));
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const auto& c = colunas[i];
        // Amounts get the money mask again; other sums go through QString::number, which adds no
        // decimals to a whole count, so 12 heads print as 12.
        for (const char* s : somados)
            if (qstrcmp(s, c.campo) == 0)
                rotulo(b, c.valor ? moeda(totais[i]) : QString::number(totais[i]), c.x, y + 0.5, c.largura, 3.5, 6,
                       c.alinhamento)
                    .bold();
    }
    // Known only now, as each row added 3.5 mm. Three rows without notes: 2 + 6 + 4.5 + 0.5 + 10.5
    // = 23.5, so the height is 29.5 and the totals line, which ends at 27.5, has 2 mm below it.
    b.height = y + 6;
}

}  // namespace

TF_OrdemCompraDetalheRomaneioAbate::TF_OrdemCompraDetalheRomaneioAbate(QWidget* parent)
    : korva::frame::TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraDetalheRomaneioAbate"));
    setWindowTitle(QStringLiteral("Romaneio Abate"));
    // The queries stay closed here because the lot is not known yet; AbreConsultas sets it.
    QRelatorio = consulta(this, "QRelatorio", sql::RelatorioAbate);
    Q_Ocorrencias = consulta(this, "Q_Ocorrencias", sql::OcorrenciasAbate);
    Q_ResumoAbate = consulta(this, "Q_ResumoAbate", sql::ResumoAbate);
    Q_Negociacao = consulta(this, "Q_Negociacao", sql::NegociacaoAbate);
}

// Defined here and not in the header: destroying fonte_ needs the full DatasetRowSource type,
// which the header only declares.
TF_OrdemCompraDetalheRomaneioAbate::~TF_OrdemCompraDetalheRomaneioAbate() = default;

void TF_OrdemCompraDetalheRomaneioAbate::AbreConsultas(double id_lote_abate) {
    // The row source refers to QRelatorio, so it goes before that dataset is closed. ppReport gets
    // its new source in MontaRelatorio, which must run before the report is shown again.
    fonte_.reset();
    for (Dataset* q : {QRelatorio, Q_Ocorrencias, Q_ResumoAbate, Q_Negociacao}) {
        // Closed before the parameter changes, so that Open runs the query for the new lot instead
        // of keeping the rows of the previous one.
        q->Close();
        q->ParamByName("id_lote_abate").SetValue(id_lote_abate);
        q->Open();
    }
}

void TF_OrdemCompraDetalheRomaneioAbate::MontaRelatorio() {
    // Starting from an empty report keeps a second call from adding its bands and sub-lists to
    // those of the first.
    ppReport = korva::report::Report();
    ppReport.title = QStringLiteral("Romaneio Abate");
    QRelatorio->First();
    const Dataset& r = *QRelatorio;
    // Header and weights box take their values from the first row. When the lot has no rows, campo
    // and peso return empty texts and the frame of the report is drawn without values.
    const bool temLinha = !QRelatorio->IsEmpty();
    auto campo = [&](const char* c) { return temLinha ? texto(r, c) : QString(); };
    auto peso = [&](const char* c) { return temLinha ? moeda(valor(r, c)) : QString(); };

    // Title on every page: logo, title, the lot on the left, the parties in the middle.
    Band& t = ppReport.pageHeader;
    t.height = 48.5;
    const QImage logo = korva::frame::LogotipoEmpresa();
    if (!logo.isNull()) t.addImage(logo, QRectF(0, 0, 40, 14));
    rotulo(t, "Romaneio Abate", 90, 0, kLargura - 90, 8, 16, Qt::AlignRight).bold();
    t.addLine(QPointF(0, 15), QPointF(kLargura, 15));
    const std::pair<const char*, QString> esquerda[] = {{"Data Abate", campo("data_abate")},
                                                        {"Ordem de Compra", campo("ID_ORDEM_COMPRA_GADO")},
                                                        {"Lote", campo("NUMERO_LOTE")},
                                                        {"Sequência", campo("SEQUENCIA")}};
    double y = 17;
    for (const auto& [r1, v] : esquerda) {
        rotulo(t, r1, 0, y, 25, 4, 7, Qt::AlignRight);
        auto& e = rotulo(t, v, 26, y, 30, 4, 7);
        // Sets the slaughter date, the first row, in bold. Comparing doubles is exact here, since
        // y was just assigned 17 and moves in steps of 4.5.
        if (y == 17) e.bold();
        y += 4.5;
    }
    const std::pair<const char*, QString> meio[] = {{"Fornecedor", campo("nome_fornecedor")},
                                                    {"Município", campo("procedencia")},
                                                    {"Assessor Pecuário", campo("nome_assessor")},
                                                    {"NF Produtor", campo("notas_produtor")},
                                                    {"GTA", campo("gtas")}};
    // Five rows from 17 in steps of 4.5: the last starts at 35 and ends at 39, above the line at
    // 41.
    y = 17;
    for (const auto& [r1, v] : meio) {
        rotulo(t, r1, 60, y, 25, 4, 7, Qt::AlignRight);
        rotulo(t, v, 86, y, kLargura - 86, 4, 7);
        y += 4.5;
    }
    t.addLine(QPointF(0, 41), QPointF(kLargura, 41));
    // Used for the headings and again for the detail fields, so a column moved here moves in both
    // places.
    const std::vector<Coluna> colunas{
        {"Seq.", "sequencia_abate", 0, 12, Qt::AlignHCenter},
        {"Peso", "peso_carcaca", 12, 18, Qt::AlignRight, true},
        {"Sexo", "sexo", 33, 14},
        {"Idade", "idade", 47, 25},
        {"Tipificação", "tipificacao", 72, 24},
        {"Qualidade", "qualidade", 96, 24},
        {"Classificação", "classificacao_pesagem", 120, 22},
        {"Ocorrência", "Ocorrencia", 142, 15, Qt::AlignHCenter},
        {"Destino", "destino", 157, 17},
        {"Câmara", "Camara", 174, 16},
    };
    for (const auto& c : colunas) rotulo(t, c.titulo, c.x, 42, c.largura, 5, 7, c.alinhamento).bold();
    t.addLine(QPointF(0, 47.5), QPointF(kLargura, 47.5));

    Band& d = ppReport.detail;
    d.height = 4;
    for (const auto& c : colunas)
        d.addField(c.campo, QRectF(c.x, 0, c.largura, 4), c.valor ? kMoeda : QString())
            .size(7)
            .aligned(c.alinhamento | Qt::AlignVCenter);

    Band& f = ppReport.pageFooter;
    f.height = 8;
    f.addLine(QPointF(0, 1), QPointF(kLargura, 1));
    rotulo(f, "MORVELAN Software", 0, 2, 50, 4, 7);
    rotulo(f, korva::frame::UsuarioBanco(), 60, 2, 40, 4, 7);
    rotulo(f, "Emissão:", 110, 2, 15, 4, 7, Qt::AlignRight);
    f.addSystem(korva::report::SystemVar::PrintDateTime, QRectF(126, 2, 30, 4), "dd/mm/yyyy h:nn").size(7);
    rotulo(f, "Pag.:", 165, 2, 10, 4, 7, Qt::AlignRight);
    f.addSystem(korva::report::SystemVar::PageNumber, QRectF(176, 2, 14, 4)).size(7);

    // The summary: total weight, the weights box and the three sub-lists.
    Band& s = ppReport.summary;
    s.addLine(QPointF(0, 0.5), QPointF(kLargura, 0.5));
    // Same position and width as the Peso column, so the sum stands right under the weights.
    s.addCalc(korva::report::CalcKind::Sum, "peso_carcaca", QRectF(12, 1, 18, 4), kMoeda)
        .size(7)
        .bold()
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    y = 7;
    s.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, y, kLargura, 5)).background = kCinza;
    rotulo(s, "Resumo", 1, y, 50, 5, 8).bold();
    y += 6;
    // Left edges in mm: the row captions take 0 to 38, then come five boxes of 30, the last one
    // ending at 188, inside the 190 of the page.
    const double cx[] = {0, 38, 68, 98, 128, 158};
    const double cw = 30;
    const char* titulos[] = {"Propriedade", "Frigorífico", "Quebra", "Peso Carcaça", "Cabeças"};
    for (int i = 0; i < 5; ++i) {
        s.addShape(korva::report::ShapeKind::Rectangle, QRectF(cx[i + 1], y, cw, 5));
        rotulo(s, titulos[i], cx[i + 1], y, cw, 5, 7, Qt::AlignHCenter).bold();
    }
    const char* linhas[] = {"Peso Balança", "Peso Liquido", "Média Peso Liquido", "Rendimento/Quebra"};
    // Rows follow linhas and columns follow the first four titles. An empty text still gets its
    // box. The last row uses campo, so its figures appear as the query formats them.
    const QString valores[4][4] = {
        {peso("peso_propriedade_bruto"), peso("peso_frigorifico_bruto"), peso("quebra"), QString()},
        {peso("peso_propriedade_liquido"), peso("peso_frigorifico_liquido"), QString(), peso("peso_carcacas_liquido")},
        {peso("media_propriedade"), peso("media_frigorifico"), peso("media_quebra"), peso("media_abate")},
        {campo("rendimento_propriedade"), campo("rendimento_frigorifico"), campo("percentual_quebra"), QString()},
    };
    for (int l = 0; l < 4; ++l) {
        // y is 13 here, so the four rows start at 18, 23, 28 and 33.
        const double ly = y + 5 + l * 5;
        s.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, ly, cx[1], 5));
        rotulo(s, linhas[l], 1, ly, cx[1] - 2, 5, 7).bold();
        for (int c = 0; c < 4; ++c) {
            s.addShape(korva::report::ShapeKind::Rectangle, QRectF(cx[c + 1], ly, cw, 5));
            rotulo(s, valores[l][c], cx[c + 1] + 1, ly, cw - 2, 5, 7, Qt::AlignRight);
        }
    }
    // The heads in one box over the first three rows.
    s.addShape(korva::report::ShapeKind::Rectangle, QRectF(cx[5], y + 5, cw, 15));
    rotulo(s, campo("cabecas"), cx[5], y + 5, cw, 15, 9, Qt::AlignHCenter).bold();
    s.addShape(korva::report::ShapeKind::Rectangle, QRectF(cx[5], y + 20, cw, 5));
    // The grid ends at y + 25 = 38, which leaves 2 mm before the first sub-list.
    s.height = y + 27;

    subLista(ppReport, "Ocorrências Abate", *Q_Ocorrencias,
             {{"Seq.", "SEQUENCIA_ABATE", 0, 12, Qt::AlignHCenter},
              {"Espécie", "descricao_especie", 14, 35},
              {"Ocorrência", "CODIGO", 50, 20},
              {"Descrição", "DESCRICAO", 72, 80},
              {"Desconto (Kg)", "desconto_quilos", 155, 35, Qt::AlignRight, true}},
             {"desconto_quilos"});
    subLista(ppReport, "Resumo do Abate", *Q_ResumoAbate,
             {{"Espécie", "DESCRICAO", 0, 30},
              {"Destino", "descricao_destino", 31, 28},
              {"Classificação", "descricao_classificacao", 60, 30},
              {"Idade", "descricao_idade", 91, 30},
              {"Qualidade", "descricao_qualidade", 122, 28},
              {"Cabeças", "QUANTIDADE", 151, 14, Qt::AlignRight},
              {"Peso", "PESO_LIQUIDO", 166, 24, Qt::AlignRight, true}},
             {"QUANTIDADE", "PESO_LIQUIDO"});
    // The negotiation's title and unit come with its rows.
    Q_Negociacao->First();
    // Without a negotiation the texts taken from its row stay empty and the table gets a fixed
    // title. subLista rewinds the dataset, so reading the first row here loses nothing.
    const bool negocia = !Q_Negociacao->IsEmpty();
    const QString unidade = negocia ? texto(*Q_Negociacao, "UNIDADE_COMPRA") : QString();
    // The rate and the value per head as the query formats them.
    const QString aliquotaTexto = negocia ? texto(*Q_Negociacao, "aliquota_funrural") : QString();
    const QString fundesaTexto = negocia ? texto(*Q_Negociacao, "fundesa_cabeca") : QString();
    const QString valorUnitario = "Valor (" + unidade + ")";
    // The unit value is shown but left out of the sums, because adding prices per unit has no
    // meaning. In the notes, entries 8 and 9 counted from 0 put the rate under Funrural and the
    // value per head under Fundesa.
    subLista(ppReport, negocia ? texto(*Q_Negociacao, "descricao_negociacao") : QStringLiteral("Negociação"),
             *Q_Negociacao,
             {{"Espécie", "descricao_especie", 0, 16},
              {"Destino", "destino", 16, 14},
              {"Cabeças", "quantidade_cabeca", 30, 11, Qt::AlignRight},
              {"Peso Bruto", "peso_bruto", 41, 16, Qt::AlignRight, true},
              {"Ocorrências (Kg)", "desconto_peso", 58, 22, Qt::AlignRight, true},
              {"Peso Líquido", "peso_liquido", 80, 16, Qt::AlignRight, true},
              {valorUnitario, "valor_unitario", 96, 15, Qt::AlignRight, true},
              {"Total Bruto", "valor_bruto", 111, 19, Qt::AlignRight, true},
              {"Funrural", "valor_funrural", 130, 17, Qt::AlignRight, true},
              {"Fundesa", "valor_fundesa", 147, 17, Qt::AlignRight, true},
              {"Valor Líquido", "valor_liquido", 164, 26, Qt::AlignRight, true}},
             {"quantidade_cabeca", "peso_bruto", "desconto_peso", "peso_liquido", "valor_bruto", "valor_funrural",
              "valor_fundesa", "valor_liquido"},
             {"", "", "", "", "", "", "", "", aliquotaTexto, fundesaTexto, ""});

    // The form owns the row source and the report holds a plain pointer to it, so fonte_ must not
    // be reset while ppReport is being shown.
    fonte_ = std::make_unique<korva::report::DatasetRowSource>(*QRelatorio);
    ppReport.source = fonte_.get();
}

void TF_OrdemCompraDetalheRomaneioAbate::visualizarRomaneio(double id_lote_abate) {
    AbreConsultas(id_lote_abate);
    MontaRelatorio();
    // The preview window lives for this call alone; the report and its row source are members and
    // outlast it.
    auto preview = std::make_unique<korva::frame::TF_Preview>(this);
    preview->Execute(ppReport);
}

}  // namespace korva::printing
