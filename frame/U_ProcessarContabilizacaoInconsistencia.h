#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the list of accounting
// inconsistencies the database recorded for this session, shown by the error
// dialog for a "CTB_ONLINE" failure, with its printed report.
#include <QString>

#include "forms/C_Form5.h"

class QToolButton;

namespace korva::db {
class Dataset;
class DatasetModel;
}  // namespace korva::db

namespace korva::grid {
class Grid;
}

namespace korva::frame {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Closes and reopens Q_Inconsistencia; the number of rows.
    int Reabre();

    QToolButton* B_Imprime = nullptr;
    korva::db::Dataset* Q_Inconsistencia;
    korva::db::DatasetModel* DS_Inconsistencia;
    korva::grid::Grid* cxGrid1;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void B_ImprimeClick();

protected:
    void FormCreate();
    void Traduz() override;
};

}  // namespace korva::frame
