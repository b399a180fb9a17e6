/*
 * Holds the module's database connection, its interface language and its grid texts, gathered
 * under one data module. A connection is either adopted from a host handle or opened here; both
 * end in attach, which publishes it under DatabaseName so that datasets can be closed by that
 * name. Only an opened one emits afterConnect, which sets the role, the NLS parameters and the
 * company on the new session. Params supplies settings such as the default company as NAME=VALUE
 * lines, so it has to be filled before open for them to count.
 */
#include "frame/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "forms/Idioma.h"
#include "frame/Excecoes.h"
#include "ui/Idiomas.h"

namespace korva::frame {

namespace db = korva::db;

// ---- Database ----

Database::Database(QObject* parent) : QObject(parent) { setObjectName("Database1"); }

Database::~Database() {
    try {
        close();
    } catch (...) {
        // A dataset's close handler failed while the module shuts down: nothing to tell.
    }
}

void Database::attach(db::Connection* c) {
    connection_ = c;
    db::Connection::registerName(DatabaseName.toStdString(), c);
}

void Database::adoptHandle(void* handle) {
    // The handle is resolved before close(), so an invalid one throws and leaves the current
    // connection in place.
    db::Connection* c = db::Connection::fromHandle(handle);
    if (!c) throw Erro("Invalid database handle");
    close();
    attach(c);
}

void Database::detachHandle() {
    // The name is released only while it still points at this connection; a later registration by
    // someone else is left alone.
    if (connection_ && db::Connection::byName(DatabaseName.toStdString()) == connection_)
        db::Connection::unregisterName(DatabaseName.toStdString());
    connection_ = nullptr;
}

void* Database::handle() const { return connection_ ? connection_->handle() : nullptr; }

void Database::open(const std::string& path, const std::string& user, const std::string& password) {
    close();
    own_ = db::Connection::open(path, user, password);
    attach(own_.get());
    emit afterConnect();
}

// Order matters: datasets, then the registered name, then the connection object, so the name never
// leads to a freed connection. own_ is empty for an adopted connection, so the reset frees only
// what open() created.
void Database::close() {
    // Its datasets close first, as they would lose their connection.
    db::Dataset::CloseAll(DatabaseName.toStdString());
    detachHandle();
    own_.reset();
}

QString Database::param(const QString& name) const {
    for (const QString& l : Params) {
        // Splits at the first '=', so a value may contain more of them: "A=b=c" gives "b=c" for
        // "a". Lines without '=' are skipped, the first match wins, and an absent name gives a
        // null string.
        const qsizetype eq = l.indexOf('=');
        if (eq >= 0 && l.left(eq).compare(name, Qt::CaseInsensitive) == 0) return l.mid(eq + 1);
    }
    return {};
}

// ---- LanguageDispatcher ----

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) { setObjectName("siLangDispatcher_Main"); }

LanguageDispatcher::~LanguageDispatcher() { removeTranslators(); }

void LanguageDispatcher::removeTranslators() {
    // Each translator is uninstalled from the application before clear() frees it.
    for (auto& t : installed_) QCoreApplication::removeTranslator(t.get());
    installed_.clear();
}

void LanguageDispatcher::setActiveLanguage(int language) {
    // Any number outside 1 to 3 falls back to 1, which also keeps the array index below within
    // bounds.
    if (language < 1 || language > 3) language = 1;
    removeTranslators();
    korva::ui::useQtTranslations(language);  // Qt's standard buttons and dialogs too
    static const char* const arquivos[] = {nullptr, ":/i18n/korva_es.qm", ":/i18n/korva_en.qm"};
    // Language 2 reads index 1, the Spanish file; language 1 finds nullptr and installs nothing,
    // leaving the source texts.
    if (const char* qm = arquivos[language - 1]) {
        auto t = std::make_unique<QTranslator>();
        // A translator that fails to load or install is freed at the end of this block. The
        // language number is still recorded and announced below.
        if (t->load(QString::fromLatin1(qm)) && QCoreApplication::installTranslator(t.get()))
            installed_.push_back(std::move(t));
    }
    // Installing or removing a translator sends LanguageChange to every window;
    // back to Portuguese with nothing installed needs its own.
    if (installed_.empty() && QCoreApplication::instance()) {
        QEvent e(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
    }
    active_ = language;
    emit languageChanged(language);
}

// ---- GridLocalizer ----

bool GridLocalizer::loadFromFile(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    QSettings ini(path, QSettings::IniFormat);
    const QStringList idiomas = ini.childGroups();
    if (ini.status() != QSettings::NoError) throw Erro("Cannot open file \"" + path + "\"");
    if (idiomas.isEmpty()) return false;
    // With two or more groups the second is read, otherwise the sole one. Its keys merge into
    // texts_, replacing equal ones from an earlier load.
    ini.beginGroup(idiomas.size() > 1 ? idiomas[1] : idiomas[0]);
    for (const QString& k : ini.childKeys()) texts_.insert(k, ini.value(k).toString());
    ini.endGroup();
    active_ = true;
    return true;
}

QString GridLocalizer::text(const QString& key, const QString& builtIn) const {
    // A key missing from the file falls back to the built-in text, as does every key while no file
    // has been loaded.
    return active_ ? texts_.value(key, builtIn) : builtIn;
}

// ---- TDataModule_Library ----

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
    setObjectName("DataModule_Library");
    // The members created here are children of the data module and are freed with it. The language
    // source registered next may outlive the dispatcher, so it holds a QPointer and answers 1 once
    // that is gone.
    siLangDispatcher_Main = new LanguageDispatcher(this);
    // The base forms' translated messages follow this dispatcher.
    DefineFonteIdioma(
        [d = QPointer<LanguageDispatcher>(siLangDispatcher_Main)] { return d ? d->activeLanguage() : 1; });
    Database1 = new Database(this);
    cxLocalizer = new GridLocalizer(this);
    cxLocalizer->setObjectName("cxLocalizer");
    // Connected before any open() can happen; adoptHandle never emits this signal, so a host's
    // session keeps its own role and company.
    connect(Database1, &Database::afterConnect, this, [this] { Database1AfterConnect(); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::DataModuleCreate() {
    // Beside the host's executable, not this library.
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
    cxLocalizer->loadFromFile(ini);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    // Needs an attached connection, as the pointer is used without a check.
    Database1->connection()->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
                                     {{"empresa", codigo_empresa}});
}

QString TDataModule_Library::SenhaPapel() { return qEnvironmentVariable("KORVA_ROLE_PASSWORD"); }

void TDataModule_Library::Database1AfterConnect() {
    db::Connection& c = *Database1->connection();
    QString senha = SenhaPapel();
    // The password sits inside double quotes in the statement, so a quote within it is doubled:
    // a"b is sent as a""b.
    senha.replace('"', QLatin1String("\"\""));
    c.execute(("SET ROLE KORVA_USER IDENTIFIED BY \"" + senha + "\"").toStdString());
    c.execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    bool ok = false;
    double empresa = Database1->param("DEFAULT COMPANY").trimmed().toDouble(&ok);
    // A missing or non-numeric "DEFAULT COMPANY" selects company 1; " 7 " is trimmed and gives 7.
    if (!ok) empresa = 1;
    c.execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", empresa}});
}

}  // namespace korva::frame
