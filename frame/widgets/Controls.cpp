/*
 * Implements the control classes and the helpers that routines use to walk and colour them.
 * Read-only here means that the user cannot change the content while the control stays enabled:
 * combo boxes and check boxes filter their input events, and radio groups close their buttons to
 * mouse and focus. Setting a value from code still works in that state. ControlesFilhos gives one
 * level of a container, so a caller that wants a whole window has to descend by itself.
 */
#include "widgets/Controls.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "shared/RotinasTexto.h"

namespace korva::widgets {

CustomEdit::~CustomEdit() = default;
ReadOnlyControl::~ReadOnlyControl() = default;

LineEditBase::LineEditBase(QWidget* parent) : QLineEdit(parent) {}
MemoBase::MemoBase(QWidget* parent) : QPlainTextEdit(parent) {}
ComboBoxBase::ComboBoxBase(QWidget* parent) : QComboBox(parent) {}

void ComboBoxBase::showPopup() {
    if (!readOnly_) QComboBox::showPopup();
}

// Accepting a blocked key also keeps it from travelling on to the parent widget.
void ComboBoxBase::keyPressEvent(QKeyEvent* e) {
    // Read-only: Tab and Enter still move on; keys that would choose do nothing.
    if (readOnly_ && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab && e->key() != Qt::Key_Return &&
        e->key() != Qt::Key_Enter && e->key() != Qt::Key_Escape)
        return e->accept();
    QComboBox::keyPressEvent(e);
}

void ComboBoxBase::wheelEvent(QWheelEvent* e) {
    // Accepted rather than ignored, so the wheel does not pass on and scroll an area around the
    // combo box.
    if (readOnly_) return e->accept();
    QComboBox::wheelEvent(e);
}

DateEditBase::DateEditBase(QWidget* parent) : LineEditBase(parent) { setInputMask(QStringLiteral("99/99/9999;_")); }

// An empty mask still returns its separators: text() is "//", not an empty string. Looking for a
// digit is therefore the test for no date.
bool DateEditBase::isEmpty() const {
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

// A half-typed date is not empty: "12//" has digits, fails to parse and throws, so it cannot pass
// for a missing date.
QDate DateEditBase::date() const {
    if (isEmpty()) return {};
    const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw frame::ConversionError(QStringLiteral("'%1' is not a valid date").arg(text()));
    return d;
}

void DateEditBase::setDate(const QDate& date) {
    // The empty text leaves the bare mask, which date() reads back as a null date.
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

Edit::Edit(QWidget* parent) : LineEditBase(parent) {}
MaskEdit::MaskEdit(QWidget* parent) : LineEditBase(parent) {}
Memo::Memo(QWidget* parent) : MemoBase(parent) {}
Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
BitBtn::BitBtn(const QString& text, QWidget* parent) : Button(text, parent) {}
SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
}

CheckBoxBase::CheckBoxBase(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

// Qt asks this for mouse presses and releases, so answering false makes the box deaf to clicks
// without disabling it.
bool CheckBoxBase::hitButton(const QPoint& pos) const { return !readOnly_ && QCheckBox::hitButton(pos); }

void CheckBoxBase::keyPressEvent(QKeyEvent* e) {
    if (readOnly_ && e->key() == Qt::Key_Space) return e->accept();
    QCheckBox::keyPressEvent(e);
}

// Qt presses the box on Space down and toggles it on Space up, so both halves are swallowed while
// read-only.
void CheckBoxBase::keyReleaseEvent(QKeyEvent* e) {
    if (readOnly_ && e->key() == Qt::Key_Space) return e->accept();
    QCheckBox::keyReleaseEvent(e);
}

CheckBox::CheckBox(const QString& text, QWidget* parent) : CheckBoxBase(text, parent) {}

RadioGroupBase::RadioGroupBase(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    group_->setExclusive(true);
    // idClicked comes from clicks and not from setChecked, so setItemIndex stays silent. Bound
    // groups rely on this: they commit to the field on itemChosen, and showing a value must not
    // write it back.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroupBase::itemChosen);
}

// Replaces the buttons and drops the choice: the new ones start unchecked, so itemIndex() is -1
// afterwards.
void RadioGroupBase::setItems(const QStringList& items) {
    const auto old = group_->buttons();
    for (QAbstractButton* b : old) {
        group_->removeButton(b);
        b->deleteLater();
        // deleteLater waits for the event loop, so the old button is hidden to keep it from
        // showing beside the new ones until then.
        b->hide();
    }
    items_ = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // The id is the item's position, which lets checkedId() and button(index) work directly as
        // item indexes.
        group_->addButton(b, i);
        layout_->addWidget(b);
    }
    RadioGroupBase::setReadOnly(
        readOnly_);  // the new buttons take the current state (not the virtual: a bound group keeps its own flag apart)
}

int RadioGroupBase::itemIndex() const { return group_->checkedId(); }

// An index without a button clears the choice: with three items, both -1 and 5 end with none
// checked.
void RadioGroupBase::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: an exclusive group keeps one checked, so lift it for a moment.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroupBase::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void RadioGroupBase::setReadOnly(bool r) {
    readOnly_ = r;
    for (QAbstractButton* b : group_->buttons()) {
        // The buttons ignore the mouse and cannot take the focus, so neither clicks nor arrow keys
        // change the choice, yet they are not greyed as disabled ones would be.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, r);
        b->setFocusPolicy(r ? Qt::NoFocus : Qt::StrongFocus);
    }
}

CustomRadioGroup::CustomRadioGroup(const QString& title, QWidget* parent) : RadioGroupBase(title, parent) {}
RadioGroup::RadioGroup(const QString& title, QWidget* parent) : CustomRadioGroup(title, parent) {}
Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {}
Panel::Panel(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::StyledPanel); }
GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
TabSheet::TabSheet(QWidget* parent) : QWidget(parent) {}
PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

TabSheet* PageControl::addSheet(const QString& caption, const QString& objectName) {
    auto* sheet = new TabSheet;
    sheet->setObjectName(objectName);
    // addTab takes ownership of the sheet, which is created without a parent.
    addTab(sheet, caption);
    return sheet;
}

ToolBar::ToolBar(QWidget* parent) : QWidget(parent) {
    // A plain child widget does not paint its own background; without this the white set below
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);  // the module's tool bars are white
    setPalette(p);
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {}
CxGrid::CxGrid(QWidget* parent) : QTableView(parent) {}

namespace {

// Controls that are single controls to the routines, whatever Qt puts inside.
bool ehControleSimples(const QWidget* w) {
    // Must come before the list below: a QScrollArea is also a QAbstractScrollArea, the test that
    // makes memos and grids count as single controls.
    if (qobject_cast<const QScrollArea*>(w)) return false;  // a scroll box holds controls
    // A radio group is caught by its own class, because a plain group box has to remain a
    // container.
    return dynamic_cast<const RadioGroupBase*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w);
}

}  // namespace

QList<QWidget*> ControlesFilhos(QWidget* container) {
    QList<QWidget*> r;
    if (!container || ehControleSimples(container)) return r;
    if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
        // The pages are asked for by index, since the direct children of a tab widget are Qt's
        // internal stack and tab bar.
        for (int i = 0; i < tabs->count(); ++i) r << tabs->widget(i);
        return r;
    }
    QObject* dono = container;
    if (auto* area = qobject_cast<QScrollArea*>(container)) {
        if (!area->widget()) return r;
        // The placed controls sit under the inner widget; the area's own children are its viewport
        // and scroll bars.
        dono = area->widget();
    }
    for (QObject* o : dono->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Layouts and other non-widgets drop out at the cast, and a dialog that merely has this
        // parent is a window of its own.
        if (w && !w->isWindow()) r << w;
    }
    return r;
}

int tag(const QObject* control) { return control->property("Tag").toInt(); }
void setTag(QObject* control, int tag) { control->setProperty("Tag", tag); }

bool tabStop(const QWidget* control) { return (control->focusPolicy() & Qt::TabFocus) != 0; }

// From NoFocus, on gives 0 | 1 | 2 = 3, tab and click focus; off then leaves 2, click focus alone.
void setTabStop(QWidget* control, bool on) {
    const int p = control->focusPolicy();
    // Off keeps the click focus, as a control out of the tab order can still be clicked into.
    control->setFocusPolicy(Qt::FocusPolicy(on ? (p | Qt::TabFocus | Qt::ClickFocus) : (p & ~Qt::TabFocus)));
}

QColor corFundo(const QWidget* control) { return control->palette().color(QPalette::Base); }

void defineCorFundo(QWidget* control, const QColor& cor) {
    QPalette p = control->palette();
    // Without a colour group this sets the active, inactive and disabled colours alike, so the
    // background does not change with the control's state.
    p.setColor(QPalette::Base, cor);
    control->setPalette(p);
}

QColor corBranca() { return QColor(255, 255, 255); }
QColor corMenu() { return QColor(240, 240, 240); }  // the system menu grey

}  // namespace korva::widgets
