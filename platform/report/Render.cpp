/*
 * Replays laid-out pages on a painter, with one routine serving pictures, PDF files and printers.
 * Positions in mm become units of 1/720 inch, and a single scale fits those to the device's
 * resolution. The output functions differ only in how they set up the device, choose the pages and
 * start new ones. The interactive print asks for a printer first and then hands over to the
 * page-range routine.
 */
#include "report/Render.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "ui/UiService.h"

namespace korva::report {

QFont qFont(const Font& f) {
    QFont q(f.family);
    // Sized in pixels, which here are painter units, so the device's resolution does not scale the
    // font a second time: 9.5 points gives 95. Qt needs a size above zero, hence the minimum of 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSize * 10))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStyleStrategy(QFont::PreferOutline);
    q.setHintingPreference(QFont::PreferNoHinting);  // same widths on screen, paper and PDF
    return q;
}

namespace {

QRectF toUnits(const QRectF& mm) {
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QPen pen(const DrawOp& op) {
    QPen p(op.penColor);
    p.setWidthF(op.penWidth * kUnitsPerMm);
    return p;
}

QPageLayout pageLayout(const Document& doc) {
    // No margins here, because the positions in the document already include the report's own.
    return QPageLayout(QPageSize(doc.page.size), doc.page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void paintPage(QPainter& p, const Document& doc, int index, double dotsPerInch) {
    // An index outside the document paints nothing.
    if (index < 0 || index >= doc.pageCount()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At 96 dpi the factor is 96 / 720, about 0.133; at 720 dpi it is 1.
    p.scale(dotsPerInch / kUnitsPerInch, dotsPerInch / kUnitsPerInch);
    for (const DrawOp& op : doc.pages[static_cast<std::size_t>(index)].ops) {
        const QRectF r = toUnits(op.rect);
        switch (op.kind) {
            case DrawOp::Text:
                // The background is filled even when there is no text to draw.
                if (op.background.isValid()) p.fillRect(r, op.background);
                if (op.text.isEmpty()) break;
                p.setFont(qFont(op.font));
                p.setPen(op.font.color);
                p.drawText(r, op.flags, op.text);
                break;
            case DrawOp::Line:
                p.setPen(pen(op));
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case DrawOp::Rect:
            case DrawOp::RoundRect:
            case DrawOp::Ellipse:
                // Qt draws a pen of width 0 as a hairline, so no outline has to be asked for with
                // NoPen.
                p.setPen(op.penWidth > 0 ? pen(op) : QPen(Qt::NoPen));
                p.setBrush(op.background.isValid() ? QBrush(op.background) : QBrush(Qt::NoBrush));
                if (op.kind == DrawOp::Rect)
                    p.drawRect(r);
                else if (op.kind == DrawOp::Ellipse)
                    p.drawEllipse(r);
                else
                    p.drawRoundedRect(r, 10, 10, Qt::RelativeSize);
                p.setBrush(Qt::NoBrush);
                break;
            case DrawOp::Image: {
                QRectF target = r;
                if (op.keepAspect && !op.image.isNull()) {
                    // Fits the picture inside the box without distortion, held to its top left:
                    // 200 by 100 pixels in a 50 by 50 box is drawn 50 by 25.
                    const QSizeF s = QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.topLeft(), s);
                }
                p.drawImage(target, op.image);
                break;
            }
        }
    }
    p.restore();
}

QImage renderPage(const Document& doc, int index, double dotsPerInch) {
    const QSizeF mm = doc.page.paperMm();
    // A width of 210 mm at 96 dpi is 793.7, rounded to 794 pixels.
    const QSize px(static_cast<int>(std::lround(mm.width() / 25.4 * dotsPerInch)),
                   static_cast<int>(std::lround(mm.height() / 25.4 * dotsPerInch)));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, doc, index, dotsPerInch);
    return img;
}

bool writePdf(const Document& doc, const QString& path, QString* error) {
    QPdfWriter writer(path);
    // One device dot per painter unit, matching the resolution passed to paintPage below. It is
    // set before the painter begins.
    writer.setResolution(static_cast<int>(kUnitsPerInch));
    writer.setPageLayout(pageLayout(doc));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("KORVA"));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error) *error = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path);
        return false;
    }
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The writer starts with a page already open, so a new one is needed only between pages.
        if (i > 0) writer.newPage();
        paintPage(p, doc, i, kUnitsPerInch);
    }
    return p.end();
}

bool printTo(const Document& doc, QPrinter& printer, int fromPage, int toPage, QString* error) {
    // Puts the origin at the paper's corner instead of the printable area, since positions are
    // measured from there.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setDocName(doc.title);
    const int first = std::max(1, fromPage);
    // With four pages, toPage 0 and toPage 9 both end at 4, and fromPage 0 starts at 1.
    const int last = toPage <= 0 ? doc.pageCount() : std::min(toPage, doc.pageCount());
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("Não foi possível iniciar a impressão");
        return false;
    }
    const double dpi = printer.resolution();
    // Page numbers are 1-based here and 0-based in paintPage.
    for (int page = first; page <= last; ++page) {
        if (page > first) printer.newPage();
        paintPage(p, doc, page - 1, dpi);
    }
    return p.end();
}

bool print(const Document& doc, QString* error) {
    korva::ui::PrintSetup proposed;
    proposed.toPage = doc.pageCount();
    const auto setup = korva::ui::service().choosePrinter(proposed);
    // Cancelling returns false and leaves error untouched, which tells it apart from a printer
    // failure.
    if (!setup) return false;
    QPrinter printer(QPrinter::HighResolution);
    // With an output file the result is a PDF, and the printer name and copies are not used.
    if (!setup->outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup->outputFile);
        return printTo(doc, printer, setup->fromPage, setup->toPage, error);
    }
    if (!setup->printerName.isEmpty()) printer.setPrinterName(setup->printerName);
    printer.setCopyCount(std::max(1, setup->copies));
    if (!printer.isValid()) {
        if (error) *error = QStringLiteral("Impressora não disponível");
        return false;
    }
    return printTo(doc, printer, setup->fromPage, setup->toPage, error);
}

}  // namespace korva::report
