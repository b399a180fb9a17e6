/*
 * Follows an error from the guarded code that throws it, through the installed handler, to the
 * window the user sees. The dialog's Translate passes the raw text to a stored function and shows
 * the result, while text containing CTB_ONLINE may open the accounting inconsistencies window
 * instead. Doubles stand in for the stored routines, and a scripted UI records messages, clipboard
 * and printing. Each test that expects a window queues its checks before raising the error,
 * because the window blocks until it is closed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QToolButton>

#include "db/Dataset.h"
#include "db/Error.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/U_Erro.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/tests/BancoTeste.h"
#include "frame/tests/Modal.h"
#include "grid/Grid.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using korva::db::Value;

namespace {

class ErroDialogo : public teste::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        korva::db::Routines::registerFunction(
            "KORVA.PKG_ERRO.MENSAGEM_ERRO",
            [](korva::db::CallContext&, std::span<const Value> a) {
                if (a[0].toText() == "nulo") return Value();
                // The prefix lets a test tell translated text from the raw message.
                return Value("Traduzido: " + a[0].toText());
            },
            1, 1);
        // Company 3 matches the row inserted below, which supplies the company name the accounting
        // window shows.
        korva::db::Routines::registerFunction(
            "KORVA.PKG_KORVA.GET_EMPRESA", [](korva::db::CallContext&, std::span<const Value>) { return Value(3); }, 0,
            0);
        sql("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60))");
        sql("INSERT INTO KORVA_FIS.EMPRESA VALUES (3, 'Frigorífico Modelo')");
        sql("CREATE TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(4), DATA DATE, "
            "CHAVE NUMBER(10), ESPECIE VARCHAR2(10), DOCUMENTO VARCHAR2(20), DESCRICAO_ERRO VARCHAR2(2000), "
            "USUARIO VARCHAR2(30))");
        // Another session's row, which this session must neither show nor delete.
        sql("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (3, SYSDATE, 9, 'NFE', 'D9', 'outra', 'JOSE')");
        // The package records this session's inconsistencies.
        korva::db::Routines::registerProcedure(
            "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
            [this](korva::db::CallContext& c, std::span<const Value>) {
                // Inserts through the calling connection with USER, so the rows belong to the
                // session that raised the error. With linhasGravar at 2 the keys are 1 and 2.
                for (int i = 0; i < linhasGravar; ++i)
                    c.connection().execute(
                        "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (3, SYSDATE, :C, 'NFE', 'D', "
                        "'Conta não informada', USER)",
                        {{"C", i + 1}});
                return Value();
            });
        korva::db::Routines::registerProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                               [this](korva::db::CallContext&, std::span<const Value>) {
                                                   // Only counts the call and deletes nothing, so rows
                                                   // missing from the table afterwards were removed by
                                                   // the code under test.
                                                   ++zerou;
                                                   return Value();
                                               });
        erro = std::make_unique<TF_Erro>();
        // The handler captures this fixture and uses erro, so it must not outlive them; TearDown
        // replaces it with an empty one.
        DefineTratadorExcecao([this](std::exception_ptr e) { erro->Translate(e); });
    }
    void TearDown() override { DefineTratadorExcecao({}); }

    long long linhas(const char* usuario) {
        return um("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE USUARIO = :U", {{"U", usuario}})
            .toInt();
    }

    korva::ui::ScriptedUi ui;
    std::unique_ptr<TF_Erro> erro;
    // Number of rows the recording double inserts; 0 plays an accounting error that left no
    // details.
    int linhasGravar = 2;
    int zerou = 0;
};

TEST_F(ErroDialogo, AnExceptionInAHandlerShowsTheTranslatedText) {
    QString mostrado;
    teste::QuandoModal([&](QWidget* w) {
        EXPECT_EQ(w, erro.get());
        mostrado = erro->Memo1->toPlainText();
    });
    QToolButton botao;
    QObject::connect(&botao, &QToolButton::clicked, Protegido([] { throw Erro("Empresa não permitida!"); }));
    botao.click();
    EXPECT_EQ(mostrado, "Traduzido: Empresa não permitida!");
    EXPECT_EQ(erro->sMensagemTecnica, "Empresa não permitida!");
    EXPECT_TRUE(ui.messages().isEmpty());  // no raw box

    // A silent abort shows nothing at all.
    QObject::disconnect(&botao, nullptr, nullptr, nullptr);
    QObject::connect(&botao, &QToolButton::clicked, Protegido([] { throw korva::Abort(); }));
    botao.click();
    // The technical text still holds the earlier error, which shows that the abort never replaced
    // it.
    EXPECT_EQ(erro->sMensagemTecnica, "Empresa não permitida!");
}

TEST_F(ErroDialogo, CopyPutsTheShownAndTheTechnicalText) {
    // Registering the same name again replaces the fixture's double, here with a two-line text to
    // check that the line break survives the copy.
    korva::db::Routines::registerFunction(
        "KORVA.PKG_ERRO.MENSAGEM_ERRO",
        [](korva::db::CallContext&, std::span<const Value>) { return Value("Divisão por zero.\nRefaça o cálculo."); },
        1, 1);
    // The copy action is triggered while the dialog is open, when both texts are in place.
    teste::QuandoModal([&](QWidget*) { erro->Copiarinformaestcnicas1->trigger(); });
    // The code is padded to five digits in the technical text: 1476 becomes "ORA-01476".
    Protege([] { throw korva::db::DbError(1476, "divisor is equal to zero"); });
    EXPECT_EQ(ui.clipboard,
              "****** Mensagem Exibida ******\n"
              "Divisão por zero.\nRefaça o cálculo.\n"
              "\n"
              "****** Mensagem Técnica ******\n"
              "ORA-01476: divisor is equal to zero\n");
}

TEST_F(ErroDialogo, FailingOrNullTranslation) {
    QString mostrado;
    // With the function gone the translation call itself fails, which is a different case from the
    // null result tested below.
    korva::db::Routines::unregister("KORVA.PKG_ERRO.MENSAGEM_ERRO");
    teste::QuandoModal([&](QWidget*) { mostrado = erro->Memo1->toPlainText(); });
    erro->Translate(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_EQ(mostrado, "ORA-03113: end-of-file on communication channel");  // the raw text, not nothing

    korva::db::Routines::registerFunction(
        "KORVA.PKG_ERRO.MENSAGEM_ERRO", [](korva::db::CallContext&, std::span<const Value>) { return Value(); }, 1, 1);
    // A marker value: the empty text expected at the end must come from the dialog and not from a
    // variable left untouched.
    mostrado = "x";
    teste::QuandoModal([&](QWidget*) { mostrado = erro->Memo1->toPlainText(); });
    erro->Translate(QStringLiteral("qualquer"));
    EXPECT_EQ(mostrado, "");
}

TEST_F(ErroDialogo, AccountingErrorShowsThisSessionsInconsistenciesAndClearsThem) {
    // Seeded so the end of the test can show that the accounting path leaves the error dialog's
    // own state alone.
    erro->sMensagemTecnica = "anterior";
    QWidget* aberta = nullptr;
    int linhasVistas = 0;
    QString periodo, empresa, rodape;
    teste::QuandoModal([&](QWidget* w) {
        aberta = w;
        auto* j = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
        // A failed assertion leaves only this lambda; QuandoModal still closes the window and the
        // test goes on.
        ASSERT_TRUE(j);
        EXPECT_EQ(j->windowTitle(), "Inconsistências Contábeis");
        // The table holds three rows by now, JOSE's included, but only this session's two may be
        // listed.
        linhasVistas = j->Q_Inconsistencia->RecordCount();
        // The expected period is a single day, the fixture's fixed clock date, written as both
        // start and end.
        periodo = j->sPeriodoContabil;
        empresa = j->sEmpresaContabil;
        rodape = j->cxGrid1->footerText(0);
        // The printer answer has to be waiting before the click, since the print request is made
        // during it.
        ui.answerPrinter(std::nullopt);
        j->B_Imprime->click();
    });
    // The marker sits in the middle of the message, so it is found anywhere in the text and not
    // just at the start.
    Protege([] { throw korva::db::DbError(20001, "Falha CTB_ONLINE no documento 7"); });
    ASSERT_TRUE(aberta);
    EXPECT_NE(aberta, erro.get());
    EXPECT_EQ(linhasVistas, 2);
    EXPECT_EQ(periodo, "31/03/2025 a 31/03/2025");
    EXPECT_EQ(empresa, "FRIGORÍFICO MODELO");
    EXPECT_TRUE(rodape.contains("2")) << rodape.toStdString();
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 1);  // the report went to the print dialog
    EXPECT_EQ(zerou, 1);
    // This session's rows are gone after the window closes, while the other user's row stays.
    EXPECT_EQ(linhas("KORVA"), 0);
    EXPECT_EQ(linhas("JOSE"), 1);
    EXPECT_EQ(erro->sMensagemTecnica, "anterior");
    EXPECT_FALSE(erro->isVisible());
}

TEST_F(ErroDialogo, AccountingErrorWithoutRowsFallsBackToTheDialogAndLowerCaseIsOrdinary) {
    linhasGravar = 0;
    QWidget* aberta = nullptr;
    QString mostrado;
    teste::QuandoModal([&](QWidget* w) {
        aberta = w;
        mostrado = erro->Memo1->toPlainText();
    });
    erro->Translate(QStringLiteral("CTB_ONLINE: nada"));
    EXPECT_EQ(aberta, erro.get());
    EXPECT_EQ(mostrado, "Traduzido: CTB_ONLINE: nada");
    // The clearing procedure runs once even when no inconsistency was recorded.
    EXPECT_EQ(zerou, 1);

    // Rows would be recorded again if the package were called, so the zero count at the end proves
    // that the lower-case marker is not recognised.
    linhasGravar = 2;
    aberta = nullptr;
    teste::QuandoModal([&](QWidget* w) { aberta = w; });
    erro->Translate(QStringLiteral("ctb_online"));
    EXPECT_EQ(aberta, erro.get());
    EXPECT_EQ(zerou, 1);  // the package was never called
    EXPECT_EQ(linhas("KORVA"), 0);
}

}  // namespace
