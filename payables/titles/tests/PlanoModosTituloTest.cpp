/*
 * Feeds hand-built title situations to PlanoDoTitulo and checks the plan that comes back: which
 * controls are enabled, which are read-only and which origin items are offered. It needs neither a
 * window nor a database. The first test follows a few edge cases and asks about single controls,
 * while the second runs a table of situations and compares the whole set of enabled key controls
 * at once. Where a test changes a situation, it asks PlanoDoTitulo for a new plan before checking
 * the new effect.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "titles/PlanoModosTitulo.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of QString. The Qt macros open that namespace when Qt is built with one and expand to
// nothing otherwise. With it, a failed set comparison prints readable control names.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace korva::payables::teste {
namespace {

using Estado = SituacaoTitulo::Estado;

// The key controls whose enabled state the table checks.
const QStringList kChave{"RG_Origem", "DBEdit20",  "DBEdit15", "DBEdit1",    "DBEdit2",    "DBEdit7",
                         "DBEdit4",   "b_parcela", "B_Novo",   "b_adiciona", "DBDateEdit3"};

// Reduces a plan to the controls of kChave that it enables. Controls outside that list, such as
// b_modifica or DBMemo1, do not reach the result, so a table row says nothing about them.
std::set<QString> habilitados(const PlanoModos& p) {
    std::set<QString> s;
    for (const auto& n : kChave)
        if (p.habilitado(n)) s.insert(n);
    return s;
}

TEST(PlanoModos, PartEdgeCases) {
    // A new advance title from the purchase orders.
    SituacaoTitulo adiantamento{.estado = Estado::Inserindo, .origem = "A", .ativaOuDesativa = true};
    const PlanoModos a = PlanoDoTitulo(adiantamento);
    EXPECT_FALSE(a.habilitado("RG_Origem"));
    EXPECT_FALSE(a.habilitado("DBEdit2"));
    EXPECT_FALSE(a.habilitado("b_Fornecedor"));
    EXPECT_FALSE(a.habilitado("b_parcela"));
    EXPECT_TRUE(a.habilitado("DBEdit20"));
    EXPECT_FALSE(a.itensOrigem[2]);

    // A visaed "D" title opened read-only under payment approval.
    SituacaoTitulo vistado{.estado = Estado::Visualizando,
                           .origem = "D",
                           .situacaoAprovacao = "V",
                           .aprovacaoPagamento = true,
                           .ativaOuDesativa = false,
                           .alterarDistribuicao = false};
    // Not const, because v is replaced below once the right to change the distribution is granted.
    PlanoModos v = PlanoDoTitulo(vistado);
    for (const char* n :
         {"DBEdit1", "DBEdit15", "DBEdit2", "DBDateEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit4",
          "edtDesconto", "DBComboBox1", "DBDateEdit4", "b_adiciona", "b_modifica", "b_exclui"})
        EXPECT_FALSE(v.habilitado(n)) << n;
    // The company follows replication and the instalments stay open.
    EXPECT_TRUE(v.habilitado("DBEdit20"));
    // Enabled and read-only are separate answers of the plan, so the company field is asked for
    // both.
    EXPECT_FALSE(v.leitura("DBEdit20"));
    EXPECT_TRUE(v.habilitado("b_parcela"));
    // Replication is switched on for one temporary plan and then put back, so the distribution
    // check below differs from the first plan by one flag alone.
    vistado.replicacao = true;
    EXPECT_FALSE(PlanoDoTitulo(vistado).habilitado("DBEdit20"));
    vistado.replicacao = false;
    EXPECT_TRUE(v.leitura("DBMemo1"));
    EXPECT_TRUE(v.leitura("DBMemo2"));
    vistado.alterarDistribuicao = true;
    v = PlanoDoTitulo(vistado);
    for (const char* n : {"b_adiciona", "b_modifica", "b_exclui"}) EXPECT_TRUE(v.habilitado(n)) << n;
    EXPECT_TRUE(v.alteraDistribuicao);

    // A visaed forecast opened editable from the register window.
    SituacaoTitulo previsao{.estado = Estado::Editando,
                            .origem = "P",
                            .situacaoAprovacao = "V",
                            .aprovacaoPagamento = true,
                            .ativaOuDesativa = true,
                            .registroVisivel = true};
    const PlanoModos p = PlanoDoTitulo(previsao);
    for (const char* n : {"DBEdit15", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7"})
        EXPECT_TRUE(p.habilitado(n)) << n;
    EXPECT_FALSE(p.habilitado("DBEdit4"));
    // For origin "P", flags 0 to 6 are checked one by one and index 3 alone may be true. The
    // streamed i tells which position failed.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(p.itensOrigem[static_cast<std::size_t>(i)], i == 3) << i;

    // Payments keep the currency.
    SituacaoTitulo pago{.estado = Estado::Editando, .origem = "D", .ativaOuDesativa = true, .temBaixa = true};
    // The two plans differ in temBaixa alone, so the locked currency can come from nothing else.
    EXPECT_FALSE(PlanoDoTitulo(pago).habilitado("DBEdit4"));
    pago.temBaixa = false;
    EXPECT_TRUE(PlanoDoTitulo(pago).habilitado("DBEdit4"));
}

TEST(PlanoModos, StateOriginApprovalAndRightsTable) {
    // The comparison with esperado is exact: an extra enabled control fails the row just as a
    // missing one does.
    struct Caso {
        const char* nome;
        SituacaoTitulo s;
        std::set<QString> esperado;
    };
    const std::set<QString> todos(kChave.begin(), kChave.end());
    // Writes an expected set as what is missing from the full one. Erasing an unknown name does
    // nothing, so the names must be spelled as in kChave to have an effect.
    auto sem = [&](std::initializer_list<const char*> fora) {
        std::set<QString> s = todos;
        for (const char* f : fora) s.erase(QString::fromLatin1(f));
        return s;
    };
    // Members left out of a row keep their defaults from SituacaoTitulo, and the designators must
    // follow its declaration order. Neighbouring rows are meant to be read against each other: the
    // two "vendo" rows differ only in alteraTituloPagar, which adds five controls but not the
    // currency DBEdit4, and the replication row loses DBEdit20 compared with the approved row
    // above it.
    const Caso casos[] = {
        {"novo, outras despesas", {.estado = Estado::Inserindo, .origem = "D", .ativaOuDesativa = true}, todos},
        {"novo, nota de entrada",
         {.estado = Estado::Inserindo, .origem = "M", .ativaOuDesativa = true},
         sem({"DBEdit20", "DBEdit2"})},
        {"novo, contrato", {.estado = Estado::Inserindo, .origem = "T", .ativaOuDesativa = true}, sem({"B_Novo"})},
        {"alterando, folha",
         {.estado = Estado::Editando, .origem = "L", .ativaOuDesativa = true},
         sem({"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBEdit7", "DBEdit4", "DBDateEdit3"})},
        {"alterando, conversão",
         {.estado = Estado::Editando, .origem = "O", .ativaOuDesativa = true},
         sem({"RG_Origem"})},
        {"alterando pelo registro",
         {.estado = Estado::Editando, .origem = "D", .ativaOuDesativa = true, .registroVisivel = true},
         sem({"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBEdit7", "DBEdit4", "DBDateEdit3"})},
        {"vendo, sem ALTERA_TITULO_PAGAR",
         {.estado = Estado::Visualizando, .origem = "D"},
         {"RG_Origem", "DBEdit20", "b_parcela"}},
        {"vendo, com ALTERA_TITULO_PAGAR",
         {.estado = Estado::Visualizando, .origem = "D", .alteraTituloPagar = true},
         {"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBEdit7", "DBDateEdit3", "b_parcela"}},
        {"aprovado, aprovação ligada, editável",
         {.estado = Estado::Editando,
          .origem = "D",
          .situacaoAprovacao = "A",
          .aprovacaoPagamento = true,
          .ativaOuDesativa = true,
          .alterarDistribuicao = false},
         // Editing mode enables the currency and the distribution again.
         sem({"RG_Origem", "DBEdit15", "DBEdit2", "DBEdit7", "DBDateEdit3"})},
        {"aprovado, replicação",
         {.estado = Estado::Editando,
          .origem = "D",
          .situacaoAprovacao = "A",
          .aprovacaoPagamento = true,
          .replicacao = true,
          .ativaOuDesativa = true,
          .alterarDistribuicao = true},
         sem({"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit2", "DBEdit7", "DBDateEdit3"})},
        {"pendente, aprovação ligada, editável",
         {.estado = Estado::Editando,
          .origem = "D",
          .situacaoAprovacao = "N",
          .aprovacaoPagamento = true,
          .ativaOuDesativa = true},
         todos},
        {"tributação de entrada",
         {.estado = Estado::Editando, .origem = "D", .ativaOuDesativa = true, .tributacaoEntrada = true},
         {"B_Novo"}},
    };
    for (const auto& c : casos) {
        const PlanoModos p = PlanoDoTitulo(c.s);
        EXPECT_EQ(habilitados(p), c.esperado) << c.nome;
    }
}

}  // namespace
}  // namespace korva::payables::teste
