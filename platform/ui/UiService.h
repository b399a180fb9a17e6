#pragma once
// The one door to the user and the outside world: every message box,
// confirmation, input prompt, print dialog, file choice, shell open, clipboard
// write, clock read and e-mail goes through the current service. The real one
// shows Qt dialogs; tests install a ScriptedUi that records and answers.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Button { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, YesToAll, NoToAll };

struct Message {
    QString caption;
    QString text;
    Icon icon = Icon::Information;
    QList<Button> buttons{Button::Ok};
    Button defaultButton = Button::None;
};

struct PrintSetup {
    QString printerName;  // empty: the default printer
    int copies = 1;
    int fromPage = 0;  // 0: all pages
    int toPage = 0;
    QString outputFile;  // set: print into this PDF file instead of a printer
};

struct Mail {
    QString host;
    int port = 25;
    bool authenticate = false;  // log in with user/password
    bool secure = false;        // TLS required
    QString user;
    QString password;  // already decrypted by the caller; never logged
    QString from;
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments;
    QStringList attachmentNames;  // names the recipient sees, by position (missing or empty: the file's own)
};

class Service {
public:
    virtual ~Service() = default;

    virtual Button message(const Message& m) = 0;
    // InputBox/InputQuery: nullopt when cancelled. `password` hides the typing.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value,
                                         bool password = false) = 0;
    // The print dialog: nullopt when cancelled.
    virtual std::optional<PrintSetup> choosePrinter(const PrintSetup& proposed) = 0;
    virtual std::optional<QString> openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& proposed,
                                                const QString& filter) = 0;
    // Opens a file or URL with its associated program; false when nothing could open it.
    virtual bool openWithShell(const QString& pathOrUrl) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QDateTime now() = 0;
    // Sends an e-mail; returns an empty string on success, else the failure text.
    virtual QString sendMail(const Mail& mail) = 0;
};

// The current service (a Qt-dialog one unless a test installed another).
Service& service();
// Installs `s` (not owned); nullptr restores the Qt-dialog service.
void setService(Service* s);

// Short forms used all over the module.
void showMessage(const QString& text);  // ShowMessage
void info(const QString& text, const QString& caption = {});
void warning(const QString& text, const QString& caption = {});
void error(const QString& text, const QString& caption = {});
bool confirm(const QString& text, const QString& caption = {});  // Yes/No, true on Yes
Button askYesNoCancel(const QString& text, const QString& caption = {});
QDateTime now();
QDate today();

}  // namespace korva::ui
