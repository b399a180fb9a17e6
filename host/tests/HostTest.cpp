#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "db/Users.h"
#include "host/HostProgram.h"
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
    // The third refusal says why the program ends.
    EXPECT_EQ(ui.messages(), (QStringList{"Usuário ou senha inválidos.", "Usuário ou senha inválidos.",
                                          "Usuário ou senha inválidos pela terceira vez: o programa será encerrado."}));
    EXPECT_EQ(ui.calls.back().icon, ui::Icon::Error);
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

// Every file of the folder with its size and digest, to show nothing changed.
QMap<QString, QByteArray> retrato(const QString& pasta) {
    QMap<QString, QByteArray> r;
    const auto filtros = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& i : QDir(pasta).entryInfoList(filtros)) {
        QFile f(i.absoluteFilePath());
        r[i.fileName()] = i.isDir() ? QByteArray("dir")
                          : f.open(QIODevice::ReadOnly)
                              ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                              : QByteArray("?");
    }
    return r;
}

void escreve(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// A database refused before anything opens it: the message names the file and
// says what to do, the host ends with the database code, no prompt is shown and
// the folder is as it was (no side file or journal left beside a refused file).
TEST_F(HostTest, RefusedDatabaseFilesAreLeftAsTheyWere) {
    QTemporaryDir modelo;
    const QString boa = modelo.filePath("boa.db");
    hostdb::createDemoDatabase(boa.toStdString(), kSenha);
    QFile fonte(boa);
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    const QByteArray banco = fonte.readAll();
    ASSERT_GT(banco.size(), 16384);
    QByteArray danificado = banco;
    for (qsizetype i = 8192; i < danificado.size(); ++i) danificado[i] = char(0xA5);

    const QString pasta = dir.filePath("dados");
    const struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString arquivo;
        QString mensagem;  // with %1 for the file or its folder
    } casos[] = {
        {"missing folder", [] {}, dir.filePath("nada/demo.db"),
         "A pasta %1 não existe.\nVerifique o caminho do banco de dados."},
        {"garbage", [&] { escreve(pasta + "/lixo.db", "isto não é um banco de dados\n"); }, pasta + "/lixo.db",
         "O arquivo %1 não é um banco de dados do Korva.\nIndique o arquivo do banco de dados, ou um nome novo para "
         "criar o banco de demonstração."},
        {"damaged", [&] { escreve(pasta + "/danificado.db", danificado); }, pasta + "/danificado.db",
         "O banco de dados %1 está danificado.\nRestaure uma cópia de segurança ou indique outro arquivo."},
        {"read-only file",
         [&] {
             escreve(pasta + "/leitura.db", banco);
             QFile::setPermissions(pasta + "/leitura.db", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         pasta + "/leitura.db",
         "O banco de dados %1 está somente para leitura.\nDê permissão de escrita ao arquivo e à sua pasta, ou "
         "indique outra cópia."},
        {"a folder", [&] { QDir().mkpath(pasta + "/pasta.db"); }, pasta + "/pasta.db",
         "Não foi possível abrir o banco de dados %1.\nVerifique se é um arquivo e se você pode lê-lo."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        c.prepara();
        const auto antes = retrato(pasta);
        ui::ScriptedUi ui;
        options.database = c.arquivo;
        EXPECT_EQ(runHost(options), kExitDatabase);
        const QString nomeado = QString(c.nome) == "missing folder" ? QFileInfo(c.arquivo).absolutePath() : c.arquivo;
        EXPECT_EQ(ui.messages(), QStringList{c.mensagem.arg(nomeado)});
        ASSERT_FALSE(ui.calls.empty());
        EXPECT_EQ(ui.calls.back().icon, ui::Icon::Error);
        EXPECT_EQ(ui.count(ui::Call::Input), 0);
        EXPECT_EQ(retrato(pasta), antes);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("nada")));
        EXPECT_TRUE(calls().isEmpty());
        QFile::setPermissions(pasta + "/leitura.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A read-only folder: the file could not get its journal beside it.
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    escreve(pasta + "/demo.db", banco);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto antes = retrato(pasta);
    ui::ScriptedUi ui;
    options.database = pasta + "/demo.db";
    EXPECT_EQ(runHost(options), kExitDatabase);
    EXPECT_TRUE(ui.lastMessage().startsWith("O banco de dados " + options.database + " está somente para leitura."));
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(retrato(pasta), antes);
}

// An empty file holds nothing: it is a first run (the demo users' password is
// asked), never a schema without users; cancelling leaves it as it was.
TEST_F(HostTest, AnEmptyFileBecomesTheDemoDatabase) {
    escreve(dbPath(), {});
    {
        ui::ScriptedUi ui;  // the question is cancelled
        EXPECT_EQ(runHost(options), kExitLogin);
        EXPECT_EQ(ui.lastMessage(), "Sem a senha dos usuários de demonstração o banco não é criado.");
        EXPECT_EQ(QFileInfo(dbPath()).size(), 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"demo.db"});
    }
    ui::ScriptedUi ui;
    ui.answerInput(QString::fromUtf8(kSenha));
    EXPECT_EQ(runHost(options), kExitOk);
    EXPECT_TRUE(ui.calls.front().text.startsWith("Primeira execução")) << ui.calls.front().text.toStdString();
    EXPECT_EQ(calls().size(), 3);
    EXPECT_NO_THROW(hostdb::login(dbPath().toStdString(), "CARLA", kSenha, 1));
}

// The prompts and messages follow --language; a company the database does not
// have is refused before the module is loaded.
TEST_F(HostTest, MessagesFollowTheLanguageAndAnUnknownCompanyIsRefused) {
    escreve(dir.filePath("lixo.db"), "x");
    const struct {
        int idioma;
        QString texto;
    } idiomas[] = {{2, "El archivo %1 no es una base de datos de Korva."},
                   {3, "The file %1 is not a Korva database."},
                   {1, "O arquivo %1 não é um banco de dados do Korva."}};
    for (const auto& c : idiomas) {
        ui::ScriptedUi ui;
        HostOptions o = options;
        o.database = dir.filePath("lixo.db");
        o.language = c.idioma;
        EXPECT_EQ(runHost(o), kExitDatabase);
        EXPECT_TRUE(ui.lastMessage().startsWith(c.texto.arg(o.database))) << ui.lastMessage().toStdString();
    }

    hostdb::createDemoDatabase(dbPath().toStdString(), kSenha);
    ui::ScriptedUi ui;
    ui.answerInput(QString::fromUtf8(kSenha));
    options.language = 3;
    options.company = 77;
    EXPECT_EQ(runHost(options), kExitUsage);
    EXPECT_EQ(ui.calls.front().text, "Password of user ANA:");
    EXPECT_EQ(ui.lastMessage(), "Company 77 does not exist in this database.\nName another with --company.");
    EXPECT_TRUE(calls().isEmpty());
    options.language = 1;
}

// The real login prompt (Qt's input dialog through the UI service) in each
// language: the host's question and Qt's own buttons, never an English
// "Cancel" beside a Portuguese or Spanish question. With KORVA_TELAS set to a
// folder the prompt is saved there as a PNG.
TEST_F(HostTest, TheLoginPromptSpeaksTheChosenLanguage) {
    hostdb::createDemoDatabase(dbPath().toStdString(), kSenha);
    const struct {
        int idioma;
        QString pergunta, cancelar;
    } casos[] = {{1, "Senha do usuário ANA:", "Cancelar"},
                 {2, "Contraseña del usuario ANA:", "Cancelar"},
                 {3, "Password of user ANA:", "Cancel"}};
    for (const auto& c : casos) {
        QStringList visto;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no prompt";
                return;
            }
            visto << d->labelText();
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) visto << b->text();
            const QString pasta = qEnvironmentVariable("KORVA_TELAS");
            if (!pasta.isEmpty()) d->grab().save(QDir(pasta).filePath(QString("login-%1.png").arg(c.idioma)));
            d->reject();
        });
        options.language = c.idioma;
        EXPECT_EQ(runHost(options), kExitLogin);
        ASSERT_FALSE(visto.isEmpty());
        EXPECT_EQ(visto.front(), c.pergunta);
        EXPECT_TRUE(visto.contains(c.cancelar)) << visto.join('|').toStdString();
        if (c.idioma != 3) {
            EXPECT_FALSE(visto.contains("&Cancel") || visto.contains("Cancel")) << visto.join('|').toStdString();
        }
    }
    options.language = 1;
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
