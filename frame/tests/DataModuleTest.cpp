/*
 * Checks which stored procedures run when the data module opens its own login or adopts an
 * existing connection, then covers language switching and the grid text file. The database tests
 * replace two procedures with doubles that append to one shared list, so comparing that list
 * checks the order of the calls as well as their arguments. The language and grid tests use no
 * database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QToolButton>

#include "forms/C_Form5.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/tests/BancoTeste.h"

using namespace korva::frame;
using korva::db::Value;

namespace {

class DataModule : public teste::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        korva::db::Routines::registerProcedure("KORVA.SET_NLS_PARAMETERS",
                                               [this](korva::db::CallContext&, std::span<const Value>) {
                                                   chamadas << "NLS";
                                                   return Value();
                                               });
        korva::db::Routines::registerProcedure("KORVA.PKG_KORVA.SET_EMPRESA",
                                               [this](korva::db::CallContext&, std::span<const Value> a) {
                                                   // The first argument is the company number, so a
                                                   // call with 3 is logged as "EMPRESA 3".
                                                   chamadas << "EMPRESA " + a[0].toQString();
                                                   return Value();
                                               });
    }
    QStringList chamadas;
};

TEST_F(DataModule, OwnLoginRunsTheAfterConnectStepsWithTheDefaultCompany) {
    dono.reset();  // the file stays; users are created on a fresh owner connection
    // The reopened owner is not passed to usar, so it does not hold the name "Data_Base". The
    // lookups below can therefore find only the data module's connection, and null once that is
    // gone.
    dono = korva::db::Connection::openAsOwner(path);
    korva::db::Users::create(*dono, "ANA", "s3nha");
    struct {
        const char* parametro;
        const char* empresa;
    } casos[] = {{"DEFAULT COMPANY=3", "EMPRESA 3"},
                 {"DEFAULT COMPANY=", "EMPRESA 1"},
                 {nullptr, "EMPRESA 1"},
                 {"DEFAULT COMPANY=x", "EMPRESA 1"}};
    for (const auto& c : casos) {
        // Built anew for each case, so the connection and its registered name are released before
        // the next one opens.
        TDataModule_Library dm;
        chamadas.clear();
        if (c.parametro) dm.Database1->Params = {c.parametro};
        dm.Database1->open(path, "ANA", "s3nha");
        EXPECT_EQ(chamadas, QStringList({"NLS", c.empresa}));
        // The lower-case name shows that the lookup ignores case.
        EXPECT_EQ(korva::db::Connection::byName("data_base"), dm.Database1->connection());
    }
    EXPECT_EQ(korva::db::Connection::byName("Data_Base"), nullptr);  // closed with the data module
}

TEST_F(DataModule, AdoptingAHandleRunsNoStatementAndSetEmpresaDoes) {
    TDataModule_Library dm;
    // The parameter is set to prove that adopting ignores it: no call is logged until SetEmpresa
    // runs.
    dm.Database1->Params = {"DEFAULT COMPANY=3"};
    dm.Database1->adoptHandle(dono->handle());
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(dm.Database1->connection(), dono.get());
    dm.SetEmpresa(5);
    EXPECT_EQ(chamadas, QStringList{"EMPRESA 5"});
    int lixo = 0;
    // The address of a plain int is no connection handle and must be refused with an exception.
    EXPECT_ANY_THROW(dm.Database1->adoptHandle(&lixo));
}

TEST(LanguageDispatcherTest, SwitchesEveryWindowAndBack) {
    LanguageDispatcher d;
    TF_Single_Form5 f;
    d.setActiveLanguage(3);
    // Lets events posted by the switch reach the form before its text is read.
    QApplication::processEvents();
    EXPECT_EQ(f.B_Sair->text(), "E&xit");
    d.setActiveLanguage(2);
    QApplication::processEvents();
    EXPECT_EQ(f.B_Sair->toolTip(), "Cierra la pantalla");
    d.setActiveLanguage(1);
    QApplication::processEvents();
    EXPECT_EQ(f.B_Sair->text(), "&Sair");
    EXPECT_EQ(d.activeLanguage(), 1);
}

TEST(GridLocalizerTest, TheSecondLanguageOfTheFileOrNothing) {
    QTemporaryDir dir;
    GridLocalizer semArquivo;
    EXPECT_FALSE(semArquivo.loadFromFile(dir.filePath("traducaodevexpress.ini")));
    // With no file loaded, the caller's default text comes back.
    EXPECT_EQ(semArquivo.text("sGridNoDataInfo", "<No data to display>"), "<No data to display>");
    QFile f(dir.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Both sections define the same key, so "Sem dados" can come only from the second one, not
    // from the first or from the default "x".
    f.write("[ENU]\nsGridNoDataInfo=No data\n[PTB]\nsGridNoDataInfo=Sem dados\n");
    f.close();
    GridLocalizer l;
    EXPECT_TRUE(l.loadFromFile(f.fileName()));
    EXPECT_TRUE(l.active());
    EXPECT_EQ(l.text("sGridNoDataInfo", "x"), "Sem dados");
}

}  // namespace
