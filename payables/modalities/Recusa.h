#pragma once
// A refusal decided by a pure rule: the message the window shows (with its
// icon and caption) and the control that takes the focus afterwards. The
// window shows it through the ui service and then aborts silently.
#include <QString>
#include <optional>

namespace korva::payables {

struct Recusa {
    enum class Icone { Erro, Aviso, Informacao };
    Recusa() = default;
    Recusa(Icone i, QString t, QString l = {}, QString f = {})
        : icone(i), texto(std::move(t)), legenda(std::move(l)), foco(std::move(f)) {}

    Icone icone = Icone::Erro;
    QString texto;
    QString legenda;  // empty: the platform's default caption
    QString foco;     // objectName of the control to focus; empty: none

    bool operator==(const Recusa&) const = default;
};

// Shows the refusal through korva::ui and throws korva::Abort.
[[noreturn]] void recusa(const Recusa& r);

}  // namespace korva::payables
