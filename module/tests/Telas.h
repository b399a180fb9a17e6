#pragma once
// What the window tests on the demo database share: pictures of the windows
// when KORVA_SCREENSHOTS (or KORVA_TELAS) names a folder, and running a step
// on the next modal window a click opens.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace korva::modulo::teste {

// Saves a picture of the window as `arquivo`.png when a folder is named for them.
inline void Retrato(QWidget* w, const QString& arquivo) {
    QString pasta = qEnvironmentVariable("KORVA_SCREENSHOTS");
    if (pasta.isEmpty()) pasta = qEnvironmentVariable("KORVA_TELAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    QCoreApplication::processEvents();
    w->grab().save(QDir(pasta).filePath(arquivo + QStringLiteral(".png")));
}

// Runs `fn` on the next modal window of class T that `abre` opens, then closes it.
template <class T>
bool NaJanela(const std::function<void()>& abre, const std::function<void(T*)>& fn) {
    bool visto = false;
    auto* t = new QTimer;
    t->setInterval(2);
    QObject::connect(t, &QTimer::timeout, [t, fn, &visto] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        t->stop();
        t->deleteLater();
        visto = true;
        fn(w);
        if (w->isVisible()) w->done(QDialog::Accepted);
    });
    t->start();
    abre();
    if (!visto) {
        t->stop();
        t->deleteLater();
    }
    return visto;
}

}  // namespace korva::modulo::teste
