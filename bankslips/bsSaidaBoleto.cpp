#include "bankslips/bsSaidaBoleto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "bankslips/bsPintorBoleto.h"
#include "bankslips/bsPreencherBoleto.h"
#include "bankslips/bsVisualizaBoleto.h"
#include "ui/UiService.h"

namespace korva::bankslips {

QString NomeArquivoPDF(const TbsTitulo& titulo, const QDateTime& momento) {
    QString digitos;
    for (QChar c : momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    QString nome =
        QStringLiteral("Tit") + titulo.NossoNumero + titulo.NumeroDocumento + digitos + QStringLiteral(".pdf");
    for (QChar& c : nome)
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    return nome;
}

namespace {

// The process's own folder for slips in the temporary folder: created once
// (again when the temporary folder changed or it was removed) with a random
// name, readable by its owner alone, so no other account can foresee, read or
// plant a slip's file.
QString PastaPrivada() {
    static QString pasta;
    const QString base = QDir::tempPath();
    if (pasta.isEmpty() || !pasta.startsWith(base + QLatin1Char('/')) || !QFileInfo(pasta).isDir()) {
        QTemporaryDir nova(QDir(base).filePath(QStringLiteral("korva-boletos-XXXXXX")));
        if (!nova.isValid())
            throw EbsErro(QStringLiteral("Não foi possível criar a pasta temporária dos boletos em %1").arg(base));
        nova.setAutoRemove(false);
        pasta = nova.path();
    }
    return pasta;
}

}  // namespace

void TbsTitulo::Visualizar() {
    const auto form = CriarBoletoPreenchido(*this);
    VisualizarFormulario(*form);
}

void TbsTitulo::Imprimir() {
    const auto form = CriarBoletoPreenchido(*this);
    ImprimirComDialogo(*form);
}

QString TbsTitulo::GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao) {
    const QString caminho = QDir(PastaPrivada()).filePath(NomeArquivoPDF(*this, korva::ui::now()));
    QFile::remove(caminho);  // the same second gives the same name: the new slip replaces it
    const auto form = CriarBoletoPreenchido(*this);
    MensagemInstrucao = form->Item(QStringLiteral("txtInstrucoes")).Linhas;
    if (OrigemGeracao != QLatin1String("A")) SelecionarImpressoraPDF(*form, QPrinterInfo::availablePrinterNames());
    {
        TbsDocumentoPDF pdf(caminho, form->Titulo);
        pdf.Adicionar(*form);
        pdf.Finalizar();
    }
    if (Operacao.startsWith(QLatin1Char('I')))
        ImprimirComDialogo(*form);
    else if (Operacao.startsWith(QLatin1Char('V')))
        VisualizarFormulario(*form);
    return caminho;
}

namespace {

QImage monocromatica(const QImage& img) { return img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither); }

}  // namespace

QImage TbsTitulo::ImagemBoleto() {
    TBoleto form;
    PrepararBoleto(*this, form);
    return monocromatica(RenderizarPagina(form, 0));
}

QImage TbsTitulo::ImagemFichaCompensacao() {
    TBoleto form;
    PrepararBoleto(*this, form);
    // The compensation part from 5 units above its band (720 on the page
    // when the registration form precedes it), 727 wide from the left 35,
    // stretched to the page's width; taken from whichever page the band is
    // on, so a slip without the registration form still gives its bar code.
    const auto paginas = form.Paginas();
    int pagina = 0;
    double topo = 720 + 5;
    for (size_t i = 0; i < paginas.size(); ++i)
        for (const TbsBandaNaPagina& b : paginas[i])
            if (b.Banda->Nome == QLatin1String("bandDetalhe")) {
                pagina = static_cast<int>(i);
                topo = b.Topo;
            }
    const QImage boleto = RenderizarPagina(form, pagina);
    const int w = boleto.width();
    const int h = boleto.height() - 719;
    QImage ficha(w, h, QImage::Format_RGB32);
    ficha.fill(Qt::white);
    {
        QPainter p(&ficha);
        p.drawImage(QRectF(0, 0, w, h), boleto, QRectF(35, topo - 5, 727, h - 1));
    }
    return monocromatica(ficha);
}

}  // namespace korva::bankslips
