#pragma once
// Small builders the register and editor bases share: tool-bar speed
// buttons, the form's popup menu with its items and shortcuts, and the walk
// over the form's components.
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

namespace korva::frame {

class FormularioBase;

// A speed button (text only, flat) appended to the form's ToolBar1.
QToolButton* BotaoBarra(FormularioBase* form, const QString& nome, const QString& texto, const QString& dica);
// A divider for ToolBar1 (not added): a vertical line.
QWidget* SeparadorBarra(FormularioBase* form, const QString& nome);
// A separator for ToolBar1 (not added): a blank gap, no line.
QWidget* EspacoBarra(FormularioBase* form, const QString& nome);
// The form's popup menu (opened by a right click on the form).
QMenu* MenuDoFormulario(FormularioBase* form, const QString& nome);
// A menu item whose shortcut works while the menu is closed.
QAction* ItemMenu(FormularioBase* form, QMenu* menu, const QString& nome, const QString& texto,
                  const QKeySequence& atalho);
QAction* SeparadorMenu(QMenu* menu, const QString& nome);

// The form's components in creation order: named objects whose window is the
// form (objects of another window the form owns, and Qt's own unnamed
// helpers, are not components of the form).
QList<QObject*> ComponentesDoFormulario(QWidget* form);

}  // namespace korva::frame
