#pragma once
// The data-aware controls' link to one field of a dataset (FieldBinding over
// korva::db::Dataset):
//
//   auto* e = new korva::widgets::DBEdit(this);
//   e->setBinding(new DatasetFieldBinding(*MainTable, "NOME"));  // adopted by the control
//
// The field is looked up by name on each use, so the binding survives the
// dataset's reopen (a field missing from the new result shows as Null and is
// read-only). Controls hear every scroll, cancel, open/close and field change,
// and write their pending input before any post (the dataset's UpdateRecord).
#include <QPointer>
#include <QString>

#include "db/Dataset.h"
#include "widgets/FieldBinding.h"

namespace korva::widgets {

class DatasetFieldBinding : public FieldBinding {
    Q_OBJECT
public:
    DatasetFieldBinding(korva::db::Dataset& dataset, const QString& fieldName, QObject* parent = nullptr);
    ~DatasetFieldBinding() override;

    korva::db::Dataset* dataset() const { return ds_; }
    const QString& fieldName() const { return fieldName_; }
    // The field in the current result; nullptr when the dataset is closed or has no such column.
    korva::db::Field* field() const;

    bool isActive() const override;
    bool isReadOnly() const override;
    bool isEditing() const override;
    bool edit() override;
    QVariant value() const override;
    void setValue(const QVariant& value) override;
    QString text() const override;
    QString displayText() const override;
    void setText(const QString& text) override;
    bool acceptsText(const QString& text) const override;

private:
    // The field when the current row has a value to show.
    const korva::db::Field* shownField() const;
    void onEvent(const korva::db::DataEvent& e);

    QPointer<korva::db::Dataset> ds_;
    QString fieldName_;
    std::string name_;
    int listener_ = 0;
};

}  // namespace korva::widgets
