#pragma once
// TDataModule_Library: the one non-visual container the module shares. It
// holds the connection Database1 ("Data_Base"), the language dispatcher
// siLangDispatcher_Main and the grid localizer.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QTranslator;

namespace korva::db {
class Connection;
}

namespace korva::frame {

// The module's connection component: a database name under which queries find
// it, a parameter list, and either an adopted handle (the host's connection,
// not owned) or a login of its own.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    QString DatabaseName = QStringLiteral("Data_Base");
    bool LoginPrompt = false;

    // Adopts the host's connection handle; throws Erro for anything that is
    // not a live connection. Adopting runs no after-connect steps.
    void adoptHandle(void* handle);
    // Lets go of the handle (nothing is closed: the host owns it).
    void detachHandle();
    void* handle() const;
    // Logs in on its own and runs the after-connect steps.
    void open(const std::string& path, const std::string& user, const std::string& password);
    // Closes every dataset opened on its database name, then lets go of the connection.
    void close();
    bool connected() const { return connection_ != nullptr; }
    korva::db::Connection* connection() const { return connection_; }

    // "NAME=VALUE" lines.
    QStringList Params;
    // The value of a parameter; empty when absent.
    QString param(const QString& name) const;

signals:
    void afterConnect();

private:
    void attach(korva::db::Connection* c);
    korva::db::Connection* connection_ = nullptr;
    std::unique_ptr<korva::db::Connection> own_;
};

// The translation dispatcher: 1 Portuguese (the source texts), 2 Spanish,
// 3 English. Changing the active language swaps the installed Qt translators,
// which makes every window receive a LanguageChange event and retranslate.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    QStringList Languages{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int activeLanguage() const { return active_; }
    // A number outside 1..3 gives Portuguese.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    void removeTranslators();
    int active_ = 1;
    std::vector<std::unique_ptr<QTranslator>> installed_;
};

// The grid platform's texts from "traducaodevexpress.ini" (sections are
// languages; the second is used, or the only one).
class GridLocalizer : public QObject {
    Q_OBJECT
public:
    explicit GridLocalizer(QObject* parent = nullptr) : QObject(parent) {}
    // False when the file does not exist (the built-in texts stay).
    bool loadFromFile(const QString& path);
    bool active() const { return active_; }
    QString text(const QString& key, const QString& builtIn) const;

private:
    bool active_ = false;
    QHash<QString, QString> texts_;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    LanguageDispatcher* siLangDispatcher_Main;
    Database* Database1;
    GridLocalizer* cxLocalizer;

    // Makes the company current on the connection (KORVA.PKG_KORVA.SET_EMPRESA).
    void SetEmpresa(double codigo_empresa);
    // After a login of Database1 itself: role, NLS settings, default company.
    void Database1AfterConnect();

    // The password of the database role KORVA_USER: the setting
    // KORVA_ROLE_PASSWORD of the environment (shared with the webhook
    // client's own connection). Never built into the code.
    static QString SenhaPapel();

private:
    void DataModuleCreate();
};

}  // namespace korva::frame
