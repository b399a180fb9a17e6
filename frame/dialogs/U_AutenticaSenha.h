#pragma once
// TF_AutenticaSenha: asks for the password of an e-mail account before an
// order is e-mailed. It checks nothing: the caller fills edtEmail (and a
// remembered password), then reads Autenticou, edtSenha and cbGravaSenha.
#include "forms/C_Form5.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace korva::frame {

class TF_AutenticaSenha : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget* parent = nullptr);

    bool Autenticou = false;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edtEmail;
    QLineEdit* edtSenha;
    QCheckBox* cbGravaSenha;
    QToolButton* B_Confirma;

    void B_ConfirmaClick();
    void B_SairClick();

protected:
    void FormShow() override;
    void Traduz() override;
};

}  // namespace korva::frame
