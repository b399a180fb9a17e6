#pragma once
// TF_Listagem: a listing built at run time from a grid's visible columns, on
// the older letter-head.
#include <memory>

#include "dialogs/ListagemLayout.h"
#include "dialogs/U_Relatorio_Default.h"
#include "report/RowSource.h"

namespace korva::frame {

// The column-header and detail bands of a listing, filled from a layout.
void MontaBandasListagem(TF_Relatorio_Default& relatorio, const LayoutListagem& layout,
                         korva::report::RowSource* fonte);

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();
    // The grid is treated as a data grid (its columns' own alignments).
    void CriaRelatorio(const korva::grid::Grid& Grid);
    // The same from column descriptors and rows; no rows: no columns.
    void CriaRelatorio(const std::vector<ColunaListagem>& colunas, korva::report::RowSource* fonte);

    korva::report::Band& ColumnHeaderBand1;
    korva::report::Band& DetailBand1;
    LayoutListagem Layout;

private:
    std::unique_ptr<korva::report::RowSource> fonte_;
};

}  // namespace korva::frame
