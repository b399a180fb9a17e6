/*
 * Places a grid's columns from left to right on a printed band, turning the page to landscape when
 * portrait is too narrow. ColunasDaGrade takes a snapshot of the grid, and CalculaLayoutListagem
 * works on that snapshot alone, so the placing needs no grid or printer.
 */
#include "dialogs/ListagemLayout.h"

#include <algorithm>

namespace korva::frame {

using korva::grid::FieldType;

namespace {

// Asked only for the origins other than Listagem, which keeps the grid's own alignments.
bool alinhaADireita(FieldType t, OrigemListagem origem) {
    if (korva::isNumeric(t)) return true;
    switch (t) {
        case FieldType::String:
        case FieldType::DateTime:
            // the views' rule also right-aligns texts and date-times
            return origem == OrigemListagem::Listagem5TableView || origem == OrigemListagem::Listagem5BandedView;
        default:
            return false;
    }
}

bool listaOcultas(OrigemListagem origem) {
    return origem == OrigemListagem::Listagem5Grade || origem == OrigemListagem::Listagem5TableView;
}

}  // namespace

LayoutListagem CalculaLayoutListagem(const std::vector<ColunaListagem>& colunas, OrigemListagem origem) {
    LayoutListagem out;
    out.larguraBanda = kLarguraBandaRetrato;
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
        const ColunaListagem& c = colunas[static_cast<std::size_t>(i)];
        if (!c.visivel && !listaOcultas(origem)) continue;
        ColunaPosicionada p;
        p.indice = i;
        p.titulo = c.titulo;
        p.campo = c.campo;
        // With widths 100, 200 and 50 the lefts are 1, then 1+100+10 = 111, then 111+200+10 = 321.
        p.largura = c.largura;
        // each printable goes 10 units right of the rightmost one already on the band
        p.left = out.colunas.empty() ? 1 : out.colunas.back().left + out.colunas.back().largura + kEspacoColunas;
        if (origem == OrigemListagem::Listagem) {
            p.alinhamentoTitulo = c.alinhamentoTitulo;
            p.alinhamentoTexto = c.alinhamento;
        } else {
            p.alinhamentoTitulo = p.alinhamentoTexto = alinhaADireita(c.tipo, origem) ? Qt::AlignRight : Qt::AlignLeft;
        }
        // A column at 600 with width 150 ends at 750, past 718, so the band grows to 1047 and the
        // column stays. Columns already placed keep their left, and the footer shift is set once
        // because paisagem blocks a second pass.
        if (p.left + p.largura > out.larguraBanda && !out.paisagem) {
            out.paisagem = true;
            out.larguraBanda = kLarguraBandaPaisagem;
            out.deslocamentoRodape = kDeslocamentoRodape;
        }
        if (p.left + p.largura > out.larguraBanda) {
            out.descartadas.push_back(i);  // the next column is tried in its place
            continue;
        }
        out.colunas.push_back(p);
    }
    return out;
}

std::vector<ColunaListagem> ColunasDaGrade(const korva::grid::Grid& grade) {
    std::vector<ColunaListagem> out;
    for (int i = 0; i < grade.columnCount(); ++i) {
        const korva::grid::Column& c = grade.column(i);
        ColunaListagem l;
        l.titulo = c.caption;
        l.campo = c.field;
        // A column without a field name borrows its model header, provided there is a model and a
        // valid model column.
        if (l.campo.isEmpty() && grade.model() && c.modelColumn >= 0)
            l.campo = grade.model()->headerData(c.modelColumn, Qt::Horizontal).toString();
        l.largura = grade.currentColumnWidth(i);
        l.tipo = c.type;
        l.visivel = c.visible;
        l.alinhamentoTitulo = c.titleAlignment & Qt::AlignHorizontal_Mask;
        // An unset alignment counts as left; the mask drops the vertical bits, which the layout
        // does not use.
        l.alinhamento = c.alignment.value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
        out.push_back(l);
    }
    return out;
}

}  // namespace korva::frame
