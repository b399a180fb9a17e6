#pragma once
// "Vencimentos da Nota de Entrada": the titles (due dates) of one
// goods-receipt note, read-only.
#include <QDialog>
#include <QString>

#include "db/Dataset.h"

namespace korva::widgets {
class DBGrid;
}

namespace korva::payables {

// The note's titles without due-date rows and the titles its due-date rows
// list (:SEQUENCIAL_NOTA_ENTRADA).
QString SqlVencimentosNotaEntrada();

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent = nullptr);

    int pb_Sequencial_Nota_Entrada = 0;
    korva::db::Dataset Q_VencimentosNotaEntrada;
    korva::widgets::DBGrid* grdVencimentos = nullptr;

    // FormShow: the list reopened for pb_Sequencial_Nota_Entrada.
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

// SpeedButton6 of the notes page: the dialog for the note, when there is one.
void MostraVencimentosNota(const korva::db::Value& nota);

}  // namespace korva::payables
