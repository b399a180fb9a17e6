/*
 * Adapts one named dataset field to the FieldBinding interface. Dataset events arrive through one
 * listener and leave as the signals that controls listen to. Reads go through shownField, which
 * gives nothing when there is no row to show, while writes go straight to field(). The setters do
 * not enter edit state themselves, so edit() has to succeed first, as FieldLink::userChanged
 * arranges.
 */
#include "widgets/DatasetFieldBinding.h"

#include <QRegularExpression>
#include <algorithm>

namespace korva::widgets {

using korva::db::DataEvent;
using korva::db::DatasetState;

DatasetFieldBinding::DatasetFieldBinding(korva::db::Dataset& dataset, const QString& fieldName, QObject* parent)
    : FieldBinding(parent), ds_(&dataset), fieldName_(fieldName), name_(fieldName.toStdString()) {
    listener_ = dataset.addListener([this](const DataEvent& e) { onEvent(e); });
    // QPointer is already null when destroyed fires, so controls answering these signals find the
    // binding inactive, clear themselves and turn read-only. The listener went with the dataset,
    // hence the zeroed id.
    connect(&dataset, &QObject::destroyed, this, [this] {
        listener_ = 0;
        emit stateChanged();
        emit dataChanged();
    });
}

DatasetFieldBinding::~DatasetFieldBinding() {
    // The dataset may have died first. If it lives on, the listener must go, because its lambda
    // holds this object.
    if (ds_ && listener_) ds_->removeListener(listener_);
}

korva::db::Field* DatasetFieldBinding::field() const {
    if (!ds_ || !ds_->Active()) return nullptr;
    return ds_->FindField(name_);
}

bool DatasetFieldBinding::isActive() const { return ds_ && ds_->Active(); }

bool DatasetFieldBinding::isReadOnly() const {
    const korva::db::Field* f = field();
    // A missing field counts as read-only, which locks the control after a reopen without that
    // column.
    return !f || f->ReadOnly() || f->Kind() == korva::db::FieldKind::Calculated;
}

bool DatasetFieldBinding::isEditing() const {
    return ds_ && (ds_->State() == DatasetState::Edit || ds_->State() == DatasetState::Insert);
}

bool DatasetFieldBinding::edit() {
    if (!isActive() || isReadOnly()) return false;
    // Repeated calls are expected, since FieldLink asks again on each change the user makes.
    if (isEditing()) return true;
    try {
        ds_->Edit();  // an empty dataset starts a new record, as the library's data links do
    } catch (const std::exception& e) {
        // The exception stops here and becomes false; FieldLink then restores the control and
        // beeps.
        reportError(e);
        return false;
    }
    return isEditing();
}

const korva::db::Field* DatasetFieldBinding::shownField() const {
    // A non-null field implies that ds_ is set and open, so ds_ can be used in the rest of the
    // test.
    const korva::db::Field* f = field();
    // A row being inserted into an empty result is a row to show all the same.
    if (!f || (ds_->IsEmpty() && ds_->State() != DatasetState::Insert)) return nullptr;
    return f;
}

QVariant DatasetFieldBinding::value() const {
    const korva::db::Field* f = shownField();
    return f ? f->Value().toQVariant() : QVariant();
}

QString DatasetFieldBinding::text() const {
    const korva::db::Field* f = shownField();
    return f ? f->EditText() : QString();
}

// Judges text that is still being typed, so it must let unfinished numbers through. It checks the
// characters first, then the decimal places, then the count of integer digits.
bool DatasetFieldBinding::acceptsText(const QString& text) const {
    const korva::db::Field* f = field();
    if (!f || !korva::isNumeric(f->DataType())) return true;
    using korva::FieldType;
    const FieldType t = f->DataType();
    const bool inteiro = t != FieldType::Float && t != FieldType::BCD && t != FieldType::Currency;
    // What may still grow into a number: a sign, digits with grouping dots, a decimal comma.
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?[0-9.]*(,[0-9]*)?\\s*$"));
    static const QRegularExpression integral(QStringLiteral("^\\s*-?[0-9.]*\\s*$"));
    // "12,5" passes the decimal pattern but not the integral one; "1-2" fails both.
    if (!(inteiro ? integral : decimal).match(text).hasMatch()) return false;
    const auto valor = korva::Money::parse(text.toStdString());
    if (!valor) return true;  // an unfinished number ("-", "12,")
    if (inteiro && valor->truncate(0) != *valor) return false;
    // With Scale 2, "12,34" is unchanged by truncation and passes, while "12,345" becomes 12,34
    // and is refused. A negative scale skips this test.
    if (f->Scale() >= 0 && f->Scale() < korva::Money::kDecimals && valor->truncate(f->Scale()) != *valor) return false;
    if (f->Precision() > 0) {
        // Integer division drops the decimals, leaving the digits before the comma. A zero counts
        // as no digit, so "0,5" uses none of the allowance.
        std::int64_t inteiros = valor->raw() / korva::Money::kScale;
        if (inteiros < 0) inteiros = -inteiros;
        int digitos = 0;
        for (; inteiros > 0; inteiros /= 10) ++digitos;
        // Precision 5 with Scale 2 leaves three integer digits: 999 passes, 1000 has four and is
        // refused.
        if (digitos > f->Precision() - std::max(f->Scale(), 0)) return false;
    }
    return true;
}

QString DatasetFieldBinding::displayText() const {
    const korva::db::Field* f = shownField();
    if (!f) return {};
    // Without a format this equals text(), which lets FieldLink skip the redraw on a focus change
    // and keep the cursor and selection.
    return f->DisplayFormat().isEmpty() ? f->EditText() : f->DisplayText();
}

// A missing field throws instead of losing the input silently; FieldLink::commit catches the
// error, reports it and keeps the change pending.
void DatasetFieldBinding::setValue(const QVariant& value) {
    korva::db::Field* f = field();
    if (!f) throw korva::db::DatasetError("Campo '" + name_ + "' não encontrado");
    f->SetValue(korva::db::Value::fromQVariant(value));
}

void DatasetFieldBinding::setText(const QString& text) {
    // The field converts text itself (decimal comma, "dd/mm/yyyy"); '' is Null.
    korva::db::Field* f = field();
    if (!f) throw korva::db::DatasetError("Campo '" + name_ + "' não encontrado");
    f->SetValue(text.isEmpty() ? korva::db::Value() : korva::db::Value(text));
}

void DatasetFieldBinding::onEvent(const DataEvent& e) {
    switch (e.kind) {
        case DataEvent::Kind::Reset:
            emit stateChanged();
            emit dataChanged();
            break;
        case DataEvent::Kind::RowChanged:
            // Changes to other rows or other fields are filtered out because dataChanged makes a
            // control reload, which discards its pending input. A negative e.field stands for the
            // whole row.
            if (ds_ && e.row == ds_->currentRow()) {
                const korva::db::Field* f = field();
                if (e.field < 0 || (f && f->Index() == e.field)) emit dataChanged();
            }
            break;
        case DataEvent::Kind::Scrolled:
        case DataEvent::Kind::RowRemoved:
            // Either event can put another row, or none, under the control.
            emit dataChanged();
            break;
        case DataEvent::Kind::StateChanged:
            emit stateChanged();
            break;
        case DataEvent::Kind::UpdateRecord:
            emit updateRecord();
            break;
        default:
            break;
    }
}

}  // namespace korva::widgets
