#pragma once
// A day planner: one column per day of a period, a header with the
// Portuguese day name and the date, and items placed by date (column) and
// position within the day (row). Items carry rich text and a font colour.
// The user double-clicks an item or drags it to another day; the planner only
// reports it, the owner decides. Item rectangles and hit tests are public so
// callers and tests can find what is on screen.
#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace korva::planner {

struct PlannerItem {
    QVariant key;
    QDate date;
    int position = 0;  // row within the day, 0-based
    QString text;      // rich text (HTML) or plain text with line breaks
    QColor color = Qt::black;
    QColor background = Qt::white;
};

class Planner : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kPositions = 100;

    explicit Planner(QWidget* parent = nullptr);

    // The days shown; both ends included.
    void setPeriod(const QDate& start, const QDate& end);
    QDate periodStart() const { return start_; }
    QDate periodEnd() const { return end_; }
    int columnCount() const;
    QDate columnDate(int column) const;
    int columnOf(const QDate& date) const;  // -1 outside the period

    // The leftmost column in view.
    void setFirstVisibleColumn(int column);
    int firstVisibleColumn() const { return first_; }
    int visibleColumnCount() const;

    void setItems(QVector<PlannerItem> items);
    const QVector<PlannerItem>& items() const { return items_; }
    int indexOfKey(const QVariant& key) const;
    // The item the user last clicked (the calendar cursor), drawn framed; invalid when none, or when
    // that item is gone or out of the period after new items.
    QVariant selectedKey() const { return selected_; }
    void setSelectedKey(const QVariant& key);

    // Viewport geometry: an item's rectangle (empty when out of view), the
    // item and the day under a point (-1 / null date when none).
    QRect itemRect(int index) const;
    int itemAt(const QPoint& p) const;
    QDate dateAt(const QPoint& p) const;
    QRect columnRect(int column) const;

    // "Segunda" ... for a date; the header shows it above "dd/MM/yyyy".
    static QString dayName(const QDate& date);
    // An item's text as the painter lays it out: rich text with desktop colour
    // names ("clGreen", "clSilver") given as HTML colours; plain text kept as
    // lines.
    static QString itemHtml(const QString& text);

    // The day the header marks as today (none by default: the owner reads its clock).
    void setToday(const QDate& d) {
        today_ = d;
        viewport()->update();
    }

    int columnWidth() const { return columnWidth_; }
    int rowHeight() const { return rowHeight_; }
    int headerHeight() const { return headerHeight_; }

signals:
    void itemClicked(const QVariant& key);
    void itemDoubleClicked(const QVariant& key);
    // The item was dropped on another day.
    void itemMoved(const QVariant& key, const QDate& from, const QDate& to);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    int topRow() const;

    QDate start_, end_, today_;
    int first_ = 0;
    QVector<PlannerItem> items_;
    QVariant selected_;
    int columnWidth_ = 170;
    int rowHeight_ = 112;
    int headerHeight_ = 40;
    int pressed_ = -1;
    QPoint pressPos_;
    bool dragging_ = false;
    QPoint dragPos_;
    bool syncing_ = false;
};

}  // namespace korva::planner
