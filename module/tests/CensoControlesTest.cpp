// Census of the controls a user can reach from the register on the demo
// database: every tab of the detail window on an order of each status, the
// settlement windows, the titles register and editor with every page, the
// cost dialog, the modality window on every bank tab and the other windows a
// button opens. Every visible button and menu action must answer its click,
// and F3 in the code edit before a "..." button must click it (and its search
// must open without an error), unless the control sits in the short list
// below with its reason. With KORVA_SCREENSHOTS set, each window is saved as
// censo_*.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "frame/Modulo.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/Unidades.h"
#include "module/tests/JanelasModulo.h"
#include "module/tests/Telas.h"
#include "payables/titles/PaginaDistribuicao.h"
#include "payables/titles/U_Titulo_Pagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe_Custo.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/U_OrdemCompraPesquisa.h"
#include "purchase/release/U_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "services/U_CEP.h"
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "services/U_SEFAZ.h"
#include "widgets/Controls.h"

namespace korva::purchase::teste {
namespace {

using korva::modulo::teste::AbasAcima;
using korva::modulo::teste::NaJanela;
using korva::modulo::teste::Retrato;

// Controls that legitimately answer nothing, with the reason.
const std::map<QString, const char*> kInertes{
    {"Permisses1", "the register's \"Permissões\" entry has no handler"},
    {"b_grafico", "the query base's chart button has no handler and stays hidden"},
};

// Parts of Qt's own composite widgets (tab scrollers, spin arrows) are not ours.
bool interno(const QObject* o) {
    if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QObject* p = o->parent(); p; p = p->parent())
        if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QLineEdit*>(p)) return true;
    return false;
}

// Whether a signal of `o` has a receiver. The check is protected in QObject:
// reached through a pointer to QObject's own member, never by casting a
// button to a class it is not.
struct Receptores : QObject {
    using QObject::isSignalConnected;
};
bool ligado(const QObject* o, const QMetaMethod& sinal) {
    bool (QObject::*conectado)(const QMetaMethod&) const = &Receptores::isSignalConnected;
    return (o->*conectado)(sinal);
}

bool responde(const QAbstractButton* b) {
    if (b->isCheckable() || b->group()) return true;  // a state the user sets
    if (auto* t = qobject_cast<const QToolButton*>(b); t && (t->menu() || t->defaultAction())) return true;
    return ligado(b, QMetaMethod::fromSignal(&QAbstractButton::clicked)) ||
           ligado(b, QMetaMethod::fromSignal(&QAbstractButton::pressed)) ||
           ligado(b, QMetaMethod::fromSignal(&QAbstractButton::released));
}

bool responde(const QAction* a) {
    return a->menu() || a->isCheckable() || ligado(a, QMetaMethod::fromSignal(&QAction::triggered));
}

// The edit laid out just before `b` in its layout, if any.
QLineEdit* editAntes(QAbstractButton* b) {
    std::function<QLineEdit*(QLayout*)> procura = [&](QLayout* l) -> QLineEdit* {
        if (!l) return nullptr;
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* it = l->itemAt(i);
            if (it->widget() == b) {
                // A grid puts the edit in the cell to the left.
                if (auto* g = qobject_cast<QGridLayout*>(l)) {
                    int r, c, rs, cs;
                    g->getItemPosition(i, &r, &c, &rs, &cs);
                    if (c == 0) return nullptr;
                    QLayoutItem* esq = g->itemAtPosition(r, c - 1);
                    return esq ? qobject_cast<QLineEdit*>(esq->widget()) : nullptr;
                }
                for (int j = i - 1; j >= 0; --j)
                    if (QWidget* w = l->itemAt(j)->widget()) return qobject_cast<QLineEdit*>(w);
                return nullptr;
            }
            if (QLineEdit* e = procura(it->layout())) return e;
        }
        return nullptr;
    };
    return b->parentWidget() ? procura(b->parentWidget()->layout()) : nullptr;
}

class Censo : public korva::modulo::teste::JanelasModulo {
protected:
    void TearDown() override {
        registro.reset();
        std::printf("[ census ] %d controls checked: %d buttons, %d actions, %d lookup edits by F3\n",
                    botoes + acoes + buscas, botoes, acoes, buscas);
        JanelasModulo::TearDown();
    }

    // Checks what `janela` shows now.
    void confere(QWidget* janela, const QString& nome) {
        QCoreApplication::processEvents();
        Retrato(janela, QStringLiteral("censo_") + nome);
        for (auto* b : janela->findChildren<QAbstractButton*>()) {
            if (interno(b) || !b->isVisibleTo(janela) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                continue;
            if (vistos.contains(b)) continue;
            vistos.insert(b);
            ++botoes;
            if (!responde(b) && !kInertes.count(b->objectName()))
                falhas << QStringLiteral("%1: button %2 \"%3\" answers nothing").arg(nome, b->objectName(), b->text());
            if (b->text() == QLatin1String("...")) f3(janela, b, nome);
        }
        for (auto* a : janela->findChildren<QAction*>()) {
            if (interno(a) || a->isSeparator() || a->text().isEmpty() || !a->isVisible() || vistos.contains(a))
                continue;
            vistos.insert(a);
            ++acoes;
            if (!responde(a) && !kInertes.count(a->objectName()))
                falhas << QStringLiteral("%1: action %2 \"%3\" answers nothing").arg(nome, a->objectName(), a->text());
        }
        for (const auto& c : ui.calls)
            if (c.kind == korva::ui::Call::Message && c.icon == korva::ui::Icon::Error)
                falhas << QStringLiteral("%1: error \"%2\"").arg(nome, c.text);
        ui.calls.clear();
    }

    // F3 in the code edit before a "..." button clicks the button; the search
    // it opens is closed at once.
    void f3(QWidget* janela, QAbstractButton* b, const QString& nome) {
        QLineEdit* e = editAntes(b);
        if (!e || !e->isVisibleTo(janela) || !e->isEnabled() || !b->isEnabled()) return;
        ++buscas;
        int cliques = 0;
        auto conta = QObject::connect(b, &QAbstractButton::clicked, [&] { ++cliques; });
        const QPointer<QWidget> aberta = QApplication::activeModalWidget();
        bool abriu = false;
        QTimer fecha;
        fecha.setInterval(2);
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == aberta.data() || !w->isVisible()) return;
            // An error shown in the module's error dialog is a search that failed.
            if (w->objectName() == QLatin1String("F_Erro"))
                falhas << QStringLiteral("%1: the search of %2 failed").arg(nome, b->objectName());
            abriu = true;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        fecha.start();
        ui.calls.clear();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_F3);
        fecha.stop();
        QObject::disconnect(conta);
        if (cliques != 1)
            falhas << QStringLiteral("%1: F3 in %2 does not click %3").arg(nome, e->objectName(), b->objectName());
        for (const auto& c : ui.calls)
            if (c.kind == korva::ui::Call::Message && c.icon == korva::ui::Icon::Error)
                falhas << QStringLiteral("%1: the search of %2 failed: \"%3\"").arg(nome, b->objectName(), c.text);
        ui.calls.clear();
        Q_UNUSED(abriu);
    }

    // Every page of the tabs, nested ones and tabs hidden in this state included.
    void percorre(QWidget* janela, QTabWidget* abas, const QString& nome, bool todas) {
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isTabVisible(i) && !todas) continue;
            abas->setTabVisible(i, true);
            abas->setTabEnabled(i, true);
            abas->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString aqui = nome + "_" + abas->widget(i)->objectName();
            confere(janela, aqui);
            for (auto* t : abas->widget(i)->findChildren<QTabWidget*>())
                if (AbasAcima(t) == abas && t->isVisibleTo(janela)) percorre(janela, t, aqui, todas);
        }
    }
    void percorre(QWidget* janela, const QString& nome, bool todas = false) {
        confere(janela, nome);
        for (auto* t : janela->findChildren<QTabWidget*>())
            if (!AbasAcima(t) && t->isVisibleTo(janela)) percorre(janela, t, nome, todas);
    }

    void semFalhas() { EXPECT_TRUE(falhas.isEmpty()) << falhas.join("\n").toStdString(); }

    QSet<const QObject*> vistos;
    QStringList falhas;
    int botoes = 0, acoes = 0, buscas = 0;
};

TEST_F(Censo, RegisterAndDetailWindowOnAnOrderOfEachStatus) {
    registro = std::make_unique<TF_OrdemCompra>();
    registro->show();
    confere(registro.get(), "registro");
    for (const char* situacao : kSituacoes) {
        const db::Value id = ordemDaSituacao(situacao);
        ASSERT_FALSE(id.isNull()) << situacao;
        // Each status shows its own controls: seen ones are checked again.
        vistos.clear();
        abre(id, [&](TF_OrdemCompraDetalhe* d) { percorre(d, QStringLiteral("detalhe_%1").arg(situacao)); });
    }
    // The register's search and the discount-table dialog.
    TF_OrdemCompraPesquisa pesquisa(registro.get());
    pesquisa.show();
    percorre(&pesquisa, "pesquisa");
    pesquisa.close();
    const db::Value pendente =
        one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = 'PE'");
    TF_OrdemCompraDetalheInsereTabelaDesconto desconto(1, pendente.toInt());
    desconto.show();
    percorre(&desconto, "tabela_desconto");
    desconto.close();
    semFalhas();
}

TEST_F(Censo, SettlementListAndDetail) {
    const db::Value id =
        one("SELECT MIN(O.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO = 'AC' AND "
            "O.ID_LINHA_PRODUCAO = 1 AND EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = "
            "O.ID_ORDEM_COMPRA_GADO AND A.SITUACAO_ACERTO = 'C')");
    ASSERT_FALSE(id.isNull());
    ASSERT_TRUE(NaJanela<TF_Acerto>([&] { AbreAcertosOrdem(nullptr, id.toDouble()); },
                                    [&](TF_Acerto* lista) {
                                        confere(lista, "acertos");
                                        EXPECT_TRUE(NaJanela<TF_AcertoDetalhe>(
                                            [&] { lista->B_AlteraClick(); },
                                            [&](TF_AcertoDetalhe* d) { percorre(d, "acerto_detalhe"); }));
                                    }));
    semFalhas();
}

TEST_F(Censo, TitlesRegisterEditorCostDialogAndModalityOnEveryBankTab) {
    // A user who may distribute costs, so the cost dialog opens.
    db->execute(
        "UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 1 WHERE "
        "USERNAME = USER");
    payables::TF_Titulo_Pagar lista;
    lista.show();
    confere(&lista, "titulos");
    const bool editor = NaJanela<payables::TF_Titulo_Pagar_Detalhe>(
        [&] { lista.B_Altera->click(); },
        [&](payables::TF_Titulo_Pagar_Detalhe* d) {
            percorre(d, "titulo", true);
            if (QWidget* custos = d->Pagina(QStringLiteral("TabSheet2"))) {
                d->PageControl1->setCurrentWidget(custos);
                if (auto* novo = custos->findChild<QToolButton*>("b_adiciona"); novo && novo->isEnabled()) {
                    // A title in browse goes into edit on the first click.
                    if (d->Titulo().State() == db::DatasetState::Browse) novo->click();
                    EXPECT_TRUE(NaJanela<payables::TF_Titulo_Pagar_Detalhe_Custo>(
                        [&] { novo->click(); },
                        [&](payables::TF_Titulo_Pagar_Detalhe_Custo* c) {
                            percorre(c, "custo");
                            c->close();
                        }));
                }
            }
            if (QWidget* modalidades = d->Pagina(QStringLiteral("TabSheet4"))) {
                d->PageControl1->setCurrentWidget(modalidades);
                EXPECT_TRUE(NaJanela<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                    [&] { modalidades->findChild<QToolButton*>("SpeedButton1")->click(); },
                    [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade* m) {
                        percorre(m, "modalidade", true);
                        m->close();
                    }));
            }
        });
    EXPECT_TRUE(editor);
    semFalhas();
}

TEST_F(Censo, OutsideServiceWindows) {
    const std::pair<std::function<QWidget*()>, const char*> servicos[] = {
        {[] { return new services::TF_CEP; }, "cep"},
        {[] { return new services::TF_SEFAZ; }, "sefaz"},
        {[] { return new services::TF_OrdemCompraDetalhePrioridadeMonitoramento; }, "monitoramento"}};
    for (const auto& [cria, nome] : servicos) {
        std::unique_ptr<QWidget> janela(cria());
        janela->show();
        percorre(janela.get(), QString::fromLatin1(nome));
    }
    semFalhas();
}

}  // namespace
}  // namespace korva::purchase::teste
