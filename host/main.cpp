#include <QApplication>

#include "HostProgram.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korva-host"));
    QApplication::setOrganizationName(QStringLiteral("korva"));
    QApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    int code = 0;
    const auto options = korva::host::parseOptions(QApplication::arguments(), code);
    if (!options) return code;
    return korva::host::runHost(*options);
}
