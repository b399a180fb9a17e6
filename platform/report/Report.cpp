/*
 * Assembles the bands of a report and the elements on them. Each add method appends through one
 * shared helper, which also deepens the band, then fills in what its kind of element needs and
 * returns a reference that the caller can go on setting. Names connect handlers to elements later:
 * a lookup returns the first match, or null.
 */
#include "report/Report.h"

namespace korva::report {

namespace {
Element& add(Band& b, ElementKind kind, const QRectF& r) {
    Element e;
    e.kind = kind;
    e.rect = r;
    // The band only ever deepens: after an element ending at 10 mm, one ending at 8 leaves the
    // height at 10. A larger height set beforehand also stays.
    if (b.height < r.bottom()) b.height = r.bottom();
    b.elements.push_back(std::move(e));
    return b.elements.back();
}
}  // namespace

Element& Band::addLabel(const QString& text, const QRectF& r) {
    Element& e = add(*this, ElementKind::Label, r);
    e.text = text;
    return e;
}

Element& Band::addField(const QString& field, const QRectF& r, const QString& format) {
    Element& e = add(*this, ElementKind::Field, r);
    e.field = field;
    e.format = format;
    return e;
}

Element& Band::addMemo(const QString& field, const QRectF& r) {
    Element& e = add(*this, ElementKind::Memo, r);
    e.field = field;
    e.wordWrap = true;
    e.stretch = true;
    // Text that grows downward has to start at the top edge, not at the vertical centre an element
    // has by default.
    e.align = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

Element& Band::addImage(const QImage& image, const QRectF& r) {
    Element& e = add(*this, ElementKind::Image, r);
    e.image = image;
    return e;
}

Element& Band::addLine(const QPointF& from, const QPointF& to, double penWidth) {
    Element& e = add(*this, ElementKind::Line, QRectF(from, to));
    e.penWidth = penWidth;
    return e;
}

Element& Band::addShape(ShapeKind shape, const QRectF& r) {
    Element& e = add(*this, ElementKind::Shape, r);
    e.shape = shape;
    return e;
}

Element& Band::addSystem(SystemVar var, const QRectF& r, const QString& format) {
    Element& e = add(*this, ElementKind::SystemVar, r);
    e.sysVar = var;
    e.format = format;
    return e;
}

Element& Band::addCalc(CalcKind calc, const QString& field, const QRectF& r, const QString& format) {
    Element& e = add(*this, ElementKind::Calc, r);
    e.calc = calc;
    e.field = field;
    e.format = format;
    return e;
}

Element* Band::element(const QString& n) {
    for (Element& e : elements)
        if (e.name == n) return &e;
    return nullptr;
}

QSizeF PageSetup::paperMm() const {
    const QSizeF s = QPageSize(size).size(QPageSize::Millimeter);
    // A4 is 210 x 297 mm upright, so landscape gives 297 x 210.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

Report::Report() {
    titleBand.name = QStringLiteral("Title");
    pageHeader.name = QStringLiteral("PageHeader");
    columnHeader.name = QStringLiteral("ColumnHeader");
    detail.name = QStringLiteral("Detail");
    summary.name = QStringLiteral("Summary");
    pageFooter.name = QStringLiteral("PageFooter");
}

// This is the search order of element(), not the print order. The group pointers lead into a
// vector, so adding a group can leave them dangling.
std::vector<Band*> Report::bands() {
    std::vector<Band*> out{&titleBand, &pageHeader, &columnHeader, &detail, &summary, &pageFooter};
    for (Band& b : summaryParts) out.push_back(&b);
    for (Group& g : groups) {
        out.push_back(&g.header);
        out.push_back(&g.footer);
    }
    return out;
}

Element* Report::element(const QString& n) {
    for (Band* b : bands())
        if (Element* e = b->element(n)) return e;
    return nullptr;
}

}  // namespace korva::report
