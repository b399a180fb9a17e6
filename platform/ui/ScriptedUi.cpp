/*
 * Implements a service that stands in for the user: each dialog call is first appended to `calls`,
 * then takes its answer from the front of one shared queue. The answer functions fill that queue
 * and return the object so that they chain. Because there is a single queue for every kind of
 * dialog, answers must be scripted in the exact order the code under test will ask. Shell,
 * clipboard, clock and mail calls do not touch the queue; they use plain fields instead.
 */
#include "ui/ScriptedUi.h"

#include <stdexcept>

namespace korva::ui {

// The old service is read before this one is installed; the other way round would save this object
// as its own predecessor. Nested instances must end in reverse order of creation.
ScriptedUi::ScriptedUi() : previous_(&service()) { setService(this); }
ScriptedUi::~ScriptedUi() { setService(previous_ == this ? nullptr : previous_); }

ScriptedUi& ScriptedUi::answer(Button b) {
    queue_.emplace_back(b);
    return *this;
}
ScriptedUi& ScriptedUi::answerInput(std::optional<QString> t) {
    queue_.emplace_back(InputAnswer{std::move(t)});
    return *this;
}
ScriptedUi& ScriptedUi::answerPrinter(std::optional<PrintSetup> s) {
    queue_.emplace_back(PrintAnswer{std::move(s)});
    return *this;
}
ScriptedUi& ScriptedUi::answerFile(std::optional<QString> p) {
    queue_.emplace_back(FileAnswer{std::move(p)});
    return *this;
}
ScriptedUi& ScriptedUi::onMessage(MessageHandler fn) {
    queue_.emplace_back(std::move(fn));
    return *this;
}

// GCC 12 reports a false maybe-uninitialized on optionals of Qt strings here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <class T>
std::optional<T> ScriptedUi::take(const char* what) {
    // An empty queue is not an error here; each caller chooses its own fallback.
    if (queue_.empty()) return std::nullopt;
    // The check comes before the pop, so a mismatched answer is still at the front after the
    // throw.
    if (!std::holds_alternative<T>(queue_.front()))
        throw std::logic_error(std::string("ScriptedUi: the next scripted answer does not fit a ") + what);
    // Moved out first, since pop_front destroys the element.
    std::optional<T> v{std::in_place, std::get<T>(std::move(queue_.front()))};
    queue_.pop_front();
    return v;
}
#pragma GCC diagnostic pop

QStringList ScriptedUi::messages() const {
    QStringList out;
    for (const auto& c : calls)
        if (c.kind == Call::Message) out << c.text;
    return out;
}

QString ScriptedUi::lastMessage() const {
    auto m = messages();
    return m.isEmpty() ? QString() : m.last();
}

int ScriptedUi::count(Call::Kind k) const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == k;
    return n;
}

Button ScriptedUi::message(const korva::ui::Message& m) {
    calls.push_back({Call::Message, m.caption, m.text, m.icon});
    // A message with no default and the buttons Retry and Cancel falls back to Retry; one with no
    // buttons at all falls back to Ok.
    Button fallback = m.defaultButton != Button::None ? m.defaultButton
                      : m.buttons.isEmpty()           ? Button::Ok
                                                      : m.buttons.first();
    // A handler must be looked for first, because take<Button> would throw on finding one at the
    // front.
    if (!queue_.empty() && std::holds_alternative<MessageHandler>(queue_.front())) {
        auto fn = *take<MessageHandler>("message");
        return fn(m);
    }
    auto b = take<Button>("message");
    // The scripted button has already left the queue when this throws. A handler's return value is
    // not checked this way.
    if (b && !m.buttons.contains(*b))
        throw std::logic_error("ScriptedUi: scripted button is not offered by the message \"" + m.text.toStdString() +
                               "\"");
    return b.value_or(fallback);
}

std::optional<QString> ScriptedUi::input(const QString& caption, const QString& prompt, const QString&, bool) {
    calls.push_back({Call::Input, caption, prompt});
    auto a = take<InputAnswer>("input prompt");
    // Two levels of optional meet here: nothing queued, and a queued answer that holds no text.
    // Both reach the caller as a cancelled prompt.
    return a ? a->text : std::nullopt;
}

std::optional<PrintSetup> ScriptedUi::choosePrinter(const PrintSetup&) {
    calls.push_back({Call::Print, {}, {}});
    auto a = take<PrintAnswer>("print dialog");
    if (!a) return std::nullopt;
    return a->setup;
}

std::optional<QString> ScriptedUi::openFileName(const QString& caption, const QString& dir, const QString&) {
    calls.push_back({Call::OpenFile, caption, dir});
    // Open and save dialogs take the same answer type, so only the order of the script tells them
    // apart.
    auto a = take<FileAnswer>("file choice");
    return a ? a->path : std::nullopt;
}

std::optional<QString> ScriptedUi::saveFileName(const QString& caption, const QString& proposed, const QString&) {
    calls.push_back({Call::SaveFile, caption, proposed});
    auto a = take<FileAnswer>("file choice");
    return a ? a->path : std::nullopt;
}

bool ScriptedUi::openWithShell(const QString& pathOrUrl) {
    calls.push_back({Call::Shell, {}, pathOrUrl});
    return shellResult;
}

void ScriptedUi::setClipboardText(const QString& text) {
    calls.push_back({Call::Clipboard, {}, text});
    clipboard = text;
}

// Clock reads are not recorded in `calls`.
QDateTime ScriptedUi::now() { return clock; }

QString ScriptedUi::sendMail(const korva::ui::Mail& mail) {
    calls.push_back({Call::Mail, {}, mail.subject});
    // The mail is kept even when mailFailure is set, so a test can inspect a failed send too.
    mails.push_back(mail);
    return mailFailure;
}

}  // namespace korva::ui
