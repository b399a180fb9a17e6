#pragma once
// Helpers of the slip output operations (TbsTitulo::GerarPDF and the images).
#include <QDateTime>
#include <QString>

#include "bankslips/bsCobranca.h"

namespace korva::bankslips {

// "Tit" + own number + document number + the digits of the moment written as
// "dd/MM/yyyy HH:mm:ss" + ".pdf"; characters that a file name cannot hold
// ("/" in "1234/01", "\", ":", "*", "?", quotes, "<", ">", "|", control
// characters) become "_".
QString NomeArquivoPDF(const TbsTitulo& titulo, const QDateTime& momento);

}  // namespace korva::bankslips
