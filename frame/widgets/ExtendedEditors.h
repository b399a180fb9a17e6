#pragma once
// The extended editor suite (the grid library's own editors). None of them
// belongs to the standard CustomEdit family, which the control-state rules
// rely on; read-only and colour are set the same way as for the others.
#include "widgets/DataAware.h"

namespace korva::widgets {

class CxRadioGroup : public RadioGroupBase {
    Q_OBJECT
public:
    explicit CxRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
};

class CxDBRadioGroup : public DataRadioGroupOf<RadioGroupBase> {
    Q_OBJECT
public:
    explicit CxDBRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
};

class CxDateEdit : public DateEditBase {
    Q_OBJECT
public:
    explicit CxDateEdit(QWidget* parent = nullptr);
};

class CxDBDateEdit : public DataDateEdit {
    Q_OBJECT
public:
    explicit CxDBDateEdit(QWidget* parent = nullptr);
};

class CxDBMemo : public DataMemo {
    Q_OBJECT
public:
    explicit CxDBMemo(QWidget* parent = nullptr);
};

// A number bound to the field's text (decimal comma).
class CxDBCalcEdit : public DataLineEdit {
    Q_OBJECT
public:
    explicit CxDBCalcEdit(QWidget* parent = nullptr);
};

// A number that the Up and Down keys step by 1.
class CxDBSpinEdit : public DataLineEdit {
    Q_OBJECT
public:
    explicit CxDBSpinEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class CxDBCheckBox : public DataCheckBox {
    Q_OBJECT
public:
    explicit CxDBCheckBox(const QString& text = {}, QWidget* parent = nullptr);
};

}  // namespace korva::widgets
