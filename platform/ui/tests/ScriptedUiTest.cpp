/*
 * Exercises the scripted service through the same free functions that program code calls, covering
 * answer order, mismatches and installation. Each test creates its own instance, which replaces
 * the current service until the end of its scope.
 */
#include <gtest/gtest.h>

#include "ui/ScriptedUi.h"

using namespace korva::ui;

TEST(ScriptedUi, RecordsAndAnswersInOrder) {
    ScriptedUi ui;
    ui.answer(Button::No).answerInput(QString("abc"));
    EXPECT_FALSE(confirm("Deseja excluir?"));
    EXPECT_EQ(service().input("c", "p", "", false), std::optional<QString>("abc"));
    // Nothing queued: the default button and "cancelled".
    EXPECT_TRUE(confirm("Deseja gravar?"));
    EXPECT_EQ(service().input("c", "p", "", false), std::nullopt);
    EXPECT_EQ(ui.messages(), QStringList({"Deseja excluir?", "Deseja gravar?"}));
    EXPECT_EQ(ui.count(Call::Input), 2);
}

TEST(ScriptedUi, WrongKindOrButtonFailsLoudly) {
    ScriptedUi ui;
    ui.answerFile(QString("/tmp/x"));
    EXPECT_THROW(confirm("?"), std::logic_error);
    // A second instance starts with an empty queue; the first still holds the file answer that did
    // not fit.
    ScriptedUi inner;
    inner.answer(Button::Cancel);
    EXPECT_THROW(confirm("?"), std::logic_error);  // Cancel is not offered by Yes/No
}

TEST(ScriptedUi, InstallsAndRestores) {
    Service* before = &service();
    {
        // The inner scope matters: the destructor must run before the last check.
        ScriptedUi ui;
        ui.clock = QDateTime(QDate(2025, 2, 22), QTime(8, 0));
        EXPECT_EQ(today(), QDate(2025, 2, 22));
        ui.onMessage([&](const Message& m) {
            EXPECT_EQ(m.text, "x");
            return Button::Ok;
        });
        showMessage("x");
    }
    EXPECT_EQ(&service(), before);
}
