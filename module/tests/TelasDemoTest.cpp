// The windows a user meets from the register on the demo database, beyond
// one order's road: every tab of the detail window on an order of each
// status, the settlement list and detail, the weighing list, the payables
// title with its modality, and the outside-service windows. Each is shown
// as a user would see it; none may show an error, garbled text or a label
// cut short. With KORVA_SCREENSHOTS set each one is saved as telas_*.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

#include "frame/Modulo.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/Unidades.h"
#include "module/tests/JanelasModulo.h"
#include "module/tests/Telas.h"
#include "payables/titles/U_Titulo_Pagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "printing/ContextoImpressao.h"
#include "printing/DespachoRomaneio.h"
#include "printing/VisualizacaoTexto.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "purchase/statement/CalculoAcerto.h"
#include "purchase/statement/ConsultasAcerto.h"
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "services/UMapeamentoDadosParaJSON.h"
#include "services/U_CEP.h"
#include "services/U_MapeamentoDadosPlugBoleto.h"
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "services/U_SEFAZ.h"
#include "textprinter/TextPrinter.h"
#include "widgets/Controls.h"

namespace korva::purchase::teste {
namespace {

using korva::modulo::teste::AbasAcima;
using korva::modulo::teste::NaJanela;
using korva::modulo::teste::Retrato;

// What a user would call broken in a shown window: garbled accents and
// single-line labels or buttons narrower than their text.
QStringList defeitos(QWidget* janela) {
    QStringList achados;
    const auto confere = [&](QWidget* w, const QString& texto, bool quebra) {
        // Visibility is judged relative to the inspected window, so a label on a tab page that is
        // not current is skipped until percorre brings that page forward. Rich text is left out
        // because measuring it would count its tags as drawn characters.
        if (!w->isVisibleTo(janela) || texto.isEmpty() || Qt::mightBeRichText(texto)) return;
        const QString nome = w->objectName().isEmpty() ? texto : w->objectName();
        // U+FFFD is what a decoder puts in place of bytes it cannot read. The two letters betray
        // UTF-8 read as Latin-1: "é" is the bytes C3 A9, which then show as "Ã©".
        if (texto.contains(QChar(0xFFFD)) || texto.contains(QStringLiteral("Ã")) || texto.contains(QStringLiteral("Â")))
            achados << QStringLiteral("garbled: %1 \"%2\"").arg(nome, texto);
        // The measured width is that of one line, so wrapped or multi-line text is exempt. One
        // pixel of rounding is tolerated: in a width of 50, a text of 51 passes and one of 52 is
        // reported as "50 < 52".
        if (!quebra && !texto.contains('\n') &&
            w->fontMetrics().horizontalAdvance(texto) > w->contentsRect().width() + 1)
            achados << QStringLiteral("cut: %1 \"%2\" (%3 < %4)")
                           .arg(nome, texto)
                           .arg(w->contentsRect().width())
                           .arg(w->fontMetrics().horizontalAdvance(texto));
    };
    for (auto* l : janela->findChildren<QLabel*>()) confere(l, l->text(), l->wordWrap());
    // Buttons with an icon and tool buttons are not held to their text width. The "&" marks a
    // shortcut key and is not drawn, so it must not be measured.
    for (auto* b : janela->findChildren<QAbstractButton*>())
        if (b->icon().isNull() && !qobject_cast<QToolButton*>(b)) confere(b, b->text().remove('&'), false);
    return achados;
}

// Defects are gathered in `problemas` instead of failing on the spot, so a walk goes on past the
// first one and the failure message lists them all. A test that calls olha or percorre must
// therefore check the list at its end.
class Telas : public korva::modulo::teste::JanelasModulo {
protected:
    // Saves the window and keeps what is wrong in it.
    void olha(QWidget* janela, const QString& nome) {
        // Pending layout and show events have to run first, or the widths measured below could be
        // those from before the window was laid out.
        QCoreApplication::processEvents();
        Retrato(janela, QStringLiteral("telas_") + nome);
        for (const QString& d : defeitos(janela)) problemas << nome + ": " + d;
        // The recorded calls cover everything since the last clearing, so an error raised while
        // the window was opening or its tab was changing is charged to this picture. Messages with
        // other icons are ignored.
        for (const auto& c : ui.calls)
            if (c.kind == korva::ui::Call::Message && c.icon == korva::ui::Icon::Error)
                problemas << nome + ": error \"" + c.text + "\"";
        // Without this the next window would be blamed for the same error again.
        ui.calls.clear();
    }
    // Every page of the tabs, nested ones included, shown in turn.
    void percorre(QWidget* janela, QTabWidget* abas, const QString& nome) {
        for (int i = 0; i < abas->count(); ++i) {
            // A user cannot reach a hidden or disabled tab, so it is not opened here either.
            if (!abas->isTabVisible(i) || !abas->isTabEnabled(i)) continue;
            abas->setCurrentIndex(i);
            QCoreApplication::processEvents();
            // The page's object name extends the path, which keeps file names apart: page
            // TabSheet4 under "detalhe_PE" gives "detalhe_PE_TabSheet4".
            const QString aqui = nome + "_" + abas->widget(i)->objectName();
            QList<QTabWidget*> dentro;
            // findChildren descends through all levels, so only tab widgets whose nearest
            // enclosing one is `abas` are kept. A deeper one is reached by the recursion; taking
            // it here too would walk it twice.
            for (auto* t : abas->widget(i)->findChildren<QTabWidget*>())
                if (AbasAcima(t) == abas && t->isVisibleTo(janela)) dentro << t;
            // Only a page without inner tabs is inspected directly. One with inner tabs is seen
            // through them, because the whole window is examined each time.
            if (dentro.isEmpty()) olha(janela, aqui);
            for (auto* t : dentro) percorre(janela, t, aqui);
        }
    }
    // Starts from the outermost visible tab widgets; the overload above finds the nested ones
    // itself.
    void percorre(QWidget* janela, const QString& nome) {
        for (auto* t : janela->findChildren<QTabWidget*>())
            if (!AbasAcima(t) && t->isVisibleTo(janela)) percorre(janela, t, nome);
    }
    // Opens the order from the register with "Altera".

    QStringList problemas;
};

TEST_F(Telas, EveryTabOfTheDetailWindowOnAnOrderOfEachStatus) {
    // The register is made here rather than left to abre so that it can be inspected before an
    // order is opened. abre then finds it set and uses the same one.
    registro = std::make_unique<TF_OrdemCompra>();
    registro->show();
    olha(registro.get(), "registro");
    for (const char* situacao : kSituacoes) {
        const db::Value id = ordemDaSituacao(situacao);
        // MIN over no rows gives null, so this stops the test when the demo data has no order of
        // that status near today.
        ASSERT_FALSE(id.isNull()) << situacao;
        abre(id, [&](TF_OrdemCompraDetalhe* d) { percorre(d, QStringLiteral("detalhe_%1").arg(situacao)); });
    }
    // The second company's line: orders priced from its origination table, lots settled by age.
    auto* linhas = registro->DBLookupComboBox1;
    // findData gives -1 for a missing entry, which would clear the selection instead of changing
    // the line.
    ASSERT_GE(linhas->findData(3), 0);
    linhas->setCurrentIndex(linhas->findData(3));
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so it is
    // emitted by hand for whatever listens to it.
    emit linhas->activated(linhas->currentIndex());  // as a user picking it
    olha(registro.get(), "registro_linha3");
    for (const char* situacao : {"PE", "RE"}) {
        // No date range is applied here, unlike in ordemDaSituacao. abre still has to locate the
        // order among the rows the register has loaded for this line.
        const db::Value id =
            one("SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S AND "
                "ID_LINHA_PRODUCAO = 3",
                {{"S", situacao}});
        abre(id, [&](TF_OrdemCompraDetalhe* d) { percorre(d, QStringLiteral("detalhe_empresa2_%1").arg(situacao)); });
    }
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();
}

TEST_F(Telas, SettlementListAndDetailOfASettledOrder) {
    // The EXISTS clause guarantees the order a settlement in state 'C', so the list opened below
    // has one to open in detail.
    const db::Value id =
        one("SELECT MIN(O.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO = 'AC' AND "
            "O.ID_LINHA_PRODUCAO = 1 AND EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = "
            "O.ID_ORDEM_COMPRA_GADO AND A.SITUACAO_ACERTO = 'C')");
    ASSERT_FALSE(id.isNull());
    bool detalhe = false;
    ASSERT_TRUE(NaJanela<TF_Acerto>([&] { AbreAcertosOrdem(nullptr, id.toDouble()); },
                                    [&](TF_Acerto* lista) {
                                        olha(lista, "acertos");
                                        // The two modal windows nest: this call starts its own
                                        // timer and returns only after the detail has closed,
                                        // while the list stays open beneath it. The callback
                                        // returns nothing, so the outcome leaves through
                                        // `detalhe`.
                                        detalhe = NaJanela<TF_AcertoDetalhe>([&] { lista->B_AlteraClick(); },
                                                                             [&](TF_AcertoDetalhe* d) {
                                                                                 olha(d, "acerto_detalhe");
                                                                                 percorre(d, "acerto_detalhe");
                                                                             });
                                    }));
    EXPECT_TRUE(detalhe);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();
}

// The weighing list of a weighed lot in every layout the configuration
// chooses: the text lists are laid out (each reaches its preview once, left
// unshown here) and kept as telas_romaneio_<layout>.txt; the others open the
// window's own report.
TEST_F(Telas, TheWeighingListOfALotInEveryLayout) {
    const db::Value lote =
        one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
            "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE O.SITUACAO = 'AC' AND EXISTS (SELECT 1 FROM "
            "KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)");
    ASSERT_FALSE(lote.isNull());
    // Only this variable is read for the text lists; KORVA_TELAS, which Retrato falls back to,
    // does not apply to them.
    const QString pasta = qEnvironmentVariable("KORVA_SCREENSHOTS");
    int vistas = 0;
    // The viewer holds a reference to the local `vistas`, so it must be removed before the test
    // returns. From here on use EXPECT, not ASSERT, since an early return would skip that removal.
    korva::printing::DefineVisualizador([&](korva::textprinter::TextPrinter&) { ++vistas; });
    for (const char* layout :
         {"", "LAYOUT_G", "LAYOUT_H", "LAYOUT_I", "LAYOUT_J", "LAYOUT_K", "LAYOUT_L", "LAYOUT_M", "LAYOUT_N"}) {
        vistas = 0;
        SCOPED_TRACE(layout);
        // The layout is read from the configuration, so it is stored before printing. An empty
        // name is bound as a null value, and its file gets the letter A.
        db->execute("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ROMANEIO_ORDEM_COMPRA = :L",
                    {{"L", *layout ? db::Value(layout) : db::Value()}});
        korva::textprinter::TextPrinter rd;
        korva::printing::ContextoImpressao contexto;
        contexto.RDprint1 = &rd;
        contexto.IdLoteAbate = lote.toDouble();
        contexto.CodigoEmpresa = 1;
        QString proprio;
        korva::printing::RelatoriosJanela janela;
        // These callbacks only note that they were called. `proprio` thus tells the two routes
        // apart: still empty means a text list, filled means the window's own report.
        janela.relatorioProprio = [&] { proprio = QStringLiteral("relatorio"); };
        janela.romaneioAbate = [&](double) { proprio = QStringLiteral("romaneio_abate"); };
        korva::printing::ImprimeRomaneioLote(contexto, janela);
        const QString texto = rd.Texto();
        // Exactly one route may run: a text list reaches the preview once, and a window report
        // never does.
        EXPECT_EQ(vistas, proprio.isEmpty() ? 1 : 0);
        if (proprio.isEmpty()) {
            EXPECT_TRUE(texto.contains(lote.toQString())) << texto.left(400).toStdString();
            EXPECT_FALSE(texto.contains(QChar(0xFFFD)) || texto.contains(QStringLiteral("Ã")));
        }
        // Stricter than olha: a message of any kind fails here, not just an error.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
        ui.calls.clear();
        if (!pasta.isEmpty() && !texto.isEmpty()) {
            QFile f(QDir(pasta).filePath(QStringLiteral("telas_romaneio_%1.txt").arg(*layout ? layout : "A")));
            if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
        }
    }
    korva::printing::DefineVisualizador({});
}

TEST_F(Telas, TitlePayableWithItsModalityAndTheOutsideServiceWindows) {
    {
        payables::TF_Titulo_Pagar lista;
        lista.show();
        olha(&lista, "titulos");
        ASSERT_TRUE(lista.B_Altera);
        const bool editor = NaJanela<payables::TF_Titulo_Pagar_Detalhe>(
            [&] { lista.B_Altera->click(); },
            [&](payables::TF_Titulo_Pagar_Detalhe* d) {
                percorre(d, "titulo");
                // If the editor has no such page, the modality step is passed over without
                // failing.
                if (QWidget* modalidades = d->Pagina(QStringLiteral("TabSheet4"))) {
                    d->PageControl1->setCurrentWidget(modalidades);
                    EXPECT_TRUE(NaJanela<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                        [&] { modalidades->findChild<QToolButton*>("SpeedButton1")->click(); },
                        [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade* m) {
                            olha(m, "modalidade");
                            // Closing it here means NaJanela finds the window no longer visible
                            // and does not call done with Accepted.
                            m->close();
                        }));
                }
            });
        EXPECT_TRUE(editor);
    }
    // Functions rather than ready windows, so each one is built only on its turn and destroyed
    // before the next is made.
    const std::pair<std::function<QWidget*()>, const char*> servicos[] = {
        {[] { return new services::TF_CEP; }, "cep"},
        {[] { return new services::TF_SEFAZ; }, "sefaz"},
        {[] { return new services::TF_OrdemCompraDetalhePrioridadeMonitoramento; }, "monitoramento"}};
    for (const auto& [cria, nome] : servicos) {
        std::unique_ptr<QWidget> janela(cria());
        janela->show();
        olha(janela.get(), QString::fromLatin1(nome));
    }
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();
}

// Order 5 has no settlement: its statement (company layout C) takes the rate
// the detail window's funrural label shows, as the user sees it there.
TEST_F(Telas, TheStatementOfAnUnsettledOrderDeductsTheFunruralTheWindowShows) {
    ASSERT_TRUE(one("SELECT COUNT(*) FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = 5").toInt() == 0);
    QString rotulo;
    // An ASSERT inside a callback leaves only that callback. If any step in there stops early this
    // stays empty, and the check after abre catches it.
    std::optional<acerto::DadosAcerto> dados;
    abre(db::Value(5LL), [&](TF_OrdemCompraDetalhe* d) {
        QCoreApplication::processEvents();
        auto* lbl = d->findChild<QLabel*>(QStringLiteral("lblFunrural"));
        ASSERT_TRUE(lbl);
        rotulo = lbl->text();
        QWidget* aba = d->Aba("TabSheet4");
        d->PageControl2->setCurrentWidget(aba);
        auto* grade = aba->findChild<korva::widgets::CxGrid*>("cxGrid2");
        ASSERT_TRUE(grade && grade->model()->rowCount() >= 1);
        // The button acts on a chosen grid row, so the first one is made current before the click.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        ASSERT_TRUE(NaJanela<acerto::TF_OrdemCompraDetalheRelAdiantamento>(
            [&] { aba->findChild<QToolButton*>("SpeedButton5")->click(); },
            [&](acerto::TF_OrdemCompraDetalheRelAdiantamento* j) {
                // The request is read while the window is still open, and the result is kept
                // outside for the checks that follow.
                dados = acerto::PreparaRelatorioAcerto(*db, j->Pedido());
            }));
    });
    EXPECT_EQ(rotulo, "1,50");
    ASSERT_TRUE(dados);
    ASSERT_EQ(dados->layout, acerto::LayoutAcerto::B);
    ASSERT_EQ(dados->b.grupos.size(), 1u);
    const auto& g = dados->b.grupos.begin()->second;
    // Rules out an empty match, since the equality below would also hold with both sides at zero.
    EXPECT_GT(g.funrural.raw(), 0);
    // The 1.5 is the label's "1,50" as a number, which ties the statement's deduction to what the
    // window displayed.
    EXPECT_EQ(g.funrural, acerto::Percentual(g.bruto, korva::Money::fromDouble(1.5)));
}

}  // namespace
// The load builds the thirteen field maps the API clients read; freeing
// them is safe also when they were never built.
TEST_F(Telas, TheFieldMapsLiveFromLoadToUnload) {
    using namespace korva::services;
    // Pointers to the owning variables themselves, not to the maps, so the same list can show them
    // filled now and empty after the release.
    const std::unique_ptr<TMapaDadosJSON>* mapas[] = {
        &MapaBoletoTitulo,        &MapaBoletoImpressao, &MapaBoletoCedente,        &MapaBoletoConta,
        &MapaBoletoConvenio,      &MapaRastreioEscala,  &MapaRastreioNotaProdutor, &MapaRastreioCarcaca,
        &MapaRastreioPesagemLote, &MapaRastreioPesagem, &MapaRastreioCarcacaLote,  &MapaRastreioFornecedor,
        &MapaRastreioLado};
    // Paired with the list above by position: 58 belongs to MapaBoletoTitulo and the last 4 to
    // MapaRastreioLado. A map added to one list needs its count at the same place in the other.
    const int entradas[] = {58, 1, 11, 10, 15, 36, 3, 23, 5, 4, 4, 8, 4};
    for (std::size_t i = 0; i < std::size(mapas); ++i) {
        ASSERT_TRUE(*mapas[i]) << i;
        EXPECT_EQ((*mapas[i])->Count(), entradas[i]) << i;
    }
    LiberaMapeamentos();
    for (const auto* m : mapas) EXPECT_FALSE(*m);
    EXPECT_NO_THROW(LiberaMapeamentos());
    // Loading must work again after a release. One map is checked as a sample, and the maps, which
    // outlive this test, are left loaded.
    korva::modulo::InicializaUnidades();
    EXPECT_TRUE(MapaRastreioLado);
}

}  // namespace korva::purchase::teste
