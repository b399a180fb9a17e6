/*
 * Turns the pages of a text printer into a report document and shows it in the preview dialog.
 * VisualizaLista first asks for an installed viewer and, if there is one, hands it the printer
 * itself, so no document or dialog is made.
 */
#include "printing/VisualizacaoTexto.h"

#include <QApplication>
#include <algorithm>
#include <memory>

#include "dialogs/U_Preview.h"
#include "textprinter/TextPrinter.h"
#include "ui/UiService.h"

namespace korva::printing {

namespace {

// Returned by reference because DefineVisualizador assigns through it; an empty function tests
// false and means the preview.
Visualizador& visualizador() {
    static Visualizador v;
    return v;
}

// Advance of one character of a monospaced font, in ems.
constexpr double kAvancoMonoEm = 0.6;
constexpr double kMmPorPonto = 25.4 / 72.0;

}  // namespace

korva::report::Document DocumentoDasPaginas(const korva::textprinter::TextPrinter& rd, const QString& titulo) {
    korva::report::Document doc;
    doc.title = titulo;
    doc.printedAt = korva::ui::now();
    const QSizeF papel = doc.page.paperMm();
    const double largura = papel.width() - doc.page.marginLeft - doc.page.marginRight;
    const double altura = papel.height() - doc.page.marginTop - doc.page.marginBottom;
    // At least 1, since both counts are divisors below.
    const int colunas = std::max(1, rd.Colunas());
    const int linhas = std::max(1, rd.Linhas());
    const double alturaLinha = altura / linhas;
    const double larguraCaractere = largura / colunas;
    korva::report::Font fonte;
    fonte.family = QStringLiteral("Courier New");
    // As large as the line allows, but never wider than the page's columns.
    fonte.pointSize = std::min(larguraCaractere / kAvancoMonoEm, alturaLinha * 0.85) / kMmPorPonto;
    for (int p = 1; p <= static_cast<int>(rd.Paginas().size()); ++p) {
        korva::report::Page pagina;
        const QStringList grade = rd.Grade(p);
        for (int l = 0; l < grade.size(); ++l) {
            // A blank line needs no drawing; the position comes from l, so the gap stays.
            if (grade[l].trimmed().isEmpty()) continue;
            korva::report::DrawOp op;
            op.kind = korva::report::DrawOp::Text;
            op.rect = QRectF(doc.page.marginLeft, doc.page.marginTop + l * alturaLinha, largura, alturaLinha);
            op.text = grade[l];
            op.font = fonte;
            op.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
            pagina.ops.push_back(std::move(op));
        }
        doc.pages.push_back(std::move(pagina));
    }
    return doc;
}

void VisualizaLista(korva::textprinter::TextPrinter& rd, const QString& titulo) {
    if (visualizador()) {
        visualizador()(rd);
        return;
    }
    QWidget* dono = QApplication::activeModalWidget();
    if (!dono) dono = QApplication::activeWindow();
    // The unique_ptr deletes the dialog on return; its parent alone would keep it until the parent
    // itself goes.
    auto preview = std::make_unique<korva::frame::TF_Preview>(dono);
    preview->Execute(std::make_shared<const korva::report::Document>(DocumentoDasPaginas(rd, titulo)));
}

void DefineVisualizador(Visualizador v) { visualizador() = std::move(v); }

}  // namespace korva::printing
