// Report engine and grid speed, run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/report/bench_report
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include "grid/Grid.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/RowSource.h"

using namespace korva::report;

namespace {

// 24 detail lines of 10 mm a page (see the engine's tests): 24,000 rows = 1,000 pages.
void build(Report& r, RowSource* src) {
    r.title = QStringLiteral("Bench");
    // The report keeps a bare pointer, so the source must outlive both the report and its layout.
    r.source = src;
    r.pageHeader.addLabel(QStringLiteral("Relatório de desempenho"), {0, 0, 190, 10}).size(14);
    r.pageHeader.addLine({0, 19}, {190, 19});
    // The 24 lines a page depend on this height; changing it can break the 1000-page check in
    // BM_Layout1000Pages.
    r.pageHeader.height = 20;
    r.detail.addField("DESCRICAO", {0, 0, 80, 10});
    r.detail.addField("VALOR", {100, 0, 40, 10}, "#,0.00").aligned(Qt::AlignRight | Qt::AlignVCenter);
    r.detail.addField("DATA", {150, 0, 40, 10}, "dd/mm/yyyy");
    r.pageFooter.addSystem(SystemVar::PrintDateTime, {0, 0, 50, 10});
    r.pageFooter.addSystem(SystemVar::PageNofM, {140, 0, 50, 10}, QStringLiteral("Página %1 de %2"));
}

TableRowSource rows(int n) {
    TableRowSource src({"DESCRICAO", "VALOR", "DATA"}, {});
    // Values depend on i alone, so every run lays out the same text. Dates repeat after 365 rows:
    // row 365 is 1 January 2025 again, with the value 13596.25.
    for (int i = 0; i < n; ++i)
        src.addRow({QStringLiteral("Ordem de compra %1").arg(i), i * 37.25, QDate(2025, 1, 1).addDays(i % 365)});
    return src;
}

void BM_Layout1000Pages(benchmark::State& state) {
    // Built once, outside the timing, and read again by each layout, which therefore has to start
    // from the first row every time.
    auto src = rows(24000);
    for (auto _ : state) {
        Report r;
        build(r, &src);
        const Document d = layout(r);
        // 24,000 rows at 24 a page. Another count would mean a different amount of work, and times
        // that cannot be compared.
        if (d.pageCount() != 1000) state.SkipWithError("expected 1000 pages");
    }
}
BENCHMARK(BM_Layout1000Pages)->Unit(benchmark::kMillisecond);

// Times layout and writing together; subtracting BM_Layout1000Pages gives the cost of the PDF
// alone.
void BM_LayoutAndPdf1000Pages(benchmark::State& state) {
    auto src = rows(24000);
    QTemporaryDir dir;
    for (auto _ : state) {
        Report r;
        build(r, &src);
        const Document d = layout(r);
        if (!writePdf(d, dir.filePath("bench.pdf"))) state.SkipWithError("PDF not written");
        state.counters["pages"] = d.pageCount();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(dir.filePath("bench.pdf")).size());
}
BENCHMARK(BM_LayoutAndPdf1000Pages)->Unit(benchmark::kMillisecond);

// A model that counts what the view asks of it.
class CountingModel : public QAbstractTableModel {
public:
    explicit CountingModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& i, int role) const override {
        // Other roles, such as fonts and colours, are answered empty and not counted, so a row
        // counts only when its content is asked for.
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        rowsAsked.insert(i.row());
        return i.column() == 0 ? QVariant(i.row())
                               : QVariant(QStringLiteral("Célula %1/%2").arg(i.row()).arg(i.column()));
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return QStringLiteral("C%1").arg(s);
        return QAbstractTableModel::headerData(s, o, role);
    }
    // Mutable because data() is const. Being a set, it counts a row once however many of its
    // columns are read.
    mutable QSet<int> rowsAsked;

private:
    int rows_;
};

void BM_GridScroll100kRows(benchmark::State& state) {
    // Declared ahead of the grid so that it is destroyed after the view that points to it.
    CountingModel model(100000);
    korva::grid::Grid grid;
    grid.setModel(&model);
    for (int c = 0; c < 4; ++c)
        grid.addColumn(
            {.caption = QStringLiteral("Coluna %1").arg(c), .field = QStringLiteral("C%1").arg(c), .width = 150});
    grid.resize(800, 600);
    grid.show();
    // Lets the first layout and paint finish before widgets are counted and scrolling is timed.
    QApplication::processEvents();
    const int widgetsBefore = static_cast<int>(grid.findChildren<QWidget*>().size());
    QScrollBar* bar = grid.view()->verticalScrollBar();
    int step = 0;
    std::size_t worst = 0;
    for (auto _ : state) {
        model.rowsAsked.clear();
        // Steps of 7919, wrapped at the bar's maximum, scatter the positions instead of moving to
        // neighbouring rows. The maximum must not be zero, so the rows have to overflow the
        // window.
        bar->setValue((step++ * 7919) % bar->maximum());
        // repaint() paints at once, so the model is read within this iteration; update() would
        // leave that to the event loop.
        grid.view()->viewport()->repaint();
        worst = std::max<std::size_t>(worst, static_cast<std::size_t>(model.rowsAsked.size()));
    }
    const int widgetsAfter = static_cast<int>(grid.findChildren<QWidget*>().size());
    state.counters["rows"] = model.rowCount();
    // The division drops the row that is partly shown, hence the + 1: 560 pixels at 24 a row give
    // 23 + 1. maxRowsReadPerScroll is to be compared with this.
    state.counters["visibleRows"] =
        grid.view()->viewport()->height() / grid.view()->verticalHeader()->defaultSectionSize() + 1;
    state.counters["maxRowsReadPerScroll"] = static_cast<double>(worst);
    state.counters["widgetsBefore"] = widgetsBefore;
    // Equal to widgetsBefore when scrolling creates no widgets.
    state.counters["widgetsAfter"] = widgetsAfter;
}
BENCHMARK(BM_GridScroll100kRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, as that is when Qt picks its platform; a value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
