#pragma once
// TF_Acerto: the live settlements of one order; Alter opens the settlement
// in TF_AcertoDetalhe. New and delete are hidden: settlements come from the
// settlement procedure.
#include <QPointer>
#include <QString>
#include <initializer_list>

#include "forms/C_EntryGrid5.h"

namespace korva::grid {
class Grid;
}

namespace korva::purchase {

class TF_AcertoDetalhe;

// A grid column by field, caption, width and display format.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    int largura;
    QString formato = {};
};
void AdicionaColunas(korva::grid::Grid* grade, std::initializer_list<ColunaGrade> colunas);

class TF_Acerto : public korva::frame::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_Acerto(QWidget* parent = nullptr);
    ~TF_Acerto() override;

    double FIdOrdemCompraGado = 0;
    korva::db::Dataset Q_Parametros;
    korva::grid::Grid* DBGrid1;
    TF_AcertoDetalhe* F_AcertoDetalhe;

    void B_AlteraClick() override;
    // Money columns "##,###,##0.00", the funrural rate "##,###,##0.0000".
    void MainTableAfterOpen() override;

protected:
    void FormShow() override;
};

// The detail window's settlement button: the order's settlements, modal.
void AbreAcertosOrdem(QWidget* dono, double idOrdemCompraGado);

}  // namespace korva::purchase
