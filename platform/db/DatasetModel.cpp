/*
 * Presents a dataset's rows and fields to Qt views and passes view edits back to it. Cell and
 * header reads go straight to the dataset, so the model keeps no copy of the values, just a cached
 * column count and a reset flag. Dataset events drive the begin and end notifications that Qt
 * requires around a change: the announcement has to come before the rows change and the completion
 * after. Edits and row moves started by a view go to the dataset, and its exceptions become a
 * signal.
 */
#include "db/DatasetModel.h"

#include <exception>

namespace korva::db {

// The callback captures this, so the registration must not outlive the model; the destructor ends
// it. ds_ is a QPointer and turns null if the dataset is destroyed first, which the destructor
// tests before it unregisters.
DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), ds_(dataset) {
    columns_ = ds_ && ds_->Active() ? ds_->FieldCount() : 0;
    if (ds_) listener_ = ds_->addListener([this](const DataEvent& e) { onEvent(e); });
}

DatasetModel::~DatasetModel() {
    if (ds_) ds_->removeListener(listener_);
}

void DatasetModel::onEvent(const DataEvent& e) {
    using K = DataEvent::Kind;
    switch (e.kind) {
        case K::AboutToReset:
            // The flag makes rowCount answer 0 until the matching Reset, and keeps a repeated
            // announcement from calling beginResetModel twice.
            if (!resetting_) {
                resetting_ = true;
                beginResetModel();
            }
            break;
        case K::Reset:
            // A Reset that nobody announced opens the reset here, because endResetModel needs a
            // begin before it.
            if (!resetting_) beginResetModel();
            columns_ = ds_->Active() ? ds_->FieldCount() : 0;
            // Cleared before endResetModel, since views query the model again from inside that
            // call and would still be told 0 rows.
            resetting_ = false;
            endResetModel();
            break;
        case K::AboutToInsertRow:
            beginInsertRows({}, e.row, e.row);
            break;
        case K::RowInserted:
            endInsertRows();
            break;
        case K::AboutToRemoveRow:
            beginRemoveRows({}, e.row, e.row);
            break;
        case K::RowRemoved:
            endRemoveRows();
            break;
        case K::RowChanged:
            // With no columns the last index would be column -1, which is not a valid cell.
            if (e.row >= 0 && columns_ > 0) {
                // Calculated fields follow any change of the row, so the whole row is repainted.
                emit dataChanged(index(e.row, 0), index(e.row, columns_ - 1));
            }
            break;
        case K::Scrolled:
            emit currentRowChanged(e.row);
            break;
        case K::StateChanged:
        case K::UpdateRecord:
            break;
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_ || resetting_) return 0;
    return ds_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // Tested against the live field count, because columns_ is refreshed on a Reset and can lag
    // behind it.
    if (!ds_ || !index.isValid() || index.column() >= ds_->FieldCount()) return {};
    const int row = index.row(), col = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return ds_->displayTextAt(row, col);
        case Qt::EditRole:
            return ds_->valueAt(row, col).toQVariant();
        case Qt::TextAlignmentRole: {
            // Alignment follows the value in this cell, not the field type, so anything that is
            // not a number goes left.
            const Value v = ds_->valueAt(row, col);
            if (v.isNumber()) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        case FieldTypeRole:
            return static_cast<int>(ds_->Fields(col).DataType());
        case FieldNameRole:
            return QString::fromStdString(ds_->Fields(col).FieldName());
        default:
            return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (!ds_ || section < 0 || section >= ds_->FieldCount()) return {};
    const Field& f = ds_->Fields(section);
    switch (role) {
        case Qt::DisplayRole:
        case FieldNameRole:
            return QString::fromStdString(f.FieldName());
        case DisplayLabelRole:
            return QString::fromStdString(f.DisplayLabel());
        case FieldTypeRole:
            return static_cast<int>(f.DataType());
        case FieldVisibleRole:
            return f.Visible();
        case DisplayFormatRole:
            return f.DisplayFormat();
        case DisplayWidthRole:
            return f.DisplayWidth();
        default:
            return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!ds_ || !index.isValid() || index.column() >= ds_->FieldCount()) return f;
    const Field& field = ds_->Fields(index.column());
    if (!readOnly_ && !field.ReadOnly() && field.Kind() == FieldKind::Data) f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !ds_ || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    try {
        // Record numbers start at 1 and model rows at 0: an edit in row 4 asks for record 5.
        if (ds_->currentRow() != index.row()) ds_->SetRecNo(index.row() + 1);
        // If the dataset did not land on the requested row, stop here, or the value would be
        // written into another record.
        if (ds_->currentRow() != index.row()) return false;
        ds_->Edit();
        ds_->Fields(index.column()).SetValue(Value::fromQVariant(value));
        return true;
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        return false;
    }
}

int DatasetModel::columnOf(std::string_view fieldName) const {
    if (!ds_) return -1;
    const Field* f = ds_->FindField(fieldName);
    return f ? f->Index() : -1;
}

int DatasetModel::currentRow() const { return ds_ ? ds_->currentRow() : -1; }

void DatasetModel::setCurrentRow(int row) {
    // Asking for the row already current does nothing, which ends the loop when view and model are
    // connected in both directions.
    if (!ds_ || !ds_->Active() || row == ds_->currentRow()) return;
    try {
        ds_->SetRecNo(row + 1);
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        emit currentRowChanged(ds_->currentRow());  // the view goes back to where the dataset stayed
    }
}

}  // namespace korva::db
