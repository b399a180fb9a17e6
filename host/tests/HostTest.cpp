#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "HostProgram.h"
#include "db/Users.h"
#include "hostdb/HostDatabase.h"
#include "ui/ScriptedUi.h"

namespace korva::host {
namespace {

const char* kSenha = "Boiada-Gorda-2211";

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::Users::setIterationsForTests(db::Users::kMinIterations);  // the demo users are hashed on every run
        log = dir.filePath("calls.log");
        qputenv("KORVA_STUB_LOG", log.toLocal8Bit());
        qunsetenv("KORVA_DEMO_PASSWORD");
        qunsetenv("KORVA_STUB_WINDOW");
        options.database = dir.filePath("demo.db");
        options.module = QStringLiteral(KORVA_HOST_STUB);
    }
    void TearDown() override {
        qunsetenv("KORVA_STUB_LOG");
        qunsetenv("KORVA_DEMO_PASSWORD");
        qunsetenv("KORVA_STUB_WINDOW");
    }
    // The calls the stub saw. Its unload is checked here: when the loader
    // really unloaded it (sanitizer builds keep modules), that came last.
    QStringList calls() {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        const qsizetype unloaded = lines.indexOf(QStringLiteral("unloaded"));
        if (unloaded >= 0) {
            EXPECT_EQ(unloaded, lines.size() - 1);
            EXPECT_EQ(lines.value(unloaded - 1), "LibExit");
            lines.removeAt(unloaded);
        }
        return lines;
    }
    QString dbPath() const { return options.database; }

    QTemporaryDir dir;
    QString log;
    HostOptions options;
};

TEST_F(HostTest, FirstRunCreatesTheDemoAndDrivesTheModuleInOrder) {
    ui::ScriptedUi ui;
    ui.answerInput(QString::fromUtf8(kSenha));  // the first-run question; no second one for the login
    options.language = 2;
    EXPECT_EQ(runHost(options), kExitOk);
    EXPECT_EQ(ui.count(ui::Call::Input), 1);
    EXPECT_EQ(ui.pending(), 0u);

    const QStringList c = calls();
    ASSERT_EQ(c.size(), 3) << c.join('\n').toStdString();
    // The rows are there when DBSync runs, in order, the password among them.
    EXPECT_EQ(c[0], QStringLiteral("DBSync user=ANA [*BDE*LANGUAGE=2] [*BDE*USER NAME=ANA] [*BDE*SERVER NAME=%1] "
                                   "[*BDE*DEFAULT COMPANY=1] [*BDE*PASSWORD=%2]")
                        .arg(dbPath(), QString::fromUtf8(kSenha)));
    EXPECT_EQ(c[1], "Ex_F_OrdemCompra modal=0");
    EXPECT_EQ(c[2], "LibExit");
#if !defined(__SANITIZE_ADDRESS__)
    // Unloaded once the host is done (the sanitizer runtime keeps modules loaded).
    EXPECT_EQ(dlopen(KORVA_HOST_STUB, RTLD_NOW | RTLD_NOLOAD), nullptr);
#endif

    // Reopened, not created again: the login now asks for the password.
    QFile::remove(log);
    ui.answerInput(QString::fromUtf8(kSenha));
    options.modal = true;
    options.language = 1;
    options.user = "bruno";
    EXPECT_EQ(runHost(options), kExitOk);
    EXPECT_EQ(ui.calls.back().text, "Senha do usuário BRUNO:");
    const QStringList again = calls();
    ASSERT_EQ(again.size(), 3);
    EXPECT_TRUE(again[0].startsWith("DBSync user=BRUNO [*BDE*LANGUAGE=1]")) << again[0].toStdString();
    EXPECT_EQ(again[1], "Ex_F_OrdemCompra modal=1");
}

TEST_F(HostTest, WrongPasswordNeverReachesTheModule) {
    hostdb::createDemoDatabase(dbPath().toStdString(), kSenha);
    ui::ScriptedUi ui;
    for (int i = 0; i < 3; ++i) ui.answerInput(QStringLiteral("errada")).answer(ui::Button::Ok);
    EXPECT_EQ(runHost(options), kExitLogin);
    EXPECT_EQ(ui.messages(), QStringList(3, QStringLiteral("Usuário ou senha inválidos.")));
    EXPECT_TRUE(calls().isEmpty());

    // A cancelled prompt stops as well; a right one after a wrong one gets in.
    ui.answerInput(std::nullopt);
    EXPECT_EQ(runHost(options), kExitLogin);
    ui.answerInput(QStringLiteral("errada")).answer(ui::Button::Ok).answerInput(QString::fromUtf8(kSenha));
    EXPECT_EQ(runHost(options), kExitOk);
    EXPECT_EQ(calls().size(), 3);
}

TEST_F(HostTest, DemoPasswordFromTheSettingAndTheEventLoopOfANonModalWindow) {
    qputenv("KORVA_DEMO_PASSWORD", kSenha);
    qputenv("KORVA_STUB_WINDOW", "1");
    ui::ScriptedUi ui;
    EXPECT_EQ(runHost(options), kExitOk);
    EXPECT_EQ(ui.count(ui::Call::Input), 0);
    const QStringList c = calls();
    ASSERT_EQ(c.size(), 4) << c.join('\n').toStdString();
    EXPECT_EQ(c[1], "Ex_F_OrdemCompra modal=0");
    EXPECT_EQ(c[2], "window closed");
    EXPECT_EQ(c[3], "LibExit");
}

TEST_F(HostTest, MissingModuleOrNoDemoPasswordEndWithTheirCodes) {
    {
        ui::ScriptedUi ui;  // nothing queued: the first-run question is cancelled
        EXPECT_EQ(runHost(options), kExitLogin);
        EXPECT_FALSE(hostdb::databaseExists(dbPath().toStdString()));
    }
    qputenv("KORVA_DEMO_PASSWORD", kSenha);
    ui::ScriptedUi ui;
    options.module = dir.filePath("nada.so");
    EXPECT_EQ(runHost(options), kExitModule);
    EXPECT_TRUE(ui.lastMessage().startsWith("Não foi possível carregar o módulo")) << ui.lastMessage().toStdString();
}

TEST_F(HostTest, CommandLine) {
    int code = -1;
    auto o = parseOptions(
        {"korva-host", "--user", "carla", "--language", "3", "--modal", "--module", "/x/m.so", "a.db"}, code);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->user, "CARLA");
    EXPECT_EQ(o->language, 3);
    EXPECT_TRUE(o->modal);
    EXPECT_EQ(o->module, "/x/m.so");
    EXPECT_EQ(o->database, "a.db");
    for (const QStringList& bad : {QStringList{"korva-host", "--language", "4"}, QStringList{"korva-host", "--nada"},
                                   QStringList{"korva-host", "a.db", "b.db"}}) {
        code = -1;
        EXPECT_FALSE(parseOptions(bad, code));
        EXPECT_EQ(code, kExitUsage) << bad.join(' ').toStdString();
    }

    // The program itself answers --version and --help without touching a database.
    QProcess p;
    p.start(QStringLiteral(KORVA_HOST_EXE), {"--version"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), kExitOk);
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "korva-host 0.1");
    p.start(QStringLiteral(KORVA_HOST_EXE), {"--help"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), kExitOk);
    EXPECT_TRUE(p.readAllStandardOutput().contains("--language"));
    p.start(QStringLiteral(KORVA_HOST_EXE), {"--language", "9"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), kExitUsage);
}

}  // namespace
}  // namespace korva::host
