/*
 * Fills the caller's title in place with fixed data in which only the bank code varies, so tests
 * can compare slips with literal texts; fields not assigned here, such as CobrancaRegistrada, keep
 * their values.
 */
#include "bankslips/tests/BoletoTitulos.h"

namespace korva::bankslips::teste {

void PreencherTitulo(TbsTitulo& t, const QString& banco) {
    TbsCedente& c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000195";
    c.Nome = "Frigorífico Korva Ltda";
    c.RazaoSocial = "FRIGORIFICO KORVA LTDA";
    c.CodigoCedente = "12345";
    c.DigitoCodigoCedente = "6";
    c.CodigoConvenio = "1234567";
    c.Endereco->Rua = "Rodovia BR-163";
    c.Endereco->Numero = "1000";
    c.Endereco->Bairro = "Distrito Industrial";
    c.Endereco->Cidade = "Campo Grande";
    c.Endereco->Estado = "MS";
    c.Endereco->CEP = "79000000";
    // Dereferenced unchecked, so the title must already hold an account.
    TbsContaBancaria& cb = *c.ContaBancaria;
    cb.Banco.SetCodigo(banco);
    cb.CodigoAgencia = "1234";
    cb.DigitoAgencia = "5";
    cb.NumeroConta = "67890";
    cb.DigitoConta = "1";
    cb.PostoAgencia = "01";
    cb.TipoConta = "01";

    TbsPessoa& s = t.Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.NumeroCPFCGC = "12345678901";
    // Mixed case matters: the PDF test looks for "JOÃO DA SILVA", the preview title for "João da
    // Silva".
    s.Nome = "João da Silva";
    s.Endereco->Rua = "Rua das Flores";
    s.Endereco->Numero = "12";
    s.Endereco->Complemento = "Sala 3";
    s.Endereco->Bairro = "Centro";
    s.Endereco->Cidade = "Dourados";
    s.Endereco->Estado = "MS";
    s.Endereco->CEP = "79800010";

    t.NossoNumero = "12345678";
    // The slash exercises the file name, where it becomes "1234_01".
    t.NumeroDocumento = "1234/01";
    t.Carteira = "09";
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataVencimento = QDate(2026, 12, 31);
    t.ValorDocumento = Money::fromCents(123456);
    t.EspecieDocumento = edDuplicataMercantil;
    // The PDF test expects GerarPDF to return exactly these lines, in this order.
    t.Instrucoes = QStringList{"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"};
}

}  // namespace korva::bankslips::teste
