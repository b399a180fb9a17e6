/*
 * Checks how grid columns are laid out on a printed listing, first as pure arithmetic and then
 * through real reports. The first group feeds column descriptions to CalculaLayoutListagem and
 * inspects positions, orientation, dropped columns and alignment. The second fills a grid with 80
 * rows, lets CriaRelatorio place the columns and Gera produce the pages, and searches the drawn
 * operations for texts and images. The logo loader is shared by all listings, so the test that
 * sets it also clears it.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <stdexcept>

#include "dialogs/ListagemLayout.h"
#include "dialogs/U_Listagem.h"
#include "dialogs/U_Listagem5.h"
#include "report/Layout.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using korva::grid::FieldType;

namespace {

// The width doubles as the name, so col(100) is titled C100.
ColunaListagem col(int largura, FieldType tipo = FieldType::String, bool visivel = true) {
    ColunaListagem c;
    c.titulo = QStringLiteral("C%1").arg(largura);
    c.campo = c.titulo;
    c.largura = largura;
    c.tipo = tipo;
    c.visivel = visivel;
    return c;
}

std::vector<int> lefts(const LayoutListagem& l) {
    std::vector<int> out;
    for (const auto& c : l.colunas) out.push_back(c.left);
    return out;
}

// Gives each placed column's position in the input vector, which shows which columns were skipped,
// whereas the left edges show only where the rest landed.
std::vector<int> indices(const LayoutListagem& l) {
    std::vector<int> out;
    for (const auto& c : l.colunas) out.push_back(c.indice);
    return out;
}

}  // namespace

TEST(ListagemLayout, ColumnsThatFitStayOnAPortraitPage) {
    // 1, then 10 units right of the previous right edge: 1+100+10, 111+200+10
    const auto l = CalculaLayoutListagem({col(100), col(200), col(300)}, OrigemListagem::Listagem5TableView);
    // The third column ends at 321 + 300 = 621, inside the 718 units of the portrait band, so
    // nothing turns, moves or drops.
    EXPECT_EQ(lefts(l), (std::vector<int>{1, 111, 321}));
    EXPECT_FALSE(l.paisagem);
    EXPECT_EQ(l.deslocamentoRodape, 0);
    EXPECT_TRUE(l.descartadas.empty());
}

TEST(ListagemLayout, RightEdgeOnTheBandStillFits) {
    EXPECT_FALSE(CalculaLayoutListagem({col(717)}, OrigemListagem::Listagem).paisagem);  // 1 + 717 = 718
    // One unit more ends at 719 and is enough to turn the page.
    EXPECT_TRUE(CalculaLayoutListagem({col(718)}, OrigemListagem::Listagem).paisagem);
}

TEST(ListagemLayout, FirstOverflowTurnsThePageOnceAndMovesTheFooterOnce) {
    // third column: 621 + 300 = 921 > 718 -> landscape (1047 wide); fourth ends at
    // 931 + 100 = 1031; fifth would end at 1141 and is left out
    const auto l =
        CalculaLayoutListagem({col(300), col(300), col(300), col(100), col(100)}, OrigemListagem::Listagem5TableView);
    EXPECT_TRUE(l.paisagem);
    EXPECT_EQ(l.larguraBanda, 1047);
    // Still 328 although a fourth column is placed after the turn: the shift is not added again
    // per column.
    EXPECT_EQ(l.deslocamentoRodape, 328);
    EXPECT_EQ(lefts(l), (std::vector<int>{1, 311, 621, 931}));
    EXPECT_EQ(l.descartadas, std::vector<int>{4});
}

TEST(ListagemLayout, TooWideColumnIsDroppedAndANarrowerOneTakesItsPlace) {
    // the 600-wide one would end at 1221 even in landscape; the 100-wide one starts where it would have
    const auto l = CalculaLayoutListagem({col(300), col(300), col(600), col(100)}, OrigemListagem::Listagem);
    EXPECT_TRUE(l.paisagem);
    EXPECT_EQ(indices(l), (std::vector<int>{0, 1, 3}));
    // A dropped column does not advance the position. The next one takes 621 and ends at 721,
    // which fits the landscape band but would not have fitted the portrait one.
    EXPECT_EQ(lefts(l), (std::vector<int>{1, 311, 621}));
    EXPECT_EQ(l.descartadas, std::vector<int>{2});
}

TEST(ListagemLayout, HiddenColumnsDependOnTheListingAndTheGrid) {
    // The three columns together end at 201, so none can be dropped for width and any index
    // missing from a result was left out for being hidden.
    const std::vector<ColunaListagem> cols{col(50), col(60, FieldType::String, false), col(70)};
    struct Case {
        OrigemListagem origem;
        std::vector<int> esperadas;
    } cases[] = {
        {OrigemListagem::Listagem, {0, 2}},
        {OrigemListagem::Listagem5Grade, {0, 1, 2}},
        {OrigemListagem::Listagem5TableView, {0, 1, 2}},
        {OrigemListagem::Listagem5BandedView, {0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(indices(CalculaLayoutListagem(cols, c.origem)), c.esperadas);
}

TEST(ListagemLayout, AlignmentFollowsTheFieldType) {
    const FieldType tipos[] = {FieldType::SmallInt, FieldType::Integer, FieldType::Word,     FieldType::Float,
                               FieldType::Currency, FieldType::BCD,     FieldType::LargeInt, FieldType::String,
                               FieldType::DateTime, FieldType::Date,    FieldType::Boolean};
    // right for data grids: the seven numeric types; views add strings and date-times
    const bool grade[] = {true, true, true, true, true, true, true, false, false, false, false};
    // Strings and date-times are right-aligned here but left-aligned in the data grid; plain dates
    // and booleans stay left in both.
    const bool view[] = {true, true, true, true, true, true, true, true, true, false, false};
    std::vector<ColunaListagem> cols;
    // Eleven columns of 40 with gaps of 10 end at 541, so all are kept and index i means the same
    // type in the three layouts.
    for (FieldType t : tipos) cols.push_back(col(40, t));
    const auto g = CalculaLayoutListagem(cols, OrigemListagem::Listagem5Grade);
    const auto v = CalculaLayoutListagem(cols, OrigemListagem::Listagem5TableView);
    const auto b = CalculaLayoutListagem(cols, OrigemListagem::Listagem5BandedView);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const Qt::Alignment eg = grade[i] ? Qt::AlignRight : Qt::AlignLeft;
        const Qt::Alignment ev = view[i] ? Qt::AlignRight : Qt::AlignLeft;
        EXPECT_EQ(g.colunas[i].alinhamentoTitulo, eg) << i;
        EXPECT_EQ(g.colunas[i].alinhamentoTexto, eg) << i;
        EXPECT_EQ(v.colunas[i].alinhamentoTexto, ev) << i;
        EXPECT_EQ(b.colunas[i].alinhamentoTitulo, ev) << i;
    }
    // the older listing keeps the grid's own alignments: title and text apart
    ColunaListagem c = col(40, FieldType::Integer);
    c.alinhamentoTitulo = Qt::AlignCenter;
    c.alinhamento = Qt::AlignLeft;
    // An integer would go right under the type rule; centre for the title and left for the text
    // show that the type is not consulted here.
    const auto l = CalculaLayoutListagem({c}, OrigemListagem::Listagem);
    EXPECT_EQ(l.colunas[0].alinhamentoTitulo, Qt::AlignCenter);
    EXPECT_EQ(l.colunas[0].alinhamentoTexto, Qt::AlignLeft);
}

namespace {

// The model is declared before the grid that points to it, so the grid is destroyed first.
struct GradeFixture : ::testing::Test {
    QStandardItemModel model{0, 3};
    korva::grid::Grid grid;
    korva::ui::ScriptedUi ui;

    void SetUp() override {
        model.setHorizontalHeaderLabels({"CODIGO", "NOME", "OBS"});
        // Eighty rows are enough to spill onto a second page, which the page-count checks below
        // depend on. The model takes ownership of the items.
        for (int i = 1; i <= 80; ++i)
            model.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("Nome %1").arg(i)),
                             new QStandardItem(QStringLiteral("obs %1").arg(i))});
        grid.setModel(&model);
        grid.addColumn({.caption = "Código", .field = "CODIGO", .width = 60, .type = FieldType::Integer});
        grid.addColumn({.caption = "Nome", .field = "NOME", .width = 300, .type = FieldType::String});
        // Hidden and wide on purpose: a listing that skips hidden columns stays portrait, and one
        // that takes them must turn the page.
        grid.addColumn({.caption = "Observação", .field = "OBS", .width = 500, .visible = false});
    }

    // Collects the texts of all pages in drawing order, leaving out other operations such as
    // images.
    static QStringList textos(const korva::report::Document& d) {
        QStringList out;
        for (const auto& p : d.pages)
            for (const auto& op : p.ops)
                if (op.kind == korva::report::DrawOp::Text) out << op.text;
        return out;
    }
};

}  // namespace

TEST_F(GradeFixture, OlderListingPrintsTheVisibleColumnsOnAPortraitPage) {
    TF_Listagem l;
    l.CriaRelatorio(grid);
    // The title is set after the columns are placed and before Gera, which reads it when drawing.
    l.QRLabel1.text = "Listagem Fornecedores";
    // One header element for each visible column; the hidden OBS adds none.
    EXPECT_EQ(l.ColumnHeaderBand1.elements.size(), 2u);
    const auto d = l.Gera();
    EXPECT_EQ(d.page.orientation, QPageLayout::Portrait);
    const QStringList t = textos(d);
    EXPECT_TRUE(t.contains("Listagem Fornecedores"));
    EXPECT_TRUE(t.contains("Código"));
    EXPECT_TRUE(t.contains("Nome 80"));
    EXPECT_FALSE(t.contains("obs 1"));
    EXPECT_TRUE(t.contains("KORVA - Sistemas Corporativos"));  // no leading blank in the older letter-head
    EXPECT_GE(d.pageCount(), 2);
}

TEST_F(GradeFixture, NewerListingOfATableViewTakesHiddenColumnsAndTurnsThePage) {
    TF_Listagem5 l;
    // The design positions are copied first because CriaRelatorio moves the footer labels when the
    // page turns.
    const QRectF emissao = l.QRLabel5.rect, pagina = l.QRSysData2.rect, produto = l.QRLabel4.rect;
    l.CriaRelatorio(grid);  // 1+60, 71+300, 381+500 = 881 > 718
    const auto d = l.Gera();
    EXPECT_EQ(d.page.orientation, QPageLayout::Landscape);
    // The layout shift of 328 is in 96ths of an inch and the label rectangles are in millimetres,
    // so the label moves about 86.78.
    EXPECT_NEAR(l.QRLabel5.rect.left() - emissao.left(), 328 * 25.4 / 96, 1e-9);
    EXPECT_NEAR(l.QRSysData2.rect.left() - pagina.left(), 328 * 25.4 / 96, 1e-9);
    // Not all of the footer moves: this label keeps its place on the wider page.
    EXPECT_EQ(l.QRLabel4.rect, produto);
    const QStringList t = textos(d);
    EXPECT_TRUE(t.contains("Observação"));
    EXPECT_TRUE(t.contains("obs 1"));
    EXPECT_TRUE(t.contains(" KORVA - Sistemas Corporativos"));
}

TEST_F(GradeFixture, ListingWithoutRowsHasNoColumns) {
    // This grid has no model and no columns, and is used in place of the fixture's filled one.
    korva::grid::Grid semDados;
    TF_Listagem5 l;
    l.CriaRelatorio(semDados);
    EXPECT_TRUE(l.ColumnHeaderBand1.elements.empty());
    EXPECT_TRUE(l.DetailBand1.elements.empty());
}

TEST_F(GradeFixture, LogoIsReadOnceAndItsFailureIgnored) {
    int leituras = 0;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The loader is static and captures locals by reference, so it must be replaced before this
    // function returns, as the last line does.
    TF_Relatorio_Default::setCarregadorLogo([&] {
        ++leituras;
        return logo;
    });
    TF_Listagem5 l;
    l.CriaRelatorio(grid);
    const auto d = l.Gera();
    ASSERT_GE(d.pageCount(), 2);  // header printed on every page, logo read once
    EXPECT_EQ(leituras, 1);
    int imagens = 0;
    for (const auto& p : d.pages)
        for (const auto& op : p.ops) imagens += op.kind == korva::report::DrawOp::Image;
    // One image on each page from a single read: the header reuses the picture it already has.
    EXPECT_EQ(imagens, d.pageCount());

    // The loader now throws. The second listing is a new object and so makes its own attempt,
    // taking the count from 1 to 2, while Gera must still finish.
    TF_Relatorio_Default::setCarregadorLogo([&]() -> QImage {
        ++leituras;
        throw std::runtime_error("ORA-01403: no data found");
    });
    TF_Listagem l2;
    l2.CriaRelatorio(grid);
    EXPECT_NO_THROW(l2.Gera());
    EXPECT_EQ(leituras, 2);
    EXPECT_NO_THROW(l2.Gera());  // a second run of the same listing does not try again
    EXPECT_EQ(leituras, 2);
    TF_Relatorio_Default::setCarregadorLogo({});
}
