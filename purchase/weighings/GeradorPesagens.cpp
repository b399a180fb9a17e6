/*
 * Fills a slaughter lot with carcass weighings drawn at random around a given average, and can
 * take the last run back. Executa checks the input, asks its questions and then, in one
 * transaction, adds new rows or rewrites the existing ones before spreading qualities over the
 * lot. The keys it inserts stay in criadas_, and Desfaz deletes only rows found there, so both
 * must be called on the same object. A head's class is looked up by the sum of its two half
 * weights.
 */
#include "purchase/weighings/GeradorPesagens.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "db/Connection.h"
#include "db/Error.h"
#include "ui/UiService.h"

namespace korva::purchase::weighings {

using db::Connection;
using db::Value;

namespace {

// Seeded from the clock in milliseconds, so its draws cannot be repeated. A caller that needs
// fixed draws passes another FonteAleatoria.
class FonteRelogio : public FonteAleatoria {
public:
    FonteRelogio() : g_(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch())) {}
    int Sorteia(int n) override {
        // The result lies between 0 and n - 1. A limit of zero or less gives 0, because the
        // distribution must not have an upper bound below its lower one.
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(g_);
    }

private:
    std::mt19937 g_;
};

const char* kSucesso = "Processamento Concluído com Sucesso! ";

// Keys are bound as doubles, which hold whole numbers exactly up to 2^53.
Value num(qint64 v) { return Value(static_cast<double>(v)); }

// Undoes the transaction unless it was committed.
class Transacao {
public:
    explicit Transacao(Connection& c) : c_(c) { c_.startTransaction(); }
    ~Transacao() {
        // Runs when an exception leaves the block too. The second test avoids a rollback when the
        // transaction has already ended.
        if (!feita_ && c_.inTransaction()) c_.rollback();
    }
    void commit() {
        c_.commit();
        // Set only after the commit returns, so a commit that throws still leads to the rollback.
        feita_ = true;
    }

private:
    Connection& c_;
    bool feita_ = false;
};

}  // namespace

std::unique_ptr<FonteAleatoria> FonteAleatoriaDoRelogio() { return std::make_unique<FonteRelogio>(); }

// Rounds a weight up to the next half kilogram: 81.2 becomes 81.5, 81.5 stays, 81.51 becomes 82
// and a whole 81 stays 81. The steps expect a weight that is not negative.
double MeioQuilo(double x) {
    // The draws carry at most two decimals: a binary remainder such as
    // 81.00000000000001 is still a whole kilogram.
    x = std::round(x * 1e6) / 1e6;
    const double inteiro = std::trunc(x);
    const double f = x - inteiro;
    if (f == 0) return x;
    return f <= 0.5 ? inteiro + 0.5 : inteiro + 1;
}

// Twenty percent to each side: an average of 100 gives 80 to 120.
Faixa FaixaDaMedia(double media) {
    const double percentual = media * 20 / 100;
    return {media - percentual, media + percentual};
}

// Half A must be drawn first, because it limits the draw for half B. With an average of 100, A is
// 80 plus up to 35.9. If A is 80, B is A plus up to 0.79, so B is never the lighter half. The raw
// draws are kept beside the rounded weights.
Cabeca SorteiaCabeca(const Faixa& f, FonteAleatoria& r) {
    Cabeca k;
    k.brutoA = r.Sorteia(static_cast<int>(std::trunc(f.maximo * 3))) / 10.0 + f.minimo;
    k.brutoB = r.Sorteia(static_cast<int>(std::trunc(k.brutoA))) / 100.0 + k.brutoA;
    k.pesoA = MeioQuilo(k.brutoA);
    k.pesoB = MeioQuilo(k.brutoB);
    return k;
}

QString MensagemCabecasExcedidas() {
    return QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!");
}

LoteGeracao LeLoteGeracao(Connection& c, qint64 lote) {
    db::Cursor cur = c.query(
        "SELECT L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA, (SELECT SUM(I.QUANTIDADE) FROM "
        "KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) "
        "QUANTIDADE_PREVISTA, L.DATA_INICIO FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
        "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE L.ID_LOTE_ABATE = :L",
        {{"L", num(lote)}});
    // The inner join means a lot whose order does not exist is reported as not found as well.
    if (!cur.next()) throw db::DbError(0, "Lote de Abate " + std::to_string(lote) + " não encontrado!");
    LoteGeracao l;
    l.id = cur.value(0).toInt();
    l.ordem = cur.value(1).toInt();
    l.empresa = cur.value(2).toInt();
    // An order without items has a NULL sum. It counts as zero predicted heads, so any head count
    // then exceeds it.
    l.quantidadePrevista = cur.value(3).isNull() ? 0 : cur.value(3).toDouble();
    l.temInicio = !cur.value(4).isNull();
    return l;
}

// Finds the active class of the company and species whose weight band holds the total. Both ends
// of a band belong to it, and where bands overlap the lowest id comes first. The result is null
// when no band fits.
Value ClassePorPeso(Connection& c, qint64 empresa, const Value& especie, double pesoTotal) {
    return c.queryValue(
        "SELECT ID_CLASSIFICACAO_PESAGEM FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ATIVO = 1 AND "
        "ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND :PESO_TOTAL BETWEEN "
        "PESO_INICIAL AND PESO_FINAL ORDER BY ID_CLASSIFICACAO_PESAGEM",
        {{"ID_ESPECIE_GADO", especie}, {"CODIGO_EMPRESA", num(empresa)}, {"PESO_TOTAL", pesoTotal}});
}

double GeradorPesagens::classe(qint64 empresa, qint64 especie, double pesoTotal) {
    // Without a class the weighing is written with class 0.
    const Value v = ClassePorPeso(c_, empresa, num(especie), pesoTotal);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Writes one head as a row with its two halves and returns the new key. The key is taken from the
// sequence beforehand so that it can be returned. With `numero` at 10 the halves become 11 and 12;
// the caller moves the counter on.
qint64 GeradorPesagens::insere(const LoteGeracao& l, const ParametrosGeracao& p, int numero, const Cabeca& k) {
    const qint64 chave = c_.queryValue("SELECT KORVA_PEC.SQ_CARCACA_PESAGEM.NEXTVAL FROM DUAL").toInt();
    c_.execute(
        "INSERT INTO KORVA_PEC.CARCACA_PESAGEM \r\n(ID_CARCACA_PESAGEM, ID_CLASSIFICACAO_PESAGEM, CARCACA1, "
        "CARCACA2, PESO1, PESO2, ORIGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_LOTE_ABATE, "
        "ID_ESPECIE_GADO, MODIFICADO) VALUES \r\n(:ID_CARCACA_PESAGEM, :ID_CLASSIFICACAO_PESAGEM, :CARCACA1, "
        ":CARCACA2, :PESO1, :PESO2, \r\n 'M', \r\n:ID_QUALIDADE_CARCACA, :ID_TIPIFICACAO_GADO, :ID_LOTE_ABATE, "
        ":ID_ESPECIE_GADO, 0)",
        {{"ID_CARCACA_PESAGEM", num(chave)},
         {"ID_CLASSIFICACAO_PESAGEM", classe(l.empresa, p.especie, k.pesoA + k.pesoB)},
         {"CARCACA1", num(static_cast<qint64>(numero + 1))},
         {"CARCACA2", num(static_cast<qint64>(numero + 2))},
         {"PESO1", k.pesoA},
         {"PESO2", k.pesoB},
         {"ID_QUALIDADE_CARCACA", num(static_cast<qint64>(kQualidadeGerada))},
         {"ID_TIPIFICACAO_GADO", num(static_cast<qint64>(kTipificacaoGerada))},
         {"ID_LOTE_ABATE", num(l.id)},
         {"ID_ESPECIE_GADO", num(p.especie)}});
    return chave;
}

// Adds one row per head. `numero` is shared with the caller and grows by two each time, one for
// each half. Every key also goes into criadas_, which is what makes the run undoable.
void GeradorPesagens::gera(const LoteGeracao& l, const ParametrosGeracao& p, int cabecas, const Faixa& f, bool media,
                           int& numero, std::vector<qint64>& linhas) {
    for (int i = 0; i < cabecas; ++i) {
        Cabeca k;
        if (media) {
            // A single head is the average itself, as typed.
            k.brutoA = k.brutoB = k.pesoA = k.pesoB = p.media;
        } else {
            k = SorteiaCabeca(f, r_);
        }
        const qint64 chave = insere(l, p, numero, k);
        numero += 2;
        linhas.push_back(chave);
        criadas_.push_back(chave);
    }
}

// Rewrites the lot's existing weighings in key order instead of adding any. If there are more
// weighings than heads, the rest keep their values: 6 heads over 10 rows leave the last four
// alone. No key enters criadas_, so Desfaz cannot take a rewrite back.
void GeradorPesagens::sobrepoe(const LoteGeracao& l, const ParametrosGeracao& p, int cabecas, const Faixa& f,
                               qint64 primeira, qint64 ultima, std::vector<qint64>& linhas) {
    std::vector<qint64> existentes;
    int numero = 0;
    {
        db::Cursor cur = c_.query(
            "SELECT ID_CARCACA_PESAGEM, GREATEST(NVL(CARCACA1, 0), NVL(CARCACA2, 0)) FROM "
            "KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L AND ID_CARCACA_PESAGEM BETWEEN :P AND :U ORDER BY "
            "ID_CARCACA_PESAGEM",
            {{"L", num(l.id)}, {"P", num(primeira)}, {"U", num(ultima)}});
        while (cur.next()) {
            // Numbering restarts where the first row began: if its halves are 11 and 12, the
            // counter becomes 10 and the row gets 11 and 12 again.
            if (existentes.empty()) numero = static_cast<int>(cur.value(1).toInt()) - 2;
            existentes.push_back(cur.value(0).toInt());
        }
    }
    if (existentes.empty()) return;
    // More heads than weighings: each further head rewrites the last weighing again, so the count stays.
    for (int i = 0; i < cabecas; ++i) {
        // With three weighings and five heads the positions are 0, 1, 2, 2, 2.
        const qint64 alvo = existentes[std::min<std::size_t>(static_cast<std::size_t>(i), existentes.size() - 1)];
        const Cabeca k = SorteiaCabeca(f, r_);
        c_.execute(
            "UPDATE KORVA_PEC.CARCACA_PESAGEM \r\n   SET ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, "
            "CARCACA1 = :CARCACA1, CARCACA2 = :CARCACA2, PESO1 = :PESO1, PESO2 = :PESO2, ID_QUALIDADE_CARCACA = "
            "24, ID_TIPIFICACAO_GADO = 54, ID_ESPECIE_GADO = :ID_ESPECIE_GADO, MODIFICADO = 0\r\n WHERE "
            "ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM",
            {{"ID_CLASSIFICACAO_PESAGEM", classe(l.empresa, p.especie, k.pesoA + k.pesoB)},
             {"CARCACA1", num(static_cast<qint64>(numero + 1))},
             {"CARCACA2", num(static_cast<qint64>(numero + 2))},
             {"PESO1", k.pesoA},
             {"PESO2", k.pesoB},
             {"ID_ESPECIE_GADO", num(p.especie)},
             {"ID_CARCACA_PESAGEM", num(alvo)}});
        numero += 2;
        // The last weighing can be written several times but is listed once.
        if (std::find(linhas.begin(), linhas.end(), alvo) == linhas.end()) linhas.push_back(alvo);
    }
}

// Gives another quality to a share of the lot equal to 30 percent of this run's heads, rounded
// down: 10 heads change 3 rows, and 3 heads change none. Quality 24, which sobrepoe writes, is
// left out of the choice.
void GeradorPesagens::espalhaQualidades(int cabecas, qint64 lote) {
    const int n = cabecas * 30 / 100;
    if (n <= 0) return;
    std::vector<Value> qualidades;
    {
        db::Cursor cur = c_.query(
            "SELECT ID_QUALIDADE_CARCACA FROM KORVA_PEC.QUALIDADE_CARCACA WHERE ID_QUALIDADE_CARCACA <> 24 ORDER BY "
            "ID_QUALIDADE_CARCACA");
        while (cur.next()) qualidades.push_back(cur.value(0));
    }
    if (qualidades.empty()) return;
    // The whole lot's weighings, generated or weighed at the scale, lightest half B first.
    std::vector<qint64> ordem;
    {
        db::Cursor cur = c_.query(
            "SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L ORDER BY PESO2, "
            "ID_CARCACA_PESAGEM",
            {{"L", num(lote)}});
        while (cur.next()) ordem.push_back(cur.value(0).toInt());
    }
    // The second limit covers a lot with fewer rows than the share.
    for (int i = 0; i < n && i < static_cast<int>(ordem.size()); ++i) {
        // Qualities are handed out in id order, one per row, and the last one repeats when they
        // run out. Two qualities over four rows give first, second, second, second.
        const Value& q = qualidades[std::min<std::size_t>(static_cast<std::size_t>(i), qualidades.size() - 1)];
        c_.execute(
            " UPDATE KORVA_PEC.CARCACA_PESAGEM \r\n    SET ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA, \r\n"
            "        ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO \r\n  WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM "
            "\r\n",
            {{"ID_QUALIDADE_CARCACA", q},
             {"ID_TIPIFICACAO_GADO", num(static_cast<qint64>(kTipificacaoGerada))},
             {"ID_CARCACA_PESAGEM", num(ordem[static_cast<std::size_t>(i)])}});
    }
}

// Nothing is written until the input, both questions and the head limit have been passed; each
// earlier exit returns its own result. An exception from the database goes on to the caller after
// the rollback.
GeradorPesagens::Resultado GeradorPesagens::Executa(const ParametrosGeracao& p) {
    if (p.cabecas == 0 || p.media == 0 || p.especie == 0) {
        korva::ui::error(QStringLiteral("É necessário informar os parâmetros!"));
        return Resultado::SemParametros;
    }
    // Part heads are dropped: 10.7 becomes 10.
    const int cabecas = static_cast<int>(std::trunc(p.cabecas));
    const Faixa f = FaixaDaMedia(p.media);
    const LoteGeracao l = LeLoteGeracao(c_, p.lote);

    qint64 existentes = 0, primeira = 0, ultima = 0;
    int numero = 0;
    {
        db::Cursor cur = c_.query(
            " select * from( \r\n select count(*) quantidade, min(id_carcaca_pesagem) primeira, "
            "max(id_carcaca_pesagem) ultima, \r\n        max(carcaca1) ultima_carcaca1, max(carcaca2) "
            "ultima_carcaca2 \r\n   from korva_pec.carcaca_pesagem where id_lote_abate = :id_lote_abate )",
            {{"id_lote_abate", num(l.id)}});
        if (cur.next()) {
            existentes = cur.value(0).toInt();
            primeira = cur.value(1).toInt();
            ultima = cur.value(2).toInt();
            const qint64 c1 = cur.value(3).toInt(), c2 = cur.value(4).toInt();
            // New halves continue after the higher of the two columns' last numbers.
            numero = static_cast<int>(c2 >= c1 ? c2 : c1);
        }
    }
    const double previstas = l.quantidadePrevista;
    if (!korva::ui::confirm(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?")))
        return Resultado::Cancelado;
    bool sobrepor = false;
    double ocupadas = cabecas;
    if (existentes == 0) {
        numero = 0;
    } else {
        sobrepor =
            korva::ui::confirm(QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?"));
        ocupadas = sobrepor ? cabecas + (cabecas - static_cast<double>(existentes))
                            : cabecas + static_cast<double>(existentes);
    }
    // A total equal to the predicted quantity is accepted: 40 heads added to 60 weighings fit an
    // order for 100.
    if (ocupadas > previstas) {
        korva::ui::error(MensagemCabecasExcedidas());
        return Resultado::CabecasExcedidas;
    }

    std::vector<qint64> anteriores;
    // Starts an empty list for this run and keeps the previous one aside in case the run fails.
    // After a successful rewrite the list stays empty, so the earlier run can no longer be undone.
    anteriores.swap(criadas_);
    try {
        Transacao t(c_);
        // A start date the lot already has is never replaced. Otherwise the given start is used,
        // or the current time when there is none.
        if (!l.temInicio)
            c_.execute(
                " update korva_pec.lote_abate \r\n    set data_inicio = :data_inicio \r\n where id_lote_abate = "
                ":id_lote_abate \r\n",
                {{"data_inicio", db::DateTime::fromQDateTime(p.inicioAbate.value_or(korva::ui::now()))},
                 {"id_lote_abate", num(l.id)}});
        std::vector<qint64> linhas;
        if (sobrepor)
            sobrepoe(l, p, cabecas, f, primeira, ultima, linhas);
        else
            gera(l, p, cabecas, f, cabecas == 1, numero, linhas);
        // Has to follow the writing, inside the same transaction, because it reads the lot's rows
        // again and must see the new weights.
        espalhaQualidades(cabecas, l.id);
        t.commit();
    } catch (...) {
        // The inserts were rolled back, so their keys are dropped and Desfaz still works on the
        // last run that was stored.
        criadas_.swap(anteriores);
        throw;
    }
    korva::ui::info(QString::fromUtf8(kSucesso));
    return Resultado::Gerado;
}

// Deletes up to `cabecas` of the rows inserted by the last run, for one lot and species. False
// means only that the user declined; having nothing to delete still returns true.
bool GeradorPesagens::Desfaz(qint64 lote, double cabecas, qint64 especie) {
    const qint64 n = std::llround(cabecas);
    if (!korva::ui::confirm(QStringLiteral("Deseja Desfazer o Processo? "))) return false;
    // Newest first among this window's last run, still generated by hand.
    std::vector<qint64> apagar;
    const std::set<qint64> criadas(criadas_.begin(), criadas_.end());
    {
        db::Cursor cur = c_.query(
            "SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L AND "
            "ID_ESPECIE_GADO = :E AND ORIGEM = 'M' ORDER BY ID_CARCACA_PESAGEM DESC",
            {{"L", num(lote)}, {"E", num(especie)}});
        // Rows from elsewhere are passed over without counting towards the limit, so they are
        // neither deleted nor reduce how many are.
        while (cur.next() && static_cast<qint64>(apagar.size()) < n)
            if (criadas.count(cur.value(0).toInt())) apagar.push_back(cur.value(0).toInt());
    }
    if (apagar.empty()) {
        korva::ui::info(QStringLiteral("Não há pesagens geradas nesta execução para desfazer."));
        return true;
    }
    {
        Transacao t(c_);
        for (qint64 k : apagar)
            c_.execute("delete from korva_pec.carcaca_pesagem \r\n where id_carcaca_pesagem = :id_carcaca_pesagem \r\n",
                       {{"id_carcaca_pesagem", num(k)}});
        t.commit();
    }
    // The keys are forgotten only after the commit. If a deletion fails they are all still listed
    // and the undo can be tried again; after a partial undo the remaining ones stay available.
    std::erase_if(criadas_, [&](qint64 k) { return std::find(apagar.begin(), apagar.end(), k) != apagar.end(); });
    korva::ui::info(QString::fromUtf8(kSucesso));
    return true;
}

}  // namespace korva::purchase::weighings
