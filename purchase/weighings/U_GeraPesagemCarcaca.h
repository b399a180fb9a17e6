#pragma once
// TF_GeraPesagemCarcaca ("Gera Pesagem das Carcaças"): generates the carcass
// weighings of a lot around an average (GeradorPesagens.h), or undoes the
// last generation.
#include <memory>

#include "forms/C_Form5.h"
#include "purchase/weighings/GeradorPesagens.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::widgets {
class TNumEdit;
}

namespace korva::purchase::weighings {

class TF_GeraPesagemCarcaca : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    // `fonte` empty: the clock-seeded source.
    TF_GeraPesagemCarcaca(QWidget* owner, qint64 idLote, std::unique_ptr<FonteAleatoria> fonte = nullptr);
    ~TF_GeraPesagemCarcaca() override;

    QLineEdit *edtOrdemCompra, *edtDataAbate, *edtLote;
    korva::widgets::TNumEdit *NumEdit1, *NumEdit2, *NumEdit3;
    QLabel* Label9;
    QLineEdit* edtDataInicio;  // the slaughter's start, "dd/mm/yyyy hh:mm"
    QToolButton *SpeedButton12 = nullptr, *SpeedButton2 = nullptr, *SpeedButton1 = nullptr;

    void B_SairClick();
    void SpeedButton2Click();
    void SpeedButton12Click();
    void NumEdit1Exit();
    void NumEdit3Exit();

protected:
    void Traduz() override;
    void FormShow() override;

private:
    LoteGeracao lote_;
    std::unique_ptr<FonteAleatoria> fonte_;
    GeradorPesagens gerador_;
};

}  // namespace korva::purchase::weighings
