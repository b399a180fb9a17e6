/*
 * Carries out the user-interface requests with Qt's standard dialogs and desktop services. The
 * dialogs are modal, take the active window as parent and return when the user has answered. A
 * cancelled input, file or printer dialog comes back as an empty optional, so callers can tell it
 * from a real answer. Message buttons are translated to Qt's values on the way in and back on the
 * way out. Mail is copied into the mail module's own structure and sent from there.
 */
#include "ui/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "mail/Smtp.h"

namespace korva::ui {
namespace {

// All and YesToAll share one Qt button, so a box offering All reports YesToAll when it is pressed.
// None becomes NoButton, which adds nothing to a set of buttons.
QMessageBox::StandardButton toQt(Button b) {
    switch (b) {
        case Button::Ok:
            return QMessageBox::Ok;
        case Button::Cancel:
            return QMessageBox::Cancel;
        case Button::Yes:
            return QMessageBox::Yes;
        case Button::No:
            return QMessageBox::No;
        case Button::Abort:
            return QMessageBox::Abort;
        case Button::Retry:
            return QMessageBox::Retry;
        case Button::Ignore:
            return QMessageBox::Ignore;
        case Button::All:
            return QMessageBox::YesToAll;
        case Button::YesToAll:
            return QMessageBox::YesToAll;
        case Button::NoToAll:
            return QMessageBox::NoToAll;
        case Button::None:
            break;
    }
    return QMessageBox::NoButton;
}

Button fromQt(int b) {
    switch (b) {
        case QMessageBox::Ok:
            return Button::Ok;
        case QMessageBox::Cancel:
            return Button::Cancel;
        case QMessageBox::Yes:
            return Button::Yes;
        case QMessageBox::No:
            return Button::No;
        case QMessageBox::Abort:
            return Button::Abort;
        case QMessageBox::Retry:
            return Button::Retry;
        case QMessageBox::Ignore:
            return Button::Ignore;
        case QMessageBox::YesToAll:
            return Button::YesToAll;
        case QMessageBox::NoToAll:
            return Button::NoToAll;
        default:
            // A result with no counterpart counts as Cancel, so callers need not handle an unknown
            // button.
            return Button::Cancel;
    }
}

}  // namespace

Button QtUi::message(const Message& m) {
    QMessageBox box(QApplication::activeWindow());
    switch (m.icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
    }
    // A message without a caption shows the application's display name.
    box.setWindowTitle(m.caption.isEmpty() ? QApplication::applicationDisplayName() : m.caption);
    box.setText(m.text);
    QMessageBox::StandardButtons buttons;
    // The buttons are combined as flags, so their order in the list is lost and duplicates merge;
    // the platform's style decides the layout.
    for (Button b : m.buttons) buttons |= toQt(b);
    box.setStandardButtons(buttons);
    // This has to follow setStandardButtons, because Qt looks the default up among the buttons
    // already in the box. With None, Qt picks the default itself.
    if (m.defaultButton != Button::None) box.setDefaultButton(toQt(m.defaultButton));
    int r = box.exec();
    return fromQt(r);
}

std::optional<QString> QtUi::input(const QString& caption, const QString& prompt, const QString& value, bool password) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                         password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // The flag, not the text, tells cancelling apart: an empty text confirmed with OK is returned
    // as an empty string.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<PrintSetup> QtUi::choosePrinter(const PrintSetup& proposed) {
    QPrinter printer;
    if (!proposed.printerName.isEmpty()) printer.setPrinterName(proposed.printerName);
    printer.setCopyCount(proposed.copies);
    // The dialog writes the user's choices into this local printer, from which they are copied out
    // below.
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintSetup s;
    s.printerName = printer.printerName();
    s.copies = printer.copyCount();
    // QPrinter reports 0 for both ends when no range was chosen, which TextPrinter::ImprimeEm
    // takes as the whole document.
    s.fromPage = printer.fromPage();
    s.toPage = printer.toPage();
    // "Print to file" in the dialog: the PDF's name, with no printer behind it.
    if (printer.outputFormat() == QPrinter::PdfFormat) s.outputFile = printer.outputFileName();
    return s;
}

std::optional<QString> QtUi::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
    // Qt returns an empty name when the dialog is cancelled.
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> QtUi::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
    // The callers ask their own overwrite question where the program did.
    QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposed, filter, nullptr,
                                             QFileDialog::DontConfirmOverwrite);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

bool QtUi::openWithShell(const QString& pathOrUrl) {
    // Accepts both kinds of input: an absolute local path becomes a file URL, and a bare host name
    // gets a web scheme.
    QUrl url = QUrl::fromUserInput(pathOrUrl);
    // True means the desktop accepted the request, not that the other program managed to open the
    // item.
    return QDesktopServices::openUrl(url);
}

void QtUi::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QDateTime QtUi::now() { return QDateTime::currentDateTime(); }

QString QtUi::sendMail(const Mail& mail) {
    korva::mail::Mensagem m;
    m.host = mail.host;
    m.porta = mail.port;
    m.autentica = mail.authenticate;
    m.seguro = mail.secure;
    m.usuario = mail.user;
    m.senha = mail.password;
    m.de = mail.from;
    m.para = mail.to;
    m.assunto = mail.subject;
    m.corpo = mail.body;
    // The names are matched to the attachments by position. A shorter list of names is allowed:
    // value(i) gives an empty name past its end, where plain indexing would be out of range.
    for (int i = 0; i < mail.attachments.size(); ++i)
        m.anexos.push_back({mail.attachments[i], mail.attachmentNames.value(i)});
    return korva::mail::Envia(m);
}

}  // namespace korva::ui
