/*
 * Exports a small table and a report to files and reads the files back with outside programs, so
 * the checks look at what was written and not at what the code says it wrote. Questions and
 * messages go through a scripted interface: a test sets the answers first, calls the export and
 * then reads the recorded calls. The rest covers the report window's guard against clicks that
 * arrive while a handler still runs, and the choice of listing for each kind of grid.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <cmath>

#include "db/Dataset.h"
#include "dialogs/InstalaSaidas.h"
#include "dialogs/U_Listagem.h"
#include "dialogs/U_Listagem5.h"
#include "dialogs/U_RelatorioExportar.h"
#include "forms/C_Print_Form5.h"
#include "frame/Excecoes.h"
#include "frame/tests/BancoTeste.h"
#include "grid/Grid.h"
#include "report/RowSource.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using korva::db::Dataset;
using korva::ui::Button;

namespace {

// Prints one member of the archive to standard output without unpacking anything to disk. If the
// archive, the member or the unzip program is missing, the result is empty.
QByteArray unzip(const QString& arquivo, const QString& membro) {
    QProcess p;
    p.start("unzip", {"-p", arquivo, membro});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// What a worksheet holds: each cell's type ("s" text, "n" number, "b"
// logical) and value (texts resolved), each customised column's width.
struct Planilha {
    // Keyed by the cell's reference, such as "B3". A cell without a value has no entry.
    QMap<QString, QPair<QString, QString>> celulas;
    QMap<int, double> larguras;  // 1-based column
    QStringList abas;
};

// Text cells store only an index into the shared strings, so these are read first. Each t element
// counts as one text, which keeps the indexes right as long as no string is split into formatted
// runs. Only the first sheet's cells are read, while the names are those of each sheet.
Planilha le(const QString& arquivo) {
    Planilha p;
    QStringList textos;
    QXmlStreamReader ss(unzip(arquivo, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") textos << ss.readElementText();
    QXmlStreamReader wb(unzip(arquivo, "xl/workbook.xml"));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
            p.abas << wb.attributes().value("name").toString();
    QXmlStreamReader x(unzip(arquivo, "xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"col") {
            // One col element can cover a range of columns, so its width is given to each column
            // from min to max.
            for (int c = x.attributes().value("min").toInt(); c <= x.attributes().value("max").toInt(); ++c)
                p.larguras[c] = x.attributes().value("width").toDouble();
        } else if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            // The format leaves the type out for numbers.
            tipo = x.attributes().hasAttribute("t") ? x.attributes().value("t").toString() : "n";
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // The reference and type come from the c element around this value. With type "s" and
            // value "3", the cell holds the fourth shared string.
            p.celulas[ref] = {tipo, tipo == "s" ? textos.value(v.toInt()) : v};
        }
    }
    return p;
}

class Exportacao : public teste::BancoTeste {
protected:
    // The values are chosen to tempt a conversion: '0012' would lose its zeros as a number, '12,5'
    // looks like a decimal and the text '01/02/2024' like a date. The first row's OBS is NULL.
    // Sorting by CABECAS descending puts '0012' in sheet row 2 and '12,5' in row 3.
    void SetUp() override {
        BancoTeste::SetUp();
        InstalaDialogosSaida();
        sql("CREATE TABLE KORVA_PEC.ANIMAL (CODIGO VARCHAR2(5), DESCRICAO_DO_ANIMAL VARCHAR2(40), VALOR NUMBER(12,2), "
            "CABECAS NUMBER(5), DATA DATE, OBS VARCHAR2(10))");
        sql("INSERT INTO KORVA_PEC.ANIMAL VALUES ('0012', 'BOI GORDO DA FAZENDA BOA VISTA', 1234.5, 12, "
            "TO_DATE('01/02/2024','DD/MM/YYYY'), NULL)");
        sql("INSERT INTO KORVA_PEC.ANIMAL VALUES ('12,5', 'VACA', 0.25, 3, TO_DATE('15/03/2024 10:30:00','DD/MM/YYYY "
            "HH24:MI:SS'), '01/02/2024')");
        q.SetDatabaseName("Data_Base");
        q.SQL().add(
            "SELECT CODIGO, DESCRICAO_DO_ANIMAL, VALOR, CABECAS, DATA, OBS FROM KORVA_PEC.ANIMAL ORDER BY CABECAS "
            "DESC");
        q.Open();
    }
    QString arquivo(const char* nome) { return dir.filePath(nome); }
    // The ASSERT leaves only this helper; the calling test goes on.
    void grava(const QString& caminho, const QByteArray& conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // A file that cannot be opened reads as empty, so a missing file fails the comparisons with
    // "antigo" and "%PDF".
    QByteArray conteudo(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    korva::ui::ScriptedUi ui;
    Dataset q;
    TF_Print_Form5 form;
};

TEST_F(Exportacao, TheWorkbookHoldsTheHeaderTypedCellsAndWidths) {
    form.exportar_excel(q, arquivo("animais.xlsx"), 0);
    EXPECT_EQ(ui.messages(), QStringList{"Relatório exportado com sucesso"});
    const Planilha p = le(arquivo("animais.xlsx"));
    // Excel's serial of 01/02/2024 is 45323; 10:30 is 0.4375 of a day.
    const QMap<QString, QPair<QString, QString>> esperado{
        {"A1", {"s", "CODIGO"}},     {"B1", {"s", "DESCRICAO_DO_ANIMAL"}},
        {"C1", {"s", "VALOR"}},      {"D1", {"s", "CABECAS"}},
        {"E1", {"s", "DATA"}},       {"F1", {"s", "OBS"}},
        {"A2", {"s", "0012"}},       {"B2", {"s", "BOI GORDO DA FAZENDA BOA VISTA"}},
        {"C2", {"n", "1234.5"}},     {"D2", {"n", "12"}},
        {"E2", {"n", "45323"}},      {"A3", {"s", "12,5"}},
        {"B3", {"s", "VACA"}},       {"C3", {"n", "0.25"}},
        {"D3", {"n", "3"}},          {"E3", {"n", "45366.4375"}},
        {"F3", {"s", "01/02/2024"}},
    };
    // The maps are compared whole, so a surplus cell fails too: F2, the NULL, must not be there.
    // E3 is 43 days after E2, as February 2024 has 29 days: 45323 + 43 = 45366, plus the part for
    // the time.
    EXPECT_EQ(p.celulas, esperado);
    EXPECT_EQ(p.abas, QStringList{"Planilha1"});
    // Widths in characters: a column grows to header + 3 or value + 5 only when
    // the text is longer than the column (8.43 at first).
    struct Largura {
        int coluna;
        int caracteres;  // 0: left at the default
    } larguras[] = {
        {1, 0},                    // "CODIGO", "0012", "12,5": all fit
        {2, 19 + 3},               // the header widens it to 22; the 30-letter value then to 35
        {3, 0},                    // "1234,5"
        {4, 0},      {5, 19 + 5},  // "15/03/2024 10:30:00" after "01/02/2024" widened it to 15
        {6, 10 + 5},
    };
    // The header alone would give 22. The value in B2 has 30 letters, more than 22, so the width
    // becomes 35, and VACA in the next row does not shrink it.
    larguras[1].caracteres = 30 + 5;
    for (const Largura& l : larguras) {
        if (l.caracteres == 0)
            EXPECT_FALSE(p.larguras.contains(l.coluna)) << l.coluna;
        else
            EXPECT_EQ(std::floor(p.larguras.value(l.coluna)), l.caracteres) << l.coluna;
    }
}

TEST_F(Exportacao, OnlyTheFirstColumnsAndNoHeaderWithoutRows) {
    // The last argument limits the columns, and 0 takes them all. Two columns by a header and two
    // rows make the six cells.
    form.exportar_excel(q, arquivo("duas.xlsx"), 2);
    const Planilha p = le(arquivo("duas.xlsx"));
    EXPECT_EQ(p.celulas.size(), 6);
    EXPECT_TRUE(p.celulas.contains("B3"));
    EXPECT_FALSE(p.celulas.contains("C1"));

    sql("DELETE FROM KORVA_PEC.ANIMAL");
    // The dataset has to be opened again to notice that the rows are gone.
    q.Close();
    q.Open();
    form.exportar_excel(q, arquivo("vazia.xlsx"), 0);
    EXPECT_TRUE(le(arquivo("vazia.xlsx")).celulas.isEmpty());
    // The component variant writes the header row alone, on a sheet "Relatório".
    ui.answer(Button::No);
    form.exportar_excel2(q, arquivo("vazia2.xlsx"));
    const Planilha p2 = le(arquivo("vazia2.xlsx"));
    EXPECT_EQ(p2.abas, QStringList{"Relatório"});
    // Six cells again, but now they are the six titles of row 1.
    EXPECT_EQ(p2.celulas.size(), 6);
    EXPECT_EQ(p2.celulas.value("F1").second, "OBS");
}

// The three exports share one question, shown with a warning icon. Each file starts with a known
// text, so any write, even one that only empties it, would show.
TEST_F(Exportacao, NoToTheOverwriteQuestionLeavesTheFileUntouched) {
    korva::report::TableRowSource linhas{{"NOME"}, {{QStringLiteral("BOI")}}};
    korva::report::Report r;
    r.source = &linhas;
    r.detail.addField("NOME", {0, 0, 50, 6});
    const QString pergunta = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
    for (const char* nome : {"a.xlsx", "b.xlsx", "c.pdf"}) {
        const QString f = arquivo(nome);
        grava(f, "antigo");
        ui.answer(Button::No);
        if (QString(nome) == "a.xlsx") form.exportar_excel(q, f, 0);
        if (QString(nome) == "b.xlsx") form.exportar_excel2(q, f);
        if (QString(nome) == "c.pdf") form.exportar_pdf(r, f);
        EXPECT_EQ(ui.lastMessage(), pergunta) << nome;
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Warning);
        EXPECT_EQ(conteudo(f), "antigo") << nome;
    }
    // The same file again, now with consent: the old text must give way to a real PDF.
    ui.answer(Button::Yes);
    form.exportar_pdf(r, arquivo("c.pdf"));
    EXPECT_TRUE(conteudo(arquivo("c.pdf")).startsWith("%PDF"));
    EXPECT_EQ(ui.lastMessage(), "Relatório exportado com sucesso");
}

TEST_F(Exportacao, TheSecondVariantOffersToOpenAndReportsFailuresInOneMessage) {
    // The program that should show the workbook will fail to start, so answering Yes leads to a
    // second message. The workbook itself was already written and stays readable.
    ui.shellResult = false;
    ui.answer(Button::Yes);
    form.exportar_excel2(q, arquivo("r.xlsx"));
    EXPECT_EQ(le(arquivo("r.xlsx")).celulas.value("A2").second, "0012");
    ASSERT_EQ(ui.count(korva::ui::Call::Shell), 1);
    EXPECT_EQ(ui.messages(), (QStringList{"Exportação concluída! \r\nDeseja visualizar a planilha?",
                                          "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique "
                                          "se algum destes softwares estão instalado!"}));
    EXPECT_EQ(ui.calls.back().caption, ".:: Advertência ::.");

    form.exportar_excel2(q, dir.filePath("nao/existe/r.xlsx"));
    EXPECT_EQ(ui.lastMessage(),
              "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
    // The same bad path through the first variant: it throws and leaves the message to its caller,
    // where the second shows one and returns.
    EXPECT_THROW(form.exportar_excel(q, dir.filePath("nao/existe/r.xlsx"), 0), Erro);
}

TEST_F(Exportacao, TheExportDialogAppendsPdfOnlyWhenMissing) {
    struct Caso {
        const char* digitado;
        const char* gravado;
    } casos[] = {{"rel", "rel.pdf"}, {"rel.pdf", "rel.pdf"}, {"REL.PDF", "REL.PDF"}, {"rel.xlsx", "rel.xlsx.pdf"}};
    // The ending is recognised in either case and then kept as typed, while another extension
    // counts as part of the name: rel.xlsx becomes rel.xlsx.pdf.
    for (const Caso& c : casos) EXPECT_EQ(CaminhoPdf(c.digitado), c.gravado);

    korva::report::TableRowSource linhas{{"NOME"}, {{QStringLiteral("BOI GORDO")}}};
    korva::report::Report r;
    r.source = &linhas;
    r.detail.addField("NOME", {0, 0, 50, 6});
    // The dialog gets plain pointers to the report and the dataset. Both are created before it, so
    // they outlive it.
    TF_RelatorioExportar d;
    d.ppRelatorio = &r;
    d.Q_Registro = &q;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Exportar");
    EXPECT_EQ(d.B_Localiza->text(), "&Salvar");
    EXPECT_EQ(d.B_Localiza->toolTip(), "Salvar");
    for (QToolButton* b : {d.b_detalhe, d.b_imprime, d.b_grafico})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(d.B_Sair->isVisible());
    EXPECT_EQ(d.cxComboFormaExportar->currentText(), "Excel");
    // The path is still empty, so a message is shown and nothing is exported.
    d.B_Localiza->click();
    EXPECT_EQ(ui.lastMessage(), "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

    d.cxComboFormaExportar->setCurrentText("PDF");
    d.caminho->setText(arquivo("rel.pdf"));
    d.B_Localiza->click();
    EXPECT_TRUE(QFile::exists(arquivo("rel.pdf")));
    EXPECT_FALSE(QFile::exists(arquivo("rel.pdf.pdf")));
    QProcess p;
    // The dash sends the text to standard output, which shows that the rows reached the page.
    p.start("pdftotext", {arquivo("rel.pdf"), "-"});
    p.waitForFinished();
    EXPECT_TRUE(p.readAllStandardOutput().contains("BOI GORDO"));

    d.cxComboFormaExportar->setCurrentText("Excel");
    ui.answerFile(arquivo("planilha"));
    d.b_arquivo->click();
    // The chosen name had no extension; the one for the format selected in the list is added
    // before the path is shown.
    EXPECT_EQ(d.caminho->text(), arquivo("planilha.xlsx"));
    // Declines the offer to view the workbook, so no program is started.
    ui.answer(Button::No);
    d.B_Localiza->click();
    EXPECT_EQ(le(arquivo("planilha.xlsx")).abas, QStringList{"Relatório"});
    EXPECT_EQ(ui.count(korva::ui::Call::Shell), 0);
}

// A report window whose preview runs a modal loop, as the preview window does.
class JanelaRelatorio : public TF_Print_Form5 {
public:
    // Counts what really got through to the handlers. durante runs inside the preview handler and
    // lets a test act, or fail, while that handler is still busy.
    int visualizacoes = 0, impressoes = 0;
    std::function<void()> durante;
    void B_VisualizaClick() override {
        ++visualizacoes;
        if (durante) durante();
    }
    void B_ImprimeClick() override { ++impressoes; }
};

TEST(PrintForm5, ADoubleClickOnPreviewRunsItOnce) {
    korva::ui::ScriptedUi ui;
    JanelaRelatorio j;
    j.show();
    j.durante = [&] {
        // The second click of a double click and a click on print arrive while the preview is open.
        QEventLoop loop;
        // The timer can fire only once loop.exec is running, so both clicks arrive while the first
        // preview handler is still on the stack. quit then lets that handler finish.
        QTimer::singleShot(0, &j, [&] {
            j.B_Visualiza->click();
            j.B_Imprime->click();
            loop.quit();
        });
        loop.exec();
    };
    j.B_Visualiza->click();
    EXPECT_EQ(j.visualizacoes, 1);
    EXPECT_EQ(j.impressoes, 0);
    EXPECT_FALSE(j.BotaoClicado);
    EXPECT_TRUE(ui.messages().isEmpty());  // the ignored clicks say nothing

    // Once it ended, both buttons work again, also after a handler failed.
    j.durante = [] { throw korva::frame::Erro("falhou"); };
    // The exception ends as a message and does not leave click. BotaoClicado has to be reset on
    // this way out as well, or both buttons would stay dead.
    j.B_Visualiza->click();
    EXPECT_FALSE(j.BotaoClicado);
    j.durante = nullptr;
    j.B_Visualiza->click();
    j.B_Imprime->click();
    // The first preview, the one that failed and the one after it; the second click of the double
    // click is not counted.
    EXPECT_EQ(j.visualizacoes, 3);
    EXPECT_EQ(j.impressoes, 1);
    EXPECT_EQ(ui.messages(), QStringList{"falhou"});
}

}  // namespace

// The register bases ask for a listing by kind; the installed seam answers
// with the older listing only for an older register's plain grid.
TEST(SaidasInstaladas, EachKindOfGridGetsItsListing) {
    InstalaDialogosSaida();
    QStandardItemModel modelo(1, 1);
    modelo.setHorizontalHeaderLabels({"NOME"});
    // Declared after the model, so the grid is destroyed first and never points to a model that is
    // gone.
    korva::grid::Grid grade;
    grade.setModel(&modelo);
    korva::grid::Column c;
    c.field = QStringLiteral("NOME");
    grade.addColumn(c);
    const struct {
        ModeloListagem modelo;
        const char* classe;
    } casos[] = {{ModeloListagem::Grade2, typeid(TF_Listagem).name()},
                 {ModeloListagem::Grade5, typeid(TF_Listagem5).name()},
                 {ModeloListagem::Tabela5, typeid(TF_Listagem5).name()}};
    for (const auto& caso : casos) {
        // The listing is owned here, and r points to a report that is used only while the listing
        // lives, within one pass of the loop.
        std::unique_ptr<ListagemRegistro> l = Saidas().listagem(caso.modelo, grade);
        l->DefineTitulo("Listagem X");
        TF_Relatorio_Default* r = RelatorioDaListagem(*l);
        // An ASSERT, as typeid on a null pointer's target would throw. On *r it gives the class of
        // the actual object, not that of the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(typeid(*r).name(), caso.classe);
        // The title was given to the listing, so finding it in the report's label shows that the
        // two are connected.
        EXPECT_EQ(r->QRLabel1.text, "Listagem X");
    }
}
