#pragma once
// Runs `fn` on the next modal window that opens, then closes that window
// unless `fn` already did.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace korva::frame::teste {

inline void QuandoModal(std::function<void(QWidget*)> fn) {
    auto* t = new QTimer;
    t->setInterval(2);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        t->stop();
        t->deleteLater();
        fn(w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Accepted);
    });
    t->start();
}

}  // namespace korva::frame::teste
