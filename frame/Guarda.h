#pragma once
// The guarded entry: no exception leaves a Qt event handler. Slots are wrapped
// with Protegido(...), the base forms guard their own event(), the exports
// guard their bodies. A korva::Abort ends the operation silently; every other
// exception reaches the installed handler (the error dialog after DBSync; a
// plain error box with the raw text before it).
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace korva::frame {

using TratadorExcecao = std::function<void(std::exception_ptr)>;

// Installs the handler of every unhandled exception; an empty one restores the default.
void DefineTratadorExcecao(TratadorExcecao tratador);

// The raw text of an exception (what() as UTF-8; "Erro desconhecido" for anything else).
QString MensagemExcecao(std::exception_ptr e);

// Hands an exception to the handler. Never throws: when the handler itself
// fails, the raw text of the original error is shown in a plain error box.
void TrataExcecao(std::exception_ptr e) noexcept;

// Runs fn; true when it ended normally. Exceptions end at the handler.
template <class F>
bool Protege(F&& fn) noexcept {
    std::exception_ptr erro;
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        erro = std::current_exception();
    }
    // Handled outside the catch block: the handler may open a modal window.
    TrataExcecao(erro);
    return false;
}

// A guarded copy of a slot or callback, for QObject::connect.
template <class F>
auto Protegido(F fn) {
    // Signal arguments the slot does not take are dropped (clicked(bool) to a slot without one).
    return [fn = std::move(fn)](auto&&... args) {
        Protege([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}

}  // namespace korva::frame
