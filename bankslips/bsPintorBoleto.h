#pragma once
// Painting of slip forms: pages of a form onto any QPainter device (PDF,
// printer, image), a PDF document that collects the pages of many slips, and
// printing through the print dialog of the UI service.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>

#include "bankslips/bsFormulario.h"

class QPrinter;

namespace korva::bankslips {

// Paints one page with the painter's origin at the page's top left; the
// scale comes from the device's resolution (96 form units per inch). Text
// is Arial (Liberation Sans stands in for it where Arial is not installed).
void PintarPagina(const TbsPagina& pagina, QPainter& painter);

// A page rendered as an image of 794 x 1123 pixels per 96 dpi.
QImage RenderizarPagina(const TbsFormularioBoleto& form, int pagina, double dpi = 96);

class TbsEscritorPDF;

// A PDF file of A4 pages: each added form contributes its pages. Written by
// the slip PDF writer (bsEscritorPdf.h), which lays the pages out as
// PintarPagina does.
class TbsDocumentoPDF {
public:
    // Raises EbsErro when the file cannot be created.
    explicit TbsDocumentoPDF(const QString& caminho, const QString& titulo = QString());
    ~TbsDocumentoPDF();
    TbsDocumentoPDF(const TbsDocumentoPDF&) = delete;
    TbsDocumentoPDF& operator=(const TbsDocumentoPDF&) = delete;

    void Adicionar(const TbsFormularioBoleto& form);
    // Writes the file out; the destructor does it too.
    void Finalizar();
    int Paginas() const;

private:
    std::unique_ptr<TbsEscritorPDF> escritor_;
};

// Prints every page (or the printer's page range) on a prepared printer.
// Raises EbsErro when the printer cannot be opened.
void ImprimirFormulario(const TbsFormularioBoleto& form, QPrinter& impressora);
// Asks for the printer through the UI service (proposing the form's own) and
// prints; false when the user cancelled.
bool ImprimirComDialogo(const TbsFormularioBoleto& form);

// Makes the first printer whose name, upper-cased, contains "PDF" the form's
// printer; leaves it alone when there is none.
void SelecionarImpressoraPDF(TbsFormularioBoleto& form, const QStringList& impressoras);

}  // namespace korva::bankslips
