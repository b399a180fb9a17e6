#pragma once
// Runs a function each time a widget is shown (guarded: an error reaches the
// error dialog, an Abort ends silently). Owned by the widget.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

#include "frame/Guarda.h"

namespace korva::purchase {

class AoMostrar : public QObject {
public:
    AoMostrar(QWidget* alvo, std::function<void()> fn) : QObject(alvo), fn_(std::move(fn)) {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) korva::frame::Protege(fn_);
        return false;
    }

private:
    std::function<void()> fn_;
};

}  // namespace korva::purchase
