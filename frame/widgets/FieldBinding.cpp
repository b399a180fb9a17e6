/*
 * Carries values between a control and its binding and keeps track of the user's pending change.
 * load pulls the field into the control, userChanged gets edit state and marks the change, and
 * commit writes it and loads the stored result. loading_ keeps a load from passing for user input,
 * and writing_ keeps the dataset's echo of a write from reloading the control halfway. modified_
 * guards typed text against the switches between display and edit text, but a load clears it.
 */
#include "widgets/FieldBinding.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include "ui/UiService.h"

namespace korva::widgets {

namespace {
ErrorReporter& reporter() {
    // Built on first use, so a reporter can be set even during static initialization.
    static ErrorReporter r;
    return r;
}
}  // namespace

// Passing an empty function brings back the default message through the UI service.
void setErrorReporter(ErrorReporter r) { reporter() = std::move(r); }

void reportError(const std::exception& e) {
    if (reporter())
        reporter()(e);
    else
        ui::error(QString::fromUtf8(e.what()));
}

QString FieldBinding::text() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::Double:
        case QMetaType::Float: {
            QLocale br(QLocale::Portuguese, QLocale::Brazil);
            br.setNumberOptions(QLocale::OmitGroupSeparator);
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0,3", and 1234.5
            // gives "1234,5".
            return br.toString(v.toDouble(), 'g', 15);
        }
        default:
            return v.toString();
    }
}

void FieldBinding::setText(const QString& text) { setValue(text.isEmpty() ? QVariant() : QVariant(text)); }

FieldLink::FieldLink(QWidget* control, Target target, bool usesText)
    : QObject(control), control_(control), target_(std::move(target)), usesText_(usesText) {}

// Replaces the binding without writing a pending change, which the load at the end discards. The
// former binding is disconnected but not deleted.
void FieldLink::setBinding(FieldBinding* binding) {
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    binding_ = binding;
    if (binding) {
        if (!binding->parent()) binding->setParent(control_);
        // During commit the field's own change comes back through this signal; commit does its own
        // load afterwards.
        connections_ << connect(binding, &FieldBinding::dataChanged, this, [this] {
            if (!writing_) load();
        });
        connections_ << connect(binding, &FieldBinding::stateChanged, this, [this] {
            refreshReadOnly();
            // Back to browse without our write (a cancel): the pending change is gone.
            if (!writing_ && binding_ && !binding_->isEditing() && modified_) load();
        });
        connections_ << connect(binding, &FieldBinding::updateRecord, this, [this] { commit(); });
        connections_ << connect(binding, &QObject::destroyed, this, [this] {
            binding_ = nullptr;
            load();
            refreshReadOnly();
        });
    }
    // load settles which form of the text is shown, so refreshReadOnly finds it right and does not
    // load again.
    load();
    refreshReadOnly();
}

void FieldLink::setOwnReadOnly(bool r) {
    ownReadOnly_ = r;
    refreshReadOnly();
}

// A false result also proves that binding_ is set; userChanged and showEditText use the pointer on
// the strength of it.
bool FieldLink::effectiveReadOnly() const {
    return ownReadOnly_ || !binding_ || !binding_->isActive() || binding_->isReadOnly();
}

void FieldLink::refreshReadOnly() {
    target_.applyReadOnly(effectiveReadOnly());
    // A focused control that became editable (or read-only) changes its text's form.
    if (usesText_ && focused_ && !modified_ && !writing_ && showsEdit_ != wantsEditText()) load();
}

bool FieldLink::wantsEditText() const { return focused_ && !effectiveReadOnly(); }

// Discards any pending change. An inactive or absent binding shows as empty.
void FieldLink::load() {
    loading_ = true;
    modified_ = false;
    QVariant v;
    if (usesText_) {
        showsEdit_ = wantsEditText();
        if (binding_ && binding_->isActive())
            shown_ = showsEdit_ ? binding_->text() : binding_->displayText();
        else
            shown_.clear();
        v = shown_;
    } else if (binding_ && binding_->isActive()) {
        v = binding_->value();
    }
    target_.show(v);
    loading_ = false;
}

void FieldLink::setFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    // The focus may move on while the window is inactive (a message box was
    // up); the control then never hears it leave: watch for that meanwhile.
    disconnect(focusWatch_);
    if (focused)
        focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // A null widget means that the application lost the focus, which is no departure. Nor
            // is a message box: the control's window still remembers the control as its
            // focusWidget. The control has been left once that window remembers another widget.
            if (now && now != control_ && control_->window()->focusWidget() != control_) setFocused(false);
        });
    if (usesText_ && !modified_ && showsEdit_ != wantsEditText()) {
        // Only a formatted field changes its text: an unformatted one keeps the cursor and selection.
        const QString other = !binding_ || !binding_->isActive() ? QString()
                              : showsEdit_                       ? binding_->displayText()
                                                                 : binding_->text();
        // Compares the form not now shown with the text on screen. Equal texts need no redraw, and
        // the next line then records the new form by itself.
        if (other != shown_) load();
        showsEdit_ = wantsEditText();
    }
}

bool FieldLink::showsDisplayText(const QString& controlText) const {
    // The comparison with shown_ rules out a text that was put into the control by other means.
    return usesText_ && !showsEdit_ && !modified_ && controlText == shown_;
}

void FieldLink::showEditText() {
    if (!usesText_ || showsEdit_ || modified_ || effectiveReadOnly()) return;
    // Does not go through load, which would work out the form from the focus and put the display
    // text back when the control has none.
    showsEdit_ = true;
    const QString edit = binding_->text();
    if (edit == shown_) return;
    shown_ = edit;
    loading_ = true;
    target_.show(shown_);
    loading_ = false;
}

bool FieldLink::userChanged() {
    // A signal set off by the link's own show call is accepted without touching the dataset.
    if (loading_) return true;
    if (!effectiveReadOnly() && binding_->edit()) {
        modified_ = true;
        return true;
    }
    load();
    QApplication::beep();
    return false;
}

// With nothing pending this succeeds at once, so leaving an untouched control writes nothing.
bool FieldLink::commit() {
    if (!modified_ || !binding_) return true;
    writing_ = true;
    bool ok = true;
    try {
        const QVariant v = target_.edited();
        if (usesText_)
            binding_->setText(v.toString());
        else
            binding_->setValue(v);
        // Reached only when nothing was thrown. After a refusal the change stays pending and the
        // typed text stays on screen, so the user can correct it and the next commit tries again.
        modified_ = false;
    } catch (const std::exception& e) {
        ok = false;
        reportError(e);
    }
    writing_ = false;
    if (ok) load();  // show the field as stored (the dataset may have converted it)
    return ok;
}

void FieldLink::reset() { load(); }

}  // namespace korva::widgets
