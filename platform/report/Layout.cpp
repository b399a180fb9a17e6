/*
 * Turns a report and its rows into pages of positioned drawing operations. A first pass over the
 * rows finds where groups begin; a second prints headers, details and footers while totals build
 * up. Each band runs its handler, is measured, moves to a new page if it does not fit, and is then
 * drawn at a running height. Page totals are written into the finished pages at the end, because
 * only then is their number known.
 */
#include "report/Layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <map>

#include "format/DisplayFormat.h"
#include "report/Render.h"
#include "report/RowSource.h"
#include "ui/UiService.h"

namespace korva::report {

// Measures in the painter's units with the same font that painting uses, so the wrapping agrees.
// The huge box height leaves the width as the only limit, and the result is turned back into mm.
double textHeight(const QString& text, const Font& font, double widthMm, int flags) {
    const QFontMetricsF fm(qFont(font));
    const QRectF br = fm.boundingRect(QRectF(0, 0, widthMm * kUnitsPerMm, 1e7), flags, text);
    return br.height() / kUnitsPerMm;
}

using korva::format::formatDateTime;
using korva::format::formatFloat;
using korva::format::formatValue;
using korva::format::isNumber;

namespace {

// While count is 0, min and max mean nothing yet; the first value sets both.
struct Accumulator {
    double sum = 0, min = 0, max = 0;
    int count = 0;
};

int textFlags(const Element& e) { return static_cast<int>(e.align) | (e.wordWrap ? Qt::TextWordWrap : 0); }

// Good for a single run, since run moves the document out. Totals and pending page counts refer to
// elements by address, so a band's element list must not be rebuilt or grown by a handler during
// the run.
class Engine {
public:
    explicit Engine(Report& r) : r_(r) {
        ctx_.report = &r_;
        ctx_.source = r_.source;
        doc_.title = r_.title;
        doc_.printedAt = korva::ui::now();
    }

    Document run() {
        // Runs before the page setup and the row count are read, so the handler can still change
        // them.
        if (r_.beforePrint) r_.beforePrint(r_);
        doc_.page = r_.page;
        paper_ = r_.page.paperMm();
        const int rows = r_.source ? r_.source->rowCount() : 0;
        // Without rows the result has no pages, unless printIfEmpty asks for the page bands and
        // the summary alone.
        if (rows == 0 && !r_.printIfEmpty) return std::move(doc_);
        // This pass leaves the source on its last row; the printing loop seeks back to row 0.
        std::vector<int> breaks = groupBreaks(rows);
        newPage();
        for (int i = 0; i < rows; ++i) {
            seek(i);
            // Opens headers from the outermost changed group inwards. With two groups, break 0
            // opens both, 1 only the inner one and 2 neither.
            for (std::size_t g = static_cast<std::size_t>(breaks[static_cast<std::size_t>(i)]); g < r_.groups.size();
                 ++g) {
                // No break before the first row, nor on a page that holds only its page bands,
                // which would leave it blank.
                if (r_.groups[g].newPage && i > 0 && bodyStarted_) newPage();
                place(r_.groups[g].header);
            }
            place(r_.detail);
            // After the detail and before the footers, so that a footer closing on this row
            // includes it.
            accumulate();
            // The next row's break tells which groups end here; after the last row all of them do.
            // Footers then print from the innermost outwards, with the source still on the group's
            // last row.
            const std::size_t closeFrom =
                i + 1 < rows ? static_cast<std::size_t>(breaks[static_cast<std::size_t>(i) + 1]) : 0;
            for (std::size_t g = r_.groups.size(); g-- > closeFrom;) {
                place(r_.groups[g].footer);
                // Only after printing, so the next group starts at zero. The summary has its own
                // elements, and its totals run on.
                resetCalcs(r_.groups[g].footer);
            }
        }
        // Row -1 makes field texts empty when there are no rows.
        ctx_.row = rows > 0 ? rows - 1 : -1;
        place(r_.summary);
        for (Band& b : r_.summaryParts) place(b);
        finishPage();
        fillPageCounts();
        return std::move(doc_);
    }

private:
    void seek(int row) {
        ctx_.row = row;
        r_.source->seek(row);
    }

    // breaks[i]: the outermost group that starts at row i (groups.size() when none).
    std::vector<int> groupBreaks(int rows) {
        const int ng = static_cast<int>(r_.groups.size());
        // Filled with the group count, which means no group starts at that row.
        std::vector<int> breaks(static_cast<std::size_t>(rows), ng);
        if (ng == 0 || rows == 0) return breaks;
        std::vector<QVariant> prev(static_cast<std::size_t>(ng));
        for (int i = 0; i < rows; ++i) {
            r_.source->seek(i);
            int level = i == 0 ? 0 : ng;
            for (int g = 0; g < ng; ++g) {
                QVariant v = r_.source->value(r_.groups[static_cast<std::size_t>(g)].field);
                // Only the outermost change counts, as it restarts the groups inside it too. For
                // the pairs A/x, A/y, B/y the breaks are 0, 1, 0.
                if (level == ng && v != prev[static_cast<std::size_t>(g)]) level = g;
                prev[static_cast<std::size_t>(g)] = std::move(v);
            }
            breaks[static_cast<std::size_t>(i)] = level;
        }
        return breaks;
    }

    double bodyLimit() const {
        // A page 297 mm high with a bottom margin of 10 and a footer of 8 leaves body bands down
        // to 279.
        return paper_.height() - r_.page.marginBottom - (r_.pageFooter.present() ? r_.pageFooter.height : 0);
    }

    void newPage() {
        // The old page's footer must be drawn before a page is added, because draw writes to the
        // last page and the footer's handler sees ctx_.page.
        if (!doc_.pages.empty()) finishPage();
        doc_.pages.emplace_back();
        ctx_.page = doc_.pageCount();
        y_ = r_.page.marginTop;
        pageBand(r_.pageHeader);
        if (ctx_.page == 1) pageBand(r_.titleBand);
        pageBand(r_.columnHeader);
        // Page bands do not count as body.
        bodyStarted_ = false;
    }

    void finishPage() {
        Band& f = r_.pageFooter;
        if (f.beforePrint) f.beforePrint(f, ctx_);
        if (!f.present()) return;
        // The footer hangs from the bottom margin, wherever the body ended.
        y_ = paper_.height() - r_.page.marginBottom - f.height;
        draw(f, bandHeight(f));
    }

    // A body band: runs its handler, breaks the page when it does not fit.
    void place(Band& b) {
        // The handler comes before measuring, so texts and heights it changes are taken into
        // account. It runs once, even if the band then moves to a new page.
        if (b.beforePrint) b.beforePrint(b, ctx_);
        if (!b.present()) return;
        const double h = bandHeight(b);
        // The small tolerance keeps a band that fits exactly from being pushed on by rounding. A
        // band taller than the page is drawn on a page without body and runs over, rather than
        // asking for new pages again.
        if (y_ + h > bodyLimit() + 1e-6 && bodyStarted_) {
            newPage();
        }
        draw(b, h);
        y_ += h;
        bodyStarted_ = true;
    }

    // A page band: header, title, column header.
    void pageBand(Band& b) {
        if (b.beforePrint) b.beforePrint(b, ctx_);
        if (!b.present()) return;
        const double h = bandHeight(b);
        draw(b, h);
        y_ += h;
    }

    QString fieldText(const Element& e) const {
        if (!r_.source || ctx_.row < 0 || e.field.isEmpty()) return {};
        return formatValue(r_.source->value(e.field), e.format, r_.source->displayText(e.field));
    }

    // Used for measuring as well as drawing, so a stretched band's height matches the text it
    // gets.
    QString elementText(const Element& e) const {
        switch (e.kind) {
            case ElementKind::Label:
                return e.text;
            case ElementKind::Field:
                return fieldText(e);
            case ElementKind::Memo:
                return e.field.isEmpty() ? e.text : fieldText(e);
            case ElementKind::SystemVar:
                return systemText(e);
            case ElementKind::Calc:
                return calcText(e);
            default:
                return {};
        }
    }

    QString systemText(const Element& e) const {
        switch (e.sysVar) {
            case SystemVar::PageNumber:
                return QString::number(ctx_.page);
            case SystemVar::PrintDate:
                return formatDateTime(e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.format, doc_.printedAt);
            case SystemVar::PrintTime:
                return formatDateTime(e.format.isEmpty() ? QStringLiteral("hh:nn:ss") : e.format, doc_.printedAt);
            case SystemVar::PrintDateTime:
                return formatDateTime(e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : e.format,
                                      doc_.printedAt);
            case SystemVar::PageCount:
            case SystemVar::PageNofM:
                return {};  // filled in once the page count is known
        }
        return {};
    }

    QString calcText(const Element& e) const {
        const auto it = acc_.find(&e);
        // An element with no values so far, or only nulls, prints as zero.
        const Accumulator a = it == acc_.end() ? Accumulator{} : it->second;
        double v = 0;
        switch (e.calc) {
            case CalcKind::Sum:
                v = a.sum;
                break;
            case CalcKind::Count:
                v = a.count;
                break;
            case CalcKind::Min:
                v = a.min;
                break;
            case CalcKind::Max:
                v = a.max;
                break;
            case CalcKind::Average:
                v = a.count ? a.sum / a.count : 0;
                break;
        }
        return formatFloat(e.format.isEmpty() ? QStringLiteral("0.##########") : e.format, v);
    }

    double bandHeight(const Band& b) const {
        double h = b.height;
        for (const Element& e : b.elements) {
            if (!e.visible || !e.stretch) continue;
            const double th = textHeight(elementText(e), e.font, e.rect.width(), textFlags(e));
            // The gap below the element is kept. In a band of 10, an element from 2 to 7 whose
            // text needs 12 gives 2 + 12 + 3 = 17. Shorter text never shrinks the band.
            h = std::max(h, e.rect.top() + std::max(th, e.rect.height()) + (b.height - e.rect.bottom()));
        }
        return h;
    }

    void draw(Band& b, double bandH) {
        Page& page = doc_.pages.back();
        const double x0 = r_.page.marginLeft;
        const double grow = bandH - b.height;
        for (Element& e : b.elements) {
            if (!e.visible) continue;
            QRectF rect = e.rect.translated(x0, y_);
            DrawOp op;
            op.penWidth = e.penWidth;
            op.penColor = e.penColor;
            switch (e.kind) {
                case ElementKind::Line:
                    op.kind = DrawOp::Line;
                    // a line below a grown memo stays below it
                    if (grow > 0 && e.rect.top() >= b.height - 1e-6) rect.translate(0, grow);
                    break;
                case ElementKind::Shape:
                    op.kind = e.shape == ShapeKind::Ellipse     ? DrawOp::Ellipse
                              : e.shape == ShapeKind::RoundRect ? DrawOp::RoundRect
                                                                : DrawOp::Rect;
                    op.background = e.background;
                    break;
                case ElementKind::Image:
                    if (e.image.isNull()) continue;
                    op.kind = DrawOp::Image;
                    op.image = e.image;
                    op.keepAspect = e.keepAspect;
                    break;
                default: {
                    op.kind = DrawOp::Text;
                    op.text = elementText(e);
                    op.font = e.font;
                    op.flags = textFlags(e);
                    op.background = e.background;
                    // A stretching element takes the whole growth of the band, even if another
                    // element caused it: a band grown by 7 turns a height of 5 into 12.
                    if (e.stretch) rect.setHeight(std::max(rect.height(), rect.height() + grow));
                    // Notes the index this operation will get when it is pushed below. Indexes
                    // stay right while the vectors grow, which pointers to operations would not.
                    if (e.kind == ElementKind::SystemVar &&
                        (e.sysVar == SystemVar::PageCount || e.sysVar == SystemVar::PageNofM))
                        pending_.push_back({doc_.pages.size() - 1, page.ops.size(), &e});
                    break;
                }
            }
            op.rect = rect;
            page.ops.push_back(std::move(op));
        }
    }

    void accumulate() {
        auto add = [&](Band& b) {
            for (Element& e : b.elements) {
                if (e.kind != ElementKind::Calc) continue;
                const QVariant v = r_.source->value(e.field);
                // Nulls are left out entirely: 4, null, 10 gives sum 14, count 2 and average 7.
                if (v.isNull() || !v.isValid()) continue;
                Accumulator& a = acc_[&e];
                // A value that is not a number still counts, as 0.
                const double d = isNumber(v) ? v.toDouble() : 0;
                if (a.count == 0 || d < a.min) a.min = d;
                if (a.count == 0 || d > a.max) a.max = d;
                a.sum += d;
                ++a.count;
            }
        };
        for (Group& g : r_.groups) add(g.footer);
        add(r_.summary);
    }

    void resetCalcs(Band& b) {
        for (Element& e : b.elements)
            if (e.kind == ElementKind::Calc) acc_.erase(&e);
    }

    void fillPageCounts() {
        const QString total = QString::number(doc_.pageCount());
        for (const Pending& p : pending_) {
            DrawOp& op = doc_.pages[p.page].ops[p.op];
            if (p.element->sysVar == SystemVar::PageCount) {
                op.text = total;
            } else {
                const QString fmt = p.element->format.isEmpty() ? QStringLiteral("%1 de %2") : p.element->format;
                // The stored page index is 0-based, so the first of three pages reads "1 de 3" by
                // default.
                op.text = fmt.arg(p.page + 1).arg(total);
            }
        }
    }

    struct Pending {
        std::size_t page, op;
        const Element* element;
    };

    Report& r_;
    Document doc_;
    PrintContext ctx_;
    QSizeF paper_;
    // Where the next band's top goes, in mm from the top of the paper.
    double y_ = 0;
    bool bodyStarted_ = false;
    std::map<const Element*, Accumulator> acc_;
    std::vector<Pending> pending_;
};

}  // namespace

Document layout(Report& report) { return Engine(report).run(); }

}  // namespace korva::report
