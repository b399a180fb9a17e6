#pragma once
// TF_CEP: postal-code look-up through the SOAP service. Consulta fills Dados
// and copies a code found into the finance tables of cities and postal
// codes; the window ("Pesquisa CEP") searches codes by street, district, city
// and state.
#include <QDialog>
#include <QString>

class QLineEdit;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace korva::services {

struct TDadosCEP {
    qint64 IDCidade = 0;
    QString CodigoMunicipio, CEP, Endereco, UF, Municipio, Bairro;
};

class TF_CEP : public QDialog {
    Q_OBJECT
public:
    explicit TF_CEP(QWidget* parent = nullptr);

    TDadosCEP Dados;

    // 0 found (Dados filled, tables synchronised), -1 unknown code, 9 failure.
    int Consulta(const QString& pCEP);
    // The search window; with OK, Consulta of the chosen code, else -2.
    int Pesquisa();
    void Inicializa();
    void SincronizaTabelas();

    QLineEdit* edtEnd;
    QLineEdit* edtBairro;
    QLineEdit* edtMunic;
    QLineEdit* edtUf;
    QSpinBox* spnLimite;
    QTableView* grdCep;
    QStandardItemModel* CDS;
    QToolButton* btnOK;
    QToolButton* btnCancela;
    QToolButton* btnLocalizar;

    void btnLocalizarClick();
};

// "78000000" -> "78000-000" (a "-" before the sixth character).
QString ComHifenCep(const QString& cep);

}  // namespace korva::services
