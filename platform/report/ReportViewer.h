/*
 * Declares a scroll area that keeps a read-only document, the page on show and the zoom choice,
 * and works out its scale from them on demand. Page changes all pass through gotoPage, which
 * limits the number and emits the signal.
 */
#pragma once
// Shows the laid-out pages of a report one at a time, with zoom and scroll bars.
#include <QAbstractScrollArea>
#include <QImage>
#include <memory>

#include "report/Layout.h"

namespace korva::report {

class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const Document> doc);
    const Document* document() const { return doc_.get(); }
    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }
    int currentPage() const { return page_; }  // 1-based; 0 when empty

    void gotoPage(int page);  // clamped to the document's pages
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(page_ - 1); }
    // On the last page the number is clamped back to the current one, so nothing is emitted.
    void nextPage() { gotoPage(page_ + 1); }
    void lastPage() { gotoPage(pageCount()); }

    // The percentage is stored in each mode but sets the scale only in Percent.
    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return zoom_; }
    double pixelsPerMm() const;  // the current scale
    void setDeadSpace(int px);
    QString status() const { return status_; }

signals:
    void pageChanged(int page);
    void statusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateScrollBars();
    void setStatus(const QString& s);
    QSize pageSizePx() const;

    // Shared, so the document lives as long as the viewer shows it.
    std::shared_ptr<const Document> doc_;
    int page_ = 0;
    Zoom zoom_ = Zoom::PageWidth;
    int percent_ = 100;
    int deadSpace_ = 30;
    QString status_;
    QImage cache_;
    // No page has the number -1, so the next paint renders afresh.
    int cachePage_ = -1;
    double cacheScale_ = 0;
};

}  // namespace korva::report
