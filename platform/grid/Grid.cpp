/*
 * Shows a caller's model in a table view, with captions, formats, check boxes, bands and footer
 * summaries taken from a list of Column records. A column's index in that list can differ from its
 * section in the model; modelColumnOf and columnOfSection convert between them, with -1 for no
 * match. The proxy keeps the model's row and column numbers, so these serve for view and model
 * alike. Column changes go through rebuild, which arranges the header and then has refreshFooter
 * compute the summaries. The band and footer rows ask for positions and texts when painted.
 */
#include "grid/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "format/DisplayFormat.h"

namespace korva::grid {

// Formats the raw value when the column's picture applies to it, and falls back to text otherwise.
QString cellText(const Column& c, const QVariant& value, const QString& text) {
    return korva::format::formatValue(value, c.displayFormat, text);
}

// Captions, alignment, display formats and check boxes of the grid's columns,
// laid over the caller's model without copying it.
class GridProxy : public QIdentityProxyModel {
public:
    // columnOf returns null for a section that no column claims. Its pointer leads into the grid's
    // column list, so use it within the call and do not store it.
    GridProxy(Grid* g, std::function<const Column*(int)> columnOf)
        : QIdentityProxyModel(g), columnOf_(std::move(columnOf)) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const Column* c = columnOf_(index.column());
        if (role == Qt::TextAlignmentRole) return alinhamento(c, index);
        if (!c) return QIdentityProxyModel::data(index, role);
        switch (role) {
            case Qt::DisplayRole:
                // No text, so that only the box is drawn.
                if (c->checkBox) return {};
                // The picture needs the raw value, which is asked for under EditRole; the model's
                // own display text is the fallback.
                if (!c->displayFormat.isEmpty())
                    return cellText(*c, QIdentityProxyModel::data(index, Qt::EditRole),
                                    QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
                break;
            case Qt::CheckStateRole:
                if (c->checkBox)
                    return QIdentityProxyModel::data(index, Qt::EditRole) == c->checkedValue ? Qt::Checked
                                                                                             : Qt::Unchecked;
                break;
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }

    // The first answer wins: the column's alignment, then the model's, then right for numbers and
    // left for the rest.
    QVariant alinhamento(const Column* c, const QModelIndex& index) const {
        if (c && c->alignment) return QVariant::fromValue(*c->alignment);
        const QVariant doModelo = QIdentityProxyModel::data(index, Qt::TextAlignmentRole);
        if (doModelo.isValid()) return doModelo;
        // With no declared type the cell's own value decides, so an empty cell among numbers goes
        // left.
        const bool numero = c && c->type != FieldType::Unknown
                                ? isNumeric(c->type)
                                : korva::format::isNumber(QIdentityProxyModel::data(index, Qt::EditRole));
        return QVariant::fromValue(Qt::Alignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const Column* c = columnOf_(index.column());
        if (c && c->checkBox && role == Qt::CheckStateRole) {
            // Stores the tick under EditRole as one of the column's two values, the role from
            // which data works out the box. A partly checked state counts as off.
            const bool on = value.toInt() == Qt::Checked;
            return QIdentityProxyModel::setData(index, on ? c->checkedValue : c->uncheckedValue, Qt::EditRole);
        }
        return QIdentityProxyModel::setData(index, value, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        const Column* c = columnOf_(index.column());
        // Only makes the box clickable; whether the cell is enabled or editable stays with the
        // model.
        if (c && c->checkBox) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal) {
            // The caption hides the model's header text from the view, so field names have to be
            // looked up in the source model, as modelColumnOf does.
            if (const Column* c = columnOf_(section)) {
                if (role == Qt::DisplayRole) return c->caption;
                if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c->titleAlignment);
            }
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    std::function<const Column*(int)> columnOf_;
};

// Lets the window's hook colour a cell before the view paints it.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(Grid* g) : QStyledItemDelegate(g), grid_(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Runs after the base class has filled the option, so the hook's changes win. The column
        // passed is the grid's index, not the section.
        if (grid_->painter_) grid_->painter_(index.row(), grid_->columnOfSection(index.column()), *option);
    }

private:
    Grid* grid_;
};

// Paints captions over the columns' positions: bands above, summaries below.
class SectionRow : public QWidget {
public:
    using TextOf = std::function<std::vector<std::pair<QRect, QString>>()>;
    SectionRow(QWidget* parent, TextOf t) : QWidget(parent), textOf_(std::move(t)) {
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        for (const auto& [r, text] : textOf_()) {
            p.setPen(palette().color(QPalette::Mid));
            // drawRect paints one pixel beyond the given width and height, hence the -1.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(4, 0, -4, 0), align, text);
        }
    }

public:
    Qt::Alignment align = Qt::AlignCenter;

private:
    TextOf textOf_;
};

class BandHeader : public SectionRow {
    using SectionRow::SectionRow;
};
class FooterRow : public SectionRow {
    using SectionRow::SectionRow;
};

Grid::Grid(QWidget* parent) : QWidget(parent), view_(new QTableView(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Rectangle of a column in the coordinates of a band or footer row. Header positions count
    // from the viewport, which lies to the right of the vertical header: with the viewport at 30
    // and a section at 100, x is 130. The column must have a model section.
    auto sectionRect = [this](int gridColumn, int top, int height) {
        const int s = modelColumnOf(columns_[static_cast<std::size_t>(gridColumn)]);
        const int x = view_->viewport()->geometry().x() + view_->horizontalHeader()->sectionViewportPosition(s);
        return QRect(x, top, view_->horizontalHeader()->sectionSize(s), height);
    };
    // A band's rectangle is the union of its visible columns: widths 100 and 50 side by side give
    // one cell 150 wide. A band with no column on show is left out.
    bandHeader_ = new BandHeader(this, [this, sectionRect] {
        std::vector<std::pair<QRect, QString>> out;
        for (int b = 0; b < bandCount(); ++b) {
            QRect r;
            for (int i = 0; i < columnCount(); ++i)
                if (columns_[static_cast<std::size_t>(i)].band == b && columns_[static_cast<std::size_t>(i)].visible &&
                    modelColumnOf(columns_[static_cast<std::size_t>(i)]) >= 0)
                    r = r.united(sectionRect(i, 0, bandHeader_->height()));
            if (!r.isNull()) out.emplace_back(r, bands_[static_cast<std::size_t>(b)]);
        }
        return out;
    });
    footer_ = new FooterRow(this, [this, sectionRect] {
        std::vector<std::pair<QRect, QString>> out;
        for (int i = 0; i < columnCount(); ++i) {
            const Column& c = columns_[static_cast<std::size_t>(i)];
            if (c.footer == Summary::None || !c.visible || modelColumnOf(c) < 0) continue;
            out.emplace_back(sectionRect(i, 0, footer_->height()), footerText(i));
        }
        return out;
    });
    footer_->align = Qt::AlignRight | Qt::AlignVCenter;
    lay->addWidget(bandHeader_);
    lay->addWidget(view_);
    lay->addWidget(footer_);
    bandHeader_->hide();
    footer_->hide();

    // The view does not own its delegate; the grid does, as its parent.
    view_->setItemDelegate(new GridDelegate(this));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->installEventFilter(this);
    // Bands and footer are separate widgets, so they have to be repainted when sections are
    // resized, moved or scrolled.
    auto repaintRows = [this] {
        bandHeader_->update();
        footer_->update();
    };
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, repaintRows);
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, repaintRows);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintRows);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const int c = columnOfSection(section);
        if (c >= 0) emit titleClicked(c);
    });
}

void Grid::setModel(QAbstractItemModel* model) {
    for (auto& c : modelConnections_) disconnect(c);
    modelConnections_.clear();
    model_ = model;
    auto* proxy = new GridProxy(this, [this](int section) -> const Column* {
        const int c = columnOfSection(section);
        return c < 0 ? nullptr : &columns_[static_cast<std::size_t>(c)];
    });
    // The proxy connects to the model here, before the connections below. Qt runs slots in the
    // order of connection, so on a reset the view has its new sections by the time rebuild
    // arranges them.
    proxy->setSourceModel(model_);
    QAbstractItemModel* old = view_->model();
    view_->setModel(proxy);
    // Setting a model on a view does not delete the old one, so the previous proxy is dropped
    // here; the parent test spares a model that the grid does not own.
    if (old && old->parent() == this) old->deleteLater();
    auto refresh = [this] { refreshFooter(); };
    // A reset or a change of columns (a query opened after the grid was laid
    // out, or reopened by a sort) makes new header sections: the grid's order,
    // widths (as the user left them) and hidden columns are laid out again.
    auto guarda = [this] { keepWidths(); };
    auto refaz = [this] { rebuild(); };
    if (model_) {
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::dataChanged, this, refresh));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::rowsInserted, this, refresh));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::rowsRemoved, this, refresh));
        // The widths are read before the change, while the old sections still exist, and rebuild
        // applies them afterwards.
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, guarda));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::modelReset, this, refaz));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::columnsAboutToBeInserted, this, guarda));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::columnsAboutToBeRemoved, this, guarda));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::columnsInserted, this, refaz));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::columnsRemoved, this, refaz));
        modelConnections_.push_back(connect(model_, &QAbstractItemModel::layoutChanged, this, refresh));
    }
    // The view got a new selection model along with the proxy, so this connection is made again
    // for each model.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.row()); });
    rebuild();
}

void Grid::setView(View v) {
    kind_ = v;
    bandHeader_->setVisible(kind_ == View::Banded);
}

int Grid::addColumn(Column c) {
    columns_.push_back(std::move(c));
    rebuild();
    return columnCount() - 1;
}

void Grid::clearColumns() {
    columns_.clear();
    rebuild();
}

int Grid::columnByName(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

void Grid::setColumnVisible(int i, bool visible) {
    columns_[static_cast<std::size_t>(i)].visible = visible;
    rebuild();
}

int Grid::currentColumnWidth(int i) const {
    const int s = modelColumnOf(columns_[static_cast<std::size_t>(i)]);
    // Qt reports width 0 for a hidden section, so the stored width is used.
    if (s < 0 || view_->isColumnHidden(s)) return columns_[static_cast<std::size_t>(i)].width;
    return view_->columnWidth(s);
}

int Grid::addBand(const QString& caption) {
    bands_.push_back(caption);
    bandHeader_->update();
    return bandCount() - 1;
}

QString Grid::bandCaption(int band) const { return bands_[static_cast<std::size_t>(band)]; }

void Grid::setFooterVisible(bool on) { footer_->setVisible(on); }
// isHidden tells what was set; isVisible would be false as long as the window itself is not shown.
bool Grid::footerVisible() const { return !footer_->isHidden(); }

void Grid::setCellPainter(CellPainter p) {
    painter_ = std::move(p);
    view_->viewport()->update();
}

int Grid::currentRow() const { return view_->currentIndex().row(); }

void Grid::setCurrentRow(int row) {
    if (!view_->model()) return;
    int section = 0;
    // Takes the first column on show, in grid order, so that the current cell does not land in a
    // hidden section.
    for (const Column& c : columns_)
        if (c.visible && modelColumnOf(c) >= 0) {
            section = modelColumnOf(c);
            break;
        }
    view_->setCurrentIndex(view_->model()->index(row, section));
}

int Grid::modelColumnOf(const Column& c) const {
    if (!model_) return -1;
    // A fixed modelColumn beyond the model's columns gives -1 and is not looked up by name.
    if (c.modelColumn >= 0) return c.modelColumn < model_->columnCount() ? c.modelColumn : -1;
    // Reads the source model's header text, not the proxy's: the proxy returns captions and would
    // call back into this method.
    for (int s = 0; s < model_->columnCount(); ++s)
        if (model_->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString().compare(c.field, Qt::CaseInsensitive) ==
            0)
            return s;
    return -1;
}

// Searches the list through modelColumnOf, so when two columns share a section the first one
// answers for it.
int Grid::columnOfSection(int section) const {
    for (int i = 0; i < columnCount(); ++i)
        if (modelColumnOf(columns_[static_cast<std::size_t>(i)]) == section) return i;
    return -1;
}

void Grid::keepWidths() {
    for (Column& c : columns_) {
        const int s = modelColumnOf(c);
        if (s >= 0 && !view_->isColumnHidden(s) && view_->columnWidth(s) > 0) c.width = view_->columnWidth(s);
    }
}

void Grid::rebuild() {
    if (!model_) return;
    QHeaderView* h = view_->horizontalHeader();
    // Everything is hidden first, so sections that no column claims stay out of sight.
    for (int s = 0; s < model_->columnCount(); ++s) view_->setColumnHidden(s, true);
    int visual = 0;
    for (const Column& c : columns_) {
        const int s = modelColumnOf(c);
        if (s < 0) continue;
        // visualIndex is read afresh because each move can shift the others. With columns on
        // sections 2 and 0 of three, 2 moves to place 0, which pushes 0 to place 1, where it
        // stays.
        h->moveSection(h->visualIndex(s), visual++);
        // The section is still hidden here; Qt keeps the width and applies it when the section is
        // shown.
        view_->setColumnWidth(s, c.width);
        view_->setColumnHidden(s, !c.visible);
    }
    refreshFooter();
    bandHeader_->update();
}

void Grid::refreshFooter() {
    // Sized to the column list, so that an index means the same column in both; values left
    // invalid show as blank.
    footerValues_.assign(columns_.size(), QVariant());
    if (!model_) return;
    const int rows = model_->rowCount();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        const int s = modelColumnOf(c);
        if (c.footer == Summary::None || s < 0) continue;
        double sum = 0, mn = 0, mx = 0;
        int count = 0;
        for (int r = 0; r < rows; ++r) {
            const QVariant v = model_->data(model_->index(r, s), Qt::EditRole);
            // Nulls take no part, not even in the count: 10, null and 20 average 30 / 2 = 15.
            if (v.isNull() || !v.isValid()) continue;
            const double d = v.toDouble();
            // The first value sets both limits; starting from 0 would give a minimum of 0 for 5
            // and 8.
            if (count == 0 || d < mn) mn = d;
            if (count == 0 || d > mx) mx = d;
            sum += d;
            ++count;
        }
        switch (c.footer) {
            case Summary::Sum:
                // Without values the sum and the count are 0, whereas minimum, maximum and average
                // stay blank.
                footerValues_[i] = sum;
                break;
            case Summary::Count:
                footerValues_[i] = count;
                break;
            case Summary::Min:
                footerValues_[i] = count ? QVariant(mn) : QVariant();
                break;
            case Summary::Max:
                footerValues_[i] = count ? QVariant(mx) : QVariant();
                break;
            case Summary::Average:
                footerValues_[i] = count ? QVariant(sum / count) : QVariant();
                break;
            case Summary::None:
                break;
        }
    }
    footer_->update();
}

QVariant Grid::footerValue(int column) const {
    return column < static_cast<int>(footerValues_.size()) ? footerValues_[static_cast<std::size_t>(column)]
                                                           : QVariant();
}

QString Grid::footerText(int column) const {
    const QVariant v = footerValue(column);
    const Column& c = columns_[static_cast<std::size_t>(column)];
    if (!v.isValid()) return {};
    // The default picture drops trailing zeros: 1234.5 gives "1.234,5" and a count of 3 gives "3".
    return korva::format::formatValue(v, c.footerFormat.isEmpty() ? QStringLiteral("#,0.##") : c.footerFormat,
                                      v.toString());
}

bool Grid::eventFilter(QObject* o, QEvent* e) {
    // Enter moves to the next column, and from the last back to the first.
    if (o == view_ && e->type() == QEvent::KeyPress) {  // an open editor takes its own keys
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier &&
            view_->currentIndex().isValid()) {
            std::vector<int> sections;
            // The path follows the list, limited to columns on show: with sections 2, 0 and 5 it
            // goes from 2 to 0, to 5 and back to 2, within the same row.
            for (const Column& c : columns_)
                if (c.visible && modelColumnOf(c) >= 0) sections.push_back(modelColumnOf(c));
            if (sections.empty()) return false;
            const QModelIndex cur = view_->currentIndex();
            auto it = std::find(sections.begin(), sections.end(), cur.column());
            const int next = (it == sections.end() || it + 1 == sections.end()) ? sections.front() : *(it + 1);
            view_->setCurrentIndex(cur.siblingAtColumn(next));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace korva::grid
