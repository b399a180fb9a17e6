#pragma once
// TF_OrdemCompraAlteraEscalaAbate: the slaughter schedule of one day and one
// production line, the lots of all its orders in slaughter order. From it a
// lot is added for the order being edited, a lot without pens deleted, and a
// lot moved earlier or later; a day taken over by the outside schedule
// export, or already weighed under the closing rule, locks the moves.
#include <QDate>

#include "forms/C_EntryGrid5.h"

class QToolButton;

namespace korva::grid {
class Grid;
}
namespace korva::widgets {
class ComboBoxBase;
class CxDateEdit;
class Label;
}  // namespace korva::widgets

namespace korva::purchase {

class TF_OrdemCompra;

// The detail window's lots as the schedule window uses them. Defaults: a new
// lot is allowed, no lot is selected, nothing to reopen.
class LotesDetalhe {
public:
    virtual ~LotesDetalhe() = default;
    // The lot prices of a new lot of the order; false refuses the lot (with its own message).
    virtual bool LancarLoteAbatePreco(double /*idOrdem*/) { return true; }
    // The Data of the detail window's current lot; null when none.
    virtual QDate DataLoteAtual() const { return {}; }
    // Reopens the detail window's list of lots.
    virtual void ReabreLotes() {}
};

class TF_OrdemCompraAlteraEscalaAbate : public korva::frame::TF_EntryGrid5 {
    Q_OBJECT
public:
    // `registro`: the register whose current row is the order being edited.
    TF_OrdemCompraAlteraEscalaAbate(TF_OrdemCompra* registro, LotesDetalhe* lotes, QWidget* owner = nullptr);

    korva::widgets::ComboBoxBase* DBLookupComboBox1;
    korva::widgets::CxDateEdit* cxDataAbate;
    QToolButton* SpeedButton1;  // later
    QToolButton* SpeedButton3;  // earlier
    korva::grid::Grid* DBGrid1;
    korva::widgets::Label* lblTotalBoi;
    korva::widgets::Label* lblTotalVaca;
    korva::widgets::Label* lblTotalGeral;
    korva::widgets::Label* lblTotalPrevisto;

    korva::db::Dataset* Q_Empresa;
    korva::db::Dataset* Q_Total;
    korva::db::Dataset* Q_Sequencia;
    korva::db::Dataset* Q_Usuario;
    korva::db::Dataset* Q_ZEDI;
    korva::db::Dataset* Q_Parametros;
    korva::db::Dataset* Q_CarcacaPesagem;

    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_ExcluiClick() override;
    void MainTableAfterOpen() override;
    void MainTableAfterPost() override;
    void MainTableAfterDelete() override;
    void SpeedButton1Click();
    void SpeedButton3Click();
    void AtivaBotoes();
    void Reposiciona_Registro();
    // The day's highest sequence for the line and its company (0 for none).
    // A failing query is not a day without lots: it goes on as an error.
    int ProximaSequenciaLote();
    void PosicionaDataEscala();
    void Grava();

protected:
    void FormShow() override;
    void Traduz() override;

private:
    void MainTableAfterInsert();
    void moveLote(const char* procedimento);
    qint64 empresa() const;
    qint64 linha() const;
    QDate data() const;
    qint64 abatidos();

    TF_OrdemCompra* registro_;
    LotesDetalhe* lotes_;
    LotesDetalhe semDetalhe_;
    // The new lot's keys, read before the row is inserted.
    int sequenciaBase_ = 0;
    double idNovoLote_ = 0;
};

}  // namespace korva::purchase
