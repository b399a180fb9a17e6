/*
 * Gives reports access to rows held in memory or in a Qt item model. Both adapters map upper-cased
 * field names to column numbers once, on construction, and then read from whichever row was last
 * sought.
 */
#include "report/RowSource.h"

namespace korva::report {

QString RowSource::displayText(const QString& field) const { return value(field).toString(); }

TableRowSource::TableRowSource(QStringList fields, std::vector<QVariantList> rows) : rows_(std::move(rows)) {
    // Of two names differing only in case, the later column wins, as insert replaces the entry.
    for (int i = 0; i < fields.size(); ++i) index_.insert(fields[i].toUpper(), i);
}

void TableRowSource::addRow(QVariantList row) { rows_.push_back(std::move(row)); }

QVariant TableRowSource::value(const QString& field) const {
    if (current_ < 0 || current_ >= rowCount()) return {};
    const auto it = index_.constFind(field.toUpper());
    if (it == index_.constEnd()) return {};
    const QVariantList& row = rows_[static_cast<std::size_t>(current_)];
    // A row may be shorter than the field list; its absent cells read as invalid values.
    return *it < row.size() ? row[*it] : QVariant();
}

ModelRowSource::ModelRowSource(const QAbstractItemModel* model, QStringList fieldNames) : model_(model) {
    const int n = model_->columnCount();
    for (int c = 0; c < n; ++c) {
        const QString name =
            c < fieldNames.size() ? fieldNames[c] : model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        index_.insert(name.toUpper(), c);
    }
}

int ModelRowSource::rowCount() const { return model_->rowCount(); }

int ModelRowSource::column(const QString& field) const { return index_.value(field.toUpper(), -1); }

QVariant ModelRowSource::value(const QString& field) const {
    const int c = column(field);
    if (c < 0) return {};
    // The edit role yields the underlying value, whereas displayText takes the display role, the
    // text as the model formats it.
    return model_->data(model_->index(current_, c), Qt::EditRole);
}

QString ModelRowSource::displayText(const QString& field) const {
    const int c = column(field);
    if (c < 0) return {};
    return model_->data(model_->index(current_, c), Qt::DisplayRole).toString();
}

}  // namespace korva::report
