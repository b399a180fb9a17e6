// Return files: fixtures typed from the layouts (data/retorno_*.ret), the
// header checks with their messages, and malformed files.
#include <functional>

#include "bankslips/bsCnab.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/ArquivosApoio.h"

using namespace korva::bankslips;
using namespace korva::bankslips::teste;

namespace {

// Reads a fixture through the core.
bool ler(TbsCobranca& c, const char* fixture) {
    // Only the name is set; layout, movement type, number and date are left for LerRetorno to take
    // from the file.
    c.NomeArquivo = dados(fixture);
    return c.LerRetorno();
}

// Decodes a fixture without going through the core, so that tests can edit single records or hand
// the lines straight to a bank's reader.
QStringList linhasFixture(const char* fixture) { return cnab::DecodificarLinhas(bytes(dados(fixture))); }

}  // namespace

TEST(Retorno, Bank341TitlesFromTheFixture) {
    TbsCobranca c;
    // Layout, movement type and title list start with values that do not fit the file, which shows
    // that the read replaces them all.
    c.LayoutArquivo = laCNAB240;
    c.TipoMovimento = tmRemessa;
    c.Titulos.Add(TbsTitulo());  // replaced by the file's titles
    ASSERT_TRUE(ler(c, "retorno_341.ret"));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.NumeroArquivo, 42);
    // The header carries a date without a time, so the time is midnight.
    EXPECT_EQ(c.DataArquivo, QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
    // Four details; the record of type 2 between them is skipped.
    ASSERT_EQ(c.Titulos.Count(), 4);

    const TbsTitulo& a = c.Titulos[0];
    EXPECT_EQ(a.Cedente.Nome, "FRIGORIFICO BOI GORDO LTDA");
    EXPECT_EQ(a.Cedente.ContaBancaria->Banco.Codigo(), "341");
    EXPECT_EQ(a.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(a.Cedente.NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(a.Cedente.ContaBancaria->CodigoAgencia, "0123");
    EXPECT_EQ(a.Cedente.ContaBancaria->NumeroConta, "45678");
    EXPECT_EQ(a.Cedente.ContaBancaria->DigitoConta, "9");
    EXPECT_EQ(a.Cedente.CodigoCedente, "45678");
    EXPECT_EQ(a.Cedente.DigitoCodigoCedente, "9");
    // This field keeps the blanks that fill its 25 columns, while the assignor's name above comes
    // back trimmed. Code that compares the number with its own records has to allow for them.
    EXPECT_EQ(a.SeuNumero, "OC-1001                  ");
    EXPECT_EQ(a.NossoNumero, "12345678");
    EXPECT_EQ(a.Carteira, "109");
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(a.OcorrenciaOriginal, "06");
    EXPECT_EQ(a.ValorDocumento, reais("1234,56"));
    EXPECT_EQ(a.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(a.ValorDespesaCobranca, reais("2,50"));
    EXPECT_EQ(a.ValorIOF, reais("0,12"));
    EXPECT_EQ(a.ValorAbatimento, reais("3"));
    EXPECT_EQ(a.ValorDesconto, reais("10"));
    EXPECT_EQ(a.ValorMoraJuros, reais("0,41"));
    // A credit field without an amount reads as zero, not as an error.
    EXPECT_EQ(a.ValorOutrosCreditos, korva::Money());
    EXPECT_EQ(a.DataCredito, QDate(2026, 4, 12));
    EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA JUNIOR          ");
    EXPECT_EQ(a.Sacado.TipoInscricao, tiOutro);
    // What the record does not carry keeps a new title's value.
    EXPECT_FALSE(a.DataVencimento.isValid());
    EXPECT_EQ(a.NumeroDocumento, "");

    const TbsTitulo& b = c.Titulos[1];
    // Leading zeros are part of the number and stay; turning it into an integer would lose them.
    EXPECT_EQ(b.NossoNumero, "00012345");
    EXPECT_EQ(b.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(b.ValorDocumento, reais("99999,99"));
    EXPECT_EQ(b.EspecieDocumento, edOutros);            // blank kind
    EXPECT_EQ(b.ValorOutrosCreditos, reais("123,45"));  // "        12345", trimmed
    EXPECT_FALSE(b.DataCredito.isValid());              // "000000": no credit yet

    const TbsTitulo& d = c.Titulos[2];
    EXPECT_EQ(d.SeuNumero, " ABC                     ");  // as read, blanks kept
    EXPECT_EQ(d.TipoOcorrencia, toRetornoDebitoTarifas);
    EXPECT_EQ(d.EspecieDocumento, edNotaDebito);
    EXPECT_EQ(d.DataCredito, QDate(2069, 12, 31));  // two-digit year 69: 2069

    const TbsTitulo& e = c.Titulos[3];
    EXPECT_EQ(e.TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(e.EspecieDocumento, edCosseguros);
    EXPECT_EQ(e.ValorDocumento, reais("1"));
    EXPECT_EQ(e.DataCredito, QDate(1970, 1, 1));  // 70: 1970
}

TEST(Retorno, Bank653WithLineFeedsOnly) {
    TbsCobranca c;
    ASSERT_TRUE(ler(c, "retorno_653.ret"));
    // The two-digit year 70 gives 1970, the same turning point between 69 and 70 as in the file of
    // bank 341.
    EXPECT_EQ(c.DataArquivo.date(), QDate(1970, 1, 1));
    EXPECT_EQ(c.NumeroArquivo, 3);
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TbsTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente.Nome, "COOPERATIVA DE PECUARISTAS");
    EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Codigo(), "653");
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
    // The account digit is read as text because it may be a letter.
    EXPECT_EQ(t.Cedente.ContaBancaria->DigitoConta, "X");
    EXPECT_EQ(t.NossoNumero, "00000555");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoBaixado);
    EXPECT_EQ(t.EspecieDocumento, edLetraCambio);
    EXPECT_EQ(t.ValorDocumento, reais("2500"));
    EXPECT_EQ(t.ValorDespesaCobranca, reais("1,50"));
    EXPECT_EQ(t.DataCredito, QDate(2027, 1, 5));
}

TEST(Retorno, Bank104Cnab240StartsATitleAtEachSegmentT) {
    TbsCobranca c;
    ASSERT_TRUE(ler(c, "retorno_104_240.ret"));
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.NumeroArquivo, 8);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2026, 3, 21));
    // T+U, T alone, a Y segment (skipped), T+U.
    ASSERT_EQ(c.Titulos.Count(), 3);
    // The assignor's data has to be complete in every title, including the second, which has a T
    // record but no U. The codes keep the zeros that fill their fields.
    for (int i = 0; i < 3; ++i) {
        const TbsCedente& ce = c.Titulos[i].Cedente;
        EXPECT_EQ(ce.Nome, "FRIGORIFICO BOI GORDO LTDA");
        EXPECT_EQ(ce.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(ce.NumeroCPFCGC, "12345678000195");
        EXPECT_EQ(ce.CodigoCedente, "0000000000123456");
        EXPECT_EQ(ce.ContaBancaria->Banco.Codigo(), "104");
        EXPECT_EQ(ce.ContaBancaria->CodigoAgencia, "01234");
        EXPECT_EQ(ce.ContaBancaria->DigitoAgencia, "5");
        EXPECT_EQ(ce.ContaBancaria->NumeroConta, "000000098766");
        EXPECT_EQ(ce.ContaBancaria->DigitoConta, "4");
    }

    const TbsTitulo& a = c.Titulos[0];
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero, "0000012345");
    EXPECT_EQ(a.SeuNumero, "00000001001");
    EXPECT_EQ(a.DataVencimento, QDate(2026, 4, 10));
    EXPECT_EQ(a.ValorDocumento, reais("1234,56"));
    EXPECT_EQ(a.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(a.Sacado.NumeroCPFCGC, "000012345678901");
    EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA JUNIOR");
    EXPECT_EQ(a.ValorDespesaCobranca, reais("2,50"));
    // The reason codes are kept as read, zeros included, even for a title that was paid.
    EXPECT_EQ(a.MotivoRejeicaoComando, "0000000000");
    EXPECT_EQ(a.ValorMoraJuros, reais("1,50"));
    EXPECT_EQ(a.ValorDesconto, reais("10"));
    EXPECT_EQ(a.ValorAbatimento, reais("3"));
    EXPECT_EQ(a.ValorIOF, reais("0,12"));
    EXPECT_EQ(a.ValorOutrasDespesas, reais("0,99"));
    EXPECT_EQ(a.ValorOutrosCreditos, reais("5"));
    EXPECT_EQ(a.DataCredito, QDate(2026, 4, 13));

    // No U of its own: nothing of the first title's U is carried over.
    const TbsTitulo& b = c.Titulos[1];
    EXPECT_EQ(b.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(b.NossoNumero, "0000067890");
    EXPECT_FALSE(b.DataVencimento.isValid());  // "00000000"
    EXPECT_EQ(b.Sacado.TipoInscricao, tiOutro);
    EXPECT_EQ(b.MotivoRejeicaoComando, "0102030405");
    EXPECT_EQ(b.ValorMoraJuros, korva::Money());
    EXPECT_EQ(b.ValorDesconto, korva::Money());
    EXPECT_EQ(b.ValorAbatimento, korva::Money());
    EXPECT_EQ(b.ValorIOF, korva::Money());
    EXPECT_EQ(b.ValorOutrasDespesas, korva::Money());
    EXPECT_EQ(b.ValorOutrosCreditos, korva::Money());
    EXPECT_FALSE(b.DataCredito.isValid());

    const TbsTitulo& d = c.Titulos[2];
    EXPECT_EQ(d.TipoOcorrencia, toRetornoDadosAlterados);
    // Dates in this layout have eight digits with the full year, so 2069 is read directly and no
    // turning point is involved.
    EXPECT_EQ(d.DataVencimento, QDate(2069, 12, 31));
    // One centavo, the smallest amount, has to arrive unrounded.
    EXPECT_EQ(d.ValorDocumento, reais("0,01"));
    EXPECT_EQ(d.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(d.Sacado.Nome, "AGROPECUARIA VALE VERDE");
    EXPECT_FALSE(d.DataCredito.isValid());  // blank
}

TEST(Retorno, Bank104Cnab400TitlesFromTheFixture) {
    TbsCobranca c;
    ASSERT_TRUE(ler(c, "retorno_104_400.ret"));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.NumeroArquivo, 12);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2026, 3, 15));
    ASSERT_EQ(c.Titulos.Count(), 3);
    const TbsTitulo& a = c.Titulos[0];
    EXPECT_EQ(a.Cedente.Nome, "FRIGORIFICO BOI GORDO LTDA");
    EXPECT_EQ(a.Cedente.ContaBancaria->Banco.Codigo(), "104");
    // The account number keeps all eleven digits of its field; in the CNAB 240 file the same
    // account has twelve.
    EXPECT_EQ(a.Cedente.ContaBancaria->NumeroConta, "00000098766");
    EXPECT_EQ(a.SeuNumero, "1001                     ");
    EXPECT_EQ(a.NossoNumero, "9000000001");
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(a.MotivoRejeicaoComando, "021");
    EXPECT_EQ(a.Carteira, "01");
    EXPECT_EQ(a.ValorDocumento, reais("1234,56"));
    EXPECT_EQ(a.ValorDespesaCobranca, reais("2,50"));
    EXPECT_EQ(a.ValorDesconto, reais("5"));
    EXPECT_EQ(a.ValorMoraJuros, reais("0,41"));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA JUNIOR          ");

    EXPECT_EQ(c.Titulos[1].TipoOcorrencia, toRetornoRegistroRecusado);
    // A blank date here and a date of zeros in the third title both mean no credit yet, and
    // neither is an error.
    EXPECT_FALSE(c.Titulos[1].DataCredito.isValid());  // blank
    const TbsTitulo& d = c.Titulos[2];
    EXPECT_EQ(d.TipoOcorrencia, toRetornoDadosAlterados);
    EXPECT_EQ(d.Carteira, "02");
    EXPECT_EQ(d.ValorIOF, reais("0,07"));
    EXPECT_EQ(d.ValorAbatimento, reais("1"));
    EXPECT_EQ(d.ValorOutrosCreditos, reais("1,50"));
    EXPECT_FALSE(d.DataCredito.isValid());  // zeros
}

TEST(Retorno, FilesWithoutDetails) {
    // Header and trailer only: too short for the core, which answers false
    // and changes nothing else.
    TbsCobranca c;
    c.LayoutArquivo = laCNAB240;
    c.Titulos.Add(TbsTitulo());
    EXPECT_FALSE(ler(c, "retorno_341_vazio.ret"));
    // The title added beforehand is gone although nothing was read, so a caller cannot take old
    // titles for the result of this file.
    EXPECT_EQ(c.Titulos.Count(), 0);
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);

    // The bank itself reads the header: year 69 is 2069.
    EXPECT_TRUE(ClasseBancoPorCodigo(u"341")->LerRetorno(c, linhasFixture("retorno_341_vazio.ret")));
    EXPECT_EQ(c.Titulos.Count(), 0);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2069, 1, 1));

    // Four CNAB 240 records with no segment: read, no titles.
    TbsCobranca d;
    // Four records pass the core's minimum, so the answer is true here even though no title
    // results. Callers have to look at the count as well as at the answer.
    EXPECT_TRUE(ler(d, "retorno_104_240_vazio.ret"));
    EXPECT_EQ(d.Titulos.Count(), 0);
    EXPECT_EQ(d.NumeroArquivo, 8);
}

// Every check of a header, with its exact message. Each case edits one line
// of a valid fixture.
TEST(Retorno, HeaderChecksAndTheirMessages) {
    struct SemRetorno : TbsBancoClasse {
        // Announces everything except LerRetorno, to reach the message for a bank that exists but
        // reads no returns.
        bool Publica(TbsMetodo m) const override { return m != TbsMetodo::LerRetorno; }
        QString GetNomeBanco() const override { return "SEM RETORNO"; }
        void DigitoNossoNumero(const TbsTitulo&, TbsTexto&) const override {}
        void CampoLivre(const TbsTitulo&, TbsTexto&) const override {}
    };
    RegistrarClasseBanco("TbsBanco994", [] { return std::make_unique<SemRetorno>(); });

    // layout is the value the batch must hold after the error, since the layout is recognised
    // before the header is checked.
    struct Caso {
        const char* fixture;
        int linha;
        int pos;  // 1-based; 0 replaces the whole line by `texto`
        const char* texto;
        const char* mensagem;  // "%1" = the file's name
        TLayoutArquivo layout;
    };
    // The bank code stands in columns 77 to 79 of a 400-character header and in columns 1 to 3 of
    // a 240-character one. It is looked up as written: " 41" is not padded to 041, and the message
    // keeps the blank.
    const Caso casos[] = {
        {"retorno_341.ret", 0, 0, "02RETORNO01COBRANCA",
         "%1 não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400", laOutro},
        {"retorno_341.ret", 0, 1, "01", "%1 não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {"retorno_341.ret", 0, 77, "999",
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível", laCNAB400},
        {"retorno_341.ret", 0, 77, " 41",
         "Processamento de arquivos remessa / retorno para o banco  41 não está disponível", laCNAB400},
        {"retorno_341.ret", 0, 77, "001",
         "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA", laCNAB400},
        {"retorno_341.ret", 0, 77, "994", "O processamento de arquivo retorno do banco 994 não está disponível",
         laCNAB400},
        {"retorno_104_400.ret", 0, 12, "X", "%1 não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {"retorno_104_240.ret", 0, 143, "1", "%1 não é um arquivo de retorno de cobrança com layout CNAB240",
         laCNAB240},
        {"retorno_104_240.ret", 0, 8, "1",
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {"retorno_104_240.ret", 1, 9, "R", "Este não é um lote de retorno de cobrança", laCNAB240},
        // A CNAB 240 header naming bank 341 reaches 341's reader, which reads 400 characters.
        {"retorno_104_240.ret", 0, 1, "341", "%1 não é um arquivo de retorno de cobrança", laCNAB240},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        QStringList linhas = linhasFixture(caso.fixture);
        QString& l = linhas[caso.linha];
        // A replaced header is filled up to 399 characters, one short of a CNAB 400 record, so its
        // length fits neither layout and laOutro is expected.
        if (caso.pos == 0)
            l = QString::fromLatin1(caso.texto).leftJustified(399, ' ');
        else
            l.replace(caso.pos - 1, static_cast<qsizetype>(strlen(caso.texto)), QString::fromLatin1(caso.texto));
        TbsCobranca c;
        c.NomeArquivo = dir.filePath("retorno.ret");
        gravar(c.NomeArquivo, juntarCRLF(linhas));
        // This title must disappear although the read fails, or old titles would stand beside the
        // error.
        c.Titulos.Add(TbsTitulo());
        // Where the message names the file, %1 becomes the full path in the temporary directory.
        esperaErro([&] { c.LerRetorno(); }, QString::fromUtf8(caso.mensagem).replace("%1", c.NomeArquivo));
        EXPECT_EQ(c.Titulos.Count(), 0);
        EXPECT_EQ(c.LayoutArquivo, caso.layout);
    }

    TbsCobranca c;
    c.NomeArquivo = dir.filePath("nao-existe.ret");
    esperaErro([&] { c.LerRetorno(); }, "O arquivo " + c.NomeArquivo + " não foi localizado");

    // A bank that reads nothing: no success with an empty list.
    QStringList linhas = linhasFixture("retorno_341.ret");
    // Index 76 is column 77. Bank 237 has a class, but it reads nothing and answers false without
    // an error.
    linhas[0].replace(76, 3, "237");
    c.NomeArquivo = dir.filePath("237.ret");
    gravar(c.NomeArquivo, juntarCRLF(linhas));
    EXPECT_FALSE(c.LerRetorno());
    EXPECT_EQ(c.Titulos.Count(), 0);
}

TEST(Retorno, ChecksOfTheBankReadersThemselves) {
    const TbsBancoClasse* b341 = ClasseBancoPorCodigo(u"341");
    const TbsBancoClasse* b104 = ClasseBancoPorCodigo(u"104");
    TbsCobranca c;
    esperaErro([&] { b341->LerRetorno(c, {}); }, "O retorno está vazio. Não há dados para processar");
    esperaErro([&] { b104->LerRetorno(c, {}); }, "O retorno está vazio. Não há dados para processar");
    // Each reader checks the bank in the header itself, so handing it another bank's file directly
    // is refused, even though the core chooses the reader by that same code.
    esperaErro([&] { b341->LerRetorno(c, linhasFixture("retorno_653.ret")); },
               "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.");
    esperaErro([&] { ClasseBancoPorCodigo(u"653")->LerRetorno(c, linhasFixture("retorno_341.ret")); },
               "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter");
    esperaErro([&] { b104->LerRetorno(c, linhasFixture("retorno_341.ret")); },
               "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
    QStringList l240 = linhasFixture("retorno_104_240.ret");
    l240[0].replace(0, 3, "033");
    esperaErro([&] { b104->LerRetorno(c, l240); },
               "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
    c.LayoutArquivo = laCNAB400;
    // Neither layout has 399 characters. The reader of 104 works out the layout from the first
    // record, so the laCNAB400 set before is replaced by laOutro even though the call raises.
    esperaErro([&] { b104->LerRetorno(c, {QString(399, ' '), "", ""}); }, "Tamanho de registro inválido: 399");
    EXPECT_EQ(c.LayoutArquivo, laOutro);
}

// A malformed record stops the read with a message naming the line and the
// field, and the batch is left without titles (never the part read so far).
TEST(Retorno, MalformedRecordsGiveAClearErrorAndNoTitles) {
    // With a text, the case overwrites the record from column pos; without one, pos is the length
    // that remains.
    struct Caso {
        const char* fixture;
        int linha;  // 0-based
        int pos;
        const char* texto;  // nullptr: cut the line to `pos` characters
        const char* mensagem;
    };
    const Caso casos[] = {
        {"retorno_341.ret", 4, 160, "X", "Número inválido na linha 5, posições 153 a 165: \"0000000X01013\""},
        {"retorno_341.ret", 4, 296, "32", "Data inválida na linha 5, posições 296 a 301: \"321269\""},
        {"retorno_341.ret", 4, 109, "  ", "Número inválido na linha 5, posições 109 a 110: \"  \""},
        {"retorno_341.ret", 4, 174, "A1", "Número inválido na linha 5, posições 174 a 175: \"A1\""},
        {"retorno_341.ret", 5, 300, nullptr, "Registro de tamanho inválido na linha 6: 300 caracteres (esperados 400)"},
        {"retorno_341.ret", 0, 109, "  x  ", "Número inválido na linha 1, posições 109 a 113: \"  x  \""},
        {"retorno_104_400.ret", 3, 294, "310299", "Data inválida na linha 4, posições 294 a 299: \"310299\""},
        {"retorno_104_240.ret", 6, 82, "-", "Número inválido na linha 7, posições 82 a 96: \"-00000000000001\""},
        {"retorno_104_240.ret", 3, 146, "01132026", "Data inválida na linha 4, posições 146 a 153: \"01132026\""},
        {"retorno_104_240.ret", 7, 239, nullptr,
         "Registro de tamanho inválido na linha 8: 239 caracteres (esperados 240)"},
        {"retorno_104_240.ret", 2, 14, "U", "Segmento U sem o segmento T do seu título na linha 3"},
        {"retorno_104_240.ret", 4, 14, "U", "Segmento U sem o segmento T do seu título na linha 5"},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        QStringList linhas = linhasFixture(caso.fixture);
        QString& l = linhas[caso.linha];
        // Replacing the same number of characters keeps the record's length, so the field is at
        // fault and not the length; only the cases without a text shorten the line.
        if (caso.texto)
            l.replace(caso.pos - 1, static_cast<qsizetype>(strlen(caso.texto)), QString::fromLatin1(caso.texto));
        else
            l.truncate(caso.pos);
        TbsCobranca c;
        c.NomeArquivo = dir.filePath("ruim.ret");
        gravar(c.NomeArquivo, juntarCRLF(linhas));
        esperaErro([&] { c.LerRetorno(); }, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(c.Titulos.Count(), 0);

        // The bank readers alone do not hand back a partial list either.
        TbsCobranca direto;
        // Picks the reader the way the core does: columns 1 to 3 of a 240-character header,
        // otherwise columns 77 to 79.
        const TbsBancoClasse* banco =
            ClasseBancoPorCodigo(QStringView(linhas[0]).mid(linhas[0].size() == 240 ? 0 : 76, 3));
        EXPECT_THROW(banco->LerRetorno(direto, linhas), EbsErro);
        EXPECT_EQ(direto.Titulos.Count(), 0);
    }
}

// A return is read only when whole: a file cut short, a lost record, a
// missing trailer or junk after the header stops the read naming the line,
// and no title is handed over (through the core or the bank reader alone).
TEST(Retorno, CutOrTrailerlessReturnsAreRefused) {
    // Returns an editing function that drops the last k lines, as in a file whose transfer stopped
    // early.
    const auto semUltimas = [](int k) { return [k](QStringList& l) { l.resize(l.size() - k); }; };
    // The inner function runs long after this call has returned, so it captures its arguments by
    // value. The pointer stays valid because string literals are passed.
    const auto trocar = [](int linha, int pos, const char* texto) {
        return [=](QStringList& l) {
            l[linha].replace(pos - 1, static_cast<qsizetype>(strlen(texto)), QString::fromLatin1(texto));
        };
    };
    // std::function is needed here because some editing functions carry captured values, which a
    // plain function pointer cannot hold.
    struct Caso {
        const char* fixture;
        std::function<void(QStringList&)> editar;
        const char* mensagem;
    };
    // The 341 fixture has 7 records: header, four details, the skipped one and the trailer, whose
    // columns 395 to 400 hold that count. The 104 fixture in CNAB 240 has 10, and its lot trailer
    // counts 8: lot header, six segments and itself. Dropping one segment makes both counts wrong,
    // and the file trailer is reported first.
    const Caso casos[] = {
        {"retorno_341.ret", semUltimas(1), "Retorno incompleto: a linha 6 não é o trailer do arquivo"},
        {"retorno_341.ret",
         [](QStringList& l) {
             // The file is cut in the middle of a record: the wrong length is reported rather than
             // the missing trailer.
             l.resize(5);
             l[4].truncate(123);
         },
         "Registro de tamanho inválido na linha 5: 123 caracteres (esperados 400)"},
        {"retorno_341.ret", [](QStringList& l) { l.removeAt(2); },
         "Retorno incompleto: o trailer do arquivo na linha 6 conta 7 registros, mas há 6"},
        {"retorno_341.ret", trocar(6, 395, "000008"),
         "Retorno incompleto: o trailer do arquivo na linha 7 conta 8 registros, mas há 7"},
        {"retorno_341.ret", trocar(6, 395, "      "), "Número inválido na linha 7, posições 395 a 400: \"      \""},
        {"retorno_341.ret", [](QStringList& l) { l.insert(2, QString()); },
         "Registro de tamanho inválido na linha 3: 0 caracteres (esperados 400)"},
        // A header followed by junk: short lines, or record-long ones without a trailer.
        {"retorno_341.ret",
         [](QStringList& l) {
             // Three lines are the fewest the core takes up; with two it would answer false
             // instead of raising, as FilesWithoutDetails shows.
             l = {l[0], "lixo", "lixo"};
         },
         "Registro de tamanho inválido na linha 2: 4 caracteres (esperados 400)"},
        {"retorno_341.ret",
         [](QStringList& l) {
             // Both junk lines have the right length, so only the check of the last record can
             // refuse the file.
             l = {l[0], QString(400, 'x'), QString(400, 'x')};
         },
         "Retorno incompleto: a linha 3 não é o trailer do arquivo"},
        {"retorno_104_400.ret", semUltimas(1), "Retorno incompleto: a linha 4 não é o trailer do arquivo"},
        {"retorno_104_240.ret", semUltimas(1), "Retorno incompleto: a linha 9 não é o trailer do arquivo"},
        {"retorno_104_240.ret", semUltimas(2), "Retorno incompleto: a linha 8 não é o trailer do arquivo"},
        {"retorno_104_240.ret", [](QStringList& l) { l.removeAt(8); },
         "Retorno incompleto: a linha 8 não é o trailer do lote"},
        {"retorno_104_240.ret", [](QStringList& l) { l.removeAt(5); },
         "Retorno incompleto: o trailer do arquivo na linha 9 conta 10 registros, mas há 9"},
        {"retorno_104_240.ret", trocar(8, 18, "000009"),
         "Retorno incompleto: o trailer do lote na linha 9 conta 9 registros, mas há 8"},
        {"retorno_104_240_vazio.ret", [](QStringList& l) { l.removeAt(2); },
         "Retorno incompleto: a linha 2 não é o trailer do lote"},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        QStringList linhas = linhasFixture(caso.fixture);
        caso.editar(linhas);
        TbsCobranca c;
        c.NomeArquivo = dir.filePath("cortado.ret");
        gravar(c.NomeArquivo, juntarCRLF(linhas));
        // Also proves that titles from an earlier read do not survive a refused file.
        c.Titulos.Add(TbsTitulo());
        esperaErro([&] { c.LerRetorno(); }, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(c.Titulos.Count(), 0);

        TbsCobranca direto;
        const TbsBancoClasse* banco =
            ClasseBancoPorCodigo(QStringView(linhas[0]).mid(linhas[0].size() == 240 ? 0 : 76, 3));
        // The reader on its own must give the same message as the core, so callers that hand in
        // lines are covered by the same checks.
        esperaErro([&] { banco->LerRetorno(direto, linhas); }, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(direto.Titulos.Count(), 0);
    }
}

TEST(Retorno, EmptyLinesThatEndAFileAreDropped) {
    QTemporaryDir dir;
    TbsCobranca c;
    c.NomeArquivo = dir.filePath("final.ret");
    // Mixes both kinds of line break after the last record. If these empty lines were kept, the
    // last line would no longer be the trailer and the file would be refused as incomplete.
    gravar(c.NomeArquivo, bytes(dados("retorno_341.ret")) + "\r\n\n\r\n");
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.Titulos.Count(), 4);
}

// What cannot be a return is refused before its lines are built: the loader
// keeps three lines of a file whose first line is no record, and stops at the
// first line out of place in one whose header is.
TEST(Retorno, AFileThatCannotBeAReturnIsRefusedEarly) {
    QTemporaryDir dir;
    const QString vazias = dir.filePath("vazias.ret");
    // Two million line feeds would decode to as many empty lines, which the loader must not build.
    gravar(vazias, QByteArray(2'000'000, '\n'));
    // Three lines are kept because that is just enough for the core to give the layout error
    // instead of the plain false it gives for a shorter file.
    EXPECT_EQ(cnab::LerArquivo(vazias).linhas.size(), 3);
    TbsCobranca c;
    c.NomeArquivo = vazias;
    esperaErro([&] { c.LerRetorno(); },
               vazias + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");

    const QString lixo = dir.filePath("lixo.ret");
    // The first line feed ends the valid header and the rest are empty lines. The x at the end
    // keeps them from being dropped as empty lines that end the file.
    gravar(lixo, linhasFixture("retorno_341.ret")[0].toLatin1() + QByteArray(2'000'000, '\n') + "x\n");
    const cnab::TbsArquivoTexto arquivo = cnab::LerArquivo(lixo);
    EXPECT_EQ(arquivo.linhas, (QStringList{arquivo.linhas[0], "", ""}));
    c.NomeArquivo = lixo;
    esperaErro([&] { c.LerRetorno(); }, "Registro de tamanho inválido na linha 2: 0 caracteres (esperados 400)");
}

TEST(Retorno, LinesOfAFile) {
    // CR LF, LF and CR alone; a final break adds no line; Windows-1252 text.
    const QStringList l = cnab::DecodificarLinhas(QByteArray("a\r\nb\nc\rd\r\n\r\n\x80\xe7\x9c"));
    EXPECT_EQ(l, (QStringList{"a", "b", "c", "d", "", QString::fromUtf8("€çœ")}));
    EXPECT_EQ(cnab::DecodificarLinhas("x\r\n"), QStringList{"x"});
    // The three leading bytes mark UTF-8: they are removed, and the rest is not read as
    // Windows-1252. The length is given explicitly: 3 bytes for the mark, 6 for "ação" and 1 for
    // the line feed. The literal is split because the "a" would otherwise extend the hex escape.
    EXPECT_EQ(cnab::DecodificarLinhas(QByteArray("\xef\xbb\xbf"
                                                 "ação\n",
                                                 10)),
              QStringList{QString::fromUtf8("ação")});
    // Encoding ends every line with CR LF, the last one too, and a character that Windows-1252
    // lacks becomes a question mark.
    EXPECT_EQ(cnab::CodificarLinhas({QString::fromUtf8("€ç"), QString::fromUtf8("漢")}),
              QByteArray("\x80\xe7\r\n?\r\n"));
}

// The core reads a file from its bytes; the decoded lines (what callers with
// a QStringList hand in) must give the same titles, or the same error, byte
// for byte: Windows-1252 letters in kept fields, white space around numbers
// (a no-break space trims, "…" does not), and every fixture.
TEST(Retorno, TheBytesReadAsTheDecodedLines) {
    const QByteArray r341 = bytes(dados("retorno_341.ret"));
    // A record takes 402 bytes, 400 characters and CR LF, so line and column lead straight to an
    // offset. This holds only for the 341 fixture, or for an edited copy of it passed as b. The
    // replacement has the length of what it covers, so later offsets stay valid.
    const auto trocar = [&](int linha, int pos, const QByteArray& texto, QByteArray b = {}) {
        if (b.isEmpty()) b = r341;
        b.replace(static_cast<qsizetype>(linha) * 402 + pos - 1, texto.size(), texto);
        return b;
    };
    struct Caso {
        const char* nome;
        QByteArray arquivo;
    };
    // The nested call edits two records in turn: the inner result is the file that the outer one
    // changes. Literals are split where a digit after a hex escape would be taken into it.
    const Caso casos[] = {
        {"341", r341},
        {"653", bytes(dados("retorno_653.ret"))},
        {"104 CNAB 240", bytes(dados("retorno_104_240.ret"))},
        {"104 CNAB 400", bytes(dados("retorno_104_400.ret"))},
        {"letters of Windows-1252", trocar(1, 325, "\x80\x93JOS\xc9 \x9c")},
        {"the same letters in a field two records share", trocar(4, 38, "\x8a\x9f", trocar(3, 38, "\x8a\x9f"))},
        {"no-break space around a value", trocar(1, 153,
                                                 "\xa0"
                                                 "000000123456")},
        {"an ellipsis is no space", trocar(1, 153,
                                           "\x85"
                                           "000000123456")},
        {"a date with a letter", trocar(1, 296,
                                        "12\x80"
                                        "426")},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Reduces a read to comparable lines: the answer and the full report on success, or the
        // message when it raises. One comparison then covers titles and errors alike.
        const auto resultado = [](const std::function<bool(TbsCobranca&)>& ler) {
            TbsCobranca c;
            // The report prints the file name, so both ways of reading have to use the same one;
            // the read from disk switches to the real path and back again.
            c.NomeArquivo = "retorno.ret";
            try {
                return QStringList{ler(c) ? "leu" : "não leu"} + c.GerarRelatorio();
            } catch (const EbsErro& e) {
                return QStringList{e.mensagem()};
            }
        };
        const QString arquivo = dir.filePath("retorno.ret");
        gravar(arquivo, caso.arquivo);
        const QStringList dosBytes = resultado([&](TbsCobranca& c) {
            c.NomeArquivo = arquivo;
            const bool leu = c.LerRetorno();
            c.NomeArquivo = "retorno.ret";
            return leu;
        });
        // Takes the same bytes through the decoder first and then through the entry point for
        // callers that already hold lines.
        const QStringList dasLinhas = resultado(
            [&](TbsCobranca& c) { return cnab::LerRetornoDasLinhas(c, cnab::DecodificarLinhas(caso.arquivo)); });
        EXPECT_EQ(dosBytes, dasLinhas);
    }
    TbsCobranca c;
    c.NomeArquivo = dir.filePath("retorno.ret");
    gravar(c.NomeArquivo, trocar(1, 325, "\x80\x93JOS\xc9 \x9c"));
    ASSERT_TRUE(c.LerRetorno());
    // The loop only shows that both ways agree; this literal makes sure that they agree on the
    // right letters. The eight bytes replace "JOSE DA " at the start of the payer's name.
    EXPECT_EQ(c.Titulos[0].Sacado.Nome, QString::fromUtf8("€“JOSÉ œSILVA JUNIOR          "));
}

// The titles of one read share one allocation that lives until the last of
// them is freed, wherever they went: moved to another list, freed one by one,
// replaced by a title of the heap.
TEST(Retorno, TitlesOfAReadOutliveTheBatchAndEachOther) {
    TbsTituloList lista;
    {
        TbsCobranca c;
        ASSERT_TRUE(ler(c, "retorno_341.ret"));
        // The titles move to a list outside the block, and the batch that read them is destroyed
        // at the closing brace. Everything below works on titles whose batch no longer exists.
        lista = std::move(c.Titulos);
    }
    ASSERT_EQ(lista.Count(), 4);
    // Replaces a title of the read with one allocated on its own, so the list now holds both kinds
    // and has to free each in its own way.
    lista.SetItem(1, std::make_unique<TbsTitulo>());
    lista.Delete(0);
    // After the deletion at index 0 this is the last title of the file, originally at index 3.
    // Writing to it shows that its memory is still there after two of its neighbours were freed.
    lista.Items(2).NossoNumero = "99999999";
    EXPECT_EQ(lista[2].NossoNumero, "99999999");
    // The empty number identifies the replacement, which moved from index 1 to 0; the title at
    // index 1 is the file's third.
    EXPECT_TRUE(lista[0].NossoNumero.isEmpty());
    EXPECT_FALSE(lista[1].NossoNumero.isEmpty());
    lista.Delete(1);
    // Frees the last title of the read, and with it the shared allocation, together with the
    // replacement from the heap.
    lista.Clear();
}
