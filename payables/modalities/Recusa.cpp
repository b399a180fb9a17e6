/*
 * Shows a refusal through the ui service, then aborts the operation under way.
 */
#include "modalities/Recusa.h"

#include "frame/Excecoes.h"
#include "ui/UiService.h"

namespace korva::payables {

void recusa(const Recusa& r) {
    korva::ui::Message m;
    m.caption = r.legenda;
    m.text = r.texto;
    m.icon = r.icone == Recusa::Icone::Erro    ? korva::ui::Icon::Error
             : r.icone == Recusa::Icone::Aviso ? korva::ui::Icon::Warning
                                               : korva::ui::Icon::Information;
    korva::ui::service().message(m);
    // Reached once message returns; foco is not used here, so moving the focus is left to the
    // caller.
    throw korva::Abort();
}

}  // namespace korva::payables
