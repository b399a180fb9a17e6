/*
 * Checks the money and text rules behind the payable title editor against fixed figures. The first
 * three tests run plain functions over tables of cases and need no database. The Guardas tests
 * seed tables through the fixture and, where a rule works on a title, open it in a
 * RegistroTituloPagar first. Refusals are read from the recorded messages or from the exception
 * itself, and a title changed by SQL is reopened before the rule is called again.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "frame/Excecoes.h"
#include "titles/CalculosTitulo.h"
#include "titles/RegistroTituloPagar.h"
#include "titles/tests/TitulosFixture.h"

namespace korva::payables::teste {
namespace {

using korva::Money;

Money reais(double v) { return Money::fromDouble(v); }

TEST(ValorAtualizado, WorkedRows) {
    const QDate segunda(2025, 6, 9);
    const QDate sabado(2025, 6, 7);
    struct Caso {
        const char* nome;
        QDate hoje;
        std::function<void(DadosValorAtualizado&)> ajusta;
        double esperado;
    };
    // The starting point is 1000 due on 20 June 2025, later than any date used as today, so a case
    // without charges or discounts of its own yields the plain value.
    auto base = [](DadosValorAtualizado& d) {
        d.valor = reais(1000);
        d.vencimentoOriginal = QDate(2025, 6, 20);
    };
    // Due three days after today. With a rebate of 10 the daily discount is not granted: 1000 - 10
    // - 5 = 985. With no rebate the three days of anticipation count at 2 each: 1000 - 5 - 6 =
    // 989.
    auto comDescontos = [&](QDate hoje, double abatimento) {
        return [=](DadosValorAtualizado& d) {
            d.abatimento = reais(abatimento);
            d.desconto = reais(5);
            d.descontoPercentual = false;
            d.dataDesconto = hoje;
            d.descontoDiario = reais(2);
            d.vencimentoOriginal = hoje.addDays(3);
        };
    };
    // A due date on a Saturday can be met on the Monday without charges. From the Tuesday on, the
    // days count from the Saturday itself, not from the Monday: 20 + 3 x 1.5 = 24.5, giving
    // 1024.5.
    auto encargos = [&](DadosValorAtualizado& d) {
        d.vencimentoOriginal = sabado;
        d.multa = reais(20);
        d.moraDiaria = reais(1.5);
    };
    const Caso casos[] = {
        {"abatimento: só o desconto", segunda, comDescontos(segunda, 10), 985},
        {"sem abatimento: desconto e antecipação", segunda, comDescontos(segunda, 0), 989},
        {"vence sábado, hoje segunda: sem multa", segunda, encargos, 1000},
        {"vence sábado, hoje domingo: sem multa", segunda.addDays(-1), encargos, 1000},
        {"vence sábado, hoje terça: multa e 3 dias", segunda.addDays(1), encargos, 1024.5},
        {"vence quinta, hoje segunda: multa e 4 dias", segunda,
         [&](DadosValorAtualizado& d) {
             encargos(d);
             // Set after encargos, which would otherwise put the Saturday back. Thursday to Monday
             // is four days, weekend included: 1000 + 20 + 4 x 1.5 = 1026.
             d.vencimentoOriginal = QDate(2025, 6, 5);
         },
         1026},
        {"sem primeiro vencimento: sem encargos", segunda,
         [&](DadosValorAtualizado& d) {
             encargos(d);
             // With no original due date there is nothing to count lateness from, so neither the
             // fine nor the daily interest is added.
             d.vencimentoOriginal.reset();
         },
         1000},
        {"liquidado", segunda, [](DadosValorAtualizado& d) { d.liquidado = true; }, 0},
        {"desconto percentual até hoje", segunda,
         [&](DadosValorAtualizado& d) {
             // descontoPercentual is left at its default here, and 10 is taken as a percentage:
             // 1000 - 100 = 900. The discount date itself still earns the discount.
             d.desconto = reais(10);
             d.dataDesconto = segunda;
         },
         900},
        {"desconto percentual com quatro casas na taxa", segunda,
         [&](DadosValorAtualizado& d) {
             // The rate must keep its four decimals: 2.5678% of 1000 is 25.678, leaving 974.322,
             // while a rate rounded to 2.57 would leave 974.3.
             d.desconto = korva::Money::parse("2,5678").value();
             d.dataDesconto = segunda;
         },
         974.322},
        {"desconto vencido ontem", segunda,
         [&](DadosValorAtualizado& d) {
             // One day past the discount date the whole discount is lost.
             d.desconto = reais(10);
             d.dataDesconto = segunda.addDays(-1);
         },
         1000},
        {"juros fixos e taxa do boleto", segunda,
         [](DadosValorAtualizado& d) {
             // Fixed interest and the bank-slip fee are added even though the title is not
             // overdue: 1000 + 7 + 3.5 = 1010.5.
             d.valorJuros = reais(7);
             d.taxaBoleto = reais(3.5);
         },
         1010.5},
    };
    for (const auto& c : casos) {
        // A fresh record for each case keeps one case's adjustments out of the next.
        DadosValorAtualizado d;
        base(d);
        c.ajusta(d);
        EXPECT_EQ(CalculaValorAtualizado(d, c.hoje), reais(c.esperado)) << c.nome;
    }
}

// Each rule changes the Encargos it is given in place, so a case pairs the state before leaving a
// field with the whole state expected afterwards, including the fields that must stay as they
// were.
TEST(CamposDinheiro, ExitRules) {
    struct Caso {
        const char* nome;
        void (*regra)(Encargos&);
        Encargos antes;
        Encargos depois;
    };
    // Builds charges on a value of 200 from name and amount pairs. A name that matches none of the
    // comparisons is ignored without notice, so a new field needs its own line here.
    auto e = [](std::initializer_list<std::pair<const char*, double>> v, bool data = false) {
        Encargos x;
        x.valor = reais(200);
        x.temDataDesconto = data;
        for (const auto& [k, n] : v) {
            const std::string c = k;
            Money m = reais(n);
            if (c == "multa") x.multa = m;
            if (c == "jurosMulta") x.jurosMulta = m;
            if (c == "mora") x.moraDiaria = m;
            if (c == "jurosMora") x.jurosMora = m;
            if (c == "juros") x.valorJuros = m;
            if (c == "diario") x.descontoDiario = m;
            if (c == "desconto") x.desconto = m;
        }
        return x;
    };
    // Percentages apply to the 200: a fine of 2.5% becomes 5 and interest of 0.5% becomes 1 a day.
    // Fixed interest and daily interest exclude each other, and the field left last wins.
    const Caso casos[] = {
        {"multa % calcula a multa", SaidaMultaPercentual, e({{"jurosMulta", 2.5}}),
         e({{"jurosMulta", 2.5}, {"multa", 5}})},
        {"multa % zero não mexe", SaidaMultaPercentual, e({{"multa", 9}}), e({{"multa", 9}})},
        {"mora % calcula a mora e zera os juros", SaidaMoraPercentual, e({{"jurosMora", 0.5}, {"juros", 7}}),
         e({{"jurosMora", 0.5}, {"mora", 1}})},
        {"juros zeram a mora e o percentual", SaidaValorJuros, e({{"jurosMora", 0.5}, {"mora", 1}, {"juros", 7}}),
         e({{"juros", 7}})},
        {"juros sem mora ficam", SaidaValorJuros, e({{"juros", 7}}), e({{"juros", 7}})},
        {"desconto diário zera o desconto e a data", SaidaDescontoDiario, e({{"diario", 2}, {"desconto", 5}}, true),
         e({{"diario", 2}})},
    };
    auto igual = [](const Encargos& a, const Encargos& b) {
        return a.multa == b.multa && a.jurosMulta == b.jurosMulta && a.moraDiaria == b.moraDiaria &&
               a.jurosMora == b.jurosMora && a.valorJuros == b.valorJuros && a.descontoDiario == b.descontoDiario &&
               a.desconto == b.desconto && a.temDataDesconto == b.temDataDesconto;
    };
    for (const auto& c : casos) {
        Encargos x = c.antes;
        c.regra(x);
        EXPECT_TRUE(igual(x, c.depois)) << c.nome;
    }
    // The discount: given, the date opens and the daily discount goes; zero, the date goes.
    Encargos d = e({{"desconto", 5}, {"diario", 2}});
    EXPECT_TRUE(SaidaDesconto(d));
    EXPECT_TRUE(d.descontoDiario.isZero());
    Encargos z = e({}, true);
    EXPECT_FALSE(SaidaDesconto(z));
    EXPECT_FALSE(z.temDataDesconto);
}

// Symbols such as º, $, @ and a loose accent become dots, while accented vowels lose their accent
// and keep their case. Ç, Ñ and the hyphen pass through unchanged, so "AÇÃO Ñ" becomes "AÇAO Ñ".
TEST(NumeroTitulo, Normalisation) {
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("NFº12$3"), QStringLiteral("NF.12.3")},
        {QStringLiteral("ÁÉÍÓÚ-àêïõü"), QStringLiteral("AEIOU-aeiou")},
        {QStringLiteral("AÇÃO Ñ"), QStringLiteral("AÇAO Ñ")},
        {QStringLiteral("a@b^c`d~eªf´g"), QStringLiteral("a.b.c.d.e.f.g")},
        {QStringLiteral("123-1"), QStringLiteral("123-1")},
    };
    for (const auto& [de, para] : casos) EXPECT_EQ(NormalizaNumeroTitulo(de), para) << de.toStdString();
}

class Guardas : public TitulosFixture {};

// The first argument of VerificaPermissaoDistribuicao selects the action, which also shows in the
// refusal: 2 is worded as "excluir" and 1 as "alterar".
TEST_F(Guardas, DistributionRightsCompanyGuardAndRate) {
    titulo({.chave = 1});
    RegistroTituloPagar r;
    r.AbreTitulos(1, 0);
    // Without the right (JOANA's row has 0): refused with the action's word.
    EXPECT_THROW(VerificaPermissaoDistribuicao(2, r.Q_TituloPagar), korva::Abort);
    EXPECT_EQ(ui.lastMessage(), "Usuário não possui permissão para excluir a Distribuição Financeira !");
    sql("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1");
    EXPECT_TRUE(VerificaPermissaoDistribuicao(0, r.Q_TituloPagar));
    // An approved title under payment approval needs ALTERAR_DISTRIBUICAO.
    sql("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'");
    // The approval state is taken from the open dataset, so the title is reopened after the
    // update. The employee's rights need no such step: the update further down is seen by the next
    // call.
    r.AbreTitulos(1, 0);
    EXPECT_THROW(VerificaPermissaoDistribuicao(1, r.Q_TituloPagar), korva::Abort);
    EXPECT_EQ(ui.lastMessage(),
              "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos "
              "Aprovados ou Vistados !");
    sql("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 1");
    EXPECT_TRUE(VerificaPermissaoDistribuicao(1, r.Q_TituloPagar));
    // No employee row at all: no right.
    sql("DELETE FROM KORVA_RH.FUNCIONARIO");
    EXPECT_THROW(VerificaPermissaoDistribuicao(0, r.Q_TituloPagar), korva::Abort);

    QLineEdit campo;
    EXPECT_NO_THROW(ValidaEmpresaPermitida(2, &campo));
    // The message travels in the exception here, not through the recorded dialogs, hence the
    // catch. ADD_FAILURE covers the case where nothing is thrown.
    try {
        ValidaEmpresaPermitida(3, &campo);
        ADD_FAILURE() << "company 3 passed";
    } catch (const frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Empresa não permitida!");
    }
    EXPECT_TRUE(CotacaoIndice(2).isZero());  // no value for the day
    sql("INSERT INTO KORVA_FIN.COTACAO_INDICE VALUES (2, :D, 5.5)", {{"D", hoje()}});
    EXPECT_EQ(CotacaoIndice(2), reais(5.5));
    EXPECT_EQ(CifraIndice(2), "US$");
}

// Payments of 100 and 15.5 add up, the reversal of 40 is taken off, and the 500 tied to modality 9
// stays out: 100 - 40 + 15.5 = 75.5.
TEST_F(Guardas, TotalPaidOutsideModalitiesSubtractsReversals) {
    titulo({.chave = 1});
    const char* pagamentos[] = {"(1, 1, NULL, 100, 0)", "(2, 1, NULL, 40, 1)", "(3, 1, 9, 500, 0)",
                                "(4, 1, NULL, 15.5, 0)"};
    for (const char* p : pagamentos)
        sql(std::string("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                        "ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, ESTORNO) VALUES ") +
            p);
    db::Dataset q;
    q.SetDatabaseName("Data_Base");
    // This text alone would select all payments of the title, whatever their modality; leaving out
    // the 500 is the work of the function under test.
    const QString texto = QStringLiteral(
        "SELECT pagamento_titulo.VALOR_BRUTO, pagamento_titulo.ESTORNO, :HOJE H FROM KORVA_FIN.PAGAMENTO_TITULO "
        "pagamento_titulo\nWHERE pagamento_titulo.SEQUENCIAL_TITULO_PAGAR = :sequencial\n/*FILTRO*/");
    EXPECT_EQ(TotalPagoSemModalidade(q, texto, 1), reais(75.5));
    // A title without payments gives zero rather than a failure.
    EXPECT_TRUE(TotalPagoSemModalidade(q, texto, 2).isZero());
}

TEST_F(Guardas, PlaceOfPaymentAndExchangePanel) {
    titulo({.chave = 1, .origem = "M"});
    titulo({.chave = 2, .origem = "D"});
    sql("INSERT INTO KORVA_FIN.PARAMETRO_LOCAL_COBRANCA VALUES (1, 'joana', 2)");
    RegistroTituloPagar r;
    r.AbreTitulos(0, 0, "S", "S", "S");
    auto& t = r.Q_TituloPagar;
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {2}));
    // For origin D the rule does not apply, and the empty optional tells that apart from a true or
    // false answer.
    EXPECT_FALSE(AjustaLocalCobranca(t).has_value());
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {1}));
    // A stored place of payment stays; the edit is locked all the same.
    EXPECT_EQ(AjustaLocalCobranca(t), std::optional<bool>(true));
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 1);
    // A new row has no place of payment yet, so company 2 from the parameter row inserted above is
    // filled in along with its name.
    t.Insert();
    t.FieldByName("ORIGEM").SetValue("M");
    EXPECT_EQ(AjustaLocalCobranca(t), std::optional<bool>(true));
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL_LOCAL").AsString(), "Beta");
    // National currency: the panel hides and the closing data go.
    t.FieldByName("DATA_FECHAMENTO_CAMBIO").SetValue(hoje());
    t.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetValue(reais(5.1));
    EXPECT_FALSE(AjustaFechamentoCambio(t));
    EXPECT_TRUE(t.FieldByName("DATA_FECHAMENTO_CAMBIO").IsNull());
    EXPECT_TRUE(t.FieldByName("VALOR_FECHAMENTO_CAMBIO").AsMoney().isZero());
    t.FieldByName("CODIGO_INDICE").SetValue(2);
    EXPECT_TRUE(AjustaFechamentoCambio(t));
    // Dropping the inserted row leaves the dataset without a half-filled title at the end of the
    // test.
    t.Cancel();
}

}  // namespace
}  // namespace korva::payables::teste
