/*
 * Draws slip pages measured in form units, 96 to the inch, and delivers them as an image, a PDF
 * file or printed paper. Image and printer output share PintarPagina, which scales the painter
 * once to the device and passes the visible items, moved to their band's place, to a helper chosen
 * by item type. The PDF class bypasses the painter: it hands pages to its own writer and finalises
 * that writer on request or on destruction. The dialog function turns the user's choice into a
 * prepared printer and leaves the page loop to ImprimirFormulario.
 */
#include "bankslips/bsPintorBoleto.h"

#include <QFont>
#include <QPageSize>
#include <QPrinter>
#include <QVector>

#include "bankslips/bsEscritorPdf.h"
#include "bankslips/bsRotinas.h"
#include "ui/UiService.h"

namespace korva::bankslips {

namespace {

constexpr double kUnidadesPorPolegada = 96;

// Arial is the forms' face; where it is missing, its metric twin keeps the
// texts in their boxes.
void substituirArial() {
    // A local static runs its initialiser on the first call only, so PintarPagina can call this
    // for each page without registering the substitution again.
    static const bool feito = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)feito;
}

void pintarTexto(QPainter& p, const TbsItemFormulario& i, const QRectF& r, double fatorFonte) {
    QFont fonte(i.NomeFonte);
    fonte.setPointSizeF(i.TamanhoFonte * fatorFonte);
    fonte.setBold(i.Negrito);
    p.setFont(fonte);
    p.setPen(Qt::black);
    if (i.Tipo == TbsTipoItem::Memo) {
        p.drawText(r, static_cast<int>(i.Alinhamento | Qt::AlignTop) | Qt::TextWordWrap,
                   i.Linhas.join(QLatin1Char('\n')));
        return;
    }
    // Cut at the box's sides; a box lower than the font's line keeps the line.
    QRectF caixa = r;
    // Height of one text line in form units with 20% leading: 10 points give 10 * 96 / 72 * 1.2 =
    // 16, so a box 12 high grows to 16. setHeight moves the bottom edge, so the text keeps its
    // top.
    const double linha = i.TamanhoFonte * kUnidadesPorPolegada / 72 * 1.2;
    if (caixa.height() < linha) caixa.setHeight(linha);
    p.drawText(caixa, static_cast<int>(i.Alinhamento | Qt::AlignTop) | Qt::TextSingleLine, i.Texto);
}

void pintarBarras(QPainter& p, const QString& barras, const QRectF& r) {
    if (barras.isEmpty()) return;
    if (barras == QLatin1String("Erro")) {
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, barras);
        return;
    }
    const QVector<QRectF> rects = RetangulosDasBarras(barras, r);
    // Without this the pen would outline the rectangles, widening the bars and narrowing the gaps
    // a scanner measures.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRects(rects);
}

void pintarItem(QPainter& p, const TbsItemFormulario& i, const QRectF& r, double fatorFonte) {
    switch (i.Tipo) {
        case TbsTipoItem::Rotulo:
            if (!i.Texto.isEmpty()) pintarTexto(p, i, r, fatorFonte);
            break;
        case TbsTipoItem::Memo:
            if (!i.Linhas.isEmpty()) pintarTexto(p, i, r, fatorFonte);
            break;
        case TbsTipoItem::Linha:
            // The line is a filled box, so its thickness and direction come from the item's
            // rectangle and not from a pen.
            p.fillRect(r, Qt::black);
            break;
        case TbsTipoItem::Tracejado: {
            QPen caneta(Qt::black, 0.8, Qt::DashLine);
            p.setPen(caneta);
            const double y = r.center().y();
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            break;
        }
        case TbsTipoItem::Imagem: {
            if (i.Imagem.isNull()) break;
            p.drawImage(AreaDaImagem(i.Imagem.size(), r), i.Imagem);
            break;
        }
        case TbsTipoItem::CodigoBarras:
            pintarBarras(p, i.Barras, r);
            break;
    }
}

}  // namespace

void PintarPagina(const TbsPagina& pagina, QPainter& p) {
    substituirArial();
    const double dpi = p.device()->logicalDpiY();
    const double escala = p.device()->logicalDpiX() / kUnidadesPorPolegada;
    // Font points are turned into pixels at the device's resolution and then
    // scaled again with the painter: divide the scale back out.
    const double fatorFonte = kUnidadesPorPolegada / dpi;
    p.save();
    p.scale(escala, escala);
    for (const TbsBandaNaPagina& b : pagina) {
        // Item rectangles are relative to their band; the left margin and the band's top on this
        // page turn them into page positions.
        const QPointF origem(TbsFormularioBoleto::kMargemEsquerda, b.Topo);
        for (const auto& item : b.Banda->Itens) {
            if (!item->Visivel) continue;
            pintarItem(p, *item, item->Retangulo.translated(origem), fatorFonte);
        }
    }
    p.restore();
}

QImage RenderizarPagina(const TbsFormularioBoleto& form, int pagina, double dpi) {
    const auto paginas = form.Paginas();
    // Pages count from 0 here but from 1 in the message, so asking for index 2 of a two-page form
    // reports page 3.
    if (pagina < 0 || pagina >= static_cast<int>(paginas.size()))
        throw EbsErro(QStringLiteral("O boleto não tem a página %1").arg(pagina + 1));
    const double f = dpi / kUnidadesPorPolegada;
    QImage img(qRound(TbsFormularioBoleto::kLargura * f), qRound(TbsFormularioBoleto::kAltura * f),
               QImage::Format_RGB32);
    // Must be set before the painter is used: PintarPagina derives its scale from the image's
    // resolution. 96 dpi gives 3780 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PintarPagina(paginas[static_cast<size_t>(pagina)], p);
    return img;
}

// --- PDF ---------------------------------------------------------------------

TbsDocumentoPDF::TbsDocumentoPDF(const QString& caminho, const QString& titulo)
    : escritor_(std::make_unique<TbsEscritorPDF>(caminho)) {
    escritor_->Titulo = titulo;
}

TbsDocumentoPDF::~TbsDocumentoPDF() {
    try {
        // Writes the file for callers that did not finalise. It also runs after an explicit
        // Finalizar, so the writer has to accept a second call.
        Finalizar();
    } catch (const EbsErro&) {
        // A destructor cannot report it; Finalizar does, for callers that ask.
    }
}

void TbsDocumentoPDF::Adicionar(const TbsFormularioBoleto& form) {
    if (escritor_->Titulo.isEmpty()) escritor_->Titulo = form.Titulo;
    for (const TbsPagina& pagina : form.Paginas()) escritor_->AdicionarPagina(pagina);
}

void TbsDocumentoPDF::Finalizar() { escritor_->Finalizar(); }

int TbsDocumentoPDF::Paginas() const { return escritor_->Paginas(); }

// --- printing ---------------------------------------------------------------

void ImprimirFormulario(const TbsFormularioBoleto& form, QPrinter& impressora) {
    impressora.setPageSize(QPageSize(QPageSize::A4));
    // Puts the painter's origin at the corner of the paper instead of the printable area, since
    // the pages carry their own margin. Page setup has to precede begin().
    impressora.setFullPage(true);
    impressora.setDocName(form.Titulo);
    const auto paginas = form.Paginas();
    // Qt reports 0 when no range is set, which here means the first and the last page. A range of
    // 2 to 9 on a three-page form prints pages 2 and 3.
    const int de = impressora.fromPage() > 0 ? impressora.fromPage() : 1;
    const int ate = impressora.toPage() > 0 ? std::min<int>(impressora.toPage(), static_cast<int>(paginas.size()))
                                            : static_cast<int>(paginas.size());
    QPainter p;
    if (!p.begin(&impressora))
        throw EbsErro(
            QStringLiteral("Não foi possível imprimir o boleto na impressora %1")
                .arg(impressora.printerName().isEmpty() ? QStringLiteral("padrão") : impressora.printerName()));
    for (int i = de; i <= ate; ++i) {
        // begin() has already opened the first sheet; a call before the first page would feed out
        // a blank one.
        if (i > de) impressora.newPage();
        PintarPagina(paginas[static_cast<size_t>(i - 1)], p);
    }
    p.end();
}

bool ImprimirComDialogo(const TbsFormularioBoleto& form) {
    korva::ui::PrintSetup proposta;
    proposta.printerName = form.Impressora;
    const auto escolha = korva::ui::service().choosePrinter(proposta);
    if (!escolha) return false;
    QPrinter impressora(QPrinter::HighResolution);
    if (!escolha->printerName.isEmpty()) impressora.setPrinterName(escolha->printerName);
    impressora.setCopyCount(std::max(1, escolha->copies));
    // An end page below the start is raised to it, so 3 to 0 prints page 3 alone.
    if (escolha->fromPage > 0) impressora.setFromTo(escolha->fromPage, std::max(escolha->fromPage, escolha->toPage));
    ImprimirFormulario(form, impressora);
    return true;
}

void SelecionarImpressoraPDF(TbsFormularioBoleto& form, const QStringList& impressoras) {
    for (const QString& nome : impressoras) {
        if (nome.toUpper().contains(QLatin1String("PDF"))) {
            if (form.Impressora != nome) form.Impressora = nome;
            return;
        }
    }
}

}  // namespace korva::bankslips
