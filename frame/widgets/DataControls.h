#pragma once
// The standard data-aware controls: each shows one field of the dataset's
// current row and writes the user's change back (FieldBinding.h).
#include <QAbstractItemModel>

#include "widgets/DataAware.h"

namespace korva::widgets {

class DBEdit : public DataLineEdit, public CustomEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
};

class DBMemo : public DataMemo, public CustomMemo {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
};

// The data-aware date edit: an edit (a CustomEdit) with a date mask.
class DBDateEdit : public DataDateEdit, public CustomEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
};

class DBCheckBox : public DataCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text = {}, QWidget* parent = nullptr);
};

class DBRadioGroup : public DataRadioGroupOf<CustomRadioGroup> {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
};

// A list of texts; the chosen text is the field's value. Written at once.
class DBComboBox : public DataAware<ComboBoxBase> {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;
};

// Shows the list column of a look-up list and writes the key of the chosen
// row into the field; a key that is not in the list shows nothing.
class DBLookupComboBox : public DataAware<ComboBoxBase> {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    // The look-up list (not owned) with its key and shown columns.
    void setListSource(QAbstractItemModel* model, int keyColumn, int listColumn);
    QVariant keyValue() const;

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;

private:
    int keyColumn_ = 0;
};

}  // namespace korva::widgets
