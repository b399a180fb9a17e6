/*
 * Shows a filled slip in a modal window, drawing each page as an image inside a scroll area. The
 * constructor builds the controls and ends with a first call to mostrarPaginas, which runs again
 * at each change of zoom. Printing hands the form itself to the print dialog, so the zoom does not
 * affect it.
 */
#include "bankslips/bsVisualizaBoleto.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bankslips/bsPintorBoleto.h"
#include "bankslips/bsRotinas.h"
#include "ui/UiService.h"

namespace korva::bankslips {

TbsVisualizaBoleto::TbsVisualizaBoleto(const TbsFormularioBoleto& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("QRPreview"));
    setWindowTitle(form.Titulo.trimmed().isEmpty() ? QStringLiteral("Boleto") : form.Titulo.trimmed());
    resize(900, 1000);

    auto* barra = new QHBoxLayout;
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("CB_Zoom"));
    for (int z : {50, 75, 100, 125, 150, 200}) zoom_->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is 100%. It is chosen before the signal is connected, since a redraw at this point
    // would find paginasLayout_ still null.
    zoom_->setCurrentIndex(2);
    auto* botaoImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    botaoImprimir->setObjectName(QStringLiteral("B_Imprimir"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("B_Fechar"));
    barra->addWidget(zoom_);
    barra->addStretch();
    barra->addWidget(botaoImprimir);
    barra->addWidget(fechar);

    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("ScrollPaginas"));
    area->setWidgetResizable(true);
    area->setBackgroundRole(QPalette::Dark);
    auto* conteudo = new QWidget(area);
    paginasLayout_ = new QVBoxLayout(conteudo);
    // The resizable area stretches its content to fill the window; this alignment keeps the pages
    // centred at the top.
    paginasLayout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area->setWidget(conteudo);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(area, 1);

    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { mostrarPaginas(); });
    connect(botaoImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    mostrarPaginas();
}

// Resolution follows both zoom and screen: 150% on a screen of ratio 2 gives 96 * 1.5 * 2 = 288
// dpi.
void TbsVisualizaBoleto::mostrarPaginas() {
    // One label per page, made once; a new zoom only redraws them.
    const double dpi = 96.0 * zoom_->currentData().toInt() / 100.0 * devicePixelRatioF();
    paginas_ = static_cast<int>(form_.Paginas().size());
    for (int i = 0; i < paginas_; ++i) {
        const QString nome = QStringLiteral("Pagina%1").arg(i + 1);
        // The object name is the key that finds a page's label again, so it must stay unique
        // within the window.
        auto* rotulo = findChild<QLabel*>(nome);
        if (!rotulo) {
            rotulo = new QLabel(paginasLayout_->parentWidget());
            rotulo->setObjectName(nome);
            rotulo->setFrameShape(QFrame::Box);
            paginasLayout_->addWidget(rotulo);
        }
        QPixmap pixmap = QPixmap::fromImage(RenderizarPagina(form_, i, dpi));
        // Without the ratio, the 288 dpi page would take up twice its intended size; with it, the
        // extra pixels only add sharpness.
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        rotulo->setPixmap(pixmap);
    }
}

void TbsVisualizaBoleto::imprimir() {
    // No exception may leave an event handler: a failed print is told here.
    try {
        ImprimirComDialogo(form_);
    } catch (const EbsErro& e) {
        korva::ui::error(e.mensagem());
    }
}

// The window can live on the stack and keep a mere reference to the form because exec blocks until
// it closes.
void VisualizarFormulario(const TbsFormularioBoleto& form) {
    TbsVisualizaBoleto janela(form);
    janela.exec();
}

}  // namespace korva::bankslips
