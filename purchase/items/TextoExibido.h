#pragma once
// A read-only figure shows its field as the field displays it (thousands
// separators and the field's decimals), not as it is typed.
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

class TextoExibido : public korva::widgets::DatasetFieldBinding {
public:
    using DatasetFieldBinding::DatasetFieldBinding;
    QString text() const override {
        const korva::db::Field* f = field();
        return f ? f->DisplayText() : QString();
    }
};

}  // namespace korva::purchase
