#pragma once
// The title payable of an advance ("Gera Título" / "Modifica Título"): the
// hidden titles register supplies the new row and its defaults, the title
// editor lets the user complete it, and the advance is linked to the title
// inside the transaction that stores the title, so an advance never ends
// with two titles nor a title without its advance.
#include <functional>

#include "db/Value.h"

namespace korva::payables {
class RegistroTituloPagar;
}

namespace korva::purchase {

class Adiantamentos;

// How the title is shown to the user. The default opens the title editor.
class EdicaoTitulo {
public:
    virtual ~EdicaoTitulo() = default;
    // The register holds the new row in insert state. `vincula` must run
    // inside the transaction that stores the title (it may refuse by
    // throwing, and then nothing of the title stays).
    virtual void EditaNovo(korva::payables::RegistroTituloPagar& registro, const std::function<void()>& vincula);
    // The register holds the advance's title: its change action.
    virtual void Altera(korva::payables::RegistroTituloPagar& registro);
};

// SpeedButton7 on the focused advance (the order's edit guard is the caller's).
void TituloDoAdiantamento(Adiantamentos& adiantamentos, EdicaoTitulo& edicao);

}  // namespace korva::purchase
