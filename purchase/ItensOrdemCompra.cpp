/*
 * Judges an order item before it is posted and works out the order's totals and terms, with no
 * database or screen access of its own: lookups arrive as callbacks in ConsultasItem. An item goes
 * through VerificaCamposItem, then a price method, SituacaoPorCota or SituacaoPorFaixa, then
 * VerificaFinalItem, which relies on the first step having proved the species numeric. Percentages
 * and divisions use two helpers that work on Money's raw integers in 128 bits. No state is kept
 * between calls.
 */
#include "purchase/ItensOrdemCompra.h"

#include <map>
#include <tuple>

namespace korva::purchase {

namespace {

using i128 = __int128;

// Exact product of the factors divided by 10^divisorExp, rounded half away
// from zero to the given decimals (at most four).
Money ProdutoArredondado(std::initializer_list<Money> fatores, int divisorExp, int decimais) {
    // Each raw value carries kScale once, so den takes back all but one of them and q ends up as a
    // raw value again. The product must fit in 128 bits.
    i128 num = 1, den = 1;
    bool primeiro = true;
    for (Money f : fatores) {
        num *= f.raw();
        if (!primeiro) den *= Money::kScale;
        primeiro = false;
    }
    for (int i = 0; i < divisorExp; ++i) den *= 10;
    // Widening den rounds to the wanted decimals in one go. With four stored decimals, 2.345 to
    // two is (23450 * 2 + 100) / 200 = 235, scaled back to 23500.
    for (int i = decimais; i < Money::kDecimals; ++i) den *= 10;
    // Integer division truncates toward zero, so the half is added to the magnitude and the sign
    // restored later; otherwise -2.345 would give -2.34.
    const bool negativo = (num < 0) != (den < 0);
    i128 a = num < 0 ? -num : num;
    i128 q = (a * 2 + den) / (den * 2);
    if (negativo) q = -q;
    for (int i = decimais; i < Money::kDecimals; ++i) q *= 10;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

// a / b rounded half away from zero to the given decimals.
Money QuocienteArredondado(Money a, Money b, int decimais) {
    // The common scale of a and b cancels out: 1000 / 3 to two decimals is 100000 / 3 = 33333, or
    // 333.33. b must not be zero.
    i128 num = a.raw(), den = b.raw();
    for (int i = 0; i < decimais; ++i) num *= 10;
    const bool negativo = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    i128 q = (num * 2 + den) / (den * 2);
    if (negativo) q = -q;
    for (int i = decimais; i < Money::kDecimals; ++i) q *= 10;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

QString DescricaoPorCota(const QString& s) {
    if (s == "O") return "Ok";
    if (s == "L") return "Liberado";
    return QString::fromUtf8("Ag. Liberação");
}

Money Zero(const std::optional<Money>& v) { return v.value_or(Money()); }

}  // namespace

QString DescricaoSituacaoItem(const QString& s) {
    if (s == "PO") return QString::fromUtf8("Preço Ok");
    if (s == "DM") return QString::fromUtf8("Preço Dentro da Margem");
    if (s == "AM") return QString::fromUtf8("Preço Acima da Margem");
    return DescricaoPorCota(s);
}

bool HabilitaBotaoInclui(const QString& situacao, int validarCotaOc, int validarEspecieNegociadaOc) {
    return (situacao == "AP" || situacao == "RE") && (validarCotaOc == 1 || validarEspecieNegociadaOc == 1);
}

// A release replaces the limit of its own payment form, while "L" or "O" is still judged by the
// quota itself. With a cash quota of 200 released to 210, 195 gives "O", 205 gives "L", and 215 is
// refused under "G" or marked "A" otherwise. A refusal leaves situacao empty.
ResultadoPreco SituacaoPorCota(const QString& metodo, const QString& forma, Money preco,
                               const std::optional<Cota>& cota, const std::optional<Liberacao>& lib) {
    ResultadoPreco r;
    const Cota c = cota.value_or(Cota{});
    Money lv = c.avista, lp = c.aprazo;
    if (lib) (lib->formaPagamento == "VI" ? lv : lp) = lib->valor;
    const Money precoCota = forma == "VI" ? c.avista : c.aprazo;
    const bool acimaVista = forma == "VI" && preco > lv;
    const bool acimaPrazo = forma == "PR" && preco > lp;
    if (metodo == "G") {
        // Tested before the limits, since c is then just a default Cota; a release does not make
        // up for a missing quota.
        if (!cota) {
            r.aceito = false;
            r.mensagem = QString::fromUtf8("Não existe Cota para esta data! ");
            return r;
        }
        if (acimaVista || acimaPrazo) {
            r.aceito = false;
            r.mensagem = QString::fromUtf8(acimaVista ? "Valor ultrapassa a Cota! O Valor à Vista permitido é "
                                                      : "Valor ultrapassa a Cota! O Valor à Prazo permitido é ") +
                         QString::fromStdString((acimaVista ? lv : lp).format(2, true));
            return r;
        }
        r.situacao = preco > precoCota ? "L" : "O";
    } else if (!cota || acimaVista || acimaPrazo) {
        r.situacao = "A";
    } else {
        r.situacao = preco > precoCota ? "L" : "O";
    }
    r.descricao = DescricaoPorCota(r.situacao);
    return r;
}

// Both limits are inclusive and the margin is an amount: with base 100 and margin 5, 105 is still
// "DM" and 105.01 is "AM".
ResultadoPreco SituacaoPorFaixa(Money base, Money margem, Money preco) {
    ResultadoPreco r;
    r.situacao = base >= preco ? "PO" : base + margem >= preco ? "DM" : "AM";
    r.descricao = DescricaoSituacaoItem(r.situacao);
    return r;
}

// Tax is rounded once per group, not per item: two items with a pauta of 10.04 at 12 give 20.08 *
// 0.12 = 2.41, where taxing each would give 1.20 twice.
TotaisOrdem CalculaTotaisItens(const std::vector<LinhaTotais>& linhas) {
    // Groups keyed by the three rates, an absent rate apart from any value.
    using Chave = std::tuple<std::optional<Money>, std::optional<Money>, std::optional<Money>>;
    struct Grupo {
        Money pauta;
    };
    std::map<Chave, Grupo> grupos;
    TotaisOrdem t;
    for (const auto& l : linhas) {
        t.valorTotal += ProdutoArredondado({l.pesoMedio, l.valorArroba, l.quantidade}, 0, 4);
        // The table's value wins even when it is zero; the item's own is the fallback, then zero.
        // It is per head.
        const Money pautaCabeca = l.pautaTabela ? *l.pautaTabela : Zero(l.pautaItem);
        const Money pauta = ProdutoArredondado({l.quantidade, pautaCabeca}, 0, 4);
        t.valorPauta += pauta;
        t.cabecas += l.quantidade;
        grupos[{l.aliquotaIcms, l.aliquotaFunrural, l.descontoIcms}].pauta += pauta;
    }
    for (const auto& [chave, g] : grupos) {
        const auto& [icms, funrural, desconto] = chave;
        // A missing rate or discount leaves the group without ICMS.
        if (icms && desconto) {
            // The discount multiplies the tax as a percentage: 1000 at 12 with a discount of 40
            // gives 1000 * 12 * 40 / 10000 = 48. A zero discount needs its own branch to yield the
            // full 120 instead of nothing.
            t.valorIcms += desconto->isZero() ? ProdutoArredondado({g.pauta, *icms}, 2, 2)
                                              : ProdutoArredondado({g.pauta, *icms, *desconto}, 4, 2);
        }
        if (funrural) t.valorFunrural += ProdutoArredondado({g.pauta, *funrural}, 2, 2);
    }
    return t;
}

// The text checks come first and the first failure ends the run, so the lookups get a breed that
// is not blank and a species that is a number.
std::optional<Recusa> VerificaCamposItem(const ItemEmEdicao& item, const ConsultasItem& c) {
    const std::pair<const QString*, const char*> obrigatorios[] = {
        {&item.codigoRaca, "ATENÇÃO: Raça não informada! "},
        {&item.especie, "ATENÇÃO: Espécie não informada! "},
        {&item.quantidade, "ATENÇÃO: Quantidade não informada! "},
        {&item.pesoMedio, "ATENÇÃO: Média de peso não informada! "},
        {&item.valorArroba, "ATENÇÃO: Valor unitário não informado! "},
    };
    for (const auto& [texto, mensagem] : obrigatorios)
        if (texto->trimmed().isEmpty()) return Recusa{QString::fromUtf8(mensagem)};
    // Head counts, weights and prices below zero would turn the order's totals.
    const std::pair<const QString*, const char*> positivos[] = {
        {&item.quantidade, "ATENÇÃO: A quantidade não pode ser negativa! "},
        {&item.pesoMedio, "ATENÇÃO: A média de peso não pode ser negativa! "},
        {&item.valorArroba, "ATENÇÃO: O valor unitário não pode ser negativo! "},
    };
    for (const auto& [texto, mensagem] : positivos) {
        const auto valor = Money::parse(texto->trimmed().toStdString());
        if (valor && *valor < Money()) return Recusa{QString::fromUtf8(mensagem)};
    }
    if (!c.racaExiste(item.codigoRaca.trimmed())) return Recusa{QString::fromUtf8("Atenção: Raça não cadastrada!")};
    bool numero = false;
    const int especie = item.especie.trimmed().toInt(&numero);
    if (!numero || !c.especieExiste(especie)) return Recusa{QString::fromUtf8("Atenção: Espécie não cadastrada!")};
    // An edited item that keeps its species skips the duplicate lookup. That lookup gives the one
    // refusal marked as an error.
    const bool trocouEspecie = item.inserindo || !item.especieAnterior || *item.especieAnterior != especie;
    if (trocouEspecie && c.especieRepetida(especie, item.idItem))
        return Recusa{QString::fromUtf8("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."),
                      true};
    return std::nullopt;
}

// Run it after VerificaCamposItem: toInt turns text that is not a number into 0, which would then
// be looked up as a species.
std::optional<Recusa> VerificaFinalItem(const ItemEmEdicao& item, const ConsultasItem& c) {
    if (item.exigeJustificativa && item.justificativa.trimmed().isEmpty())
        return Recusa{QString::fromUtf8("É necessário informar uma Justificativa para a inclusão do item!")};
    if (!c.temClassificacaoPesagem(item.especie.trimmed().toInt()))
        return Recusa{QString::fromUtf8("Atenção! Não existe classificação pesagem para a Espécie Informada!")};
    return std::nullopt;
}

bool UtilizaAliquotaPorEspecie(const QString& metodoCalculo, const QString& tipoValorPercentual) {
    return metodoCalculo == "P" && tipoValorPercentual == "E";
}

QString MensagemAliquotaNaoCadastrada(int idTipoComissao) {
    return QString::fromUtf8(
               "Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies informadas nos "
               "itens no Tipo de Comissão [") +
           QString::number(idTipoComissao) + "]";
}

// An empty incidencia counts as "R", where any tipoPessoa but "F" takes pj. funruralLivre comes
// last and overrides whatever was found with a zero rate, yet without p the result stays nullopt.
std::optional<Money> AliquotaFunrural(const std::optional<PecuaristaFunrural>& p, Money pj, Money pf,
                                      bool funruralLivre) {
    if (!p) return std::nullopt;
    std::optional<Money> r;
    if (p->destacaFunrural == 1) {
        const QString incidencia = p->incidencia.isEmpty() ? QStringLiteral("R") : p->incidencia;
        if (incidencia == "R")
            r = p->tipoPessoa != "F" ? pj : pf;
        else if (incidencia == "F")
            r = p->aliquota;
    }
    if (funruralLivre) r = Money();
    return r;
}

// A pending answer is started only when situacao is empty, so an existing "A" or "R" survives
// repeated calls. Unticking during an edit wipes all the fields.
std::optional<unsigned> HabilitaNegociacaoFutura(bool habilitar, bool emEdicao, NegociacaoFutura& n) {
    if (!habilitar) {
        if (emEdicao) n = NegociacaoFutura{};
        return std::nullopt;
    }
    if (emEdicao && n.situacao.isEmpty()) {
        n.situacao = "P";
        n.descricao = "Pendente";
        n.resposta.clear();
        n.justificativa.clear();
    }
    if (n.situacao == "A") return 0x9EBD79u;
    if (n.situacao == "R") return 0xBD7176u;
    return 0xFFF493u;
}

// Each weighing counts as one head. With 1000 at origin, 960 on the scale, 52 negotiated and
// weighings of 260 and 250, the yield is 51, the travel loss per head (1000 - 960) / 2 = 20, and
// the shortfall per head (520 - 510) / 2 = 5.
TotaisPesoVivo CalculaTotaisPesoVivo(Money pesoOrigem, Money rendimentoNegociado, Money pesoLiquidoBalancao,
                                     const std::vector<Money>& pesagens) {
    TotaisPesoVivo t;
    // Without weighings the figures are 0, but the typed scale weight stays.
    t.pesoLiquidoBalancao = pesoLiquidoBalancao;
    if (pesagens.empty()) return t;
    Money abate;
    for (Money p : pesagens) abate += p;
    const Money cabecas = Money::fromUnits(static_cast<std::int64_t>(pesagens.size()));
    if (!pesoOrigem.isZero()) t.rendimentoReal = QuocienteArredondado(abate * 100, pesoOrigem, 4);
    t.quebraPesoViagemCb = QuocienteArredondado(pesoOrigem - pesoLiquidoBalancao, cabecas, 2);
    // The factor keeps two decimals, so 52.5 becomes 0.53.
    const Money fator = ProdutoArredondado({rendimentoNegociado}, 2, 2);
    t.quebraSobraCb = QuocienteArredondado(ProdutoArredondado({pesoOrigem, fator}, 0, 4) - abate, cabecas, 2);
    return t;
}

EstadoEditorItem EstadoDoEditorItem(const ContextoEditorItem& c) {
    EstadoEditorItem e;
    // Both cases need editando, so a new item is not locked. The quantity is left out of the lock
    // and keeps its default of true.
    const bool travado = (c.editando && c.situacao == "FE" && c.idModificaOc > 0) ||
                         (c.regraInclui && c.validarEspecieNegociadaOc == 0 && c.editando);
    const bool utiliza = c.comissao.utiliza == 1;
    e.comissaoVisivel = utiliza;
    e.especieERaca = e.pesoMedio = e.novo = !travado;
    e.comissaoHabilitada = !travado && utiliza && c.comissao.permiteAlterarAliquota == 1;
    e.justificativa = c.regraInclui && (!c.justificativa.trimmed().isEmpty() || c.inserindo);
    e.altura = e.justificativa ? 344 : 256;
    e.valorUnitario = !(c.validarCotaOc == 2 && c.informarPrecoTabelaOc == 1);
    return e;
}

QString ObservacaoAuditoriaItem(const QString& especie, const QString& quantidade, const QString& peso,
                                const QString& valor) {
    return QString::fromUtf8("Espécie: ") + especie + " - Quantidade: " + quantidade + " - Peso: " + peso +
           " - Valor: " + valor;
}

}  // namespace korva::purchase
