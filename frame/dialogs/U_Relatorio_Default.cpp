/*
 * Builds the letter-head report that the listings start from. The constructor fills the header and
 * footer bands of QuickRep, then binds the reference members to the elements by name. Geometry is
 * written in units of 96 per inch and converted to millimetres on its way into the report. The
 * logo comes from one loader shared by all instances and is fetched by the report's beforePrint
 * hook, not at construction.
 */
#include "dialogs/U_Relatorio_Default.h"

#include <cmath>

#include "dialogs/U_Preview.h"

namespace korva::frame {

using namespace korva::report;

namespace {
// The static inside the function is built on first use, so installing a loader does not depend on
// initialization order between source files. Until then it is an empty function.
TF_Relatorio_Default::CarregadorLogo& carregador() {
    static TF_Relatorio_Default::CarregadorLogo c;
    return c;
}

QRectF u(double x, double y, double w, double h) {
    return QRectF(mmDeUnidades(x), mmDeUnidades(y), mmDeUnidades(w), mmDeUnidades(h));
}

// Runs from the constructor's initializer list and returns a reference into the report it is
// given, so that report must already be constructed and must outlive the reference.
Band& cabecalho(Report& r) {
    r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 10;
    r.printIfEmpty = true;
    Band& b = r.pageHeader;
    b.name = QStringLiteral("QRBand2");
    b.addImage(QImage(), u(1, 1, 150, 50)).named(QStringLiteral("QRImage1")).keepAspect = false;  // stretched
    Element& titulo =
        b.addLabel(QStringLiteral("Título do Relatório"), u(160, 14, 557, 24)).named(QStringLiteral("QRLabel1"));
    titulo.size(14).aligned(Qt::AlignRight | Qt::AlignVCenter);
    // 718 units are 718 * 25.4 / 96 = 189.97 mm, practically the 190 mm left on A4 portrait
    // between two 10 mm margins.
    b.addLine(QPointF(0, mmDeUnidades(56)), QPointF(mmDeUnidades(718), mmDeUnidades(56)))
        .named(QStringLiteral("QRShape1"));
    b.height = mmDeUnidades(60);
    return b;
}

Band& rodape(Report& r) {
    Band& b = r.pageFooter;
    b.name = QStringLiteral("QRBand4");
    b.addLine(QPointF(0, mmDeUnidades(2)), QPointF(mmDeUnidades(718), mmDeUnidades(2)))
        .named(QStringLiteral("QRShape2"));
    b.addLabel(QStringLiteral("KORVA - Sistemas Corporativos"), u(1, 6, 250, 16))
        .named(QStringLiteral("QRLabel4"))
        .size(8);
    b.addLabel(QStringLiteral("Emissão:"), u(300, 6, 50, 16)).named(QStringLiteral("QRLabel5")).size(8);
    b.addSystem(SystemVar::PrintDateTime, u(352, 6, 130, 16)).named(QStringLiteral("QRSysData1")).size(8);
    b.addLabel(QStringLiteral("Página:"), u(600, 6, 50, 16)).named(QStringLiteral("QRLabel6")).size(8);
    b.addSystem(SystemVar::PageNumber, u(651, 6, 66, 16))
        .named(QStringLiteral("QRSysData2"))
        .size(8)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    b.height = mmDeUnidades(24);
    return b;
}
}  // namespace

double mmDeUnidades(double unidades) { return unidades * 25.4 / 96.0; }

void TF_Relatorio_Default::setCarregadorLogo(CarregadorLogo c) { carregador() = std::move(c); }

// Members are initialized in declaration order: QuickRep, the bands, then the elements. Each name
// looked up here must match one given in cabecalho or rodape, since the result is dereferenced at
// once.
TF_Relatorio_Default::TF_Relatorio_Default()
    : QRBand2(cabecalho(QuickRep)),
      QRBand4(rodape(QuickRep)),
      QRImage1(*QRBand2.element(QStringLiteral("QRImage1"))),
      QRLabel1(*QRBand2.element(QStringLiteral("QRLabel1"))),
      QRLabel4(*QRBand4.element(QStringLiteral("QRLabel4"))),
      QRLabel5(*QRBand4.element(QStringLiteral("QRLabel5"))),
      QRSysData1(*QRBand4.element(QStringLiteral("QRSysData1"))),
      QRLabel6(*QRBand4.element(QStringLiteral("QRLabel6"))),
      QRSysData2(*QRBand4.element(QStringLiteral("QRSysData2"))) {
    QuickRep.beforePrint = [this](Report&) { CarregaLogo(); };
}

// On A4 portrait, 190 * 96 / 25.4 = 718.1, which rounds to 718.
int TF_Relatorio_Default::larguraBanda() const {
    return static_cast<int>(std::lround(QuickRep.page.printableWidth() * 96.0 / 25.4));
}

void TF_Relatorio_Default::setPaisagem(bool paisagem) {
    QuickRep.page.orientation = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Read after the orientation is set, so it is the new width: 277 mm for A4 landscape. Only
    // right edges move from here on; the footer's texts keep their places.
    const double largura = QuickRep.page.printableWidth();
    QRLabel1.rect.setRight(largura - mmDeUnidades(1));
    for (Band* b : {&QRBand2, &QRBand4})
        for (Element& e : b->elements)
            if (e.kind == ElementKind::Line) e.rect.setRight(largura);
}

void TF_Relatorio_Default::CarregaLogo() {
    // The tag marks that loading was tried. It is set before the loader runs, so a failure is not
    // repeated on later calls; a hidden image leaves it at 0 and can still load once made visible.
    if (!QRImage1.visible || QRImage1.tag != 0) return;
    QRImage1.tag = 1;
    try {
        // Calling an empty std::function would throw, hence the test first.
        if (carregador()) {
            const QImage logo = carregador()();
            if (!logo.isNull()) QRImage1.image = logo;
        }
    } catch (...) {
        // a missing or broken logo never stops the listing
    }
}

Document TF_Relatorio_Default::Gera() { return layout(QuickRep); }

void TF_Relatorio_Default::Visualiza(QWidget* parent) {
    TF_Preview preview(parent);
    // Must precede Execute, which generates the report with this zoom and returns only when the
    // window closes.
    preview.ZoomInicial = ReportViewer::Zoom::WholePage;
    preview.Execute(QuickRep);
}

}  // namespace korva::frame
