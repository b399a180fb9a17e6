/*
 * Drives a Grid through its public calls and checks the outcome on the view, on the model the view
 * holds, and on the source model. Two numberings run through the tests: grid columns count in the
 * order they were added, while view sections and model indexes use the source model's columns, so
 * lookups go by header name. Most tests share a three-row fixture; the alignment and layout tests
 * build their own models. Tests that read pixels or send mouse clicks first show the grid and let
 * pending events run, because geometry and painting depend on that.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "grid/Grid.h"

using korva::grid::Column;
using korva::grid::FieldType;
using korva::grid::Grid;
using korva::grid::Summary;

namespace {

// Model columns: CODIGO, NOME, VALOR, ATIVO, OBS
struct GridFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the grid goes before the model it points to but
    // does not own.
    QStandardItemModel model{0, 5};
    Grid grid;

    // The grid's order (NOME, CODIGO, VALOR, ATIVO, OBS) differs on purpose from the model's, so a
    // test that mixes up the two numberings of NOME and CODIGO fails.
    void SetUp() override {
        model.setHorizontalHeaderLabels({"CODIGO", "NOME", "VALOR", "ATIVO", "OBS"});
        addRow(1, "Fazenda Boa Vista", 1500.5, "S");
        addRow(2, "Sítio Alegre", 250.25, "N");
        // The null VALOR gives the tests an empty cell to display and a value for the sum to skip.
        addRow(3, "Estância Sul", QVariant(), "S");
        grid.setModel(&model);
        grid.addColumn(
            {.name = "colNome", .caption = "Nome", .field = "NOME", .width = 150, .type = FieldType::String});
        // The field is in lower case while the model's header is CODIGO, so this column also
        // depends on a lookup that ignores case.
        grid.addColumn({.name = "colCodigo",
                        .caption = "Código",
                        .field = "codigo",
                        .width = 50,
                        .type = FieldType::Integer,
                        .footer = Summary::Count,
                        .footerFormat = "Total:,0"});
        grid.addColumn({.name = "colValor",
                        .caption = "Valor",
                        .field = "VALOR",
                        .width = 90,
                        .type = FieldType::Float,
                        .alignment = Qt::AlignRight | Qt::AlignVCenter,
                        .displayFormat = "#,0.00",
                        .footer = Summary::Sum,
                        .footerFormat = "#,0.00"});
        // ATIVO holds the texts S and N, so both values replace the defaults of 1 and 0.
        grid.addColumn({.name = "colAtivo",
                        .caption = "Ativo",
                        .field = "ATIVO",
                        .width = 40,
                        .checkBox = true,
                        .checkedValue = "S",
                        .uncheckedValue = "N"});
        grid.addColumn({.name = "colObs", .caption = "Obs", .field = "OBS", .visible = false});
        grid.resize(600, 300);
    }

    // Values must come in the order of the header labels. They are stored as QVariants under the
    // edit role, so numbers stay numbers for sums and formats; appendRow hands the items over to
    // the model.
    void addRow(int code, const QString& name, const QVariant& value, const QString& active) {
        QList<QStandardItem*> items;
        for (const QVariant& v : {QVariant(code), QVariant(name), value, QVariant(active), QVariant("obs")}) {
            auto* it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            items << it;
        }
        model.appendRow(items);
    }

    // The model as the view sees it, with the grid's captions, formats, alignments and check
    // states; `model` keeps the raw values and field names.
    QAbstractItemModel* shown() { return grid.view()->model(); }
    // Searches the source model's headers, since the view's model shows captions instead. Returns
    // the logical section, or -1 when no header matches.
    int section(const QString& name) {
        return model.headerData(0, Qt::Horizontal).toString() == name ? 0 : [&] {
            for (int s = 0; s < model.columnCount(); ++s)
                if (model.headerData(s, Qt::Horizontal).toString() == name) return s;
            return -1;
        }();
    }
};

}  // namespace

TEST_F(GridFixture, ColumnsShowInTheGridsOrderWithCaptionsFormatsAndHiddenOnes) {
    QHeaderView* h = grid.view()->horizontalHeader();
    // logicalIndex turns a position on screen into a model column: position 0 must give NOME,
    // which is column 1 in the model.
    EXPECT_EQ(h->logicalIndex(0), section("NOME"));
    EXPECT_EQ(h->logicalIndex(1), section("CODIGO"));
    EXPECT_EQ(h->logicalIndex(2), section("VALOR"));
    EXPECT_EQ(shown()->headerData(section("CODIGO"), Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(grid.view()->columnWidth(section("NOME")), 150);
    EXPECT_TRUE(grid.view()->isColumnHidden(section("OBS")));
    grid.setColumnVisible(grid.columnByName("colObs"), true);
    EXPECT_FALSE(grid.view()->isColumnHidden(section("OBS")));
    // 1500.5 under the picture #,0.00 gains a dot for thousands and a comma for decimals; the null
    // in row 2 gives empty text, not 0,00.
    EXPECT_EQ(shown()->index(0, section("VALOR")).data().toString(), "1.500,50");
    EXPECT_EQ(shown()->index(2, section("VALOR")).data().toString(), "");
    EXPECT_EQ(shown()->index(0, section("VALOR")).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
}

// Numbers line up on the right unless a column says otherwise: by the
// column's type, else by the cell's value; the model's own alignment wins
// over both; an explicit one over everything.
TEST(GridAlignment, NumbersToTheRightUnlessSaidOtherwise) {
    QStandardItemModel m(1, 5);
    m.setHorizontalHeaderLabels({"QTD", "NOME", "PESO", "CODIGO", "LIVRE"});
    m.setData(m.index(0, 0), 12);
    m.setData(m.index(0, 1), "Boi");
    m.setData(m.index(0, 2), 1.5);
    m.setData(m.index(0, 3), "0012");
    m.setData(m.index(0, 4), 7.25);
    m.setData(m.index(0, 1), QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)), Qt::TextAlignmentRole);
    Grid g;
    g.setModel(&m);
    g.addColumn({.field = "QTD"});
    g.addColumn({.field = "NOME"});
    g.addColumn({.field = "PESO", .alignment = Qt::AlignLeft | Qt::AlignVCenter});
    g.addColumn({.field = "CODIGO", .type = FieldType::Integer});
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter, esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    // One case per column: QTD goes right because 12 is a number, NOME keeps the model's centring,
    // PESO stays left by its explicit setting although 1.5 is a number, CODIGO goes right by its
    // Integer type although its value is text, and LIVRE, which was not added to the grid, still
    // goes right by its value 7.25.
    const Qt::Alignment esperado[] = {direita, Qt::AlignCenter, esquerda, direita, direita};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g.view()->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), esperado[c]) << c;
}

TEST_F(GridFixture, CheckBoxColumnShowsAndWritesItsValues) {
    const QModelIndex ativo = shown()->index(1, section("ATIVO"));
    EXPECT_EQ(ativo.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(shown()->index(0, section("ATIVO")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(ativo.flags() & Qt::ItemIsUserCheckable);
    // The tick arrives as a check state but must reach the source model as the column's checked
    // value, S, in place of N.
    ASSERT_TRUE(shown()->setData(ativo, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(1, section("ATIVO")).data(Qt::EditRole).toString(), "S");
}

TEST_F(GridFixture, FooterSummariesFollowTheModel) {
    grid.setFooterVisible(true);
    EXPECT_EQ(grid.footerText(grid.columnByName("colCodigo")), "Total:3");
    EXPECT_EQ(grid.footerText(grid.columnByName("colValor")), "1.750,75");  // the Null value is left out
    // Filling the null cell adds 1000 to 1500.5 + 250.25, so the footer must recompute on a data
    // change; the row removal below checks the same for the count.
    model.setData(model.index(2, section("VALOR")), 1000.0);
    EXPECT_EQ(grid.footerText(grid.columnByName("colValor")), "2.750,75");
    model.removeRow(0);
    EXPECT_EQ(grid.footerText(grid.columnByName("colCodigo")), "Total:2");
    // A column without a summary has empty footer text.
    EXPECT_EQ(grid.footerText(grid.columnByName("colNome")), "");
}

TEST_F(GridFixture, CellPainterColoursTheRowsItChooses) {
    grid.setCellPainter([](int row, int, QStyleOptionViewItem& o) {
        if (row == 1) o.backgroundBrush = QColor(255, 0, 0);
    });
    grid.show();
    // Lets the layout and first paint happen before the viewport is grabbed.
    QApplication::processEvents();
    const QImage img = grid.view()->viewport()->grab().toImage();
    const QRect r1 = grid.view()->visualRect(shown()->index(1, section("NOME")));
    const QRect r0 = grid.view()->visualRect(shown()->index(0, section("NOME")));
    // Samples three pixels in from the right edge at mid height: names are left-aligned in a
    // 150-pixel column, so this spot shows background and not text. Row 0 is the control that the
    // painter leaves other rows alone.
    EXPECT_EQ(QColor(img.pixel(r1.right() - 3, r1.center().y())), QColor(255, 0, 0));
    EXPECT_NE(QColor(img.pixel(r0.right() - 3, r0.center().y())), QColor(255, 0, 0));
}

TEST_F(GridFixture, ClickOnATitleNamesTheGridColumn) {
    grid.show();
    QApplication::processEvents();
    std::vector<int> clicked;
    QObject::connect(&grid, &Grid::titleClicked, [&](int c) { clicked.push_back(c); });
    QHeaderView* h = grid.view()->horizontalHeader();
    // Five pixels into the VALOR title, in viewport coordinates, because the events below go to
    // the header's viewport.
    const QPoint at(h->sectionViewportPosition(section("VALOR")) + 5, h->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, h->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // No button is held any more once the left one is released, hence NoButton as the button
    // state.
    QMouseEvent release(QEvent::MouseButtonRelease, at, h->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QApplication::sendEvent(h->viewport(), &release);
    // Comparing the whole list also checks that one click gives exactly one signal.
    EXPECT_EQ(clicked, std::vector<int>{grid.columnByName("colValor")});
}

TEST_F(GridFixture, EnterMovesToTheNextVisibleColumnAndWraps) {
    // Choosing a row with no current cell must land on the first column on screen, NOME, and not
    // on model column 0.
    grid.setCurrentRow(0);
    EXPECT_EQ(grid.view()->currentIndex().column(), section("NOME"));
    // sendEvent does not take ownership, so one event on the stack serves for each press.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &enter);
    EXPECT_EQ(grid.view()->currentIndex().column(), section("CODIGO"));
    // Two presses: CODIGO to VALOR, then VALOR to ATIVO.
    QApplication::sendEvent(grid.view(), &enter);
    QApplication::sendEvent(grid.view(), &enter);
    EXPECT_EQ(grid.view()->currentIndex().column(), section("ATIVO"));
    QApplication::sendEvent(grid.view(), &enter);  // OBS is hidden: back to the first
    EXPECT_EQ(grid.view()->currentIndex().column(), section("NOME"));
    // Wrapping goes back to the start of the same row and does not move down.
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST_F(GridFixture, BandedViewGroupsColumnsUnderCaptions) {
    Grid banded;
    banded.setModel(&model);
    // Bands come first because the columns refer to them by the index addBand returns.
    const int dados = banded.addBand("Dados");
    const int valores = banded.addBand("Valores");
    banded.addColumn({.caption = "Nome", .field = "NOME", .band = dados});
    banded.addColumn({.caption = "Valor", .field = "VALOR", .band = valores});
    banded.setView(Grid::View::Banded);
    EXPECT_EQ(banded.viewKind(), Grid::View::Banded);
    EXPECT_EQ(banded.bandCount(), 2);
    EXPECT_EQ(banded.bandCaption(valores), "Valores");
    EXPECT_EQ(banded.column(1).band, valores);
}

namespace {
// A query's model: opening or reopening resets it, columns and rows at once.
class Consulta : public QAbstractTableModel {
public:
    // Both fields change between the begin and end calls, so attached views see the new columns
    // and rows together and drop their old indexes.
    void abre(QStringList campos, int linhas) {
        beginResetModel();
        campos_ = std::move(campos);
        linhas_ = linhas;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return linhas_; }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(campos_.size()); }
    QVariant data(const QModelIndex& i, int role) const override {
        // Each cell reads as its field name plus its row number, such as NOME1 in row 1.
        return role == Qt::DisplayRole ? QVariant(campos_[i.column()] + QString::number(i.row())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(campos_[s]) : QVariant();
    }

private:
    QStringList campos_;
    int linhas_ = 0;
};
}  // namespace

TEST(GridLayout, ColumnsLaidOutBeforeTheModelHasThemApplyOnceItDoesAndKeepTheUsersWidths) {
    // A query grid is laid out while its query is still closed (no columns).
    Consulta model;
    Grid grid;
    grid.setModel(&model);
    grid.addColumn({.name = "colNome", .field = "NOME", .width = 150});
    grid.addColumn({.name = "colCodigo", .field = "CODIGO", .width = 50});
    grid.addColumn({.name = "colObs", .field = "OBS", .visible = false});
    // Opens with OBS present and an extra field, giving sections CODIGO 0, NOME 1, OBS 2 and EXTRA
    // 3.
    auto abre = [&] { model.abre({"CODIGO", "NOME", "OBS", "EXTRA"}, 2); };
    abre();
    QTableView* v = grid.view();
    QHeaderView* h = v->horizontalHeader();
    EXPECT_EQ(h->logicalIndex(0), 1);  // NOME first, then CODIGO
    EXPECT_EQ(h->logicalIndex(1), 0);
    EXPECT_EQ(v->columnWidth(1), 150);
    EXPECT_EQ(v->columnWidth(0), 50);
    EXPECT_TRUE(v->isColumnHidden(2));  // hidden by the grid
    EXPECT_TRUE(v->isColumnHidden(3));  // not a column of the grid
    v->setColumnWidth(1, 210);          // the user widens NOME, then the query reopens
    abre();
    // The width set on screen must outlast the reset and win over the 150 given at layout.
    EXPECT_EQ(v->columnWidth(1), 210);
    // Grid column 0 is NOME, shown in section 1, so this takes the grid's index where the line
    // above takes the view's.
    EXPECT_EQ(grid.currentColumnWidth(0), 210);
    EXPECT_EQ(h->logicalIndex(0), 1);
    EXPECT_TRUE(v->isColumnHidden(2));
    EXPECT_TRUE(v->isColumnHidden(3));
    // With no columns the view has no sections left to hold a width, so 210 and 50 can come back
    // only from what the grid kept.
    model.abre({}, 0);  // closed: nothing to lay out, the widths stay with the grid
    abre();
    EXPECT_EQ(v->columnWidth(1), 210);
    EXPECT_EQ(v->columnWidth(0), 50);
}
