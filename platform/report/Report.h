#pragma once
// A banded report described in code: page setup, bands and the printables on
// them, in millimetres from the band's top-left corner. The engine (Layout.h)
// turns it into pages; Render.h paints the pages.
#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace korva::report {

class RowSource;
struct Band;
struct PrintContext;

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

enum class ElementKind { Label, Field, Memo, Image, Line, Shape, SystemVar, Calc };
enum class SystemVar { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };
enum class ShapeKind { Rectangle, RoundRect, Ellipse };
enum class CalcKind { Sum, Count, Min, Max, Average };

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF rect;     // mm, relative to the band; a line runs from topLeft to bottomRight
    QString text;    // caption of a label, fixed text of a memo
    QString field;   // data field of a field, memo or calculation
    QString format;  // display format (format/DisplayFormat.h)
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    Font font;
    bool visible = true;
    bool wordWrap = false;
    bool stretch = false;  // grows downward with its text; the band grows with it
    QColor background;     // invalid: transparent
    QImage image;
    bool keepAspect = true;
    double penWidth = 0.2;  // mm, lines and shapes
    QColor penColor = Qt::black;
    ShapeKind shape = ShapeKind::Rectangle;
    SystemVar sysVar = SystemVar::PageNumber;
    CalcKind calc = CalcKind::Sum;
    int tag = 0;  // free for the report's own handlers

    Element& named(const QString& n) {
        name = n;
        return *this;
    }
    Element& bold(bool b = true) {
        font.bold = b;
        return *this;
    }
    Element& size(double pt) {
        font.pointSize = pt;
        return *this;
    }
    Element& aligned(Qt::Alignment a) {
        align = a;
        return *this;
    }
    Element& formatted(const QString& f) {
        format = f;
        return *this;
    }
    Element& wrapped(bool w = true) {
        wordWrap = w;
        return *this;
    }
};

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    explicit Band(BandKind k = BandKind::Detail) : kind(k) {}
    BandKind kind;
    QString name;
    double height = 0;  // mm; 0 with no elements: the band is absent
    bool visible = true;
    std::deque<Element> elements;  // a deque keeps references from add...() valid
    // Runs each time the band is about to print; may change the band's elements.
    std::function<void(Band&, const PrintContext&)> beforePrint;

    Element& addLabel(const QString& text, const QRectF& r);
    Element& addField(const QString& field, const QRectF& r, const QString& format = {});
    Element& addMemo(const QString& field, const QRectF& r);  // text from `field`, or fixed when field is empty
    Element& addImage(const QImage& image, const QRectF& r);
    Element& addLine(const QPointF& from, const QPointF& to, double penWidth = 0.2);
    Element& addShape(ShapeKind shape, const QRectF& r);
    Element& addSystem(SystemVar var, const QRectF& r, const QString& format = {});
    Element& addCalc(CalcKind calc, const QString& field, const QRectF& r, const QString& format = {});

    Element* element(const QString& name);
    bool present() const { return visible && height > 0; }
};

struct Group {
    QString field;         // a new group starts when this field's value changes
    bool newPage = false;  // each group after the first starts a page
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;  // mm
    QSizeF paperMm() const;  // width and height in this orientation
    double printableWidth() const { return paperMm().width() - marginLeft - marginRight; }
};

struct PrintContext {
    int page = 1;  // absolute page number being filled
    int row = -1;  // current row of the source, -1 outside the rows
    RowSource* source = nullptr;
    class Report* report = nullptr;
};

class Report {
public:
    Report();
    QString title;  // the document's name (PDF title, print job)
    PageSetup page;
    bool printIfEmpty = true;
    RowSource* source = nullptr;  // not owned

    Band titleBand{BandKind::Title};
    Band pageHeader{BandKind::PageHeader};
    Band columnHeader{BandKind::ColumnHeader};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};
    // Bands printed after the summary, in order, each kept whole on a page
    // (the lists a report closes with).
    std::deque<Band> summaryParts;
    Band pageFooter{BandKind::PageFooter};
    std::vector<Group> groups;  // outermost first

    // Runs once before the pages are laid out.
    std::function<void(Report&)> beforePrint;

    Element* element(const QString& name);
    std::vector<Band*> bands();
};

}  // namespace korva::report
