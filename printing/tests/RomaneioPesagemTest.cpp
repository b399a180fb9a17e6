/*
 * Checks the weighing list in its text layouts, by way of the print button, the settlement files
 * and the print preview. A test adds carcasses by hand, picks the two layout settings and prints;
 * imprime cancels the print dialog, so that the pages stay in the printer object to be read line
 * by line or compared with a golden file. The settlement path writes straight to files and must
 * not open a dialog. Other tests cover empty lots, failures halfway and the layouts that belong to
 * other reports.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "printing/DespachoRomaneio.h"
#include "printing/U_RomaneioPesagem.h"
#include "printing/VisualizacaoTexto.h"
#include "printing/tests/LoteFixture.h"

using namespace korva::printing;
using namespace korva::printing::test;
using korva::textprinter::TextPrinter;

namespace {

class RomaneioPesagem : public LoteFixture {
protected:
    // The print button on the fixture's lot; the print dialog is cancelled,
    // so the pages stay in the printer for the test to read.
    QString imprime(const std::string& romaneio, const std::string& pesagem) {
        // The settings, the dialog's answer and the context must all be in place before the print
        // call, which reads them while it runs.
        layouts(romaneio, pesagem);
        ui.answerPrinter(std::nullopt);
        ContextoImpressao ctx = contexto(rd);
        ImprimeRomaneioLote(ctx);
        EXPECT_TRUE(rd.ForaDaPagina().empty());
        EXPECT_TRUE(rd.Sobreposicoes().empty());
        return paginas(rd);
    }

    // Five carcasses of species 1, with halves numbered 1 to 10, spread over both classes,
    // qualities and typifications so that each summary table has two lines.
    void cincoCarcacas() {
        carcaca(1, 120.5, 121.25);
        carcaca(2, 130, 129.75, 1, 92);
        carcaca(3, 110.1, 111.9, 1, 91, 92, 92);
        carcaca(4, 140.4, 139.6);
        carcaca(5, 98.3, 99.7, 1, 92, 92);
    }

    TextPrinter rd;
};

}  // namespace

// Pages checked by hand against the column positions of each sub-layout.
TEST_F(RomaneioPesagem, EachSubLayoutPrintsItsPage) {
    struct Caso {
        const char* romaneio;
        const char* pesagem;
        const char* golden;
    };
    // The two settings treat case differently: "layout_a" in the list layout falls through to
    // another page, whereas "layout_k" in the sub-layout is still taken as LAYOUT_K.
    const Caso casos[] = {
        {"", "LAYOUT_A", "pesagem_a.txt"},         {"", "LAYOUT_B", "pesagem_b.txt"},
        {"", "LAYOUT_C", "pesagem_c.txt"},         {"", "LAYOUT_D", "pesagem_d.txt"},
        {"", "layout_a", "pesagem_outro.txt"},  // compared as stored: not LAYOUT_A
        {"layout_k", "LAYOUT_C", "pesagem_k.txt"},
    };
    cincoCarcacas();
    for (const auto& c : casos) {
        const QString paginas = imprime(c.romaneio, c.pesagem);
        EXPECT_EQ(paginas.toStdString(), golden(c.golden).toStdString()) << c.golden;
        // The same printer serves all the cases, so a single page also shows that the pages of the
        // case before were dropped.
        EXPECT_EQ(rd.Paginas().size(), 1u) << c.golden;
        EXPECT_FALSE(rd.Aberto());
    }
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 6);
}

TEST_F(RomaneioPesagem, TheSettlementFileHasItsOwnHeaderAndWholeCounts) {
    cincoCarcacas();
    layouts("", "LAYOUT_C");
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("lote.txt");
    // Called directly, with no answer prepared for the dialog, since this path must not ask for a
    // printer.
    ImprimeRomaneioAcerto(rd, false, arquivo, kLote, 1);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_EQ(QString(texto).replace("\r\n", "\n").toStdString(), golden("acerto_c.txt").toStdString());
    EXPECT_FALSE(rd.Aberto());
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 0);
}

TEST_F(RomaneioPesagem, TotalPecasCountsHalfCarcasses) {
    // Carcass i weighs 201 + 2i kg, so the forty weigh 8040 + 1640 = 9680 kg. Their 80 halves are
    // the pieces, and the mean is 9680 / 40 = 242 kg, or 242 / 15 = 16.13 arrobas.
    for (int i = 1; i <= 40; ++i) carcaca(i, 100 + i, 101 + i);
    const QString impressa = imprime("", "LAYOUT_C");
    EXPECT_TRUE(impressa.contains("\nTotal Pecas: 00080,0       9680,00  Kg   Media Arroba:    16,13\n"))
        << impressa.toStdString();

    QTemporaryDir dir;
    // The settlement prints the same 80 pieces without a decimal. paginas now returns the pages of
    // this second run.
    ImprimeRomaneioAcerto(rd, false, dir.filePath("lote.txt"), kLote, 1);
    EXPECT_TRUE(paginas(rd).contains("\nTotal Pecas: 00080         9680,00  Kg")) << paginas(rd).toStdString();
}

// 42 carcasses end on line 51; the species block reaches line 64 at its
// first weight-class row, which goes to line 2 of the next page.
TEST_F(RomaneioPesagem, APageBreakInsideASpeciesBlockGoesOnAtLine2) {
    for (int i = 1; i <= 42; ++i) carcaca(i, 100, 100, 1, 91, i % 2 ? 91 : 92);
    imprime("", "LAYOUT_C");
    ASSERT_EQ(rd.Paginas().size(), 2u);
    const QStringList primeira = rd.Grade(1);
    ASSERT_EQ(primeira.size(), 63);
    EXPECT_EQ(primeira.at(61), "CLASSIFICACAO      QTD.           PESO          MEDIA");
    EXPECT_EQ(primeira.at(62), QString(74, '-'));
    const QStringList segunda = rd.Grade(2);
    const QStringList esperada{
        "",
        "PESADO           0021,0       4.200,00         200,00",
        "LEVE             0021,0       4.200,00         200,00",
        "",
        "TIPIFICACAO        QTD.           PESO",
        QString(74, '-'),
        "BOA              0042,0       8.400,00",
        "",
        "QUALIDADE          QTD.           PESO          MEDIA",
        QString(74, '-'),
        "NORMAL           0042,0       8.400,00         200,00",
        "",
        "",
        "RESUMO",
        QString(74, '-'),
        "QUANT. DE ANIMAIS: 00042,0  TOTAL:  8.400,00  Kg  MEDIA:    200,00  Kg",
    };
    EXPECT_EQ(segunda, esperada) << segunda.join('\n').toStdString();
}

TEST_F(RomaneioPesagem, TwoSpeciesGetABlockEachAndTheSummaryOfBoth) {
    carcaca(1, 120, 121);
    carcaca(2, 100, 99, 2, 92, 92, 92);
    carcaca(3, 130, 131);
    // A sanitary slaughter record for the same species, typification and quality as carcass 2,
    // with a mean weight of 180 kg.
    run("INSERT INTO KORVA_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
        "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (9001, 9001, 2, 92, 92, 180)");
    // Both settings are stored as null, so this also covers the page that is printed when no
    // layout was chosen.
    const QString impressa = imprime("", "");
    EXPECT_EQ(impressa.toStdString(), golden("pesagem_duas_especies.txt").toStdString());
}

TEST_F(RomaneioPesagem, SingleWeighingRowsAreNumberedAndTheCountRestartsEachList) {
    carcaca(1, 120, 121);
    // Species 9 is set up in the fixture with PESAGEM 'U', a single weighing. Its rows show a
    // running number where others show the number of the half, so this carcass prints 0001 and not
    // 0003.
    carcaca(2, 250, 0, 9);
    carcaca(3, 130, 131);
    // A half never weighed adds nothing; it does not blank the carcass's total.
    run("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, PESO1, ID_ESPECIE_GADO, "
        "ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO) VALUES (4, 9001, 7, 260, 9, 91, 91, 91)");
    // The running number has to start again at 0001 for the second print; a counter carried over
    // would print 0003 here.
    for (int vez = 0; vez < 2; ++vez) {
        imprime("", "LAYOUT_C");
        const QStringList g = rd.Grade(1);
        EXPECT_EQ(g.at(9), "0001    120,00                 0002    121,00 = 241,00   BOI       B  0000");
        EXPECT_EQ(g.at(10), "0001    250,00                                = 250,00   BUBALINO  B  0000");
        EXPECT_EQ(g.at(12), "0002    260,00                                = 260,00   BUBALINO  B  0000");
        // The half without a weight counts as zero: 241 + 250 + 261 + 260 = 1012 kg, and 1012 / 4
        // = 253 kg.
        EXPECT_TRUE(g.contains("QUANT. DE ANIMAIS: 00004,0  TOTAL:  1.012,00  Kg  MEDIA:    253,00  Kg"));
    }
}

TEST_F(RomaneioPesagem, AnObservationLongerThan75CharactersTakesASecondLine) {
    carcaca(1, 120, 121);
    struct Caso {
        int tamanho;
        QStringList linhas;
    };
    const QString texto = QString("0123456789").repeated(23);
    // With 75 characters the rule follows directly. The 76th goes to a second line, indented by 13
    // blanks to stand under the text after "OBS:", and the rule moves one line down.
    const Caso casos[] = {
        {75, {"OBS:         " + texto.left(75), QString(74, '-')}},
        {76, {"OBS:         " + texto.left(75), "             " + texto.mid(75, 1), QString(74, '-')}},
    };
    for (const auto& c : casos) {
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET OBSERVACOES = :O WHERE ID_LOTE_ABATE = 9001",
                    {{"O", texto.left(c.tamanho)}});
        imprime("", "LAYOUT_C");
        EXPECT_EQ(rd.Grade(1).mid(7, c.linhas.size()), c.linhas) << c.tamanho;
    }
}

// No answer is prepared for the print dialog, because the list must stop at its message before
// asking for a printer. The head range stays at 0.
TEST_F(RomaneioPesagem, AnEmptyLotShowsItsMessageOnceAndNeverOpensThePrinter) {
    layouts("LAYOUT_K", "LAYOUT_A");
    ContextoImpressao ctx = contexto(rd);
    ImprimeRomaneioLote(ctx);
    EXPECT_EQ(ui.messages(), QStringList{"Não há dados para impressão do relatório!"});
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 0);
    EXPECT_TRUE(rd.Paginas().empty());
    EXPECT_EQ(ctx.ultima_cabeca, 0);
}

TEST_F(RomaneioPesagem, ThePrintButtonSetsTheHeadRangeOfTheLot) {
    // Carcasses 7 and 8 have halves 13 to 16, so a range of 7 to 8 shows that heads are counted
    // and not halves.
    carcaca(7, 120, 121);
    carcaca(8, 100, 99);
    ContextoImpressao ctx = contexto(rd);
    layouts("", "");
    ui.answerPrinter(std::nullopt);
    ImprimeRomaneioLote(ctx);
    EXPECT_EQ(ctx.primeira_cabeca, 7);
    EXPECT_EQ(ctx.ultima_cabeca, 8);
}

TEST_F(RomaneioPesagem, AFailureInsideTheFileListClosesThePrinterAndTheNextOneWorks) {
    carcaca(1, 120, 121);
    QTemporaryDir dir;
    // Without the registered name the list cannot reach its data and fails while it runs. The
    // printer must be closed all the same, and no file may be left behind.
    korva::db::Connection::unregisterName("Data_Base");
    EXPECT_ANY_THROW(ImprimeRomaneioAcerto(rd, false, dir.filePath("a.txt"), kLote, 1));
    EXPECT_FALSE(rd.Aberto());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
    // The name is needed again by the calls that follow, so that the next failure comes from the
    // missing folder and not from the database.
    korva::db::Connection::registerName("Data_Base", db.get());
    EXPECT_ANY_THROW(ImprimeRomaneioAcerto(rd, false, dir.filePath("sem/pasta/b.txt"), kLote, 1));
    EXPECT_FALSE(rd.Aberto());

    // The same printer object is used after both failures, which would not work if either had left
    // it open.
    ImprimeRomaneioAcerto(rd, false, dir.filePath("c.txt"), kLote, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("c.txt")));
    EXPECT_FALSE(rd.Aberto());
}

TEST_F(RomaneioPesagem, TheSettlementWritesOneFilePerLot) {
    carcaca(1, 120, 121);
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9002, 9001, 13)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9003, 9001, 14)");
    // Inserted by hand because carcaca writes to lot 9001 only. Halves 77 and 78 are easy to tell
    // from those of the first lot.
    db->execute(
        "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, CARCACA2, PESO1, "
        "PESO2, ID_ESPECIE_GADO) VALUES (50, 9003, 77, 78, 150, 152, 2)");
    // LAYOUT_M belongs to a report of the window itself, yet the settlement still writes its
    // files, in the list layout C.
    layouts("LAYOUT_M", "LAYOUT_C");
    QTemporaryDir dir;
    // Lot 9002 has no carcasses and must still get its file. The paths come back in the order in
    // which the lots were given.
    const QStringList arquivos = GeraArquivosAcerto(rd, dir.path(), kOrdem, {9001, 9002, 9003}, 1);
    ASSERT_EQ(arquivos, (QStringList{dir.filePath("ROMANEIO_DE_ABATE_ACERTO_OC9001LOTE_9001.txt"),
                                     dir.filePath("ROMANEIO_DE_ABATE_ACERTO_OC9001LOTE_9002.txt"),
                                     dir.filePath("ROMANEIO_DE_ABATE_ACERTO_OC9001LOTE_9003.txt")}));
    // Returns an empty string when the file cannot be opened, so the contains checks on its text
    // fail instead of reading nothing unnoticed.
    auto le = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    EXPECT_TRUE(le(arquivos[0]).contains("0001    120,00")) << le(arquivos[0]).toStdString();
    // A lot without carcasses: header and item totals, no species block, no summary.
    EXPECT_TRUE(le(arquivos[1]).contains("LOTE:13"));
    EXPECT_TRUE(le(arquivos[1]).contains("Total Pecas: 00000            0,00  Kg")) << le(arquivos[1]).toStdString();
    EXPECT_FALSE(le(arquivos[1]).contains("RESUMO"));
    EXPECT_TRUE(le(arquivos[2]).contains("0077    150,00                 0078    152,00 = 302,00   VACA"));
    // The weight of lot 9001 may not show up here: the files share one printer, and each must hold
    // its own lot.
    EXPECT_FALSE(le(arquivos[2]).contains("120,00"));
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 0);

    // With LAYOUT_H the settlement makes no file, and the returned list is empty.
    layouts("LAYOUT_H", "");
    EXPECT_TRUE(GeraArquivosAcerto(rd, dir.path(), kOrdem, {9001}, 1).isEmpty());
}

TEST_F(RomaneioPesagem, TheWindowsOwnReportsForH_M_AndN) {
    carcaca(1, 120, 121);
    struct Caso {
        const char* layout;
        int proprio;
        int abate;
    };
    // H and M, in either case of letters, must call the first callback and N the second. Each case
    // also checks that the other callback was not called.
    const Caso casos[] = {{"LAYOUT_H", 1, 0}, {"layout_m", 1, 0}, {"LAYOUT_N", 0, 1}};
    for (const auto& c : casos) {
        layouts(c.layout, "");
        int proprio = 0, abate = 0;
        double loteAbate = 0;
        ContextoImpressao ctx = contexto(rd);
        // The first callback takes nothing, the second receives the lot. With these given,
        // LAYOUT_N calls back instead of opening the preview itself.
        ImprimeRomaneioLote(ctx, {[&] { ++proprio; },
                                  [&](double lote) {
                                      ++abate;
                                      loteAbate = lote;
                                  }});
        EXPECT_EQ(proprio, c.proprio) << c.layout;
        EXPECT_EQ(abate, c.abate) << c.layout;
        if (c.abate) {
            EXPECT_EQ(loteAbate, kLote);
        }
    }
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 0);
}

// The demo's first lot, as a new user prints it in every text layout: nothing
// outside the page or printed over.
TEST_F(RomaneioPesagem, TheDemoLotPrintsCleanly) {
    const std::pair<const char*, const char*> layoutsDemo[] = {
        {"", "LAYOUT_A"}, {"", "LAYOUT_B"}, {"", "LAYOUT_C"}, {"", "LAYOUT_D"}, {"LAYOUT_K", "LAYOUT_C"},
        {"LAYOUT_L", ""}, {"LAYOUT_G", ""}, {"LAYOUT_I", ""}, {"LAYOUT_J", ""},
    };
    for (const auto& [romaneio, pesagem] : layoutsDemo) {
        layouts(romaneio, pesagem);
        ui.answerPrinter(std::nullopt);
        ContextoImpressao ctx = contexto(rd);
        // Replaces the fixture's lot 9001, which contexto has set, with lot 1 of the demo data.
        ctx.IdLoteAbate = 1;
        ImprimeRomaneioLote(ctx);
        EXPECT_TRUE(rd.ForaDaPagina().empty()) << romaneio << pesagem;
        EXPECT_TRUE(rd.Sobreposicoes().empty()) << romaneio << pesagem;
        EXPECT_FALSE(rd.Paginas().empty()) << romaneio << pesagem;
        // Setting KORVA_ROMANEIO_DEMO writes the pages to standard output for reading.
        if (qEnvironmentVariableIsSet("KORVA_ROMANEIO_DEMO")) std::printf("%s\n", qPrintable(paginas(rd)));
    }
}

// 187.40 + 190.10 kg = 25.17 @ (rounded per carcass); the class table
// carries one line per negotiated price, a class priced twice gives two.
TEST_F(RomaneioPesagem, LayoutLShowsArrobasAndTheClassPrices) {
    carcaca(1, 187.40, 190.10);
    carcaca(2, 150, 151, 1, 92, 92);
    // Species 9 is weighed once, so the whole weight is in the first half: 240 / 15 = 16 arrobas.
    carcaca(3, 240, 0, 9);
    run("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
        "VALOR_UNITARIO) VALUES (9001, 9001, 91, 310)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
        "VALOR_UNITARIO) VALUES (9002, 9001, 91, 305.5)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
        "VALOR_UNITARIO) VALUES (9003, 9001, 92, 298)");
    const QString impressa = imprime("LAYOUT_L", "LAYOUT_B");  // the sub-layout is not read
    EXPECT_EQ(impressa.toStdString(), golden("pesagem_l.txt").toStdString());
}

// 3775.0 kg of a species are 251.66 @: truncated, never rounded up.
TEST_F(RomaneioPesagem, LayoutLTruncatesTheArrobaTotal) {
    // Each carcass has 377.5 kg, which is 25.1666 arrobas and prints as 25,17. Ten of them make
    // 251.6666: rounding would give 251,67 and adding the rounded values 251,70, so 251,66 can
    // only come from cutting the total of the kilos.
    for (int i = 1; i <= 10; ++i) carcaca(i, 187.40, 190.10);
    const QStringList g = imprime("LAYOUT_L", "").split('\n');
    EXPECT_TRUE(g.contains("                            TOTAL@:   251,66  @   MEDIA POR CAB.: 25,17@"))
        << g.join('\n').toStdString();
}

// Printing to a PDF file from the print dialog needs no printer.
TEST_F(RomaneioPesagem, PrintingToAPdfFileNeedsNoPrinter) {
    cincoCarcacas();
    layouts("", "LAYOUT_A");
    QTemporaryDir dir;
    korva::ui::PrintSetup s;
    // An output file in the dialog's answer sends the pages to a PDF, so the print goes through on
    // a machine that has no printer.
    s.outputFile = dir.filePath("romaneio.pdf");
    ui.answerPrinter(s);
    ContextoImpressao ctx = contexto(rd);
    ImprimeRomaneioLote(ctx);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.lastMessage().toStdString();
    QFile f(s.outputFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so this shows that a PDF was written and not the
    // plain text of the list.
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
}

// The preview's document holds each page's lines as the text file does, in a
// font whose columns fit the page's width.
TEST_F(RomaneioPesagem, ThePreviewShowsEveryPageLineInColumnsThatFit) {
    // Seventy carcasses do not fit on one page, so the preview has to keep the page breaks of the
    // list too.
    for (int i = 1; i <= 70; ++i) carcaca(i, 100 + i, 101 + i);
    imprime("", "LAYOUT_A");
    ASSERT_GE(rd.Paginas().size(), 2u);
    const korva::report::Document doc = DocumentoDasPaginas(rd, QStringLiteral("Romaneio"));
    ASSERT_EQ(doc.pageCount(), static_cast<int>(rd.Paginas().size()));
    for (int p = 0; p < doc.pageCount(); ++p) {
        QStringList esperadas;
        // Blank lines have no text operation in the document, so they are left out of the expected
        // lines as well. Grade counts pages from 1, the document's pages from 0.
        for (const QString& l : rd.Grade(p + 1))
            if (!l.trimmed().isEmpty()) esperadas << l;
        QStringList vistas;
        // The width is worked out per line for the full column count, even if the text is shorter.
        // A font of 10 points takes 10 x 0.6 x 25.4 / 72 = 2.12 mm a character, or about 169 mm
        // for 80 columns.
        for (const auto& op : doc.pages[static_cast<std::size_t>(p)].ops) {
            vistas << op.text;
            // 0.6 em per character of a monospaced font, in mm.
            EXPECT_LE(op.font.pointSize * 0.6 * 25.4 / 72 * rd.Colunas(), doc.page.printableWidth() + 0.01);
        }
        EXPECT_EQ(vistas, esperadas) << p;
    }
}
