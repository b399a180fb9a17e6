// Bank 104: the 240-character remittance and return.
#include "bankslips/bsCnab.h"
#include "bankslips/bsCob104Cnab.h"
#include "bankslips/bsRegistro.h"

namespace korva::bankslips {

namespace cob104 {

using cnab::TbsLeitor;
using cnab::TbsRegistro;

namespace {

// Writes a 240-column remittance from a batch of titles and reads a return file back into one. The
// writer emits a file header, a lot header, a P and Q pair for each title and two trailers, taking
// both headers from the first title. The reader checks headers, line lengths, trailers and counts
// before it walks the T and U segments, collects titles in a local list and hands them over at the
// end. Code tables translate between enum values and the file's codes. Column numbers given to
// TbsRegistro and TbsLeitor start at 1, while direct indexing of a line starts at 0.
const QString kBanco = QString::fromLatin1(kCodigo);

// "1" individual, "2" company, `outro` for anything else.
QString inscricao1(TTipoInscricao t, const char* outro) {
    // The fallback differs by line: both headers pass "3" for the beneficiary, and segment Q
    // passes "9" for the payer.
    switch (t) {
        case tiPessoaFisica:
            return QStringLiteral("1");
        case tiPessoaJuridica:
            return QStringLiteral("2");
        default:
            return QString::fromLatin1(outro);
    }
}

// The reverse of inscricao1 for the two known codes; a blank or any other character becomes
// tiOutro instead of stopping the read.
TTipoInscricao inscricaoDe1(QChar c) {
    if (c == QLatin1Char('1')) return tiPessoaFisica;
    if (c == QLatin1Char('2')) return tiPessoaJuridica;
    return tiOutro;
}

// Check digit of agency and account together.
QString digitoAgenciaConta(const TbsContaBancaria& cb) {
    // The widths 5 and 12 are those of the agency and account columns in the file, so the digit
    // covers the numbers as the line shows them. Their own check digits are left out of the sum.
    return Modulo11(Formatar(cb.CodigoAgencia, 5, false, QChar('0')) + Formatar(cb.NumeroConta, 12, false, QChar('0')),
                    9);
}

// Called for the first title before the headers are built from it, and again for every title in
// the loop, since a batch may mix accounts of different banks.
void exigirBanco(const TbsTitulo& t) {
    if (CodigoBancoFormatado(t.Cedente.ContaBancaria->Banco.Codigo()) != kBanco)
        throw EbsErro(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                          .arg(t.NossoNumero, kBanco, QString::fromUtf8(kNome)));
}

// Two operations share code 31, so this table can be searched by operation but not turned round to
// find the operation from its code.
constexpr cnab::TbsCodigo<TTipoOcorrencia, const char16_t*> kMovimentos[] = {
    {toRemessaRegistrar, u"01"},
    {toRemessaBaixar, u"02"},
    {toRemessaConcederAbatimento, u"04"},
    {toRemessaCancelarAbatimento, u"05"},
    {toRemessaConcederDesconto, u"07"},
    {toRemessaCancelarDesconto, u"08"},
    {toRemessaAlterarVencimento, u"06"},
    {toRemessaProtestar, u"09"},
    {toRemessaCancelarInstrucaoProtesto, u"10"},
    {toRemessaDispensarJuros, u"31"},
    {toRemessaAlterarNomeEnderecoSacado, u"31"},
};

// An operation outside the table has no fallback: OcorrenciaInvalida must not return, as nothing
// follows it here. The view returned points at a string literal, so it stays valid for as long as
// the caller needs it.
QStringView movimento(const TbsTitulo& t) {
    if (const auto* c = cnab::Procurar(kMovimentos, t.TipoOcorrencia)) return *c;
    cnab::OcorrenciaInvalida(t);
}

constexpr cnab::TbsCodigo<TEmissaoBoleto, const char16_t*> kEmissoes[] = {
    {ebBancoEmite, u"11"},
    {ebClienteEmite, u"22"},
    {ebBancoReemite, u"41"},
    {ebBancoNaoReemite, u"52"},
};

// An unlisted value stops the remittance with both numbers of the title in the message, unlike
// especie, which falls back to a code.
QStringView emissao(const TbsTitulo& t) {
    if (const auto* c = cnab::Procurar(kEmissoes, t.EmissaoBoleto)) return *c;
    throw EbsErro(
        QStringLiteral("Identificação inválida de emissão de boleto em remessa - Nosso número: %1 / Seu número: %2")
            .arg(t.NossoNumero, t.SeuNumero));
}

constexpr cnab::TbsCodigo<TEspecieDocumento, const char16_t*> kEspecies[] = {
    {edApoliceSeguro, u"20"},
    {edCheque, u"01"},
    {edDuplicataMercantil, u"02"},
    {edDuplicataMercantialIndicacao, u"03"},
    {edDuplicataRural, u"06"},
    {edDuplicataServico, u"04"},
    {edDuplicataServicoIndicacao, u"05"},
    {edFatura, u"18"},
    {edLetraCambio, u"07"},
    {edMensalidadeEscolar, u"21"},
    {edNotaCreditoComercial, u"08"},
    {edNotaCreditoExportacao, u"09"},
    {edNotaCreditoIndustrial, u"10"},
    {edNotaCreditoRural, u"11"},
    {edNotaDebito, u"19"},
    {edNotaPromissoria, u"12"},
    {edNotaPromissoriaRural, u"13"},
    {edNotaSeguro, u"16"},
    {edParcelaConsorcio, u"22"},
    {edRecibo, u"17"},
    {edTriplicataMercantil, u"14"},
    {edTriplicataServico, u"15"},
};

// Kinds without an entry go out as 99, so an unlisted kind never stops the file.
QStringView especie(TEspecieDocumento e) { return cnab::Traduzir(kEspecies, e, u"99"); }

// Return codes (anything else: toRetornoOutrasOcorrencias).
constexpr cnab::TbsCodigo<qint64, TTipoOcorrencia> kOcorrencias[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {30, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {17, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoProtestado},
    {26, toRetornoComandoRecusado},
    {27, toRetornoRecebimentoInstrucaoAlterarDados},
    {28, toRetornoDebitoTarifas},
    {36, toRetornoRecebimentoInstrucaoConcederDesconto},
    {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {43, toRetornoProtestoOuSustacaoEstornado},
    {44, toRetornoBaixaOuLiquidacaoEstornada},
    {45, toRetornoDadosAlterados},
};

// Codes are compared as numbers, so "06" in the file matches 6. Several codes may share a meaning:
// 6 and 17 both give toRetornoLiquidado. The reader therefore also keeps the code's original text.
TTipoOcorrencia ocorrencia(qint64 codigo) { return cnab::Traduzir(kOcorrencias, codigo, toRetornoOutrasOcorrencias); }

// Days from the epoch of the file's dates; a date not set counts as the epoch.
qint64 diaSerial(const QDate& d) {
    // 1 January 1900 gives 2. Returning 0 for an unset date places it before any ordinary due
    // date, which is what makes segmentoP write no protest or write-off term for it.
    static const QDate kEpoca(1899, 12, 30);
    return d.isValid() ? kEpoca.daysTo(d) : 0;
}

// Zeros keep the field at its eight columns when the batch has no date.
QString ddmmaaaa(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000");
}
// With no AM/PM mark in the format, Qt writes hh as 00 to 23.
QString hhmmss(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("hhmmss")) : QStringLiteral("000000");
}

// Adds two lines, P numbered sequencia and Q numbered sequencia + 1, so the caller must advance by
// two for each title. The account and the payer's address are dereferenced and must be set.
void segmentoP(QStringList& r, const TbsTitulo& t, int sequencia) {
    const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    // Looked up once and used in both segments, which must carry the same operation; an invalid
    // one throws before either line is added.
    const QStringView mov = movimento(t);
    TbsRegistro p(240);
    // The column ranges run from 1 to 240 without a gap or overlap, so changing the width of one
    // field means moving all that follow.
    p.X(1, 3, kBanco)
        .X(4, 7, u"0001")
        .X(8, 8, u"3")
        .Sequencia(9, 13, sequencia)
        .X(14, 14, u"P")
        .Brancos(15, 15)
        .X(16, 17, mov)
        .N(18, 22, cb.CodigoAgencia)
        .N(23, 23, cb.DigitoAgencia)
        .N(24, 35, cb.NumeroConta)
        .N(36, 36, cb.DigitoConta)
        .X(37, 37, digitoAgenciaConta(cb))
        .Brancos(38, 46)
        .N(47, 57, t.NossoNumero)
        .X(58, 60, u"111")
        .X(61, 62, emissao(t))
        .N(63, 73, t.SeuNumero)
        .Brancos(74, 77)
        .Data(78, 85, t.DataVencimento)
        .Valor(86, 100, t.ValorDocumento, t)
        .Zeros(101, 105)
        .Brancos(106, 106)
        .X(107, 108, especie(t.EspecieDocumento))
        .X(109, 109, t.AceiteDocumento == adSim ? u"A" : u"N")
        .Data(110, 117, t.DataDocumento);
    // Both branches fill columns 118 to 141: a type, a date and an amount. Without interest the
    // type is 4, and the date and amount are zeros.
    if (t.ValorMoraJuros > korva::Money())
        p.X(118, 118, u"1").Data(119, 126, t.DataMoraJuros).Valor(127, 141, t.ValorMoraJuros, t);
    else
        p.X(118, 118, u"4").Zeros(119, 126).Zeros(127, 141);
    // Same shape as the interest, but the type for no discount is 0, not 4.
    if (t.ValorDesconto > korva::Money())
        p.X(142, 142, u"1").Data(143, 150, t.DataDesconto).Valor(151, 165, t.ValorDesconto, t);
    else
        p.X(142, 142, u"0").Zeros(143, 150).Zeros(151, 165);
    p.Valor(166, 180, t.ValorIOF, t).Valor(181, 195, t.ValorAbatimento, t).A(196, 220, t.SeuNumero);

    const qint64 vencimento = diaSerial(t.DataVencimento);
    const qint64 protesto = diaSerial(t.DataProtesto);
    // A protest date unset, or not after the due date, gives "300". Otherwise it is 1 and the days
    // between: due on the 10th with protest on the 15th gives "105". Two columns hold at most 99
    // days.
    if (vencimento >= protesto)
        p.X(221, 223, u"300");
    else
        p.X(221, 221, u"1")
            .Numero(222, 223, protesto - vencimento,
                    QStringLiteral("o prazo de protesto de %1 dias").arg(protesto - vencimento), &t);
    const qint64 baixa = diaSerial(t.DataBaixa);
    // The same comparison for the write-off, with three columns for the days: 60 days after the
    // due date gives "1060", and no later date gives "2000".
    if (vencimento >= baixa)
        p.X(224, 227, u"2000");
    else
        p.X(224, 224, u"1")
            .Numero(225, 227, baixa - vencimento, QStringLiteral("o prazo de baixa de %1 dias").arg(baixa - vencimento),
                    &t);
    // P is added only once complete, so a throw while building it leaves no partial line in the
    // list.
    r << p.X(228, 229, u"09").Brancos(230, 239).Brancos(240, 240).Texto();

    const TbsEndereco& e = *t.Sacado.Endereco;
    r << TbsRegistro(240)
             .X(1, 3, kBanco)
             .X(4, 7, u"0001")
             .X(8, 8, u"3")
             .Sequencia(9, 13, sequencia + 1)
             .X(14, 14, u"Q")
             .Brancos(15, 15)
             .X(16, 17, mov)
             .X(18, 18, inscricao1(t.Sacado.TipoInscricao, "9"))
             .N(19, 33, t.Sacado.NumeroCPFCGC)
             .A(34, 73, t.Sacado.Nome)
             .A(74, 113, cnab::EnderecoSacado(e))
             .A(114, 128, e.Bairro)
             .X(129, 136, cnab::CepSacado(e))
             .A(137, 151, e.Cidade)
             .X(152, 153, cnab::UfSacado(e))
             .X(154, 154, u"0")
             .Zeros(155, 169)
             .Brancos(170, 209)
             .Brancos(210, 212)
             .Brancos(213, 232)
             .Brancos(233, 240)
             .Texto();
}

}  // namespace

// Clears the list, then demands titles before it touches the first one. Problems surface as
// exceptions, which can leave the lines written so far in r, so the list is a whole file only
// after a normal return.
bool GerarRemessaCnab240(TbsCobranca& c, QStringList& r) {
    r.clear();
    cnab::ExigirTitulos(c);
    const TbsTitulo& p = c.Titulos[0];
    exigirBanco(p);
    const TbsCedente& ce = p.Cedente;
    const TbsContaBancaria& cb = *ce.ContaBancaria;

    // The file header belongs to lot 0000. Its file number has six columns against eight in the
    // lot header, so this line sets the limit of 999999.
    r << TbsRegistro(240)
             .X(1, 3, kBanco)
             .X(4, 7, u"0000")
             .X(8, 8, u"0")
             .Brancos(9, 17)
             .X(18, 18, inscricao1(ce.TipoInscricao, "3"))
             .N(19, 32, ce.NumeroCPFCGC)
             .N(33, 48, ce.CodigoCedente)
             .Brancos(49, 52)
             .N(53, 57, cb.CodigoAgencia)
             .N(58, 58, cb.DigitoAgencia)
             .N(59, 70, cb.NumeroConta)
             .N(71, 71, cb.DigitoConta)
             .X(72, 72, digitoAgenciaConta(cb))
             .A(73, 102, ce.Nome)
             .A(103, 132, QStringLiteral("CAIXA ECONOMICA FEDERAL"))
             .Brancos(133, 142)
             .X(143, 143, u"1")
             .X(144, 151, ddmmaaaa(c.DataArquivo))
             .X(152, 157, hhmmss(c.DataArquivo))
             .Numero(158, 163, c.NumeroArquivo, QStringLiteral("o número do arquivo %1").arg(c.NumeroArquivo))
             .X(164, 166, u"030")
             .Zeros(167, 171)
             .Brancos(172, 191)
             .A(192, 211, c.TipoMovimento == tmRemessaTeste ? QStringLiteral("REMESSA-TESTE") : QString())
             .Brancos(212, 240)
             .Texto();

    // Resembles the file header, but the tax number takes 15 columns instead of 14, so the fields
    // from the beneficiary's code to the name sit one column further right.
    r << TbsRegistro(240)
             .X(1, 3, kBanco)
             .X(4, 7, u"0001")
             .X(8, 8, u"1")
             .X(9, 9, u"R")
             .X(10, 11, u"01")
             .X(12, 13, u"00")
             .X(14, 16, u"020")
             .Brancos(17, 17)
             .X(18, 18, inscricao1(ce.TipoInscricao, "3"))
             .N(19, 33, ce.NumeroCPFCGC)
             .N(34, 49, ce.CodigoCedente)
             .Brancos(50, 53)
             .N(54, 58, cb.CodigoAgencia)
             .N(59, 59, cb.DigitoAgencia)
             .N(60, 71, cb.NumeroConta)
             .N(72, 72, cb.DigitoConta)
             .X(73, 73, digitoAgenciaConta(cb))
             .A(74, 103, ce.Nome)
             .Brancos(104, 143)
             .Brancos(144, 183)
             .Numero(184, 191, c.NumeroArquivo, QStringLiteral("o número do arquivo %1").arg(c.NumeroArquivo))
             .X(192, 199, ddmmaaaa(c.DataArquivo))
             .Brancos(200, 207)
             .Brancos(208, 240)
             .Texto();

    for (int k = 0; k < c.Titulos.Count(); ++k) {
        const TbsTitulo& t = c.Titulos[k];
        exigirBanco(t);
        // Title 0 takes numbers 1 and 2, title 1 takes 3 and 4, and so on without a gap.
        segmentoP(r, t, 2 * k + 1);
    }

    const int titulos = c.Titulos.Count();
    // The count covers the lot header, two segments for each title and this trailer: three titles
    // give 8.
    r << TbsRegistro(240)
             .X(1, 3, kBanco)
             .X(4, 7, u"0001")
             .X(8, 8, u"5")
             .Brancos(9, 17)
             .Sequencia(18, 23, 2 * titulos + 2)
             .Zeros(24, 29)
             .Zeros(30, 46)
             .Brancos(47, 69)
             .Zeros(70, 75)
             .Zeros(76, 92)
             .Brancos(93, 123)
             .Brancos(124, 240)
             .Texto();
    // The file's count adds its own header and trailer to the lot's: three titles give 10. The
    // reader checks return files by the same two counts.
    r << TbsRegistro(240)
             .X(1, 3, kBanco)
             .X(4, 7, u"9999")
             .X(8, 8, u"9")
             .Brancos(9, 17)
             .X(18, 23, u"000001")
             .Sequencia(24, 29, 2 * titulos + 4)
             .Brancos(30, 35)
             .Brancos(36, 240)
             .Texto();
    return true;
}

// Every structural check runs before the first title is read, and each one guards the indexing
// that follows it, so their order matters.
bool LerRetornoCnab240(TbsCobranca& c, const cnab::TbsLinhas& linhas) {
    cnab::IniciarRetorno(c, linhas);
    const cnab::TbsTrecho header = linhas[0];
    // The length test must come first, as it protects the index. Column 143 holds 2 in a return,
    // where the remittance writer puts 1.
    if (header.size() < 143 || header[142] != u'2')
        throw EbsErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    cnab::ExigirBancoRetorno(header.mid(0, 3), kBanco, QString::fromUtf8(kNome));
    if (header[7] != u'0')
        throw EbsErro(QStringLiteral(
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
    // The checks so far needed only the first 143 characters; from here the fields are read on the
    // strength of the full length.
    cnab::ExigirTamanho(header, 1, 240);

    // The beneficiary, copied into every title (plain copies: the per-record
    // formatting of a full Assign costs more than the record itself).
    TbsBanco banco;
    banco.SetCodigo(kBanco);
    const TbsLeitor h(header, 1);
    const TTipoInscricao tipo = inscricaoDe1(h.Caractere(18));
    const QString cpfCgc = h.Texto(19, 32), codigoCedente = h.Texto(33, 48), agencia = h.Texto(53, 57),
                  digitoAgencia = h.Texto(58, 58), conta = h.Texto(59, 70), digitoConta = h.Texto(71, 71),
                  nome = h.Aparado(73, 102);
    // The header is decoded once and only the resulting values are copied, as the T and U segments
    // carry no beneficiary fields that this reader uses.
    const auto cedente = [&](TbsCedente& ce) {
        TbsContaBancaria& cb = *ce.ContaBancaria;
        cb.Banco = banco;
        ce.TipoInscricao = tipo;
        ce.NumeroCPFCGC = cpfCgc;
        ce.CodigoCedente = codigoCedente;
        cb.CodigoAgencia = agencia;
        cb.DigitoAgencia = digitoAgencia;
        cb.NumeroConta = conta;
        cb.DigitoConta = digitoConta;
        ce.Nome = nome;
    };

    // Offset 8 is column 9, where the T of a return stands in place of the R that the remittance
    // writes. The size test keeps a file of one line from being indexed past its end.
    if (linhas.size() < 2 || !linhas[1].Contem(8, "T01"))
        throw EbsErro(QStringLiteral("Este não é um lote de retorno de cobrança"));
    cnab::ExigirTamanho(linhas[1], 2, 240);
    const TbsLeitor lote(linhas[1], 2);
    // Date and file number come from the lot header, in the same columns where the writer puts
    // them.
    const QDate dataArquivo = lote.Data(192, 199);
    const int numeroArquivo = static_cast<int>(lote.Inteiro(184, 191));

    // One lot: its trailer counts the lot's records (lot header to trailer),
    // the file's trailer every line.
    cnab::ExigirTamanhos(linhas, 240);
    // The length of every line has been checked just above, which is what allows column 8 of the
    // trailers to be indexed here.
    const int n = static_cast<int>(linhas.size());
    if (linhas[n - 1][7] != u'9') cnab::SemTrailer(n, "arquivo");
    // The shortest file has four lines, two headers and two trailers. Testing n first also keeps
    // the lot header from being taken for the lot's trailer.
    if (n < 4 || linhas[n - 2][7] != u'5') cnab::SemTrailer(n - 1, "lote");
    cnab::ExigirContagem(TbsLeitor(linhas[n - 1], n), 24, 29, n, "arquivo");
    // In a file of 10 lines the file trailer must say 10 and the lot trailer 8, as the lot leaves
    // out the file's header and trailer.
    cnab::ExigirContagem(TbsLeitor(linhas[n - 2], n - 1), 18, 23, n - 2, "lote");

    // Each T segment starts a title of its own; the U that follows it belongs
    // to it. Nothing of one title is carried into the next.
    TbsTituloList lidos;
    // n - 4 is the number of lines between headers and trailers, and so an upper bound for the
    // titles. The check on n above keeps it from going negative.
    TbsBlocoTitulos bloco(n - 4);
    std::unique_ptr<TbsTitulo> atual;
    bool temU = false;
    // Does nothing while no title is open, so it can be called before the first T and after a file
    // without titles.
    const auto fechar = [&] {
        if (atual) lidos.Insert(lidos.Count(), std::move(atual));
        atual.reset();
    };
    cnab::TbsUltimosCampos ultimos;
    // Skips the two headers and the two trailers: with 10 lines, i runs from 2 to 7. With four
    // lines the loop does not run and the list stays empty.
    for (int i = 2; i <= linhas.size() - 3; ++i) {
        const cnab::TbsTrecho linha = linhas[i];
        const char16_t segmento = linha[13];
        // Other segments are passed over without closing the open title, so a U that comes after
        // one still joins its T.
        if (segmento != u'T' && segmento != u'U') continue;
        const TbsLeitor l(linha, i + 1, &ultimos);
        if (segmento == u'T') {
            // The previous title has to be stored before atual is replaced, whether or not it ever
            // received a U.
            fechar();
            atual = bloco.Novo();
            cedente(atual->Cedente);
            temU = false;
            atual->TipoOcorrencia = ocorrencia(l.Inteiro(16, 17));
            atual->OcorrenciaOriginal = l.Texto(16, 17);
            atual->NossoNumero = l.Texto(47, 56);
            atual->SeuNumero = l.Texto(59, 69);
            atual->DataVencimento = l.Data(74, 81);
            atual->ValorDocumento = l.Valor(82, 96);
            atual->Sacado.TipoInscricao = inscricaoDe1(l.Caractere(133));
            atual->Sacado.NumeroCPFCGC = l.Texto(134, 148);
            atual->Sacado.Nome = l.Aparado(149, 188);
            atual->ValorDespesaCobranca = l.Valor(199, 213);
            atual->MotivoRejeicaoComando = l.Texto(214, 223);
        } else {
            // A U needs an open T that has not had one yet: T, U, U fails on the second U, while
            // T, T is accepted.
            if (!atual || temU)
                throw EbsErro(QStringLiteral("Segmento U sem o segmento T do seu título na linha %1").arg(i + 1));
            temU = true;
            atual->ValorMoraJuros = l.Valor(18, 32);
            atual->ValorDesconto = l.Valor(33, 47);
            atual->ValorAbatimento = l.Valor(48, 62);
            atual->ValorIOF = l.Valor(63, 77);
            atual->ValorOutrasDespesas = l.Valor(108, 122);
            atual->ValorOutrosCreditos = l.Valor(123, 137);
            atual->DataCredito = l.Data(146, 153);
        }
    }
    // No further T arrives to close the last title, so without this call it would be lost.
    fechar();

    // The only place where the titles read are handed to the batch; a throw anywhere above
    // discards them along with the local list.
    cnab::ConcluirRetorno(c, dataArquivo, numeroArquivo, std::move(lidos));
    return true;
}

}  // namespace cob104

}  // namespace korva::bankslips
