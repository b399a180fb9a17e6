#pragma once
// Thin Qt classes for the control roles that the windows and the
// control-state routines tell apart by class. Each class is one control role
// (see docs/ARCHITECTURE.md, "Frame routines and controls"), so a rule on
// "this class or a descendant" is a dynamic_cast and a rule on "exactly this
// class" compares typeid.
//
// Qt widgets are compound (a date edit holds a line edit, a radio group its
// buttons, a grid its headers): ControlesFilhos() gives the controls a window
// placed in a container, never the inner parts of a control.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace korva::widgets {

// The family of the library's single- and multi-line text edits (TCustomEdit).
class CustomEdit {
public:
    virtual ~CustomEdit();
};

// The multi-line members of that family (TCustomMemo).
class CustomMemo : public CustomEdit {};

// A control whose content the user may be kept from changing. Qt's own
// setReadOnly is not virtual: call it through this interface or the class.
class ReadOnlyControl {
public:
    virtual ~ReadOnlyControl();
    virtual bool isReadOnly() const = 0;
    virtual void setReadOnly(bool readOnly) = 0;
};

// ---- Bases by kind of widget (not roles: the rules never name them) ------

class LineEditBase : public QLineEdit, public ReadOnlyControl {
    Q_OBJECT
public:
    explicit LineEditBase(QWidget* parent = nullptr);
    bool isReadOnly() const override { return QLineEdit::isReadOnly(); }
    void setReadOnly(bool r) override { QLineEdit::setReadOnly(r); }
};

class MemoBase : public QPlainTextEdit, public ReadOnlyControl {
    Q_OBJECT
public:
    explicit MemoBase(QWidget* parent = nullptr);
    bool isReadOnly() const override { return QPlainTextEdit::isReadOnly(); }
    void setReadOnly(bool r) override { QPlainTextEdit::setReadOnly(r); }
};

// A combo box whose list does not open and whose choice does not change while read-only.
class ComboBoxBase : public QComboBox, public ReadOnlyControl {
    Q_OBJECT
public:
    explicit ComboBoxBase(QWidget* parent = nullptr);
    bool isReadOnly() const override { return readOnly_; }
    void setReadOnly(bool r) override { readOnly_ = r; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool readOnly_ = false;
};

// A date typed as "dd/mm/yyyy" into a mask; empty is no date (Null).
class DateEditBase : public LineEditBase {
    Q_OBJECT
public:
    explicit DateEditBase(QWidget* parent = nullptr);
    bool isEmpty() const;  // no digit typed
    // The date typed; a null QDate when empty. Throws korva::frame::ConversionError
    // ("'31/02/2024' is not a valid date") for a text that is not a date.
    QDate date() const;
    void setDate(const QDate& date);  // a null date empties the edit
};

// ---- Standard controls -------------------------------------------------

class Edit : public LineEditBase, public CustomEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);
};

class MaskEdit : public LineEditBase, public CustomEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
};

class Memo : public MemoBase, public CustomMemo {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
};

class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString& text = {}, QWidget* parent = nullptr);
};

// A button with a picture; a kind of Button.
class BitBtn : public Button {
    Q_OBJECT
public:
    explicit BitBtn(const QString& text = {}, QWidget* parent = nullptr);
};

// The flat tool-bar button.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);
};

// A check box that can be made read-only (clicks and keys do nothing).
class CheckBoxBase : public QCheckBox, public ReadOnlyControl {
    Q_OBJECT
public:
    explicit CheckBoxBase(const QString& text = {}, QWidget* parent = nullptr);
    bool isReadOnly() const override { return readOnly_; }
    void setReadOnly(bool r) override { readOnly_ = r; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool readOnly_ = false;
};

class CheckBox : public CheckBoxBase {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text = {}, QWidget* parent = nullptr);
};

// A framed group of radio buttons built from Items; ItemIndex -1 is none.
// Its buttons are parts of it, not controls of their own.
class RadioGroupBase : public QGroupBox, public ReadOnlyControl {
    Q_OBJECT
public:
    explicit RadioGroupBase(const QString& title = {}, QWidget* parent = nullptr);
    void setItems(const QStringList& items);
    QStringList items() const { return items_; }
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
    bool isReadOnly() const override { return readOnly_; }
    void setReadOnly(bool r) override;

signals:
    // The user chose an item (not emitted by setItemIndex).
    void itemChosen(int index);

private:
    QStringList items_;
    QButtonGroup* group_;
    QVBoxLayout* layout_;
    bool readOnly_ = false;
};

// The library's radio-group family (TCustomRadioGroup).
class CustomRadioGroup : public RadioGroupBase {
    Q_OBJECT
public:
    explicit CustomRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
};

class RadioGroup : public CustomRadioGroup {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = {}, QWidget* parent = nullptr);
};

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);
};

class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
};

class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title = {}, QWidget* parent = nullptr);
};

// A page of a PageControl.
class TabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TabSheet(QWidget* parent = nullptr);
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    // Adds a page with its caption and returns it.
    TabSheet* addSheet(const QString& caption, const QString& objectName = {});
};

// A tool bar whose buttons sit at absolute positions (OrdenaBotoesToolBar
// lays them out by tag).
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);
};

// Minimal grid classes so the rules can tell them apart; the grids themselves
// (columns, models, editing) come from the grid platform and are shown in or
// through these.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
};

class CxGrid : public QTableView {
    Q_OBJECT
public:
    explicit CxGrid(QWidget* parent = nullptr);
};

// ---- Helpers shared by the controls and the routines ----------------------

// The controls a window placed directly in `container`, in their order; none
// for a control that is not a container.
QList<QWidget*> ControlesFilhos(QWidget* container);

// The control's Tag (0 unless set), kept as the dynamic property "Tag".
int tag(const QObject* control);
void setTag(QObject* control, int tag);

// Tab stop: whether Tab reaches the control (its focus policy has TabFocus).
bool tabStop(const QWidget* control);
void setTabStop(QWidget* control, bool on);

// Background colour of an editing control (the palette's base colour).
QColor corFundo(const QWidget* control);
void defineCorFundo(QWidget* control, const QColor& cor);
QColor corBranca();  // clWhite: an editable field
QColor corMenu();    // clMenu: a locked field

}  // namespace korva::widgets
