/*
 * Builds the inconsistency listing as a portrait report and prints it. One table of columns drives
 * both the titles in the page header and the fields in the detail band, which keeps them aligned.
 * The company and period labels start empty and are filled by a callback that finds them by name.
 * Printing first lays the report out into a document, then sends that to the printer. The report
 * keeps a pointer to the row source, so the source must outlive its use.
 */
#include "dialogs/RelatorioInconsistencia.h"

#include "report/Layout.h"
#include "report/Render.h"
#include "ui/UiService.h"

namespace korva::frame {

using namespace korva::report;

Report RelatorioInconsistencia(RowSource& linhas, const QString& sEmpresaContabil, const QString& sPeriodoContabil) {
    Report r;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.source = &linhas;
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginTop = r.page.marginLeft = r.page.marginRight = 6.35;
    r.page.marginBottom = 19.05;
    // Read after the orientation and margins are set, since it depends on them: 210 mm less 6.35
    // twice.
    const double w = r.page.printableWidth();  // 197.3 mm

    // Columns: left edge and width in mm.
    struct Col {
        // The titles hold accents and are decoded as UTF-8; the field names are plain ASCII, so
        // Latin-1 is enough for them.
        const char* titulo;
        const char* campo;
        double left, largura;
        bool direita;
    };
    // The description takes what the other columns leave: 197.3 - 127 = 70.3 mm. Documento ends at
    // 87 + 38 = 125, which keeps the 2 mm gap used between all the columns.
    const double descLeft = 127;
    const Col cols[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 15, true}, {"Data", "DATA", 17, 20, false},
        {"Chave", "CHAVE", 39, 22, true},           {"Espécie", "ESPECIE", 63, 22, false},
        {"Documento", "DOCUMENTO", 87, 38, false},  {"Descrição", "DESCRICAO_ERRO", descLeft, w - descLeft, false}};

    Band& h = r.pageHeader;
    h.name = QStringLiteral("ppHeaderBand1");
    h.addLabel(r.title, {0, 0, w, 8}).named("ppTitulo").bold().size(12).aligned(Qt::AlignCenter);
    h.addLabel(QStringLiteral("Empresa:"), {0, 10, 18, 5}).bold().size(8);
    // This name and ppPeriodo below are looked up by beforePrint, which uses the result without a
    // null check; rename them in both places.
    h.addLabel(QString(), {18, 10, 120, 5}).named("ppEmpresa").size(8);
    h.addLabel(QStringLiteral("Período:"), {0, 15, 18, 5}).bold().size(8);
    h.addLabel(QString(), {18, 15, 120, 5}).named("ppPeriodo").size(8);
    h.addLine({0, 21}, {w, 21});
    for (const Col& c : cols)
        h.addLabel(QString::fromUtf8(c.titulo), {c.left, 22, c.largura, 5})
            .bold()
            .size(8)
            .aligned((c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    h.addLine({0, 27.5}, {w, 27.5});
    h.height = 29;

    Band& d = r.detail;
    d.name = QStringLiteral("ppDetailBand1");
    for (const Col& c : cols) {
        const QRectF rect(c.left, 0.5, c.largura, 4);
        // QLatin1String compares the characters; comparing the two char pointers would not.
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO")) {
            d.addMemo(QString::fromLatin1(c.campo), rect).size(8);  // the full text, growing with it
        } else {
            Element& e = d.addField(QString::fromLatin1(c.campo), rect).size(8);
            if (QLatin1String(c.campo) == QLatin1String("DATA")) e.format = QStringLiteral("dd/mm/yyyy");
            e.aligned((c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        }
    }
    // A field starts at 0.5 and is 4 high, so it ends at 4.5, inside the band.
    d.height = 5;

    Band& f = r.pageFooter;
    f.name = QStringLiteral("ppFooterBand1");
    f.addLine({0, 1}, {w, 1});
    f.addLabel(QStringLiteral("KORVA - Sistemas Corporativos"), {0, 2, 80, 5}).size(8);
    f.addLabel(QStringLiteral("Emissão:"), {100, 2, 15, 5}).size(8);
    f.addSystem(SystemVar::PrintDateTime, {115, 2, 40, 5}).size(8);
    f.addLabel(QStringLiteral("Pag.:"), {w - 25, 2, 10, 5}).size(8);
    f.addSystem(SystemVar::PageNumber, {w - 15, 2, 15, 5}).size(8).aligned(Qt::AlignRight | Qt::AlignVCenter);
    f.height = 8;

    // RelatorioBeforePrint: the header shows the company and the period.
    r.beforePrint = [sEmpresaContabil, sPeriodoContabil](Report& rep) {
        // The lambda holds its own copies of both strings, because the report is returned and
        // outlives the caller's references.
        rep.element(QStringLiteral("ppEmpresa"))->text = sEmpresaContabil;
        rep.element(QStringLiteral("ppPeriodo"))->text = sPeriodoContabil;
    };
    return r;
}

bool ImprimeRelatorioInconsistencia(RowSource& linhas, const QString& sEmpresaContabil,
                                    const QString& sPeriodoContabil) {
    Report r = RelatorioInconsistencia(linhas, sEmpresaContabil, sPeriodoContabil);
    const Document doc = layout(r);
    QString erro;
    // A false result with an empty erro is a cancelled dialog and stays silent; a filled erro is a
    // failure and is shown.
    if (print(doc, &erro)) return true;
    if (!erro.isEmpty()) korva::ui::warning(erro);
    return false;
}

}  // namespace korva::frame
