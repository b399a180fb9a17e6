/*
 * Ties ready-made input widgets to dataset fields through the FieldLink that link() returns.
 * mostra turns a field's value or text into widget state, and valorEditado turns the widget state
 * back into a value. A user's change goes to userChanged, which may refuse it; line, memo and date
 * edits then leave the change pending, while the check box and the combo boxes commit at once. The
 * signals used are chosen, or guarded, so that filling a widget from the field does not count as a
 * user's change.
 */
#include "widgets/DataControls.h"

#include <QApplication>
#include <algorithm>

namespace korva::widgets {

// Tells a real departure from a passing loss of focus. setFocus() called without a reason gives
// OtherFocusReason, so focus moved by code counts as leaving too.
bool ehSaidaDoControle(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:  // a popup, a menu or another window took the focus for a while
            return false;
    }
}

// ---- Kinds -----------------------------------------------------------------

DataLineEdit::DataLineEdit(QWidget* parent) : DataAware<LineEditBase>(true, parent) {
    // textEdited is silent on setText, so mostra can fill the edit without marking it modified.
    QObject::connect(this, &QLineEdit::textEdited, link(), [this] { link()->userChanged(); });
    inicia();
}

void DataLineEdit::mostra(const QVariant& v) {
    setText(v.toString());
    // A figure that cannot be typed into reads from its start when it is wider than the edit.
    if (link()->effectiveReadOnly()) setCursorPosition(0);
}

// Works in three steps: swap display text for edit text if needed, let the base class handle the
// key, then put the former text back if the binding cannot accept the result.
void DataLineEdit::keyPressEvent(QKeyEvent* e) {
    // Keys that change the text work on the edit text ("5000"), never on the
    // display text ("5.000,00"), also when they reach the edit without the focus.
    const bool muda = (!e->text().isEmpty() && e->text().at(0).isPrint()) || e->key() == Qt::Key_Backspace ||
                      e->key() == Qt::Key_Delete;
    if (muda && !QLineEdit::isReadOnly() && link()->showsDisplayText(text())) {
        // The selection has to be read before showEditText replaces the text and loses it. Without
        // this, typing 7 over a fully selected "5.000,00" would add to "5000" instead of replacing
        // it.
        const bool tudo = hasSelectedText() && selectedText() == text();
        link()->showEditText();
        if (tudo) selectAll();
    }
    // Taken after the swap, so a refused key goes back to the edit text and not to the display
    // text.
    const QString antes = text();
    const int cursor = cursorPosition();
    DataAware<LineEditBase>::keyPressEvent(e);
    // A key (or a paste) that leaves what the field cannot hold is refused as typed.
    if (text() != antes && binding() && !binding()->acceptsText(text())) {
        setText(antes);
        // setText leaves the cursor at the end; this returns it to where the user was typing.
        setCursorPosition(cursor);
        QApplication::beep();
    }
}
QVariant DataLineEdit::valorEditado() const {
    // A masked edit with nothing typed holds only the mask's literals: it is empty.
    if (!inputMask().isEmpty()) {
        // With a mask such as "99/99/9999" and nothing typed, text() gives "//". That has no
        // letter or digit, so an empty string goes back, which the binding's setText treats as
        // Null.
        const QString t = text();
        if (std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); })) return QString();
    }
    return text();
}

DataMemo::DataMemo(QWidget* parent) : DataAware<MemoBase>(true, parent) {
    QObject::connect(this, &QPlainTextEdit::textChanged, link(), [this] {
        // Unlike textEdited, textChanged also fires for setPlainText, so text shown by mostra has
        // to be told apart from typing.
        if (!link()->isLoading()) link()->userChanged();
    });
    inicia();
}

void DataMemo::mostra(const QVariant& v) { setPlainText(v.toString()); }
QVariant DataMemo::valorEditado() const { return toPlainText(); }

DataDateEdit::DataDateEdit(QWidget* parent) : DataAware<DateEditBase>(false, parent) {
    QObject::connect(this, &QLineEdit::textEdited, link(), [this] { link()->userChanged(); });
    inicia();
}

// A date-time field shows its date part alone. A null value converts to an invalid QDate.
void DataDateEdit::mostra(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        setDate(v.toDateTime().date());
    else
        setDate(v.toDate());
}

// An empty or unfinished date is not valid and goes back as a null QVariant.
QVariant DataDateEdit::valorEditado() const {
    const QDate d = date();
    return d.isValid() ? QVariant(d) : QVariant();
}

DataCheckBox::DataCheckBox(const QString& text, QWidget* parent) : DataAware<CheckBoxBase>(false, text, parent) {
    // clicked does not fire for setChecked, so mostra cannot cause a write. When userChanged
    // refuses, it has already shown the field's old state again, and there is nothing to commit.
    QObject::connect(this, &QAbstractButton::clicked, link(), [this] {
        if (link()->userChanged()) link()->commit();
    });
    inicia();
}

void DataCheckBox::mostra(const QVariant& v) {
    // Remembered so that valorEditado answers in the kind of value last shown: a bool, or one of
    // the checked_ and unchecked_ values.
    booleano_ = v.typeId() == QMetaType::Bool;
    if (v.isNull())
        setChecked(false);
    else if (booleano_)
        setChecked(v.toBool());
    else
        setChecked(v.toString().compare(checked_.toString(), Qt::CaseInsensitive) == 0);
}

QVariant DataCheckBox::valorEditado() const {
    if (booleano_) return isChecked();
    return isChecked() ? checked_ : unchecked_;
}

// ---- Standard data-aware controls ------------------------------------------

DBEdit::DBEdit(QWidget* parent) : DataLineEdit(parent) {}
DBMemo::DBMemo(QWidget* parent) : DataMemo(parent) {}
DBDateEdit::DBDateEdit(QWidget* parent) : DataDateEdit(parent) {}
DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : DataCheckBox(text, parent) {}
DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent) : DataRadioGroupOf(title, parent) {}

DBComboBox::DBComboBox(QWidget* parent) : DataAware<ComboBoxBase>(false, parent) {
    // activated reports a choice by the user and stays silent on setCurrentIndex, so showing a row
    // does not write the field.
    connect(this, &QComboBox::activated, link(), [this] {
        if (link()->userChanged()) link()->commit();
    });
    inicia();
}

// findText returns -1 for a text outside the list, which leaves the combo blank. The match is
// case-sensitive.
void DBComboBox::mostra(const QVariant& v) { setCurrentIndex(v.isNull() ? -1 : findText(v.toString())); }
QVariant DBComboBox::valorEditado() const { return currentIndex() < 0 ? QVariant() : QVariant(currentText()); }

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : DataAware<ComboBoxBase>(false, parent) {
    connect(this, &QComboBox::activated, link(), [this] {
        if (link()->userChanged()) link()->commit();
    });
    inicia();
}

void DBLookupComboBox::setListSource(QAbstractItemModel* model, int keyColumn, int listColumn) {
    keyColumn_ = keyColumn;
    setModel(model);
    setModelColumn(listColumn);
    // Has to come last: setModel moves the current index by itself, and mostra needs the new model
    // and key column to find the field's row. It also drops a pending change.
    link()->reset();
}

namespace {
// Keys compare as numbers when both are numbers (1 and 1.0 are one key), else as text.
bool mesmaChave(const QVariant& a, const QVariant& b) {
    const auto numero = [](const QVariant& v) {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                return true;
            default:
                return false;
        }
    };
    if (numero(a) && numero(b)) return a.toDouble() == b.toDouble();
    // A number against a text lands here: 1 matches "1" but not "1.0".
    return a.toString() == b.toString();
}
}  // namespace

// Reads the key column of the current row, whichever column is shown. With no row chosen it gives
// a null QVariant, which valorEditado passes on as the field's value.
QVariant DBLookupComboBox::keyValue() const {
    if (!model() || currentIndex() < 0) return {};
    return model()->index(currentIndex(), keyColumn_, rootModelIndex()).data();
}

void DBLookupComboBox::mostra(const QVariant& v) {
    int linha = -1;
    if (!v.isNull() && model()) {
        // The scan stops at the first match, so with duplicate keys the upper row is shown. A
        // missing key leaves linha at -1 and the combo blank.
        for (int r = 0; r < model()->rowCount(rootModelIndex()); ++r) {
            if (mesmaChave(model()->index(r, keyColumn_, rootModelIndex()).data(), v)) {
                linha = r;
                break;
            }
        }
    }
    setCurrentIndex(linha);
}

QVariant DBLookupComboBox::valorEditado() const { return keyValue(); }

}  // namespace korva::widgets
