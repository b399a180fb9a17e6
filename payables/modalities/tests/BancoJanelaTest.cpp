/*
 * Drives the bank windows as a user would and then reads the stored rows back with SQL. A modal
 * window blocks the call that opens it, so each test queues a callback first and clicks
 * afterwards; the callback runs inside the window's own event loop, and nested windows repeat the
 * pattern one level down. The callbacks fill dataset fields or type into edits and press the
 * window's buttons. What has to be checked later is left in locals captured by reference.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "grid/Grid.h"
#include "modalities/U_Banco.h"
#include "modalities/tests/TituloTeste.h"
#include "tests/Modal.h"

namespace korva::payables {
namespace {

using korva::db::Value;
using korva::frame::teste::QuandoModal;

using BancoJanelaTest = teste::TituloTeste;

// As QuandoModal, for the next modal window of class T (a window under
// construction may let the timer run while its parent is still the modal one).
// Types `texto` over what the edit holds, as the keyboard would, and leaves it.
void digita(QWidget* w, const QString& texto) {
    // The cast is unchecked, so `w` must be a real QLineEdit; a null from a failed findChild would
    // crash on the next call.
    auto* e = static_cast<QLineEdit*>(w);
    // With everything selected the first key replaces the old content. An empty `texto` sends no
    // key and so leaves that content in place.
    e->selectAll();
    for (QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &k);
    }
    korva::frame::EscreveEntradaPendente(e);
}

// Polls every 2 ms until the active modal window is a visible T, runs `fn` on it a single time and
// then deletes its own timer. Windows of other classes are passed over, so a callback can wait
// while the parent is still on top. T must be a QDialog, since it is closed with done().
template <class T>
void QuandoModalDe(std::function<void(T*)> fn) {
    auto* t = new QTimer;
    t->setInterval(2);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        // Stopped before `fn` runs: `fn` may open another modal loop, where a live timer would
        // fire again and call it twice.
        t->stop();
        t->deleteLater();
        fn(w);
        // A window the callback left open is closed here, otherwise the click that opened it would
        // not return.
        if (w->isVisible()) w->done(QDialog::Accepted);
    });
    t->start();
}

TEST_F(BancoJanelaTest, ANewBankKeepsZerosItsOwnAccountAndACheckedLayoutRow) {
    sql("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (70, 70, '7')");
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME) "
        "VALUES (70, 70, '45001-2', 'Conta do setenta')");
    // Read before the window adds its row; the order is counted over the layouts of all banks, not
    // per bank.
    const int ordem = static_cast<int>(one("SELECT MAX(ORDEM) + 1 FROM KORVA_FIN.CONFIG_BOLETO").toInt());
    TF_Banco r;
    r.show();
    ASSERT_TRUE(r.MainTable->Active());
    EXPECT_EQ(r.DBGrid1->column(0).caption, QStringLiteral("Código"));
    QuandoModal([&](QWidget*) {
        auto* d = r.F_BancoDetalhe;
        auto& b = *r.MainTable;
        b.FieldByName("CODIGO_BANCO").SetValue(70);
        b.FieldByName("NOME").SetValue(Value(QStringLiteral("Banco setenta")));
        // The same number exists at bank 001: the account is the one of bank 70's agency.
        b.FieldByName("NUMERO_CONTA").SetValue(Value(QStringLiteral("45001-2")));
        // Setting a field through the dataset fires no focus event, so the exit handler is called
        // by hand.
        d->edtContaExit();
        EXPECT_EQ(b.FieldByName("NOME_CONTA_CORRENTE").AsString(), "Conta do setenta");
        QuandoModal([&](QWidget* w) {
            auto* e = static_cast<TF_BancoConfigBoleto*>(w);
            auto& q = *d->Q_ConfigBoleto;
            EXPECT_EQ(q.FieldByName("ORDEM").AsInteger(), ordem);
            // An unknown name, an empty one and an SQL fragment are refused alike. The calls are
            // cleared on each pass, so the message found belongs to that name.
            for (const char* nome : {"XYZ", "", "MOEDA FROM DUAL --"}) {
                q.FieldByName("NOME_CAMPO").SetValue(Value(QString::fromUtf8(nome)));
                ui.calls.clear();
                EXPECT_THROW(e->edtCampoExit(), korva::Abort) << nome;
                EXPECT_EQ(ui.lastMessage(), QStringLiteral("Nome de Campo Inválido!"));
            }
            q.FieldByName("NOME_CAMPO").SetValue(Value(QStringLiteral("moeda")));
            e->edtCampoExit();
            q.FieldByName("POSICAO").SetValue(4);
            q.FieldByName("TAMANHO").SetValue(1);
            q.FieldByName("DESCRICAO").SetValue(Value(QStringLiteral("Moeda")));
            e->B_GravaClick();
        });
        d->findChild<QToolButton*>(QStringLiteral("B_Adiciona"))->click();
        EXPECT_EQ(d->Q_ConfigBoleto->RecordCount(), 1);
        d->B_GravaClick();
    });
    r.B_NovoClick();
    // The name comes back in capitals, the cheque count is 1, the positions nobody filled are 0
    // and not null, and the typed number 45001-2 became account 70.
    EXPECT_EQ(one("SELECT NOME || '/' || QUANTIDADE_CHEQUES || '/' || LINHA_VALOR || '/' || COLUNA_ANO_CHEQUE3 || '/' "
                  "|| SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 70")
                  .toText(),
              "BANCO SETENTA/1/0/0/70");
    EXPECT_EQ(one("SELECT C.NOME_CAMPO || '/' || C.DESCRICAO || '/' || C.ORDEM || '/' || C.TIPO FROM "
                  "KORVA_FIN.CONFIG_BOLETO C, KORVA_FIN.TIPO_CODBAR T WHERE T.ID_TIPO_CODBAR = C.ID_TIPO_CODBAR AND "
                  "T.CODIGO_BANCO = 70")
                  .toText(),
              "MOEDA/MOEDA/" + std::to_string(ordem) + "/0");
}

TEST_F(BancoJanelaTest, TheChequePositionsAreTypedPartByPartAndStoredWithTheBank) {
    TF_Banco r;
    r.show();
    ASSERT_TRUE(r.MainTable->Locate("CODIGO_BANCO", {Value(1)}));
    bool focoNaLinha = false;
    QStringList titulos;
    QuandoModal([&](QWidget*) {
        auto* d = r.F_BancoDetalhe;
        QuandoModalDe<TF_BancoDetalheCheque>([&](TF_BancoDetalheCheque* cheque) {
            EXPECT_EQ(cheque->windowTitle(), QStringLiteral("Cheque"));
            // Each part of the picture opens the dialog of its line and column.
            const std::pair<const char*, std::pair<const char*, const char*>> partes[] = {
                {"B_Valor", {"3", "40"}}, {"B_Extenso2", {"6", "2"}}, {"B_Ano", {"12", "71"}}};
            for (const auto& [botao, valores] : partes) {
                QuandoModalDe<TF_BancoDetalheChequePosicao>([&, valores](TF_BancoDetalheChequePosicao* dlg) {
                    titulos << dlg->objectName() + ":" + dlg->windowTitle();
                    // The results are joined with or, so one dialog that starts with the focus on
                    // the line edit is enough.
                    focoNaLinha = focoNaLinha || dlg->focusWidget() == dlg->edtLinha;
                    digita(dlg->edtLinha, QString::fromUtf8(valores.first));
                    digita(dlg->edtColuna, QString::fromUtf8(valores.second));
                    dlg->findChild<QAbstractButton*>(QStringLiteral("B_Ok"))->click();
                });
                cheque->findChild<QAbstractButton*>(QLatin1String(botao))->click();
            }
            digita(cheque->findChild<QLineEdit*>(QStringLiteral("edtLargura")), QStringLiteral("80"));
            // A picture is saved just when KORVA_TELAS names a folder; an ordinary run writes
            // none.
            if (const QString pasta = qEnvironmentVariable("KORVA_TELAS"); !pasta.isEmpty())
                cheque->grab().save(QDir(pasta).filePath("banco_cheque.png"));
            cheque->B_Sair->click();
        });
        d->findChild<QToolButton*>(QStringLiteral("B_Cheque"))->click();
        EXPECT_FALSE(d->isVisible());  // closing the cheque window closes the bank
    });
    r.B_AlteraClick();
    EXPECT_TRUE(focoNaLinha);
    EXPECT_EQ(titulos, (QStringList{"F_BancoDetalheChequeValores:Informe os valores...",
                                    "F_BancoDetalheChequeExtenso2:Informe os Valores...",
                                    "F_BancoDetalheChequeAno:Informe os Valores..."}));
    EXPECT_EQ(one("SELECT LINHA_VALOR || '/' || COLUNA_VALOR || '/' || LINHA_EXTENSO2 || '/' || COLUNA_EXTENSO2 || '/' "
                  "|| LINHA_ANO || '/' || COLUNA_ANO || '/' || LARGURA FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1")
                  .toText(),
              "3/40/6/2/12/71/80");
}

}  // namespace
}  // namespace korva::payables
