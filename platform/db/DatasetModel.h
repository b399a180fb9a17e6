#pragma once
// A dataset as a Qt table model, for the grid (`korva::grid::Grid`) or any
// view. One model column per field, in field order; the horizontal header's
// display text is the field name, which is how the grid picks its columns.
//
//   Qt::DisplayRole   the field's text through its display format
//                     ("dd/mm/yyyy", "1.234,50")
//   Qt::EditRole      the typed value (QDateTime, double, qlonglong, QString),
//                     so a QSortFilterProxyModel with this sort role sorts
//                     dates and amounts as such
//   FieldTypeRole     the field type as `korva::grid::FieldType` (an int);
//                     on cells and on the horizontal header
//
// The model follows the dataset: opens, closes, inserts, deletes, edits and
// CancelUpdates; `currentRowChanged` tells where the dataset's current record
// is, and `setCurrentRow` moves it (connect them to the grid's signal and slot).
#include <QAbstractTableModel>
#include <QPointer>

#include "db/Dataset.h"

namespace korva::db {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        FieldTypeRole = Qt::UserRole + 1,
        FieldNameRole,
        DisplayLabelRole,   // header: the field's display label
        FieldVisibleRole,   // header: the field's Visible flag
        DisplayFormatRole,  // header: the field's display format
        DisplayWidthRole,   // header: the field's display width in characters
    };

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    Dataset* dataset() const { return ds_; }
    // Cells are editable unless this is set or the field is read-only or calculated.
    void setReadOnly(bool on) { readOnly_ = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the dataset to the row, puts it into edit state and sets the field
    // (the row is posted when the dataset moves on, as in a data grid).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Model column of a field, -1 when absent.
    int columnOf(std::string_view fieldName) const;

    int currentRow() const;

public slots:
    // Moves the dataset's current record (a failure is reported through `failed`).
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);
    // A dataset error raised by a move or an edit started from a view; the
    // window shows it (no exception crosses the view's event handling).
    void failed(const QString& message);

private:
    void onEvent(const DataEvent& e);

    QPointer<Dataset> ds_;
    int listener_ = 0;
    bool readOnly_ = false;
    bool resetting_ = false;
    int columns_ = 0;
};

}  // namespace korva::db
