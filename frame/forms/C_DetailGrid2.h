#pragma once
// TF_DetailGrid2: the older record editor base (the title-payable editors).
// Novo and Grava are virtual: a descendant's Grava runs its own checks and
// then the inherited one, which runs the active control's exit handler first.
// Its messages are Portuguese in every language.
#include "forms/EditorBase.h"

namespace korva::frame {

class TF_DetailGrid2 : public EditorBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    // Asks "Deseja excluir registro?" and deletes the current row on Yes.
    void ExcluiRegistro(korva::db::Dataset& MTable);
};

}  // namespace korva::frame
