// The built libkorva_oc.so as the host sees it: loaded with dlopen, driven
// through its three exports, unloaded and loaded again in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "db/Connection.h"
#include "hostdb/Schema.h"
#include "hostdb/StoredPackages.h"
#include "ui/ScriptedUi.h"

namespace {

using DBSyncFn = void (*)(void*, void*);
using ExFn = void (*)(void*, bool);
using LibExitFn = void (*)();

// Counts hidden windows too, but skips unnamed ones, such as helpers Qt may create, so they cannot
// upset the before and after comparison.
int janelasVivas() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->objectName().isEmpty()) ++n;
    return n;
}

// Null means that no such window exists; a window that is merely hidden is still found.
QWidget* janela(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome) return w;
    return nullptr;
}

TEST(Biblioteca, ExportsOnlyTheThreeEntriesAndUnloadsAndReloadsCleanly) {
    korva::ui::ScriptedUi ui;
    QTemporaryDir dir;
    auto db = korva::db::Connection::openAsOwner(dir.filePath("host.db").toStdString());
    db->execute("CREATE TABLE KORVA.KORVA_SESSION (NAME VARCHAR2(60), C_VALUE VARCHAR2(200), N_VALUE NUMBER(5))");
    // The register reads the host's tables when it opens.
    korva::hostdb::registerStoredPackages();
    korva::hostdb::ensureSchema(*db);
    // Taken before the first load, so each round must come back to this same count.
    const int antes = janelasVivas();

    // The second round shows that the first left nothing behind that stops a fresh load.
    for (int volta = 0; volta < 2; ++volta) {
        // Inserted in each round because DBSync empties the table, as the count of 0 below checks.
        db->execute("INSERT INTO KORVA.KORVA_SESSION VALUES ('*BDE*LANGUAGE', '3', 1)");
        // RTLD_NOW resolves every function at load, so an unresolved one fails here and not at a
        // later call.
        void* lib = dlopen(KORVA_OC_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(lib) << dlerror();
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        auto ex = reinterpret_cast<ExFn>(dlsym(lib, "Ex_F_OrdemCompra"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        ASSERT_TRUE(dbSync && ex && libExit);
        EXPECT_EQ(dlsym(lib, "_ZN5korva5frame13CarregaModuloEv"), nullptr);  // the module's own names stay inside

        dbSync(nullptr, db->handle());
        EXPECT_EQ(korva::db::Connection::byName("Data_Base"), db.get());
        EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM KORVA.KORVA_SESSION").toInt(), 0);
        ex(nullptr, false);
        QApplication::processEvents();
        QWidget* registro = janela("F_OrdemCompra");
        ASSERT_TRUE(registro);
        EXPECT_TRUE(registro->isVisible());
        EXPECT_EQ(registro->windowTitle(), "Raw Material Purchase Orders");  // LANGUAGE 3
        EXPECT_TRUE(janela("F_Erro") && janela("F_PesquisaGlobal5Report"));

        libExit();
        EXPECT_EQ(janela("F_OrdemCompra"), nullptr);
        EXPECT_EQ(janela("F_Erro"), nullptr);
        EXPECT_NE(janela("F_PesquisaGlobal5Report"), nullptr);  // goes with the unload
        EXPECT_EQ(korva::db::Connection::byName("Data_Base"), nullptr);

        ASSERT_EQ(dlclose(lib), 0);
        // RTLD_NOLOAD gives a handle only for a library still in memory. The 0 from dlclose alone
        // would not prove that it was unmapped.
        EXPECT_EQ(dlopen(KORVA_OC_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still mapped after dlclose";
        EXPECT_EQ(janelasVivas(), antes);
        QApplication::processEvents();
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

}  // namespace
