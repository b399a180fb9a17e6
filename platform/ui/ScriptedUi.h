#pragma once
// A service for tests: records every call and answers from a queue.
// With nothing queued, a message answers its default button (else its first),
// prompts and dialogs answer "cancelled", and the clock reads `clock`.
// An answer of the wrong kind for the call that takes it throws
// std::logic_error, so a script that drifts from the code fails loudly.
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "ui/UiService.h"

namespace korva::ui {

struct Call {
    enum Kind { Message, Input, Print, OpenFile, SaveFile, Shell, Clipboard, Mail } kind;
    QString caption;
    QString text;  // message text, prompt, file/URL, clipboard text or mail subject
    Icon icon = Icon::None;
};

class ScriptedUi : public Service {
public:
    using MessageHandler = std::function<Button(const korva::ui::Message&)>;

    ScriptedUi();            // installs itself as the current service
    ~ScriptedUi() override;  // restores the previous one

    ScriptedUi& answer(Button b);
    ScriptedUi& answerInput(std::optional<QString> text);
    ScriptedUi& answerPrinter(std::optional<PrintSetup> setup);
    ScriptedUi& answerFile(std::optional<QString> path);
    // Runs while the message box would be open (to look at state), then answers.
    ScriptedUi& onMessage(MessageHandler fn);

    std::vector<Call> calls;
    std::vector<korva::ui::Mail> mails;
    QString mailFailure;  // what sendMail answers
    bool shellResult = true;
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0));
    QString clipboard;

    QStringList messages() const;  // texts of every message shown, in order
    QString lastMessage() const;
    int count(Call::Kind k) const;
    std::size_t pending() const { return queue_.size(); }

    Button message(const korva::ui::Message& m) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value,
                                 bool password) override;
    std::optional<PrintSetup> choosePrinter(const PrintSetup& proposed) override;
    std::optional<QString> openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& proposed,
                                        const QString& filter) override;
    bool openWithShell(const QString& pathOrUrl) override;
    void setClipboardText(const QString& text) override;
    QDateTime now() override;
    QString sendMail(const korva::ui::Mail& mail) override;

private:
    struct FileAnswer {
        std::optional<QString> path;
    };
    struct InputAnswer {
        std::optional<QString> text;
    };
    struct PrintAnswer {
        std::optional<PrintSetup> setup;
    };
    using Answer = std::variant<Button, MessageHandler, InputAnswer, PrintAnswer, FileAnswer>;
    template <class T>
    std::optional<T> take(const char* what);

    std::deque<Answer> queue_;
    Service* previous_ = nullptr;
};

}  // namespace korva::ui
