#pragma once
// Where the columns of a grid listing go on the page, worked out without
// drawing anything. Units are screen units (pixels at 96 dpi), as on the grid.
#include <QString>
#include <vector>

#include "grid/Grid.h"

namespace korva::frame {

struct ColunaListagem {
    QString titulo;
    QString campo;
    int largura = 0;  // width on screen
    korva::grid::FieldType tipo = korva::grid::FieldType::Unknown;
    bool visivel = true;
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// What the listing was built from: the rules differ by listing and by grid.
enum class OrigemListagem {
    Listagem,             // TF_Listagem over a data grid
    Listagem5Grade,       // TF_Listagem5 over a data grid
    Listagem5TableView,   // TF_Listagem5 over a table view
    Listagem5BandedView,  // TF_Listagem5 over a banded view
};

struct ColunaPosicionada {
    int indice = 0;  // position in the input
    QString titulo, campo;
    int left = 0, largura = 0;
    Qt::Alignment alinhamentoTitulo, alinhamentoTexto;
};

struct LayoutListagem {
    std::vector<ColunaPosicionada> colunas;
    bool paisagem = false;
    int deslocamentoRodape = 0;  // how far the footer's date and page items moved right
    int larguraBanda = 0;
    std::vector<int> descartadas;  // columns that did not fit even in landscape
};

inline constexpr int kLarguraBandaRetrato = 718;    // 190 mm of printable width
inline constexpr int kLarguraBandaPaisagem = 1047;  // 277 mm
inline constexpr int kDeslocamentoRodape = 328;
inline constexpr int kEspacoColunas = 10;

LayoutListagem CalculaLayoutListagem(const std::vector<ColunaListagem>& colunas, OrigemListagem origem);

// The grid's columns as the listing sees them (widths as the user left them).
std::vector<ColunaListagem> ColunasDaGrade(const korva::grid::Grid& grade);

}  // namespace korva::frame
