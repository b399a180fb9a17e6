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
    static ErrorReporter r;
    return r;
}
}  // namespace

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
            return br.toString(v.toDouble(), 'g', 15);
        }
        default:
            return v.toString();
    }
}

void FieldBinding::setText(const QString& text) { setValue(text.isEmpty() ? QVariant() : QVariant(text)); }

FieldLink::FieldLink(QWidget* control, Target target, bool usesText)
    : QObject(control), control_(control), target_(std::move(target)), usesText_(usesText) {}

void FieldLink::setBinding(FieldBinding* binding) {
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    binding_ = binding;
    if (binding) {
        if (!binding->parent()) binding->setParent(control_);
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
    load();
    refreshReadOnly();
}

void FieldLink::setOwnReadOnly(bool r) {
    ownReadOnly_ = r;
    refreshReadOnly();
}

bool FieldLink::effectiveReadOnly() const {
    return ownReadOnly_ || !binding_ || !binding_->isActive() || binding_->isReadOnly();
}

void FieldLink::refreshReadOnly() { target_.applyReadOnly(effectiveReadOnly()); }

void FieldLink::load() {
    loading_ = true;
    modified_ = false;
    QVariant v;
    if (binding_ && binding_->isActive()) v = usesText_ ? QVariant(binding_->text()) : binding_->value();
    target_.show(v);
    loading_ = false;
}

bool FieldLink::userChanged() {
    if (loading_) return true;
    if (!effectiveReadOnly() && binding_->edit()) {
        modified_ = true;
        return true;
    }
    load();
    QApplication::beep();
    return false;
}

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
