#pragma once
// Paints laid-out pages: to any QPainter (the preview), to a printer and to PDF.
// Pages are drawn in a unit of 1/720 inch (a tenth of a point), so a font of
// N points is exactly 10*N units high on every device.
#include <QFont>
#include <QImage>
#include <QString>

#include "report/Layout.h"

class QPainter;
class QPrinter;

namespace korva::report {

inline constexpr double kUnitsPerInch = 720.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

QFont qFont(const Font& f);

// Paints page `index` (0-based) with the paper's top-left at the painter's
// origin, scaled for a device of `dotsPerInch`.
void paintPage(QPainter& painter, const Document& doc, int index, double dotsPerInch);

// The page as a picture on white paper.
QImage renderPage(const Document& doc, int index, double dotsPerInch);

// Writes every page to a PDF file; false (with the reason) when it cannot.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);

// Prints pages `fromPage`..`toPage` (1-based; 0 = first/last) on a set-up printer.
bool printTo(const Document& doc, QPrinter& printer, int fromPage = 0, int toPage = 0, QString* error = nullptr);

// Asks for the printer through the user-interface service and prints; false
// when the user cancelled or the printer failed (then `error` says why).
bool print(const Document& doc, QString* error = nullptr);

}  // namespace korva::report
