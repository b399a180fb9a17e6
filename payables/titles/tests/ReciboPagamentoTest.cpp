// Payment receipts of the titles register: layout by setting, one receipt per
// payee with that payee's payments, refusals, the day's payments of C and the
// closing text of F.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "tests/Modal.h"
#include "titles/ReciboPagamento.h"
#include "titles/U_Titulo_Pagar.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/ExtendedEditors.h"

namespace korva::payables::teste {
namespace {

using db::Value;
using korva::frame::teste::QuandoModal;

TEST(Recibo, LayoutDatesAndReferenceTexts) {
    // Case does not matter, as "layout_f" gives F, and a text that names no layout, such as "0",
    // falls back to A.
    const std::pair<const char*, LayoutRecibo> layouts[] = {
        {"LAYOUT_B", LayoutRecibo::B}, {"layout_f", LayoutRecibo::F}, {"LAYOUT_C", LayoutRecibo::C},
        {"LAYOUT_A", LayoutRecibo::A}, {"0", LayoutRecibo::A},        {"", LayoutRecibo::A}};
    for (const auto& [texto, layout] : layouts) EXPECT_EQ(LayoutReciboDe(texto), layout) << texto;
    const QDate hoje(2025, 6, 10);
    EXPECT_EQ(DataRecibo(QDate(2025, 6, 1), hoje), QDate(2025, 6, 1));
    // The upper limit is inclusive: 3650 days after today is accepted and 3651 is not. A refused
    // date comes back as a result that tests false, so callers must check it before use.
    EXPECT_EQ(DataRecibo(hoje.addDays(3650), hoje), hoje.addDays(3650));
    EXPECT_FALSE(DataRecibo(hoje.addDays(3651), hoje));
    EXPECT_FALSE(DataRecibo(QDate(1969, 12, 31), hoje));
    EXPECT_EQ(DataPorExtenso(QDate(2025, 3, 7)), QStringLiteral("7 de março de 2025"));
    const QDate d1(2025, 6, 1), d2(2025, 6, 5);
    // The wording depends on the number of payments, the settlement date and the day asked, here
    // always d1. Settled on that day, one payment reads "total" and two read "final". With no
    // settlement date, or with one later than the day asked, it reads "parcial". Without payments
    // the text is empty.
    struct Caso {
        int qtd;
        QDate baixa;
        const char* texto;
    } casos[] = {
        {1, d1, "referente ao pagamento total do(s):"},
        {1, QDate(), "referente ao pagamento parcial do(s):"},
        {2, d1, "referente ao pagamento final do(s):"},
        {2, d2, "referente ao pagamento parcial do(s):"},
        {0, d1, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(ReferenciaPagamento(c.qtd, c.baixa, d1), QString::fromUtf8(c.texto));
}

// Seeds four titles with their payments and drives the real register window up to the receipt,
// which is caught as a laid-out document. A test calls abre, then seleciona, clicks B_Recibo and
// reads the pages through textos.
class Recibos : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        // Errors that reach the handler are collected, so a test can assert that there were none.
        // The lambda holds this fixture, so TearDown has to take it out again.
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
        sql("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (1, 'Transferência', "
            "1, 'B')");
        sql("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (5, 'Compensação', 0, "
            "'A')");
        sql("UPDATE KORVA_FIN.BANCO SET NOME = 'Banco do Brasil' WHERE CODIGO_BANCO = 1");
        sql("UPDATE KORVA.CONFIG_KORVA SET RECIBO_TITULO_PAGAR = 1");
        sql("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (1, 'Campo Grande', 'MS')");
        sql("UPDATE KORVA_FIS.EMPRESA SET CODIGO_CIDADE = 1, UF = 'MS', ENDERECO = 'Rua das Garças', NUMERO = '120', "
            "CEP = '79002-000', CGC = '04252011000110' WHERE CODIGO_EMPRESA = 1");
        sql("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '11222333000181', TIPO_PESSOA = 'J' WHERE CODIGO_FORNECEDOR = 10");
        titulo({.chave = 1, .baixa = -3, .valor = 1000});                   // supplier 10, paid
        titulo({.chave = 2, .baixa = -3, .valor = 500});                    // supplier 10, paid
        titulo({.chave = 3, .baixa = -1, .fornecedor = 13, .valor = 800});  // paid in two days
        titulo({.chave = 4, .fornecedor = 11, .valor = 200});               // nothing paid
        pagamento(1, 1, -3, 1000);
        pagamento(2, 2, -3, 500);
        // Today is 10 June 2025 in these tests, so title 3 is paid 300 on 5 June and 500 on 9
        // June. With the 40 of the last payment its sum is 840.
        pagamento(3, 3, -5, 300);
        pagamento(4, 3, -1, 500);
        pagamento(5, 3, -1, 40, 5);  // not a payment kind: counts in the sum, not in the day's list
    }
    // The window goes first, while the handler and the database are still in place. The handler is
    // removed before the fixture it points to is gone.
    void TearDown() override {
        janela.reset();
        frame::DefineTratadorExcecao({});
        TitulosFixture::TearDown();
    }
    // dias is an offset from today. The document number is 100 plus the id, so payment 4 shows up
    // on a receipt as 104.
    void pagamento(int id, int titulo, int dias, double valor, int tipo = 1) {
        sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
            "VALOR_BRUTO, ESTORNO, CODIGO_BANCO, ESPECIE, DOCUMENTO, CODIGO_TIPO_BAIXA) VALUES (:I, :T, :D, :V, 0, 1, "
            "'TED', :DOC, :TB)",
            {{"I", id}, {"T", titulo}, {"D", hoje().addDays(dias)}, {"V", valor}, {"DOC", 100 + id}, {"TB", tipo}});
    }
    void abre(const char* layout) {
        // The layout is stored before the window is built, so it is in force whenever the window
        // reads it.
        sql("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = :L", {{"L", layout}});
        janela = std::make_unique<TF_Titulo_Pagar>();
        // Takes the place of the report display and keeps the laid-out pages. A receipt that is
        // refused never gets here, so doc then keeps what it held before.
        janela->MostraRelatorio = [this](report::Report& r) { doc = report::layout(r); };
        janela->show();
        QApplication::processEvents();
        janela->CheckBox1->setChecked(true);  // every title, settled or not
        janela->CheckBox2->setChecked(true);
        janela->CheckBox3->setChecked(true);
        janela->B_Pesquisa->click();
    }
    // Selects the grid rows of the titles given; the current row is the first.
    void seleciona(std::initializer_list<int> chaves) {
        auto& t = janela->Registro.Q_TituloPagar;
        auto* s = janela->DBGrid1->selectionModel();
        s->clearSelection();
        bool primeira = true;
        for (int k : chaves) {
            // A failed ASSERT in this helper returns from the helper only; the test itself goes
            // on.
            ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {Value(k)})) << k;
            // RecNo counts from 1, the rows of the grid model from 0.
            const int linha = t.RecNo() - 1;
            s->select(janela->DBGrid1->model()->index(linha, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Setting the current index on a view also applies its selection command, which can
            // drop other selected rows. It is done with the first title, before the others are
            // added, so they stay selected.
            if (primeira) janela->DBGrid1->setCurrentIndex(janela->DBGrid1->model()->index(linha, 0));
            primeira = false;
        }
        // Each Locate above moved the dataset, so it is brought back to the first title. This
        // reads the first key without a check, so chaves must not be empty.
        ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {Value(*chaves.begin())}));
    }
    // Returns the pieces of text in the order they were drawn. The contains and count calls on
    // this list compare whole pieces, so a part of a longer line is not found unless the list is
    // joined first.
    QStringList textos(int pagina) const {
        QStringList r;
        for (const auto& op : doc.pages.at(static_cast<std::size_t>(pagina)).ops)
            if (op.kind == report::DrawOp::Text) r << op.text;
        return r;
    }
    // Does nothing unless KORVA_TELAS names a folder and a document exists. It then saves the
    // first page as a picture and the whole document as a PDF of the same name.
    void salva(const char* nome) const {
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (pasta.isEmpty() || doc.pageCount() == 0) return;
        report::renderPage(doc, 0, 110).save(QDir(pasta).filePath(nome));
        QString erro;
        EXPECT_TRUE(report::writePdf(doc, QDir(pasta).filePath(QString::fromUtf8(nome).replace(".png", ".pdf")), &erro))
            << erro.toStdString();
    }

    QStringList erros;
    report::Document doc;
    std::unique_ptr<TF_Titulo_Pagar> janela;
};

TEST_F(Recibos, EachPayeeGetsAReceiptOfItsOwnPayments) {
    abre("LAYOUT_B");
    ASSERT_TRUE(janela->B_Recibo->isVisible());
    seleciona({1, 2, 3});
    janela->B_Recibo->click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    ASSERT_EQ(doc.pageCount(), 2);
    // "Favorecido" (title 3) comes before "Fornecedor Ativo" (titles 1 and 2).
    const QStringList favorecido = textos(0), ativo = textos(1);
    EXPECT_EQ(favorecido.count("Favorecido"), 2);  // both copies name their payee
    // 300 + 500 + 40: the payment of type 5 counts here, although layout C leaves it out of the
    // day's list.
    EXPECT_TRUE(favorecido.contains("840,00"));
    EXPECT_TRUE(favorecido.contains("a importância líquida de R$ 840,00 (oitocentos e quarenta reais)"));
    EXPECT_TRUE(ativo.contains("1.500,00"));
    EXPECT_TRUE(ativo.contains("a importância líquida de R$ 1.500,00 (mil e quinhentos reais)"));
    EXPECT_TRUE(ativo.contains("T1, T2"));
    EXPECT_TRUE(ativo.contains("11.222.333/0001-81"));
    EXPECT_FALSE(ativo.contains("840,00"));
    // Each copy label appears once on the page, while the reference text appears once per copy and
    // therefore twice.
    for (const char* t : {"1ª Via", "2ª Via", "referente ao pagamento do(s):"})
        EXPECT_EQ(ativo.count(QString::fromUtf8(t)), QString::fromUtf8(t).contains("Via") ? 1 : 2) << t;
    salva("recibo_layout_b.png");
}

TEST_F(Recibos, TitlesWithoutPaymentAreRefusedOrLeftOut) {
    abre("LAYOUT_E");
    janela->DBGrid1->selectionModel()->clearSelection();
    janela->B_Recibo->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    EXPECT_EQ(doc.pageCount(), 0);

    seleciona({4});
    janela->B_Recibo->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Não existe pagamento para o título T4!"));
    EXPECT_EQ(doc.pageCount(), 0);

    // A mixed selection is not refused as a whole: the paid payee gets a receipt and the unpaid
    // one is named in the message. The refusals above left doc empty, so its single page belongs
    // to title 1.
    seleciona({4, 1});
    janela->B_Recibo->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Sem pagamento, fora do recibo: Fornecedor Inativo."));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(textos(0).contains("Vencimento(s):"));
    EXPECT_TRUE(textos(0).contains("1.000,00"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

TEST_F(Recibos, LayoutCPrintsThePaymentsOfTheDayAsked) {
    abre("LAYOUT_C");
    seleciona({3});
    QDate oferecida;
    const auto pede = [&](const QString& data) {
        // The handler is armed before the click, since it has to act on the dialog that the click
        // opens. It reads the offered date before clearing the field.
        QuandoModal([&, data](QWidget* w) {
            auto* d = qobject_cast<TF_Titulo_Pagar_DataPagamento*>(w);
            ASSERT_TRUE(d);
            oferecida = d->data_pagamento->date();
            d->data_pagamento->clear();
            d->B_OK->click();  // an empty date is refused and the dialog stays
            EXPECT_EQ(ui.lastMessage(), QStringLiteral("Informe uma data válida !"));
            EXPECT_TRUE(d->isVisible());
            d->data_pagamento->setText(data);
            d->B_OK->click();
        });
        janela->B_Recibo->click();
    };
    pede(QStringLiteral("09/06/2025"));
    EXPECT_EQ(oferecida, QDate(2025, 6, 9));  // the title's latest payment
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList t = textos(0);
    // Title 3 was settled on 9 June and has two payments by then, hence "final". The amount is
    // 500, without the 40 of type 5 paid on the same day.
    EXPECT_TRUE(t.contains("referente ao pagamento final do(s):")) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains("a importância líquida de R$ 500,00 (quinhentos reais)"));
    EXPECT_TRUE(t.contains("Transferência Nº 104 do Banco 1 - Banco do Brasil"));
    EXPECT_TRUE(t.contains("Campo Grande, 9 de junho de 2025"));  // the day asked is the day issued

    pede(QStringLiteral("05/06/2025"));
    t = textos(0);
    // 5 June lies before the settlement date, so the same title now reads "parcial" and shows only
    // the 300 of that day.
    EXPECT_TRUE(t.contains("referente ao pagamento parcial do(s):"));
    EXPECT_TRUE(t.contains("a importância líquida de R$ 300,00 (trezentos reais)"));

    // The click is made without pede, as a title with no payments is expected to be refused
    // without the date dialog.
    seleciona({4});
    janela->B_Recibo->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Não existe Pagamento nesta data!"));
    salva("recibo_layout_c.png");
}

TEST_F(Recibos, LayoutFClosesByTheSettlementAndLayoutAListsEachTitle) {
    // The payments stay and only the settlement date goes, so title 3 counts as open beside the
    // settled title 1. One click then yields both closing texts.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 3");
    abre("LAYOUT_F");
    seleciona({3, 1});
    janela->B_Recibo->click();
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList aberto = textos(0), quitado = textos(1);
    EXPECT_EQ(aberto.count("Por ser verdade, firmo o presente recibo. "), 2);
    EXPECT_EQ(quitado.count("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                            "nada mais tendo a receber. "),
              2);
    // The document is only part of a longer piece of text, so the pieces are joined before
    // searching. 103 is payment 3.
    EXPECT_TRUE(aberto.join('|').contains("Documento: (TED) 103")) << aberto.join('|').toStdString();
    EXPECT_TRUE(aberto.contains("Através das formas de Pagamento:"));
    EXPECT_TRUE(
        aberto.contains("DECLARO, para os devidos fins de direito, ter recebido da empresa Alfa, CNPJ "
                        "04.252.011/0001-10"));
    EXPECT_TRUE(aberto.contains("Campo Grande - MS, 10 de junho de 2025"));
    salva("recibo_layout_f.png");

    // The old window is destroyed before abre builds the next one; otherwise both would exist for
    // a moment, because the assignment creates the new window first.
    janela.reset();
    abre("LAYOUT_A");
    seleciona({4, 1});
    janela->B_Recibo->click();  // no payment asked for
    // Layout A puts both titles on one page even though their suppliers differ, and title 4
    // appears with its 200 although nothing was paid.
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList a = textos(0);
    EXPECT_EQ(a.count("R E C I B O"), 2);
    EXPECT_TRUE(a.contains("(duzentos reais)"));
    EXPECT_TRUE(a.contains("(mil reais)"));
    salva("recibo_layout_a.png");
}

}  // namespace
}  // namespace korva::payables::teste
