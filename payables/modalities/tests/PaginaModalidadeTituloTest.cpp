#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>
#include <QToolButton>

#include "frame/Guarda.h"
#include "modalities/DadosModalidade.h"
#include "modalities/PaginaModalidadeTitulo.h"
#include "modalities/PaginaModalidades.h"
#include "titles/AdiantamentoTitulo.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::payables {
namespace {

using Pagina = teste::TitulosFixture;

// The editor shows its modality page with the title's rows; adding is allowed
// while the title is being edited and value is left to place.
TEST_F(Pagina, TheTitleEditorShowsTheModalityPage) {
    InicializaU_Titulo_Pagar_Detalhe_Modalidade();
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    NovoTituloAdiantamento(r, adiantamento());
    bool viu = false;
    QTimer::singleShot(0, &ed, [&] {
        viu = true;
        auto* aba = ed.Pagina("TabSheet4");
        ASSERT_TRUE(aba);
        auto* provedor = dynamic_cast<PaginaModalidadeTitulo*>(ed.Provedor("TabSheet4"));
        ASSERT_TRUE(provedor);
        ed.PageControl1->setCurrentWidget(aba);
        auto* adiciona = aba->findChild<QToolButton*>("SpeedButton1");
        ASSERT_TRUE(adiciona);
        EXPECT_TRUE(adiciona->isEnabled());
        EXPECT_TRUE(provedor->dados->Q_Titulo_Modalidade->Active());
        EXPECT_EQ(provedor->dados->Q_Titulo_Modalidade->RecordCount(), 0);
        // With KORVA_TELAS naming a folder, the page is saved there to look at.
        if (const QString pasta = qEnvironmentVariable("KORVA_TELAS"); !pasta.isEmpty())
            ed.grab().save(QDir(pasta).filePath("titulo_modalidades.png"));
        ed.done(0);
    });
    EditaTituloAdiantamento(ed);
    EXPECT_TRUE(viu);
    RegistraPaginaTitulo(QStringLiteral("TabSheet4"), {});
}

// Opening the rows stores the part of the title's value they still leave in
// the portfolio, saving the title (with its modality flag raised only while
// the title has no rows); the payee then stays as the rows have it.
TEST_F(Pagina, OpeningTheRowsStoresThePortfolioValueAndLocksThePayee) {
    InicializaU_Titulo_Pagar_Detalhe_Modalidade();
    titulo({.chave = 1, .valor = 100});
    titulo({.chave = 2, .valor = 100});
    titulo({.chave = 3, .baixa = -1, .valor = 100});
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
        "MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE) VALUES (1, 2, 30, '01', 1)");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = 5");
    struct Caso {
        int chave;
        double carteira;
        bool sinal;       // saved with the modality flag raised
        bool favorecido;  // payee edits enabled
    } casos[] = {{1, 100, true, true}, {2, 70, false, false}, {3, 5, false, true}};
    for (const auto& c : casos) {
        RegistroTituloPagar r;
        TF_Titulo_Pagar_Detalhe ed(r);
        std::vector<bool> sinais;
        auto antes = r.Q_TituloPagar.BeforePost;
        r.Q_TituloPagar.BeforePost = [&](korva::db::Dataset& d) {
            sinais.push_back(r.v_atualiza_modalidade);
            if (antes) antes(d);
        };
        r.AbreTitulos(c.chave, 0);
        bool viu = false;
        QTimer::singleShot(0, &ed, [&] {
            viu = true;
            EXPECT_EQ(ed.edtFavorecido->isEnabled(), c.favorecido) << c.chave;
            EXPECT_EQ(ed.btnFavorecido->isEnabled(), c.favorecido) << c.chave;
            EXPECT_EQ(r.v_atualiza_modalidade, false);
            ed.done(0);
        });
        r.B_AlteraClick();
        EXPECT_TRUE(viu);
        EXPECT_EQ(
            um("SELECT VALOR_CARTEIRA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", c.chave}})
                .toDouble(),
            c.carteira)
            << c.chave;
        // A settled title is not saved at all.
        EXPECT_EQ(sinais, c.chave == 3 ? std::vector<bool>{} : std::vector<bool>{c.sinal}) << c.chave;
    }
    // Opened again with nothing changed, the title is not saved again.
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    int gravacoes = 0;
    auto antes = r.Q_TituloPagar.BeforePost;
    r.Q_TituloPagar.BeforePost = [&](korva::db::Dataset& d) {
        ++gravacoes;
        if (antes) antes(d);
    };
    r.AbreTitulos(1, 0);
    QTimer::singleShot(0, &ed, [&] { ed.done(0); });
    r.B_AlteraClick();
    EXPECT_EQ(gravacoes, 0);
    RegistraPaginaTitulo(QStringLiteral("TabSheet4"), {});
}

}  // namespace
}  // namespace korva::payables
