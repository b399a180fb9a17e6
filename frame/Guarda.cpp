#include "frame/Guarda.h"

#include "frame/Excecoes.h"
#include "ui/UiService.h"

namespace korva::frame {

namespace {
TratadorExcecao& tratador() {
    static TratadorExcecao t;
    return t;
}
}  // namespace

void DefineTratadorExcecao(TratadorExcecao t) { tratador() = std::move(t); }

QString MensagemExcecao(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido");
}

void TrataExcecao(std::exception_ptr e) noexcept {
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const korva::Abort&) {
        return;  // the window has already said what it had to
    } catch (...) {
    }
    try {
        if (tratador()) {
            tratador()(e);
            return;
        }
    } catch (...) {
        // The handler failed: fall through to the plain box with the original text.
    }
    try {
        korva::ui::error(MensagemExcecao(e));
    } catch (...) {
    }
}

}  // namespace korva::frame
