/*
 * Computes what a title payable is worth on a given day, keeps its charge and discount fields
 * consistent, and guards some edits with database settings and user rights. The arithmetic works
 * on plain structs: DadosDoTitulo feeds CalculaValorAtualizado, while LeEncargos takes a snapshot
 * that the Saida functions change and GravaEncargos writes back as differences. The other
 * functions query the database or adjust the title row directly. Refusals leave by exception, so
 * code after a guard runs only when it passed.
 */
#include "titles/CalculosTitulo.h"

#include <QWidget>
#include <stdexcept>

#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::Money;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::frame;

namespace {

// A missing field and a null one both count as zero, so datasets that select fewer columns can be
// read too.
Money dinheiro(const Dataset& t, const char* campo) {
    const auto* f = t.FindField(campo);
    return f && !f->IsNull() ? f->AsMoney() : Money();
}

// The time of day is dropped, so the comparisons made with these dates work on whole days.
std::optional<QDate> data(const Dataset& t, const char* campo) {
    const auto* f = t.FindField(campo);
    if (!f || f->IsNull()) return std::nullopt;
    return f->AsDateTime().toQDateTime().date();
}

const Money kCem = Money::fromUnits(100);

}  // namespace

DadosValorAtualizado DadosDoTitulo(const Dataset& t) {
    DadosValorAtualizado d;
    // The presence of a settlement date alone marks the title as settled; no amount is looked at.
    d.liquidado = data(t, "DATA_BAIXA").has_value();
    d.valor = dinheiro(t, "VALOR");
    d.abatimento = dinheiro(t, "ABATIMENTO");
    d.multa = dinheiro(t, "MULTA");
    d.moraDiaria = dinheiro(t, "MORA_DIARIA");
    d.valorJuros = dinheiro(t, "VALOR_JUROS");
    d.desconto = dinheiro(t, "DESCONTO");
    d.descontoDiario = dinheiro(t, "DESCONTO_DIARIO");
    d.taxaBoleto = dinheiro(t, "TAXA_BOLETO");
    const auto* tipo = t.FindField("DESC_TIPO_DESCONTO");
    // Without the field the discount is a fixed amount, although the struct itself starts out as a
    // percentage.
    d.descontoPercentual = tipo && tipo->AsString() == "%";
    d.vencimentoOriginal = data(t, "DATA_VENCIMENTO_ORIGINAL");
    d.dataDesconto = data(t, "DATA_DESCONTO");
    return d;
}

// Qt numbers Monday 1 to Sunday 7, so 8 - dia adds two days to a Saturday and one to a Sunday. Due
// on Saturday the 4th, it gives Monday the 6th while today is the 6th or earlier. From Tuesday the
// 7th it gives the 4th again, and the title is then three days late, not one.
std::optional<QDate> VencimentoEfetivo(std::optional<QDate> vencimento, QDate hoje) {
    if (!vencimento) return std::nullopt;
    const int dia = vencimento->dayOfWeek();
    if (dia == Qt::Saturday || dia == Qt::Sunday) {
        const QDate segunda = vencimento->addDays(8 - dia);
        if (hoje <= segunda) return segunda;
    }
    return vencimento;
}

namespace {

// `taxa` % of `valor`, rounded once to four decimals (half away from zero):
// dividing the rate by 100 first would drop its third and fourth decimals.
Money PercentualExato(Money valor, Money taxa) {
    // Both raw values carry the factor kScale, so the product carries it twice; dividing by 100 *
    // kScale removes one of them and applies the percent. The 128-bit type holds products beyond
    // 64 bits.
    const __int128 n = static_cast<__int128>(valor.raw()) * taxa.raw();
    const __int128 d = static_cast<__int128>(100) * Money::kScale;
    const __int128 a = n < 0 ? -n : n;
    // Integer form of a/d + 1/2, done on the magnitude so that halves move away from zero: a = 5,
    // d = 2 gives 12 / 4 = 3, and -5 gives -3.
    __int128 q = (2 * a + d) / (2 * d);
    if (n < 0) q = -q;
    // Checked before the cast below, which would otherwise cut a large result down to a wrong
    // amount.
    if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("Money overflow");
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

}  // namespace

// A settled title is worth zero. Otherwise charges are added to the reduced value, discounts come
// off, and the slip fee is added last. Value 1000, fine 20, daily interest 0.50, fee 3 and ten
// days late, with no discounts: 1000 + 20 + 5 + 3 = 1028.
Money CalculaValorAtualizado(const DadosValorAtualizado& t, QDate hoje) {
    if (t.liquidado) return Money();
    const Money zero;
    const Money base = t.abatimento > zero ? t.valor - t.abatimento : t.valor;
    const auto efetivo = VencimentoEfetivo(t.vencimentoOriginal, hoje);
    // Without a due date this is false, which also protects the dereference in `mora`. When it is
    // true, daysTo is at least 1.
    const bool atrasado = efetivo && hoje > *efetivo;
    const Money multa = atrasado && t.multa > zero ? t.multa : zero;
    const Money mora = atrasado && t.moraDiaria > zero ? t.moraDiaria * efetivo->daysTo(hoje) : zero;
    // The fixed interest does not depend on delay: it counts before the due date too.
    const Money juros = t.valorJuros > zero ? t.valorJuros : zero;
    const Money bruto = base + multa + mora + juros;
    Money desconto;
    // The discount still holds on its last day. A percentage applies to the full value, not to the
    // value less the abatement: 2 % of 1000 is 20 even with an abatement of 100.
    if (t.dataDesconto && *t.dataDesconto >= hoje && t.desconto > zero)
        desconto = t.descontoPercentual ? PercentualExato(t.valor, t.desconto) : t.desconto;
    Money antecipado;
    // Days run to the original due date, not to the Monday it may move to: five days early at 1.00
    // a day takes off 5.00.
    if (t.vencimentoOriginal && *t.vencimentoOriginal > hoje && t.descontoDiario > zero)
        antecipado = t.descontoDiario * hoje.daysTo(*t.vencimentoOriginal);
    Money liquido;
    // Without an abatement both discounts come off: 1000 - 20 - 5 = 975. With one, only a single
    // discount counts, and the dated discount goes before the daily one: 900 - 20 = 880.
    if (t.abatimento <= zero)
        liquido = bruto - desconto - antecipado;
    else
        liquido = desconto <= zero ? bruto - antecipado : bruto - desconto;
    return t.taxaBoleto + liquido;
}

Encargos LeEncargos(const Dataset& t) {
    Encargos e;
    e.valor = dinheiro(t, "VALOR");
    e.multa = dinheiro(t, "MULTA");
    e.jurosMulta = dinheiro(t, "JUROS_MULTA");
    e.moraDiaria = dinheiro(t, "MORA_DIARIA");
    e.jurosMora = dinheiro(t, "JUROS_MORA");
    e.valorJuros = dinheiro(t, "VALOR_JUROS");
    e.descontoDiario = dinheiro(t, "DESCONTO_DIARIO");
    e.desconto = dinheiro(t, "DESCONTO");
    e.temDataDesconto = data(t, "DATA_DESCONTO").has_value();
    return e;
}

// Only differences are set, so untouched fields keep what they hold. `valor` is just an input to
// the percentages and is not written. Nothing here calls Edit; the row's state is left to the
// caller.
void GravaEncargos(Dataset& t, const Encargos& a, const Encargos& d) {
    auto grava = [&](const char* campo, Money antes, Money depois) {
        if (antes != depois) t.FieldByName(campo).SetValue(depois);
    };
    grava("MULTA", a.multa, d.multa);
    grava("JUROS_MULTA", a.jurosMulta, d.jurosMulta);
    grava("MORA_DIARIA", a.moraDiaria, d.moraDiaria);
    grava("JUROS_MORA", a.jurosMora, d.jurosMora);
    grava("VALOR_JUROS", a.valorJuros, d.valorJuros);
    grava("DESCONTO_DIARIO", a.descontoDiario, d.descontoDiario);
    grava("DESCONTO", a.desconto, d.desconto);
    // The date can only be cleared here; a date newly given is not in Encargos, which knows just
    // whether there is one.
    if (a.temDataDesconto && !d.temDataDesconto) t.FieldByName("DATA_DESCONTO").Clear();
}

// A 2 % rate on 1500 gives 2 * 1500 / 100 = 30. With a zero or negative rate the fine stays as it
// was.
void SaidaMultaPercentual(Encargos& e) {
    if (e.jurosMulta > Money()) e.multa = e.jurosMulta.mul(e.valor).div(kCem);
}

void SaidaMoraPercentual(Encargos& e) {
    if (e.jurosMora > Money()) e.moraDiaria = e.jurosMora.mul(e.valor).div(kCem);
    // Stands outside the percentage test, so a daily interest entered by hand also clears the
    // fixed value.
    if (!e.moraDiaria.isZero() && !e.valorJuros.isZero()) e.valorJuros = Money();
}

// The mirror of SaidaMoraPercentual: the field just left wins. The percentage goes too, or the
// next exit from it would compute the daily interest again.
void SaidaValorJuros(Encargos& e) {
    if (!e.valorJuros.isZero() && !e.moraDiaria.isZero()) {
        e.moraDiaria = Money();
        e.jurosMora = Money();
    }
}

void SaidaDescontoDiario(Encargos& e) {
    if (e.descontoDiario > Money() && e.desconto > Money()) {
        e.desconto = Money();
        e.temDataDesconto = false;
    }
}

// A zero discount drops its date but leaves the daily discount alone, so that one can stand by
// itself.
bool SaidaDesconto(Encargos& e) {
    if (!e.desconto.isZero()) {
        if (!e.descontoDiario.isZero()) e.descontoDiario = Money();
        return true;
    }
    e.temDataDesconto = false;
    return false;
}

QString NormalizaNumeroTitulo(const QString& numero) {
    static const QString pontos = QStringLiteral("$@^`~ª´º");
    struct Vogais {
        QString de;
        QChar para;
    };
    static const Vogais vogais[] = {
        {QStringLiteral("ÀÁÂÃÄ"), 'A'}, {QStringLiteral("ÈÉÊË"), 'E'}, {QStringLiteral("ÌÍÎÏ"), 'I'},
        {QStringLiteral("ÒÓÔÕÖ"), 'O'}, {QStringLiteral("ÙÚÛÜ"), 'U'}, {QStringLiteral("àáâãä"), 'a'},
        {QStringLiteral("èéêë"), 'e'},  {QStringLiteral("ìíîï"), 'i'}, {QStringLiteral("òóôõö"), 'o'},
        {QStringLiteral("ùúûü"), 'u'},
    };
    QString out = numero;
    // Characters are swapped one for one, so the length stays the same: "Nº 12À" becomes "N. 12A".
    for (auto& c : out) {
        if (pontos.contains(c)) {
            c = '.';
            continue;
        }
        for (const auto& v : vogais)
            if (v.de.contains(c)) c = v.para;
    }
    return out;
}

QString CifraIndice(const Value& codigo) {
    if (codigo.isNull()) return {};
    return BuscaValor("KORVA_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", codigo).toQString();
}

Money CotacaoIndice(const Value& codigo) {
    const Value v = ConexaoDataBase().queryValue("SELECT KORVA_FIN.VALOR_INDICE(:INDICE, TRUNC(SYSDATE)) FROM DUAL",
                                                 {{"INDICE", codigo}});
    return v.isNull() ? Money() : v.toMoney();
}

// Narrows a copy of the text, so the caller's query stays whole. Q_Baixa is left open on the
// narrowed text and must be given its full text again before showing the whole history. A text
// without the marker would sum all payments.
Money TotalPagoSemModalidade(Dataset& Q_Baixa, const QString& sqlBaixa, const Value& chave) {
    Q_Baixa.Close();
    QString texto = sqlBaixa;
    texto.replace(QStringLiteral("/*FILTRO*/"),
                  QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    Q_Baixa.SQL().setText(texto.toStdString());
    Q_Baixa.ParamByName("sequencial").SetValue(chave);
    Q_Baixa.ParamByName("HOJE").SetValue(DataHoraServidor().date());
    Q_Baixa.Open();
    if (Q_Baixa.IsEmpty()) return Money();
    Money total;
    // The loop moves the cursor, so the row is remembered and the bound controls are held still
    // until it is restored.
    const int linha = Q_Baixa.RecNo();
    Q_Baixa.DisableControls();
    for (Q_Baixa.First(); !Q_Baixa.Eof(); Q_Baixa.Next()) {
        const Money v = Q_Baixa.FieldByName("VALOR_BRUTO").AsMoney();
        const auto& estorno = Q_Baixa.FieldByName("ESTORNO");
        // A null ESTORNO counts as a payment: 100, 50 and a reversal of 50 total 100.
        total = !estorno.IsNull() && estorno.AsInteger() != 0 ? total - v : total + v;
    }
    Q_Baixa.SetRecNo(linha);
    Q_Baixa.EnableControls();
    return total;
}

std::optional<LocalCobranca> LocalCobrancaConfigurado(const Value& empresa) {
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4044*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P "
        "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL "
        "WHERE P.CODIGO_EMPRESA = :EMPRESA AND UPPER(P.USUARIO) = UPPER(:USUARIO)",
        {{"EMPRESA", empresa}, {"USUARIO", UsuarioBanco()}});
    if (!c.next()) return std::nullopt;
    return LocalCobranca{c.value(0), c.value(1)};
}

// The three answers differ: nullopt means the rule does not apply, false that it applies but
// nothing is configured, true that the place is fixed.
std::optional<bool> AjustaLocalCobranca(Dataset& t) {
    if (t.FieldByName("ORIGEM").AsString() != "M") return std::nullopt;
    const auto local = LocalCobrancaConfigurado(t.FieldByName("CODIGO_EMPRESA").Value());
    if (!local) return false;
    const auto& atual = t.FieldByName("CODIGO_EMPRESA_LOCAL");
    // A new row takes the configured place even over one already there; an existing row keeps any
    // non-zero place.
    if (t.State() == DatasetState::Insert || atual.IsNull() || atual.AsInteger() == 0) {
        if (t.State() == DatasetState::Browse) t.Edit();
        t.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(local->empresa);
        t.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(local->nome);
    }
    return true;
}

bool AjustaFechamentoCambio(Dataset& t) {
    bool visivel = false;
    try {
        const Value nacional = ValorConfiguracao("MOEDA_NACIONAL");
        const Value indice = t.FieldByName("CODIGO_INDICE").Value();
        // Two nulls count as the same currency and exactly one null as different. The null
        // comparison comes first, so toInt runs only when both have a value.
        visivel = !(indice.isNull() && nacional.isNull()) &&
                  (indice.isNull() != nacional.isNull() || indice.toInt() != nacional.toInt());
    } catch (...) {
        // A failed lookup or conversion hides the panel, and the clearing below then applies as
        // for the national currency.
        visivel = false;
    }
    if (visivel) return true;
    // Tests first whether anything needs clearing, so that a row already in order is not put into
    // edit. A null rate counts as needing its zero.
    const bool limpa = !t.FieldByName("DATA_FECHAMENTO_CAMBIO").IsNull() ||
                       t.FieldByName("VALOR_FECHAMENTO_CAMBIO").IsNull() ||
                       !t.FieldByName("VALOR_FECHAMENTO_CAMBIO").AsMoney().isZero();
    if (limpa) {
        if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
        t.FieldByName("DATA_FECHAMENTO_CAMBIO").Clear();
        t.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetValue(Money());
    }
    return false;
}

void ValidaEmpresaPermitida(const Value& empresa, QWidget* controle) {
    const Value n = ConexaoDataBase().queryValue(
        "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :EMPRESA", {{"EMPRESA", empresa}});
    if (n.toInt() > 0) return;
    // Focus moves before the exception, and only to a control that can take it.
    if (controle && controle->isEnabled() && controle->isVisible()) controle->setFocus(Qt::OtherFocusReason);
    throw Erro(QStringLiteral("Empresa não permitida!"));
}

bool VerificaPermissaoDistribuicao(int acao, const Dataset& t) {
    static const char* palavras[] = {"adicionar", "alterar", "excluir"};
    // The action picks only the word in the message, with "adicionar" for values outside 0 to 2;
    // the checks are the same for all three.
    const QString palavra = QString::fromUtf8(palavras[acao < 0 || acao > 2 ? 0 : acao]);
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE "
        "USERNAME = USER");
    // A session user without an employee row gets null rights, which the first check refuses.
    const bool temLinha = c.next();
    const Value permite = temLinha ? c.value(0) : Value();
    const Value altera = temLinha ? c.value(1) : Value();
    if (permite.isNull() || permite.toInt() == 0) {
        korva::ui::info(
            QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !").arg(palavra));
        throw korva::Abort();
    }
    const Value aprovacao = ValorConfiguracao("APROVACAO_PAGAMENTO");
    const std::string situacao = t.FieldByName("SITUACAO_APROVACAO").AsString();
    // The second right matters only when payment approval is switched on, the title's situation is
    // "A" or "V", and its origin is not "P".
    if (!aprovacao.isNull() && aprovacao.toInt() == 1 && (situacao == "A" || situacao == "V") &&
        t.FieldByName("ORIGEM").AsString() != "P" && temLinha && (altera.isNull() || altera.toInt() == 0)) {
        korva::ui::info(
            QStringLiteral(
                "Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !")
                .arg(palavra));
        throw korva::Abort();
    }
    return true;
}

}  // namespace korva::payables
