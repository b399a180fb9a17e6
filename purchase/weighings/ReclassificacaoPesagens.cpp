/*
 * Loads a lot's weighings into plain structures for the grid, writes the edited rows back, and
 * closes the lot. The usual path is AbrePesagensReclassificacao and AbreListas to fill the window,
 * ValidaCelula while cells change, then GravaReclassificacao with the whole set of rows. That
 * write and EncerraLote both end in the database's closing procedure, but the first commits
 * through the connection and the second inside its own PL/SQL block. No state is kept between
 * calls; the connection and the loaded rows are passed in each time.
 */
#include "purchase/weighings/ReclassificacaoPesagens.h"

#include <algorithm>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "purchase/weighings/GeradorPesagens.h"
#include "ui/UiService.h"

namespace korva::purchase::weighings {

using db::Connection;
using db::Value;

namespace {

// Keys are bound as doubles, which hold whole numbers exactly up to 2^53; a larger key would be
// rounded.
Value num(qint64 v) { return Value(static_cast<double>(v)); }

// The update of one row framed by the replication switch, which is turned
// off again when the update fails.
std::string comReplicacao(const std::string& update) {
    // The update must bring its own closing semicolon, since it is pasted in as a statement of the
    // block. The RAISE hands the error on to the caller, so a failed row still reaches the
    // rollback.
    return "BEGIN\r\n  korva.pkg_rpl.enable_replication_mode;\r\n  " + update +
           "\r\n  korva.pkg_rpl.disable_replication_mode;\r\nEXCEPTION\r\n  WHEN OTHERS THEN\r\n    "
           "korva.pkg_rpl.disable_replication_mode;\r\n    RAISE;\r\nEND;";
}

// The query must return the key first and the text second, because the columns are read by
// position. The order of the list is the query's own ORDER BY.
ListaConsulta lista(Connection& c, const char* sql, const db::Params& p = {}) {
    ListaConsulta out;
    db::Cursor cur = c.query(sql, p);
    while (cur.next()) out.emplace_back(cur.value(0), QString::fromStdString(cur.value(1).toText()));
    return out;
}

// Weights as the error text shows them (decimal comma).
QString pesoTexto(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

// Runs the lot's header query first, then one count per dead-animal destination, and last the rows
// for the grid.
PesagensDoLote AbrePesagensReclassificacao(Connection& c, qint64 lote) {
    PesagensDoLote d;
    const db::Params pl{{"ID_LOTE_ABATE", num(lote)}};
    {
        db::Cursor cur = c.query(
            "SELECT O.CODIGO_EMPRESA, L.DATA_ENCERRAMENTO, L.ID_ORDEM_COMPRA_GADO, (SELECT COUNT(*) FROM "
            "KORVA_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE) PESADAS, (SELECT "
            "NVL(SUM(LC.QUANTIDADE_MORTO), 0) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC WHERE LC.ID_LOTE_ABATE = "
            "L.ID_LOTE_ABATE) QUANTIDADE_MORTO, P.TIPIFICACAO_MORTOS, P.TIPIFICACAO_SEQUESTRO FROM "
            "KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
            "L.ID_ORDEM_COMPRA_GADO LEFT JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA WHERE "
            "L.ID_LOTE_ABATE = :ID_LOTE_ABATE",
            pl);
        // An unknown lot gives back the defaults: no rows, zero counts and company 0.
        if (!cur.next()) return d;
        d.codigoEmpresa = cur.value(0).toInt();
        d.dataEncerramento = cur.value(1);
        d.ordem = cur.value(2).toInt();
        // This counts every weighing of the lot, including those the grid query below filters out,
        // so it can be larger than the number of rows.
        d.pesadas = cur.value(3).toInt();
        d.quantidadeMorto = cur.value(4).toInt();
        const Value mortos = cur.value(5), sequestro = cur.value(6);
        cur.close();
        // Counts the weighings under one destination code and adds up both halves, a missing half
        // weighing zero. Two weighings of 100 + 98 and 110 + null give a quantity of 2 and a
        // weight of 308.
        const auto soma = [&](const Value& tipo, qint64& quantidade, double& peso) {
            // The code is null when the company has no parameters row, because of the LEFT JOIN,
            // or has left it unset. The quantity and weight then stay at zero.
            if (tipo.isNull()) return;
            db::Cursor s = c.query(
                "SELECT COUNT(*), NVL(SUM(NVL(PESO1, 0) + NVL(PESO2, 0)), 0) FROM KORVA_PEC.CARCACA_PESAGEM WHERE "
                "ID_LOTE_ABATE = :ID_LOTE_ABATE AND ID_TIPIFICACAO_GADO = :T",
                {{"ID_LOTE_ABATE", num(lote)}, {"T", tipo}});
            s.next();
            quantidade = s.value(0).toInt();
            peso = s.value(1).toDouble();
        };
        soma(mortos, d.quantidadeMortosViagem, d.pesoMortosViagem);
        soma(sequestro, d.quantidadeMortosSequestro, d.pesoMortosSequestro);
    }
    db::Cursor cur = c.query(
        "SELECT RA.SEQUENCIA_ABATE, CP.ID_CARCACA_PESAGEM, CP.ID_ESPECIE_GADO, CP.ID_TIPIFICACAO_GADO, "
        "CP.ID_QUALIDADE_CARCACA, CP.ID_TIPIFICACAO_GADO_B, CP.ID_QUALIDADE_CARCACA_B, CP.ID_CLASSIFICACAO_PESAGEM, "
        "NVL(CP.PESO1, 0), NVL(CP.PESO2, 0), CP.ID_ESPECIE_GADO || '-' || E.DESCRICAO FROM "
        "KORVA_PEC.CARCACA_PESAGEM CP JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO LEFT "
        "JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM WHERE CP.ID_LOTE_ABATE = "
        ":ID_LOTE_ABATE AND CP.ID_CLASSIFICACAO_PESAGEM IS NOT NULL AND CP.ID_TIPIFICACAO_GADO IS NOT NULL AND "
        "CP.ID_QUALIDADE_CARCACA IS NOT NULL ORDER BY CP.ID_CARCACA_PESAGEM",
        pl);
    while (cur.next()) {
        PesagemReclassificacao p;
        // Without a slaughter record the row's position stands for the sequence.
        p.seq = cur.value(0).isNull() ? static_cast<qint64>(d.linhas.size()) + 1 : cur.value(0).toInt();
        p.id = cur.value(1).toInt();
        p.especie = cur.value(2);
        p.tipificacaoA = cur.value(3);
        p.qualidadeA = cur.value(4);
        p.tipificacaoB = cur.value(5);
        p.qualidadeB = cur.value(6);
        p.classe = cur.value(7);
        p.pesoA = cur.value(8).toDouble();
        p.pesoB = cur.value(9).toDouble();
        p.pesoTotal = p.pesoA + p.pesoB;
        p.descricaoEspecie = QString::fromStdString(cur.value(10).toText());
        d.linhas.push_back(std::move(p));
    }
    // Rows arrive in key order and the stable sort keeps that order among equal sequences. A third
    // row without a slaughter record gets sequence 3; if an earlier row's record also says 3, that
    // earlier row stays ahead.
    std::stable_sort(d.linhas.begin(), d.linhas.end(),
                     [](const PesagemReclassificacao& a, const PesagemReclassificacao& b) { return a.seq < b.seq; });
    return d;
}

// The four lists filter differently: species and classes must be active, classes must also belong
// to the company, and qualities are listed without any filter.
ListasReclassificacao AbreListas(Connection& c, qint64 codigoEmpresa) {
    ListasReclassificacao l;
    l.especies = lista(c,
                       "SELECT ID_ESPECIE_GADO, DESCRICAO FROM KORVA_PEC.ESPECIE_GADO WHERE ATIVO = 1 ORDER BY "
                       "ID_ESPECIE_GADO");
    // A typification whose ATIVO is null counts as active here, unlike a species or a class.
    l.tipificacoes = lista(c,
                           "SELECT ID_TIPIFICACAO_GADO, DESCRICAO FROM KORVA_PEC.TIPIFICACAO_GADO WHERE NVL(ATIVO, 1) "
                           "= 1 ORDER BY ID_TIPIFICACAO_GADO");
    l.qualidades = lista(
        c, "SELECT ID_QUALIDADE_CARCACA, DESCRICAO FROM KORVA_PEC.QUALIDADE_CARCACA ORDER BY ID_QUALIDADE_CARCACA");
    l.classes = lista(c,
                      "SELECT ID_CLASSIFICACAO_PESAGEM, DESCRICAO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ATIVO = "
                      "1 AND CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY ID_CLASSIFICACAO_PESAGEM",
                      {{"CODIGO_EMPRESA", num(codigoEmpresa)}});
    return l;
}

bool UsaBandaB(Connection& c, qint64 empresaAtual) {
    const Value v = c.queryValue(
        " SELECT P.UTILIZA_DESCLASSIFICACAO_BANDA   FROM KORVA_PEC.PARAMETROS P               WHERE "
        "P.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        {{"CODIGO_EMPRESA", num(empresaAtual)}});
    // Just the value 1 turns half B on; null reads as off.
    return !v.isNull() && v.toInt() == 1;
}

std::optional<QString> ValidaCelula(ColunaPesagem coluna, const Value& valor, bool bandaB) {
    // Text made of blanks alone is treated like null, so a cell holding a few spaces is refused
    // too.
    if (!valor.isNull() && !QString::fromStdString(valor.toText()).trimmed().isEmpty()) return std::nullopt;
    switch (coluna) {
        case ColunaPesagem::Especie:
            return QStringLiteral("Espécie é um campo obrigatório. Por favor, verifique!");
        case ColunaPesagem::TipificacaoA:
            return QStringLiteral("Tipificação é um campo obrigatório. Por favor, verifique!");
        case ColunaPesagem::QualidadeA:
            return QStringLiteral("Qualidade é um campo obrigatório. Por favor, verifique!");
        case ColunaPesagem::Classe:
            return QStringLiteral("Classificação da Pesagem é um campo obrigatório. Por favor, verifique!");
        // With half B hidden its empty cells fall through to the empty result, as the user has no
        // way to fill them.
        case ColunaPesagem::TipificacaoB:
            if (bandaB) return QStringLiteral("Tipificação é campo obrigatório. Por favor, verifique!");
            break;
        case ColunaPesagem::QualidadeB:
            if (bandaB) return QStringLiteral("Qualidade é um campo obrigatório. Por favor, verifique!");
            break;
    }
    return std::nullopt;
}

// Each row is written to the weighing and to its slaughter record, and the lot's procedures run
// once after the last row. The class is worked out here, so the caller needs to supply just the
// species, qualities, typifications and weights.
void GravaReclassificacao(Connection& c, qint64 lote, qint64 codigoEmpresa,
                          const std::vector<PesagemReclassificacao>& linhas, bool bandaB) {
    // A transaction already open is joined, not nested. The commit or rollback below then ends it
    // as a whole, along with whatever the caller had pending in it.
    if (!c.inTransaction()) c.startTransaction();
    try {
        const std::string pesagem = comReplicacao(
            "UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, "
            "ID_QUALIDADE_CARCACA = :QUALIDADE_A, ID_TIPIFICACAO_GADO = :TIPIFICACAO_A, ID_ESPECIE_GADO = :ESPECIE_A, "
            "ID_TIPIFICACAO_GADO_B = :TIPIFICACAO_B, ID_QUALIDADE_CARCACA_B = :QUALIDADE_B, MODIFICADO = 1 WHERE "
            "ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM;");
        const std::string registro = comReplicacao(
            "update korva_pec.registro_abate set id_especie = :ESPECIE_A, id_qualidade = :QUALIDADE_A, "
            "id_qualidade_b = :QUALIDADE_B, id_tipificacao = :TIPIFICACAO_A, id_tipificacao_b = :TIPIFICACAO_B "
            "where id_carcaca_pesagem = :ID_CARCACA_PESAGEM;");
        for (const auto& p : linhas) {
            // The class held in the row is ignored and looked up again from the species, which may
            // have been edited, and the weight of both halves. Halves of 120.5 and 118 are looked
            // up as 238.5.
            const Value classe = ClassePorPeso(c, codigoEmpresa, p.especie, p.pesoTotal);
            // Throwing inside the try sends this through the rollback, so rows already updated in
            // earlier turns of the loop are undone as well.
            if (classe.isNull())
                throw korva::frame::Erro(QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: ") +
                                         p.descricaoEspecie + QStringLiteral(" Peso: ") + pesoTexto(p.pesoTotal) +
                                         QStringLiteral(" Empresa: ") + QString::number(codigoEmpresa));
            // With half B off, nulls are bound for it, which clears any typification and quality
            // stored there before.
            const db::Params valores{{"ID_CLASSIFICACAO_PESAGEM", classe},
                                     {"QUALIDADE_A", p.qualidadeA},
                                     {"TIPIFICACAO_A", p.tipificacaoA},
                                     {"ESPECIE_A", p.especie},
                                     {"TIPIFICACAO_B", bandaB ? p.tipificacaoB : Value()},
                                     {"QUALIDADE_B", bandaB ? p.qualidadeB : Value()},
                                     {"ID_CARCACA_PESAGEM", num(p.id)}};
            c.execute(pesagem, valores);
            // A weighing without a slaughter record matches no row here, which is not an error.
            c.execute(registro, valores);
        }
        // The bonus is brought up to date first, then the weighing is released and closed again.
        // This block has no COMMIT of its own, so the procedures run in the same transaction as
        // the row updates.
        c.execute(
            " BEGIN \r\n   korva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, "
            ":p_codigo_empresa); \r\n   korva_pec.pkg_lote_abate.liberar_pesagem(:p_id_lote_abate, :p_codigo_empresa); "
            "\r\n   korva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa); \r\n end;      ",
            {{"p_id_lote_abate", num(lote)}, {"p_codigo_empresa", num(codigoEmpresa)}});
        c.commit();
    } catch (...) {
        // The test avoids a rollback when the failure has already ended the transaction. The bare
        // throw passes on the original exception with its type and text.
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

bool InformaAnimaisMortos(Connection& c, qint64 codigoEmpresa) {
    const Value v =
        c.queryValue("SELECT INFORMAR_ANIMAIS_MORTOS FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                     {{"CODIGO_EMPRESA", num(codigoEmpresa)}});
    return !v.isNull() && v.toInt() == 1;
}

// The questions come in a fixed order, and each No or refusal returns before anything is closed.
bool EncerraLote(Connection& c, qint64 lote, const PesagensDoLote& dados, const std::function<bool()>& informaMortos) {
    if (!korva::ui::confirm(QStringLiteral("Deseja Encerrar o Lote?"))) return false;
    // The closing date is read again instead of taken from dados, because another session may have
    // closed the lot since the rows were loaded.
    if (!c.queryValue("SELECT DATA_ENCERRAMENTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", num(lote)}})
             .isNull()) {
        korva::ui::warning(QStringLiteral("Atenção!\rEste Lote já foi encerrado."), QStringLiteral("Atenção"));
        return false;
    }
    // The window is called just when the company's flag is on; if it then reports that no counts
    // were stored, the lot stays open.
    if (InformaAnimaisMortos(c, dados.codigoEmpresa) && !informaMortos()) return false;
    // The COMMIT inside the block ends whatever transaction the connection has open, so earlier
    // uncommitted writes on it become permanent too.
    c.execute(
        " BEGIN \r\n   korva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, "
        ":p_codigo_empresa); \r\n   korva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa); "
        "\r\n   COMMIT; \r\n end;      ",
        {{"p_id_lote_abate", num(lote)}, {"p_codigo_empresa", num(dados.codigoEmpresa)}});
    return true;
}

}  // namespace korva::purchase::weighings
