// gtest main for Qt tests: the offscreen platform and the pt-BR locale. Built
// twice: with a QApplication (windows) and, with KORVA_TEST_MAIN_GUI, with a
// QGuiApplication only, for programs that must not load the widget library.
#ifdef KORVA_TEST_MAIN_GUI
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#else
#include <QApplication>
using Aplicacao = QApplication;
#endif
#include <gtest/gtest.h>

#include <QLocale>
#include <csignal>

int main(int argc, char** argv) {
    // Fake servers write to clients that may have hung up: a failed write, not a dead test.
    std::signal(SIGPIPE, SIG_IGN);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Aplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
