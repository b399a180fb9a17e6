#pragma once
// The bank register (TF_Banco) and its editors: the bank with its default
// account, the code-layout rows of its default barcode type, the copy of a
// layout to another bank and the name of its slip procedure.
#include <QDialog>
#include <QPointer>
#include <vector>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_Form5.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace korva::db {
class Dataset;
class DatasetModel;
}  // namespace korva::db
namespace korva::grid {
class Grid;
}

namespace korva::payables {

class TF_BancoDetalhe;

class TF_Banco : public korva::frame::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* parent = nullptr);
    korva::grid::Grid* DBGrid1;
    TF_BancoDetalhe* F_BancoDetalhe;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    // Defaults of a new bank and its default account, before each post.
    void MainTableBeforePost();
};

class TF_BancoDetalhe : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_BancoDetalhe(korva::db::Dataset& banco, QWidget* parent = nullptr);
    korva::db::Dataset* Q_ConfigBoleto;
    korva::db::DatasetModel* DS_ConfigBoleto;
    korva::grid::Grid* grdConfigBoleto;
    QTabWidget* PageControl1;

    void AbreLeiaute();
    void b_contaClick();
    void edtContaExit();
    void B_AdicionaClick();
    void B_ModificaClick();
    void B_ExcluiLeiauteClick();
    void B_CopiaClick();
    void B_BoletoClick();
    // The cheque's print positions: the bank is stored, the cheque window
    // edits the row, and closing it stores the row and closes the editor.
    void B_ChequeClick();

protected:
    void FormShow() override;

private:
    double banco() const;
    // The bank row is stored (and back in edit) before its layout changes.
    void gravaBanco();
    korva::db::Dataset& banco_;
};

class TF_BancoConfigBoleto : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_BancoConfigBoleto(korva::db::Dataset& linha, QWidget* parent = nullptr);
    void edtCampoExit();
    void B_CampoClick();

private:
    korva::db::Dataset& linha_;
};

class TF_BancoCopiaConfigBoleto : public QDialog {
    Q_OBJECT
public:
    TF_BancoCopiaConfigBoleto(double origem, const QString& nomeOrigem, QWidget* parent = nullptr);
    QCheckBox* chkCodigoBarras;
    QCheckBox* chkLinhaDigitavel;
    QLineEdit* edtBancoDestino;
    QToolButton* b_banco;
    void edtBancoDestinoExit();
    void b_bancoClick();
    void B_OkClick();

private:
    double origem_;
    QLabel* lblBancoDestino_;
};

// Line and column of one part of the cheque, written straight into the bank
// row; OK and Cancela only close (the row is stored with the bank).
class TF_BancoDetalheChequePosicao : public QDialog {
    Q_OBJECT
public:
    TF_BancoDetalheChequePosicao(korva::db::Dataset& banco, const QString& nome, const QString& legenda,
                                 const QString& colunaLinha, const QString& colunaColuna, QWidget* parent = nullptr);
    QWidget* edtLinha;
    QWidget* edtColuna;

protected:
    void showEvent(QShowEvent* e) override;
};

// A picture of a cheque whose parts are buttons, each opening the dialog of
// its position, with the form's height in lines and width.
class TF_BancoDetalheCheque : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_BancoDetalheCheque(korva::db::Dataset& banco, QWidget* parent = nullptr);
    // One entry per button: object name, caption, dialog name and caption, columns.
    struct Parte {
        const char* botao;
        const char* legenda;
        const char* dialogo;
        const char* titulo;
        const char* linha;
        const char* coluna;
    };
    static const std::vector<Parte>& Partes();
    void AbrePosicao(const Parte& p);

private:
    korva::db::Dataset& banco_;
};

// Opens the register modally and releases it (the "Cadastrar Bancos" buttons).
void AbreCadastroBancos(QWidget* parent);

}  // namespace korva::payables
