/*
 * Turns a grid's columns, or ready column descriptors, into the header and detail bands of a
 * report. The columns go through CalculaLayoutListagem, and MontaBandasListagem then places a
 * title and a field for each positioned column. The report holds just a pointer to its rows, so
 * the source made from a grid is owned by the listing object.
 */
#include "dialogs/U_Listagem.h"

namespace korva::frame {

using namespace korva::report;

void MontaBandasListagem(TF_Relatorio_Default& relatorio, const LayoutListagem& layout, RowSource* fonte) {
    Report& r = relatorio.QuickRep;
    r.source = fonte;
    // Emptied first, so building the listing again replaces the columns instead of adding to them.
    r.columnHeader.elements.clear();
    r.detail.elements.clear();
    r.columnHeader.height = mmDeUnidades(20);
    r.detail.height = mmDeUnidades(17);
    if (layout.paisagem) {
        relatorio.setPaisagem(true);
        for (Element* e : {&relatorio.QRLabel5, &relatorio.QRSysData1, &relatorio.QRLabel6, &relatorio.QRSysData2})
            e->rect.translate(mmDeUnidades(layout.deslocamentoRodape), 0);
    }
    for (const ColunaPosicionada& c : layout.colunas) {
        // Title and field share this left edge and width, which keeps each value under its title.
        const double left = mmDeUnidades(c.left), largura = mmDeUnidades(c.largura);
        r.columnHeader.addLabel(c.titulo, QRectF(left, mmDeUnidades(2), largura, mmDeUnidades(16)))
            .bold()
            .size(8)
            .aligned(c.alinhamentoTitulo | Qt::AlignVCenter);
        r.detail.addField(c.campo, QRectF(left, mmDeUnidades(1), largura, mmDeUnidades(15)))
            .size(8)
            .aligned(c.alinhamentoTexto | Qt::AlignVCenter);
    }
}

TF_Listagem::TF_Listagem() : ColumnHeaderBand1(QuickRep.columnHeader), DetailBand1(QuickRep.detail) {
    ColumnHeaderBand1.name = QStringLiteral("ColumnHeaderBand1");
    DetailBand1.name = QStringLiteral("DetailBand1");
}

void TF_Listagem::CriaRelatorio(const korva::grid::Grid& Grid) {
    // Without a model the report stays as it was.
    if (!Grid.model()) return;
    fonte_ = std::make_unique<ModelRowSource>(Grid.model());
    CriaRelatorio(ColunasDaGrade(Grid), fonte_.get());
}

void TF_Listagem::CriaRelatorio(const std::vector<ColunaListagem>& colunas, RowSource* fonte) {
    if (!fonte) return;
    // Kept as a member, so the computed positions can be read after the bands are built.
    Layout = CalculaLayoutListagem(colunas, OrigemListagem::Listagem);
    MontaBandasListagem(*this, Layout, fonte);
}

}  // namespace korva::frame
