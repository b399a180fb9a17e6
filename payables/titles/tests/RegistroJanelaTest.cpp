// The titles register window: search, state boxes, colours, listing and the
// cheque request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "titles/U_Titulo_Pagar.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/Controls.h"

namespace korva::payables::teste {
namespace {

using db::Value;

// Drives the real register window over five titles placed around today. abre builds the window
// with its default state boxes, pesquisa fills in a search and clicks it, and chaves reads back
// which titles are listed.
class Janela : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
        // Due and settlement dates are offsets in days from today, so -5 is five days overdue and
        // a baixa of -2 means settled the day before yesterday.
        titulo({.chave = 1, .vencimento = 10, .valor = 100});                  // open, not due
        titulo({.chave = 2, .vencimento = -5, .valor = 200});                  // overdue
        titulo({.chave = 3, .vencimento = -20, .baixa = -2, .valor = 300});    // settled
        titulo({.chave = 4, .empresa = 2, .vencimento = 3, .valor = 120});     // company 2
        titulo({.chave = 5, .vencimento = 7, .fornecedor = 13, .valor = 50});  // another payee
    }
    void TearDown() override {
        // The window is destroyed while the database and the error handler it may use are still
        // there.
        janela.reset();
        frame::DefineTratadorExcecao({});
        TitulosFixture::TearDown();
    }
    void abre() {
        janela = std::make_unique<TF_Titulo_Pagar>();
        janela->show();
        QApplication::processEvents();
    }
    // Reads the rows by index, so the current record does not move. A closed dataset gives
    // "fechado", which keeps a failed search apart from one that found nothing. The sort is
    // textual, which is enough for the one-digit keys used here.
    QStringList chaves() {
        QStringList k;
        auto& t = janela->Registro.Q_TituloPagar;
        if (!t.Active()) return {QStringLiteral("fechado")};
        const int c = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Index();
        for (int i = 0; i < t.rowCount(); ++i) k << QString::fromStdString(t.valueAt(i, c).toText());
        k.sort();
        return k;
    }
    void pesquisa(const QString& campo, const QString& operador, const QString& texto) {
        // The field has to come first, because choosing it refills the operator list. An operator
        // set earlier could be lost in the refill.
        janela->ComboBox1->setCurrentText(campo);
        janela->ComboBox2->setCurrentText(operador);
        janela->Word_Search->setText(texto);
        janela->B_Pesquisa->click();
    }

    QStringList erros;
    std::unique_ptr<TF_Titulo_Pagar> janela;
};

TEST(RegistroJanela, OperatorsAndColours) {
    EXPECT_EQ(OperadoresPesquisaTitulo("Valor"), (QStringList{"=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(OperadoresPesquisaTitulo("Data_Baixa"), OperadoresPesquisaTitulo("Sequencial_Titulo_Pagar"));
    // A text field offers nine operators, and the three for text come first.
    EXPECT_EQ(OperadoresPesquisaTitulo("Favorecido").mid(0, 3), (QStringList{"Contendo", "Iniciado", "Finalizado"}));
    EXPECT_EQ(OperadoresPesquisaTitulo("Favorecido").size(), 9);
    const QDate hoje(2025, 6, 10);
    const Value ontem = db::DateTime::fromParts(2025, 6, 9), hojeV = db::DateTime::fromParts(2025, 6, 10);
    // The settlement decides first: a settled title gets the standard colour even when its due
    // date has passed. An open one is overdue only if due strictly before today, so a title due
    // today, or with no due date, stays open.
    EXPECT_EQ(CorLinhaTitulo(Value(), ontem, hoje), CorTitulo::Vencido);
    EXPECT_EQ(CorLinhaTitulo(Value(), hojeV, hoje), CorTitulo::Aberto);
    EXPECT_EQ(CorLinhaTitulo(Value(), Value(), hoje), CorTitulo::Aberto);
    EXPECT_EQ(CorLinhaTitulo(ontem, ontem, hoje), CorTitulo::Padrao);
}

TEST_F(Janela, StateBoxesAndTheirLinks) {
    abre();
    EXPECT_EQ(janela->Combo_Empresa->currentText(), "<Todas>");
    EXPECT_EQ(chaves(), (QStringList{"1", "4", "5"}));  // "Abertos" alone: open, not yet due
    janela->CheckBox3->setChecked(true);
    janela->B_Pesquisa->click();
    EXPECT_EQ(chaves(), (QStringList{"1", "2", "4", "5"}));
    janela->CheckBox2->click();  // "Liquidados"
    // Turning on box 4 drops box 2 while boxes 1 and 3 stay on; turning box 2 on again drops box
    // 4. The test uses click, as a user would, to set off these links.
    janela->CheckBox4->click();  // "PagFor": open and overdue, not settled
    EXPECT_TRUE(janela->CheckBox1->isChecked());
    EXPECT_TRUE(janela->CheckBox3->isChecked());
    EXPECT_FALSE(janela->CheckBox2->isChecked());
    janela->CheckBox2->click();
    EXPECT_FALSE(janela->CheckBox4->isChecked());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Janela, SearchOperatorsCaseAndBadInput) {
    // The stored name is in capitals and the search text below in small letters, so a match shows
    // that the search ignores case.
    sql("UPDATE KORVA_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'FAVORECIDO LTDA' WHERE CODIGO_FORNECEDOR = 13");
    abre();
    janela->ComboBox1->setCurrentText("Valor");
    EXPECT_EQ(janela->ComboBox2->count(), 6);
    EXPECT_EQ(janela->ComboBox2->currentText(), "=");
    pesquisa("Favorecido", "Iniciado", "fav");
    EXPECT_EQ(chaves(), (QStringList{"5"}));
    pesquisa("Valor", "<=", "100");
    // The limit is inclusive: title 1 is worth exactly 100 and title 5 is worth 50, while title 4
    // with 120 falls out.
    EXPECT_EQ(chaves(), (QStringList{"1", "5"}));
    // A text that is no number or date fails before the list opens.
    for (const auto& [campo, texto] : {std::pair{"Valor", "cem"}, std::pair{"Data_Vencimento", "31/02/2025"},
                                       std::pair{"Sequencial_Titulo_Pagar", "1x"}}) {
        // Emptied for each search, so a size of 1 below means that this search reported exactly
        // one error.
        erros.clear();
        pesquisa(campo, "=", texto);
        EXPECT_EQ(erros.size(), 1) << campo;
        EXPECT_EQ(chaves(), (QStringList{"fechado"})) << campo;
    }
}

TEST_F(Janela, CompanyChangeAfterAComparisonSearch) {
    abre();
    pesquisa("Valor", "<=", "150");
    EXPECT_EQ(chaves(), (QStringList{"1", "4", "5"}));
    QStringList empresas;
    for (int i = 0; i < janela->Combo_Empresa->count(); ++i) empresas << janela->Combo_Empresa->itemText(i);
    const int beta = janela->Combo_Empresa->findText("(02) Beta");
    ASSERT_GE(beta, 0) << empresas.join('|').toStdString();
    janela->Combo_Empresa->setCurrentIndex(beta);
    // Setting the index from code does not open or close the list, so the handler for closing it
    // is called by hand.
    janela->Combo_EmpresaCloseUp();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(chaves(), (QStringList{"4"}));
    janela->Combo_Empresa->setCurrentIndex(janela->Combo_Empresa->findText("<Todas>"));
    janela->Combo_EmpresaCloseUp();
    EXPECT_EQ(chaves(), (QStringList{"1", "4", "5"}));
}

TEST_F(Janela, ListingShowsMarksTotalsAndADayFirstDate) {
    abre();
    report::Document doc;
    // The hook refers to the local doc, but the window lives until TearDown, so nothing may print
    // after the test body ends.
    janela->MostraRelatorio = [&](report::Report& r) { doc = report::layout(r); };
    janela->B_Print->click();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList textos;
    for (const auto& op : doc.pages[0].ops)
        if (op.kind == report::DrawOp::Text) textos << op.text;
    // 270,00 is the sum of the listed titles 1, 4 and 5: 100 + 120 + 50.
    for (const char* t : {"Listagem de Títulos a Pagar", "<Todas>", "270,00", "Usuário: JOANA", "10/06/2025 14:45:00"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << textos.join('|').toStdString();
    EXPECT_EQ(textos.count("[X]"), 1);  // only "Abertos"
    const QString pasta = qEnvironmentVariable("KORVA_TELAS");
    if (!pasta.isEmpty()) {
        report::renderPage(doc, 0, 110).save(QDir(pasta).filePath("listagem_titulos.png"));
        janela->grab().save(QDir(pasta).filePath("registro_titulos.png"));
    }
}

TEST_F(Janela, ChequeRequestIsMarkedOnlyWhenPrinted) {
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET MORA_DIARIA = 2, DESCONTO = 10, TIPO_DESCONTO = 'P' WHERE "
        "SEQUENCIAL_TITULO_PAGAR = 2");
    abre();
    janela->CheckBox3->setChecked(true);
    janela->B_Pesquisa->click();
    // Takes grid row numbers, not title keys. An empty list just clears the selection.
    auto seleciona = [&](std::initializer_list<int> linhas) {
        auto* s = janela->DBGrid1->selectionModel();
        s->clearSelection();
        for (int l : linhas)
            s->select(janela->DBGrid1->model()->index(l, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    auto marcados = [&] { return um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1").toInt(); };
    QStringList impressos;
    bool imprime = false;
    // Takes the place of the printer: failure is reported by filling erro and returning false. The
    // texts are recorded even when printing fails, which is why impressos is emptied before the
    // second attempt.
    janela->ImprimeDocumento = [&](const report::Document& d, QString* erro) {
        for (const auto& op : d.pages[0].ops)
            if (op.kind == report::DrawOp::Text) impressos << op.text;
        if (!imprime) *erro = QStringLiteral("Impressora não disponível");
        return imprime;
    };
    seleciona({0, 1});
    janela->b_solicitacao->click();
    EXPECT_EQ(marcados(), 0);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("Impressora não disponível"));

    imprime = true;
    impressos.clear();
    // The rows are selected again, so the second attempt does not depend on what the first one
    // left selected.
    seleciona({0, 1});
    janela->b_solicitacao->click();
    EXPECT_EQ(marcados(), 2);
    // Title 2: five days of 2,00 and a 10% discount of 200,00.
    EXPECT_TRUE(impressos.contains("10,00") && impressos.contains("20,00")) << impressos.join('|').toStdString();
    // After going through the selected titles the dataset stands on the first record again.
    EXPECT_EQ(janela->Registro.Q_TituloPagar.RecNo(), 1);

    // The marks of the successful run are removed first; otherwise the count below could not show
    // that an empty selection marks nothing.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 0");
    seleciona({});
    janela->b_solicitacao->click();
    EXPECT_EQ(marcados(), 0);
}

}  // namespace
}  // namespace korva::payables::teste
