/*
 * Builds the same kind of listing as TF_Listagem on another base report, reusing
 * MontaBandasListagem. The public grid methods differ in the OrigemListagem they pass, which goes
 * on to the layout calculation; criaDaGrade does the shared work.
 */
#include "dialogs/U_Listagem5.h"

#include "dialogs/U_Listagem.h"

namespace korva::frame {

using namespace korva::report;

TF_Listagem5::TF_Listagem5() : ColumnHeaderBand1(QuickRep.columnHeader), DetailBand1(QuickRep.detail) {
    ColumnHeaderBand1.name = QStringLiteral("ColumnHeaderBand1");
    DetailBand1.name = QStringLiteral("DetailBand1");
}

void TF_Listagem5::CriaRelatorio(const korva::grid::Grid& Grid) {
    // Any view kind other than Banded is laid out as a table view.
    criaDaGrade(Grid, Grid.viewKind() == korva::grid::Grid::View::Banded ? OrigemListagem::Listagem5BandedView
                                                                         : OrigemListagem::Listagem5TableView);
}

void TF_Listagem5::CriaRelatorioGrade(const korva::grid::Grid& Grid) {
    criaDaGrade(Grid, OrigemListagem::Listagem5Grade);
}

void TF_Listagem5::criaDaGrade(const korva::grid::Grid& Grid, OrigemListagem origem) {
    if (!Grid.model()) return;
    // Held by the object because the report refers to it by pointer.
    fonte_ = std::make_unique<ModelRowSource>(Grid.model());
    CriaRelatorio(ColunasDaGrade(Grid), fonte_.get(), origem);
}

void TF_Listagem5::CriaRelatorio(const std::vector<ColunaListagem>& colunas, RowSource* fonte, OrigemListagem origem) {
    // Without rows the previous Layout and bands remain.
    if (!fonte) return;
    Layout = CalculaLayoutListagem(colunas, origem);
    MontaBandasListagem(*this, Layout, fonte);
}

}  // namespace korva::frame
