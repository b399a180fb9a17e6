#pragma once
// Lays a report out into pages of drawing operations. Everything a page shows is
// decided here (texts already formatted, page numbers filled in), so painting a
// page to the screen, a printer or a PDF is a plain replay.
#include <QDateTime>
#include <vector>

#include "report/Report.h"

namespace korva::report {

struct DrawOp {
    enum Kind { Text, Line, Rect, RoundRect, Ellipse, Image } kind = Text;
    QRectF rect;  // mm from the paper's top-left; a line runs topLeft -> bottomRight
    QString text;
    Font font;
    int flags = 0;  // Qt alignment and word-wrap flags
    QColor background;
    QImage image;
    bool keepAspect = true;
    double penWidth = 0.2;
    QColor penColor = Qt::black;
};

struct Page {
    std::vector<DrawOp> ops;
};

struct Document {
    QString title;
    PageSetup page;
    QDateTime printedAt;
    std::vector<Page> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Runs the report over its source: the report's and the bands' beforePrint
// handlers run as the engine reaches them. The print date is read from the
// user-interface service's clock. Throws what the handlers throw.
Document layout(Report& report);

// Height in mm that `text` takes in `font` when wrapped to `widthMm`.
double textHeight(const QString& text, const Font& font, double widthMm, int flags);

}  // namespace korva::report
