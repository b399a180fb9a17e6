#pragma once
// The exit command the single-form bases share: B_Sair in ToolBar1 and the
// popup menu PopupMenu3 with Sair1 (Esc), which clicks B_Sair.
#include <QString>

class QAction;
class QMenu;
class QToolButton;

namespace korva::frame {

class FormularioBase;

struct SairFormulario {
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
};

// Builds the exit command on `form`; B_Sair closes the form.
SairFormulario CriaSair(FormularioBase* form, const QString& dica, const QString& menu);

}  // namespace korva::frame
