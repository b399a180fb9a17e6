/*
 * Writes reports to real PDF files and reads them back with the command-line tools pdfinfo and
 * pdftotext, which must be installed for the checks to pass. The page count, paper size, title and
 * page texts are compared with what the layout should give. The print tests send pages to a
 * printer object that writes a PDF, or cancel the dialog through the scripted interface.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "report/Render.h"
#include "report/tests/ReportFixture.h"
#include "ui/ScriptedUi.h"

using namespace korva::report;
using namespace korva::report::testing;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Blocks for up to 30 seconds. A program that can't start leaves the output empty, so it shows
    // up as a failed expectation in the caller.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& path, int page) {
    // The same first and last page selects just one, and the final dash sends the text to standard
    // output.
    return run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

// Picks one "Key:   value" line of the output and trims the padding, so "Pages:          3" yields
// "3". An absent key yields an empty string.
QString pdfInfo(const QString& path, const QString& key) {
    for (const QString& line : run("pdfinfo", {path}).split('\n'))
        if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
    return {};
}

}  // namespace

TEST(Pdf, ThreePageReportHasThreeA4PagesWithItsTexts) {
    korva::ui::ScriptedUi ui;
    ui.clock = QDateTime(QDate(2025, 7, 4), QTime(8, 30));
    const Document d = simpleReportOf60();
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    ASSERT_TRUE(writePdf(d, path));
    EXPECT_EQ(pdfInfo(path, "Pages"), "3");
    // A4's 210 x 297 mm at 72 points per inch round to 595 x 842.
    EXPECT_TRUE(pdfInfo(path, "Page size").startsWith("595 x 842")) << pdfInfo(path, "Page size").toStdString();
    EXPECT_EQ(pdfInfo(path, "Title"), "Relatório de teste");
    const QString p1 = pdfText(path, 1), p2 = pdfText(path, 2), p3 = pdfText(path, 3);
    EXPECT_TRUE(p1.contains("Relatório de teste"));
    // The space after the 1 keeps "Linha 10" to "Linha 19" from satisfying this check.
    EXPECT_TRUE(p1.contains("Linha 1 ")) << p1.toStdString();
    EXPECT_TRUE(p1.contains("Linha 24"));
    EXPECT_FALSE(p1.contains("Linha 25"));
    EXPECT_TRUE(p1.contains("Emissão:"));
    EXPECT_TRUE(p1.contains("04/07/2025"));
    EXPECT_TRUE(p1.contains("Página 1 de 3"));
    EXPECT_TRUE(p2.contains("Linha 25"));
    EXPECT_TRUE(p2.contains("Página 2 de 3"));
    EXPECT_TRUE(p3.contains("Linha 60"));
    EXPECT_TRUE(p3.contains("90,00"));
    EXPECT_TRUE(p3.contains("Página 3 de 3"));
}

TEST(Pdf, LandscapeReportHasLandscapePages) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(3);
    Report r;
    buildSimple(r, &src);
    r.page.orientation = QPageLayout::Landscape;
    QTemporaryDir dir;
    const QString path = dir.filePath("paisagem.pdf");
    ASSERT_TRUE(writePdf(layout(r), path));
    EXPECT_TRUE(pdfInfo(path, "Page size").startsWith("842 x 595")) << pdfInfo(path, "Page size").toStdString();
}

TEST(Pdf, UnwritablePathIsReportedNotSwallowed) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(1);
    Report r;
    buildSimple(r, &src);
    QString error;
    EXPECT_FALSE(writePdf(layout(r), "/nonexistent-dir/x.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Print, ChosenPageRangeIsPrinted) {
    korva::ui::ScriptedUi ui;
    const Document d = simpleReportOf60();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    // The range counts from 1 and includes both ends, so two pages come out. The first page of the
    // new file is page 2 of the document, which opens with "Linha 25".
    ASSERT_TRUE(printTo(d, printer, 2, 3));
    EXPECT_EQ(pdfInfo(dir.filePath("impresso.pdf"), "Pages"), "2");
    EXPECT_TRUE(pdfText(dir.filePath("impresso.pdf"), 1).contains("Linha 25"));
}

TEST(Print, CancelledPrintDialogPrintsNothing) {
    korva::ui::ScriptedUi ui;
    // An empty answer stands for the user cancelling the dialog.
    ui.answerPrinter(std::nullopt);
    QString error;
    EXPECT_FALSE(print(simpleReportOf60(), &error));
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 1);
    // Both cancelling and failing return false; the empty message is what tells a cancelled print
    // from a failed one.
    EXPECT_TRUE(error.isEmpty());
}
