#pragma once
// The preview window of a filled slip: its pages one under the other, a zoom
// choice, printing through the print dialog and closing.
#include <QDialog>

#include "bankslips/bsFormulario.h"

class QComboBox;
class QVBoxLayout;

namespace korva::bankslips {

class TbsVisualizaBoleto : public QDialog {
    Q_OBJECT
public:
    // The form must outlive the window.
    explicit TbsVisualizaBoleto(const TbsFormularioBoleto& form, QWidget* parent = nullptr);

    int Paginas() const { return paginas_; }

private:
    void mostrarPaginas();
    void imprimir();

    const TbsFormularioBoleto& form_;
    QComboBox* zoom_ = nullptr;
    QVBoxLayout* paginasLayout_ = nullptr;
    int paginas_ = 0;
};

// Shows the preview modally; returns when it is closed.
void VisualizarFormulario(const TbsFormularioBoleto& form);

}  // namespace korva::bankslips
