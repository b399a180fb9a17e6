/*
 * Declares the production implementation of the service interface, one override for each of its
 * pure virtual functions. It adds no data members of its own, so nothing is carried in the object
 * between calls, and one shared instance can answer the whole program through service().
 */
#pragma once
#include "ui/UiService.h"

namespace korva::ui {

// The real service: Qt dialogs, the desktop's opener, the system clock.
class QtUi : public Service {
public:
    Button message(const Message& m) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value,
                                 bool password) override;
    std::optional<PrintSetup> choosePrinter(const PrintSetup& proposed) override;
    std::optional<QString> openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& proposed,
                                        const QString& filter) override;
    bool openWithShell(const QString& pathOrUrl) override;
    void setClipboardText(const QString& text) override;
    QDateTime now() override;
    QString sendMail(const Mail& mail) override;
};

}  // namespace korva::ui
