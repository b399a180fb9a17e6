#pragma once
// A text list on its way to the printer opens in the report preview first:
// the user sees the pages, prints them from there or saves them as a PDF, so
// a workstation without a matrix printer can still read and keep the list.
#include <QString>
#include <functional>

#include "report/Layout.h"

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

// The open document's pages on A4 portrait, one text line per page line in a
// monospaced font shrunk so the page's columns fit its width (the matrix
// printer's reduce-to-fit).
korva::report::Document DocumentoDasPaginas(const korva::textprinter::TextPrinter& rd, const QString& titulo);

// Shows the document's pages in the preview (modal); from there the user
// prints or saves. The owner is the window active at the time.
void VisualizaLista(korva::textprinter::TextPrinter& rd, const QString& titulo = QStringLiteral("Romaneio"));

// Replaces the preview (empty: the preview again); tests that only read the
// pages install a viewer of their own.
using Visualizador = std::function<void(korva::textprinter::TextPrinter&)>;
void DefineVisualizador(Visualizador v);

}  // namespace korva::printing
