#pragma once
// TCF_Login: the layout of the re-login dialogs, and what both do with it:
// the typed user and password are logged in on a second connection to the
// module's database. Only the connected database user may log in here (the
// name compared without regard to case); the caller then checks that user's
// right. The password is sent exactly as typed.
#include <QDialog>
#include <QString>
#include <memory>

#include "db/Connection.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace korva::frame {

class TCF_Login : public QDialog {
    Q_OBJECT
public:
    ~TCF_Login() override;

    // After the dialog closed: whether the typed user and password logged in,
    // the name as typed and that user's id.
    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QWidget* ToolBar1;
    QToolButton* B_Ok;
    QToolButton* B_Cancel;
    QMenu* PopupMenu1;
    QAction* Ok1;
    QAction* Cancel1;
    // The second connection; stays open after a login until Cancel or the end of the dialog.
    std::unique_ptr<korva::db::Connection> Database_Login;

    void B_OkClick();
    void B_CancelClick();

protected:
    explicit TCF_Login(QWidget* parent, const QString& nome);

    // Proposes the connected user and puts the focus on the password.
    void FormActivate();
    // What a refused login does (a message and another try, or closing).
    virtual void LoginRecusado() = 0;

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    virtual void Traduz();

private:
    bool Conecta(const QString& usuario, const QString& senha);
};

}  // namespace korva::frame
