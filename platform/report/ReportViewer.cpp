/*
 * Paints one page of a document as a cached image on a grey ground, shifted by the scroll bars.
 * Changes of page, zoom, border or widget size recompute the scroll ranges from the page's size in
 * pixels. Painting renders the page again only when the page number or the scale differs from the
 * cached ones.
 */
#include "report/ReportViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "report/Render.h"

namespace korva::report {

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setSingleStep(16);
}

void ReportViewer::setDocument(std::shared_ptr<const Document> doc) {
    doc_ = std::move(doc);
    // A new document can show the same page number at the same scale, and the old image would then
    // pass for current.
    cachePage_ = -1;
    // With page 0 gotoPage(1) can't take its early return, so pageChanged goes out even if page 1
    // was already showing.
    page_ = 0;
    gotoPage(1);
    // gotoPage does nothing without pages, so the old page is cleared from the view here.
    if (pageCount() == 0) {
        updateScrollBars();
        viewport()->update();
    }
}

void ReportViewer::gotoPage(int page) {
    // std::clamp needs a lower bound no greater than the upper one, which 1 and 0 would break.
    if (pageCount() == 0) return;
    page = std::clamp(page, 1, pageCount());
    if (page == page_) return;
    page_ = page;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageChanged(page_);
    setStatus(tr("Página %1 de %2").arg(page_).arg(pageCount()));
}

void ReportViewer::setZoom(Zoom mode, int percent) {
    zoom_ = mode;
    percent_ = std::clamp(percent, 5, 800);
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setDeadSpace(int px) {
    deadSpace_ = px;
    updateScrollBars();
}

double ReportViewer::pixelsPerMm() const {
    if (!doc_) return 1;
    const QSizeF paper = doc_->page.paperMm();
    // The floor of 10 pixels keeps the scale positive in a tiny window. A viewport 800 wide with a
    // border of 30 leaves 740, or about 3.52 pixels per mm on A4.
    const double free_w = std::max(10, viewport()->width() - 2 * deadSpace_);
    const double free_h = std::max(10, viewport()->height() - 2 * deadSpace_);
    switch (zoom_) {
        case Zoom::PageWidth:
            return free_w / paper.width();
        case Zoom::WholePage:
            return std::min(free_w / paper.width(), free_h / paper.height());
        case Zoom::Percent:
            break;
    }
    // At 96 dpi and 100 percent this is about 3.78 pixels per mm, making A4 794 pixels wide.
    return logicalDpiX() / 25.4 * percent_ / 100.0;
}

QSize ReportViewer::pageSizePx() const {
    if (!doc_) return {};
    const QSizeF paper = doc_->page.paperMm() * pixelsPerMm();
    return QSize(static_cast<int>(std::lround(paper.width())), static_cast<int>(std::lround(paper.height())));
}

void ReportViewer::updateScrollBars() {
    const QSize s = pageSizePx();
    const QSize vp = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, s.height() + 2 * deadSpace_ - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setRange(0, std::max(0, s.width() + 2 * deadSpace_ - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ReportViewer::setStatus(const QString& s) {
    if (s == status_) return;
    status_ = s;
    emit statusChanged(status_);
}

void ReportViewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (!doc_ || page_ == 0) return;
    const double scale = pixelsPerMm();
    if (cachePage_ != page_ || cacheScale_ != scale) {
        // Pages count from 0 here but from 1 in page_, and 25.4 turns pixels per mm into pixels
        // per inch.
        cache_ = renderPage(*doc_, page_ - 1, scale * 25.4);
        cachePage_ = page_;
        cacheScale_ = scale;
    }
    const int contentW = cache_.width() + 2 * deadSpace_;
    // A page that fits with its borders is centred: 794 pixels in a viewport of 1000 start at 103.
    // A wider one follows the scroll bar.
    const int x = contentW < viewport()->width() ? (viewport()->width() - cache_.width()) / 2
                                                 : deadSpace_ - horizontalScrollBar()->value();
    const int y = deadSpace_ - verticalScrollBar()->value();
    p.fillRect(QRect(x + 4, y + 4, cache_.width(), cache_.height()), QColor(64, 64, 64));
    p.drawImage(x, y, cache_);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges just past the rectangle, hence the 1 taken
    // off.
    p.drawRect(QRect(x, y, cache_.width() - 1, cache_.height() - 1));
}

}  // namespace korva::report
