#pragma once
// The settlement statement window: the typed advance, rendering, the rancher's
// bank accounts and the slaughter-list e-mail choice, and the preview, print
// and e-mail of the statement of the order's chosen lots.
#include "forms/C_Print_Form5.h"
#include "purchase/statement/ConsultasAcerto.h"

class QCheckBox;

namespace korva::widgets {
class TNumEdit;
}

namespace korva::purchase::acerto {

class RelatorioAcerto;

class TF_OrdemCompraDetalheRelAdiantamento : public korva::frame::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRelAdiantamento(QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalheRelAdiantamento() override;

    // Set by the caller before the window is shown.
    double vORDEM_COMPRA = 0;
    double vFILTRA_LOTE_ABATE = 1;
    bool vPOSSUI_CONTRATO = false;
    double vIMPRIME_RECIBO_UNICO = 1;
    double vINFORMA_ADTO = 1;
    korva::Money vVALOR_ADIANTAMENTO;
    double vIMPRIME_GRAXARIA = 0;
    // The detail window's funrural rate, as a number.
    double vALIQUOTA_FUNRURAL = 0;
    double vALIQUOTA_FUNRURAL_ROTULO = 0;  // the number in the detail window's funrural label

    QCheckBox* CheckBoxAdiantamento;
    korva::widgets::TNumEdit* EditAdiantamento;
    QCheckBox* CheckBoxRomaneio;
    QCheckBox* CheckBoxGraxaria;
    QCheckBox* CheckBoxContasBancarias;

    void B_VisualizaClick() override;
    void B_ImprimeClick() override;
    void B_EnviaClick();

    // The window's fields as the statement's data preparation takes them.
    PedidoRelatorio Pedido() const;

protected:
    void FormShow() override;

private:
    void leCampos();
    void adiantamentoMarcado(bool marcado);
};

}  // namespace korva::purchase::acerto
