/*
 * Sets up the record editor for generation G2 and turns the delete question into an answer code, 6
 * for yes and 7 for no.
 */
#include "forms/C_DetailGrid2.h"

#include "ui/UiService.h"

namespace korva::frame {

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : EditorBase(parent, Geracao::G2) {}

void TF_DetailGrid2::ExcluiRegistro(korva::db::Dataset& MTable) {
    excluiRegistro(MTable, korva::ui::confirm(IDS_0()) ? 6 : 7);
}

}  // namespace korva::frame
