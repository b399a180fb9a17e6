#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/tests/Modal.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/U_DisponibilidadeCaixaDetalhe.h"
#include "purchase/terms/AbaFormaPagamento.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// A pending order of the demo (slaughter in two days) without terms; the
// demo's forms are 1 cash, 2 thirty days and 3 fifteen days.
class AbaCondicoesTeste : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        RegistraAbaFormaPagamento();
        id = ordem("PE", 2);
        ASSERT_GT(id, 0);
        db->execute("DELETE FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
    }
    void TearDown() override {
        JanelaDetalheTeste::TearDown();
        RegistraProvedorAba(QStringLiteral("tabFormaPagamento"), {});
    }
    void alcada(int valor) {
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = :V WHERE CODIGO_EMPRESA = 1",
                    {{"V", valor}});
    }

    // The tab's controls on an open window.
    struct Aba {
        QTableView* grade;
        QToolButton *adiciona, *exclui, *caixa;
        int coluna(const char* titulo) const {
            for (int c = 0; c < grade->model()->columnCount(); ++c)
                if (grade->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo)) return c;
            return -1;
        }
        QModelIndex celula(int linha, const char* titulo) const { return grade->model()->index(linha, coluna(titulo)); }
        QString texto(int linha, const char* titulo) const { return celula(linha, titulo).data().toString(); }
        // What the cell editor hands the grid when the user types and leaves it.
        void digita(int linha, const char* titulo, const QVariant& v) const {
            grade->setCurrentIndex(celula(linha, titulo));
            grade->model()->setData(celula(linha, titulo), v);
        }
        // Leaving the grid posts the term being typed (a refusal ends there, as a guarded exit does).
        void sai() const { korva::frame::Protege(korva::frame::OnExitDe(grade)); }
    };
    Aba aba(TF_OrdemCompraDetalhe* d) {
        d->PageControl2->setCurrentWidget(d->Aba("TabSheet2"));
        d->pageControlItens->setCurrentWidget(d->Aba("tabFormaPagamento"));
        QWidget* p = d->Aba("tabFormaPagamento");
        Aba a{p->findChild<QTableView*>("grd_FormaPagamento"), p->findChild<QToolButton*>("SpeedButton15"),
              p->findChild<QToolButton*>("SpeedButton16"), p->findChild<QToolButton*>("btnDisponibilidadeCaixa")};
        EXPECT_TRUE(a.grade && a.adiciona && a.exclui && a.caixa);
        return a;
    }
    // A term typed in full: form, species and share.
    static void termo(const Aba& a, int forma, const char* especie, double percentual) {
        a.adiciona->click();
        const int linha = a.grade->currentIndex().row();
        a.digita(linha, "Código", forma);
        a.digita(linha, "Espécie", especie);
        a.digita(linha, "Percentual", percentual);
        a.sai();
    }
    Value guardado(const char* coluna, int forma) {
        return one(std::string("SELECT ") + coluna +
                       " FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                       "CODIGO_FORMA_PAGAMENTO = :F",
                   {{"O", id}, {"F", forma}});
    }
    qint64 quantos() {
        return one("SELECT COUNT(*) FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", id}})
            .toInt();
    }

    // Whether the row's code cell is painted with red text.
    static bool temVermelho(const Aba& a, int linha) {
        QImage img(200, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem o;
        o.rect = img.rect();
        o.widget = a.grade;
        a.grade->itemDelegate()->paint(&p, o, a.celula(linha, "Forma de Pagamento"));
        p.end();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return true;
            }
        return false;
    }

    qint64 id = 0;
};

// Typed terms: the form's due date, the sum of shares against what is stored,
// an edited share counted once, deletion without a question.
TEST_F(AbaCondicoesTeste, TermsAreTypedCheckedAgainstTheStoredSumAndDeleted) {
    alcada(0);
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        const Aba a = aba(d);
        EXPECT_TRUE(a.caixa->isHidden());  // no cash columns or button without the limit
        EXPECT_TRUE(a.grade->isColumnHidden(a.coluna("Status Cx")));

        termo(a, 2, "dup", 60);  // the species is looked up by its code
        ASSERT_EQ(quantos(), 1);
        EXPECT_EQ(guardado("FORMA_PAGAMENTO", 2).toText(), "PR");
        EXPECT_EQ(guardado("DATA", 2).toDateTime(), dia(2).toDateTime().addDays(30));
        // The instalment is the share of the order's value as the window shows it.
        const double total = d->Sessao.MainTable->FieldByName("Valor Total").AsFloat();
        ASSERT_GT(total, 0);
        EXPECT_DOUBLE_EQ(guardado("VALOR_PARCELA", 2).toDouble(), 0.6 * total);
        ASSERT_EQ(a.grade->model()->rowCount(), 1);
        EXPECT_EQ(a.texto(0, "Forma de Pagamento"), "30 dias");
        EXPECT_EQ(a.texto(0, "Vencimento Previsto"), dia(32).toDateTime().toQDateTime().toString("dd/MM/yyyy"));

        // 60 + 50 exceeds the whole; the row stays in edit with the user's input.
        ui.calls.clear();
        termo(a, 3, "DUP", 50);
        EXPECT_EQ(ui.lastMessage(), "Soma do Percentual não deve ultrapassar 100%");
        EXPECT_EQ(quantos(), 1);
        a.digita(1, "Percentual", 40);
        a.sai();
        ASSERT_EQ(quantos(), 2);

        // Editing the 60 to 70 and moving to another column still counts the stored 60 once.
        const int sessenta = a.texto(0, "Código") == "2" ? 0 : 1;
        a.digita(sessenta, "Percentual", 70);
        a.grade->setCurrentIndex(a.celula(sessenta, "Código"));
        ui.calls.clear();
        a.sai();
        EXPECT_EQ(ui.lastMessage(), "Soma do Percentual não deve ultrapassar 100%");
        EXPECT_DOUBLE_EQ(guardado("PORCENTAGEM", 2).toDouble(), 60);
        a.digita(sessenta, "Percentual", 60);
        a.sai();
        EXPECT_EQ(ui.lastMessage(), "Soma do Percentual não deve ultrapassar 100%");  // nothing new shown
        EXPECT_DOUBLE_EQ(guardado("PORCENTAGEM", 2).toDouble(), 60);

        // A species the register lacks is refused at once.
        a.digita(sessenta, "Espécie", "XYZ");
        EXPECT_EQ(ui.lastMessage(), "Atenção, Espécie é um campo necessário");
        a.digita(sessenta, "Espécie", "DUP");
        a.sai();

        // Delete the focused term: no question, stored at once.
        a.grade->setCurrentIndex(a.celula(1 - sessenta, "Código"));
        ui.calls.clear();
        a.exclui->click();
        EXPECT_TRUE(ui.calls.empty());
        EXPECT_EQ(quantos(), 1);
        EXPECT_TRUE(guardado("PORCENTAGEM", 3).isNull());
    });
}

// A due date before the slaughter is refused when its column is left and on save.
TEST_F(AbaCondicoesTeste, ADueDateBeforeTheSlaughterIsRefused) {
    alcada(0);
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        const Aba a = aba(d);
        a.adiciona->click();
        a.digita(0, "Código", 2);
        a.digita(0, "Espécie", "DUP");
        a.digita(0, "Percentual", 100);
        ASSERT_TRUE(a.celula(0, "Vencimento Previsto").flags() & Qt::ItemIsEditable);
        a.digita(0, "Vencimento Previsto", dia(1).toDateTime().toQDateTime());
        a.grade->setCurrentIndex(a.celula(0, "Percentual"));
        EXPECT_EQ(ui.lastMessage(), "A Data do Pagamento não pode ser menor do que a Data do Abate !");
        EXPECT_EQ(a.grade->currentIndex().column(), a.coluna("Vencimento Previsto"));  // the focus stays
        a.sai();
        EXPECT_EQ(quantos(), 0);
        a.digita(0, "Vencimento Previsto", dia(20).toDateTime().toQDateTime());
        a.sai();
        ASSERT_EQ(quantos(), 1);
        EXPECT_EQ(guardado("DATA", 2).toDateTime(), dia(20).toDateTime());
    });
}

// The "..." of the code and species cells (or F3 in them) opens the search and
// fills the term; the search taking the focus does not post the half-typed
// term (which would be refused for its missing species).
TEST_F(AbaCondicoesTeste, CellSearchesFillTheTermWithoutPostingIt) {
    alcada(0);
    korva::frame::CarregaModulo();  // the search dialogs
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        const Aba a = aba(d);
        a.adiciona->click();
        ui.calls.clear();
        auto escolhe = [](const char* coluna, const Value& valor) {
            korva::frame::teste::QuandoModal([=](QWidget* w) {
                auto* p = qobject_cast<korva::frame::TF_PesquisaGlobal5*>(w);
                ASSERT_TRUE(p);
                ASSERT_TRUE(p->Query->Locate(coluna, {valor}));
                p->DBGrid1->setCurrentRow(p->Query->RecNo() - 1);
                p->B_OKClick();
            });
        };
        // The cell editor the grid makes for a column.
        auto editor = [&](const char* coluna) {
            a.grade->setCurrentIndex(a.celula(0, coluna));
            QStyleOptionViewItem o;
            QPointer<QWidget> e = a.grade->itemDelegate()->createEditor(a.grade->viewport(), o, a.celula(0, coluna));
            if (e) e->show();
            return e;
        };
        // The code cell through its button.
        auto codigo = editor("Código");
        ASSERT_TRUE(codigo);
        auto* botao = codigo->findChild<QToolButton*>("botaoPesquisa");
        ASSERT_TRUE(botao);
        escolhe("Código", Value(2));
        botao->click();
        EXPECT_EQ(a.texto(0, "Forma de Pagamento"), "30 dias");
        // The species cell through F3 in its text.
        auto especie = editor("Espécie");
        ASSERT_TRUE(especie);
        auto* texto = especie->findChild<QLineEdit*>();
        ASSERT_TRUE(texto);
        escolhe("Código", Value("DUP"));
        QTest::keyClick(texto, Qt::Key_F3);
        EXPECT_EQ(a.texto(0, "Espécie"), "DUP");
        EXPECT_TRUE(ui.calls.empty()) << ui.lastMessage().toStdString();
        EXPECT_EQ(quantos(), 0);  // still being typed
        a.digita(0, "Percentual", 100);
        a.sai();
        EXPECT_EQ(quantos(), 1);
    });
    korva::frame::DescarregaModulo();
}

// Under the daily purchase limit: the cash columns, red terms over the day's
// cash, the business-day due date that cannot be typed, the cash window, and
// the terms locked once the order left pending.
TEST_F(AbaCondicoesTeste, UnderTheCashLimitTermsShowTheDaysCashAndLockOutsidePending) {
    alcada(1);
    const db::DateTime vencimento = dia(2).toDateTime().addDays(30);
    db->execute(
        "INSERT INTO KORVA_PEC.ALCADA_COMPRA_DIARIA (CODIGO_EMPRESA, DATA, CAIXA_DISPONIVEL) VALUES (1, :D, 5000)",
        {{"D", vencimento}});
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        const Aba a = aba(d);
        EXPECT_FALSE(a.caixa->isHidden());
        EXPECT_FALSE(a.grade->isColumnHidden(a.coluna("Status Cx")));
        a.adiciona->click();
        a.digita(0, "Código", 2);
        EXPECT_FALSE(a.celula(0, "Vencimento Previsto").flags() & Qt::ItemIsEditable);
        a.digita(0, "Espécie", "DUP");
        a.digita(0, "Percentual", 60);
        a.sai();
        ASSERT_EQ(quantos(), 1);
        EXPECT_DOUBLE_EQ(guardado("CAIXA_DISPONIVEL", 2).toDouble(), 5000);
        EXPECT_EQ(a.texto(0, "Status Cx"), "Excedido");  // over the day's 5000, stored all the same
        EXPECT_TRUE(temVermelho(a, 0));

        bool visto = false;
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* c = qobject_cast<TF_DisponibilidadeCaixaDetalhe*>(w);
            ASSERT_TRUE(c);
            visto = true;
            EXPECT_EQ(c->cxDatalInicioVigencia->date(), vencimento.toQDateTime().date());
            EXPECT_EQ(c->grd_AlcadaCompraDiaria->rowCount(), 8);
            c->close();
        });
        a.caixa->click();
        EXPECT_TRUE(visto);
    });
    // Out of pending, the terms may not change.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'FE' WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
    registro.reset();
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        const Aba a = aba(d);
        EXPECT_FALSE(a.adiciona->isEnabled());
        EXPECT_FALSE(a.exclui->isEnabled());
        EXPECT_FALSE(a.celula(0, "Percentual").flags() & Qt::ItemIsEditable);
    });
}

}  // namespace
}  // namespace korva::purchase::teste
