// Bank 104: the 400-character remittance and return.
#include "bankslips/bsCnab.h"
#include "bankslips/bsCob104Cnab.h"
#include "bankslips/bsRegistro.h"

namespace korva::bankslips::cob104 {

using cnab::TbsLeitor;
using cnab::TbsRegistro;

namespace {

// Produces and reads the bank's 400-column collection file. GerarRemessaCnab400 appends a header,
// one detail record per title and a trailer to the caller's list. LerRetornoCnab400 leaves the
// reading to the shared cnab::LerRetorno400 and supplies what is particular to this bank,
// including detalhe, which copies a detail record into a title, and ocorrencia, which translates
// its code. Column pairs are one-based and include both ends, so (1, 11) spans the eleven
// characters of "01REMESSA01".
const QString kBanco = QString::fromLatin1(kCodigo);

// Many-to-one and total: 2, 23 and 24 all give toRetornoBaixado, 21 and 22 both give
// toRetornoLiquidado, and a code without a case becomes toRetornoOutrasOcorrencias instead of
// failing. The bank's exact code cannot be recovered from the result.
TTipoOcorrencia ocorrencia(qint64 codigo) {
    switch (codigo) {
        case 1:
            return toRetornoRegistroConfirmado;
        case 2:
        case 23:
        case 24:
            return toRetornoBaixado;
        case 3:
            return toRetornoAbatimentoConcedido;
        case 4:
            return toRetornoAbatimentoCancelado;
        case 5:
            return toRetornoVencimentoAlterado;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 30:
            return toRetornoDadosAlterados;
        case 20:
            return toRetornoTituloEmSer;
        case 21:
        case 22:
            return toRetornoLiquidado;
        case 25:
            return toRetornoProtestado;
        case 26:
            return toRetornoEncaminhadoACartorio;
        case 27:
            return toRetornoProtestoSustado;
        case 28:
        case 29:
            return toRetornoProtestoOuSustacaoEstornado;
        case 31:
        case 32:
            return toRetornoDebitoTarifas;
        case 33:
            return toRetornoBaixaOuLiquidacaoEstornada;
        case 99:
            return toRetornoRegistroRecusado;
        default:
            return toRetornoOutrasOcorrencias;
    }
}

// The rest of a detail record.
void detalhe(const TbsLeitor& l, TbsTitulo& t) {
    // A reference into the title's own account, so the assignments below change the title itself;
    // ContaBancaria must already exist.
    TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    cb.NumeroConta = l.Texto(22, 32);
    cb.DigitoConta = l.Texto(33, 33);
    // Ten columns, the same range the remittance uses. The check digit that the remittance puts in
    // column 73 is not taken along.
    t.NossoNumero = l.Texto(63, 72);
    t.TipoOcorrencia = ocorrencia(l.Inteiro(80, 82));
    t.MotivoRejeicaoComando = l.Texto(80, 82);
    t.OcorrenciaOriginal = t.MotivoRejeicaoComando;
    t.Carteira = l.Texto(107, 108);
    t.ValorDocumento = l.Valor(153, 165);
    // The helper receives no column positions, so it suits only layouts that keep these amounts
    // where it expects them; bank 341 calls it in the same way.
    cnab::LerValores400(l, t);
    // Two columns earlier than in the layout of bank 341, which has this date at 296-301.
    t.DataCredito = l.Data(294, 299);
    t.Sacado.Nome = l.Texto(325, 354);
}

}  // namespace

// Every title goes as a registration ("01"), of kind "09", not accepted, with
// no interest, discount, IOF or rebate: this layout carries no other command.
bool GerarRemessaCnab400(TbsCobranca& c, QStringList& r) {
    r.clear();
    // Has to precede the access to Titulos[0], which needs at least one title.
    cnab::ExigirTitulos(c);
    // The header's agency, account and name come from this first title, whereas each detail record
    // takes them from its own title.
    const TbsTitulo& p = c.Titulos[0];
    const TbsContaBancaria& pc = *p.Cedente.ContaBancaria;
    // The ranges adjoin from column 1 to 400, here and in the detail record, so widening one field
    // means moving its neighbours. This is record 1 of the file, hence the fixed "000001" at the
    // end.
    r << TbsRegistro(400)
             .X(1, 11, u"01REMESSA01")
             .A(12, 26, QStringLiteral("COBRANCA"))
             .N(27, 30, pc.CodigoAgencia)
             .N(31, 41, pc.NumeroConta)
             .A(42, 42, pc.DigitoConta)
             .Brancos(43, 46)
             .A(47, 76, p.Cedente.Nome)
             .N(77, 79, pc.Banco.Codigo())
             .A(80, 94, QStringLiteral("C ECON FEDERAL"))
             .Data(95, 100, c.DataArquivo.date())
             .Brancos(101, 389)
             .Numero(390, 394, c.NumeroArquivo, QStringLiteral("o número do arquivo %1").arg(c.NumeroArquivo))
             .X(395, 400, u"000001")
             .Texto();

    const QString nome = QString::fromUtf8(kNome);
    for (int i = 0; i < c.Titulos.Count(); ++i) {
        const TbsTitulo& t = c.Titulos[i];
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        cnab::ExigirBancoTitulo(t, kBanco, nome);
        const TbsEndereco& e = *t.Sacado.Endereco;
        // The own-number digit in column 73 is calculated here from the title. SeuNumero is
        // written twice, in a field of 25 columns and again in one of 10. The sequence is i + 2
        // because i starts at zero and the header took number 1: three titles get 2, 3 and 4.
        r << TbsRegistro(400)
                 .X(1, 1, u"1")
                 .N(2, 3, cnab::CodigoInscricao2(t.Cedente.TipoInscricao))
                 .N(4, 17, t.Cedente.NumeroCPFCGC)
                 .N(18, 21, cb.CodigoAgencia)
                 .N(22, 32, cb.NumeroConta)
                 .A(33, 33, cb.DigitoConta)
                 .Brancos(34, 35)
                 .X(36, 37, u"00")
                 .A(38, 62, t.SeuNumero)
                 .N(63, 72, t.NossoNumero)
                 .N(73, 73, t.CalcularDigitoNossoNumero())
                 .Brancos(74, 76)
                 .A(77, 106, t.Instrucoes.join(QLatin1Char(' ')))
                 .N(107, 108, t.Carteira)
                 .X(109, 110, u"01")
                 .A(111, 120, t.SeuNumero)
                 .Data(121, 126, t.DataVencimento)
                 .Valor(127, 139, t.ValorDocumento, t)
                 .N(140, 142, cb.Banco.Codigo())
                 .Zeros(143, 147)
                 .X(148, 149, u"09")
                 .X(150, 150, u"N")
                 .Data(151, 156, t.DataDocumento)
                 .Brancos(157, 160)
                 .Zeros(161, 173)
                 .Zeros(174, 179)
                 .Zeros(180, 192)
                 .Zeros(193, 205)
                 .Zeros(206, 218)
                 .N(219, 220, cnab::CodigoInscricao2(t.Sacado.TipoInscricao))
                 .N(221, 234, t.Sacado.NumeroCPFCGC)
                 .A(235, 274, t.Sacado.Nome)
                 .A(275, 314, cnab::EnderecoSacado(e))
                 .A(315, 326, e.Bairro)
                 .X(327, 334, cnab::CepSacado(e))
                 .A(335, 349, e.Cidade)
                 .X(350, 351, cnab::UfSacado(e))
                 .Zeros(352, 357)
                 .Zeros(358, 367)
                 .Brancos(368, 389)
                 .X(390, 391, u"00")
                 .X(392, 393, u"00")
                 .X(394, 394, u"1")
                 .Sequencia(395, 400, i + 2)
                 .Texto();
    }
    // Takes the number of titles, not of records: with three titles the list already holds four
    // records at this point, the header included.
    r << cnab::Trailer400(c.Titulos.Count());
    return true;
}

bool LerRetornoCnab400(TbsCobranca& c, const cnab::TbsLinhas& linhas) {
    // Built once, on the first call, and reused afterwards; that works because none of its values
    // depends on the arguments. Columns 390 to 394 are the ones where the remittance header
    // carries the file number.
    static const cnab::TbsRetorno400 k{kBanco,
                                       QString::fromUtf8(kNome),
                                       QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"),
                                       390,
                                       394,
                                       detalhe};
    return cnab::LerRetorno400(c, linhas, k);
}

}  // namespace korva::bankslips::cob104
