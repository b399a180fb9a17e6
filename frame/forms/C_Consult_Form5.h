#pragma once
// TF_Consult_Form5: the query window of the newer generation. The single form
// plus find, detail, print and chart buttons, a print dialog and a title-click
// sort for the descendant's grids. Only find has a handler here (it writes a
// pending edit into its field); descendants bind detail, print and chart.
#include <QString>

#include "forms/C_Form5.h"

class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::grid {
class Grid;
}
namespace korva::widgets {
class PrintDialog;
}

namespace korva::frame {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QWidget* ToolButton1;  // divider after B_Sair
    QToolButton* B_Localiza;
    QToolButton* b_detalhe;
    QToolButton* b_imprime;
    QToolButton* b_grafico;  // hidden
    korva::widgets::PrintDialog* PrintDialog1;

    // Descendants override and call the inherited one first.
    virtual void B_LocalizaClick();

    // Title-click sort of a grid of the window: always ascending, a later
    // click replaces the order; a failing reopen raises (query left closed).
    void CliqueTitulo(korva::grid::Grid* grade, int coluna);
    void CliqueTitulo(korva::db::Dataset& ds, const QString& campo);
    // Binds a grid's title clicks to CliqueTitulo.
    void LigaCliqueTitulo(korva::grid::Grid* grade);
};

}  // namespace korva::frame
