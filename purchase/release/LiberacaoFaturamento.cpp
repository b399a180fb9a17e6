/*
 * Decides whether a slaughter lot can go to invoicing and carries the change out through the
 * database's lot package. LeLoteLiberacao reads the lot, and EstadoLiberacao turns that into the
 * state of the button and its neighbours. LiberaFaturamento runs the checks one after another and
 * stops at the first refusal, so the package call is reached only at the end. Two kinds of check
 * meet there: the first two show their own warning and return a bool, while the later ones return
 * a text that LiberaFaturamento shows. No state is kept between calls; everything comes from the
 * connection and the context passed in.
 */
#include "purchase/release/LiberacaoFaturamento.h"

#include <vector>

#include "core/DecimalRounding.h"
#include "db/Connection.h"
#include "purchase/CondicoesPagamento.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Connection;
using db::Value;

namespace {

// Starts with a line break because it is appended to a refusal's text and must land on a line of
// its own.
const QString kInterrompido = QStringLiteral("\rProcesso Interrompido");

// Serves the refusals that report for themselves; the checks that return a text leave the showing
// to LiberaFaturamento.
void atencao(const QString& texto) {
    korva::ui::Message m;
    m.caption = QStringLiteral("Atenção");
    m.text = texto;
    m.icon = korva::ui::Icon::Warning;
    korva::ui::service().message(m);
}

bool pergunta(const QString& texto) { return korva::ui::confirm(texto); }

// The value bound to TIPO_PESO in the price queries: zero selects the 'V' rows and any other
// number the 'M' rows. Sharing it keeps the checks and precosDoLote on the same set of rows.
const char* tipoPeso(int pesoMorto) { return pesoMorto != 0 ? "M" : "V"; }

}  // namespace

// Reads the lot in one query and gives nullopt when the id has no row. Either of the two release
// dates makes the lot count as released, and only settlements with CANCELADO = 0 are counted as
// active.
std::optional<LoteLiberacao> LeLoteLiberacao(Connection& c, qint64 lote) {
    db::Cursor cur = c.query(
        "SELECT L.DATA_ENCERRAMENTO, NVL(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF), (SELECT COUNT(*) FROM "
        "KORVA_PEC.ACERTO A, "
        "KORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND "
        "A.CANCELADO = 0) FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE",
        {{"ID_LOTE_ABATE", lote}});
    if (!cur.next()) return std::nullopt;
    LoteLiberacao l;
    l.id = lote;
    l.encerrado = !cur.value(0).isNull();
    l.liberado = !cur.value(1).isNull();
    l.acertoAtivo = cur.value(2).toInt() > 0;
    return l;
}

// The order of the tests matters. An open lot with pesoMorto 1 gets the default state, with the
// button disabled and the optional fields empty. With pesoMorto 0 an open lot goes on and is
// offered the release, and LiberaFaturamento then refuses it if it is still not closed. The active
// settlement counts only for a lot already released, where it keeps the undo out of reach.
EstadoLiberacaoLote EstadoLiberacao(const LoteLiberacao& lote, int pesoMorto) {
    EstadoLiberacaoLote e;
    if (!lote.encerrado && pesoMorto == 1) return e;  // a carcass-weight lot still open: all locked
    if (!lote.liberado) return EstadoAposLiberacao(false);
    if (lote.acertoAtivo) return e;  // its settlement holds the release
    return EstadoAposLiberacao(true);
}

// The button stays enabled both ways because it toggles: after a release it offers the undo, after
// an undo the release, so glyph and hint describe the next action and not the one just done.
// Prices, negotiation data and commission open and close together, and are editable only while the
// lot is not released.
EstadoLiberacaoLote EstadoAposLiberacao(bool liberou) {
    EstadoLiberacaoLote e;
    e.alteraPrecos = !liberou;
    e.liberaHabilitado = true;
    e.glifo = liberou ? QStringLiteral("ImageRetorna") : QStringLiteral("ImageAvanca");
    e.dica = QString::fromUtf8(liberou ? kDicaDesfaz : kDicaLibera);
    e.liberado = !liberou;
    e.dadosNegociacao = !liberou;
    e.comissaoHabilitada = !liberou;
    return e;
}

// Here true means refuse, the reverse of VerificaLoteEncerradoAbate. The query covers the whole
// order and not just the current lot, and DATA_ABATE is compared for equality, so the date passed
// must match the order's exactly, time part included.
bool VerificaCurralNaoAlocado(Connection& c, double ordem, double empresa, const db::DateTime& dataAbate) {
    db::Cursor cur = c.query(
        " SELECT /*PRG#3362*/L.NUMERO_CURRAL||' - '||'( '||E.DESCRICAO||' )' CurralNaoAlocado \r\n"
        "   FROM KORVA_PEC.LOTE_ABATE_CURRAL L, KORVA_PEC.ITEM_RECEBIMENTO_GADO I, KORVA_PEC.RECEBIMENTO_GADO R, \r\n"
        "        KORVA_PEC.ORDEM_COMPRA_GADO O, KORVA_VEN.ENTIDADE EO, KORVA_VEN.ENTIDADE ER, \r\n"
        "        KORVA_PEC.ESPECIE_GADO E, KORVA_PEC.PROPRIEDADE_RURAL P \r\n"
        "  WHERE L.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO \r\n"
        "    AND I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO \r\n"
        "    AND R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO \r\n"
        "    AND EO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO \r\n"
        "    AND ER.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO \r\n"
        "    AND E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO \r\n"
        "    AND P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL \r\n"
        "    AND O.DATA_ABATE = :DATA_ABATE \r\n"
        "    AND L.ID_LOTE_ABATE IS NULL \r\n"
        "    AND o.codigo_empresa = :codigo_empresa \r\n"
        "    AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO \r\n"
        "  ORDER BY L.NUMERO_CURRAL",
        {{"DATA_ABATE", dataAbate}, {"codigo_empresa", empresa}, {"ID_ORDEM_COMPRA_GADO", ordem}});
    // Collects every free pen before warning, so the user sees the complete list at once, one pen
    // per line.
    QStringList currais;
    while (cur.next()) currais << cur.value(0).toQString();
    if (currais.isEmpty()) return false;
    atencao(QStringLiteral("Atenção!\r\rExiste Curral não alocado para o Abate:\r") + currais.join(QLatin1Char('\r')) +
            QStringLiteral("\r\rVerifique a Escala do Abate!"));
    return true;
}

// Needs both the closing date and the closing user, which is stricter than
// LoteLiberacao::encerrado, where the date alone is enough. A lot with a date but no user is
// therefore refused here.
bool VerificaLoteEncerradoAbate(Connection& c, double lote) {
    const Value encerrado = c.queryValue(
        " SELECT DISTINCT 1 encerrado \r\n   FROM korva_pec.lote_abate \r\n  WHERE data_encerramento IS NOT NULL \r\n"
        "    AND usuario_encerramento IS NOT NULL \r\n    AND id_lote_abate = :id_lote_abate ",
        {{"id_lote_abate", lote}});
    // A null result means that no row met the conditions, and it falls through to the warning.
    if (!encerrado.isNull() && encerrado.toInt() == 1) return true;
    atencao(QStringLiteral(
        "Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi encerrado no Abate."));
    return false;
}

// Looks at the price rows of all the order's lots, whatever their quantity or weight type. A
// missing typification or quality is turned into -1 on both sides, because in SQL null never
// equals null: a price row without typification is covered only by a discount row that has none
// either.
std::optional<QString> VerificaTabelaDesconto(Connection& c, qint64 ordem) {
    db::Cursor cur = c.query(
        "SELECT DISTINCT E.DESCRICAO ESPECIE, C.DESCRICAO CLASSIFICACAO, T.DESCRICAO TIPIFICACAO, Q.DESCRICAO "
        "QUALIDADE FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = "
        "L.ID_LOTE_ABATE JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = "
        "P.ID_CLASSIFICACAO_PESAGEM LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = "
        "NVL(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO) LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON "
        "T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON "
        "Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND "
        "NOT EXISTS (SELECT 1 FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO OT, KORVA_PEC.TABELA_DESCONTO TD WHERE "
        "OT.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND TD.ID_TABELA_DESCONTO = OT.ID_TABELA_DESCONTO AND "
        "TD.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM AND NVL(TD.ID_TIPIFICACAO_GADO, -1) = "
        "NVL(P.ID_TIPIFICACAO_GADO, -1) AND NVL(TD.ID_QUALIDADE_CARCACA, -1) = NVL(P.ID_QUALIDADE_CARCACA, -1)) "
        "ORDER BY 1, 2, 3, 4",
        {{"ID_ORDEM_COMPRA_GADO", ordem}});
    // One uncovered combination is enough to refuse. The sort in the query makes it the same one
    // on each attempt until it is registered.
    if (!cur.next()) return std::nullopt;
    return QStringLiteral("Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: ") +
           cur.value(0).toQString() + QStringLiteral("\rClassificação: ") + cur.value(1).toQString() +
           QStringLiteral("\rTipificação: ") + cur.value(2).toQString() + QStringLiteral("\rQualidade: ") +
           cur.value(3).toQString() + kInterrompido;
}

// Counts five kinds of faulty row in a single pass, one SUM per kind. The unit price is rounded to
// cents before the test, so 0.004 becomes 0.00 and is refused while 0.01 passes. The net weight is
// truncated, so 0.9 counts as zero. Rows without quantity are left out.
std::optional<QString> VerificaPrecos(Connection& c, qint64 lote, int pesoMorto) {
    db::Cursor cur = c.query(
        "SELECT /*PRG# 3362*/ "
        "SUM(CASE WHEN P.VALOR_UNITARIO IS NULL OR ROUND(P.VALOR_UNITARIO, 2) <= 0 THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN P.ID_ESPECIE_GADO_NOTA IS NULL AND NVL(L.SITUACAO_LOTE, ' ') = 'C' THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN P.ESPECIE_PAUTA IS NULL THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN P.DESCONTO IS NULL THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN P.PESO_LIQUIDO IS NULL OR TRUNC(P.PESO_LIQUIDO) <= 0 THEN 1 ELSE 0 END) "
        "FROM KORVA_PEC.LOTE_ABATE_PRECO P JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE "
        "LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO "
        "WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE AND P.TIPO_PESO = :TIPO_PESO AND P.QUANTIDADE > 0 AND "
        "NVL(T.GRAXARIA, 0) <> 1",
        {{"ID_LOTE_ABATE", lote}, {"TIPO_PESO", tipoPeso(pesoMorto)}});
    if (!cur.next()) return std::nullopt;
    // The texts stand in the order of the SUM columns, since the loop uses one index for both. A
    // new check needs its column, its text and the loop's bound changed together.
    static const char* const kTextos[] = {
        "Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero.",
        "Existe Classificação sem Espécie Nota Preenchida.",
        "Existe Classificação sem Espécie Pauta Preenchida.",
        "Existe Classificação sem Desconto Preenchido.",
        "Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero.",
    };
    // The first kind with a faulty row decides the message; the others show up on later attempts,
    // once that one is solved.
    for (int i = 0; i < 5; ++i)
        if (cur.value(i).toInt() > 0) return QString::fromUtf8(kTextos[i]) + kInterrompido;
    return std::nullopt;
}

// Goes row by row, and the first row that fails decides the text. Unlike VerificaPrecos it does
// not filter on GRAXARIA, so those rows need a matching species and a typification too.
std::optional<QString> VerificaLinhasPreco(Connection& c, qint64 lote, int pesoMorto) {
    db::Cursor cur = c.query(
        "SELECT P.ESPECIE_PAUTA, C.ID_ESPECIE_GADO, SUBSTR(T.DESCRICAO, 1, 3) TIPIFICACAO FROM "
        "KORVA_PEC.LOTE_ABATE_PRECO P LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = "
        "P.ID_CLASSIFICACAO_PESAGEM LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = "
        "P.ID_TIPIFICACAO_GADO WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE AND P.TIPO_PESO = :TIPO_PESO AND "
        "P.QUANTIDADE > 0 ORDER BY P.TIPO_PESO, C.ID_ESPECIE_GADO, P.ID_LOTE_ABATE_PRECO",
        {{"ID_LOTE_ABATE", lote}, {"TIPO_PESO", tipoPeso(pesoMorto)}});
    while (cur.next()) {
        if (!(cur.value(0) == cur.value(1)))
            return QStringLiteral("Existe Espécie Pauta diferente da Espécie Abatida.") + kInterrompido;
        // The abbreviation is read only for this null test. It is null when the row has no
        // typification and also when the typification has no description.
        if (cur.value(2).isNull()) return QStringLiteral("Tipificação das Pesagens não informada.") + kInterrompido;
    }
    return std::nullopt;
}

// Compares heads per note species over both weight types, which is why it takes no pesoMorto.
// Carcass rows count only when they have weight. With 10 live heads, 9 carcass heads pass and 12
// are refused. Rows without a note species drop out in the join.
std::optional<QString> VerificaQuantidadesVivoMorto(Connection& c, qint64 lote) {
    db::Cursor cur = c.query(
        "SELECT E.DESCRICAO, SUM(CASE WHEN P.TIPO_PESO = 'V' THEN NVL(P.QUANTIDADE, 0) ELSE 0 END) VIVO, "
        "SUM(CASE WHEN P.TIPO_PESO = 'M' AND P.PESO > 0 THEN NVL(P.QUANTIDADE, 0) ELSE 0 END) MORTO FROM "
        "KORVA_PEC.LOTE_ABATE_PRECO P JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA "
        "WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE GROUP BY E.DESCRICAO ORDER BY E.DESCRICAO",
        {{"ID_LOTE_ABATE", lote}});
    while (cur.next())
        if (cur.value(2).toDouble() > cur.value(1).toDouble())
            return QStringLiteral("Quantidades divergentes entre peso vivo e peso morto da Espécie ") +
                   cur.value(0).toQString() + QStringLiteral(".") + kInterrompido;
    return std::nullopt;
}

namespace {

// The lot's price rows as the payment terms' price check reads them, the
// computed unit price being the negotiated one less the typification's
// discount plus the bonus.
std::vector<PrecoLiberacao> precosDoLote(Connection& c, qint64 lote, int pesoMorto) {
    // The typification's discount is forced to zero for live-weight rows, and a bonus without a
    // type is taken as a percentage. Columns are read by position below, so the select list and
    // the reads must change together.
    db::Cursor cur = c.query(
        "SELECT P.ID_LOTE_ABATE_PRECO, NVL(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO), NVL(P.VALOR_UNITARIO, 0), "
        "NVL(P.VALOR_UNITARIO_ORIGINAL, 0), CASE WHEN P.TIPO_PESO = 'V' THEN 0 ELSE NVL(T.DESCONTO, 0) END, "
        "NVL(P.VALOR_BONUS, 0), NVL(P.TIPO_BONUS, 'P') FROM KORVA_PEC.LOTE_ABATE_PRECO P LEFT JOIN "
        "KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM LEFT JOIN "
        "KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO WHERE P.ID_LOTE_ABATE = "
        ":ID_LOTE_ABATE AND P.TIPO_PESO = :TIPO_PESO AND P.QUANTIDADE > 0 ORDER BY P.ID_LOTE_ABATE_PRECO",
        {{"ID_LOTE_ABATE", lote}, {"TIPO_PESO", tipoPeso(pesoMorto)}});
    std::vector<PrecoLiberacao> precos;
    // The database's rounding of the computed column.
    const auto arredonda = [](double v) { return korva::roundHalfAway(v, 2); };
    while (cur.next()) {
        PrecoLiberacao p;
        p.idLoteAbatePreco = cur.value(0).toInt();
        p.idEspecieGado = cur.value(1).toInt();
        p.valorUnitario = cur.value(2).toDouble();
        p.valorUnitarioOriginal = cur.value(3).toDouble();
        // The base is the original unit price and not VALOR_UNITARIO, which is passed along
        // unchanged beside the computed one.
        const double n = p.valorUnitarioOriginal;
        const double bonus = cur.value(6).toText() == "V" ? cur.value(5).toDouble() : n * cur.value(5).toDouble() / 100;
        // Discount and bonus are each rounded to cents before they are combined, so rounding only
        // the final sum could differ by a cent. For 123.45 with a 3% discount and a 2% bonus,
        // 3.7035 becomes 3.70 and 2.469 becomes 2.47, which gives 122.22.
        p.unitarioCalculado = n - arredonda(n * cur.value(4).toDouble() / 100) + arredonda(bonus);
        precos.push_back(p);
    }
    return precos;
}

// Gathers what the payment terms' check needs: the order, the company's parameters and the lot's
// prices. An order that LeOrdemDaCondicao does not find passes without a check.
bool validaPrecoFormaPagamento(Connection& c, const ContextoLiberacao& ctx) {
    const auto ordem = LeOrdemDaCondicao(c, ctx.ordem);
    if (!ordem) return true;
    LiberacaoPrecoOrdem l;
    l.uf = ctx.uf;
    l.data = ctx.data;
    l.dataAbate = ctx.dataAbate;
    db::Cursor p = c.query(
        "SELECT NVL(UTILIZA_LIBERACAO_PRECO, 0), NVL(UTILIZA_CONTRATO_MP, 0), NVL(VALIDAR_COTA_OC, 0), "
        "VALIDAR_COTA_METODO, NVL(COTA_ABATE_DATA_DIGITACAO, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE "
        "CODIGO_EMPRESA = :E",
        {{"E", ctx.empresa}});
    // A company without a parameter row keeps the defaults of LiberacaoPrecoOrdem. Null flags are
    // read as 0, but the quota method has no default in the query.
    if (p.next()) {
        l.utilizaLiberacaoPreco = static_cast<int>(p.value(0).toInt());
        l.utilizaContratoMp = static_cast<int>(p.value(1).toInt());
        l.validarCotaOc = static_cast<int>(p.value(2).toInt());
        l.validarCotaMetodo = p.value(3).toQString();
        l.cotaAbateDataDigitacao = p.value(4).toInt() == 1;
    }
    // The parameter cursor is finished with here, before the price query and the check use the
    // same connection.
    p.close();
    return ValidaLiberacaoPrecoFormaPagamento(c, *ordem, l, precosDoLote(c, ctx.lote, ctx.pesoMorto));
}

}  // namespace

// Each early return leaves the lot as it was, since the only write is the package call at the end.
// Recusado means that a rule stopped the release, Desistiu that the user answered no.
ResultadoLiberacao LiberaFaturamento(Connection& c, const ContextoLiberacao& ctx) {
    // The pens and the closing come before the question, so the user is not asked to confirm a
    // release that either of them would refuse.
    if (VerificaCurralNaoAlocado(c, static_cast<double>(ctx.ordem), static_cast<double>(ctx.empresa), ctx.dataAbate))
        return ResultadoLiberacao::Recusado;
    if (!VerificaLoteEncerradoAbate(c, static_cast<double>(ctx.lote))) return ResultadoLiberacao::Recusado;
    if (!pergunta(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?")))
        return ResultadoLiberacao::Desistiu;
    // The settlement release is demanded only while the contract price tab is visible; with the
    // tab hidden, liberadoParaAcerto is not looked at.
    if (ctx.abaPrecoContratualVisivel && ctx.liberadoParaAcerto == 0) {
        atencao(
            QStringLiteral("Atenção! Ordem de Compra não liberada para acerto, verifique na aba Preço "
                           "Contratual.\rProcesso Interrompido"));
        return ResultadoLiberacao::Recusado;
    }
    // Shows a check's text and gives the result to return, so that each check below fits in one
    // statement.
    const auto recusa = [](const QString& texto) {
        korva::ui::showMessage(texto);
        return ResultadoLiberacao::Recusado;
    };
    // Orders without discount control (any value but 1) skip the discount table.
    if (ctx.controleDesconto == 1)
        if (const auto r = VerificaTabelaDesconto(c, ctx.ordem)) return recusa(*r);
    if (const auto r = VerificaPrecos(c, ctx.lote, ctx.pesoMorto)) return recusa(*r);
    if (const auto r = VerificaLinhasPreco(c, ctx.lote, ctx.pesoMorto)) return recusa(*r);
    // Only live-weight orders are compared, because only their carcass heads must stay within the
    // live heads negotiated.
    if (ctx.pesoMorto == 0)
        if (const auto r = VerificaQuantidadesVivoMorto(c, ctx.lote)) return recusa(*r);
    // A missing commission blocks the release only when the window shows the commission.
    if (ctx.comissaoVisivel && !ctx.comissaoInformada)
        return recusa(QStringLiteral("É necessário informar o Valor da Comissão para poder liberar a Ordem de Compra "
                                     "para Faturamento!") +
                      kInterrompido);
    // No text is shown here on failure; the result alone is passed on.
    if (!validaPrecoFormaPagamento(c, ctx)) return ResultadoLiberacao::Recusado;
    // Liberado is returned only if this call comes back without an exception. The function starts
    // and commits no transaction of its own.
    c.execute("BEGIN\r\n  korva_pec.pkg_lote_abate.liberar_faturamento(:id_lote_abate); \r\nEND;",
              {{"id_lote_abate", static_cast<double>(ctx.lote)}});
    return ResultadoLiberacao::Liberado;
}

// The question is the only condition tested here. The rule that an active settlement holds the
// release lives in EstadoLiberacao, so the button's state must be up to date before this is
// called.
ResultadoLiberacao DesfazLiberacaoFaturamento(Connection& c, qint64 lote) {
    if (!pergunta(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?")))
        return ResultadoLiberacao::Desistiu;
    c.execute("BEGIN\r\n  korva_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:id_lote_abate); \r\nEND;",
              {{"id_lote_abate", static_cast<double>(lote)}});
    return ResultadoLiberacao::Desfeito;
}

}  // namespace korva::purchase
