#include <QApplication>
#include <QCoreApplication>
#include <csignal>
#include <cstring>
#include <memory>

#include "host/HostProgram.h"

namespace {
// Help and version are answered without a window system, e.g. from a plain terminal.
bool onlyAsksForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help") || !std::strcmp(a, "--help-all") ||
            !std::strcmp(a, "-v") || !std::strcmp(a, "--version"))
            return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    // A write to a peer that hung up is an error to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<QCoreApplication> app;
    if (onlyAsksForText(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-host"));
    QCoreApplication::setOrganizationName(QStringLiteral("korva"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    int code = 0;
    const auto options = korva::host::parseOptions(QCoreApplication::arguments(), code);
    if (!options) return code;
    return korva::host::runHost(*options);
}
