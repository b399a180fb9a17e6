#pragma once
// What a data-aware control needs of one field of a dataset, and the link
// that gives each data-aware control the same behaviour:
// - it shows the field of the current row, again on every scroll, cancel,
//   open, close or change of the field;
// - the user's first change asks the dataset into edit state (refused, with a
//   beep, when the dataset cannot be edited) and marks the control modified;
// - the pending change is written to the field when the control is left and
//   when the dataset is about to post (choices are written at once);
// - the control is read-only while the dataset is closed or read-only;
// - a text control shows the field's display text (its display format) and
//   switches to the edit text while it has the focus and can be changed, or
//   when the user types into it; leaving it shows the display text again.
// A dataset adapter implements FieldBinding in one file.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class QWidget;

namespace korva::widgets {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isActive() const = 0;    // the dataset is open
    virtual bool isReadOnly() const = 0;  // the field cannot be changed (dataset or field read-only)
    virtual bool isEditing() const = 0;   // the dataset is in edit or insert state
    // Puts the dataset into edit state unless it is already editing; false when it cannot.
    virtual bool edit() = 0;
    // The field of the current row; a null QVariant is Null.
    virtual QVariant value() const = 0;
    // Writes the field; may throw the dataset's validation error.
    virtual void setValue(const QVariant& value) = 0;
    // The field as text for editing, and text written back (empty text is
    // Null). By default through value(): dates "dd/MM/yyyy", numbers with a
    // decimal comma; an adapter uses the field's own conversions instead.
    virtual QString text() const;
    virtual void setText(const QString& text);
    // The field as shown while its control is not being edited (the field's
    // display format); text() by default.
    virtual QString displayText() const { return text(); }
    // Whether text being typed can still become a value of the field (a
    // number field refuses letters and more digits than it holds); true by default.
    virtual bool acceptsText(const QString& text) const {
        Q_UNUSED(text);
        return true;
    }

signals:
    void dataChanged();   // another row, a cancel, open/close, or the field changed
    void stateChanged();  // browse/edit/insert/closed or read-only changed
    void updateRecord();  // about to post: controls write their pending change
};

// Reports an error raised while a control writes its field (the default shows
// it through the UI service); the module may route it to its error dialog.
using ErrorReporter = std::function<void(const std::exception&)>;
void setErrorReporter(ErrorReporter reporter);
void reportError(const std::exception& e);

// The link between one control and its binding. Owned by the control.
class FieldLink : public QObject {
    Q_OBJECT
public:
    struct Target {
        std::function<void(const QVariant&)> show;  // show the field (value or text)
        std::function<QVariant()> edited;           // the user's value; may throw on bad input
        std::function<void(bool)> applyReadOnly;    // the effective read-only state
    };
    // `usesText`: the control works on the field's text (edits, memos).
    FieldLink(QWidget* control, Target target, bool usesText);

    FieldBinding* binding() const { return binding_; }
    // A binding without a parent is adopted by the control.
    void setBinding(FieldBinding* binding);

    bool ownReadOnly() const { return ownReadOnly_; }
    void setOwnReadOnly(bool r);
    bool effectiveReadOnly() const;
    bool isModified() const { return modified_; }
    bool isLoading() const { return loading_; }

    // The user changed the control: enter edit state. When the dataset
    // refuses, the control shows the field again, beeps, and false returns.
    bool userChanged();
    // Writes a pending change; false (error reported) when the field refused it.
    bool commit();
    // Drops a pending change and shows the field again.
    void reset();

    // The control got (true) or left (false) the focus: text controls switch
    // between the edit text and the display text.
    void setFocused(bool focused);
    // A text control shows the display text it was given, unchanged since.
    bool showsDisplayText(const QString& controlText) const;
    // Typing into a control that shows the display text: shows the edit text
    // for the keys to work on (the control must not be read-only).
    void showEditText();

signals:
    void entered();
    void exited();  // the control was left, after its change was written

private:
    void load();
    void refreshReadOnly();
    bool wantsEditText() const;

    QWidget* control_;
    Target target_;
    bool usesText_;
    QPointer<FieldBinding> binding_;
    QList<QMetaObject::Connection> connections_;
    bool ownReadOnly_ = false;
    bool modified_ = false;
    bool loading_ = false;
    bool writing_ = false;
    bool focused_ = false;
    QMetaObject::Connection focusWatch_;
    bool showsEdit_ = false;  // text controls: the edit text is shown, not the display text
    QString shown_;           // text controls: the text last shown
};

}  // namespace korva::widgets
