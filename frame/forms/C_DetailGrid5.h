#pragma once
// TF_DetailGrid5: the record editor base of the purchase-order windows.
// A register (or a parent editor) creates the editor, and calls NovoRegistro,
// AlteraRegistro or ConsultaRegistro (modal) or ExcluiRegistro (no window) with
// its dataset. Save and Novo run the active control's exit handler first;
// Grava and Novo are not meant to be overridden in this generation.
#include <QString>

#include "forms/EditorBase.h"

namespace korva::grid {
class Grid;
}

namespace korva::frame {

class TF_DetailGrid5 : public EditorBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    void Novo() final;
    void Grava() final;

    // Deletes the current row after "Deseja excluir registro?" when Pergunta,
    // else with Retorno as the answer (6 = Yes); rolled back and every cached
    // change of the dataset cancelled on error, which is re-raised.
    void ExcluiRegistro(korva::db::Dataset& MTable, bool Pergunta, int Retorno);

    // Title-click sort of a grid of the editor (ascending; replaces the previous order).
    void CliqueTitulo(korva::grid::Grid* grade, int coluna);
    void CliqueTitulo(korva::db::Dataset& ds, const QString& campo);
};

}  // namespace korva::frame
