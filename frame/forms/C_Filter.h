#pragma once
// TFilter: the small OK/Cancel dialog base of the module's parameter
// dialogs (B_OK, B_Cancela; Enter moves on, memos keep it). Descendants put
// their controls in areaCliente() and read them after the dialog closed
// (exec() tells OK from Cancel).
#include "forms/FormularioBase.h"

class QToolButton;

namespace korva::frame {

class TFilter : public FormularioBase {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolButton* B_OK;
    QToolButton* B_Cancela;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
};

// What both bases do: a tool-bar button, and closing with a result after the
// focused control wrote its pending edit.
QToolButton* BotaoFiltro(FormularioBase* form, const char* nome, const QString& texto);
void FechaFiltro(QDialog* dialogo, int resultado);

}  // namespace korva::frame
