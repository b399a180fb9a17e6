#pragma once
// The slip fillers: write a title's data into one of the four slip forms
// (bank code, payment place, beneficiary, payer, guarantor, instructions,
// logos and the bar code), and the choice of the form for a title.
#include <QImage>
#include <QString>
#include <memory>

#include "bankslips/bsBoleto021.h"
#include "bankslips/bsBoleto104.h"
#include "bankslips/bsBoleto5.h"
#include "bankslips/bsBoleto5SemRegistro.h"
#include "bankslips/bsCobranca.h"

namespace korva::bankslips {

// Bank logos. None ship with the product: a logo shows where an image has
// been configured for the bank's code; otherwise the bank's name stays in
// the box. A null image removes the bank's logo.
void DefinirLogoBanco(const QString& codigoBanco, const QImage& logo);
QImage LogoBanco(const QString& codigoBanco);

// Each raises EbsErro "Nosso Número em branco ou Inválido (...)!" for an
// empty or zero own number, and passes on the bar code's and the bank's
// errors; the form is then left unfilled.
void PrepararBoleto(TbsTitulo& titulo, TBoleto& form);
void PrepararBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& form);
void PrepararBoleto104(TbsTitulo& titulo, TBoleto104& form);
void PrepararBoleto021(TbsTitulo& titulo, TBoleto021& form);

// The title's form, filled: bank 399 unregistered TBoletoSemRegistro, bank
// 104 TBoleto104, bank 021 TBoleto021, any other TBoleto.
std::unique_ptr<TbsFormularioBoleto> CriarBoletoPreenchido(TbsTitulo& titulo);

}  // namespace korva::bankslips
