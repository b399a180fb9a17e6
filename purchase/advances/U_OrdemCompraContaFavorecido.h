#pragma once
// TF_OrdemCompraContaFavorecido ("Contas Bancárias do Favorecido"): adds one
// payee bank account to an order (ContaFavorecido.h).
#include <QDialog>

#include "purchase/advances/ContaFavorecido.h"
#include "purchase/advances/RegrasAdiantamento.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::purchase {

class TF_OrdemCompraContaFavorecido : public QDialog {
    Q_OBJECT
public:
    TF_OrdemCompraContaFavorecido(ContasFavorecidoOrdem& contas, const OrdemAdiantamentos& ordem,
                                  QWidget* parent = nullptr);

    QLineEdit *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit8, *DBEdit5, *DBEdit9, *edtCnpjCpf;
    QLabel *DBText2, *lblCnpjCpf;
    QRadioButton *rbContaCorrente, *rbContaPoupanca, *rbJuridica, *rbFisica;
    QToolButton *B_Grava, *B_Sair, *SpeedButton12, *SpeedButton3;

    // What the window holds, as the save takes it.
    DadosConta Dados() const;
    void DBEdit3Exit();
    void rdgTipoFavorecidoClick();
    void B_GravaClick();
    // "Pesquisa Bancos": one of the rancher's accounts copied into the window.
    void SpeedButton3Click();
    // Puts an account's data into the window's edits.
    void Preenche(const DadosConta& d);

private:
    ContasFavorecidoOrdem& contas_;
};

}  // namespace korva::purchase
