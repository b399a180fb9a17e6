/*
 * Keeps the pointer to the current service and builds the short message helpers on it. Each helper
 * packs its arguments into a Message through ask() and looks the service up at that moment, so a
 * newly installed service takes effect on the next call.
 */
#include "ui/UiService.h"

#include "ui/QtUi.h"

namespace korva::ui {
namespace {
Service* g_current = nullptr;
}

Service& service() {
    // Built on the first call, even when another service is installed, and its address stays the
    // same until the program ends.
    static QtUi real;
    return g_current ? *g_current : real;
}

void setService(Service* s) { g_current = s; }

static Button ask(const QString& text, const QString& caption, Icon icon, QList<Button> buttons, Button def) {
    Message m;
    m.caption = caption;
    m.text = text;
    m.icon = icon;
    m.buttons = std::move(buttons);
    m.defaultButton = def;
    return service().message(m);
}

void showMessage(const QString& text) { ask(text, {}, Icon::None, {Button::Ok}, Button::Ok); }
void info(const QString& text, const QString& caption) {
    ask(text, caption, Icon::Information, {Button::Ok}, Button::Ok);
}
void warning(const QString& text, const QString& caption) {
    ask(text, caption, Icon::Warning, {Button::Ok}, Button::Ok);
}
void error(const QString& text, const QString& caption) { ask(text, caption, Icon::Error, {Button::Ok}, Button::Ok); }
bool confirm(const QString& text, const QString& caption) {
    // Only Yes gives true; No and every other returned button count as refusal.
    return ask(text, caption, Icon::Question, {Button::Yes, Button::No}, Button::Yes) == Button::Yes;
}
Button askYesNoCancel(const QString& text, const QString& caption) {
    return ask(text, caption, Icon::Question, {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
}
QDateTime now() { return service().now(); }
QDate today() { return service().now().date(); }

}  // namespace korva::ui
