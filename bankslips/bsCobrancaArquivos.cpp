// The batch's files: the remittance written and the return read through the
// bank's class, and the batch's text report. The record layouts belong to the
// bank units; here the bank is chosen and the file is written or read.
#include <QFileInfo>

#include "bankslips/bsCnab.h"
#include "bankslips/bsCobranca.h"
#include "bankslips/bsRegistro.h"

namespace korva::bankslips {

namespace {

// Turns a bank code into the class registered for it: "341" is looked up as "TbsBanco341". A
// failed lookup becomes EbsErro, so callers get a usable reference and need no null check. Finding
// the class does not mean it handles both directions, so the callers still ask Publica() for the
// method they need.
const TbsBancoClasse& classeArquivos(const QString& codigo) {
    const TbsBancoClasse* classe = ProcurarClasseBanco(QStringLiteral("TbsBanco") + codigo);
    if (!classe)
        throw EbsErro(QStringLiteral("Processamento de arquivos remessa / retorno para o banco %1 não está disponível")
                          .arg(codigo));
    return *classe;
}

}  // namespace

// Picks the bank from the first title, lets its class fill a list of lines and writes that list to
// NomeArquivo. Returns the bank's own answer. An empty batch, an unknown bank or a bank without
// remittance support raises EbsErro before any line is produced.
bool TbsCobranca::GerarRemessa() {
    // Must come first, because Titulos[0] is read below to find the bank.
    if (Titulos.Count() == 0)
        throw EbsErro(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    // A batch that last read a return still holds tmRetorno, so it is switched to tmRemessa here;
    // a test remittance keeps its type. The change is made on the batch itself and stays even if a
    // later step throws.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;

    // Every title goes to the first title's bank; the bank checks that each
    // title is its own.
    const QString codigo = CodigoBancoFormatado(Titulos[0].Cedente.ContaBancaria->Banco.Codigo());
    const TbsBancoClasse& classe = classeArquivos(codigo);
    // A class can be registered for the bank and still not offer remittances, hence a second check
    // with its own message.
    if (!classe.Publica(TbsMetodo::GerarRemessa))
        throw EbsErro(QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível").arg(codigo));

    // The lines are collected in memory first. If the bank throws or answers false, GravarLinhas
    // is not reached and nothing is written to NomeArquivo.
    QStringList remessa;
    const bool gerou = classe.GerarRemessa(*this, remessa);
    if (gerou) cnab::GravarLinhas(NomeArquivo, remessa);
    return gerou;
}

// Reads NomeArquivo into the batch, replacing its titles. The list is cleared before the file is
// looked for, so a missing file raises EbsErro and leaves an empty batch, not the titles of an
// earlier read.
bool TbsCobranca::LerRetorno() {
    Titulos.Clear();
    // isFile() is false for a directory as well as for a path that does not exist, so both end in
    // the same message.
    if (!QFileInfo(NomeArquivo).isFile())
        throw EbsErro(QStringLiteral("O arquivo %1 não foi localizado").arg(NomeArquivo));
    // Kept as a named local so that the file object lives until the whole read has finished.
    const cnab::TbsArquivoRetorno arquivo(NomeArquivo);
    return cnab::LerRetornoDasLinhas(*this, arquivo.Linhas());
}

namespace cnab {

// Wraps the string list in TbsLinhas and forwards, so both overloads go through the same checks.
bool LerRetornoDasLinhas(TbsCobranca& c, const QStringList& linhas) {
    return LerRetornoDasLinhas(c, TbsLinhas(linhas));
}

// Reads a return already held as lines. The header alone settles the layout and the bank; the
// bank's class then reads the lines into c. Returns false for too few lines or when the bank reads
// nothing, and raises EbsErro for a header or bank it cannot handle. Whichever way it fails, c
// ends without titles.
bool LerRetornoDasLinhas(TbsCobranca& c, const TbsLinhas& linhas) {
    // Repeats the clearing done in LerRetorno because this function can also be called directly
    // with lines that came from elsewhere.
    c.Titulos.Clear();
    // Also guards linhas[0] below. This exit leaves LayoutArquivo and TipoMovimento as they were,
    // unlike the later ones.
    if (linhas.size() < 3) return false;

    const TbsTrecho header = linhas[0];
    QString codigo;
    // The layout is chosen by the exact length of the first line: 240 or 400 characters. One stray
    // trailing character, making 401 for example, sends the file to the last branch and is
    // refused.
    if (header.size() == 240) {
        c.LayoutArquivo = laCNAB240;
        // Indexes count from zero, so this is position 143 of the header, where CNAB240 marks a
        // return with 2 and a remittance with 1.
        if (header[142] != u'2')
            throw EbsErro(c.NomeArquivo +
                          QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        codigo = header.mid(0, 3).toString();
    } else if (header.size() == 400) {
        c.LayoutArquivo = laCNAB400;
        if (!header.startsWith("02RETORNO01COBRANCA"))
            throw EbsErro(c.NomeArquivo +
                          QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        // The bank code sits in positions 77 to 79 here, against 1 to 3 in the 240 layout. It is
        // copied into a QString because the lookup and the error messages need one.
        codigo = header.mid(76, 3).toString();
    } else {
        // Set before the throw, so a report made after this failure shows the layout as "Outro".
        c.LayoutArquivo = laOutro;
        throw EbsErro(c.NomeArquivo +
                      QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    }
    // Reached only with an accepted header. It is set before the bank runs, so it stays tmRetorno
    // even when the bank is unknown or its read fails.
    c.TipoMovimento = tmRetorno;

    // The code as read, not reformatted: " 41" names no bank.
    const TbsBancoClasse& classe = classeArquivos(codigo);
    // Checked before the read, so an unsupported bank is reported as such and not as a file
    // without titles.
    if (!classe.Publica(TbsMetodo::LerRetorno))
        throw EbsErro(QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível").arg(codigo));

    // A read that fails leaves no titles: a partial list must never pass for
    // the whole file. A bank that reads nothing answers false, and so do we.
    bool leu = false;
    try {
        leu = classe.LerRetornoLinhas(c, linhas);
    } catch (...) {
        c.Titulos.Clear();
        // Rethrows the same exception object, so the caller still sees the bank's own error type
        // and message.
        throw;
    }
    // Titles a bank may have added before answering false are dropped, so false goes together with
    // an empty list.
    if (!leu) c.Titulos.Clear();
    return leu;
}

}  // namespace cnab

// --- the batch report ---------------------------------------------------------------

namespace {

// Gives the report's wording for an occurrence. The texts are part of the printed report, so
// editing one changes the output.
QString textoOcorrencia(TTipoOcorrencia t) {
    switch (t) {
        case toRemessaRegistrar:
            return QStringLiteral("Registrar o título no banco");
        case toRemessaBaixar:
            return QStringLiteral("Baixar o título no banco");
        case toRemessaDebitarEmConta:
            return QStringLiteral("Debitar em conta");
        case toRemessaConcederAbatimento:
            return QStringLiteral("Conceder abatimento");
        case toRemessaCancelarAbatimento:
            return QStringLiteral("Cancelar abatimento");
        case toRemessaConcederDesconto:
            return QStringLiteral("Conceder desconto");
        case toRemessaCancelarDesconto:
            return QStringLiteral("Cancelar desconto");
        case toRemessaAlterarVencimento:
            return QStringLiteral("Alterar vencimento");
        case toRemessaProtestar:
            return QStringLiteral("Protestar o título");
        case toRemessaCancelarInstrucaoProtesto:
            return QStringLiteral("Cancelar instrução de protesto");
        case toRemessaDispensarJuros:
            return QStringLiteral("Dispensar juros");
        case toRemessaAlterarNomeEnderecoSacado:
            return QStringLiteral("Alterar nome e endereço do sacado");
        case toRemessaOutrasOcorrencias:
            return QStringLiteral("Outras ocorrências de remessa");
        case toRetornoRegistroConfirmado:
            return QStringLiteral("Registro do título foi confirmado");
        case toRetornoRegistroRecusado:
            return QStringLiteral("Registro do título foi recusado");
        case toRetornoComandoRecusado:
            return QStringLiteral("Comando recusado");
        case toRetornoLiquidado:
            return QStringLiteral("O título foi liquidado");
        case toRetornoBaixado:
            return QStringLiteral("O título foi baixado");
        case toRetornoRecebimentoInstrucaoBaixar:
            return QStringLiteral("Recebimento de instrução para baixar título");
        case toRetornoBaixaOuLiquidacaoEstornada:
            return QStringLiteral("Baixa / liquidação estornada");
        case toRetornoTituloEmSer:
            return QStringLiteral("Título em ser");
        case toRetornoRecebimentoInstrucaoConcederAbatimento:
            return QStringLiteral("Recebimento de instrução para conceder abatimento");
        case toRetornoAbatimentoConcedido:
            return QStringLiteral("Abatimento concedido");
        case toRetornoRecebimentoInstrucaoCancelarAbatimento:
            return QStringLiteral("Recebimento de instrução para cancelar abatimento");
        case toRetornoAbatimentoCancelado:
            return QStringLiteral("Abatimento cancelado");
        case toRetornoRecebimentoInstrucaoConcederDesconto:
            return QStringLiteral("Recebimento de instrução para conceder desconto");
        case toRetornoDescontoConcedido:
            return QStringLiteral("Desconto concedido");
        case toRetornoRecebimentoInstrucaoCancelarDesconto:
            return QStringLiteral("Recebimento de instrução para cancelar desconto");
        case toRetornoDescontoCancelado:
            return QStringLiteral("Desconto cancelado");
        case toRetornoRecebimentoInstrucaoAlterarDados:
            return QStringLiteral("Recebimento de instrução para alterar dados");
        case toRetornoDadosAlterados:
            return QStringLiteral("Dados alterados");
        case toRetornoRecebimentoInstrucaoAlterarVencimento:
            return QStringLiteral("Recebimento de instrução para alterar vencimento");
        case toRetornoVencimentoAlterado:
            return QStringLiteral("Vencimento alterado");
        case toRetornoRecebimentoInstrucaoProtestar:
            return QStringLiteral("Recebimento de instrução para protestar título");
        case toRetornoProtestado:
            return QStringLiteral("Título protestado");
        case toRetornoRecebimentoInstrucaoSustarProtesto:
            return QStringLiteral("Recebimento de instrução para sustar protesto");
        case toRetornoProtestoSustado:
            return QStringLiteral("Protesto sustado");
        case toRetornoDebitoEmConta:
            return QStringLiteral("Debitado em conta");
        case toRetornoRecebimentoInstrucaoAlterarNomeSacado:
            return QStringLiteral("Recebimento de instrução para alterar nome do sacado");
        case toRetornoNomeSacadoAlterado:
            return QStringLiteral("Nome do sacado alterado");
        case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
            return QStringLiteral("Recebimento instrução para alterar endereço do sacado");
        case toRetornoEnderecoSacadoAlterado:
            return QStringLiteral("Endereço do sacado alterado");
        case toRetornoEncaminhadoACartorio:
            return QStringLiteral("Título encaminhado para cartório");
        case toRetornoRetiradoDeCartorio:
            return QStringLiteral("Título retirado do cartório");
        case toRetornoRecebimentoInstrucaoDispensarJuros:
            return QStringLiteral("Recebimento de instrucão para dispensar juros");
        case toRetornoJurosDispensados:
            return QStringLiteral("Juros dispensados");
        case toRetornoManutencaoTituloVencido:
            return QStringLiteral("Manutenção de título vencido");
        case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
            return QStringLiteral("Recebimento de instrução para alterar tipo de cobrança");
        case toRetornoTipoCobrancaAlterado:
            return QStringLiteral("Tipo de cobrança alterado");
        case toRetornoDespesasProtesto:
            return QStringLiteral("Despesas com protesto");
        case toRetornoDespesasSustacaoProtesto:
            return QStringLiteral("Despesas com sustação de protesto");
        case toRetornoProtestoOuSustacaoEstornado:
            return QStringLiteral("Protesto ou sustação estornado");
        case toRetornoDebitoTarifas:
            return QStringLiteral("Débito de tarifas");
        case toRetornoOutrasOcorrencias:
            return QStringLiteral("Outra ocorrência de retorno");
        // Takes any value without a case above. Because of this branch, compilers do not usually
        // warn about a missing case: an occurrence added to the enum prints this text until it
        // gets its own.
        default:
            return QStringLiteral("Outra ocorrência não identificada");
    }
}

// An invalid date gives an empty string, as QDate::toString does; callers that want no line at all
// test isValid() first.
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString valor(korva::Money v) { return QString::fromStdString(v.format(2, true)); }

// Midnight is taken to mean that no time was given: 05/03/2024 00:00:00 prints as "05/03/2024",
// while 14:30:05 on that day prints as "05/03/2024 14:30:05". An invalid value prints as nothing.
QString dataHora(const QDateTime& d) {
    if (!d.isValid()) return QString();
    if (d.time() == QTime(0, 0)) return data(d.date());
    return data(d.date()) + d.toString(QStringLiteral(" hh:mm:ss"));
}

// The slip's own masks: 11 digits of a CPF and 8 of a postal code.
const QString kMascaraCPF = QStringLiteral("!000\\.000\\.000\\-00;0; ");
// Has 14 places (2 + 3 + 3 + 4 + 2), against the 11 of the mask above, which is why blocoPessoa
// must choose by registration type.
const QString kMascaraCNPJ = QStringLiteral("!##\\.###\\.###\\/####\\-##;0; ");
const QString kMascaraCEP = QStringLiteral("00000-000;0; ");

// Appends one to three lines for either party of a title: the name always, the address and the
// account only when filled. Endereco and ContaBancaria are dereferenced here, so both must be set
// even when their contents are blank.
void blocoPessoa(QStringList& r, const TbsPessoa& p) {
    switch (p.TipoInscricao) {
        case tiPessoaFisica:
            r << " Nome / CPF      : " + p.Nome + " / " + FormatarComMascara(kMascaraCPF, p.NumeroCPFCGC);
            break;
        case tiPessoaJuridica:
            r << " Nome / CNPJ     : " + p.Nome + " / " + FormatarComMascara(kMascaraCNPJ, p.NumeroCPFCGC);
            break;
        // With another registration type the number's length is not known, so it is printed as
        // held, without a mask.
        default:
            r << " Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC;
            break;
    }
    const TbsEndereco& e = *p.Endereco;
    // The seven parts are joined only to test whether any holds something. If one does, the whole
    // line is printed, and the blank parts keep their separators.
    if (!(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado + e.CEP).trimmed().isEmpty())
        r << " Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro + " - " +
                 e.Cidade + " - " + e.Estado + " - " + FormatarComMascara(kMascaraCEP, e.CEP);
    const TbsContaBancaria& cb = *p.ContaBancaria;
    // The bank code alone decides: without it no account line appears, even if agency and account
    // number are filled.
    if (!cb.Banco.Codigo().trimmed().isEmpty())
        r << " Banco/Ag./Conta : " + cb.Banco.Codigo() + "-" + cb.Banco.Digito() + " - " + cb.Banco.Nome() + " / " +
                 cb.CodigoAgencia.trimmed() + " / " + cb.NumeroConta.trimmed() + "-" + cb.DigitoConta.trimmed();
}

// Appends one title's section to r, from a blank line to a rule of 80 dashes. Fields without
// content are mostly left out, so the number of lines varies from title to title.
void blocoTitulo(QStringList& r, const TbsTitulo& t) {
    r << QString();
    r << "Tipo ocorrência  : " + textoOcorrencia(t.TipoOcorrencia);
    // Tests v but prints mostrado, untrimmed. The labels are narrow literals with accents, so they
    // are decoded as UTF-8.
    const auto texto = [&r](const char* rotulo, const QString& v, const QString& mostrado) {
        if (!v.trimmed().isEmpty()) r << QString::fromUtf8(rotulo) + mostrado;
    };
    texto("Motivo rejeição  : ", t.MotivoRejeicaoComando, t.MotivoRejeicaoComando);
    texto("Seu número       : ", t.SeuNumero, t.SeuNumero);
    // Not passed through texto because arguments are evaluated before the call:
    // NossoNumeroImpresso() would then run for a blank number too.
    if (!t.NossoNumero.trimmed().isEmpty()) r << "Nosso número     : " + t.NossoNumeroImpresso();
    texto("Carteira         : ", t.Carteira, t.Carteira);
    texto("Número documento : ", t.NumeroDocumento, t.NumeroDocumento);

    const auto comData = [&r](const char* rotulo, const QDate& d) {
        if (d.isValid()) r << QString::fromUtf8(rotulo) + data(d);
    };
    // Zero and negative amounts give no line. ValorDocumento below bypasses this helper and is
    // printed even when zero.
    const auto comValor = [&r](const char* rotulo, korva::Money v) {
        if (v > korva::Money()) r << QString::fromUtf8(rotulo) + valor(v);
    };
    comData("Data documento   : ", t.DataDocumento);
    comData("Data vencimento  : ", t.DataVencimento);
    comData("Data ocorrência  : ", t.DataOcorrencia);
    comData("Data crédito     : ", t.DataCredito);
    r << "Valor documento  : " + valor(t.ValorDocumento);
    comValor("Despesa cobrança : ", t.ValorDespesaCobranca);
    comData("Abatimento até   : ", t.DataAbatimento);
    comValor("Valor abatimento : ", t.ValorAbatimento);
    // With a valid date the discount is shown as a deadline and an amount labelled per day;
    // without one, the same field is shown as a single plain amount. Interest below follows the
    // same pattern.
    if (t.ValorDesconto > korva::Money()) {
        if (t.DataDesconto.isValid()) {
            r << "Desconto até     : " + data(t.DataDesconto);
            r << "Vr. desconto/dia : " + valor(t.ValorDesconto);
        } else {
            r << "Valor desconto   : " + valor(t.ValorDesconto);
        }
    }
    if (t.ValorMoraJuros > korva::Money()) {
        if (t.DataMoraJuros.isValid()) {
            r << "Juros a partir de: " + data(t.DataMoraJuros);
            r << "Valor juros/dia  : " + valor(t.ValorMoraJuros);
        } else {
            r << "Valor mora/juros : " + valor(t.ValorMoraJuros);
        }
    }
    comValor("Outros acréscimos: ", t.ValorOutrosCreditos);
    comValor("Valor IOF        : ", t.ValorIOF);
    // Worked out here, not read from the title, and shown only with a credit date. A document of
    // 100,00 with a charge of 2,50, a discount of 5,00 and interest of 1,20 gives 93,70.
    // ValorOutrasDespesas is subtracted without having a line of its own, and ValorIOF is printed
    // above but does not enter the sum.
    if (t.DataCredito.isValid())
        r << "Valor do crédito : " +
                 valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                       t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas);
    comData("Protestar em     : ", t.DataProtesto);
    comData("Baixar em        : ", t.DataBaixa);

    r << QStringLiteral("CEDENTE");
    blocoPessoa(r, t.Cedente);
    // Code and digit are tested together, so either one is enough to print the line.
    if (!(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente).trimmed().isEmpty())
        r << " Código cedente  : " + t.Cedente.CodigoCedente.trimmed() + "-" + t.Cedente.DigitoCodigoCedente.trimmed();
    r << QStringLiteral("SACADO");
    blocoPessoa(r, t.Sacado);

    // The instructions become one list element with line breaks inside, so the report's element
    // count is not its number of printed lines.
    const QString instrucoes = t.Instrucoes.join(QLatin1Char('\n'));
    if (!instrucoes.trimmed().isEmpty()) {
        r << QStringLiteral("<INSTRUÇÕES>     :");
        r << instrucoes;
    }
    r << QString();
    r << QString(80, QLatin1Char('-'));
}

}  // namespace

// Builds the report as a list without changing the batch: nine header elements, then one
// blocoTitulo section per title in list order. An empty batch gives the header alone.
QStringList TbsCobranca::GerarRelatorio() const {
    QStringList r;
    r << QString(80, QLatin1Char('='));
    r << QString();
    r << "Nome do arquivo  : " + NomeArquivo;
    r << "Número do arquivo: " + QString::number(NumeroArquivo);
    r << "Data do arquivo  : " + dataHora(DataArquivo);
    // The default branch serves laOutro and any other value, so the header has a layout line in
    // every case.
    switch (LayoutArquivo) {
        case laCNAB240:
            r << QStringLiteral("Layout do arquivo: CNAB240");
            break;
        case laCNAB400:
            r << QStringLiteral("Layout do arquivo: CNAB400");
            break;
        default:
            r << QStringLiteral("Layout do arquivo: Outro");
            break;
    }
    switch (TipoMovimento) {
        case tmRemessa:
            r << QStringLiteral("Tipo de movimento: Remessa");
            break;
        case tmRetorno:
            r << QStringLiteral("Tipo de movimento: Retorno");
            break;
        case tmRemessaTeste:
            r << QStringLiteral("Tipo de movimento: Remessa - Teste");
            break;
        case tmRetornoTeste:
            r << QStringLiteral("Tipo de movimento: Retorno - Teste");
            break;
        default:
            r << QStringLiteral("Tipo de movimento: Outro");
            break;
    }
    r << QString();
    r << QString(80, QLatin1Char('='));
    for (int i = 0; i < Titulos.Count(); ++i) blocoTitulo(r, Titulos[i]);
    return r;
}

}  // namespace korva::bankslips
