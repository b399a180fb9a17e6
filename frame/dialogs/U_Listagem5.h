#pragma once
// TF_Listagem5: a listing built at run time from a grid or grid view, on the
// newer letter-head.
#include <memory>

#include "dialogs/ListagemLayout.h"
#include "dialogs/U_Relatorio_Default5.h"
#include "report/RowSource.h"

namespace korva::frame {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();
    // A table view lists hidden columns too; a banded view only visible ones.
    void CriaRelatorio(const korva::grid::Grid& Grid);
    // As for a data grid: hidden columns too, numbers right-aligned.
    void CriaRelatorioGrade(const korva::grid::Grid& Grid);
    void CriaRelatorio(const std::vector<ColunaListagem>& colunas, korva::report::RowSource* fonte,
                       OrigemListagem origem);

    korva::report::Band& ColumnHeaderBand1;
    korva::report::Band& DetailBand1;
    LayoutListagem Layout;

private:
    void criaDaGrade(const korva::grid::Grid& Grid, OrigemListagem origem);
    std::unique_ptr<korva::report::RowSource> fonte_;
};

}  // namespace korva::frame
