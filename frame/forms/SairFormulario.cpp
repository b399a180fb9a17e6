/*
 * Gives a form its exit button and a popup menu with the same command. The form's Qt objects own
 * what is built, so the returned struct only borrows it.
 */
#include "forms/SairFormulario.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "forms/FormularioBase.h"
#include "frame/Guarda.h"

namespace korva::frame {

SairFormulario CriaSair(FormularioBase* form, const QString& dica, const QString& menu) {
    SairFormulario s;
    s.B_Sair = new QToolButton(form->ToolBar1);
    s.B_Sair->setObjectName("B_Sair");
    s.B_Sair->setText(QStringLiteral("&Sair"));
    s.B_Sair->setToolTip(dica);
    s.B_Sair->setAutoRaise(true);
    s.B_Sair->setToolButtonStyle(Qt::ToolButtonTextOnly);
    form->adicionaNaBarra(s.B_Sair);
    QObject::connect(s.B_Sair, &QToolButton::clicked, form, Protegido([form] { form->close(); }));

    s.PopupMenu3 = new QMenu(form);
    s.PopupMenu3->setObjectName("PopupMenu3");
    s.Sair1 = s.PopupMenu3->addAction(menu);
    s.Sair1->setObjectName("Sair1");
    s.Sair1->setShortcut(Qt::Key_Escape);
    s.Sair1->setShortcutContext(Qt::WindowShortcut);
    form->addAction(s.Sair1);  // the shortcut works with the menu closed
    // The lambdas outlive s, so they capture the pointers themselves.
    QToolButton* sair = s.B_Sair;
    // Clicking the button, not closing directly, means a disabled B_Sair also blocks Esc.
    QObject::connect(s.Sair1, &QAction::triggered, form, Protegido([sair] { sair->click(); }));
    // Qt emits customContextMenuRequested only under this policy.
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* m = s.PopupMenu3;
    // The point arrives in the form's coordinates, while popup() expects screen coordinates.
    QObject::connect(form, &QWidget::customContextMenuRequested, form,
                     Protegido([form, m](const QPoint& p) { m->popup(form->mapToGlobal(p)); }));
    return s;
}

}  // namespace korva::frame
