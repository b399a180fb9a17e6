/*
 * Builds the named tool-bar and menu parts with Qt parents inside the form, so they die with it,
 * and lists the named objects that belong to its window. Buttons join the bar at once, while
 * dividers and gaps wait for the caller to place them.
 */
#include "forms/FormasComuns.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

#include "forms/FormularioBase.h"
#include "frame/Guarda.h"
#include "widgets/Controls.h"

namespace korva::frame {

QToolButton* BotaoBarra(FormularioBase* form, const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new korva::widgets::SpeedButton(form->ToolBar1);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    form->adicionaNaBarra(b);
    return b;
}

QWidget* SeparadorBarra(FormularioBase* form, const QString& nome) {
    auto* s = new QFrame(form->ToolBar1);
    s->setObjectName(nome);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    return s;
}

QWidget* EspacoBarra(FormularioBase* form, const QString& nome) {
    auto* s = new QWidget(form->ToolBar1);
    s->setObjectName(nome);
    s->setFixedWidth(8);
    return s;
}

QMenu* MenuDoFormulario(FormularioBase* form, const QString& nome) {
    auto* m = new QMenu(form);
    m->setObjectName(nome);
    // Qt emits customContextMenuRequested only under this policy. The form is also the
    // connection's context, so the lambda cannot outlive it.
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form, &QWidget::customContextMenuRequested, form,
                     Protegido([form, m](const QPoint& p) { m->popup(form->mapToGlobal(p)); }));
    return m;
}

QAction* ItemMenu(FormularioBase* form, QMenu* menu, const QString& nome, const QString& texto,
                  const QKeySequence& atalho) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    // Holding the action on the form too lets its window-wide shortcut match while the menu is
    // hidden.
    if (!atalho.isEmpty()) {
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        form->addAction(a);
    }
    return a;
}

QAction* SeparadorMenu(QMenu* menu, const QString& nome) {
    QAction* a = menu->addSeparator();
    a->setObjectName(nome);
    return a;
}

QList<QObject*> ComponentesDoFormulario(QWidget* form) {
    QList<QObject*> out;
    for (QObject* o : form->findChildren<QObject*>()) {
        if (o->objectName().isEmpty()) continue;
        // A menu is a window of its own; its items belong to the menu's owner.
        const QObject* p = o;
        while (p && (!p->isWidgetType() || qobject_cast<const QMenu*>(p))) p = p->parent();
        // An item of the form's popup menu climbs past the menu to the form and counts; a button
        // in a child dialog stops at itself, whose window is the dialog, and is left out.
        if (p && static_cast<const QWidget*>(p)->window() == form) out << o;
    }
    return out;
}

}  // namespace korva::frame
