// Bank 341: the 400-character remittance and return files (shared with 653).
#include "bankslips/bsCob341Cnab400.h"

#include "bankslips/bsCnab.h"

namespace korva::bankslips {

// Writes and reads the collection files for the banks derived from TbsBancoArquivos341. The class
// methods pass themselves to the free functions of cnab400_341, which ask that object for code and
// name, so one implementation serves several banks. Both reading methods end in the same
// LerRetorno, which gives the shared reader a description of the bank and detalhe as its record
// decoder. The tables in between translate commands, document kinds and occurrences to and from
// the file's codes.
bool TbsBancoArquivos341::GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const {
    return cnab400_341::GerarRemessa(*this, ACobranca, Remessa);
}

// Adapts the string list to the line type the reader takes. The temporary TbsLinhas lives until
// the call has returned.
bool TbsBancoArquivos341::LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const {
    return cnab400_341::LerRetorno(*this, ACobranca, cnab::TbsLinhas(Retorno));
}

bool TbsBancoArquivos341::LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const {
    return cnab400_341::LerRetorno(*this, ACobranca, Retorno);
}

namespace cnab400_341 {

using cnab::TbsLeitor;
using cnab::TbsRegistro;

namespace {

constexpr cnab::TbsCodigo<TTipoOcorrencia, const char16_t*> kComandos[] = {
    {toRemessaRegistrar, u"01"},
    {toRemessaBaixar, u"02"},
    {toRemessaConcederAbatimento, u"04"},
    {toRemessaCancelarAbatimento, u"05"},
    {toRemessaAlterarVencimento, u"06"},
    {toRemessaProtestar, u"09"},
    {toRemessaCancelarInstrucaoProtesto, u"18"},
    {toRemessaDispensarJuros, u"47"},
    {toRemessaAlterarNumeroControle, u"08"},
};

// A command missing from kComandos has no substitute code, so it ends in OcorrenciaInvalida. That
// function must not return, because there is no value to give back after it.
QStringView comando(const TbsTitulo& t) {
    if (const auto* c = cnab::Procurar(kComandos, t.TipoOcorrencia)) return *c;
    cnab::OcorrenciaInvalida(t);
}

// Several kinds share one code, for instance both duplicata mercantil kinds go out as "01", so the
// file does not preserve the distinction.
constexpr cnab::TbsCodigo<TEspecieDocumento, const char16_t*> kEspecies[] = {
    {edContrato, u"06"},
    {edCosseguros, u"07"},
    {edDuplicataMercantil, u"01"},
    {edDuplicataMercantialIndicacao, u"01"},
    {edDuplicataServico, u"08"},
    {edDuplicataServicoIndicacao, u"08"},
    {edLetraCambio, u"09"},
    {edMensalidadeEscolar, u"04"},
    {edNotaDebito, u"13"},
    {edNotaPromissoria, u"02"},
    {edNotaPromissoriaRural, u"02"},
    {edNotaSeguro, u"03"},
    {edRecibo, u"05"},
};

// Unlike an unknown command, a kind without an entry is accepted and written as "99".
QStringView especie(TEspecieDocumento e) { return cnab::Traduzir(kEspecies, e, u"99"); }

// Return codes (anything else: toRetornoOutrasOcorrencias).
constexpr cnab::TbsCodigo<qint64, TTipoOcorrencia> kOcorrencias[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {8, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {16, toRetornoComandoRecusado},
    {17, toRetornoComandoRecusado},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {32, toRetornoProtestado},
    {34, toRetornoDespesasProtesto},
    {45, toRetornoDespesasProtesto},
    {35, toRetornoDespesasSustacaoProtesto},
    {46, toRetornoDespesasSustacaoProtesto},
    {26, toRetornoDebitoTarifas},
    {27, toRetornoDebitoTarifas},
    {28, toRetornoDebitoTarifas},
    {29, toRetornoDebitoTarifas},
    {30, toRetornoDebitoTarifas},
    {33, toRetornoDebitoTarifas},
    {36, toRetornoDebitoTarifas},
    {37, toRetornoDebitoTarifas},
    {38, toRetornoDebitoTarifas},
    {39, toRetornoDebitoTarifas},
    {40, toRetornoDebitoTarifas},
    {41, toRetornoDebitoTarifas},
    {42, toRetornoDebitoTarifas},
    {43, toRetornoDebitoTarifas},
    {44, toRetornoDebitoTarifas},
    {48, toRetornoDebitoTarifas},
    {51, toRetornoDebitoTarifas},
    {52, toRetornoDebitoTarifas},
    {53, toRetornoDebitoTarifas},
    {54, toRetornoDebitoTarifas},
    {55, toRetornoDebitoTarifas},
    {56, toRetornoDebitoTarifas},
};

// Different codes can give one result, such as 6 and 8 for toRetornoLiquidado; detalhe keeps the
// code's text in OcorrenciaOriginal, where they can still be told apart.
TTipoOcorrencia ocorrencia(qint64 codigo) { return cnab::Traduzir(kOcorrencias, codigo, toRetornoOutrasOcorrencias); }

// Not an exact inverse of kEspecies: a title sent as edNotaPromissoriaRural leaves as "02" and
// comes back as edNotaPromissoria.
constexpr cnab::TbsCodigo<qint64, TEspecieDocumento> kEspeciesRetorno[] = {
    {1, edDuplicataMercantil}, {2, edNotaPromissoria},  {3, edNotaSeguro},
    {4, edMensalidadeEscolar}, {5, edRecibo},           {6, edContrato},
    {7, edCosseguros},         {8, edDuplicataServico}, {9, edLetraCambio},
    {13, edNotaDebito},
};

// Codes without an entry, including the "99" that especie writes, become edOutros.
TEspecieDocumento especieRetorno(qint64 codigo) { return cnab::Traduzir(kEspeciesRetorno, codigo, edOutros); }

// The rest of a detail record.
void detalhe(const TbsLeitor& l, TbsTitulo& t) {
    TbsCedente& ce = t.Cedente;
    TbsContaBancaria& cb = *ce.ContaBancaria;
    cb.NumeroConta = l.Texto(24, 28);
    // The account number doubles as the beneficiary code, and its digit likewise below. Slips of
    // bank 341 print CodigoCedente, so they depend on this copy.
    ce.CodigoCedente = cb.NumeroConta;
    cb.DigitoConta = l.Texto(29, 29);
    ce.DigitoCodigoCedente = cb.DigitoConta;
    t.NossoNumero = l.Texto(63, 70);
    // One column earlier than in the remittance, where the portfolio sits at 84-86; the two
    // layouts cannot share these positions.
    t.Carteira = l.Texto(83, 85);
    t.TipoOcorrencia = ocorrencia(l.Inteiro(109, 110));
    t.OcorrenciaOriginal = l.Texto(109, 110);
    t.ValorDocumento = l.Valor(153, 165);
    // Blank columns are settled as edOutros first, so Inteiro is called only when the field has
    // some content.
    t.EspecieDocumento = l.Campo(174, 175).trimmed().isEmpty() ? edOutros : especieRetorno(l.Inteiro(174, 175));
    cnab::LerValores400(l, t);
    t.DataCredito = l.Data(296, 301);
    t.Sacado.Nome = l.Texto(325, 354);
    // No registration type is read from the record, so the payer's is set to a neutral value
    // instead of keeping an earlier one.
    t.Sacado.TipoInscricao = tiOutro;
}

}  // namespace

bool GerarRemessa(const TbsBancoBiblioteca& banco, TbsCobranca& c, QStringList& remessa) {
    remessa.clear();
    // Must run before Titulos[0] is read for the header.
    cnab::ExigirTitulos(c);
    const QString codigo = banco.Codigo();

    const TbsTitulo& p = c.Titulos[0];
    const TbsContaBancaria& pc = *p.Cedente.ContaBancaria;
    // Agency, account and beneficiary name are those of the first title. The account takes five
    // columns after a literal "00", and the ranges adjoin up to column 400.
    remessa << TbsRegistro(400)
                   .X(1, 11, u"01REMESSA01")
                   .A(12, 26, QStringLiteral("COBRANCA"))
                   .N(27, 30, pc.CodigoAgencia)
                   .X(31, 32, u"00")
                   .N(33, 37, pc.NumeroConta)
                   .A(38, 38, pc.DigitoConta)
                   .Brancos(39, 46)
                   .A(47, 76, p.Cedente.Nome)
                   .N(77, 79, pc.Banco.Codigo())
                   .A(80, 94, pc.Banco.Nome())
                   .Data(95, 100, c.DataArquivo.date())
                   .Brancos(101, 394)
                   .X(395, 400, u"000001")
                   .Texto();

    const QString nome = banco.GetNomeBanco();
    for (int i = 0; i < c.Titulos.Count(); ++i) {
        const TbsTitulo& t = c.Titulos[i];
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        // The title is checked against the code and name of the bank object, not a fixed 341,
        // which is what lets another bank use this loop.
        cnab::ExigirBancoTitulo(t, codigo, nome);
        const TbsEndereco& e = *t.Sacado.Endereco;
        // The record joins the list only once it is complete, so an unsupported command met in
        // comando(t) adds nothing for this title, though earlier records are already there. Any
        // acceptance value other than adSim is written as "N". Numbering starts at 2, after the
        // header: the third title, with i = 2, gets 4.
        remessa << TbsRegistro(400)
                       .X(1, 1, u"1")
                       .N(2, 3, cnab::CodigoInscricao2(t.Cedente.TipoInscricao))
                       .N(4, 17, t.Cedente.NumeroCPFCGC)
                       .N(18, 21, cb.CodigoAgencia)
                       .X(22, 23, u"00")
                       .N(24, 28, cb.NumeroConta)
                       .A(29, 29, cb.DigitoConta)
                       .Brancos(30, 37)
                       .A(38, 62, t.SeuNumero)
                       .N(63, 70, t.NossoNumero)
                       .Zeros(71, 83)
                       .N(84, 86, t.Carteira)
                       .Brancos(87, 107)
                       .X(108, 108, u"I")
                       .X(109, 110, comando(t))
                       .A(111, 120, t.NumeroDocumento)
                       .Data(121, 126, t.DataVencimento)
                       .Valor(127, 139, t.ValorDocumento, t)
                       .N(140, 142, cb.Banco.Codigo())
                       .Zeros(143, 147)
                       .X(148, 149, especie(t.EspecieDocumento))
                       .X(150, 150, t.AceiteDocumento == adSim ? u"A" : u"N")
                       .Data(151, 156, t.DataDocumento)
                       .Brancos(157, 160)
                       .Valor(161, 173, t.ValorMoraJuros, t)
                       .Data(174, 179, t.DataDesconto)
                       .Valor(180, 192, t.ValorDesconto, t)
                       .Valor(193, 205, t.ValorIOF, t)
                       .Valor(206, 218, t.ValorAbatimento, t)
                       .N(219, 220, cnab::CodigoInscricao2(t.Sacado.TipoInscricao))
                       .N(221, 234, t.Sacado.NumeroCPFCGC)
                       .A(235, 264, t.Sacado.Nome)
                       .Brancos(265, 274)
                       .A(275, 314, cnab::EnderecoSacado(e))
                       .A(315, 326, e.Bairro)
                       .X(327, 334, cnab::CepSacado(e))
                       .A(335, 349, e.Cidade)
                       .X(350, 351, cnab::UfSacado(e))
                       .Brancos(352, 394)
                       .Sequencia(395, 400, i + 2)
                       .Texto();
    }

    // Expects the count of titles; the header is not included in it.
    remessa << cnab::Trailer400(c.Titulos.Count());
    return true;
}

bool LerRetorno(const TbsBancoBiblioteca& banco, TbsCobranca& c, const cnab::TbsLinhas& linhas) {
    // Built anew on each call because code and name come from banco. A static object would keep
    // the values of whichever bank called first and apply them to the other.
    const cnab::TbsRetorno400 b{
        banco.Codigo(), banco.GetNomeBanco(), QStringLiteral(" não é um arquivo de retorno de cobrança"), 109, 113,
        detalhe};
    return cnab::LerRetorno400(c, linhas, b);
}

}  // namespace cnab400_341

}  // namespace korva::bankslips
