#pragma once
// Driving modal dialogs from a test: steps run from the dialog's own event
// loop once a condition holds; keys are sent as a user would press them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "frame/tests/QStringPrint.h"

namespace korva::frame::teste {

// Runs `passo` inside the running event loop as soon as `pronto` holds. The
// step belongs to `dono` (the dialog): it never outlives it. A condition that
// never holds closes the modal dialog after 5 s, so a failing test ends
// instead of hanging.
inline void Quando(QObject* dono, std::function<bool()> pronto, std::function<void()> passo) {
    auto* t = new QTimer(dono);
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    t->setInterval(1);
    QObject::connect(t, &QTimer::timeout, [t, relogio, pronto = std::move(pronto), passo = std::move(passo)] {
        if (pronto()) {
            t->stop();
            t->deleteLater();
            passo();
        } else if (relogio->elapsed() > 5000) {
            t->stop();
            t->deleteLater();
            ADD_FAILURE() << "the dialog never reached the expected state";
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        }
    });
    t->start();
}

// Whether a step of `dono` is still waiting (call after the dialog closed).
inline bool PassoPendente(QObject* dono) {
    for (QTimer* t : dono->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (t->isActive()) return true;
    return false;
}

// Once `d` is on screen and active (it has the keyboard).
inline void QuandoAberto(QDialog* d, std::function<void()> passo) {
    Quando(
        d,
        [d] {
            if (!d->isVisible()) return false;
            if (!d->isActiveWindow()) d->activateWindow();
            return d->isActiveWindow();
        },
        std::move(passo));
}

inline void Tecla(QWidget* alvo, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(alvo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(alvo, &release);
}

}  // namespace korva::frame::teste
