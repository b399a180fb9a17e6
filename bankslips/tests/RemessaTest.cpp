// Remittance files: byte-for-byte against golden files typed from the
// layouts, and the errors that stop a file.
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/ArquivosApoio.h"

using namespace korva::bankslips;
using namespace korva::bankslips::teste;

namespace {

// Remittance files are generated from prepared batches in a temporary directory and compared with
// golden files, each case pairing a golden file with the function that fills its batch. The other
// tests reuse those batches, change one thing and expect an exact message and no file. Failures
// are checked at two levels: TbsCobranca::GerarRemessa, which writes the file, and the bank
// class's GerarRemessa, which only fills a list of lines.
struct CasoGabarito {
    const char* gabarito;
    void (*lote)(TbsCobranca&);
};

// GoogleTest finds this function by the argument's type, so it has to stay in the same namespace
// as CasoGabarito. Failures then show the golden file's name instead of the raw bytes of the
// struct.
void PrintTo(const CasoGabarito& c, std::ostream* os) { *os << c.gabarito; }

class RemessaGabarito : public ::testing::TestWithParam<CasoGabarito> {};

}  // namespace

TEST_P(RemessaGabarito, MatchesTheGoldenFileByteForByte) {
    QTemporaryDir dir;
    TbsCobranca c;
    GetParam().lote(c);
    // The path is set after the batch function has run, so a name given there cannot win over it.
    c.NomeArquivo = dir.filePath("remessa.rem");
    ASSERT_TRUE(c.GerarRemessa());
    EXPECT_EQ(c.TipoMovimento, tmRemessa);   // the constructor's tmRetorno is no remittance
    EXPECT_EQ(c.Titulos.Count() > 0, true);  // the batch keeps its titles

    const QByteArray esperado = bytes(dados(GetParam().gabarito));
    const QByteArray obtido = bytes(c.NomeArquivo);
    ASSERT_FALSE(esperado.isEmpty());
    // Line by line first, so a difference names its record and position.
    const QStringList e = linhasCRLF(esperado);
    const QStringList o = linhasCRLF(obtido);
    // The loop indexes both lists with the same counter, so a different number of records has to
    // stop the test here.
    ASSERT_EQ(o.size(), e.size());
    for (int i = 0; i < e.size(); ++i) {
        if (o[i] == e[i]) continue;
        // p ends at the first differing character and is reported as p + 1, the way record layouts
        // count positions; 40 characters from there are shown on each side.
        int p = 0;
        while (p < std::min(o[i].size(), e[i].size()) && o[i][p] == e[i][p]) ++p;
        ADD_FAILURE() << "line " << i + 1 << " differs from position " << p + 1
                      << "\n expected: " << e[i].mid(p, 40).toStdString()
                      << "\n got:      " << o[i].mid(p, 40).toStdString();
    }
    // The loop above saw the text without its line breaks, so only this comparison notices a wrong
    // or missing one.
    EXPECT_EQ(obtido, esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Bancos, RemessaGabarito,
    ::testing::Values(CasoGabarito{"remessa_341.rem", lote341}, CasoGabarito{"remessa_653.rem", lote653},
                      CasoGabarito{"remessa_104_240.rem", lote104Cnab240},
                      CasoGabarito{"remessa_104_400.rem", lote104Cnab400}),
    [](const auto& info) {
        // Turns "remessa_104_240.rem" into "b104_240". Test names may hold only letters, digits
        // and underscores and must be unique, so two golden files may not differ only after the
        // first dot.
        return "b" + QString::fromLatin1(info.param.gabarito).section('.', 0, 0).remove("remessa_").toStdString();
    });

TEST(Remessa, TestModeAndLayoutChoiceOfBank104) {
    QTemporaryDir dir;
    TbsCobranca c;
    lote104Cnab240(c);
    c.TipoMovimento = tmRemessaTeste;
    c.NomeArquivo = dir.filePath("teste.rem");
    ASSERT_TRUE(c.GerarRemessa());
    // Test mode survives the call, whereas the default tmRetorno is replaced by tmRemessa.
    EXPECT_EQ(c.TipoMovimento, tmRemessaTeste);
    const QStringList l = linhasCRLF(bytes(c.NomeArquivo));
    ASSERT_EQ(l.size(), 8);
    // Columns 192 to 211 of the file header: 13 characters of text and 7 blanks of padding.
    EXPECT_EQ(l[0].mid(191, 20), "REMESSA-TESTE       ");

    // Neither layout: nothing written, false.
    TbsCobranca outro;
    lote104Cnab240(outro);
    outro.LayoutArquivo = laOutro;
    outro.NomeArquivo = dir.filePath("outro.rem");
    EXPECT_FALSE(outro.GerarRemessa());
    EXPECT_FALSE(QFile::exists(outro.NomeArquivo));
    // An unknown layout leaves the caller's list untouched, unlike an empty batch, for which the
    // bank clears the list before it raises.
    QStringList lista{"kept"};
    EXPECT_FALSE(ClasseBancoPorCodigo(u"104")->GerarRemessa(outro, lista));
    EXPECT_EQ(lista, QStringList{"kept"});
}

TEST(Remessa, BanksWithoutFilesAndMissingClasses) {
    QTemporaryDir dir;
    const auto lote = [&](const char* banco, TbsCobranca& c) {
        TbsTitulo t;
        cedentePadrao(t, banco);
        c.Titulos.Add(t);
        // Each bank gets a file name of its own, so the checks for a missing file cannot be
        // confused by another batch.
        c.NomeArquivo = dir.filePath(QStringLiteral("r%1.rem").arg(banco));
    };
    // The core has its own message for an empty batch; the bank writers use a shorter one, tested
    // in BankWritersRefuseAnEmptyBatch.
    TbsCobranca vazia;
    esperaErro([&] { vazia.GerarRemessa(); },
               "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");

    TbsCobranca recusa;
    lote("001", recusa);
    esperaErro([&] { recusa.GerarRemessa(); },
               "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
    EXPECT_FALSE(QFile::exists(recusa.NomeArquivo));

    TbsCobranca silencio;
    lote("237", silencio);
    // A bank without remittance may also just answer false, and then no file may be left behind
    // either.
    EXPECT_FALSE(silencio.GerarRemessa());
    EXPECT_FALSE(QFile::exists(silencio.NomeArquivo));

    TbsCobranca semClasse;
    lote("999", semClasse);
    esperaErro([&] { semClasse.GerarRemessa(); },
               "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");

    // A class that does not offer the method.
    struct SemArquivos : TbsBancoClasse {
        // Every method is announced except the two for files, so the core finds the class and must
        // stop at the missing method with its own wording.
        bool Publica(TbsMetodo m) const override { return m != TbsMetodo::GerarRemessa && m != TbsMetodo::LerRetorno; }
        QString GetNomeBanco() const override { return "SEM ARQUIVOS"; }
        void DigitoNossoNumero(const TbsTitulo&, TbsTexto&) const override {}
        void CampoLivre(const TbsTitulo&, TbsTexto&) const override {}
    };
    RegistrarClasseBanco("TbsBanco995", [] { return std::make_unique<SemArquivos>(); });
    TbsCobranca semMetodo;
    lote("995", semMetodo);
    esperaErro([&] { semMetodo.GerarRemessa(); }, "A geração de arquivo remessa para o banco 995 não está disponível");
}

// Each case spoils one title of a valid batch; the file stops with the message
// and nothing is written.
TEST(Remessa, StopsOnTitlesThatCannotBeWritten) {
    // The lambdas in the table capture nothing and so convert to plain function pointers. titulo
    // is the index of the title to spoil.
    struct Caso {
        void (*lote)(TbsCobranca&);
        int titulo;
        void (*estraga)(TbsTitulo&);
        const char* mensagem;
        int linhasAntes;  // lines the bank wrote before it stopped
    };
    const Caso casos[] = {
        {lote341, 1, [](TbsTitulo& t) { t.Cedente.ContaBancaria->Banco.SetCodigo("104"); },
         "Titulo não pertence ao banco 341 - Banco Itaú S.A.", 2},
        {lote653, 1, [](TbsTitulo& t) { t.Cedente.ContaBancaria->Banco.SetCodigo("341"); },
         "Titulo não pertence ao banco 653 - Banco Indusval S. A. - Voiter", 2},
        {lote341, 0, [](TbsTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
         "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: OC-1001", 1},
        {lote341, 2, [](TbsTitulo& t) { t.TipoOcorrencia = toRetornoLiquidado; },
         "Ocorrência inválida em remessa - Nosso número: 7 / Seu número: ABCDEFGHIJKLMNOPQRSTUVWXYZ12", 3},
        {lote341, 0, [](TbsTitulo& t) { t.ValorDocumento = reais("-1"); },
         "Não é possível gravar o valor -1,00 em 13 dígitos na remessa - Nosso número: 12345678 / Seu número: OC-1001",
         1},
        {lote341, 0, [](TbsTitulo& t) { t.ValorAbatimento = reais("100000000000"); },
         "Não é possível gravar o valor 100.000.000.000,00 em 13 dígitos na remessa - Nosso número: 12345678 / "
         "Seu número: OC-1001",
         1},
        {lote104Cnab240, 1, [](TbsTitulo& t) { t.Cedente.ContaBancaria->Banco.SetCodigo("341"); },
         "O título (Nosso Número: 67890) não pertence ao banco 104 (Caixa Econ. Federal)", 4},
        {lote104Cnab240, 0, [](TbsTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; },
         "Ocorrência inválida em remessa - Nosso número: 12345 / Seu número: 1001", 2},
        {lote104Cnab240, 0, [](TbsTitulo& t) { t.EmissaoBoleto = static_cast<TEmissaoBoleto>(7); },
         "Identificação inválida de emissão de boleto em remessa - Nosso número: 12345 / Seu número: 1001", 2},
        // 100 days would be written as "00": the bank would protest at once.
        {lote104Cnab240, 0, [](TbsTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(100); },
         "Não é possível gravar o prazo de protesto de 100 dias em 2 dígitos na remessa - Nosso número: 12345 / "
         "Seu número: 1001",
         2},
        {lote104Cnab240, 1, [](TbsTitulo& t) { t.DataBaixa = t.DataVencimento.addDays(1000); },
         "Não é possível gravar o prazo de baixa de 1000 dias em 3 dígitos na remessa - Nosso número: 67890 / "
         "Seu número: 1002",
         4},
        {lote104Cnab400, 1, [](TbsTitulo& t) { t.Cedente.ContaBancaria->Banco.SetCodigo("1"); },
         "Titulo não pertence ao banco 104 - Caixa Econ. Federal", 2},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        TbsCobranca c;
        caso.lote(c);
        caso.estraga(c.Titulos[caso.titulo]);
        c.NomeArquivo = dir.filePath("parada.rem");
        esperaErro([&] { c.GerarRemessa(); }, QString::fromUtf8(caso.mensagem));
        // All cases share one path, so a file left by any of them would also fail the ones after
        // it.
        EXPECT_FALSE(QFile::exists(c.NomeArquivo));
        EXPECT_EQ(c.Titulos.Count() > caso.titulo, true);

        // The bank itself leaves what it wrote so far in the list.
        QStringList linhas;
        // The bank is told by comparing the address of the batch function; every batch other than
        // those of 653 and 341 belongs to 104.
        const TbsBancoClasse* banco = ClasseBancoPorCodigo(caso.lote == lote653   ? u"653"
                                                           : caso.lote == lote341 ? u"341"
                                                                                  : u"104");
        ASSERT_NE(banco, nullptr);
        EXPECT_THROW(banco->GerarRemessa(c, linhas), EbsErro);
        EXPECT_EQ(linhas.size(), caso.linhasAntes);
    }
}

TEST(Remessa, BankWritersRefuseAnEmptyBatch) {
    TbsCobranca c;
    QStringList linhas{"old"};
    for (const char16_t* banco : {u"341", u"653", u"104"}) {
        esperaErro([&] { ClasseBancoPorCodigo(banco)->GerarRemessa(c, linhas); }, "Não há títulos para gerar remessa");
        // The old line is gone although the call raised: these writers clear the list before they
        // look for titles.
        EXPECT_TRUE(linhas.isEmpty());
    }
    // A new batch is CNAB 400, so the loop covered only that writer of bank 104; this reaches the
    // other one.
    c.LayoutArquivo = laCNAB240;
    esperaErro([&] { ClasseBancoPorCodigo(u"104")->GerarRemessa(c, linhas); }, "Não há títulos para gerar remessa");
}
