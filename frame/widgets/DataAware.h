#pragma once
// The data-aware behaviour shared by every bound control, over one of the
// widget-kind bases of Controls.h. Each kind says how it shows a field value
// and what the user entered; the link does the rest (see FieldBinding.h).
#include <QFocusEvent>
#include <QKeyEvent>
#include <utility>

#include "widgets/Controls.h"
#include "widgets/FieldBinding.h"

namespace korva::widgets {

// Leaving a control for real: by keyboard or mouse, not because a popup or
// another window (a message box) took the focus.
bool ehSaidaDoControle(Qt::FocusReason reason);

template <class Base>
class DataAware : public Base {
public:
    FieldBinding* binding() const { return link_->binding(); }
    void setBinding(FieldBinding* b) { link_->setBinding(b); }
    FieldLink* link() const { return link_; }
    // The control's own read-only flag; the control is also read-only while
    // the dataset is closed or cannot be changed.
    bool isReadOnly() const override { return link_->ownReadOnly(); }
    void setReadOnly(bool r) override { link_->setOwnReadOnly(r); }

protected:
    template <class... A>
    explicit DataAware(bool usesText, A&&... args) : Base(std::forward<A>(args)...) {
        link_ = new FieldLink(this,
                              {[this](const QVariant& v) { mostra(v); }, [this] { return valorEditado(); },
                               [this](bool r) { Base::setReadOnly(r); }},
                              usesText);
    }
    // Shows a field value (text for text kinds; Null as a null QVariant).
    virtual void mostra(const QVariant& v) = 0;
    virtual QVariant valorEditado() const = 0;
    // Kinds call this at the end of their constructor: shows the (missing) field.
    void inicia() { link_->setBinding(nullptr); }

    void focusInEvent(QFocusEvent* e) override {
        // The edit text goes in before the base selects it (a Tab into an edit selects all).
        link_->setFocused(true);
        Base::focusInEvent(e);
        entrou_ = true;
        emit link_->entered();
    }

    void focusOutEvent(QFocusEvent* e) override {
        const bool saida = entrou_ && ehSaidaDoControle(e->reason());
        if (saida && !link_->commit()) {
            // The field refused the value: the focus stays for the user to correct it.
            Base::focusOutEvent(e);
            this->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (saida) {
            entrou_ = false;
            link_->setFocused(false);
        }
        Base::focusOutEvent(e);
        if (saida) emit link_->exited();
    }

    void keyPressEvent(QKeyEvent* e) override {
        // Escape drops the pending change, as the library's data controls do.
        if (e->key() == Qt::Key_Escape && link_->isModified()) {
            link_->reset();
            return e->accept();
        }
        Base::keyPressEvent(e);
    }

private:
    FieldLink* link_;
    bool entrou_ = false;
};

// Kinds of data-aware widget.

// A line of text bound to the field's text.
class DataLineEdit : public DataAware<LineEditBase> {
public:
    explicit DataLineEdit(QWidget* parent);

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;
    void keyPressEvent(QKeyEvent* e) override;
};

class DataMemo : public DataAware<MemoBase> {
public:
    explicit DataMemo(QWidget* parent);

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;
};

// A date bound to a date field (QDate; Null when empty).
class DataDateEdit : public DataAware<DateEditBase> {
public:
    explicit DataDateEdit(QWidget* parent);

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;
};

// A check box writing ValueChecked / ValueUnchecked (compared as text without
// regard to case; a boolean field takes true/false). Null shows unchecked.
class DataCheckBox : public DataAware<CheckBoxBase> {
public:
    DataCheckBox(const QString& text, QWidget* parent);
    QVariant valueChecked() const { return checked_; }
    QVariant valueUnchecked() const { return unchecked_; }
    void setValueChecked(const QVariant& v) { checked_ = v; }
    void setValueUnchecked(const QVariant& v) { unchecked_ = v; }

protected:
    void mostra(const QVariant& v) override;
    QVariant valorEditado() const override;

private:
    QVariant checked_ = QStringLiteral("True");
    QVariant unchecked_ = QStringLiteral("False");
    bool booleano_ = false;
};

// Radio groups write Values[i] (Items[i] when no Values are set).
template <class GroupBase>
class DataRadioGroupOf : public DataAware<GroupBase> {
public:
    QStringList values() const { return values_; }
    void setValues(const QStringList& v) {
        values_ = v;
        this->link()->reset();
    }

protected:
    DataRadioGroupOf(const QString& title, QWidget* parent) : DataAware<GroupBase>(false, title, parent) {
        QObject::connect(this, &RadioGroupBase::itemChosen, this->link(), [this] {
            if (this->link()->userChanged()) this->link()->commit();
        });
        this->inicia();
    }
    void mostra(const QVariant& v) override {
        const QStringList& chaves = values_.isEmpty() ? this->items() : values_;
        this->setItemIndex(v.isNull() ? -1 : int(chaves.indexOf(v.toString())));
    }
    QVariant valorEditado() const override {
        const QStringList& chaves = values_.isEmpty() ? this->items() : values_;
        const int i = this->itemIndex();
        return i >= 0 && i < chaves.size() ? QVariant(chaves[i]) : QVariant();
    }

private:
    QStringList values_;
};

}  // namespace korva::widgets
