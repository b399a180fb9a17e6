/*
 * Takes the frame module through its life cycle against a test database: load, DBSync, opening the
 * register window, LibExit and unload. The fixture creates the hand-over table, registers a window
 * factory and loads the module, so a test starts with the singletons in place but no connection
 * under "Data_Base". DBSync then binds that name to the connection of dono, and the tests that
 * open windows, read parameters or free objects call it first. Modal windows are observed through
 * a hook set before the call that blocks, while ui records messages and supplies the local clock.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include "db/Dataset.h"
#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/C_PesquisaGlobal5Report.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Erro.h"
#include "frame/tests/BancoTeste.h"
#include "frame/tests/Modal.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using korva::db::Value;

namespace {

// Stands for the module's register window: the frame only knows the factory.
QPointer<QDialog> F_OrdemCompra;

// The QPointer turns null by itself when the dialog is deleted, which is how the tests see that
// the module has freed the window.
void RegistraJanelaTeste() {
    RegistraOrdemCompra([]() -> QDialog* {
        F_OrdemCompra = new QDialog;
        F_OrdemCompra->setObjectName("F_OrdemCompra");
        F_OrdemCompra->setWindowTitle("Registro");
        return F_OrdemCompra.data();
    });
}

class Modulo : public teste::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // The load test expects nothing under this name, so a binding left by the base fixture
        // would make it fail.
        korva::db::Connection::unregisterName("Data_Base");  // DBSync registers it
        sql("CREATE TABLE KORVA.KORVA_SESSION (NAME VARCHAR2(60), C_VALUE VARCHAR2(200), N_VALUE NUMBER(5), "
            "OUTRA VARCHAR2(10))");
        RegistraJanelaTeste();
        CarregaModulo();
    }
    void TearDown() override {
        // A test may have unloaded the module already, so LibExit depends on the module still
        // being loaded. DescarregaModulo runs regardless, even a second time.
        if (ModuloCarregado()) LibExit();
        DescarregaModulo();
    }
    // The order goes into N_VALUE, which decides the sequence of the parameters and not the order
    // of insertion.
    void sessao(const char* nome, const char* valor, int ordem) {
        sql("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :V, :O)",
            {{"N", nome}, {"V", valor}, {"O", ordem}});
    }
    korva::ui::ScriptedUi ui;
};

TEST_F(Modulo, LoadCreatesTheSingletonsWithoutTouchingTheDatabase) {
    EXPECT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
    ASSERT_TRUE(F_Erro && DataModule_Library);
    EXPECT_EQ(ShortDateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(korva::db::Connection::byName("Data_Base"), nullptr);
    EXPECT_FALSE(DataModule_Library->Database1->connected());
}

// Rows inserted with orders 3, 1, 2 come out as USER NAME, SERVER NAME, LANGUAGE. Only a leading
// "*BDE*" marks a row and is cut off: the same text inside a value survives, and "OUTRO*BDE*" and
// the bare LANGUAGE row stay in the table, hence the count of 2 and language 2 instead of 3.
TEST_F(Modulo, DBSyncCopiesAndDeletesTheHandOverRowsAndSetsTheLanguage) {
    sessao("*BDE*LANGUAGE", "2", 3);
    sessao("*BDE*USER NAME", "ANA", 1);
    sessao("*BDE*SERVER NAME", "srv*BDE*x", 2);
    sessao("OUTRO*BDE*", "fica", 4);
    sessao("LANGUAGE", "3", 5);
    DBSync(dono->handle());
    EXPECT_EQ(DataModule_Library->Database1->Params,
              QStringList({"USER NAME=ANA", "SERVER NAME=srv*BDE*x", "LANGUAGE=2"}));
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.KORVA_SESSION"), Value(2));
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"), Value(0));
    EXPECT_EQ(korva::db::Connection::byName("Data_Base"), dono.get());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
    // The title is read after the pending events have run, so that a language change delivered
    // through the event queue has reached the window.
    QApplication::processEvents();
    EXPECT_EQ(F_Erro->windowTitle(), "Mensaje");  // the translated windows switched to Spanish
    QMessageBox caixa;                            // and Qt's own buttons with them
    caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text(), "&Sí");
    EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text(), "Cancelar");
}

// A null valor means that no row is inserted. DBSync deletes the rows it reads, so a round sees
// just its own, and the language falls back to 1 even right after a round that set 3.
TEST_F(Modulo, LanguageParameterDefaultsToPortuguese) {
    struct {
        const char* valor;
        int idioma;
    } casos[] = {{"2", 2}, {"3", 3}, {" 1 ", 1}, {"x", 1}, {"", 1}, {nullptr, 1}, {"7", 1}};
    for (const auto& c : casos) {
        if (c.valor) sessao("*BDE*LANGUAGE", c.valor, 1);
        DBSync(dono->handle());
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), c.idioma) << (c.valor ? c.valor : "-");
    }
    // A second call without fresh rows leaves an empty list.
    DBSync(dono->handle());
    EXPECT_TRUE(DataModule_Library->Database1->Params.isEmpty());
}

// The limit is inclusive in both directions: 10800 seconds of difference still opens the window,
// 10860 seconds refuses it with a warning.
TEST_F(Modulo, ModalOpeningChecksTheServerClockWithinThreeHours) {
    DBSync(dono->handle());
    const QDateTime servidor = relogio.toQDateTime();
    struct {
        qint64 diferencaSeg;
        bool abre;
    } casos[] = {{0, true}, {3 * 3600, true}, {-3 * 3600, true}, {3 * 3600 + 60, false}, {-(3 * 3600 + 60), false}};
    for (const auto& c : casos) {
        // Cleared so that the message checks below see this round alone.
        ui.calls.clear();
        ui.clock = servidor.addSecs(-c.diferencaSeg);  // the server is that far ahead of the local clock
        bool mostrada = false;
        if (c.abre)
            teste::QuandoModal([&](QWidget* w) {
                // Compared while the dialog is up, because F_OrdemCompra is null again once
                // Ex_F_OrdemCompra returns.
                mostrada = w == F_OrdemCompra.data();
                EXPECT_EQ(w->windowTitle(), "Registro");
            });
        Ex_F_OrdemCompra(true);
        EXPECT_EQ(mostrada, c.abre) << c.diferencaSeg;
        EXPECT_EQ(ui.messages().isEmpty(), c.abre) << c.diferencaSeg;
        if (!c.abre) {
            EXPECT_EQ(ui.lastMessage(), "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Warning);
        }
        EXPECT_TRUE(F_OrdemCompra.isNull());  // freed in both cases
    }
}

TEST_F(Modulo, NonModalRegisterStaysOpenUntilLibExit) {
    DBSync(dono->handle());
    ui.clock = relogio.toQDateTime().addDays(2);  // no clock check when not modal
    Ex_F_OrdemCompra(false);
    ASSERT_FALSE(F_OrdemCompra.isNull());
    EXPECT_TRUE(F_OrdemCompra->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
    LibExit();
    EXPECT_TRUE(F_OrdemCompra.isNull());
}

TEST_F(Modulo, LibExitFreesInOrderClearingEachReferenceFirst) {
    DBSync(dono->handle());
    QStringList ordem;
    bool referenciasLimpas = true;
    // The reference parameter binds to the global pointer itself, so the slot reads its value at
    // the moment of destruction. The name is copied when connecting, as destroyed arrives with the
    // object already being torn down.
    auto segue = [&](QObject* o, auto* const& referencia) {
        QObject::connect(o, &QObject::destroyed, [&, o, nome = o->objectName()] {
            ordem << nome;
            if (referencia != nullptr) referenciasLimpas = false;
            (void)o;
        });
    };
    segue(F_PesquisaGlobal, F_PesquisaGlobal);
    segue(F_PesquisaGlobal2, F_PesquisaGlobal2);
    segue(F_PesquisaGlobal5, F_PesquisaGlobal5);
    segue(F_Erro, F_Erro);
    segue(DataModule_Library, DataModule_Library);
    LibExit();
    EXPECT_EQ(ordem, QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro",
                                  "DataModule_Library"}));
    EXPECT_TRUE(referenciasLimpas);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);  // stays with the application object
    EXPECT_EQ(korva::db::Connection::byName("Data_Base"), nullptr);
    DescarregaModulo();
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

TEST_F(Modulo, AfterDBSyncAnExceptionInAHandlerReachesTheErrorDialog) {
    // Stands in for the database function that words the message. Its prefix in the dialog proves
    // that the text went through the database.
    korva::db::Routines::registerFunction(
        "KORVA.PKG_ERRO.MENSAGEM_ERRO",
        [](korva::db::CallContext&, std::span<const Value> a) { return Value("Atenção: " + a[0].toText()); }, 1, 1);
    DBSync(dono->handle());
    QString mostrado;
    // Set before the click, which does not return until the modal dialog has closed.
    teste::QuandoModal([&](QWidget* w) {
        EXPECT_EQ(w, F_Erro);
        mostrado = F_Erro->Memo1->toPlainText();
    });
    QToolButton b;
    // Protegido keeps the exception inside the handler; Qt does not support one passing through a
    // signal's emission.
    QObject::connect(&b, &QToolButton::clicked, Protegido([] { throw Erro("Lote sem pesagem"); }));
    b.click();
    EXPECT_EQ(mostrado, "Atenção: Lote sem pesagem");
}

// What counts is the name a dataset was opened on, compared without regard to case, not the
// connection behind it. A second DBSync closes the two on "Data_Base", while the one given the
// connection directly and the one on "Outro_Banco" stay open over the same connection.
TEST_F(Modulo, DBSyncClosesTheDatasetsOpenOnDataBaseFirst) {
    sql("CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(5))");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (1)");
    DBSync(dono->handle());
    auto abre = [](const char* nome, korva::db::Connection* direta = nullptr) {
        auto q = std::make_unique<korva::db::Dataset>();
        q->SetDatabaseName(nome);
        q->SetConnection(direta);
        q->SQL().add("SELECT ID FROM KORVA_PEC.LOTE");
        q->Open();
        return q;
    };
    auto noBanco = abre("Data_Base");
    auto outraGrafia = abre("DATA_BASE");
    auto direta = abre("", dono.get());  // not on the name
    korva::db::Connection::registerName("Outro_Banco", dono.get());
    auto outroNome = abre("Outro_Banco");
    int fechamentos = 0;
    noBanco->AfterClose = [&](korva::db::Dataset&) { ++fechamentos; };
    DBSync(dono->handle());
    EXPECT_FALSE(noBanco->Active());
    EXPECT_FALSE(outraGrafia->Active());
    EXPECT_EQ(fechamentos, 1);
    EXPECT_TRUE(direta->Active());
    EXPECT_TRUE(outroNome->Active());
    // Reopening sets up the second close: AfterClose counted 1 at DBSync and reaches 2 when
    // LibExit frees the data module.
    noBanco->Open();  // the connection is there again
    EXPECT_EQ(noBanco->RecordCount(), 1);
    korva::db::Connection::unregisterName("Outro_Banco");
    LibExit();  // freeing the data module closes its datasets too
    EXPECT_FALSE(noBanco->Active());
    EXPECT_EQ(fechamentos, 2);
}

}  // namespace
