#pragma once
// Runs `fn` on the next modal window that opens, then closes that window
// unless `fn` already did. The modal window already open when this is called
// (the one whose code sets up the next) is never taken for it, whatever the
// moment the timer fires.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace korva::frame::teste {

inline void QuandoModal(std::function<void(QWidget*)> fn) {
    auto* t = new QTimer;
    t->setInterval(2);
    const QPointer<QWidget> aberta = QApplication::activeModalWidget();
    QObject::connect(t, &QTimer::timeout, [t, fn, aberta] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || (aberta && w == aberta.data())) return;
        t->stop();
        t->deleteLater();
        fn(w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Accepted);
    });
    t->start();
}

}  // namespace korva::frame::teste
