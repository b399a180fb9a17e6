// Slip output: the PDF of each form (its text, its bar code read back by a
// scanner, one A4 page, the file name), printing, the preview window and the
// two images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "bankslips/bsPintorBoleto.h"
#include "bankslips/bsPreencherBoleto.h"
#include "bankslips/bsSaidaBoleto.h"
#include "bankslips/bsVisualizaBoleto.h"
#include "bankslips/tests/BoletoTitulos.h"
#include "ui/ScriptedUi.h"

using namespace korva::bankslips;
using korva::bankslips::teste::PreencherTitulo;

namespace {

bool temPrograma(const char* nome) { return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty(); }

QString rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs the PDF operations with the temporary folder pointed at a folder of
// the test's own, and the library's clock fixed.
class BoletoSaida : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        tmpAntigo_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", pasta_.path().toLocal8Bit());
        DefinirRelogio([] { return QDate(2026, 12, 17); });
    }
    void TearDown() override {
        if (tmpAntigo_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAntigo_);
        DefinirRelogio({});
    }

    QTemporaryDir pasta_;
    QByteArray tmpAntigo_;
    korva::ui::ScriptedUi ui_;
};

}  // namespace

TEST(NomeArquivoPDF, DigitsOfTheMomentAndSafeCharacters) {
    TbsTitulo t;
    t.NossoNumero = "12345678";
    t.NumeroDocumento = "1234/01";
    EXPECT_EQ(NomeArquivoPDF(t, QDateTime(QDate(2026, 12, 17), QTime(10, 5, 9))),
              "Tit123456781234_0117122026100509.pdf");
    t.NumeroDocumento = "a\\b:c*d?e\"f<g>h|i";
    EXPECT_EQ(NomeArquivoPDF(t, QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))),
              "Tit12345678a_b_c_d_e_f_g_h_i02012027030405.pdf");
}

TEST_F(BoletoSaida, OnePdfPerFormWithReadableTextAndBarCode) {
    struct Caso {
        QString banco;
        int registrada;
        QString form;
    };
    const Caso casos[] = {
        {"341", 1, "TBoleto"}, {"399", 0, "TBoletoSemRegistro"}, {"104", 1, "TBoleto104"}, {"021", 1, "TBoleto021"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.form.toStdString());
        TbsTitulo t;
        PreencherTitulo(t, c.banco);
        t.CobrancaRegistrada = c.registrada;
        QStringList mensagens{"antiga"};
        const QString caminho = t.GerarPDF("X", "A", mensagens);

        // The file name under the scripted clock (17/12/2026 10:00:00), in a folder of the
        // temporary folder with an unforeseeable name that only its owner may enter or read.
        const QFileInfo info(caminho);
        EXPECT_EQ(info.fileName(), "Tit123456781234_0117122026100000.pdf");
        EXPECT_EQ(QFileInfo(info.path()).path(), pasta_.path());
        EXPECT_TRUE(info.dir().dirName().startsWith("korva-boletos-")) << caminho.toStdString();
        EXPECT_NE(info.dir().dirName(), "korva-boletos-XXXXXX");
        EXPECT_EQ(QFileInfo(info.path()).permissions() & 0x0077, QFileDevice::Permissions());
        EXPECT_EQ(info.permissions() & 0x0077, QFileDevice::Permissions());
        ASSERT_TRUE(QFile::exists(caminho));
        EXPECT_EQ(mensagens, QStringList({"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"}));
        EXPECT_EQ(ui_.count(korva::ui::Call::Print), 0);  // "X" neither prints nor previews
        const QString codigo = t.CodigoBarra().Codigo;
        const QString linha = TbsCobCodBar{codigo}.LinhaDigitavel();

        if (temPrograma("pdfinfo")) {
            const QString info = rodar("pdfinfo", {caminho});
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
            EXPECT_TRUE(info.contains("595 x 842 pts (A4)")) << info.toStdString();
        }
        if (!temPrograma("pdftotext") || !temPrograma("pdftoppm") || !temPrograma("zbarimg"))
            GTEST_SKIP() << "poppler-utils or zbar-tools missing";
        const QString texto = rodar("pdftotext", {caminho, "-"});
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString();
        EXPECT_TRUE(texto.contains("JOÃO DA SILVA"));
        EXPECT_TRUE(texto.contains("CPF: 123.456.789-01"));

        // Only the strip of the page that holds the bars is rasterised (200 dpi).
        const auto form = CriarBoletoPreenchido(t);
        const TbsBandaNaPagina detalhe = form->Paginas().front().back();
        ASSERT_EQ(detalhe.Banda->Nome, "bandDetalhe");
        const QRectF barras =
            form->Item("imgCodigoBarras3").Retangulo.translated(TbsFormularioBoleto::kMargemEsquerda, detalhe.Topo);
        const double f = 200.0 / 96;
        const QString png = QDir(pasta_.path()).filePath(c.form);
        rodar("pdftoppm", {"-r", "200", "-gray", "-png", "-singlefile", "-x", "0", "-y",
                           QString::number(int((barras.top() - 20) * f)), "-W", QString::number(int(794 * f)), "-H",
                           QString::number(int((barras.height() + 40) * f)), caminho, png});
        const QString lido = rodar("zbarimg", {"-q", "--raw", "-Sdisable", "-Si25.enable", png + ".png"}).trimmed();
        EXPECT_EQ(lido, codigo);
        EXPECT_EQ(lido.size(), 44);
        QFile::remove(caminho);
    }
}

TEST_F(BoletoSaida, PdfThenPreviewOrPrint) {
    TbsTitulo t;
    PreencherTitulo(t, "756");
    QStringList mensagens;

    // "V": the file is written, then the preview opens (closed here by its button).
    QString paginaVista;
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TbsVisualizaBoleto*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->objectName(), "QRPreview");
        EXPECT_EQ(janela->Paginas(), 1);
        auto* pagina = janela->findChild<QLabel*>("Pagina1");
        ASSERT_NE(pagina, nullptr);
        EXPECT_EQ(pagina->pixmap().width(), 794);
        paginaVista = janela->windowTitle();
        janela->findChild<QPushButton*>("B_Fechar")->click();
    });
    const QString caminho = t.GerarPDF("V", "A", mensagens);
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(paginaVista, "Cobrança - 1234/01  SICOOB - Sacado: João da Silva");

    // "I": written, then the print dialog (cancelled: nothing printed).
    ui_.answerPrinter(std::nullopt);
    t.GerarPDF("Imprimir", "A", mensagens);
    EXPECT_EQ(ui_.count(korva::ui::Call::Print), 1);

    // The same second gives the same name: the second file replaces the first.
    const QString outro = t.GerarPDF("", "A", mensagens);
    EXPECT_EQ(outro, caminho);
    EXPECT_EQ(QFileInfo(caminho).dir().entryList({"*.pdf"}).size(), 1);
}

TEST_F(BoletoSaida, PreviewPrintButtonAsksForThePrinter) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    ui_.answerPrinter(std::nullopt);
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TbsVisualizaBoleto*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->Paginas(), 2);  // all four parts: two pages
        EXPECT_NE(janela->findChild<QLabel*>("Pagina2"), nullptr);
        janela->findChild<QPushButton*>("B_Imprimir")->click();
        janela->findChild<QPushButton*>("B_Fechar")->click();
    });
    t.Visualizar();
    EXPECT_EQ(ui_.count(korva::ui::Call::Print), 1);
}

TEST_F(BoletoSaida, PrintingDrawsEveryPage) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    const auto form = CriarBoletoPreenchido(t);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = QDir(pasta_.path()).filePath("impresso.pdf");
    impressora.setOutputFileName(arquivo);
    ImprimirFormulario(*form, impressora);
    if (!temPrograma("pdfinfo") || !temPrograma("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_TRUE(rodar("pdfinfo", {arquivo}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString texto = rodar("pdftotext", {arquivo, "-"});
    EXPECT_TRUE(texto.contains("Comprovante de Entrega"));
    EXPECT_TRUE(texto.contains("Ficha de Registro"));
    EXPECT_TRUE(texto.contains(TbsCobCodBar{t.CodigoBarra().Codigo}.LinhaDigitavel()));

    // A cancelled print dialog prints nothing.
    ui_.answerPrinter(std::nullopt);
    t.Imprimir();
    EXPECT_EQ(ui_.count(korva::ui::Call::Print), 1);
}

TEST(SelecionarImpressoraPDF, FirstPrinterNamedPdf) {
    TBoleto f;
    f.Impressora = "Laser";
    SelecionarImpressoraPDF(f, {"Laser", "Matricial"});
    EXPECT_EQ(f.Impressora, "Laser");
    SelecionarImpressoraPDF(f, {"Laser", "Cups-pdf", "Outro PDF"});
    EXPECT_EQ(f.Impressora, "Cups-pdf");
}

TEST_F(BoletoSaida, ImagesOfTheSlipAndOfTheCompensationPart) {
    TbsTitulo t;
    PreencherTitulo(t, "104");  // the images use the general form whatever the bank
    const QImage boleto = t.ImagemBoleto();
    EXPECT_EQ(boleto.size(), QSize(794, 1123));
    EXPECT_EQ(boleto.format(), QImage::Format_Mono);

    const QImage ficha = t.ImagemFichaCompensacao();
    EXPECT_EQ(ficha.size(), QSize(794, 1123 - 719));
    EXPECT_EQ(ficha.format(), QImage::Format_Mono);
    // Without the registration form the compensation slip starts at 386:
    // the image still holds its bars (rows 316..365 of the band, stretched
    // sideways by 794 / 727), and its first rows are the slip's header.
    const auto escuros = [&ficha](int y) {
        int n = 0;
        for (int x = 0; x < ficha.width(); ++x) n += qGray(ficha.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(escuros(5 + 340), 150);  // across the bars
    EXPECT_EQ(escuros(2), 0);          // above the header
}
