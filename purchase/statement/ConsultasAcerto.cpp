/*
 * Loads what the settlement statement needs from the database and hands it to the calculation
 * functions. PreparaRelatorioAcerto drives the run: it reads the order, company parameters,
 * header, price rows and settlements, fills a ParametrosCalculo, calls CalculaA or CalculaB by
 * layout, and then adds lots, due dates, producer invoices and summaries. When a lot filter is
 * asked, the queries take the chosen lots from the CLAUSULA_IN rows under key 1, so ListaLotes has
 * to run beforehand. LotesDoAcerto finds the lots that are settled together with a given one.
 */
#include "purchase/statement/ConsultasAcerto.h"

#include <algorithm>
#include <set>

#include "db/Connection.h"
#include "frame/shared/RotinasBanco.h"

namespace korva::purchase::acerto {

using db::Connection;
using db::Params;
using db::Value;

namespace {

// Null becomes zero, so columns where null has its own meaning, such as VALOR_FUNRURAL or the
// price row's DESCONTO, are tested with isNull before this is called.
Money dinheiro(const Value& v) { return v.isNull() ? Money() : v.toMoney(); }
QString texto(const Value& v) { return v.isNull() ? QString() : v.toQString(); }

// The chosen lots of the order: those listed under key 1, or all of them.
const char* const kFiltroLotes =
    "(:FILTRA_LOTE_ABATE = 0 OR L.ID_LOTE_ABATE IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1))";

// A company without a PARAMETROS row returns the struct's defaults with just its code set. The
// purchase parameters are left-joined, so when they are missing the flags read from them are off
// but the remaining settings are still loaded.
ParametrosEmpresa leParametros(Connection& c, const Value& empresa) {
    ParametrosEmpresa p;
    p.codigoEmpresa = empresa.toDouble();
    auto q = c.query(
        "SELECT P.LAYOUT_ACERTO, NVL(P.IMPRIME_INSS, 0) IMPRIME_INSS, NVL(P.IMPR_FRETE_COMISS_DESPESA_GTA, 0) GTA,\n"
        "       P.DESCRICAO_FUNRURAL, P.DESCRICAO_CAMPO_FUNDEPEC, P.DESCRICAO_CAMPO_FUNDEINFRA,\n"
        "       NVL(P.DIGITA_FUNRURAL_ORDEM_COMPRA, 0) DIGITA, PC.UNIDADE_COMPRA, NVL(PC.PROGRAMA_BONUS, 0) BONUS,\n"
        "       NVL(PC.ACERTO_POR_IDADE_ANIMAL, 0) IDADE, NVL(PC.CONTA_BANCARIA_FAVORECIDO, 0) CONTA,\n"
        "       (SELECT NVL(MAX(CODIGO_PAIS_EMPRESA), 55) FROM KORVA.CONFIG_KORVA) PAIS\n"
        "  FROM KORVA_PEC.PARAMETROS P\n"
        "  LEFT JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PC ON PC.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA",
        {{"EMPRESA", empresa}});
    if (!q.next()) return p;
    // Normalised here because PreparaRelatorioAcerto later compares it with "C" exactly.
    p.layoutAcerto = texto(q.value("LAYOUT_ACERTO")).trimmed().toUpper();
    p.imprimeInss = q.value("IMPRIME_INSS").toInt() == 1;
    p.freteComissaoGta = q.value("GTA").toInt() == 1;
    p.descricaoFunrural = texto(q.value("DESCRICAO_FUNRURAL"));
    p.descricaoFundepec = texto(q.value("DESCRICAO_CAMPO_FUNDEPEC"));
    p.descricaoFundeinfra = texto(q.value("DESCRICAO_CAMPO_FUNDEINFRA"));
    p.digitaFunrural = q.value("DIGITA").toInt() == 1;
    // Only "A" means prices per arroba. With another value, or none, totalLinhaA divides by 1
    // instead of 15 and reads the price as per kilogram.
    p.unidadeArroba = texto(q.value("UNIDADE_COMPRA")) == QStringLiteral("A");
    p.programaBonus = q.value("BONUS").toInt() == 1;
    p.acertoPorIdade = q.value("IDADE").toInt() == 1;
    p.contaBancariaFavorecido = q.value("CONTA").toInt() == 1;
    // The subquery uses MAX, which returns a row even from an empty table, so the country falls
    // back to 55.
    p.codigoPais = static_cast<int>(q.value("PAIS").toInt());
    return p;
}

// Returns one LinhaPreco per price row of the order. The descriptive tables are left-joined, so a
// row without species, class or typification still brings its weight and value. The ordering by
// lot and price row id settles ties in CalculaB's stable sort and decides which discount a
// CalculaA group ends up with.
std::vector<LinhaPreco> lePrecos(Connection& c, const PedidoRelatorio& pedido, bool filtra) {
    std::vector<LinhaPreco> r;
    auto q = c.query(
        std::string("SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.NUMERO_LOTE, NVL(L.SEQUENCIA, 0) SEQUENCIA,\n"
                    "       E.DESCRICAO ESPECIE, CL.PESO_INICIAL, CL.PESO_FINAL, T.SIGLA, T.DESCRICAO TIPIFICACAO,\n"
                    "       T.GRAXARIA, NVL(T.DESCONTO, 0) DESCONTO_TIPIFICACAO, Q.DESCRICAO QUALIDADE,\n"
                    "       I.DESCRICAO IDADE, P.TIPO_PESO, NVL(P.QUANTIDADE, 0) QUANTIDADE, NVL(P.PESO, 0) PESO,\n"
                    "       NVL(P.PESO_LIQUIDO, 0) PESO_LIQUIDO, NVL(P.VALOR_UNITARIO, 0) VALOR_UNITARIO,\n"
                    "       P.DESCONTO, P.VALOR_BONUS_DESCONTO, P.TIPO_VALOR, P.ACRESCIMO_HABILITACAO,\n"
                    "       P.TP_ACRESCIMO_HABILITACAO, CL.TIPO_DESCONTO, CL.PERCENTUAL_DESCONTO, CL.VALOR_DESCONTO,\n"
                    "       D.SIGLA HABILITACAO, D.DESCRICAO DESTINO, LP.DESCRICAO LINHA\n"
                    "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
                    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE\n"
                    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO\n"
                    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL\n"
                    "         ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM\n"
                    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO\n"
                    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA\n"
                    "  LEFT JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE\n"
                    "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
                    "  LEFT JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n"
                    " WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
                    "   AND ") +
            kFiltroLotes + "\n ORDER BY L.ID_LOTE_ABATE, P.ID_LOTE_ABATE_PRECO",
        {{"ID_ORDEM_COMPRA_GADO", pedido.ordem}, {"FILTRA_LOTE_ABATE", filtra ? 1 : 0}});
    while (q.next()) {
        LinhaPreco l;
        l.idLote = q.value("ID_LOTE_ABATE").toInt();
        l.numeroLote = texto(q.value("NUMERO_LOTE"));
        l.sequencia = static_cast<int>(q.value("SEQUENCIA").toInt());
        l.especie = texto(q.value("ESPECIE"));
        l.classeInicial = q.value("PESO_INICIAL").toDouble();
        // One known limit is enough to build the text; the missing one is left blank. With neither
        // limit the classification stays empty instead of showing a bare "até".
        if (!q.value("PESO_INICIAL").isNull() || !q.value("PESO_FINAL").isNull())
            l.classificacao = texto(q.value("PESO_INICIAL")) + QStringLiteral(" até ") + texto(q.value("PESO_FINAL"));
        l.sigla = texto(q.value("SIGLA"));
        l.tipificacao = texto(q.value("TIPIFICACAO"));
        // Stays empty when the typification is missing or has no flag. That third state matters:
        // entraEmA keeps such a row, while CalculaB leaves it out unless graxaria is asked.
        if (!q.value("GRAXARIA").isNull()) l.graxaria = q.value("GRAXARIA").toInt() == 1;
        l.descontoTipificacao = dinheiro(q.value("DESCONTO_TIPIFICACAO"));
        l.qualidade = texto(q.value("QUALIDADE"));
        l.idade = texto(q.value("IDADE"));
        l.tipoPeso = texto(q.value("TIPO_PESO"));
        l.quantidade = dinheiro(q.value("QUANTIDADE"));
        l.peso = dinheiro(q.value("PESO"));
        l.pesoLiquido = dinheiro(q.value("PESO_LIQUIDO"));
        l.valorUnitario = dinheiro(q.value("VALOR_UNITARIO"));
        // Null has to stay distinct from zero. CalculaA shows a row discount of zero as it is and
        // turns to the typification's discount only when the row has none.
        if (!q.value("DESCONTO").isNull()) l.descontoLinha = dinheiro(q.value("DESCONTO"));
        l.bonusDesconto = dinheiro(q.value("VALOR_BONUS_DESCONTO"));
        l.tipoValor = texto(q.value("TIPO_VALOR"));
        l.acrescimoHabilitacao = dinheiro(q.value("ACRESCIMO_HABILITACAO"));
        l.tipoAcrescimo = texto(q.value("TP_ACRESCIMO_HABILITACAO"));
        l.tipoDescontoClasse = texto(q.value("TIPO_DESCONTO"));
        // The class keeps its discount in two columns and the type picks one of them, so
        // tipoDescontoClasse must be read before this line.
        l.descontoClasse = dinheiro(l.tipoDescontoClasse == QStringLiteral("P") ? q.value("PERCENTUAL_DESCONTO")
                                                                                : q.value("VALOR_DESCONTO"));
        l.habilitacao = texto(q.value("HABILITACAO"));
        l.destino = texto(q.value("DESTINO"));
        l.linhaAbate = texto(q.value("LINHA"));
        r.push_back(l);
    }
    return r;
}

// The tax credited on the settlement's invoices (taxation type 1) of one kind of tax.
#define KORVA_IMPOSTO_ACERTO(tipo, nome)                                                                       \
    "       (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM KORVA_PEC.ACERTO_NOTA_FISCAL N\n"                    \
    "          JOIN KORVA_MAT.TRIBUTACAO_ENTRADA T ON T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n" \
    "         WHERE N.ID_ACERTO = A.ID_ACERTO AND NVL(N.TIPO_NOTA, ' ') <> 'C'\n"                              \
    "           AND T.CODIGO_TIPO_TRIBUTACAO = 1 AND T.CODIGO_TIPO_IMPOSTO = " tipo ") " nome

// Cancelled settlements are returned too, with their flag set, and the calculation functions skip
// them. IRRF and CSLL are not columns of the settlement but sums over its invoices, made by the
// macro above. Its arguments must be string literals, because they are joined into the SQL text at
// compile time.
std::vector<AcertoOrdem> leAcertos(Connection& c, double ordem) {
    std::vector<AcertoOrdem> r;
    auto q = c.query(
        "SELECT A.ID_ACERTO, A.CANCELADO, NVL(A.ALIQUOTA_FUNRURAL, 0) ALIQUOTA_FUNRURAL, A.VALOR_FUNRURAL,\n"
        "       NVL(A.VALOR_DESPESAS, 0) VALOR_DESPESAS, NVL(A.VALOR_ADIANTAMENTO, 0) VALOR_ADIANTAMENTO,\n"
        "       NVL(A.VALOR_FUNDESA_CABECA, 0) VALOR_FUNDESA_CABECA,\n" KORVA_IMPOSTO_ACERTO("5", "VALOR_IRRF") ",\n"
            KORVA_IMPOSTO_ACERTO("11", "VALOR_CSLL") "\n"
        "  FROM KORVA_PEC.ACERTO A\n"
        " WHERE A.ID_ORDEM_COMPRA_GADO = :ORDEM\n"
        " ORDER BY A.ID_ACERTO",
        {{"ORDEM", ordem}});
    while (q.next()) {
        AcertoOrdem a;
        a.id = q.value("ID_ACERTO").toInt();
        a.cancelado = q.value("CANCELADO").toInt() != 0;
        a.aliquotaFunrural = dinheiro(q.value("ALIQUOTA_FUNRURAL"));
        // Left empty when nothing was settled. FunruralAcertado then passes over the settlement,
        // and its lots get the rate-based amount unless another settlement covers them.
        if (!q.value("VALOR_FUNRURAL").isNull()) a.valorFunrural = dinheiro(q.value("VALOR_FUNRURAL"));
        a.despesas = dinheiro(q.value("VALOR_DESPESAS"));
        a.adiantamento = dinheiro(q.value("VALOR_ADIANTAMENTO"));
        a.fundesaCabeca = dinheiro(q.value("VALOR_FUNDESA_CABECA"));
        a.irrf = dinheiro(q.value("VALOR_IRRF"));
        a.csll = dinheiro(q.value("VALOR_CSLL"));
        r.push_back(a);
    }
    q.close();
    // The lots are attached in a second pass, with one query per settlement, after the main query
    // has been closed.
    for (auto& a : r) {
        auto l =
            c.query("SELECT ID_LOTE_ABATE FROM KORVA_PEC.ACERTO_LOTE WHERE ID_ACERTO = :A ORDER BY 1", {{"A", a.id}});
        while (l.next()) a.lotes.push_back(l.value(0).toInt());
    }
    return r;
}

// The fundepec or fundeinfra of the order (column FUNDEPEC or FUNDEINFRA).
// Layout A: before any live settlement, the species' table value of the
// property's state × heads of every price row at the company's rate;
// afterwards, per live settlement, its notes' items (the goods-receipt note
// of an individual, the invoices of a legal entity). Layouts B, C and the
// contract: only the invoices of the live settlements (none before a
// settlement: 0). Cancelled or returned notes are left out; items at their
// own table value, else at the species' table value, and the settlement's rate.
Money taxaOrdem(Connection& c, double ordem, const char* campo, bool layoutA) {
    // The word becomes part of column names such as ALIQUOTA_FUNDEPEC and
    // VALOR_UNIT_PAUTA_FUNDEPEC, which cannot be bound as parameters. It must therefore be a fixed
    // word from the code, as in both calls below, and not a value that was read or typed.
    const std::string f = campo;
    const Params p{{"ORDEM", ordem}};
    // Subquery for the state of the order's property. It contains :ORDEM, so a statement that
    // includes it needs that parameter even when it does not otherwise mention the order.
    const std::string ufPropriedade =
        "(SELECT CI.UF FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.PROPRIEDADE_RURAL PR\n"
        "     ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
        "   JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
        "  WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM)";
    const bool semAcerto =
        c.queryValue("SELECT COUNT(*) FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ORDEM AND CANCELADO = 0", p)
            .toInt() == 0;
    Money total;
    if (semAcerto && !layoutA) return total;
    if (semAcerto) {
        // Twenty heads with a table value of 1500.00 at a rate of 0.5 percent give 30000.00 × 0.5
        // / 100 = 150.00. The state is tested in the join condition, so a species without a table
        // value there counts as zero. MAX only carries the company's single rate through the
        // aggregate.
        total = dinheiro(
            c.queryValue("SELECT ROUND(NVL(SUM(NVL(PA.VALOR, 0) * P.QUANTIDADE), 0) * NVL(MAX(PAR.ALIQUOTA_" + f +
                             "), 0) / 100, 2)\n"
                             "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
                             "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE\n"
                             "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                             "  LEFT JOIN KORVA_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
                             "  LEFT JOIN KORVA_PEC.PAUTA_COMPRA_GADO PA ON PA.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO\n"
                             "        AND PA.UF = " +
                             ufPropriedade + "\n WHERE L.ID_ORDEM_COMPRA_GADO = :ORDEM",
                         p));
    } else {
        auto q = c.query("SELECT A.ID_ACERTO, NVL(A.ALIQUOTA_" + f +
                             ", 0) ALIQUOTA, NVL(A.ACERTO_PESSOA_JURIDICA, 0) PJ, A.SEQUENCIAL_NOTA_ENTRADA\n"
                             "  FROM KORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = :ORDEM AND A.CANCELADO = 0",
                         p);
        // The field order differs from the column order, so the initialiser below takes column 3
        // before column 2. The settlements are copied out and the query closed before the item
        // queries run.
        struct Acerto {
            Value id, aliquota, nota;
            bool pj;
        };
        std::vector<Acerto> acertos;
        while (q.next()) acertos.push_back({q.value(0), q.value(1), q.value(3), q.value(2).toInt() == 1});
        q.close();
        for (const auto& a : acertos) {
            // In layout A the settlement of an individual has a single note, bound as :NOTA. A
            // legal entity, and the other layouts for anyone, go through the settlement's invoice
            // list by :A.
            const std::string notas =
                a.pj || !layoutA
                    ? "SELECT N.SEQUENCIAL_NOTA_ENTRADA FROM KORVA_PEC.ACERTO_NOTA_FISCAL N WHERE N.ID_ACERTO = :A"
                    : "SELECT :NOTA FROM DUAL";
            const std::string itens =
                "  FROM KORVA_PEC.ITEM_ESPECIE_NOTA I\n"
                "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                "  LEFT JOIN KORVA_PEC.PAUTA_COMPRA_GADO PA ON PA.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND PA.UF = " +
                ufPropriedade + "\n WHERE NVL(NE.SITUACAO, ' ') NOT IN ('C', 'R') AND I.SEQUENCIAL_NOTA_ENTRADA IN (" +
                notas + ")";
            // Both A and NOTA are supplied, although the item text contains only one of them,
            // depending on how notas was chosen.
            const Params pa{{"ORDEM", ordem}, {"A", a.id}, {"NOTA", a.nota}, {"ALIQUOTA", a.aliquota}};
            Money v = dinheiro(c.queryValue("SELECT ROUND(NVL(SUM(NVL(I.VALOR_UNIT_PAUTA_" + f +
                                                ", 0) * I.QUANTIDADE), 0) * :ALIQUOTA / 100, 2)\n" + itens,
                                            pa));
            // The fallback is decided for the settlement as a whole. If one item has its own table
            // value the first sum stands, and items without one count as zero in it.
            if (v.raw() == 0)
                v = dinheiro(c.queryValue(
                    "SELECT ROUND(NVL(SUM(NVL(PA.VALOR, 0) * I.QUANTIDADE), 0) * :ALIQUOTA / 100, 2)\n" + itens, pa));
            // Each settlement has already been rounded to cents by its query, so the total is a
            // sum of rounded amounts.
            total += v;
        }
    }
    // A negative total is returned as zero, so this levy cannot raise the net value it is deducted
    // from.
    return total.raw() > 0 ? total : Money();
}

// Rancher and property of the statement's header come from its first lot
// (smallest key of the chosen lots): the lot's rancher as the slaughter list
// names it, and the property of the first receipt that went into its pens.
void cabecalhoDoLote(Connection& c, CabecalhoAcerto& h, const Value& ordem, bool filtra) {
    // The name is tried in steps: the lot's own rancher, then the entity in ID_ENTIDADE_ACESSOR if
    // the order has no owner or the order's rancher name if it has one, and last the owner's name.
    // The property falls back from the receipt's to the order's in the same way.
    auto q = c.query(
        "SELECT SUBSTR(COALESCE(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE),\n"
        "         CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME\n"
        "              ELSE KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO) END, P.NOME), 1, 200)\n"
        "       PECUARISTA, PR.DESCRICAO PROPRIEDADE, CI.DESCRICAO CIDADE, CI.UF, UF.DESCRICAO NOMEUF\n"
        "  FROM KORVA_PEC.LOTE_ABATE L\n"
        "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        "  LEFT JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO =\n"
        "       (SELECT MIN(I.ID_RECEBIMENTO_GADO) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
        "          JOIN KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
        "         WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE)\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR\n"
        "         ON PR.ID_PROPRIEDADE_RURAL = NVL(R.ID_PROPRIEDADE_RURAL, O.ID_PROPRIEDADE_RURAL)\n"
        "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
        "  LEFT JOIN KORVA_MAT.ESTADO UF ON UF.UF = CI.UF\n"
        " WHERE L.ID_LOTE_ABATE = (SELECT MIN(L2.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L2\n"
        "                           WHERE L2.ID_ORDEM_COMPRA_GADO = :ORDEM AND (:FILTRA = 0 OR L2.ID_LOTE_ABATE IN\n"
        "                                 (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)))",
        {{"ORDEM", ordem}, {"FILTRA", filtra ? 1 : 0}});
    // Without a matching lot the header keeps the order-level values that leCabecalho has already
    // set.
    if (!q.next()) return;
    if (const QString nome = texto(q.value("PECUARISTA")); !nome.isEmpty()) h.pecuarista = nome;
    // The four place fields are replaced together or not at all, so a property is not printed with
    // the town of a different one. When they are replaced, a missing town blanks the old value.
    if (q.value("PROPRIEDADE").isNull()) return;
    h.propriedade = texto(q.value("PROPRIEDADE"));
    h.cidade = texto(q.value("CIDADE"));
    h.uf = texto(q.value("UF"));
    h.nomeUf = texto(q.value("NOMEUF"));
}

// Fills the header from the order and then lets cabecalhoDoLote overwrite the rancher's name and
// the property from the first lot. An unknown order leaves the header at its defaults.
// idPecuarista stays the order's owner even when the printed name changes, and it is the key for
// the extra e-mail addresses.
void leCabecalho(Connection& c, DadosAcerto& d, const Value& ordem, bool filtra) {
    auto q = c.query(
        "SELECT O.DATA_ABATE, A.NOME ASSESSOR, P.NOME PECUARISTA, O.ID_ENTIDADE_PROPRIETARIO, PR.DESCRICAO "
        "PROPRIEDADE,\n"
        "       CI.DESCRICAO CIDADE, CI.UF, UF.DESCRICAO NOMEUF, IND.DESCRICAO DESCRICAO_MOEDA, IND.CIFRA,\n"
        "       EMP.NOME_FANTASIA, CE.DESCRICAO CIDADE_EMPRESA, EMP.UF UF_EMPRESA, EMP.E_MAIL_COMPRADOR,\n"
        "       P.E_MAIL, TRIM(USER) USUARIO\n"
        "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
        "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CE ON CE.CODIGO_CIDADE = EMP.CODIGO_CIDADE\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
        "  LEFT JOIN KORVA_MAT.ESTADO UF ON UF.UF = CI.UF\n"
        "  LEFT JOIN KORVA_FIN.INDICE IND ON IND.CODIGO_INDICE = O.CODIGO_INDICE\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM",
        {{"ORDEM", ordem}});
    if (!q.next()) return;
    auto& h = d.cabecalho;
    h.idOrdem = ordem.toDouble();
    if (!q.value("DATA_ABATE").isNull()) h.dataAbate = q.value("DATA_ABATE").toDateTime().toQDateTime().date();
    h.assessor = texto(q.value("ASSESSOR"));
    // Names are cut as the slaughter list cuts them.
    h.pecuarista = texto(q.value("PECUARISTA")).left(200);
    h.idPecuarista = q.value("ID_ENTIDADE_PROPRIETARIO").toDouble();
    h.propriedade = texto(q.value("PROPRIEDADE"));
    h.cidade = texto(q.value("CIDADE"));
    h.uf = texto(q.value("UF"));
    h.nomeUf = texto(q.value("NOMEUF"));
    h.moeda = texto(q.value("DESCRICAO_MOEDA"));
    h.cifra = texto(q.value("CIFRA"));
    // Covers both an order without a currency index and an index without a symbol.
    if (h.cifra.isEmpty()) h.cifra = QStringLiteral("R$");
    h.nomeFantasiaEmpresa = texto(q.value("NOME_FANTASIA"));
    h.cidadeEmpresa = texto(q.value("CIDADE_EMPRESA"));
    h.ufEmpresa = texto(q.value("UF_EMPRESA"));
    h.emailComprador = texto(q.value("E_MAIL_COMPRADOR")).trimmed();
    h.usuario = texto(q.value("USUARIO"));
    QStringList emails;
    // The entity's main address goes first, followed by its type 'PE' addresses in id order, all
    // joined with semicolons.
    if (const QString e = texto(q.value("E_MAIL")).trimmed(); !e.isEmpty()) emails << e;
    q.close();
    auto m = c.query(
        "SELECT E_MAIL FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :E AND TIPO = 'PE' AND E_MAIL IS NOT NULL\n"
        " ORDER BY ID_ENTIDADE_EMAIL",
        {{"E", h.idPecuarista}});
    while (m.next()) emails << texto(m.value(0)).trimmed();
    m.close();
    h.emailsPecuarista = emails.join(QLatin1Char(';'));
    // Has to come after the order-level fields are set, because it overwrites some of them and
    // leaves the others as the fallback.
    cabecalhoDoLote(c, h, ordem, filtra);
}

// The rancher's accounts; with `ordem`, only those chosen for its settlement.
std::vector<ContaBancaria> leContas(Connection& c, const Value& entidade, const Value& ordem) {
    std::vector<ContaBancaria> r;
    // With an order, the link table restricts the accounts and entidade is not used. The parameter
    // set follows the same null test as the SQL text, so the bound name matches the placeholder in
    // it.
    auto q = c.query(
        std::string("SELECT C.CODIGO_BANCO, B.NOME BANCO, C.AGENCIA, C.DIGITO_AGENCIA, C.CONTA, C.DIGITO_CONTA,\n"
                    "       C.TIPO_CONTA, C.NOME, C.CNPJ_CPF_FAVORECIDO\n"
                    "  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
                    "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n") +
            (ordem.isNull() ? " WHERE C.ID_ENTIDADE = :E\n"
                            : "  JOIN KORVA_PEC.ACERTO_CONTA_BANCARIA A\n"
                              "    ON A.ID_CONTA_CORRENTE_ENTIDADE = C.ID_CONTA_CORRENTE_ENTIDADE\n"
                              " WHERE A.ID_ORDEM_COMPRA_GADO = :O\n") +
            " ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE",
        ordem.isNull() ? Params{{"E", entidade}} : Params{{"O", ordem}});
    while (q.next()) {
        ContaBancaria b;
        b.codigoBanco = texto(q.value("CODIGO_BANCO"));
        b.banco = b.codigoBanco + QStringLiteral(" - ") + texto(q.value("BANCO"));
        b.agencia = texto(q.value("AGENCIA"));
        b.digitoAgencia = texto(q.value("DIGITO_AGENCIA"));
        b.conta = texto(q.value("CONTA"));
        b.digitoConta = texto(q.value("DIGITO_CONTA"));
        // Type 1 is a current account; other values are shown as savings.
        b.tipo = q.value("TIPO_CONTA").toInt() == 1 ? QStringLiteral("Corrente") : QStringLiteral("Poupança");
        b.favorecido = texto(q.value("NOME"));
        b.cnpjCpf = texto(q.value("CNPJ_CPF_FAVORECIDO"));
        r.push_back(b);
    }
    return r;
}

}  // namespace

// A contract wins over the company's layout. Otherwise only the first letter counts, so " a1"
// gives layout A. B and C share one calculation, and other text, including an empty one, gives
// Nenhum.
LayoutAcerto EscolheLayout(bool possuiContrato, const QString& layoutAcerto) {
    if (possuiContrato) return LayoutAcerto::Contrato;
    const QString l = layoutAcerto.trimmed().toUpper();
    if (l.startsWith(QLatin1Char('A'))) return LayoutAcerto::A;
    if (l.startsWith(QLatin1Char('B')) || l.startsWith(QLatin1Char('C'))) return LayoutAcerto::B;
    return LayoutAcerto::Nenhum;
}

// The steps depend on one another: the company parameters give the layout, the layout decides
// which lots and which funrural rate are used, and those fill the ParametrosCalculo before the
// calculation runs. For an order that does not exist the result holds nothing but the request.
DadosAcerto PreparaRelatorioAcerto(Connection& c, const PedidoRelatorio& pedido) {
    DadosAcerto d;
    d.pedido = pedido;
    const Params po{{"ORDEM", pedido.ordem}};
    auto o = c.query(
        "SELECT O.CODIGO_EMPRESA, NVL(O.PESO_MORTO, 0) PESO_MORTO, NVL(O.FUNRURAL_LIVRE, 0) FUNRURAL_LIVRE,\n"
        "       NVL(O.PARTICIPA_PROGRAMA_BONUS, 0) PARTICIPA, O.VALOR_BASE_MACHO,\n"
        "       NVL(O.PERCENTUAL_ACRESCIMO_FUNRURAL, 0) ACRESCIMO, NVL(O.AJUSTE_MACHO_PRAZO, 0) AJUSTE,\n"
        "       O.TIPO_AJUSTE_MACHO_PRAZO, O.ID_ENTIDADE_PROPRIETARIO, O.ID_PROPRIEDADE_RURAL\n"
        "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM",
        po);
    if (!o.next()) return d;
    const Value empresa = o.value("CODIGO_EMPRESA");
    const bool pesoMorto = o.value("PESO_MORTO").toInt() == 1;
    const bool funruralLivre = o.value("FUNRURAL_LIVRE").toInt() == 1;
    const bool participa = o.value("PARTICIPA").toInt() == 1;
    std::optional<Money> baseMacho;
    // A missing base value is passed on as empty rather than as zero, so ValorBaseContrato can
    // tell the two apart.
    if (!o.value("VALOR_BASE_MACHO").isNull()) baseMacho = o.value("VALOR_BASE_MACHO").toMoney();
    const Money valorBase = ValorBaseContrato(baseMacho, dinheiro(o.value("ACRESCIMO")), dinheiro(o.value("AJUSTE")),
                                              texto(o.value("TIPO_AJUSTE_MACHO_PRAZO")));
    const Value proprietario = o.value("ID_ENTIDADE_PROPRIETARIO");
    const Value propriedade = o.value("ID_PROPRIEDADE_RURAL");
    o.close();

    d.parametros = leParametros(c, empresa);
    d.layout = EscolheLayout(pedido.possuiContrato, d.parametros.layoutAcerto);
    // Layout "C" statements always cover every lot of the order.
    const bool filtra = pedido.filtraLote && d.parametros.layoutAcerto != QStringLiteral("C");
    // The filter is derived from the company parameter and not from the chosen layout, so a
    // contract order of a company set to "C" covers all its lots too.
    leCabecalho(c, d, pedido.ordem, d.layout == LayoutAcerto::A ? pedido.filtraLote : filtra);

    std::vector<LinhaPreco> linhas = lePrecos(c, pedido, d.layout == LayoutAcerto::A ? pedido.filtraLote : filtra);
    // Settlements are read for the whole order even when lots are filtered, since the calculation
    // functions match them to lots themselves.
    const std::vector<AcertoOrdem> acertos = leAcertos(c, pedido.ordem);

    ParametrosCalculo p;
    p.unidadeArroba = d.parametros.unidadeArroba;
    p.funruralLivre = funruralLivre;
    // Layout A uses one rate of the request and the other layouts use the other. Either one
    // matters only for lots without a settled funrural amount.
    p.aliquotaFunrural =
        Money::fromDouble(d.layout == LayoutAcerto::A ? pedido.aliquotaFunrural : pedido.aliquotaFunruralRotulo);
    p.informaAdiantamento = pedido.informaAdiantamento;
    p.adiantamentoDigitado = pedido.valorAdiantamento;
    p.imprimeInss = d.parametros.imprimeInss;
    p.reciboUnico = pedido.reciboUnico;
    p.graxaria = pedido.graxaria;
    // unidadeArroba, graxaria and pesoMorto must be in p before the TotaisPorLoteA calls below,
    // which read them to pick and price rows. With a lot filter the price rows are read a second
    // time, unfiltered, just for those totals.
    p.pesoMorto = pesoMorto;
    // A settlement's funrural is spread over all its lots, printed or not.
    if (d.layout == LayoutAcerto::A)
        p.totalLotesOrdem =
            pedido.filtraLote ? TotaisPorLoteA(lePrecos(c, pedido, false), p) : TotaisPorLoteA(linhas, p);
    const bool doLayoutA = d.layout == LayoutAcerto::A;
    // Both levies are computed for the whole order. CalculaA deducts them in one piece, while
    // CalculaB shares them over the lots with Reparte.
    p.fundepec = taxaOrdem(c, pedido.ordem, "FUNDEPEC", doLayoutA);
    p.fundeinfra = taxaOrdem(c, pedido.ordem, "FUNDEINFRA", doLayoutA);
    // Takes the largest discount among the notes of the live settlements, not their sum, and zero
    // when there is none. CalculaA subtracts it from the net value and adds it to the funrural
    // figure it shows.
    p.descontoTfsa = dinheiro(
        c.queryValue("SELECT NVL(MAX(N.DESCONTO_TFSA), 0) FROM KORVA_PEC.ACERTO A JOIN KORVA_MAT.NOTA_ENTRADA N\n"
                     "    ON N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
                     " WHERE A.ID_ORDEM_COMPRA_GADO = :ORDEM AND A.CANCELADO = 0",
                     po));
    // Both the company and the order have to take part; otherwise the bonus queries are skipped
    // and CalculaA leaves the bonuses at zero.
    p.programaBonus = d.parametros.programaBonus && participa;
    if (p.programaBonus) {
        p.bonusFidelidade = dinheiro(
            c.queryValue("SELECT NVL(MAX(BONUS_FIDELIDADE), 0) FROM KORVA_PEC.BONUS_PECUARISTA WHERE ID_ENTIDADE = :E",
                         {{"E", proprietario}}));
        // The flag belongs to the order's property and is copied into the bonus entry of each lot.
        // Without it the lot's UE percentage is loaded but not applied.
        const bool habilitado = c.queryValue(
                                     "SELECT NVL(MAX(HABILITADO_UE), 0) FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE "
                                     "ID_PROPRIEDADE_RURAL = :P",
                                     {{"P", propriedade}})
                                    .toInt() == 1;
        // The left join gives each lot of the order an entry, with zero percentages when it has no
        // bonus record. Quality is one summed percentage: 1.0 for weight, 0.5 for finish and 0.5
        // for age make 2.0. The entries are filled by position, so the order of BonusLote's fields
        // matters.
        auto b = c.query(
            "SELECT L.ID_LOTE_ABATE, NVL(B.BONUS_UE, 0) UE,\n"
            "       NVL(B.BONUS_PESO, 0) + NVL(B.BONUS_ACABAMENTO, 0) + NVL(B.BONUS_IDADE, 0) QUALIDADE\n"
            "  FROM KORVA_PEC.LOTE_ABATE L\n"
            "  LEFT JOIN KORVA_PEC.BONUS_PECUARISTA_LOTE B ON B.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
            " WHERE L.ID_ORDEM_COMPRA_GADO = :ORDEM",
            po);
        while (b.next()) p.bonusLotes[b.value(0).toInt()] = {dinheiro(b.value(1)), habilitado, dinheiro(b.value(2))};
    }
    // These three amounts reach only layout A, as CalculaB does not read them. Commission and
    // freight are credits less debits, so a net debit comes out negative and lowers the net value
    // when CalculaA adds it.
    if (d.parametros.freteComissaoGta) {
        p.freteComissaoGta = true;
        p.comissao = dinheiro(c.queryValue(
            "SELECT NVL(SUM(NVL(CC.VALOR_CREDITO, 0) - NVL(CC.VALOR_DEBITO, 0)), 0)\n"
            "  FROM KORVA_VEN.CONTA_CORRENTE_ENTIDADE CC JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = CC.ID_ACERTO\n"
            " WHERE A.ID_ORDEM_COMPRA_GADO = :ORDEM AND CC.TIPO_ENTIDADE = 10 AND CC.TIPO = 'CG'\n"
            "   AND CC.SEQUENCIAL_NOTA_SAIDA IS NULL",
            po));
        // DOCUMENTO is matched with either a receipt id, turned into text for the comparison, or
        // the number of a live settlement's note. The two lists are conditions and not joins, so
        // an entry that matches both is still summed once.
        p.frete = dinheiro(c.queryValue(
            "SELECT NVL(SUM(NVL(CC.VALOR_CREDITO, 0) - NVL(CC.VALOR_DEBITO, 0)), 0)\n"
            "  FROM KORVA_VEN.CONTA_CORRENTE_ENTIDADE CC\n"
            " WHERE CC.TIPO_ENTIDADE = 7 AND CC.TIPO = 'FG'\n"
            "   AND (CC.DOCUMENTO IN (SELECT TO_CHAR(R.ID_RECEBIMENTO_GADO) FROM KORVA_PEC.RECEBIMENTO_GADO R\n"
            "                          WHERE R.ID_ORDEM_COMPRA_GADO = :ORDEM)\n"
            "     OR CC.DOCUMENTO IN (SELECT N.NUMERO_NOTA FROM KORVA_PEC.ACERTO A JOIN KORVA_MAT.NOTA_ENTRADA N\n"
            "                            ON N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
            "                         WHERE A.ID_ORDEM_COMPRA_GADO = :ORDEM AND A.CANCELADO = 0))",
            po));
        p.gta = dinheiro(
            c.queryValue("SELECT NVL(SUM(G.VALOR_GTA), 0) FROM KORVA_PEC.GTA G JOIN KORVA_PEC.RECEBIMENTO_GADO R\n"
                         "    ON R.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO WHERE R.ID_ORDEM_COMPRA_GADO = :ORDEM",
                         po));
    }

    if (d.layout == LayoutAcerto::A) {
        // A dead-weight lot that started with no heads of the order in its pens is left out.
        if (pesoMorto) {
            std::set<qint64> vazios;
            auto v = c.query(
                "SELECT L.ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE L\n"
                " WHERE L.ID_ORDEM_COMPRA_GADO = :ORDEM AND L.DATA_INICIO IS NOT NULL\n"
                "   AND (SELECT NVL(SUM(LC.QUANTIDADE), 0) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
                "         WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) <= 0",
                po);
            while (v.next()) vazios.insert(v.value(0).toInt());
            // This happens after totalLotesOrdem was computed, so a removed lot still has its part
            // when a settled funrural is spread. It is gone from the printed rows and from the lot
            // list built further down.
            std::erase_if(linhas, [&](const LinhaPreco& l) { return vazios.count(l.idLote) > 0; });
        }
        d.a = CalculaA(linhas, acertos, p);
        // The first list holds the owner's accounts in general, the second only those linked to
        // this order.
        d.contasPecuarista = leContas(c, proprietario, Value());
        d.contasAcerto = leContas(c, proprietario, pedido.ordem);
    } else {
        // Layout Nenhum also ends here and is computed like layout B. The base value is always
        // passed, but CalculaB reads it only for a contract.
        d.b = CalculaB(linhas, acertos, p, d.layout == LayoutAcerto::Contrato, valorBase);
    }

    // The statement's lots and header columns.
    std::set<qint64> lotes;
    // The list comes from the price rows, so a lot without any is not printed. The set drops
    // repeats and sorts the ids, which is what makes front() the smallest lot below.
    for (const auto& l : linhas) lotes.insert(l.idLote);
    d.lotes.assign(lotes.begin(), lotes.end());
    QStringList numeros, observacoes;
    for (qint64 id : d.lotes) {
        auto l = c.query(
            "SELECT NUMERO_LOTE, DATA_INICIO, OBSERVACOES_ACERTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
            {{"L", id}});
        if (!l.next()) continue;
        numeros << texto(l.value(0));
        if (!l.value(1).isNull()) {
            const QDateTime inicio = l.value(1).toDateTime().toQDateTime();
            // Keeps the earliest start among the lots; those without a start date are passed over.
            if (!d.cabecalho.dataInicio.isValid() || inicio < d.cabecalho.dataInicio) d.cabecalho.dataInicio = inicio;
        }
        // A remark repeated on several lots is printed once, at the place where it first appears.
        if (const QString obs = texto(l.value(2)).trimmed(); !obs.isEmpty() && !observacoes.contains(obs))
            observacoes << obs;
        l.close();
        // Creates the entry even when the query below finds nothing, so a listed lot without fetus
        // weighings has an empty list.
        d.fetos[id];
        auto f = c.query(
            "SELECT SEQUENCIA_CARCACA, NVL(PESO, 0), NVL(TARA, 0) FROM KORVA_PEC.PESAGEM_FETO\n"
            " WHERE ID_LOTE_ABATE = :L AND NVL(ESTORNADO, 0) = 0 ORDER BY SEQUENCIA_CARCACA",
            {{"L", id}});
        while (f.next()) {
            const Money peso = dinheiro(f.value(1)), tara = dinheiro(f.value(2));
            // The last figure is weight plus tare: 12.50 and 1.20 give 13.70. Weighings marked
            // ESTORNADO were already left out by the query.
            d.fetos[id].push_back({f.value(0).toDouble(), peso, tara, peso + tara});
        }
    }
    if (!d.lotes.empty()) d.cabecalho.idLoteMenor = d.lotes.front();
    d.cabecalho.lotes = numeros.join(QStringLiteral(", "));
    d.observacoes = observacoes.join(QLatin1Char('\n'));

    // Due dates: the order's payment terms.
    QStringList datas;
    auto v = c.query(
        "SELECT DISTINCT DATA FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ORDEM AND "
        "DATA IS NOT NULL ORDER BY DATA",
        po);
    while (v.next()) {
        const QDate dia = v.value(0).toDateTime().toQDateTime().date();
        datas << dia.toString(QStringLiteral("dd/MM/yyyy"));
        // Overwritten on each pass. The dates come in ascending order, so the latest one remains,
        // and with no dated terms the field keeps its default.
        d.vencimento = dia;
    }
    d.vencimentos = datas.join(QStringLiteral(", "));

    // Producer invoices of the order.
    QStringList notas;
    std::optional<Money> valorNotas;
    auto n = c.query(
        "SELECT NUMERO_NOTA, VALOR_TOTAL FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_ORDEM_COMPRA_GADO = :ORDEM "
        "ORDER BY ID_NOTA_FISCAL_PRODUTOR",
        po);
    while (n.next()) {
        notas << texto(n.value(0));
        // The first invoice turns the empty optional into a sum, and an invoice without a value
        // adds zero. With no invoices it stays empty, which QuadroNotasProdutor treats as zero.
        valorNotas = valorNotas.value_or(Money()) + dinheiro(n.value(1));
    }
    n.close();
    // Only one of the two results was filled, so the gross value, before deductions, has to come
    // from the side that the layout used.
    const Money bruto = d.layout == LayoutAcerto::A ? d.a.totalGeral : d.b.brutoOrdem;
    d.notas = QuadroNotasProdutor(notas.join(QStringLiteral(", ")), valorNotas, bruto);

    // Quality summary per statement group, rendering typifications left out.
    for (const auto& b : d.b.linhas) {
        // Typifications without the flag stay in the summary. In layout A there are no lines in
        // d.b, so this loop leaves the quality summary empty.
        if (b.preco.graxaria.value_or(false)) continue;
        auto& lista = d.qualidade[b.grupo];
        // A plain search through the list keeps the qualities in the order in which the sorted
        // lines first show them.
        auto it = std::find_if(lista.begin(), lista.end(),
                               [&](const ResumoQualidade& r) { return r.qualidade == b.preco.qualidade; });
        if (it == lista.end()) {
            lista.push_back({b.preco.qualidade, {}, {}, {}, {}, {}});
            // Adding an element can invalidate the iterator, so it is taken again from the end,
            // where the new entry is.
            it = std::prev(lista.end());
        }
        it->cabecas += b.preco.quantidade;
        it->pesoLiquido += b.preco.pesoLiquido;
    }
    const Money um = Money::fromUnits(1), quinze = Money::fromUnits(15);
    for (auto& [grupo, lista] : d.qualidade) {
        Money cabecas;
        for (const auto& r : lista) cabecas += r.cabecas;
        for (auto& r : lista) {
            // Whole percentages of the group's heads, each rounded on its own, so they need not
            // add up to 100: three equal qualities show 33 each, 99 in all.
            if (cabecas.raw() != 0) r.percentual = MultiplicaDivide(r.cabecas, Money::fromUnits(100), cabecas, 0);
            if (r.cabecas.raw() != 0) {
                r.mediaKg = MultiplicaDivide(r.pesoLiquido, um, r.cabecas, 2);
                // Derived from the kilogram average after its rounding: 5000 kg over 17 heads is
                // 294.12 kg, and 294.12 / 15 gives 19.61 arrobas.
                r.mediaArroba = MultiplicaDivide(r.mediaKg, um, quinze, 2);
            }
        }
    }

    // Age summary of the statement's carcasses.
    if (!d.lotes.empty()) {
        // The inner joins count only carcasses that have a slaughter record with an age. The
        // starting month is in the grouping so that the rows can be sorted by it, from the
        // youngest age up.
        auto idade =
            c.query(std::string("SELECT I.DESCRICAO, COUNT(*) QTDE, SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) PESO\n"
                                "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
                                "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
                                "  JOIN KORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM\n"
                                "  JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE\n"
                                " WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND ") +
                        kFiltroLotes + "\n GROUP BY I.DESCRICAO, I.MES_INICIAL ORDER BY I.MES_INICIAL",
                    {{"ID_ORDEM_COMPRA_GADO", pedido.ordem}, {"FILTRA_LOTE_ABATE", filtra ? 1 : 0}});
        while (idade.next()) {
            ResumoIdade r{texto(idade.value(0)), dinheiro(idade.value(1)), dinheiro(idade.value(2)), {}, {}};
            // The same two-step averages as in the quality summary; the check keeps
            // MultiplicaDivide from being called with a zero divisor.
            if (r.cabecas.raw() != 0) {
                r.mediaKg = MultiplicaDivide(r.peso, um, r.cabecas, 2);
                r.mediaArroba = MultiplicaDivide(r.mediaKg, um, quinze, 2);
            }
            d.idade.push_back(r);
        }
    }
    return d;
}

// Goes from the lot to its settlements that are not cancelled and back to the lots of those
// settlements, the given one included. It takes a single step: lots tied to a neighbour through
// yet another settlement are not followed. The result is sorted and has no repeats.
std::vector<double> LotesDoAcerto(Connection& c, double idLote) {
    std::vector<double> r;
    auto q = c.query(
        "SELECT DISTINCT AL2.ID_LOTE_ABATE FROM KORVA_PEC.ACERTO_LOTE AL\n"
        "  JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO\n"
        "  JOIN KORVA_PEC.ACERTO_LOTE AL2 ON AL2.ID_ACERTO = AL.ID_ACERTO\n"
        " WHERE AL.ID_LOTE_ABATE = :L AND NVL(A.SITUACAO_ACERTO, ' ') <> 'C'\n"
        " ORDER BY 1",
        {{"L", idLote}});
    while (q.next()) r.push_back(q.value(0).toDouble());
    // A lot without a settlement stands alone, so callers always get at least one lot.
    if (r.empty()) r.push_back(idLote);
    return r;
}

// Key 1 is the one that kFiltroLotes and the query in cabecalhoDoLote look up. It is cleared first
// so that lots chosen for an earlier statement do not mix with the new ones. With an empty list
// nothing is inserted under the key, and a filtered statement then has no lots to show.
void ListaLotes(const std::vector<double>& lotes) {
    frame::LimpaClausulaIn(1);
    for (double l : lotes) frame::InsereClausulaIn(1, Value(l));
}

}  // namespace korva::purchase::acerto
