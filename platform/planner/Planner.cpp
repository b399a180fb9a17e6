/*
 * Draws the days of a period as columns with items stacked in rows, and turns mouse actions into
 * signals. The scroll bars count whole columns and rows; first_ and topRow() shift all geometry,
 * and painting and hit tests share columnRect and itemRect, so what is drawn is what can be
 * clicked. Changes to period, items or size pass through updateScrollBars. A press, move and
 * release share pressed_ and dragging_, and a drop is only reported: the item moves when the owner
 * supplies new items.
 */
#include "planner/Planner.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

namespace korva::planner {

namespace {
// In pixels, horizontal and vertical distance added together.
constexpr int kDragThreshold = 6;
}

Planner::Planner(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);  // keyboard handling off
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void Planner::setPeriod(const QDate& start, const QDate& end) {
    start_ = start;
    end_ = end;
    // Keeps the first column inside the new period; an empty period gives 0.
    first_ = std::clamp(first_, 0, std::max(0, columnCount() - 1));
    updateScrollBars();
    viewport()->update();
}

// Both ends count, so the 1st to the 7th is 6 days apart plus 1, or 7 columns. An invalid or
// reversed period has none.
int Planner::columnCount() const {
    if (!start_.isValid() || !end_.isValid() || end_ < start_) return 0;
    return static_cast<int>(start_.daysTo(end_)) + 1;
}

QDate Planner::columnDate(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return start_.addDays(column);
}

int Planner::columnOf(const QDate& date) const {
    if (!date.isValid() || columnCount() == 0) return -1;
    const qint64 c = start_.daysTo(date);
    return c >= 0 && c < columnCount() ? static_cast<int>(c) : -1;
}

void Planner::setFirstVisibleColumn(int column) {
    first_ = std::clamp(column, 0, std::max(0, columnCount() - 1));
    updateScrollBars();
    viewport()->update();
}

// Rounds up so that a partly visible column counts: a width of 400 gives (400 + 169) / 170 = 3.
int Planner::visibleColumnCount() const { return std::max(1, (viewport()->width() + columnWidth_ - 1) / columnWidth_); }

void Planner::setItems(QVector<PlannerItem> items) {
    items_ = std::move(items);
    // The selection is held by key, so it survives a rebuilt list as long as its item is still
    // there and within the period.
    if (const int i = indexOfKey(selected_); i < 0 || columnOf(items_[i].date) < 0) selected_ = QVariant();
    // pressed_ is an index into the old list and would point at another item, so a drag under way
    // is dropped.
    pressed_ = -1;
    dragging_ = false;
    updateScrollBars();
    viewport()->update();
}

void Planner::setSelectedKey(const QVariant& key) {
    const int i = indexOfKey(key);
    // An unknown key, or one outside the period, clears the selection.
    selected_ = i >= 0 && columnOf(items_[i].date) >= 0 ? key : QVariant();
    viewport()->update();
}

int Planner::indexOfKey(const QVariant& key) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].key == key) return i;
    return -1;
}

int Planner::topRow() const { return verticalScrollBar()->value(); }

QRect Planner::columnRect(int column) const {
    // first_ is never negative, so the -1 that columnOf returns for a date outside the period also
    // ends here as an empty rectangle.
    if (column < first_ || column >= columnCount()) return {};
    return QRect((column - first_) * columnWidth_, 0, columnWidth_, viewport()->height());
}

QRect Planner::itemRect(int index) const {
    if (index < 0 || index >= items_.size()) return {};
    const PlannerItem& it = items_[index];
    const QRect col = columnRect(columnOf(it.date));
    if (col.isEmpty() || it.position < topRow()) return {};
    // Leaves 3 pixels free on each side. With nothing scrolled, column 2 and position 1 give x =
    // 340 + 3, y = 40 + 112 + 3, and a size of 164 by 106.
    const QRect r(col.x() + 3, headerHeight_ + (it.position - topRow()) * rowHeight_ + 3, columnWidth_ - 6,
                  rowHeight_ - 6);
    return r.intersects(viewport()->rect()) ? r : QRect();
}

int Planner::itemAt(const QPoint& p) const {
    for (int i = 0; i < items_.size(); ++i)
        if (itemRect(i).contains(p)) return i;
    return -1;
}

QDate Planner::dateAt(const QPoint& p) const {
    // Integer division rounds towards zero, so without this check a point just left of the view
    // would count as the first column.
    if (p.x() < 0) return {};
    return columnDate(first_ + p.x() / columnWidth_);
}

QString Planner::dayName(const QDate& date) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday.
    static const char* const names[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    return date.isValid() ? QString::fromUtf8(names[date.dayOfWeek() - 1]) : QString();
}

QString Planner::itemHtml(const QString& text) {
    // Escaping comes first; the other way round, the inserted <br> tags would be escaped too.
    if (!Qt::mightBeRichText(text)) return text.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    // Desktop colour names ("clGreen") become HTML ones ("green").
    static const QRegularExpression cor(QStringLiteral("\\bcl([A-Z][A-Za-z]+)\\b"));
    // Copies the text between matches unchanged and replaces each match by its name without "cl",
    // in lower case.
    QString html;
    qsizetype from = 0;
    for (auto it = cor.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        html += text.mid(from, m.capturedStart() - from) + m.captured(1).toLower();
        from = m.capturedEnd();
    }
    return html + text.mid(from);
}

void Planner::updateScrollBars() {
    // Changing a range or value can call scrollContentsBy, which would copy a half-updated bar
    // into first_. While syncing_ is set it only repaints.
    if (syncing_) return;
    syncing_ = true;
    QScrollBar* h = horizontalScrollBar();
    // The range must come before setValue, which clamps to it.
    h->setRange(0, std::max(0, columnCount() - 1));
    h->setPageStep(visibleColumnCount());
    h->setValue(first_);
    int rows = 1;
    // Positions beyond kPositions - 1 do not lengthen the scroll range, so a stray large value
    // cannot stretch it.
    for (const auto& it : items_) rows = std::max(rows, std::min(it.position, kPositions - 1) + 1);
    // At a height of 400, (400 - 40) / 112 gives 3 whole rows; with 5 rows in use the bar then
    // runs from 0 to 2.
    const int visibleRows = std::max(1, (viewport()->height() - headerHeight_) / rowHeight_);
    verticalScrollBar()->setRange(0, std::max(0, rows - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    syncing_ = false;
}

void Planner::scrollContentsBy(int, int) {
    // After a user's scroll the bar is the source of first_; the row offset is read straight from
    // the vertical bar.
    if (!syncing_) first_ = horizontalScrollBar()->value();
    viewport()->update();
}

void Planner::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void Planner::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    p.fillRect(all, QColor(0xFA, 0xFA, 0xFA));
    for (int c = first_; c < columnCount(); ++c) {
        const QRect col = columnRect(c);
        if (col.left() > all.right()) break;
        const QDate d = columnDate(c);
        // Days 6 and 7, the weekend, get a darker body below the header.
        if (d.dayOfWeek() >= 6) p.fillRect(col.adjusted(0, headerHeight_, 0, 0), QColor(0xF0, 0xF0, 0xF4));
        const QRect head(col.x(), 0, col.width(), headerHeight_);
        p.fillRect(head, d == today_ ? QColor(0xFF, 0xF4, 0xC8) : QColor(0xE4, 0xE8, 0xEE));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(head, Qt::AlignCenter, dayName(d) + QLatin1Char('\n') + d.toString(QStringLiteral("dd/MM/yyyy")));
        p.setPen(QColor(0xC8, 0xC8, 0xD0));
        p.drawLine(col.right(), 0, col.right(), all.bottom());
    }
    p.drawLine(0, headerHeight_ - 1, all.right(), headerHeight_ - 1);
    p.setClipRect(QRect(0, headerHeight_, all.width(), all.height() - headerHeight_));
    for (int i = 0; i < items_.size(); ++i) {
        const QRect r = itemRect(i);
        if (r.isEmpty()) continue;
        const PlannerItem& it = items_[i];
        p.setPen(QColor(0x90, 0x98, 0xA8));
        p.setBrush(i == pressed_ && dragging_ ? QColor(0xE8, 0xEE, 0xFF) : it.background);
        // An outline drawn by drawRect reaches one pixel beyond the rectangle's size, hence the
        // -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (selected_.isValid() && it.key == selected_) {
            p.save();
            p.setPen(QPen(QColor(0x0A, 0x24, 0x6A), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -2, -2));
            p.restore();
        }
        QTextDocument doc;
        // Must precede setHtml, because a default style sheet applies only to HTML set after it.
        doc.setDefaultStyleSheet(QStringLiteral("p { margin: 0; }"));
        doc.setDocumentMargin(3);
        doc.setHtml(itemHtml(it.text));
        doc.setTextWidth(r.width());
        p.save();
        // The document draws from its own origin, so the painter moves to the item's corner and
        // the clip is given in item coordinates. The restore below undoes both.
        p.translate(r.topLeft());
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The default text colour; colours given in the HTML take precedence.
        ctx.palette.setColor(QPalette::Text, it.color);
        ctx.clip = QRectF(0, 0, r.width(), r.height());
        p.setClipRect(ctx.clip, Qt::IntersectClip);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
    }
    if (dragging_ && pressed_ >= 0) {
        // Going from point to date to column frames the whole day under the pointer. Outside the
        // period the rectangle is empty and nothing is drawn.
        const QRect target = columnRect(columnOf(dateAt(dragPos_)));
        if (!target.isEmpty()) {
            p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(target.adjusted(2, headerHeight_ + 2, -2, -2));
        }
    }
}

void Planner::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = itemAt(e->position().toPoint());
    pressPos_ = e->position().toPoint();
    dragging_ = false;
    if (pressed_ >= 0) {
        // Selected before the signal, so a slot already sees the new selectedKey().
        setSelectedKey(items_[pressed_].key);
        emit itemClicked(items_[pressed_].key);
    }
}

void Planner::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ < 0) return;
    dragPos_ = e->position().toPoint();
    // Once begun, a drag stays one even if the pointer returns to its start. A move of 4 across
    // and 2 down adds up to 6 and is enough.
    if (!dragging_ && (dragPos_ - pressPos_).manhattanLength() >= kDragThreshold) dragging_ = true;
    if (dragging_) viewport()->update();
}

void Planner::mouseReleaseEvent(QMouseEvent* e) {
    // The press state is copied and cleared up front, so every way out leaves no drag behind.
    const int index = pressed_;
    const bool dragged = dragging_;
    pressed_ = -1;
    dragging_ = false;
    viewport()->update();
    if (index < 0 || !dragged || e->button() != Qt::LeftButton) return;
    const QDate to = dateAt(e->position().toPoint());
    // A copy, because a slot on itemMoved may replace items_ while the key and date are still in
    // use.
    const PlannerItem it = items_[index];
    // A drop on the same day or outside the period is not reported.
    if (to.isValid() && to != it.date) emit itemMoved(it.key, it.date, to);
}

void Planner::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int index = itemAt(e->position().toPoint());
    // The release that follows a double-click then finds no pressed item and does nothing.
    pressed_ = -1;
    dragging_ = false;
    if (index >= 0) emit itemDoubleClicked(items_[index].key);
}

}  // namespace korva::planner
