#pragma once
// A data grid over any item model: columns chosen and ordered by the window,
// hidden columns, check-box columns, a footer with summaries, a banded view
// (captions over groups of columns), a hook to colour rows, and a signal when a
// column title is clicked. Rows are painted by the view as they scroll into
// sight; no widget is created per row or cell.
#include <QAbstractItemModel>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/FieldType.h"

class QStyleOptionViewItem;

namespace korva::grid {

using FieldType = korva::FieldType;

enum class Summary { None, Sum, Count, Min, Max, Average };

struct Column {
    QString name{};  // the component name of the column
    QString caption{};
    QString field{};  // model column by header caption; or set modelColumn
    int modelColumn = -1;
    int width = 64;  // screen pixels
    FieldType type = FieldType::Unknown;
    bool visible = true;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Unset: the model's own alignment, else numbers (by the column's type or
    // the cell's value) to the right and the rest to the left.
    std::optional<Qt::Alignment> alignment{};
    bool checkBox = false;  // shows and edits `checkedValue`/`uncheckedValue` as a box
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
    QString displayFormat{};  // number or date picture; empty: the model's text
    Summary footer = Summary::None;
    QString footerFormat{};  // e.g. "Total:,0"
    int band = -1;           // banded view: index of its band
};

class Grid : public QWidget {
    Q_OBJECT
public:
    enum class View { Table, Banded };
    // Changes a cell's look before it is painted (background, text colour, font).
    using CellPainter = std::function<void(int row, int column, QStyleOptionViewItem& option)>;

    explicit Grid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);  // not owned
    QAbstractItemModel* model() const { return model_; }
    QTableView* view() const { return view_; }

    void setView(View v);
    View viewKind() const { return kind_; }

    int addColumn(Column c);  // returns the column's index
    // Drops every column (a window whose query changes shape lays them out again).
    void clearColumns();
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const Column& column(int i) const { return columns_[static_cast<std::size_t>(i)]; }
    int columnByName(const QString& name) const;
    void setColumnVisible(int i, bool visible);
    int currentColumnWidth(int i) const;  // as the user left it on screen

    int addBand(const QString& caption);
    QString bandCaption(int band) const;
    int bandCount() const { return static_cast<int>(bands_.size()); }

    void setFooterVisible(bool on);
    bool footerVisible() const;
    QString footerText(int column) const;  // the summary as shown
    QVariant footerValue(int column) const;

    void setCellPainter(CellPainter p);
    const CellPainter& cellPainter() const { return painter_; }

    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void titleClicked(int column);
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class GridDelegate;
    void rebuild();
    // The widths on screen back into the columns, before the sections go.
    void keepWidths();
    void refreshFooter();
    int modelColumnOf(const Column& c) const;
    int columnOfSection(int section) const;

    QAbstractItemModel* model_ = nullptr;
    QTableView* view_;
    class BandHeader* bandHeader_;
    class FooterRow* footer_;
    View kind_ = View::Table;
    std::vector<Column> columns_;
    std::vector<QString> bands_;
    std::vector<QVariant> footerValues_;
    CellPainter painter_;
    std::vector<QMetaObject::Connection> modelConnections_;
};

// Formats a cell value with a column's display format (empty: `text`).
QString cellText(const Column& c, const QVariant& value, const QString& text);

}  // namespace korva::grid
