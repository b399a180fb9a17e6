#pragma once
// F3 in an edit clicks its search button, while the edit is enabled.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QToolButton>
#include <QWidget>

namespace korva::payables {

class TeclaF3 : public QObject {
public:
    TeclaF3(QWidget* edit, QToolButton* botao) : QObject(edit), edit_(edit), botao_(botao) {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F3) return false;
        if (edit_->isEnabled()) botao_->click();
        return true;
    }

private:
    QWidget* edit_;
    QToolButton* botao_;
};

}  // namespace korva::payables
