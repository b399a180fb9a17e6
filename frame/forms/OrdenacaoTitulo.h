#pragma once
// Title-click sorts of the register and editor bases. Both rewrite the SQL of
// the grid's dataset through the "/* Clausula ORDER BY */" line and reopen it;
// the hourglass shows meanwhile. A failing reopen raises (the query stays
// closed with the new text).
#include <QString>

namespace korva::db {
class Dataset;
}
namespace korva::grid {
class Grid;
}

namespace korva::frame {

// Newer generation: always ascending; a later click replaces the order.
void OrdenaTitulo5(korva::db::Dataset& ds, const QString& campo);
// The same for a clicked title of a grid: nothing when the column shows no
// dataset field.
void OrdenaTituloGrade5(const korva::grid::Grid* grade, int coluna);

// Older generation: the first sort wraps the statement once in
// "SELECT * FROM (...) X"; a click on the column already ascending sorts it
// descending. Returns the field name in double quotes.
QString OrdenaTitulo2(korva::db::Dataset& ds, const QString& campo);

// The dataset and field name behind a grid column (the grid's model is the
// dataset's item model); false when the column shows no dataset field.
bool CampoDaColuna(const korva::grid::Grid& grade, int coluna, korva::db::Dataset*& ds, QString& campo);

}  // namespace korva::frame
