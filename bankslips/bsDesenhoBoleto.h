#pragma once
// The drawing shared by the four slip forms: the delivery receipt, the
// payer's receipt, the registration form and the compensation slip, each on
// the compensation slip's grid. A form's unit describes what differs
// (TbsDesenhoBoleto) and calls MontarBoleto from its constructor.
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

enum class TbsVarianteBoleto { Geral, SemRegistro, Banco104, Banco021 };

// The four parts of a slip; a box's name is its base name plus the part's
// suffix ("Entrega", "", "2", "3").
enum class TbsParteBoleto { Entrega, Recibo, Ficha, Compensacao };
QString SufixoParte(TbsParteBoleto parte);

struct TbsDesenhoBoleto {
    TbsVarianteBoleto Variante = TbsVarianteBoleto::Geral;
    double AlturaRecibo = 367;
    double AlturaDetalhe = 378;
    // Captions that differ from the general form, by full name or base name.
    QHash<QString, QString> Legendas;
    bool CIP = true;              // the CIP box beside "Uso do Banco"
    bool EnderecoCedente = true;  // the beneficiary's address line under the name
    bool Parcela = false;         // the instalment box left of the due date
    bool ChaveASBACE = false;     // bank 021's key under the instructions
    double DesvioRecibo = 0;      // the payer's receipt's boxes start this much lower
    double DesvioColunas = 0;     // document, number and portfolio columns moved sideways
    QRectF CodigoBarras{0, 316, 415, 49};
    double AlturaInstrucoes = 105;
    // Logo pictures of every part: the keys of NomeImagemLogo ("" = the general picture).
    QStringList Logos;
    QStringList MemoServico;  // bank 104's service lines under the payer's receipt
};

void MontarBoleto(TbsFormularioBoleto& form, const TbsDesenhoBoleto& desenho);

// Name of a part's logo picture: "Itau" in the payer's receipt is
// "imgNomeBancoItau", in the compensation slip "imgNomeBancoItau3"; the key ""
// is the part's general picture.
QString NomeImagemLogo(TbsVarianteBoleto variante, const QString& logo, TbsParteBoleto parte);

}  // namespace korva::bankslips
