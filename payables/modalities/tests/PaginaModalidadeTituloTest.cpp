#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>
#include <QToolButton>

#include "frame/Guarda.h"
#include "modalities/PaginaModalidadeTitulo.h"
#include "modalities/PaginaModalidades.h"
#include "titles/AdiantamentoTitulo.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/Controls.h"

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

}  // namespace
}  // namespace korva::payables
