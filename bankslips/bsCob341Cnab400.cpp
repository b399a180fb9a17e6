// Bank 341: the 400-character remittance and return files (shared with 653).
#include "bankslips/bsCob341Cnab400.h"

#include "bankslips/bsCnab.h"

namespace korva::bankslips {

bool TbsBancoArquivos341::GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const {
    return cnab400_341::GerarRemessa(*this, ACobranca, Remessa);
}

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

QString comando(const TbsTitulo& t) {
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar:
            return QStringLiteral("01");
        case toRemessaBaixar:
            return QStringLiteral("02");
        case toRemessaConcederAbatimento:
            return QStringLiteral("04");
        case toRemessaCancelarAbatimento:
            return QStringLiteral("05");
        case toRemessaAlterarVencimento:
            return QStringLiteral("06");
        case toRemessaProtestar:
            return QStringLiteral("09");
        case toRemessaCancelarInstrucaoProtesto:
            return QStringLiteral("18");
        case toRemessaDispensarJuros:
            return QStringLiteral("47");
        case toRemessaAlterarNumeroControle:
            return QStringLiteral("08");
        default:
            cnab::OcorrenciaInvalida(t);
    }
}

QString especie(TEspecieDocumento e) {
    switch (e) {
        case edContrato:
            return QStringLiteral("06");
        case edCosseguros:
            return QStringLiteral("07");
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao:
            return QStringLiteral("01");
        case edDuplicataServico:
        case edDuplicataServicoIndicacao:
            return QStringLiteral("08");
        case edLetraCambio:
            return QStringLiteral("09");
        case edMensalidadeEscolar:
            return QStringLiteral("04");
        case edNotaDebito:
            return QStringLiteral("13");
        case edNotaPromissoria:
        case edNotaPromissoriaRural:
            return QStringLiteral("02");
        case edNotaSeguro:
            return QStringLiteral("03");
        case edRecibo:
            return QStringLiteral("05");
        default:
            return QStringLiteral("99");
    }
}

TTipoOcorrencia ocorrencia(qint64 codigo) {
    switch (codigo) {
        case 2:
            return toRetornoRegistroConfirmado;
        case 3:
            return toRetornoRegistroRecusado;
        case 6:
        case 8:
            return toRetornoLiquidado;
        case 9:
            return toRetornoBaixado;
        case 11:
            return toRetornoTituloEmSer;
        case 12:
            return toRetornoAbatimentoConcedido;
        case 13:
            return toRetornoAbatimentoCancelado;
        case 14:
            return toRetornoVencimentoAlterado;
        case 16:
        case 17:
            return toRetornoComandoRecusado;
        case 19:
            return toRetornoRecebimentoInstrucaoProtestar;
        case 20:
            return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23:
            return toRetornoEncaminhadoACartorio;
        case 32:
            return toRetornoProtestado;
        case 34:
        case 45:
            return toRetornoDespesasProtesto;
        case 35:
        case 46:
            return toRetornoDespesasSustacaoProtesto;
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
        case 33:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
        case 48:
        case 51:
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return toRetornoDebitoTarifas;
        default:
            return toRetornoOutrasOcorrencias;
    }
}

TEspecieDocumento especieRetorno(qint64 codigo) {
    switch (codigo) {
        case 1:
            return edDuplicataMercantil;
        case 2:
            return edNotaPromissoria;
        case 3:
            return edNotaSeguro;
        case 4:
            return edMensalidadeEscolar;
        case 5:
            return edRecibo;
        case 6:
            return edContrato;
        case 7:
            return edCosseguros;
        case 8:
            return edDuplicataServico;
        case 9:
            return edLetraCambio;
        case 13:
            return edNotaDebito;
        default:
            return edOutros;
    }
}

// The rest of a detail record.
void detalhe(const TbsLeitor& l, TbsTitulo& t) {
    TbsCedente& ce = t.Cedente;
    TbsContaBancaria& cb = *ce.ContaBancaria;
    cb.NumeroConta = l.Texto(24, 28);
    ce.CodigoCedente = cb.NumeroConta;
    cb.DigitoConta = l.Texto(29, 29);
    ce.DigitoCodigoCedente = cb.DigitoConta;
    t.NossoNumero = l.Texto(63, 70);
    t.Carteira = l.Texto(83, 85);
    t.TipoOcorrencia = ocorrencia(l.Inteiro(109, 110));
    t.OcorrenciaOriginal = l.Texto(109, 110);
    t.ValorDocumento = l.Valor(153, 165);
    t.EspecieDocumento = l.Campo(174, 175).trimmed().isEmpty() ? edOutros : especieRetorno(l.Inteiro(174, 175));
    cnab::LerValores400(l, t);
    t.DataCredito = l.Data(296, 301);
    t.Sacado.Nome = l.Texto(325, 354);
    t.Sacado.TipoInscricao = tiOutro;
}

}  // namespace

bool GerarRemessa(const TbsBancoBiblioteca& banco, TbsCobranca& c, QStringList& remessa) {
    remessa.clear();
    cnab::ExigirTitulos(c);
    const QString codigo = banco.Codigo();

    const TbsTitulo& p = c.Titulos[0];
    const TbsContaBancaria& pc = *p.Cedente.ContaBancaria;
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
        cnab::ExigirBancoTitulo(t, codigo, nome);
        const TbsEndereco& e = *t.Sacado.Endereco;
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

    remessa << cnab::Trailer400(c.Titulos.Count());
    return true;
}

bool LerRetorno(const TbsBancoBiblioteca& banco, TbsCobranca& c, const cnab::TbsLinhas& linhas) {
    const cnab::TbsRetorno400 b{
        banco.Codigo(), banco.GetNomeBanco(), QStringLiteral(" não é um arquivo de retorno de cobrança"), 109, 113,
        detalhe};
    return cnab::LerRetorno400(c, linhas, b);
}

}  // namespace cnab400_341

}  // namespace korva::bankslips
