#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "textprinter/TextPrinter.h"
#include "ui/ScriptedUi.h"

using namespace korva::textprinter;

namespace {

TextPrinter pagina(int linhas, int colunas) {
    TextPrinter p;
    p.TamanhoQteLinhas = linhas;
    p.TamanhoQteColunas = colunas;
    p.Abrir();
    return p;
}

QString le(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem arquivo>");
    return QString::fromLatin1(f.readAll());
}

}  // namespace

TEST(TextPrinter, PlacesTextByLineAndColumnWithEachWritesFonts) {
    auto p = pagina(10, 30);
    p.Imp(1, 1, "PECUARISTA:");
    p.Imp(1, 14, "Jose");
    p.ImpF(3, 5, "TOTAL", Fonte::Negrito);
    p.ImpF(4, 2, "TITULO", Fonte::Expandido | Fonte::Negrito);
    p.ImpF(4, 20, "miudo", Fonte::Comp17);

    EXPECT_EQ(p.Grade(1), (QStringList{"PECUARISTA:  Jose", "", "    TOTAL", " TITULO            miudo"}));
    const auto& e = p.Paginas().at(0).escritas;
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].fontes, Fontes(Fonte::Normal));
    EXPECT_EQ(e[2].fontes, Fontes(Fonte::Negrito));
    EXPECT_EQ(e[3].fontes, Fonte::Expandido | Fonte::Negrito);
    EXPECT_EQ(e[4].fontes, Fontes(Fonte::Comp17));
    EXPECT_TRUE(p.ForaDaPagina().empty());
    EXPECT_TRUE(p.Sobreposicoes().empty());
}

TEST(TextPrinter, RecordsWritesOutsideThePageWithoutBreakingIt) {
    auto p = pagina(5, 20);
    p.Imp(5, 11, "0123456789");    // ends on the last column: inside
    p.Imp(6, 1, "linha 6");        // below the page
    p.Imp(2, 15, "longo demais");  // past the last column
    p.Imp(1, 0, "x");              // column 0

    EXPECT_EQ(p.Paginas().size(), 1u);  // never a page of its own
    ASSERT_EQ(p.ForaDaPagina().size(), 3u);
    EXPECT_EQ(p.ForaDaPagina()[0].escrita.texto, "linha 6");
    EXPECT_EQ(p.ForaDaPagina()[1].escrita.linha, 2);
    EXPECT_EQ(p.ForaDaPagina()[2].escrita.coluna, 0);
    // Nothing is lost in the grid: the long text runs past the width.
    EXPECT_EQ(p.Grade(1).at(1), "              longo demais");
    EXPECT_EQ(p.Grade(1).at(5), "linha 6");
}

TEST(TextPrinter, OverlappingWritesKeepEveryCharacter) {
    auto p = pagina(5, 40);
    p.Imp(1, 1, "ABCDEF");
    p.Imp(1, 4, "X");    // would cover "DEF": moves past them
    p.Imp(1, 8, "  Y");  // spaces are transparent: Y on column 10
    p.Imp(2, 1, "0001");
    p.Imp(2, 3, "ZZ");  // would cover "01": moves past them
    p.Imp(3, 10, "fim");
    p.Imp(3, 1, "   ");  // only spaces: erases nothing

    const QStringList g = p.Grade(1);
    EXPECT_EQ(g.at(0), "ABCDEF X Y");
    EXPECT_EQ(g.at(1), "0001 ZZ");
    EXPECT_EQ(g.at(2), "         fim");
    const auto s = p.Sobreposicoes();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].escrita.texto, "X");
    EXPECT_EQ(s[1].escrita.texto, "ZZ");
}

// 46 characters at 17 per inch take 27 columns of a 10-per-inch page: two
// such columns fit side by side on paper; the file keeps both, one space apart.
TEST(TextPrinter, CompressedAndExpandedTextsAreMeasuredAtTheirWidth) {
    auto p = pagina(10, 80);
    const QString esquerda = QString("E").repeated(46), direita = QString("D").repeated(46);
    p.ImpF(1, 1, esquerda, Fonte::Comp17);
    p.ImpF(1, 41, direita, Fonte::Comp17);
    p.ImpF(2, 1, "TITULO", Fonte::Expandido);
    p.Imp(2, 12, "x");                                  // 6 expanded characters end on column 12
    p.ImpF(3, 41, QString(24, 'w'), Fonte::Expandido);  // 48 columns on paper

    EXPECT_EQ(p.Grade(1).at(0), esquerda + " " + direita);
    const auto s = p.Sobreposicoes();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].escrita.texto, "x");
    ASSERT_EQ(p.ForaDaPagina().size(), 1u);
    EXPECT_EQ(p.ForaDaPagina()[0].escrita.linha, 3);
}

TEST(TextPrinter, TransliteratesAccentsToPlainText) {
    EXPECT_EQ(Translitera("Ação Três Lagoas nº 5 1ª ÇÃÕ"), "Acao Tres Lagoas no 5 1a CAO");
    EXPECT_EQ(Translitera("peso ½ €"), "peso ? ?");
    auto p = pagina(2, 30);
    p.Imp(1, 1, "Marabá");
    EXPECT_EQ(p.Grade(1).at(0), "Maraba");
}

TEST(TextPrinter, WritesATwoPageDocumentAsText) {
    QTemporaryDir dir;
    auto p = pagina(66, 90);
    p.Imp(1, 1, "primeira");
    p.Imp(3, 5, "linha 3  ");
    p.Novapagina();
    p.Imp(1, 1, "");
    p.Imp(2, 2, "segunda");
    const QString arquivo = dir.filePath("romaneio.txt");
    p.gerarTXT(arquivo);
    p.Fechar();

    EXPECT_EQ(p.Paginas().size(), 2u);
    EXPECT_EQ(le(arquivo), "primeira\r\n\r\n    linha 3\r\n\f\r\n segunda\r\n");
}

TEST(TextPrinter, AnUnwritableFileIsAnError) {
    auto p = pagina(10, 10);
    p.Imp(1, 1, "x");
    EXPECT_THROW(p.gerarTXT("/nao/existe/pasta/arquivo.txt"), std::runtime_error);
}

TEST(TextPrinter, ClosingIsSafeInAnyStateAndTheObjectTakesASecondJob) {
    TextPrinter p;
    p.Fechar();  // never opened
    EXPECT_THROW(p.Imp(1, 1, "x"), std::logic_error);

    p.TamanhoQteLinhas = 10;
    p.TamanhoQteColunas = 20;
    p.Abrir();
    try {
        p.Imp(1, 1, "antes do erro");
        throw std::runtime_error("falha no meio da lista");
    } catch (const std::runtime_error&) {
        p.Fechar();
    }
    EXPECT_FALSE(p.Aberto());
    p.Fechar();  // twice

    EXPECT_THROW(p.Imp(1, 1, "x"), std::logic_error);

    // The second job starts clean with the new settings: nothing of the first.
    p.TamanhoQteColunas = 5;
    p.Abrir();
    p.Imp(1, 1, "segundo");
    EXPECT_EQ(p.Paginas().size(), 1u);
    EXPECT_EQ(p.Grade(1), QStringList{"segundo"});
    ASSERT_EQ(p.ForaDaPagina().size(), 1u);  // 7 characters on 5 columns
    EXPECT_EQ(p.ForaDaPagina()[0].escrita.texto, "segundo");
}

TEST(TextPrinter, SetupPrintsOnlyWhenThePrinterIsChosen) {
    korva::ui::ScriptedUi ui;
    ui.answerPrinter(std::nullopt);
    auto p = pagina(66, 90);
    p.Imp(1, 1, "x");
    p.Novapagina();
    EXPECT_FALSE(p.Setup());
    ASSERT_EQ(ui.count(korva::ui::Call::Print), 1);
}

// The printed page keeps the grid: each character in its cell at the page's
// pitch, so a text extractor reads the columns back.
TEST(TextPrinter, PaintsPagesAtThePitchOfThePage) {
    QTemporaryDir dir;
    auto p = pagina(66, 80);
    p.Imp(1, 1, "PECUARISTA:");
    p.Imp(1, 14, "JOSE DA SILVA");
    p.ImpF(2, 1, "TOTAL GERAL", Fonte::Negrito);
    p.Novapagina();
    p.Imp(2, 5, "segunda pagina");
    const QString pdf = dir.filePath("pagina.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        p.ImprimeEm(printer);
    }
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2")));
    QProcess texto;
    texto.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished());
    const QString pagina1 = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(pagina1.contains(QRegularExpression("PECUARISTA: +JOSE DA SILVA"))) << pagina1.toStdString();
    EXPECT_TRUE(pagina1.contains("TOTAL GERAL")) << pagina1.toStdString();
}

// Ninety columns at 10 cpi are 9 inches, wider than A4 less its margins:
// the page is narrowed to fit, so the last column prints inside the
// printable area. Without the reduction the same line is cut.
TEST(TextPrinter, ReducesTheGridToFitAnA4Page) {
    QString regua;
    for (int i = 0; i < 9; ++i) regua += QStringLiteral("ABCDEFGHI%1").arg(i);
    ASSERT_EQ(regua.size(), 90);
    QTemporaryDir dir;
    for (const bool reduz : {true, false}) {
        SCOPED_TRACE(reduz ? "reduced" : "not reduced");
        TextPrinter p;
        p.TamanhoQteLinhas = 66;
        p.TamanhoQteColunas = 90;
        p.ReduzParaCaber = reduz;
        p.Abrir();
        p.Imp(1, 1, regua);
        p.Imp(66, 1, "ULTIMA LINHA");
        const QString pdf = dir.filePath(reduz ? "a4.pdf" : "a4_cortada.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            p.ImprimeEm(printer);
            const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
            const auto celula =
                p.CelulaPagina(QRectF(0, 0, area.width(), area.height()), printer.resolution(), printer.resolution());
            EXPECT_EQ(90 * celula.largura <= area.width() + 1e-6, reduz);
            EXPECT_EQ(66 * celula.altura <= area.height() + 1e-6, reduz);
        }
        // Only what lands inside the printable area (A4 less 10 mm, in points).
        QProcess texto;
        texto.start("pdftotext", {"-layout", "-r", "72", "-x", "28", "-y", "28", "-W", "539", "-H", "786", pdf, "-"});
        ASSERT_TRUE(texto.waitForFinished());
        const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
        EXPECT_EQ(lido.contains(regua), reduz) << lido.toStdString();
        EXPECT_EQ(lido.contains("ULTIMA LINHA"), reduz) << lido.toStdString();
        EXPECT_TRUE(lido.contains("ABCDEFGHI0ABCDEFGHI1")) << lido.toStdString();
    }
}
