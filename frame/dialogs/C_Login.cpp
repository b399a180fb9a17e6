/*
 * Builds a small login dialog and checks the typed password by opening a second database
 * connection with it. Buttons, context menu and keys all lead to B_OkClick or B_CancelClick.
 * B_OkClick asks Conecta for the connection, then either records the user and accepts, or calls
 * LoginRecusado, where the derived dialog decides what follows. Visible texts are set in Traduz
 * alone, so they can be set again when the language changes.
 */
#include "dialogs/C_Login.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "widgets/IconesBarra.h"

namespace korva::frame {

TCF_Login::TCF_Login(QWidget* parent, const QString& nome) : QDialog(parent) {
    setObjectName(nome);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(383, 143);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(4);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    auto* barra = new QHBoxLayout(ToolBar1);
    barra->setContentsMargins(4, 2, 4, 2);
    B_Ok = new QToolButton(ToolBar1);
    B_Ok->setObjectName("B_Ok");
    B_Cancel = new QToolButton(ToolBar1);
    B_Cancel->setObjectName("B_Cancel");
    for (QToolButton* b : {B_Ok, B_Cancel}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    raiz->addWidget(ToolBar1);

    auto* corpo = new QGridLayout;
    corpo->setContentsMargins(8, 0, 8, 8);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Edit1 = new QLineEdit(QStringLiteral("Edit1"), this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(QStringLiteral("edit2"), this);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    corpo->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    corpo->addWidget(Label1, 0, 1, 1, 2);
    corpo->addWidget(Label2, 1, 1);
    corpo->addWidget(Edit1, 1, 2);
    corpo->addWidget(Label3, 2, 1);
    corpo->addWidget(Edit2, 2, 2);
    raiz->addLayout(corpo);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Ok1 = PopupMenu1->addAction(QString());
    Ok1->setObjectName("Ok1");
    Ok1->setShortcut(Qt::Key_Return);
    Cancel1 = PopupMenu1->addAction(QString());
    Cancel1->setObjectName("Cancel1");
    Cancel1->setShortcut(Qt::Key_Escape);
    // With the default context Qt would also act on these shortcuts window-wide, beside the key
    // handling in eventFilter.
    for (QAction* a : {Ok1, Cancel1}) a->setShortcutContext(Qt::WidgetShortcut);  // the key filter decides
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
    connect(Ok1, &QAction::triggered, this, [this] { B_OkClick(); });
    connect(Cancel1, &QAction::triggered, this, [this] { B_CancelClick(); });
    connect(B_Ok, &QToolButton::clicked, this, [this] { B_OkClick(); });
    connect(B_Cancel, &QToolButton::clicked, this, [this] { B_CancelClick(); });
    // Covers just the widgets that exist at this point, so it must stay after the controls are
    // created. Widgets added later by a derived class are not filtered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    if (const QScreen* s = QApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    // Named with its class because a derived override cannot run while the base is being
    // constructed. A derived class has to set its own texts in its own constructor.
    TCF_Login::Traduz();
}

TCF_Login::~TCF_Login() = default;

void TCF_Login::Traduz() {
    setWindowTitle(tr("Login"));
    Label1->setText(tr("Digite o nome e a Senha do Usuário"));
    Label2->setText(tr("Usuário"));
    Label3->setText(tr("Senha"));
    B_Ok->setText(tr("&OK"));
    B_Cancel->setText(tr("&Cancel"));
    Ok1->setText(tr("&Ok"));
    Cancel1->setText(tr("&Cancel"));
}

void TCF_Login::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Qt sends this event when a translator is installed or removed, so an open dialog changes its
    // texts at once.
    if (e->type() == QEvent::LanguageChange) Traduz();
}

void TCF_Login::showEvent(QShowEvent* e) {
    korva::widgets::MostraIcones(this);
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Skipping it keeps a name already typed from being overwritten.
    if (!e->spontaneous()) Protege([this] { FormActivate(); });
}

void TCF_Login::FormActivate() {
    Edit1->setText(UsuarioBanco());
    Edit2->setFocus();
}

// Connected as MARIA, the name maria goes on to the password check, while JOAO returns false
// without any connection attempt. A DbError counts as a refusal; other exceptions pass through to
// the caller.
bool TCF_Login::Conecta(const QString& usuario, const QString& senha) {
    // Only the connected user confirms here; another name is refused before
    // its password is tried.
    if (usuario.compare(UsuarioBanco(), Qt::CaseInsensitive) != 0) return false;
    try {
        // Assigned only if open succeeds, so after a failure Database_Login is still empty, as
        // B_OkClick left it.
        Database_Login = db::Connection::open(ConexaoDataBase().path(), usuario.toStdString(), senha.toStdString());
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void TCF_Login::B_OkClick() {
    Protege([this] {
        // Closes the connection of an earlier attempt first, so that a refused try cannot leave an
        // older login open.
        Database_Login.reset();
        if (!Conecta(Edit1->text(), Edit2->text())) {
            // Set before LoginRecusado, which may close the dialog and let the caller read the
            // result. current_user and codigo_user are not changed by a refusal.
            conectou = false;
            LoginRecusado();
            return;
        }
        conectou = true;
        current_user = Edit1->text();
        // User names are kept in capitals; the name may have been typed otherwise.
        const db::Value id = ConexaoDataBase().queryValue(
            "SELECT user_id id FROM all_users\nWHERE  username = :usuario ", {{"usuario", current_user.toUpper()}});
        // A name not found in all_users gives the id 0.
        codigo_user = id.isNull() ? 0 : static_cast<int>(id.toInt());
        accept();
    });
}

void TCF_Login::B_CancelClick() {
    Database_Login.reset();
    reject();
}

// Serves keys that reach the dialog itself; those sent to a child widget are caught earlier by
// eventFilter.
void TCF_Login::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        B_OkClick();
    else if (e->key() == Qt::Key_Escape)
        B_CancelClick();
    else
        QDialog::keyPressEvent(e);
}

// Sees the keys before the child widgets do, so Enter means OK even with the focus on the Cancel
// button. Returning true ends the event; otherwise it could travel on to keyPressEvent and run the
// same action twice.
bool TCF_Login::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            B_OkClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            B_CancelClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace korva::frame
