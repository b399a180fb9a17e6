#pragma once
// TF_LoteAbateQuantidadeMortos ("Quantidade Animais Mortos Lote"): the dead
// animals of a lot, stated when the lot is closed at the slaughter and
// checked against its weighings and receipt (MortosLote.h).
#include "db/Dataset.h"
#include "forms/C_DetailGrid5.h"

class QLineEdit;

namespace korva::widgets {
class DBEdit;
}

namespace korva::purchase::weighings {

class TF_LoteAbateQuantidadeMortos : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_LoteAbateQuantidadeMortos(QWidget* parent = nullptr);

    // True once a save passed every check.
    bool vConfirmado = false;
    // The lot's row (cached updates); the caller opens it for the lot and fills it.
    korva::db::Dataset Q_Lote;

    korva::widgets::DBEdit *DBEdit1, *DBEdit9, *DBEdit4;
    // The weights, shown in their display format.
    QLineEdit *DBEdit2, *DBEdit3, *DBEdit5;

    void AbreLote(qint64 idLote);
    void TotalMortos();

private:
    void mostraPesos();

protected:
    void FormShow() override;
    void Traduz() override;
};

}  // namespace korva::purchase::weighings
