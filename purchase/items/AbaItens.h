#pragma once
// The order's items tab ("&Itens") in the detail window: the grid DBGrid13
// (items waiting for a price release in red), the include, change and delete
// buttons SpeedButton6/11/13 with the window's popup items, and the order's
// heads and total below. Each action opens the item editor, then refreshes
// the advances and the order totals.
#include <QObject>

class QTableView;
class QToolButton;
class QWidget;

namespace korva::widgets {
class DBEdit;
}

namespace korva::db {
class DatasetModel;
}

namespace korva::purchase {

class ItensOrdem;
class TF_OrdemCompraDetalhe;

class PaginaItens : public QObject {
    Q_OBJECT
public:
    PaginaItens(TF_OrdemCompraDetalhe& janela, QWidget* pagina);

    ItensOrdem* itens;
    QTableView* DBGrid13;
    QToolButton *SpeedButton6, *SpeedButton11, *SpeedButton13;
    korva::widgets::DBEdit *DBTextCabecas, *DBTextTotalCompra;

    // Reopens the order's items and shows the commission column when the adviser's type uses it.
    void Abre();
    void SpeedButton6Click();
    void SpeedButton11Click();
    void SpeedButton13Click();

private:
    // Saves the order row and keeps it in edit.
    void gravaOrdem();
    // After an action: the advances and the totals follow the items.
    void depois();
    QString observacao() const;
    void colunaComissao();

    TF_OrdemCompraDetalhe& janela_;
    korva::db::DatasetModel* modelo_;
};

// Registers the providers of the items tab and of the live-weight tab
// ("Peso Vivo") (a second call changes nothing).
void RegistraAbaItens();

}  // namespace korva::purchase
