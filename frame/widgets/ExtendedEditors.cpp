/*
 * Sets up the extended editors, which take their behaviour from their base classes, and adds
 * stepping by arrow key to the spin edit.
 */
#include "widgets/ExtendedEditors.h"

#include <QLocale>

namespace korva::widgets {

CxRadioGroup::CxRadioGroup(const QString& title, QWidget* parent) : RadioGroupBase(title, parent) {}
CxDBRadioGroup::CxDBRadioGroup(const QString& title, QWidget* parent) : DataRadioGroupOf(title, parent) {}
CxDateEdit::CxDateEdit(QWidget* parent) : DateEditBase(parent) {}
CxDBDateEdit::CxDBDateEdit(QWidget* parent) : DataDateEdit(parent) {}
CxDBMemo::CxDBMemo(QWidget* parent) : DataMemo(parent) {}
CxDBCalcEdit::CxDBCalcEdit(QWidget* parent) : DataLineEdit(parent) { setAlignment(Qt::AlignRight); }
CxDBSpinEdit::CxDBSpinEdit(QWidget* parent) : DataLineEdit(parent) { setAlignment(Qt::AlignRight); }
CxDBCheckBox::CxDBCheckBox(const QString& text, QWidget* parent) : DataCheckBox(text, parent) {}

void CxDBSpinEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down) return DataLineEdit::keyPressEvent(e);
    e->accept();
    // userChanged comes before setText because setText emits no textEdited: this call alone enters
    // edit state and marks the change pending.
    if (QLineEdit::isReadOnly() || !link()->userChanged()) return;
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    const double atual = br.toDouble(text());  // 0 when empty or not a number
    // Written with a decimal comma and no grouping: Up turns "2,5" into "3,5" and "999" into
    // "1000".
    setText(br.toString(atual + (e->key() == Qt::Key_Up ? 1 : -1), 'g', 15));
}

}  // namespace korva::widgets
