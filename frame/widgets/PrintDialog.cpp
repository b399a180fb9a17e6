/*
 * Asks the UI service for a printer setup and keeps the answer as the starting proposal of the
 * next call.
 */
#include "widgets/PrintDialog.h"

namespace korva::widgets {

PrintDialog::PrintDialog(QObject* parent) : QObject(parent) {}

bool PrintDialog::Execute() {
    const std::optional<korva::ui::PrintSetup> escolha = korva::ui::service().choosePrinter(Setup);
    if (!escolha) return false;
    Setup = *escolha;
    if (!PageNumbers) Setup.fromPage = Setup.toPage = 0;
    return true;
}

}  // namespace korva::widgets
