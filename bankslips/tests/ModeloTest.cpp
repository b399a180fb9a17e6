// Data model, text routines and the bank registry.
#include <gtest/gtest.h>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/TesteApoio.h"

using namespace korva::bankslips;

using korva::bankslips::teste::esperaErro;

// These tests compare the text routines, the bank registry, the title model and its list with
// literal results. Titles are built by value, and a bar code, check digit or slip text is
// requested through them; the bank class that answers follows from the code in the assignor's
// account. The registry is shared by the whole process, so the classes ErrorTexts registers under
// 998 and 997 are still there for tests that run after it. Code 996 has to stay unregistered,
// because it stands for a bank without a class.
TEST(Formatar, FitsFoldsAndPads) {
    // Accents fold to plain capitals before the width is applied: four letters stay, and two fill
    // characters go on the right because the third argument is true.
    EXPECT_EQ(Formatar("ação", 6, true, 'X'), "ACAOXX");
    // With right alignment a long text loses its start, so "12345" in three positions becomes
    // "345".
    EXPECT_EQ(Formatar("12345", 3, false, '0'), "345");
    // '%' is not accepted as a fill character, so blanks take its place.
    EXPECT_EQ(Formatar("7", 3, false, '%'), "  7");
    // Outer blanks are trimmed before the text is fitted; otherwise " 41 " would be cut to "41 "
    // instead of giving "041".
    EXPECT_EQ(Formatar(" 41 ", 3, false, '0'), "041");
    // The question mark turns into a blank, and the fill is upper-cased like the text: 'x' pads as
    // "XX".
    EXPECT_EQ(Formatar("a?b", 5, true, 'x'), "A BXX");
    EXPECT_EQ(Formatar("Çéñü", 4, true, ' '), "CENU");
    EXPECT_EQ(Formatar("ÆØ", 3, true, '-'), "   ");  // 198 and 216 have no fold; "-" is no fill
    // One input letter grows to two here, so the padding has to be counted after upper-casing:
    // width 3 minus "SS" leaves a single '0'.
    EXPECT_EQ(Formatar("ß", 3, false, '0'), "0SS");  // upper-casing is locale-aware
}

// Runs 11 texts through 4 widths and 2 alignments, 88 combinations, and demands the same result
// from TbsTexto::appendFormatar and Formatar. A change to trimming, folding or filling in one of
// them has to be made in the other too.
TEST(Formatar, FastPathMatchesQStringForm) {
    // The 15 digits are longer than widths 1, 3 and 8 and shorter than 20, so both cutting and
    // padding run. The literal after \x7f is split because a hex escape would otherwise take the
    // following "1" as one more digit.
    const QString textos[] = {"", " 12 ", "abc", "1\t2", "ação 9", "x?y", "123456789012345",
                              "\x7f"
                              "1",
                              // beyond ASCII in the part cut off
                              QStringLiteral("\u00a0  12"), QStringLiteral("12  \u00a0"), QStringLiteral("1234\u00df")};
    for (const QString& t : textos) {
        for (int n : {1, 3, 8, 20}) {
            for (bool esq : {false, true}) {
                TbsTexto b;
                b.appendFormatar(t, n, esq, '0');
                EXPECT_EQ(b.toQString(), Formatar(t, n, esq, '0')) << t.toStdString() << " " << n << esq;
                // The same from a text built in a TbsTexto (Latin-1 bytes).
                TbsTexto bruto;
                bruto.appendBruto(t);
                TbsTexto c;
                c.appendFormatar(bruto, n, esq, '0');
                // The reference is formatted from what the buffer holds, not from t, so this
                // compares the formatting alone and not the conversion done by appendBruto.
                EXPECT_EQ(c.toQString(), Formatar(bruto.toQString(), n, esq, '0'))
                    << t.toStdString() << " " << n << esq;
            }
        }
    }
}

// In a mask, 0 and # each take one character of the value, and a backslash makes the next
// character a literal; the C++ source doubles that backslash.
TEST(Formatar, MaskAndLeadingZeros) {
    EXPECT_EQ(FormatarComMascara("!000\\.000\\.000\\-00;0; ", "12345678901"), "123.456.789-01");
    EXPECT_EQ(FormatarComMascara("#####\\-###;0; ", "12345678"), "12345-678");
    EXPECT_EQ(FormatarComMascara("!##\\.###\\.###\\/####\\-##;0; ", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(RemoverZerosEsquerda("00012"), "12");
    // A text of zeros only becomes empty, not "0", so a caller that needs a digit has to handle
    // the empty result.
    EXPECT_EQ(RemoverZerosEsquerda("000"), "");
    // Removal stops at the first character that is not a zero, even when it is no digit.
    EXPECT_EQ(RemoverZerosEsquerda("00-5"), "-5");
}

TEST(TbsBanco, CodeDigitAndName) {
    TbsBanco b;
    // SetCodigo stores a three-digit code: short codes get zeros on the left, outer blanks go, and
    // of "12345" only the last three digits remain.
    b.SetCodigo("41");
    EXPECT_EQ(b.Codigo(), "041");
    b.SetCodigo(" 341 ");
    EXPECT_EQ(b.Codigo(), "341");
    // 1*2 + 4*3 + 3*4 = 26; 26 mod 11 = 4; 11 - 4 = 7
    EXPECT_EQ(b.Digito(), "7");
    EXPECT_EQ(b.Nome(), "Banco Itaú S.A.");
    b.SetCodigo("1");
    EXPECT_EQ(b.Codigo(), "001");
    // 1*2 = 2; 11 - 2 = 9
    EXPECT_EQ(b.Digito(), "9");
    b.SetCodigo("12345");
    EXPECT_EQ(b.Codigo(), "345");
    // Zero means no bank: the stored code and its digit become empty, while the error text below
    // prints that empty code as 000.
    b.SetCodigo("0");
    EXPECT_EQ(b.Codigo(), "");
    EXPECT_EQ(b.Digito(), "");
    esperaErro([&] { (void)b.Nome(); }, "O banco 000 não está disponível");
}

TEST(Registro, EveryRegisteredBankIsFoundByItsCode) {
    const QStringList registradas = ClassesBancoRegistradas();
    // Without this check an empty registry would let the loop pass without testing anything.
    ASSERT_FALSE(registradas.isEmpty());
    for (const QString& nome : registradas) {
        ASSERT_TRUE(nome.startsWith("TbsBanco")) << nome.toStdString();
        // The prefix "TbsBanco" has 8 characters, so mid(8) is the bank code. The comparison is
        // between pointers: both lookups must hand out the same object.
        EXPECT_EQ(ClasseBancoPorCodigo(nome.mid(8)), ProcurarClasseBanco(nome)) << nome.toStdString();
    }
    EXPECT_EQ(ProcurarClasseBanco("TbsBanco229"), nullptr);
}

namespace {

// A bank that offers only its name: the core's "no such method" paths.
class TbsBancoSoNome : public TbsBancoClasse {
public:
    // This answer decides what the bank offers, not the presence of an override: DigitoNossoNumero
    // and CampoLivre are overridden below, yet ErrorTexts expects the errors of a bank that lacks
    // them.
    bool Publica(TbsMetodo m) const override { return m == TbsMetodo::GetNomeBanco; }
    QString GetNomeBanco() const override { return "SO NOME"; }
    void DigitoNossoNumero(const TbsTitulo&, TbsTexto&) const override {}
    void CampoLivre(const TbsTitulo&, TbsTexto&) const override {}
};

// A bank that offers nothing at all.
class TbsBancoMudo : public TbsBancoSoNome {
public:
    // GetNomeBanco is still inherited and would return a text, but as it is not announced, asking
    // for the name must raise.
    bool Publica(TbsMetodo) const override { return false; }
};

}  // namespace

// Walks one title through three kinds of bank: a class with a name only (998), a class that offers
// nothing (997) and no class at all (996). Each kind has its own wording. Changing the code on the
// same title must take effect at the next call.
TEST(Registro, ErrorTexts) {
    RegistrarClasseBanco("TbsBanco998", [] { return std::make_unique<TbsBancoSoNome>(); });
    RegistrarClasseBanco("TbsBanco997", [] { return std::make_unique<TbsBancoMudo>(); });
    TbsTitulo t;
    t.DataVencimento = QDate(2026, 12, 17);

    t.Cedente.ContaBancaria->Banco.SetCodigo("998");
    EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Nome(), "SO NOME");
    esperaErro([&] { t.CodigoBarra(); }, "A geração de código de barras para títulos do banco 998 não está disponível");
    esperaErro([&] { (void)t.CalcularDigitoNossoNumero(); },
               "O cálculo do dígito do nosso número para o banco 998 não está disponível");
    // Slip box texts: a missing method leaves the defaults.
    t.Cedente.ContaBancaria->CodigoAgencia = "1234";
    t.Cedente.CodigoCedente = "55";
    t.NossoNumero = "77";
    t.Carteira = "9";
    // Unlike the bar code, the slip texts never raise here: agency 1234 and assignor code 55 are
    // joined with a slash, and the other two fields come straight from the title.
    const TbsTextosBoleto tx = t.TextosBoleto();
    EXPECT_EQ(tx.AgenciaCodigoCedente, "1234/55");
    EXPECT_EQ(tx.NossoNumero, "77");
    EXPECT_EQ(tx.Carteira, "9");

    t.Cedente.ContaBancaria->Banco.SetCodigo("997");
    esperaErro([&] { (void)t.Cedente.ContaBancaria->Banco.Nome(); }, "O nome do banco 997 não está disponível");

    t.Cedente.ContaBancaria->Banco.SetCodigo("996");
    // Without a class the message speaks of the bank itself; with a class that lacks the method,
    // as for 997, it speaks of the bank's name.
    esperaErro([&] { (void)t.Cedente.ContaBancaria->Banco.Nome(); }, "O banco 996 não está disponível");
    esperaErro([&] { t.CodigoBarra(); }, "Os boletos para o banco 996 não estão disponíveis");
    esperaErro([&] { (void)t.CalcularDigitoNossoNumero(); }, "Os boletos para o banco 996 não estão disponíveis");
    // No class: the slip keeps its defaults, no error.
    EXPECT_EQ(t.TextosBoleto().NossoNumero, "77");
}

// A class for 237 exists, as the next test uses it, but the lookup goes by 229 and finds none.
// Only the message uses the effective code, which is why it names 237.
TEST(Registro, Bank229IsLookedUpUnder229AndNamedAs237) {
    TbsTitulo t;
    t.Cedente.ContaBancaria->Banco.SetCodigo("229");
    t.DataVencimento = QDate(2026, 12, 17);
    esperaErro([&] { t.CodigoBarra(); }, "Os boletos para o banco 237 não estão disponíveis");
    esperaErro([&] { (void)t.CalcularDigitoNossoNumero(); }, "Os boletos para o banco 237 não estão disponíveis");
    EXPECT_EQ(CodigoBancoEfetivo("229"), "237");
    EXPECT_EQ(CodigoBancoEfetivo("707"), "707");
}

TEST(Registro, RemittanceOfBanksWithoutFiles) {
    TbsCobranca c;
    QStringList linhas{"x"};
    // Refusing banks raise with their code and name.
    esperaErro([&] { ClasseBancoPorCodigo(u"001")->GerarRemessa(c, linhas); },
               "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
    esperaErro([&] { ClasseBancoPorCodigo(u"212")->LerRetorno(c, linhas); },
               "Processamento de arquivo retorno não está disponível para o banco 212 -  Banco Original S/A");
    // Silent banks do nothing.
    EXPECT_FALSE(ClasseBancoPorCodigo(u"237")->GerarRemessa(c, linhas));
    // The "x" put in beforehand shows that a bank which silently answers false leaves the caller's
    // lines alone.
    EXPECT_EQ(linhas, QStringList{"x"});
    EXPECT_FALSE(ClasseBancoPorCodigo(u"094")->LerRetorno(c, linhas));
}

namespace {

// Fills members at every level of a title: the title itself, assignor, account, payer and
// guarantor. AssignCopiesEveryMember cannot notice a new member by itself; it needs a value here
// and a check there.
void preencher(TbsTitulo& t) {
    t.TipoOcorrencia = toRetornoLiquidado;
    t.OcorrenciaOriginal = "06";
    t.NossoNumero = "123";
    t.SeuNumero = "S1";
    t.Carteira = "109";
    t.DataDocumento = QDate(2026, 1, 2);
    t.DataVencimento = QDate(2026, 2, 3);
    t.ValorDocumento = korva::Money::fromCents(12345);
    t.ValorIOF = korva::Money::fromCents(7);
    t.Instrucoes = QStringList{"a", "b"};
    t.Parcela = "2";
    t.DataJuliana = "0341";
    t.ChaveASBACE = "K";
    t.EspecieDocumento = edFatura;
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.Cedente.Nome = "Cedente";
    t.Cedente.Endereco->Cidade = "Goiânia";
    t.Cedente.CodigoEmpresaBanco = "12345678";
    t.Cedente.IdentificacaoEmpresa = "ID";
    t.Cedente.Cedente7posicoes = true;
    auto& cb = *t.Cedente.ContaBancaria;
    cb.Banco.SetCodigo("237");
    cb.BancoCorrespondente = "422";
    cb.CodigoAgenciaCorrespondente = "77";
    cb.CIP = "130";
    cb.ImprimirDigitoBoleto = 1;
    cb.NossoNumeroRegraPadrao = 1;
    cb.BoletoResponsabilidade = "S";
    t.Sacado.ContaBancaria->NumeroConta = "999";
    t.SacadoAvalista->Nome = "Avalista";
}

}  // namespace

TEST(TbsTitulo, AssignCopiesEveryMember) {
    TbsTitulo a;
    preencher(a);
    TbsTitulo b;
    b.Assign(a);
    EXPECT_EQ(b.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(b.OcorrenciaOriginal, "06");
    EXPECT_EQ(b.NossoNumero, "123");
    EXPECT_EQ(b.DataVencimento, QDate(2026, 2, 3));
    EXPECT_EQ(b.ValorIOF, korva::Money::fromCents(7));
    EXPECT_EQ(b.Instrucoes, (QStringList{"a", "b"}));
    EXPECT_EQ(b.DataJuliana, "0341");
    EXPECT_EQ(b.ChaveASBACE, "K");
    EXPECT_EQ(b.GeraObsevacaoPadraoVariaveis, 1);
    EXPECT_EQ(b.Cedente.Endereco->Cidade, "Goiânia");
    EXPECT_EQ(b.Cedente.CodigoEmpresaBanco, "12345678");
    EXPECT_EQ(b.Cedente.IdentificacaoEmpresa, "ID");
    EXPECT_TRUE(b.Cedente.Cedente7posicoes);
    const auto& cb = *b.Cedente.ContaBancaria;
    EXPECT_EQ(cb.Banco.Codigo(), "237");
    EXPECT_EQ(cb.BancoCorrespondente, "422");
    EXPECT_EQ(cb.CodigoAgenciaCorrespondente, "77");
    EXPECT_EQ(cb.CIP, "130");
    EXPECT_EQ(cb.ImprimirDigitoBoleto, 1);
    EXPECT_EQ(cb.NossoNumeroRegraPadrao, 1);
    EXPECT_EQ(cb.BoletoResponsabilidade, "S");
    EXPECT_EQ(b.Sacado.ContaBancaria->NumeroConta, "999");
    EXPECT_EQ(b.SacadoAvalista->Nome, "Avalista");
    // The copy issues the same slip.
    a.Cedente.ContaBancaria->CodigoAgencia = b.Cedente.ContaBancaria->CodigoAgencia = "1234";
    // Compares the complete bar codes, so a member that goes into bank 237's code and was lost in
    // the copy can show up even if no check above names it.
    EXPECT_EQ(a.CodigoBarra().Codigo, b.CodigoBarra().Codigo);

    // Parts never written (guarantor, a payer's account) read empty without
    // being made, and copying a title without them takes them from the target.
    const TbsTitulo vazio;
    EXPECT_EQ(vazio.SacadoAvalista->Nome, "");
    EXPECT_EQ(vazio.Sacado.ContaBancaria->NumeroConta, "");
    EXPECT_FALSE(vazio.SacadoAvalista.Definida());
    EXPECT_FALSE(vazio.Sacado.ContaBancaria.Definida());
    b.Assign(vazio);
    EXPECT_EQ(b.Cedente.ContaBancaria->CodigoAgencia, "");  // kept in the title, emptied
    EXPECT_EQ(b.Cedente.ContaBancaria->Banco.Codigo(), "");
    // Definida is asked before anything is read through b again, so the answer reflects Assign
    // alone.
    EXPECT_FALSE(b.SacadoAvalista.Definida());
    EXPECT_FALSE(b.Sacado.ContaBancaria.Definida());
    EXPECT_EQ(b.Sacado.ContaBancaria->NumeroConta, "");
}

TEST(TbsTitulo, Defaults) {
    TbsTitulo t;
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_FALSE(t.DataVencimento.isValid());
    TbsCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    // A new batch counts as a return; GerarRemessa switches it to tmRemessa, as the remittance
    // tests check.
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
}

TEST(TbsTituloList, OwnershipAndCopies) {
    TbsTituloList l;
    EXPECT_EQ(l.FindInstanceOf<TbsTitulo>(true, 0), -1);
    TbsTitulo t;
    t.NossoNumero = "1";
    EXPECT_EQ(l.Add(t), 0);
    EXPECT_EQ(l.Add(t), 1);
    // Changing t after the two Add calls proves that the list holds copies, each with an address
    // of its own.
    t.NossoNumero = "2";
    EXPECT_EQ(l[0].NossoNumero, "1");
    EXPECT_EQ(l[1].NossoNumero, "1");
    EXPECT_NE(&l[0], &l[1]);

    auto proprio = std::make_unique<TbsTitulo>();
    TbsTitulo* p = proprio.get();
    // Insert takes over the object itself instead of copying it, so the raw pointer p still
    // identifies it inside the list.
    l.Insert(1, std::move(proprio));
    EXPECT_EQ(&l[1], p);
    EXPECT_EQ(l.IndexOf(p), 1);
    EXPECT_EQ(l.FindInstanceOf<TbsTitulo>(true, 2), 2);
    // The list has three titles at this point, so a search starting at index 3 begins past the end
    // and finds nothing.
    EXPECT_EQ(l.FindInstanceOf<TbsTitulo>(false, 3), -1);
    EXPECT_EQ(l.Remove(p), 1);
    EXPECT_EQ(l.Count(), 2);
    // The title has already left the list, so p serves only as an address to look for, and a miss
    // gives -1.
    EXPECT_EQ(l.Remove(p), -1);
    auto outro = std::make_unique<TbsTitulo>();
    outro->NossoNumero = "9";
    l.SetItem(0, std::move(outro));
    EXPECT_EQ(l[0].NossoNumero, "9");
}

TEST(Rotinas, HsbcSumUsesLocaleNumbers) {
    TbsTitulo t;
    // Operands and result use a decimal comma: 1,5 + 2 + 0,25 = 3,75. A text that is no number
    // raises EbsErro instead of counting as zero.
    EXPECT_EQ(t.ModuloHsbc("1,5", "2", "0,25"), "3,75");
    EXPECT_THROW(t.ModuloHsbc("x", "1", "2"), EbsErro);
}
