/*
 * Drives the report preview window with real key events and button clicks and checks the page, the
 * scroll position and the fields that show them. The fixture lays out a three-page report with
 * Prepara, which does not block, so a test can act and look in turn. Most keys scroll within a
 * page first and turn it only at its edge, so many tests bring the scroll bar to a known end
 * beforehand. Printing and saving get their answers from a scripted interface, and one separate
 * test runs the blocking Execute with a report that fails.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

#include "dialogs/U_Preview.h"
#include "report/RowSource.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using namespace korva::report;

namespace {

// 60 rows of 10 mm under a 20 mm header: three A4 pages.
struct PreviewFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the window goes first, before the report and the
    // rows that the report points to.
    korva::ui::ScriptedUi ui;
    TableRowSource rows{{"DESCRICAO"}, {}};
    Report report;
    TF_Preview preview;

    // A4 is 297 mm high. Less the 20 mm header and the 10 mm footer, 267 mm are left even without
    // margins, room for 26 rows at most, so 60 rows cannot fit on two pages.
    void SetUp() override {
        for (int i = 1; i <= 60; ++i) rows.addRow({QStringLiteral("Linha %1").arg(i)});
        report.title = "Teste";
        report.source = &rows;
        report.pageHeader.addLabel("Cabeçalho", {0, 0, 190, 20});
        report.detail.addField("DESCRICAO", {0, 0, 80, 10});
        report.pageFooter.addSystem(SystemVar::PageNumber, {0, 0, 20, 10});
        preview.resize(900, 700);
        preview.Prepara(report);
        preview.show();
        // Lets the show and resize events arrive, since the scroll range depends on the real size
        // of the window.
        QApplication::processEvents();
    }

    // The keys go to the page number field, so the window has to act on those it gets through that
    // field. sendEvent returns after the event was handled, so a test may check the result on the
    // next line.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(preview.NumEdit1, &e);
    }
    QScrollBar* v() { return preview.ppViewer1->verticalScrollBar(); }
    int page() { return preview.ppViewer1->currentPage(); }
};

}  // namespace

TEST_F(PreviewFixture, OpensOnTheFirstPageAtPageWidth) {
    EXPECT_TRUE(preview.Executed);
    EXPECT_EQ(preview.windowTitle(), "Visualização");
    EXPECT_EQ(preview.ppViewer1->pageCount(), 3);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(preview.NumEdit1->text(), "1");
    EXPECT_EQ(preview.ComboZoom->currentText(), "Largura da Página");
    EXPECT_EQ(preview.L_Status->text(), "Página 1 de 3");
    EXPECT_GT(v()->maximum(), 0);  // a page at page width is taller than the window
}

TEST_F(PreviewFixture, PageDownAtTheBottomShowsTheTopOfTheNextPage) {
    key(Qt::Key_PageDown);
    EXPECT_EQ(v()->value(), 10 * v()->singleStep());
    EXPECT_EQ(page(), 1);
    // The limit of 100 ends the loop if Page Down ever stops moving; the ASSERT then fails instead
    // of the test hanging.
    for (int i = 0; i < 100 && v()->value() < v()->maximum(); ++i) key(Qt::Key_PageDown);
    ASSERT_EQ(v()->value(), v()->maximum());
    // Reaching the bottom does not turn the page; it takes one more press from there.
    EXPECT_EQ(page(), 1);
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(v()->value(), 0);
    EXPECT_EQ(preview.NumEdit1->text(), "2");
}

TEST_F(PreviewFixture, PageUpAtTheTopShowsTheBottomOfThePreviousPage) {
    preview.ppViewer1->gotoPage(2);
    key(Qt::Key_Down);
    // One step down from the top, less than the ten steps of a Page Up, which therefore stops at 0
    // and stays on page 2.
    EXPECT_EQ(v()->value(), v()->singleStep());
    key(Qt::Key_PageUp);  // not yet at the top: scrolls
    EXPECT_EQ(v()->value(), 0);
    EXPECT_EQ(page(), 2);
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(v()->value(), v()->maximum());
    key(Qt::Key_Home);
    key(Qt::Key_PageUp);  // top of the first page: nothing above
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(v()->value(), 0);
}

TEST_F(PreviewFixture, CtrlHomeAndCtrlEndGoToFirstAndLastPage) {
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    key(Qt::Key_End);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(v()->value(), v()->maximum());
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone: bottom of the page
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(v()->value(), v()->maximum());
}

TEST_F(PreviewFixture, TypedPageNumberJumpsOnEnter) {
    preview.NumEdit1->setText("3");
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    preview.NumEdit1->setText("2");
    key(Qt::Key_Enter);
    EXPECT_EQ(page(), 2);
    // A number past the end goes to the last page, and the field is corrected from 99 to 3.
    preview.NumEdit1->setText("99");
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(preview.NumEdit1->text(), "3");  // the field shows where the viewer went
}

TEST_F(PreviewFixture, ButtonsAndZoom) {
    preview.SpeedButton6->click();
    EXPECT_EQ(page(), 3);
    preview.SpeedButton4->click();
    EXPECT_EQ(page(), 2);
    preview.SpeedButton3->click();
    EXPECT_EQ(page(), 1);
    preview.SpeedButton5->click();
    EXPECT_EQ(page(), 2);
    preview.ComboZoomChange(1);  // "Página Inteira": no scrolling, Page Down turns the page
    EXPECT_EQ(v()->maximum(), 0);
    // With nothing to scroll, the page is at its top and its bottom at once, so one press is
    // enough.
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 3);
    const double whole = preview.ppViewer1->pixelsPerMm();
    preview.ComboZoomChange(8);  // 150%
    EXPECT_GT(preview.ppViewer1->pixelsPerMm(), whole);
}

TEST_F(PreviewFixture, PrintAsksForThePrinterAndSaveWritesThePdf) {
    // No printer stands for a cancelled dialog.
    ui.answerPrinter(std::nullopt);
    preview.B_Imprime->click();
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 1);
    EXPECT_TRUE(ui.messages().isEmpty());  // a cancelled dialog is no failure

    QTemporaryDir dir;
    // The name has no extension, and the file is looked for as saida.pdf, so saving has to add it.
    ui.answerFile(dir.filePath("saida"));
    preview.B_SalvaPdf->click();
    QProcess info;
    // Needs the pdfinfo program; without it the output is empty and the check fails.
    info.start("pdfinfo", {dir.filePath("saida.pdf")});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3")));
}

TEST(Preview, LayoutFailureLeavesExecuteAfterTheWindowClosed) {
    korva::ui::ScriptedUi ui;
    TableRowSource rows{{"X"}, {}};
    Report report;
    report.source = &rows;
    // Fails while the report is being laid out, when Execute already has its window open. The
    // exception must reach the caller with its type intact, after the window has gone and with
    // Executed still false.
    report.beforePrint = [](Report&) { throw std::runtime_error("ORA-00942: table or view does not exist"); };
    TF_Preview preview;
    QTimer guard;  // never hang the suite
    QObject::connect(&guard, &QTimer::timeout, &preview, &QDialog::reject);
    guard.start(5000);
    EXPECT_THROW(preview.Execute(report), std::runtime_error);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_FALSE(preview.Executed);
}
