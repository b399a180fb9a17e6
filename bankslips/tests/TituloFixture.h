#pragma once
// The title the bank tests start from; every expected value of those tests
// is worked out from these fields.
#include "bankslips/bsCobranca.h"

namespace korva::bankslips::teste {

// The fixture title every row starts from.
inline void fixture(TbsTitulo& t, const QString& banco) {
    auto& cb = *t.Cedente.ContaBancaria;
    cb.Banco.SetCodigo(banco);
    cb.CodigoAgencia = "1234";
    cb.DigitoAgencia = "5";
    cb.PostoAgencia = "07";
    cb.NumeroConta = "12345";
    cb.DigitoConta = "6";
    cb.TipoConta = "01";
    cb.TipoContrato = "01";
    cb.NumeroContrato = "7654321";
    cb.DigitoContrato = "9";
    t.Cedente.CodigoCedente = "1234567";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "123456";
    t.Cedente.CodigoEmpresaBanco = "87654321";
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.Parcela = "1";
    t.DataVencimento = QDate(2026, 12, 17);  // factor 1663
    t.DataDocumento = QDate(2026, 1, 10);
    t.DataJuliana = "3516";
    t.ValorDocumento = korva::Money::fromCents(123456);
}

}  // namespace korva::bankslips::teste
