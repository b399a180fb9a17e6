/*
 * Runs the purchase-order module as a host program would: it parses the command line, prepares the
 * database, logs a user in and calls the module's three exported functions. The order in runHost
 * matters, since the file is inspected before anything opens it, an existing database is upgraded
 * before the login, and the start parameters are written through the logged-in connection before
 * the module receives its handle. parseOptions and runHost report their outcome as exit codes, and
 * problems found while running are shown through the UI service. The language is set first so that
 * those messages appear translated.
 */
#include "host/HostProgram.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "db/Connection.h"
#include "db/EngineAccess.h"
#include "hostdb/HostDatabase.h"
#include "ui/Idiomas.h"
#include "ui/UiService.h"

namespace korva::host {

namespace {

using DBSyncFn = void (*)(void*, void*);
using ExOrdemCompraFn = void (*)(void*, bool);
using LibExitFn = void (*)();

const QString kCaption = QStringLiteral("Korva");
// The final login error says "terceira vez" in words, so a change here needs a change to that text
// and its translations.
constexpr int kLoginAttempts = 3;

// The context string must match the one in the translation files; otherwise the Portuguese source
// text is shown.
QString tr(const char* texto) { return QCoreApplication::translate("korva::host", texto); }

// The host's own texts and Qt's standard buttons in the chosen language,
// before the first prompt.
void usaIdioma(int idioma) {
    // Static because Qt doesn't take ownership of an installed translator: it has to outlive this
    // call for the texts to stay translated.
    static std::unique_ptr<QTranslator> host;
    if (host) QCoreApplication::removeTranslator(host.get());
    host.reset();
    ui::useQtTranslations(idioma);
    // Languages other than 2 and 3 have no file, so the Portuguese texts in the source are used as
    // they are.
    const char* qm = idioma == 2   ? ":/i18n/host/korva_host_es.qm"
                     : idioma == 3 ? ":/i18n/host/korva_host_en.qm"
                                   : nullptr;
    if (!qm) return;
    auto t = std::make_unique<QTranslator>();
    // The translator is kept only if it both loads and installs; otherwise it is destroyed here
    // and the source texts remain.
    if (t->load(QString::fromLatin1(qm)) && QCoreApplication::installTranslator(t.get())) host = std::move(t);
}

// The loaded module; unloads it when it goes out of scope.
struct Module {
    void* handle = nullptr;
    ~Module() {
        if (handle) dlclose(handle);
    }
};

std::optional<std::string> askPassword(const QString& prompt) {
    auto text = ui::service().input(kCaption, prompt, QString(), /*password=*/true);
    // A cancelled prompt and an empty answer count the same: no password.
    if (!text || text->isEmpty()) return std::nullopt;
    return text->toStdString();
}

// The demo users' password: the KORVA_DEMO_PASSWORD setting, else asked once.
std::optional<std::string> demoPassword() {
    // A setting that exists but is empty counts as not set, and the question is asked.
    const QByteArray fromSetting = qgetenv("KORVA_DEMO_PASSWORD");
    if (!fromSetting.isEmpty()) return fromSetting.toStdString();
    return askPassword(
        tr("Primeira execução: será criado o banco de demonstração.\nEscolha a senha dos usuários ANA, BRUNO e "
           "CARLA:"));
}

// Writable for this program, and not marked read-only: a file or folder
// without its owner's write bit is left alone even by a user who could write.
bool gravavel(const QString& caminho) {
    const QFileInfo info(caminho);
    return info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

// Checks the database file before anything opens it, so a refused file gets
// nothing written beside it. Returns the message for a refusal, empty when
// the host may go on; `novo` says whether a demo database is to be created.
QString verificaArquivo(const QString& arquivo, bool caminhoDado, bool& novo) {
    const QString pasta = QFileInfo(arquivo).absolutePath();
    // Only a path given by the user is refused for a missing folder; the default location may not
    // exist yet on a first run.
    if (caminhoDado && !QFileInfo(pasta).isDir())
        return tr("A pasta %1 não existe.\nVerifique o caminho do banco de dados.").arg(pasta);
    const QString somenteLeitura =
        tr("O banco de dados %1 está somente para leitura.\nDê permissão de escrita ao arquivo e à sua pasta, ou "
           "indique outra cópia.")
            .arg(arquivo);
    switch (db::engine::inspectFile(arquivo.toStdString())) {
        case db::engine::FileState::Missing:
            novo = true;
            // Write permission is checked only on a folder that exists. A missing default folder
            // passes and leads on to creating the demo database.
            return QFileInfo(pasta).isDir() && !gravavel(pasta) ? somenteLeitura : QString();
        case db::engine::FileState::Empty:
            // An empty file holds nothing: it becomes the demo database, as on a first run.
            novo = true;
            // The folder must be writable as well as the file, since the database is not the only
            // thing written there.
            return gravavel(arquivo) && gravavel(pasta) ? QString() : somenteLeitura;
        case db::engine::FileState::Database:
            novo = false;
            return gravavel(arquivo) && gravavel(pasta) ? QString() : somenteLeitura;
        case db::engine::FileState::NotADatabase:
            return tr("O arquivo %1 não é um banco de dados do Korva.\nIndique o arquivo do banco de dados, ou um "
                      "nome novo para criar o banco de demonstração.")
                .arg(arquivo);
        case db::engine::FileState::Damaged:
            return tr("O banco de dados %1 está danificado.\nRestaure uma cópia de segurança ou indique outro "
                      "arquivo.")
                .arg(arquivo);
        case db::engine::FileState::Unreadable:
            // Leaves the switch for the general message below, which also catches any state
            // without a case of its own.
            break;
    }
    return tr("Não foi possível abrir o banco de dados %1.\nVerifique se é um arquivo e se você pode lê-lo.")
        .arg(arquivo);
}

}  // namespace

QString defaultModulePath() {
    // Resolved from the program's own folder, not the current one, so the host can be started from
    // anywhere. The application object must already exist for Qt to know that folder.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libkorva_oc.so"));
}

// Without a result, exitCode says why: usage error, or success after printing the help or version.
// When options are returned, exitCode is left untouched, so the caller must test the result first.
std::optional<HostOptions> parseOptions(const QStringList& arguments, int& exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in host: opens the database, logs a user in and runs the purchase-order module."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("database"),
        QStringLiteral("Database file (default: the demo database in the user's data folder)."),
        QStringLiteral("[database]"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user (default ANA)."),
                                  QStringLiteral("name"), QStringLiteral("ANA"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("1 Portuguese (default), 2 Spanish, 3 English."),
                                      QStringLiteral("1-3"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Default company (default 1)."),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption modal(QStringLiteral("modal"), QStringLiteral("Open the register as a modal window."));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("Module library (default: lib/libkorva_oc.so of the build)."),
                                    QStringLiteral("path"));
    parser.addOptions({user, language, company, modal, module});

    auto fail = [&](const QString& text) -> std::optional<HostOptions> {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(text), qPrintable(parser.helpText()));
        exitCode = kExitUsage;
        return std::nullopt;
    };
    // parse() only reports errors, whereas process() would print and end the program itself. That
    // is why help and version are handled by hand below.
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        exitCode = kExitOk;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        exitCode = kExitOk;
        return std::nullopt;
    }
    HostOptions o;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) return fail(QStringLiteral("Only one database file may be given."));
    if (!positional.isEmpty()) o.database = positional.front();
    // Trimmed and in capitals, so " ana " becomes ANA; a name made only of blanks ends up empty
    // and is refused.
    o.user = parser.value(user).trimmed().toUpper();
    if (o.user.isEmpty()) return fail(QStringLiteral("--user needs a name."));
    bool ok = false;
    o.language = parser.value(language).toInt(&ok);
    // toInt clears ok for text that is no number, so "x" is refused here as well as 0 or 4.
    if (!ok || o.language < 1 || o.language > 3) return fail(QStringLiteral("--language must be 1, 2 or 3."));
    o.company = parser.value(company).toInt(&ok);
    if (!ok || o.company <= 0) return fail(QStringLiteral("--company must be a positive company code."));
    o.modal = parser.isSet(modal);
    // Empty when the option isn't given; runHost then uses the default path.
    o.module = parser.value(module);
    return o;
}

int runHost(const HostOptions& options) {
    // A relative path is resolved against the current folder here, so the messages, the login and
    // the hand-over all use the same absolute path.
    const std::string path = options.database.isEmpty()
                                 ? hostdb::defaultDatabasePath()
                                 : QDir::current().absoluteFilePath(options.database).toStdString();
    const std::string user = options.user.toUpper().toStdString();
    usaIdioma(options.language);

    const QString arquivo = QString::fromStdString(path);
    bool novo = false;
    // An empty answer means go on. By then novo tells whether the database is to be created or
    // upgraded below.
    if (const QString recusa = verificaArquivo(arquivo, !options.database.isEmpty(), novo); !recusa.isEmpty()) {
        ui::error(recusa, kCaption);
        return kExitDatabase;
    }

    auto falhaBanco = [&](const db::DbError& e) {
        ui::error(tr("Não foi possível abrir o banco de dados %1:\n%2").arg(arquivo, QString::fromUtf8(e.what())),
                  kCaption);
        return kExitDatabase;
    };

    // Create or bring up to date.
    std::optional<std::string> password;
    try {
        if (novo) {
            auto demo = demoPassword();
            if (!demo) {
                ui::warning(tr("Sem a senha dos usuários de demonstração o banco não é criado."), kCaption);
                return kExitLogin;
            }
            // The password is handed on only after creation succeeded; a DbError thrown here goes
            // to falhaBanco and nothing is logged in.
            hostdb::createDemoDatabase(path, *demo);
            // The demo users were just given this password: no second question.
            password = std::move(demo);
        } else {
            hostdb::upgradeDatabase(path);
        }
    } catch (const db::DbError& e) {
        return falhaBanco(e);
    }

    // Log in.
    std::unique_ptr<db::Connection> connection;
    // At most three tries, and a password carried over from creating the demo database uses the
    // first without a prompt. If that one is refused for the chosen user, the next round asks as
    // usual.
    for (int attempt = 0; !connection && attempt < kLoginAttempts; ++attempt) {
        if (!password) password = askPassword(tr("Senha do usuário %1:").arg(QString::fromStdString(user)));
        // Cancelling ends the host at once, without using up the remaining tries.
        if (!password) return kExitLogin;
        try {
            connection = hostdb::login(path, user, *password, options.company);
        } catch (const db::DbError& e) {
            // Only a wrong user or password is worth another try; any other database error ends
            // the host with its message.
            if (e.code() != db::ora::kBadLogin) return falhaBanco(e);
            // Without this the next round would skip the prompt and repeat the same refused
            // password.
            password.reset();
            // Shown after the first and second failure only; the third gets the closing error
            // after the loop instead of two messages in a row.
            if (attempt + 1 < kLoginAttempts) ui::warning(tr("Usuário ou senha inválidos."), kCaption);
        }
    }
    if (!connection) {
        ui::error(tr("Usuário ou senha inválidos pela terceira vez: o programa será encerrado."), kCaption);
        return kExitLogin;
    }
    // The company can be checked only now, because the query needs the logged-in connection. A
    // count of 0 is treated as a wrong option, hence the usage exit code.
    if (connection
            ->queryValue("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa",
                         {{"empresa", options.company}})
            .toInt() == 0) {
        ui::error(
            tr("A empresa %1 não existe neste banco de dados.\nIndique outra com --company.").arg(options.company),
            kCaption);
        return kExitUsage;
    }

    // Hand the parameters over; the password row lives only in the
    // connection's private table.
    hostdb::writeHandOver(*connection, {{"LANGUAGE", std::to_string(options.language)},
                                        {"USER NAME", user},
                                        {"SERVER NAME", path},
                                        {"DEFAULT COMPANY", std::to_string(options.company)},
                                        {"PASSWORD", *password}});
    password.reset();

    // Load the module.
    const QString modulePath = options.module.isEmpty() ? defaultModulePath() : options.module;
    // Declared after the connection and so destroyed before it: on each return the library is
    // unloaded while the connection still exists.
    Module module;
    // RTLD_NOW resolves the functions the library needs at load time, so a missing one fails here
    // with a message and not in the middle of a run. RTLD_LOCAL keeps its symbols out of the
    // lookup for libraries loaded later.
    module.handle = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle) {
        ui::error(tr("Não foi possível carregar o módulo %1:\n%2").arg(modulePath, QString::fromLocal8Bit(dlerror())),
                  kCaption);
        return kExitModule;
    }
    // The lookup is by plain name, so the module must export these with C linkage. Nothing checks
    // the casts: the signatures declared at the top have to match the module's own.
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(module.handle, "DBSync"));
    auto exOrdemCompra = reinterpret_cast<ExOrdemCompraFn>(dlsym(module.handle, "Ex_F_OrdemCompra"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(module.handle, "LibExit"));
    if (!dbSync || !exOrdemCompra || !libExit) {
        ui::error(tr("O módulo %1 não exporta DBSync, Ex_F_OrdemCompra e LibExit.").arg(modulePath), kCaption);
        return kExitModule;
    }

    int code = kExitOk;
    try {
        // The connection has to be handed over before the register is opened.
        dbSync(nullptr, connection->handle());
        exOrdemCompra(nullptr, options.modal);
        // A modal register ran its own loop; a non-modal one lives in ours.
        bool windowOpen = false;
        for (QWidget* w : QApplication::topLevelWidgets()) windowOpen = windowOpen || w->isVisible();
        // With no window open there would be nothing to close, and the event loop would have no
        // reason to end; the host then goes straight to the shutdown.
        if (!options.modal && windowOpen) code = QApplication::exec();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()), kCaption);
        // Any std::exception from the block gets this code, whatever its origin, and the shutdown
        // below still takes place.
        code = kExitDatabase;
    }
    // The module is told before it goes away.
    libExit();
    return code;
}

}  // namespace korva::host
