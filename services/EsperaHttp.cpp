// EnviaHttpAguardando: the call on a thread of its own, the window's thread
// waiting in an event loop (a modal progress once the wait is noticeable).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "services/ClienteHttp.h"

namespace korva::services {

namespace {

// Quick calls never flash a dialog; input waits meanwhile.
constexpr int kAntesDoAvisoMs = 400;

}  // namespace

RespostaHttp EnviaHttpAguardando(const RequisicaoHttp& requisicao, const QString& aviso) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication, or off its thread, no dialog or event loop can run here, so the call
    // simply blocks its caller.
    if (!app || QThread::currentThread() != app->thread()) return EnviaHttp(requisicao);

    struct Estado {
        std::atomic<bool> cancelar{false};
        std::atomic<bool> pronto{false};
        RespostaHttp resposta;
        std::exception_ptr erro;
    };
    // The worker, the cancel check and the dialog's handler each hold a reference, so the state
    // lives until the last of them is gone.
    auto estado = std::make_shared<Estado>();
    RequisicaoHttp r = requisicao;
    const auto anterior = requisicao.cancelada;
    // The caller's own check is chained in: either it or the dialog's button cancels the call.
    r.cancelada = [estado, anterior] { return estado->cancelar.load() || (anterior && anterior()); };
    std::thread linha([estado, r] {
        try {
            estado->resposta = EnviaHttp(r);
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is carried
            // over and rethrown after the join.
            estado->erro = std::current_exception();
        }
        estado->pronto = true;
    });

    QElapsedTimer relogio;
    relogio.start();
    while (!estado->pronto && relogio.elapsed() < kAntesDoAvisoMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (!estado->pronto) {
        QProgressDialog progresso(aviso, QStringLiteral("Cancelar"), 0, 0, QApplication::activeWindow());
        progresso.setObjectName("ProgressoHttp");
        progresso.setWindowTitle(QStringLiteral("Aguarde"));
        progresso.setWindowModality(Qt::ApplicationModal);
        progresso.setMinimumDuration(0);
        progresso.setAutoClose(false);
        progresso.setAutoReset(false);
        QEventLoop laco;
        // Cancelling only raises the flag; the loop runs on until the worker sets pronto.
        QObject::connect(&progresso, &QProgressDialog::canceled, &laco, [estado] { estado->cancelar = true; });
        QTimer verifica;
        // The worker touches no Qt object; this timer looks at its flag every 20 ms.
        QObject::connect(&verifica, &QTimer::timeout, &laco, [&] {
            if (estado->pronto) laco.quit();
        });
        verifica.start(20);
        progresso.show();
        laco.exec();
        progresso.hide();
    }
    // Must precede both exits: destroying a joinable std::thread terminates the program.
    linha.join();
    if (estado->erro) std::rethrow_exception(estado->erro);
    return estado->resposta;
}

}  // namespace korva::services
