#include "bankslips/bsPintorBoleto.h"

#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QVector>

#include "bankslips/bsRotinas.h"
#include "ui/UiService.h"

namespace korva::bankslips {

namespace {

constexpr double kUnidadesPorPolegada = 96;

// Arial is the forms' face; where it is missing, its metric twin keeps the
// texts in their boxes.
void substituirArial() {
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
    int modulos = 0;
    for (QChar e : barras) modulos += e == QLatin1Char('1') ? 3 : 1;
    // The box's width fixes the module: narrow one module, wide three.
    const double modulo = r.width() / modulos;
    QVector<QRectF> rects;
    rects.reserve(barras.size() / 2 + 1);
    double x = r.left();
    for (qsizetype k = 0; k < barras.size(); ++k) {
        const double w = (barras[k] == QLatin1Char('1') ? 3 : 1) * modulo;
        if (k % 2 == 0) rects.append(QRectF(x, r.top(), w, r.height()));
        x += w;
    }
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
            QSizeF tamanho = QSizeF(i.Imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            QRectF alvo(QPointF(0, 0), tamanho);
            alvo.moveCenter(r.center());
            p.drawImage(alvo, i.Imagem);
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
    if (pagina < 0 || pagina >= static_cast<int>(paginas.size()))
        throw EbsErro(QStringLiteral("O boleto não tem a página %1").arg(pagina + 1));
    const double f = dpi / kUnidadesPorPolegada;
    QImage img(qRound(TbsFormularioBoleto::kLargura * f), qRound(TbsFormularioBoleto::kAltura * f),
               QImage::Format_RGB32);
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
    : caminho_(caminho), escritor_(std::make_unique<QPdfWriter>(caminho)) {
    escritor_->setPageSize(QPageSize(QPageSize::A4));
    escritor_->setPageMargins(QMarginsF(0, 0, 0, 0));
    escritor_->setResolution(600);
    escritor_->setTitle(titulo);
    escritor_->setCreator(QStringLiteral("Korva - boletos"));
}

TbsDocumentoPDF::~TbsDocumentoPDF() {
    if (painter_ && painter_->isActive()) painter_->end();
}

void TbsDocumentoPDF::Adicionar(const TbsFormularioBoleto& form) {
    for (const TbsPagina& pagina : form.Paginas()) {
        if (!painter_) {
            if (escritor_->title().isEmpty()) escritor_->setTitle(form.Titulo);
            painter_ = std::make_unique<QPainter>();
            if (!painter_->begin(escritor_.get()))
                throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo PDF %1").arg(caminho_));
        } else {
            escritor_->newPage();
        }
        PintarPagina(pagina, *painter_);
        ++paginas_;
    }
}

void TbsDocumentoPDF::Finalizar() {
    if (!painter_) {
        // A document without pages would be no PDF at all: write one blank A4 page.
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(escritor_.get()))
            throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo PDF %1").arg(caminho_));
    }
    if (painter_->isActive()) painter_->end();
}

// --- printing ---------------------------------------------------------------

void ImprimirFormulario(const TbsFormularioBoleto& form, QPrinter& impressora) {
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setFullPage(true);
    impressora.setDocName(form.Titulo);
    const auto paginas = form.Paginas();
    const int de = impressora.fromPage() > 0 ? impressora.fromPage() : 1;
    const int ate = impressora.toPage() > 0 ? std::min<int>(impressora.toPage(), static_cast<int>(paginas.size()))
                                            : static_cast<int>(paginas.size());
    QPainter p;
    if (!p.begin(&impressora))
        throw EbsErro(
            QStringLiteral("Não foi possível imprimir o boleto na impressora %1")
                .arg(impressora.printerName().isEmpty() ? QStringLiteral("padrão") : impressora.printerName()));
    for (int i = de; i <= ate; ++i) {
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
