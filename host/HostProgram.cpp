#include "host/HostProgram.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "db/Connection.h"
#include "hostdb/HostDatabase.h"
#include "ui/UiService.h"

namespace korva::host {

namespace {

using DBSyncFn = void (*)(void*, void*);
using ExOrdemCompraFn = void (*)(void*, bool);
using LibExitFn = void (*)();

const QString kCaption = QStringLiteral("Korva");
constexpr int kLoginAttempts = 3;

// The loaded module; unloads it when it goes out of scope.
struct Module {
    void* handle = nullptr;
    ~Module() {
        if (handle) dlclose(handle);
    }
};

std::optional<std::string> askPassword(const QString& prompt) {
    auto text = ui::service().input(kCaption, prompt, QString(), /*password=*/true);
    if (!text || text->isEmpty()) return std::nullopt;
    return text->toStdString();
}

// The demo users' password: the KORVA_DEMO_PASSWORD setting, else asked once.
std::optional<std::string> demoPassword() {
    const QByteArray fromSetting = qgetenv("KORVA_DEMO_PASSWORD");
    if (!fromSetting.isEmpty()) return fromSetting.toStdString();
    return askPassword(
        QStringLiteral("Primeira execução: será criado o banco de demonstração.\n"
                       "Escolha a senha dos usuários ANA, BRUNO e CARLA:"));
}

}  // namespace

QString defaultModulePath() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libkorva_oc.so"));
}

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
    o.user = parser.value(user).trimmed().toUpper();
    if (o.user.isEmpty()) return fail(QStringLiteral("--user needs a name."));
    bool ok = false;
    o.language = parser.value(language).toInt(&ok);
    if (!ok || o.language < 1 || o.language > 3) return fail(QStringLiteral("--language must be 1, 2 or 3."));
    o.company = parser.value(company).toInt(&ok);
    if (!ok || o.company <= 0) return fail(QStringLiteral("--company must be a positive company code."));
    o.modal = parser.isSet(modal);
    o.module = parser.value(module);
    return o;
}

int runHost(const HostOptions& options) {
    const std::string path = options.database.isEmpty()
                                 ? hostdb::defaultDatabasePath()
                                 : QDir::current().absoluteFilePath(options.database).toStdString();
    const std::string user = options.user.toUpper().toStdString();

    // Create or bring up to date.
    std::optional<std::string> password;
    try {
        if (!hostdb::databaseExists(path)) {
            auto demo = demoPassword();
            if (!demo) {
                ui::warning(QStringLiteral("Sem a senha dos usuários de demonstração o banco não é criado."), kCaption);
                return kExitLogin;
            }
            hostdb::createDemoDatabase(path, *demo);
            // The demo users were just given this password: no second question.
            password = std::move(demo);
        } else {
            hostdb::upgradeDatabase(path);
        }
    } catch (const db::DbError& e) {
        ui::error(QStringLiteral("Não foi possível abrir o banco de dados:\n") + QString::fromStdString(e.what()),
                  kCaption);
        return kExitDatabase;
    }

    // Log in.
    std::unique_ptr<db::Connection> connection;
    for (int attempt = 0; !connection && attempt < kLoginAttempts; ++attempt) {
        if (!password) password = askPassword(QStringLiteral("Senha do usuário %1:").arg(QString::fromStdString(user)));
        if (!password) return kExitLogin;
        try {
            connection = hostdb::login(path, user, *password, options.company);
        } catch (const db::DbError& e) {
            if (e.code() != db::ora::kBadLogin) {
                ui::error(QString::fromStdString(e.what()), kCaption);
                return kExitDatabase;
            }
            ui::warning(QStringLiteral("Usuário ou senha inválidos."), kCaption);
            password.reset();
        }
    }
    if (!connection) return kExitLogin;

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
    Module module;
    module.handle = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle) {
        ui::error(QStringLiteral("Não foi possível carregar o módulo %1:\n%2")
                      .arg(modulePath, QString::fromLocal8Bit(dlerror())),
                  kCaption);
        return kExitModule;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(module.handle, "DBSync"));
    auto exOrdemCompra = reinterpret_cast<ExOrdemCompraFn>(dlsym(module.handle, "Ex_F_OrdemCompra"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(module.handle, "LibExit"));
    if (!dbSync || !exOrdemCompra || !libExit) {
        ui::error(QStringLiteral("O módulo %1 não exporta DBSync, Ex_F_OrdemCompra e LibExit.").arg(modulePath),
                  kCaption);
        return kExitModule;
    }

    int code = kExitOk;
    try {
        dbSync(nullptr, connection->handle());
        exOrdemCompra(nullptr, options.modal);
        // A modal register ran its own loop; a non-modal one lives in ours.
        bool windowOpen = false;
        for (QWidget* w : QApplication::topLevelWidgets()) windowOpen = windowOpen || w->isVisible();
        if (!options.modal && windowOpen) code = QApplication::exec();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()), kCaption);
        code = kExitDatabase;
    }
    // The module is told before it goes away.
    libExit();
    return code;
}

}  // namespace korva::host
